/*
 * Lays out and paints a comparison sheet in units 1000 wide: a heading band, two rose panels side
 * by side with an optional legend column, a 400-unit band holding a polar plot of both sets'
 * direction frequencies beside the figures, and a caption. Build creates both roses on a shared
 * ring interval, plus the legend; Paint runs Build first if the legend does not exist yet. Bitmap,
 * Svg and Export scale the painter from picture pixels to sheet units and call Paint. The picture
 * height follows SheetSize's aspect.
 */
#include "graphics/ComparisonSheet.h"

#include "engine/KVRDATA.h"
#include "graphics/PictureExport.h"
#include "graphics/PictureWriter.h"
#include "graphics/RoseGrid.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The heading, panel-title and caption heights are multiplied by TextScale; the outline band is
// not.
constexpr double kTitleHeight = 56;
constexpr double kLegendColumn = 190; // as the grid of roses: the legend's type stays at 9 units
constexpr double kPanelTitle = 40;
constexpr double kPanelMargin = 6;
constexpr double kOutlineBand = 400; // the polar plot and the figures
constexpr double kCaptionHeight = 44;

QFont ArialUnits(double aPixels, bool aBold = false) {
    QFont font(QStringLiteral("Arial"));
    // Rounded, and at least 1 pixel, so a small TextScale still yields a usable font.
    font.setPixelSize(std::max(1, int(std::lround(aPixels))));
    font.setBold(aBold);
    return font;
}

// A point at aRadius on compass bearing aBearing (0 north, clockwise) around aCentre.
QPointF Polar(const QPointF& aCentre, double aRadius, double aBearing) {
    // x uses sin and y subtracts cos because screen y grows downward; bearing 90 at radius 10
    // gives (cx+10, cy).
    const double a = aBearing * M_PI / 180;
    return {aCentre.x() + aRadius * std::sin(a), aCentre.y() - aRadius * std::cos(a)};
}

QString Figure(std::optional<double> aValue, int aDecimals = 1) {
    return QString::fromStdString(ComparisonNumber(aValue, aDecimals));
}

} // namespace

QColor ComparisonSetColor(int aSet) {
    // Set 0 gets the first colour; any other value gets the second.
    return aSet == 0 ? QColor(0x1f, 0x4e, 0xa8) : QColor(0xc2, 0x41, 0x0c);
}

TComparisonSheet::TComparisonSheet(const TDataSetComparison& aComparison, WRData& aA, WRData& aB)
    : fComparison(aComparison), fA(aA), fB(aB) {}

TComparisonSheet::~TComparisonSheet() = default;

double TComparisonSheet::HeadingHeight() const {
    // With no heading this is 0, and everything below moves up, since every vertical position
    // starts from HeadingHeight.
    return ShowHeading ? kTitleHeight * TextScale : 0;
}

double TComparisonSheet::PanelTitleHeight() const {
    return kPanelTitle * TextScale;
}

double TComparisonSheet::CaptionHeight() const {
    return kCaptionHeight * TextScale;
}

double TComparisonSheet::PanelCell() const {
    // Each panel is half the width left after the legend column: (1000-190)/2 = 405 with the
    // legend, 500 without.
    return (kComparisonSheetWidth - (ShowLegend ? kLegendColumn : 0)) / 2;
}

QSizeF TComparisonSheet::SheetSize() const {
    // At TextScale 1 with heading and legend: 56 + 405 + 400 + 44 = 905.
    return {kComparisonSheetWidth, HeadingHeight() + PanelCell() + kOutlineBand + CaptionHeight()};
}

QSize TComparisonSheet::PictureSize(int aWidth) const {
    CheckPictureSize(aWidth);
    // The height is rounded up at the sheet's aspect: width 2000 gives ceil(2000*905/1000) = 1810.
    return {aWidth, int(std::ceil(aWidth * SheetSize().height() / kComparisonSheetWidth))};
}

QRectF TComparisonSheet::RoseRect(int aSet) const {
    const double cell = PanelCell();
    const double side = cell - PanelTitleHeight() - 2 * kPanelMargin;
    // At TextScale 1 with the legend, side = 405 - 40 - 12 = 353 and x = 26 for A; B adds one
    // cell, 405.
    return {aSet * cell + (cell - side) / 2, HeadingHeight() + PanelTitleHeight() + kPanelMargin, side, side};
}

