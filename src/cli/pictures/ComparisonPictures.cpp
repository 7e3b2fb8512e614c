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
#include "printing/WindRosePages.h"
#include "printing/WindRosePreferences.h"
#include "reports/ReportOptions.h"

#include <QPainter>

#include <cmath>

namespace {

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
    TRoseGrid a(*aJob.Run.Periods()), b(*aJob.RunB->Periods());
    const std::string* labels[] = {&c.A.Label, &c.B.Label};
    TRoseGrid* grids[] = {&a, &b};
    WRData* wholes[] = {&aJob.Data, aJob.DataB};
    for (int k = 0; k < 2; ++k) {
        TRoseGrid& g = *grids[k];
        g.DisplayType = aJob.View.DisplayType;
        g.Orientation = aJob.View.FlowVector ? roFlowVector : roDirection;
        g.UnitType = aJob.View.Knots ? rutKnots : rutMS;
        g.RainUse = aJob.Run.RainUse;
        g.Subject = QStringLiteral("%1: %2").arg(k == 0 ? "A" : "B", QString::fromStdString(*labels[k]));
        g.Whole = wholes[k];
        g.Build();
    }
    const double interval = std::max(a.IntervalPercent(), b.IntervalPercent());
    for (TRoseGrid* g : grids) {
        g->LeastInterval = interval;
        g->Build();
    }
    const double height = a.SheetSize().height() + b.SheetSize().height();
    const int width = aJob.Options.Pictures.Size;
    CheckPictureSize(width);
    const QSize size(width, int(std::ceil(width * height / kRoseGridWidth)));
    const QString title = QStringLiteral("%1 compared with %2")
                              .arg(QString::fromStdString(c.A.Label), QString::fromStdString(c.B.Label));
    WritePicture(aFile, size,
                 aJob.Options.Pictures.Title.empty() ? title
                                                     : QString::fromStdString(aJob.Options.Pictures.Title),
                 [&](QPainter& p, const TPictureSurface& s) {
                     p.setRenderHint(QPainter::Antialiasing, true);
                     p.setRenderHint(QPainter::TextAntialiasing, true);
                     p.scale(s.Size.width() / kRoseGridWidth, s.Size.width() / kRoseGridWidth);
                     a.Paint(p);
                     p.translate(0, a.SheetSize().height());
                     b.Paint(p);
                 });
}

QString SetFigure(const QString& aA, const QString& aB) {
    return QStringLiteral("A %1 / B %2").arg(aA, aB);
}

