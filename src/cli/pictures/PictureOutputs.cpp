// The drawn outputs of kavrel, linked into kavrel-pictures and the tests (see cli/CliPictureEntry.h).
#include "cli/CliApp.h"
#include "cli/CliKml.h"
#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"
#include "cli/pictures/ComparisonPictures.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "printing/CompletenessPages.h"
#include "printing/prn_Form.h"
#include "reports/FrequencyReport.h"
#include "reports/FrequencyTable.h"

#include <ostream>

namespace {

int WritePictureOutputs(const TPictureJob& aJob) {
    TCliOptions o = aJob.Options;
    if (aJob.Comparison) {
        // The rose and the page show both sets; the rest is set A's as without --versus.
        WriteComparisonOutputs(aJob);
        o.Pictures.Roses.clear();
        o.Pictures.Pages.clear();
    }
    int code = kExitOk;
    // A rose without a petal is one case for every output that draws it: the rose picture, the print page
    // and Google Earth all write nothing, say the same reason and exit with the same code, whatever the
    // other outputs do.
    if (aJob.Table.IsEmpty() && (!o.Pictures.Roses.empty() || !o.Pictures.Pages.empty() || !o.Kml.Folder.empty())) {
        const TReportOptions& v = aJob.View;
        const std::string why = EmptyRoseMessage(v.DisplayType, v.RainUse && v.DisplayType == dtWindSpeed);
        auto refuse = [&](const char* aOption, const std::string& aFile) {
            aJob.Err << "kavrel: " << aOption << " " << aFile << ": " << why << " Nothing was written.\n";
        };
        for (const std::string& file : o.Pictures.Roses)
            refuse("--rose", file);
        for (const std::string& file : o.Pictures.Pages)
            refuse("--page", file);
        if (!o.Kml.Folder.empty())
            refuse("--kml", o.Kml.Folder);
        o.Pictures.Roses.clear();
        o.Pictures.Pages.clear();
        o.Kml.Folder.clear();
        code = kExitEmptyRose;
    }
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
        code = std::max(code, WriteKmlExport(o.Kml, aJob.View, aJob.Run, aJob.Data, aJob.Err));
    return code;
}

// Linked in as objects, so this runs in every program that has the Qt side.
const bool gRegistered = (SetPictureOutputs(&WritePictureOutputs), true);

} // namespace