QRectF TComparisonSheet::OutlineRect() const {
    // Room around it for the compass letters.
    const double margin = 10 + 20 * TextScale;
    const double side = kOutlineBand - 2 * margin;
    // At TextScale 1, margin 30 gives side 340 and x = 202.5 - 170 + 30 = 62.5.
    return {PanelCell() / 2 - side / 2 + margin, HeadingHeight() + PanelCell() + margin, side, side};
}

QRectF TComparisonSheet::FiguresRect() const {
    const QRectF plot = OutlineRect();
    // The figures start 40 units right of the plot, end 10 units before the sheet's right edge and
    // share the plot's height.
    const double left = plot.right() + 40;
    return {left, plot.top(), kComparisonSheetWidth - left - 10, plot.height()};
}

QString TComparisonSheet::HeadingText() const {
    if (!Title.isEmpty())
        return Title;
    return QStringLiteral("%1 compared with %2")
        .arg(QString::fromStdString(fComparison.A.Label), QString::fromStdString(fComparison.B.Label));
}

QString TComparisonSheet::PanelTitle(int aSet) const {
    // Any value other than 0 selects B.
    const TComparedSet& set = aSet == 0 ? fComparison.A : fComparison.B;
    QString title = QStringLiteral("%1: %2").arg(aSet == 0 ? "A" : "B", QString::fromStdString(set.Label));
    const int hours = set.Summary.RecordsUsed;
    title += QStringLiteral("\n%1 %2").arg(hours).arg(hours == 1 ? "hour" : "hours");
    // The calm or dry caption appears only once Build has made a non-empty rose; before Build,
    // fRoses is null.
    if (fRoses[aSet] && !fRoses[aSet]->IsEmpty())
        title += (RainUse ? QStringLiteral(", dry ") : QStringLiteral(", calms ")) +
                 QString::fromStdString(fRoses[aSet]->CalmCaption());
    return title;
}

QStringList TComparisonSheet::FigureLines() const {
    const TDataSetComparison& c = fComparison;
    QStringList lines;
    // Figure defaults to one decimal.
    lines << QStringLiteral("Direction overlap: %1 %").arg(Figure(c.DirectionOverlap));
    lines << QStringLiteral("Hours in both sets: %1%2")
                 .arg(c.HoursCompared)
                 .arg(c.Concurrent ? " (only these counted)" : "");
    // Agreement lines appear only when agreement data exists and covers at least one directed
    // hour.
    if (c.Agreement && c.Agreement->DirectedHours > 0) {
        lines << QStringLiteral("Within one sector: %1 % of the hours")
                     .arg(Figure(c.Agreement->WithinOneSector));
        lines << QStringLiteral("Mean direction difference: %1\u00b0")
                     .arg(Figure(c.Agreement->MeanAbsoluteDifference));
    }
    for (int k = 0; k < 2; ++k) {
        const TComparedSet& s = k == 0 ? c.A : c.B;
        lines << QString();
        lines << QStringLiteral("%1: %2").arg(k == 0 ? "A" : "B", QString::fromStdString(s.Label));
        // "-" stands in when the set has no prevailing sector (negative index) or no vector mean.
        lines << QStringLiteral("  prevailing %1")
                     .arg(s.PrevailingSector < 0 ? QStringLiteral("-")
                                                 : QString::fromStdString(s.PrevailingLabel));
        lines << QStringLiteral("  vector mean %1")
                     .arg(s.VectorMeanDirection ? Figure(s.VectorMeanDirection) + QChar(0x00b0)
                                                : QStringLiteral("-"));
        lines << QStringLiteral("  mean speed %1 %2, calms %3 %")
                     .arg(Figure(s.MeanSpeed, 2), QString::fromStdString(s.Unit), Figure(s.CalmFrequency, 2));
    }
    return lines;
}

QString TComparisonSheet::Caption() const {
    // 'g' with precision 3 gives 2.5 as "2.5" and 10 as "10". fInterval is 0 until Build runs.
    return QStringLiteral(
               "One scale for both roses: rings every %1 % of each set's hours. Outlines: percent of "
               "each set's non-calm hours by direction, rings every %2 %.")
        .arg(fInterval, 0, 'g', 3)
        .arg(OutlineStep(), 0, 'g', 3);
}

