/*
 * Builds a printed page that compares two wind data sets on the wind rose page layout.
 * ComparisonPageFigures turns the comparison into the sentences of the comments box.
 * CreateComparisonPage puts those sentences, the "A … / B …" data boxes and the title into the
 * page. It sets the sheet up for print, lays the page out once to measure the rose box, sizes the
 * sheet's type from that box, builds the sheet and lays the page out again with the sheet's legend
 * space. The box's draw callback holds a reference to the sheet, so the sheet must outlive the
 * returned page.
 */
#include "printing/ComparisonPage.h"

#include "graphics/ComparisonSheet.h"

#include <QPainter>

#include <algorithm>

namespace {

// Joins the two sets' values for one data box, A first: "3.2" and "4.1" give "A 3.2 / B 4.1".
QString SetFigure(const QString& aA, const QString& aB) {
    return QStringLiteral("A %1 / B %2").arg(aA, aB);
}

} // namespace

QString ComparisonPageFigures(const TDataSetComparison& c) {
    // The figures above the roses, in the comments box.
    QString figures = QStringLiteral("Direction overlap %1 %; %2 hours in both sets%3.")
                          .arg(QString::fromStdString(ComparisonNumber(c.DirectionOverlap)))
                          .arg(c.HoursCompared)
                          .arg(c.Concurrent ? QStringLiteral(", only these counted") : QString());
    // The agreement sentence appears only when Agreement is present and has at least one directed
    // hour, so no percentage is printed over zero hours.
    if (c.Agreement && c.Agreement->DirectedHours > 0)
        figures += QStringLiteral(" Within one sector %1 % of the hours, mean direction difference %2°.")
                       .arg(QString::fromStdString(ComparisonNumber(c.Agreement->WithinOneSector)),
                            QString::fromStdString(ComparisonNumber(c.Agreement->MeanAbsoluteDifference)));
    // One sentence per set, A then B. A negative PrevailingSector prints "-" as the prevailing
    // direction, and a VectorMeanDirection that tests false prints "-" instead of a degree value.
    for (const auto& [name, set] : {std::pair{"A", &c.A}, std::pair{"B", &c.B}})
        figures +=
            QStringLiteral(" %1 (%2): prevailing %3, vector mean %4.")
                .arg(QString::fromLatin1(name), QString::fromStdString(set->Label),
                     set->PrevailingSector < 0 ? QStringLiteral("-")
                                               : QString::fromStdString(set->PrevailingLabel),
                     set->VectorMeanDirection
                         ? QString::fromStdString(ComparisonNumber(set->VectorMeanDirection)) + QChar(0x00b0)
                         : QStringLiteral("-"));
    return figures;
}

std::unique_ptr<TPrintFormDriver> CreateComparisonPage(PageOrientation aOrientation, const QPageSize& aPaper,
                                                       TWindRosePageOptions aOptions, TWindRosePageData aData,
                                                       TComparisonSheet& aSheet,
                                                       const TDataSetComparison& c) {
    // An explicit title wins; only an empty Title1 falls back to the sheet's heading.
    aOptions.Title1 = aOptions.Title1.isEmpty() ? aSheet.HeadingText() : aOptions.Title1;
    // Any comments passed in are replaced by the single figures paragraph.
    aOptions.Comments = {ComparisonPageFigures(c)};
    TWindRosePageData& data = aData;
    TWindRosePageOptions& options = aOptions;
    const PageOrientation orientation = aOrientation;
    data.DataPeriod = {
        QStringLiteral("A: %1 to %2").arg(QString::fromStdString(c.A.Start), QString::fromStdString(c.A.End)),
        QStringLiteral("B: %1 to %2")
            .arg(QString::fromStdString(c.B.Start), QString::fromStdString(c.B.End))};
    data.TotalCount =
        SetFigure(QString::number(c.A.Summary.RecordsUsed), QString::number(c.B.Summary.RecordsUsed)) +
        QStringLiteral(" hrs.");
    data.CalmWinds = SetFigure(QString::fromStdString(c.A.Summary.CalmFrequencyText),
                               QString::fromStdString(c.B.Summary.CalmFrequencyText));
    // Both speeds get two decimals, and both share set A's unit.
    data.AverageSpeed = SetFigure(QString::fromStdString(ComparisonNumber(c.A.MeanSpeed, 2)),
                                  QString::fromStdString(ComparisonNumber(c.B.MeanSpeed, 2))) +
                        QStringLiteral(" ") + QString::fromStdString(c.A.Unit);
    auto page = CreateWindRosePage(orientation);
    page->SetPaperSize(aPaper);
    // These flags must be set before Build below, which builds the sheet with them in effect.
    aSheet.ShowLegend = false;
    aSheet.ShowHeading = false; // the page's title block names the sets
    aSheet.ShowFigures = false; // the comments box holds them
    // The first layout has no legend space, so the rose box has a size before the type is computed
    // from it.
    ApplyWindRosePage(*page, options, data, nullptr, nullptr);
    // Portrait and landscape layouts hold the roses in boxes of different names; a layout without
    // the chosen box throws here.
    const std::string roseBox = orientation == PagePortrait ? "MainDSpaceBox1" : "MainDSpaceBox2";
    TPrintBox* box = page->Box<TPrintBox>(roseBox);
    if (box == nullptr)
        throw Exception("The page has no place for the roses");
    // The sheet's type grows so that, printed as small as the box makes it, none is under the floor.
    page->SetResolution(72, 72);
    // With the resolution at 72 per inch, box sizes come out in points, the unit pointsPerUnit is
    // taken in. ComputeScale runs before any box size is read.
    page->ComputeScale();
    // The sheet's height grows with its type: a few rounds settle the scale.
    for (int round = 0; round < 4; ++round) {
        const double pointsPerUnit = std::min(box->getBoxWidth() / aSheet.SheetSize().width(),
                                              box->getBoxHeight() / aSheet.SheetSize().height());
        // The type scale never drops below 1. It grows only when 9 sheet units at 0.96 of
        // pointsPerUnit fall short of the floor plus 0.3; with pointsPerUnit 0.25, for instance,
        // the divisor is 2.16. Each round reads SheetSize again after the previous round's
        // TextScale.
        aSheet.TextScale = std::max(1.0, (kPrintTextFloorPoints + 0.3) / (9 * pointsPerUnit * 0.96));
    }
    aSheet.Build();
    // The second layout uses the legend space of the sheet that was just built.
    ApplyWindRosePage(*page, options, data, nullptr, aSheet.LegendSpace());
    box->OnDrawBox = [&aSheet](TPrintBox&, QPainter& p, int aLeft, int aTop, int aWidth, int aHeight) {
        // The sheet fitted into the box, centred, without its own white ground over the frame.
        const QSizeF sheet = aSheet.SheetSize();
        // Example: a 1000 × 800 box and a 400 × 300 sheet give an inset of 16 and k = min(968/400,
        // 768/300) = 2.42. The sheet is drawn 968 × 726, offset 16 from the left and 37 from the
        // top.
        const double inset = std::min(aWidth, aHeight) * 0.02;
        const double k =
            std::min((aWidth - 2 * inset) / sheet.width(), (aHeight - 2 * inset) / sheet.height());
        // Saving and restoring keeps this translation and scale out of whatever the page draws
        // next.
        p.save();
        p.translate(aLeft + (aWidth - sheet.width() * k) / 2, aTop + (aHeight - sheet.height() * k) / 2);
        p.scale(k, k);
        aSheet.Paint(p);
        p.restore();
    };
    return page;
}
