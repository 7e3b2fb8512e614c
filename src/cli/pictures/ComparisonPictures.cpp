// --rose and --page with --versus: both sets drawn on one scale (see graphics/ComparisonSheet.h).
#include "cli/pictures/ComparisonPictures.h"

#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "graphics/ComparisonSheet.h"
#include "graphics/PictureWriter.h"
#include "graphics/RoseGrid.h"
#include "printing/ComparisonPage.h"
#include "printing/WindRosePages.h"
#include "printing/WindRosePreferences.h"
#include "reports/ReportOptions.h"

#include <QPainter>

#include <cmath>

namespace {

// Copies the job's view into a comparison sheet; the rain use comes from run A.
void SetUpSheet(TComparisonSheet& aSheet, const TPictureJob& aJob) {
    aSheet.DisplayType = aJob.View.DisplayType;
    aSheet.Orientation = aJob.View.FlowVector ? roFlowVector : roDirection;
    aSheet.UnitType = aJob.View.Knots ? rutKnots : rutMS;
    aSheet.RainUse = aJob.Run.RainUse;
    aSheet.Title = QString::fromStdString(aJob.Options.Pictures.Title);
}

// --by: the grid of each set, one above the other, on one ring interval.
void WriteGridPair(const TPictureJob& aJob, const std::string& aFile) {
    const TDataSetComparison& c = *aJob.Comparison;
    // One grid per set, each over its own run's periods; the arrays let both pass through the same
    // setup.
    TRoseGrid a(*aJob.Run.Periods()), b(*aJob.RunB->Periods());
    const std::string* labels[] = {&c.A.Label, &c.B.Label};
    TRoseGrid* grids[] = {&a, &b};
    WRData* wholes[] = {&aJob.Data, aJob.DataB};
    for (int k = 0; k < 2; ++k) {
        TRoseGrid& g = *grids[k];
        g.DisplayType = aJob.View.DisplayType;
        g.Orientation = aJob.View.FlowVector ? roFlowVector : roDirection;
        g.UnitType = aJob.View.Knots ? rutKnots : rutMS;
        // Both grids take run A's rain use.
        g.RainUse = aJob.Run.RainUse;
        g.Subject = QStringLiteral("%1: %2").arg(k == 0 ? "A" : "B", QString::fromStdString(*labels[k]));
        g.Whole = wholes[k];
        // This first build only finds each grid's own ring interval.
        g.Build();
    }
    // The larger interval wins and both grids are rebuilt with it, so a ring means the same
    // percentage in both: with A at 5 and B at 8, both draw rings every 8.
    const double interval = std::max(a.IntervalPercent(), b.IntervalPercent());
    for (TRoseGrid* g : grids) {
        g->LeastInterval = interval;
        g->Build();
    }
    // Sheet sizes are in grid units, where kRoseGridWidth is the full width, and the picture keeps
    // that ratio: sheets together 1.5 times as tall as kRoseGridWidth give 1200 pixels of height
    // at a width of 800.
    const double height = a.SheetSize().height() + b.SheetSize().height();
    const int width = aJob.Options.Pictures.Size;
    CheckPictureSize(width);
    const QSize size(width, int(std::ceil(width * height / kRoseGridWidth)));
    // Used only when no --title was given.
    const QString title = QStringLiteral("%1 compared with %2")
                              .arg(QString::fromStdString(c.A.Label), QString::fromStdString(c.B.Label));
    WritePicture(aFile, size,
                 aJob.Options.Pictures.Title.empty() ? title
                                                     : QString::fromStdString(aJob.Options.Pictures.Title),
                 [&](QPainter& p, const TPictureSurface& s) {
                     p.setRenderHint(QPainter::Antialiasing, true);
                     p.setRenderHint(QPainter::TextAntialiasing, true);
                     // One scale for both axes turns grid units into pixels; the translate below
                     // is applied after it, so it moves in grid units and B starts right under A.
                     p.scale(s.Size.width() / kRoseGridWidth, s.Size.width() / kRoseGridWidth);
                     a.Paint(p);
                     p.translate(0, a.SheetSize().height());
                     b.Paint(p);
                 });
}

void WriteComparisonPage(const TPictureJob& aJob, TComparisonSheet& aSheet, const std::string& aFile) {
    const TPictureOptions& pictures = aJob.Options.Pictures;
    // Same paper rule as the single page: a4 or letter by name, otherwise the locale's paper.
    const QPageSize paper = pictures.Paper == "a4"       ? QPageSize(QPageSize::A4)
                            : pictures.Paper == "letter" ? QPageSize(QPageSize::Letter)
                                                         : LocalePaperSize();
    const PageOrientation orientation = pictures.Landscape ? pageLandScape : PagePortrait;
    const bool rain = aJob.View.DisplayType == dtRainRate || aJob.Run.RainUse;
    TWindRosePageOptions options = LoadWindRosePageOptions(rain, orientation);
    // Only --title names this page; with none the title stays empty.
    options.Title1 = QString::fromStdString(pictures.Title);
    auto page = CreateComparisonPage(orientation, paper, options,
                                     WindRosePageData(aJob.Run, aJob.Comparison->A.Summary, aJob.View),
                                     aSheet, *aJob.Comparison);
    page->SaveToFile(aFile, pictures.SizeGiven ? pictures.Size : 0);
}

} // namespace

void WriteComparisonOutputs(const TPictureJob& aJob) {
    const TPictureOptions& pictures = aJob.Options.Pictures;
    if (pictures.Roses.empty() && pictures.Pages.empty())
        return;
    EnsureGuiApplication();
    LoadGlobalWindRoseOptions();
    for (const std::string& file : pictures.Roses) {
        // The grid pair needs periods in both runs; otherwise the file gets a sheet with both sets
        // side by side.
        if (aJob.Run.Periods() && aJob.RunB && aJob.RunB->Periods()) {
            WriteGridPair(aJob, file);
            continue;
        }
        // Each file builds its own sheet from the comparison and both data sets.
        TComparisonSheet sheet(*aJob.Comparison, aJob.Data, *aJob.DataB);
        SetUpSheet(sheet, aJob);
        sheet.Build();
        sheet.Export(file, pictures.Size);
    }
    for (const std::string& file : pictures.Pages) {
        TComparisonSheet sheet(*aJob.Comparison, aJob.Data, *aJob.DataB);
        SetUpSheet(sheet, aJob);
        WriteComparisonPage(aJob, sheet, file);
    }
}