double TComparisonSheet::OutlineStep() const {
    // The largest direction frequency over both sets.
    double most = 0;
    for (const TComparedSet* s : {&fComparison.A, &fComparison.B})
        for (double f : s->DirectionFrequency)
            most = std::max(most, f);
    // With no positive frequency the step is 1, which also keeps log10 away from zero.
    if (most <= 0)
        return 1;
    // A round step (1, 2 or 5 times a power of ten) that gives at most five rings.
    const double raw = most / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

double TComparisonSheet::OutlineOuter() const {
    double most = 0;
    for (const TComparedSet* s : {&fComparison.A, &fComparison.B})
        for (double f : s->DirectionFrequency)
            most = std::max(most, f);
    const double step = OutlineStep();
    // Rounds most up to whole steps, at least one step. The 1e-9 keeps an exact multiple from
    // gaining a ring: 40 with step 10 stays 40, while 37 becomes 40.
    return std::max(step, std::ceil(most / step - 1e-9) * step);
}

void TComparisonSheet::Build() {
    // Reset so that a second Build recomputes the shared interval.
    fInterval = 0;
    // A copy, so the font enlargement below leaves the global options alone.
    fPanelOptions = GlobalWindRoseOptions;
    // The rose picture is scaled down by panelScale into its square. Raising the font to
    // Floor()/panelScale keeps the shrunk type at least Floor() sheet units.
    const double panelScale = RoseRect(0).width() / kRosePictureSize;
    fPanelOptions.SetFontSize(std::max(fPanelOptions.FontSize(), int(std::ceil(Floor() / panelScale))));
    // Copies the sheet's display settings onto a drawing; the legend gets them too.
    auto setUp = [this](TWindRoseDrawing& d) {
        d.fDisplayType = DisplayType;
        d.Orientation = Orientation;
        d.UnitType = UnitType;
        d.RainUse = RainUse;
    };
    WRData* data[2] = {&fA, &fB};
    for (int k = 0; k < 2; ++k) {
        fRoses[k] = std::make_unique<TWindRoseDrawing>();
        setUp(*fRoses[k]);
        fRoses[k]->Options = &fPanelOptions;
        fRoses[k]->Data = data[k];
        // After this first draw each non-empty rose's fIntervalSize is read, and the largest is
        // kept.
        fRoses[k]->ReDraw(true);
        if (!fRoses[k]->IsEmpty())
            fInterval = std::max(fInterval, fRoses[k]->fIntervalSize);
    }
    // If both roses are empty, take rose 0's interval when positive, else 1, so the caption and
    // the redraw get a positive interval.
    if (fInterval <= 0)
        fInterval = fRoses[0]->fIntervalSize > 0 ? fRoses[0]->fIntervalSize : 1;
    // The second pass draws both roses with the same interval, so their rings match.
    for (auto& d : fRoses) {
        d->fIntervalSize = fInterval;
        d->ReDraw(false);
    }
    fLegend = std::make_unique<TWindRoseDrawing>();
    setUp(*fLegend);
    fLegend->Data = &fA;
    // The legend draws from A's data; calms differ per set and appear in each panel title instead.
    fLegend->CalmText = "see each rose";
    fLegend->ReDraw(true);
}

void TComparisonSheet::PaintOutlines(QPainter& aCanvas, const QRectF& aSquare) const {
    const QPointF centre = aSquare.center();
    const double radius = aSquare.width() / 2;
    // A frequency f is drawn at radius*f/outer, so the outer ring meets the square's edge.
    const double outer = OutlineOuter();
    const double step = OutlineStep();
    aCanvas.save();
    aCanvas.setBrush(Qt::NoBrush);
    // Rings and their percentages, along the north-east diagonal.
    aCanvas.setFont(ArialUnits(std::max(11 * TextScale, Floor())));
    // The tolerance keeps the outer ring from being skipped through floating-point accumulation of
    // step.
    for (double ring = step; ring <= outer + 1e-9; ring += step) {
        const double r = radius * ring / outer;
        aCanvas.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
        aCanvas.drawEllipse(centre, r, r);
        aCanvas.setPen(QColor(0x60, 0x60, 0x60));
        const QPointF at = Polar(centre, r, 45);
        aCanvas.drawText(QRectF(at.x() + 2, at.y() - 16 * TextScale, 60 * TextScale, 16 * TextScale),
                         Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("%1 %").arg(ring, 0, 'g', 3));
    }
    aCanvas.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
    // compass[k] sits at bearing k*90: N 0, E 90, S 180, W 270.
    const char* compass[] = {"N", "E", "S", "W"};
    aCanvas.setFont(ArialUnits(14 * TextScale, true));
    for (int k = 0; k < 4; ++k) {
        aCanvas.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1));
        aCanvas.drawLine(centre, Polar(centre, radius, k * 90));
        aCanvas.setPen(Qt::black);
        // The letters sit 11*TextScale outside the radius, in the margin that OutlineRect leaves.
        const QPointF at = Polar(centre, radius + 11 * TextScale, k * 90);
        aCanvas.drawText(
            QRectF(at.x() - 10 * TextScale, at.y() - 9 * TextScale, 20 * TextScale, 18 * TextScale),
            Qt::AlignCenter, QString::fromLatin1(compass[k]));
    }
    // Each sector an arc at its frequency, joined to the next by a radial step.
    for (int k = 0; k < 2; ++k) {
        const TComparedSet& set = k == 0 ? fComparison.A : fComparison.B;
        // A set with no non-calm hours gets no outline.
        if (set.NonCalmHours <= 0)
            continue;
        QPainterPath path;
        const auto& angles = fComparison.SectorAngles;
        // Stops at the shorter of the angle list and the frequency list.
        for (std::size_t i = 0; i < angles.size() && i < set.DirectionFrequency.size(); ++i) {
            const double r = radius * set.DirectionFrequency[i] / outer;
            const double start = angles[i].first;
            // Adding 360 before fmod handles a sector across north: 348.75 to 11.25 gives 22.5.
            // Equal ends fall back to an even share, 22.5 for 16 sectors.
            double sweep = std::fmod(angles[i].second - angles[i].first + 360.0, 360.0);
            if (sweep == 0)
                sweep = 360.0 / double(angles.size());
            const QPointF from = Polar(centre, r, start);
            // Later sectors lineTo from the previous arc's end to this arc's start at its own
            // radius; this is the radial step.
            if (i == 0)
                path.moveTo(from);
            else
                path.lineTo(from);
            // Qt counts angles anticlockwise from three o'clock.
            path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 - start, -sweep);
        }
        // Joins the last arc's end back to the first point.
        path.closeSubpath();
        QPen pen(ComparisonSetColor(k), 3);
        // B is dashed, so the outlines stay apart in a grey print.
        pen.setStyle(k == 0 ? Qt::SolidLine : Qt::DashLine);
        pen.setJoinStyle(Qt::RoundJoin);
        aCanvas.setPen(pen);
        aCanvas.drawPath(path);
    }
    aCanvas.restore();
}

