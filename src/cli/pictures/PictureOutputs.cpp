// The drawn outputs of kavrel, linked into kavrel-pictures and the tests (see cli/CliPictureEntry.h).
#include "cli/CliKml.h"
#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "printing/CompletenessPages.h"
#include "printing/prn_Form.h"
#include "reports/FrequencyReport.h"

namespace {

int WritePictureOutputs(const TPictureJob& aJob) {
    const TCliOptions& o = aJob.Options;
    WritePictures(o.Pictures, aJob.View, !aJob.Run.Files().empty(), aJob.Run.LastFormatLabel(), aJob.Run.Periods(),
                  aJob.Data.GetStationId().empty() ? std::string() : StationTitle(aJob.Run));
    WritePrintOutputs(o.Pictures, aJob.View, aJob.Run, aJob.Run.Summary(aJob.View.Knots), aJob.Table,
                      {aJob.Data.GetStationId(), aJob.View.RunID});
    if (!o.PrintCompleteness.empty()) {
        std::vector<std::string> paths;
        for (const TMetFileEntry& f : aJob.Run.Files())
            paths.push_back(f.Path);
        const QPageSize paper = o.Pictures.Paper == "a4"       ? QPageSize(QPageSize::A4)
                                : o.Pictures.Paper == "letter" ? QPageSize(QPageSize::Letter)
                                                               : LocalePaperSize();
        const std::string station = aJob.Data.GetStationId();
        EnsureGuiApplication();
        SaveCompletenessReportPdf(
            o.PrintCompleteness, aJob.Run.Completeness().Report(aJob.Run.Filter, o.Threshold(), paths),
            QString::fromStdString(station.empty() ? "" : "Station #" + station), paper);
    }
    if (!o.Kml.Folder.empty())
        return WriteKmlExport(o.Kml, aJob.View, aJob.Run, aJob.Data, aJob.Err);
    return 0;
}

// Linked in as objects, so this runs in every program that has the Qt side.
const bool gRegistered = (SetPictureOutputs(&WritePictureOutputs), true);

} // namespace