void WriteComparisonPage(const TPictureJob& aJob, TComparisonSheet& aSheet, const std::string& aFile) {
    const TPictureOptions& pictures = aJob.Options.Pictures;
    const TDataSetComparison& c = *aJob.Comparison;
    const QPageSize paper = pictures.Paper == "a4"       ? QPageSize(QPageSize::A4)
                            : pictures.Paper == "letter" ? QPageSize(QPageSize::Letter)
                                                         : LocalePaperSize();
    const PageOrientation orientation = pictures.Landscape ? pageLandScape : PagePortrait;
    const bool rain = aJob.View.DisplayType == dtRainRate || aJob.Run.RainUse;
    TWindRosePageOptions options = LoadWindRosePageOptions(rain, orientation);
    options.Title1 = aSheet.HeadingText();
    // The figures above the roses, in the comments box.
    QString figures = QStringLiteral("Direction overlap %1 %; %2 hours in both sets%3.")
                          .arg(QString::fromStdString(ComparisonNumber(c.DirectionOverlap)))
                          .arg(c.HoursCompared)
                          .arg(c.Concurrent ? QStringLiteral(", only these counted") : QString());
    if (c.Agreement && c.Agreement->DirectedHours > 0)
        figures += QStringLiteral(" Within one sector %1 % of the hours, mean direction difference %2°.")
                       .arg(QString::fromStdString(ComparisonNumber(c.Agreement->WithinOneSector)),
                            QString::fromStdString(ComparisonNumber(c.Agreement->MeanAbsoluteDifference)));
    for (const auto& [name, set] : {std::pair{"A", &c.A}, std::pair{"B", &c.B}})
        figures +=
            QStringLiteral(" %1 (%2): prevailing %3, vector mean %4.")
                .arg(QString::fromLatin1(name), QString::fromStdString(set->Label),
                     set->PrevailingSector < 0 ? QStringLiteral("-")
                                               : QString::fromStdString(set->PrevailingLabel),
                     set->VectorMeanDirection
                         ? QString::fromStdString(ComparisonNumber(set->VectorMeanDirection)) + QChar(0x00b0)
                         : QStringLiteral("-"));
    options.Comments = {figures};
    TWindRosePageData data = WindRosePageData(aJob.Run, c.A.Summary, aJob.View);
    data.DataPeriod = {
        QStringLiteral("A: %1 to %2").arg(QString::fromStdString(c.A.Start), QString::fromStdString(c.A.End)),
        QStringLiteral("B: %1 to %2")
            .arg(QString::fromStdString(c.B.Start), QString::fromStdString(c.B.End))};
    data.TotalCount =
        SetFigure(QString::number(c.A.Summary.RecordsUsed), QString::number(c.B.Summary.RecordsUsed)) +
        QStringLiteral(" hrs.");
    data.CalmWinds = SetFigure(QString::fromStdString(c.A.Summary.CalmFrequencyText),
                               QString::fromStdString(c.B.Summary.CalmFrequencyText));
    data.AverageSpeed = SetFigure(QString::fromStdString(ComparisonNumber(c.A.MeanSpeed, 2)),
                                  QString::fromStdString(ComparisonNumber(c.B.MeanSpeed, 2))) +
                        QStringLiteral(" ") + QString::fromStdString(c.A.Unit);
    auto page = CreateWindRosePage(orientation);
    page->SetPaperSize(paper);
    aSheet.ShowLegend = false;
    aSheet.ShowHeading = false; // the page's title block names the sets
    aSheet.ShowFigures = false; // the comments box holds them
    ApplyWindRosePage(*page, options, data, nullptr, nullptr);
    const std::string roseBox = orientation == PagePortrait ? "MainDSpaceBox1" : "MainDSpaceBox2";
    TPrintBox* box = page->Box<TPrintBox>(roseBox);
    if (box == nullptr)
        throw Exception("--page " + aFile + ": the page has no place for the roses");
    // The sheet's type grows so that, printed as small as the box makes it, none is under the floor.
    page->SetResolution(72, 72);
    page->ComputeScale();
    // The sheet's height grows with its type: a few rounds settle the scale.
    for (int round = 0; round < 4; ++round) {
        const double pointsPerUnit = std::min(box->getBoxWidth() / aSheet.SheetSize().width(),
                                              box->getBoxHeight() / aSheet.SheetSize().height());
        aSheet.TextScale = std::max(1.0, (kPrintTextFloorPoints + 0.3) / (9 * pointsPerUnit * 0.96));
    }
    aSheet.Build();
    ApplyWindRosePage(*page, options, data, nullptr, aSheet.LegendSpace());
    box->OnDrawBox = [&aSheet](TPrintBox&, QPainter& p, int aLeft, int aTop, int aWidth, int aHeight) {
        // The sheet fitted into the box, centred, without its own white ground over the frame.
        const QSizeF sheet = aSheet.SheetSize();
        const double inset = std::min(aWidth, aHeight) * 0.02;
        const double k =
            std::min((aWidth - 2 * inset) / sheet.width(), (aHeight - 2 * inset) / sheet.height());
        p.save();
        p.translate(aLeft + (aWidth - sheet.width() * k) / 2, aTop + (aHeight - sheet.height() * k) / 2);
        p.scale(k, k);
        aSheet.Paint(p);
        p.restore();
    };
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
        if (aJob.Run.Periods() && aJob.RunB && aJob.RunB->Periods()) {
            WriteGridPair(aJob, file);
            continue;
        }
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