void TComparisonSheet::Paint(QPainter& aCanvas) {
    // fLegend serves as the built marker because Build creates it last.
    if (!fLegend)
        Build();
    const QSizeF sheet = SheetSize();
    aCanvas.save();
    aCanvas.fillRect(QRectF(QPointF(0, 0), sheet), Qt::white);
    aCanvas.setPen(Qt::black);
    if (ShowHeading)
        DrawFitted(aCanvas, QRectF(10, 0, 2 * PanelCell() - 20, HeadingHeight()), HeadingText(),
                   22 * TextScale, true, Qt::AlignCenter, Floor());

    for (int k = 0; k < 2; ++k) {
        const QRectF r = RoseRect(k);
        const double cell = PanelCell();
        aCanvas.setPen(ComparisonSetColor(k));
        DrawFitted(
            aCanvas,
            QRectF(k * cell + 4, r.top() - PanelTitleHeight() - kPanelMargin, cell - 8, PanelTitleHeight()),
            PanelTitle(k), 16 * TextScale, true, Qt::AlignCenter, Floor());
        // An empty rose gets a dashed circle at 80% of its square, with the message in the
        // circle's inscribed square: width 100 gives inset 14.6 and a 70.7-unit text box.
        if (fRoses[k]->IsEmpty()) {
            aCanvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            aCanvas.setBrush(Qt::NoBrush);
            const QRectF circle =
                r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
            aCanvas.drawEllipse(circle);
            aCanvas.setPen(Qt::darkGray);
            const double inset = circle.width() * (1 - 1 / std::sqrt(2.0)) / 2;
            DrawFitted(aCanvas, circle.adjusted(inset, inset, -inset, -inset), fRoses[k]->EmptyMessage(),
                       16 * TextScale, false, Qt::AlignCenter, Floor());
            continue;
        }
        DrawRosePicture(fRoses[k]->DrawSpace2D1, aCanvas, r);
    }

    if (ShowLegend) {
        // Scales the legend picture's width to the column less 10 units. The translation moves
        // left by the scaled axis strip, so the strip the drawing reserves falls before the
        // column's 5-unit inset.
        const double legendScale = (kLegendColumn - 10) / kLegendPictureWidth;
        aCanvas.save();
        aCanvas.translate(kComparisonSheetWidth - kLegendColumn + 5 - kRoseAxisStrip * legendScale,
                          HeadingHeight());
        aCanvas.scale(legendScale, legendScale);
        DrawToForeignCanvas(fLegend->DrawSpace2D2, aCanvas, kLegendPictureWidth + kRoseAxisStrip,
                            kLegendPictureHeight + kRoseAxisStrip);
        aCanvas.restore();
    }

    PaintOutlines(aCanvas, OutlineRect());

    // The key of the outlines, then the figures.
    const QRectF figures = FiguresRect();
    double y = figures.top();
    // Key rows: a 40-unit pen sample, then the set's label at 48 units, one row per set.
    for (int k = 0; k < 2; ++k) {
        QPen pen(ComparisonSetColor(k), 3);
        pen.setStyle(k == 0 ? Qt::SolidLine : Qt::DashLine);
        aCanvas.setPen(pen);
        aCanvas.drawLine(QPointF(figures.left(), y + 10 * TextScale),
                         QPointF(figures.left() + 40, y + 10 * TextScale));
        aCanvas.setPen(Qt::black);
        const TComparedSet& set = k == 0 ? fComparison.A : fComparison.B;
        const double line = 20 * TextScale;
        DrawFitted(aCanvas, QRectF(figures.left() + 48, y, figures.width() - 48, line),
                   QStringLiteral("%1: %2").arg(k == 0 ? "A" : "B", QString::fromStdString(set.Label)),
                   14 * TextScale, true, Qt::AlignLeft | Qt::AlignVCenter, Floor());
        y += line + 4;
    }
    aCanvas.setPen(Qt::black);
    // The figures fill from 8 units below the key to the bottom of the figures box.
    if (ShowFigures)
        DrawFitted(aCanvas, QRectF(figures.left(), y + 8, figures.width(), figures.bottom() - y - 8),
                   FigureLines().join(QLatin1Char('\n')), 14 * TextScale, false, Qt::AlignLeft | Qt::AlignTop,
                   Floor());

    // The caption fills the bottom band across the sheet, 10 units in from each side.
    DrawFitted(aCanvas,
               QRectF(10, sheet.height() - CaptionHeight(), kComparisonSheetWidth - 20, CaptionHeight()),
               Caption(), 13 * TextScale, false, Qt::AlignLeft | Qt::AlignVCenter, Floor());
    aCanvas.restore();
}

