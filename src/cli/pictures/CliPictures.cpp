/*
 * Draws the picture and PDF outputs of a run offscreen with Qt. EnsureGuiApplication starts one
 * QApplication on first use, and both writers call it only after finding something to draw, so
 * runs that ask for no pictures never start Qt. WritePictures exports graphs, then either a grid
 * of roses per period or a single rose; WritePrintOutputs writes frequency reports, graph pages,
 * date range reports and the rose page on the chosen paper, in that order. Both read
 * GlobalWindData and the global rose options, so the run must have filled them first.
 */
#include "cli/CliPictures.h"

#include "charts/ExportGraph.h"
#include "cli/CliKml.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "graphics/RoseGrid.h"
#include "graphics/RosePlotOptions.h"
#include "graphics/WindRose.h"
#include "printing/PrintedReports.h"
#include "printing/WindRosePages.h"
#include "printing/WindRosePreferences.h"
#include "reports/DateRangeReport.h"
#include "reports/ReportOptions.h"
#include "services/Errlog.h"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

// Painting text needs a GUI application, and the charts are widgets, so a full one; the tool has no
// display, so it paints offscreen.
void EnsureGuiApplication() {
    // Only the first call builds an application; later calls, or a program that already made one,
    // return here.
    if (QCoreApplication::instance())
        return;
    // A platform the user set is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns on every start without a runtime folder; a private one in the temp folder will do.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime =
            std::filesystem::temp_directory_path() / ("kavrel-runtime-" + std::to_string(getuid()));
        std::error_code ec;
        std::filesystem::create_directories(runtime, ec);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
        // ec holds the result of the last call, so the variable is set only when setting the
        // permissions succeeded.
        if (!ec)
            qputenv("XDG_RUNTIME_DIR", runtime.string().c_str());
    }
    // QApplication keeps references to argc and argv, so they are static and outlive it; the
    // static unique_ptr keeps the application until the program exits.
    static int argc = 1;
    static char name[] = "kavrel";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(argc, argv);
}

void WritePictures(const TPictureOptions& aPictures, const TReportOptions& aReport, bool aHasData,
                   const std::string& aFormatName, const TPeriodSplit* aPeriods, const std::string& aStation) {
    // Returns before starting Qt when neither roses nor graphs were asked for.
    if (aPictures.Roses.empty() && aPictures.Graphs.empty())
        return;
    EnsureGuiApplication();
    // Graphs are written before any rose, so they are on disk even when the rose check below
    // throws.
    for (const std::string& file : aPictures.Graphs)
        ExportGraphFile(*GlobalWindData, file, aPictures.Size, aReport.DisplayType, aReport.Knots, aHasData,
                        aFormatName);
    if (aPictures.Roses.empty())
        return;
    LoadGlobalWindRoseOptions();
    // With periods each file gets a grid of one rose per period; the empty-rose check below
    // applies only to the single rose.
    if (aPeriods) {
        TRoseGrid grid(*aPeriods);
        grid.DisplayType = aReport.DisplayType;
        grid.Orientation = aReport.FlowVector ? roFlowVector : roDirection;
        grid.UnitType = aReport.Knots ? rutKnots : rutMS;
        grid.Title = QString::fromStdString(aPictures.Title);
        grid.Subject = QString::fromStdString(aStation);
        grid.Build();
        for (const std::string& file : aPictures.Roses)
            grid.Export(file, aPictures.Size);
        return;
    }
    TWindRoseDrawing rose;
    rose.fDisplayType = aReport.DisplayType;
    rose.Orientation = aReport.FlowVector ? roFlowVector : roDirection;
    rose.UnitType = aReport.Knots ? rutKnots : rutMS;
    rose.RainUse = GlobalWindData->RainUse;
    rose.ReDraw(true);
    // A rose without a single count is not written: scripts get the reason and a failing exit code.
    if (rose.IsEmpty())
        throw Exception("--rose " + aPictures.Roses.front() + ": " + rose.EmptyMessage().toStdString() +
                        " Nothing was written.");
    for (const std::string& file : aPictures.Roses)
        rose.ExportPicture(file, aPictures.Size, QString::fromStdString(aPictures.Title));
}

void WritePrintOutputs(const TPictureOptions& aPictures, const TReportOptions& aReport, const TProcessingRun& aRun,
                       const TRunSummary& aSummary, const TFrequencyTable& aTable, const TReportHeader& aHeader) {
    if (aPictures.Pages.empty() && aPictures.PrintReports.empty() && aPictures.PrintGraphs.empty() &&
        aPictures.PrintDateRanges.empty())
        return;
    EnsureGuiApplication();
    // a4 and letter are chosen by name; any other value, including none, takes the paper of the
    // locale.
    const QPageSize paper = aPictures.Paper == "a4"       ? QPageSize(QPageSize::A4)
                            : aPictures.Paper == "letter" ? QPageSize(QPageSize::Letter)
                                                          : LocalePaperSize();
    for (const std::string& file : aPictures.PrintReports)
        SaveFrequencyReportPdf(file, aTable, aHeader, paper);
    // The graph content is computed once and shared by every --print-graphs file.
    if (!aPictures.PrintGraphs.empty()) {
        const TGraphContent graphs = ComputeGraphContent(
            *GlobalWindData, GraphRequestFor(*GlobalWindData, aReport.DisplayType, aReport.Knots,
                                             !aRun.Files().empty(), aRun.LastFormatLabel()));
        for (const std::string& file : aPictures.PrintGraphs)
            SaveGraphsPdf(file, graphs, paper, LoadGraphPrintOptions());
    }
    if (!aPictures.PrintDateRanges.empty()) {
        const TDateRangeContainer& counted = GlobalWindData->DateRange();
        // With no counted dates the start year passed is 0.
        const TDateRangeReport report = RunDateRangeReport(aRun.Filter, counted.IsEmpty() ? 0 : counted.StartYear(),
                                                           aHeader.StationID, aHeader.RunID);
        for (const std::string& file : aPictures.PrintDateRanges)
            SaveDateRangeReportPdf(file, report, paper);
    }
    if (aPictures.Pages.empty())
        return;
    LoadGlobalWindRoseOptions();
    TWindRoseDrawing rose;
    rose.fDisplayType = aReport.DisplayType;
    rose.RainUse = aRun.RainUse;
    rose.Orientation = aReport.FlowVector ? roFlowVector : roDirection;
    rose.UnitType = aReport.Knots ? rutKnots : rutMS;
    rose.ReDraw(true);
    const PageOrientation orientation = aPictures.Landscape ? pageLandScape : PagePortrait;
    TWindRosePageOptions options =
        LoadWindRosePageOptions(aReport.DisplayType == dtRainRate || aRun.RainUse, orientation);
    // Without --title the page is titled like the window's plot title strip.
    // Without --title the page names the station as the station list has it: number, name and state.
    options.Title1 = QString::fromStdString(aPictures.Title.empty() && !aHeader.StationID.empty() ? StationTitle(aRun)
                                                                                                : aPictures.Title);
    auto page = CreateWindRosePage(orientation);
    page->SetPaperSize(paper);
    // The page takes the rose's two draw spaces by pointer, and rose stays in scope until every
    // page file is saved.
    ApplyWindRosePage(*page, options, WindRosePageData(aRun, aSummary, aReport), &rose.DrawSpace2D1,
                      &rose.DrawSpace2D2);
    for (const std::string& file : aPictures.Pages)
        page->SaveToFile(file, aPictures.SizeGiven ? aPictures.Size : 0);
}