QImage TComparisonSheet::Bitmap(int aWidth) {
    return PictureImage(PictureSize(aWidth), [&](QPainter& painter, const TPictureSurface& surface) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // One factor for both axes, width over 1000; the height already follows the sheet's aspect
        // through PictureSize.
        painter.scale(surface.Size.width() / kComparisonSheetWidth,
                      surface.Size.width() / kComparisonSheetWidth);
        Paint(painter);
    });
}

QByteArray TComparisonSheet::Svg(int aWidth) {
    // The heading text goes with the picture as its title; unlike Bitmap and Export, no
    // text-antialiasing hint is set.
    return PictureBytes(
        ptSvg, PictureSize(aWidth), HeadingText(), [&](QPainter& painter, const TPictureSurface& s) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(s.Size.width() / kComparisonSheetWidth, s.Size.width() / kComparisonSheetWidth);
            Paint(painter);
        });
}

void TComparisonSheet::Export(const std::string& aFileName, int aWidth) {
    // The file type, and writing it whole, are left to WritePicture.
    WritePicture(
        aFileName, PictureSize(aWidth), HeadingText(), [&](QPainter& painter, const TPictureSurface& s) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.scale(s.Size.width() / kComparisonSheetWidth, s.Size.width() / kComparisonSheetWidth);
            Paint(painter);
        });
}
