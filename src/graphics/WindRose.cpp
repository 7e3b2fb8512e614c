/*
 * Builds a wind rose and its class legend and paints them into 8000-unit logical squares.
 * TWindRoseDrawing resolves its data, directions, classes and options, each falling back to a
 * global. ReDraw turns the data into ring radii and cumulative petal radii held by a new
 * TWindRoseObj, with a new TScaleObj for the legend, swaps both into their object lists and
 * requests repaints. At paint time those objects read options, captions and values back through
 * their owner. Zooming changes only fIntervalSize and rebuilds without recomputing it; export and
 * bitmap build the drawing first when none exists.
 */
#include "graphics/WindRose.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "reports/FrequencyTable.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The point every RotatePoint call here turns about: the middle of the 8000-unit square.
const QPoint kCentre(4000, 4000);

// Sizes the font in pixels from a point size at 96 per inch, at least 1: a logical size of 12
// gives 16. The styles are a bit set, bold in bit 0 and italic in bit 1.
QFont RoseFont(const std::string& name, int logicalPointSize, int styles) {
    QFont font(QString::fromStdString(name));
    // A point size s draws characters s * 96 / 72 logical units high.
    font.setPixelSize(std::max(1, RoundEvenInt(logicalPointSize * 96.0 / 72.0)));
    font.setBold((styles & rfsBold) != 0);
    font.setItalic((styles & rfsItalic) != 0);
    return font;
}

// Text with its top-left corner at (x, y), as text is placed everywhere on the rose.
void TextOutLP(QPainter& canvas, int x, int y, const QString& text) {
    // drawText places the baseline, so the ascent is added to put the text's top at y.
    const QFontMetricsF metrics(canvas.font());
    canvas.drawText(QPointF(x, y + metrics.ascent()), text);
}

double TextWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// A rose label: on its own white box, as the labels sit on petals and grid lines, and moved inside
// `area` when a large font would push it over the edge.
void LabelOut(QPainter& canvas, int x, int y, const QString& text, const QRect& area) {
    const QFontMetricsF metrics(canvas.font());
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // The upper bound is never below the lower one, as std::clamp requires; text wider than the
    // area then starts at its left edge.
    const double left =
        std::clamp<double>(x, area.left(), std::max<double>(area.left(), area.right() - size.width()));
    const double top =
        std::clamp<double>(y, area.top(), std::max<double>(area.top(), area.bottom() - size.height()));
    canvas.fillRect(QRectF(QPointF(left, top), size), Qt::white);
    canvas.drawText(QPointF(left, top + metrics.ascent()), text);
}

double TextHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

// The pen scale turns the option's width into logical units, so width 1 stays one device unit at
// any size. Dashed styles get flat caps, as square caps would lengthen each dash into its gap.
QPen RosePen(TGraphColor color, int width, int penScale, Qt::PenStyle style) {
    // Width 1 is one device unit; wider pens are that many device units.
    QPen pen(GraphColorToQColor(color), std::max(1, width) * penScale, style);
    pen.setCapStyle(style == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Black lines of a hatch (codes 0-5) or the 8 x 8 checkerboard (code 6) over `bounds`, as filled areas
// so that every device, SVG included, draws the same thing. `unit` is one device unit in logical units:
// lines are one unit wide and eight apart, as the hatch brushes of a screen are.
QPainterPath HatchPath(int code, const QRectF& bounds, double unit) {
    // The area grows by one period on each side and lines start at whole multiples of the period,
    // so the pattern is tied to absolute coordinates and neighbouring shapes line up once clipped.
    QPainterPath path;
    const double period = 8 * unit;
    const double l = bounds.left() - period, r = bounds.right() + period;
    const double t = bounds.top() - period, b = bounds.bottom() + period;
    auto horizontal = [&] {
        for (double y = std::floor(t / period) * period; y < b; y += period)
            path.addRect(QRectF(l, y, r - l, unit));
    };
    auto vertical = [&] {
        for (double x = std::floor(l / period) * period; x < r; x += period)
            path.addRect(QRectF(x, t, unit, b - t));
    };
    const double w = unit * std::sqrt(2.0); // vertical thickness of a diagonal line one unit wide
    // Lines y = x + d cross the area for d from t - r, meeting the top at the right edge, to b -
    // l, meeting the bottom at the left; backward lines use d = x + y from t + l to b + r.
    auto forward = [&] {                    // top-left to bottom-right: y = x + d
        for (double d = std::floor((t - r) / period) * period; d < b - l; d += period)
            path.addPolygon(QPolygonF({QPointF(l, l + d), QPointF(r, r + d), QPointF(r, r + d + w),
                                       QPointF(l, l + d + w), QPointF(l, l + d)}));
    };
    auto backward = [&] { // bottom-left to top-right: y = d - x
        for (double d = std::floor((t + l) / period) * period; d < b + r; d += period)
            path.addPolygon(QPolygonF({QPointF(l, d - l), QPointF(r, d - r), QPointF(r, d - r + w),
                                       QPointF(l, d - l + w), QPointF(l, d - l)}));
    };
    // Codes: 0 square cross, 1 vertical, 2 horizontal, 3 diagonal cross, 4 and 5 single diagonals,
    // 6 checkerboard; any other code gives an empty path.
    switch (code) {
    case 0:
        horizontal();
        vertical();
        break;
    case 1:
        vertical();
        break;
    case 2:
        horizontal();
        break;
    case 3:
        forward();
        backward();
        break;
    case 4:
        forward();
        break;
    case 5:
        backward();
        break;
    case 6: {
        // Squares of 2 x 2 units, black where the row pair and column pair have the same parity: the
        // whole area, less odd row pairs, less odd column pairs, counted even-odd.
        const double sq = 2 * unit;
        path.addRect(QRectF(l, t, r - l, b - t));
        for (double y = std::floor(t / (2 * sq)) * 2 * sq + sq; y < b; y += 2 * sq)
            path.addRect(QRectF(l, y, r - l, sq));
        for (double x = std::floor(l / (2 * sq)) * 2 * sq + sq; x < r; x += 2 * sq)
            path.addRect(QRectF(x, t, sq, b - t));
        path.setFillRule(Qt::OddEvenFill);
        return path;
    }
    default:
        break;
    }
    // Winding fill keeps the crossings of codes 0 and 3 black, where an even-odd fill would leave
    // holes.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Fills a shape with a class brush: the class colour under black hatch lines or pattern, solid, or
// nothing (code 8); the outline in the current pen. `hatch` is the shape's hatch when already known.
void PaintClassShape(QPainter& canvas, const QPainterPath& shape, TGraphColor color, int code, double unit,
                     const QPainterPath* hatch = nullptr) {
    // Code 8 draws the outline only; codes 0-6 fill with the colour and lay black hatch clipped to
    // the shape over it; any other code, such as the 7 most palettes use, is a plain colour fill.
    if (code == 8) {
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(shape);
        return;
    }
    canvas.setBrush(GraphColorToQColor(color));
    canvas.drawPath(shape);
    if (code >= 0 && code <= 6)
        canvas.fillPath(hatch != nullptr ? *hatch
                                         : HatchPath(code, shape.boundingRect(), unit).intersected(shape),
                        Qt::black);
}

// Logical units per device unit of the space's current area.
double DeviceUnit(const TDrawSpace2D& space) {
    // 8000 logical units shown over 400 device pixels give 20 per pixel; an empty fitted area
    // gives 1.
    const QRect fit = space.FittedDeviceRect();
    const double lw = std::abs(space.rightbottom.x() - space.lefttop.x());
    return fit.width() > 0 ? lw / fit.width() : 1.0;
}

// Uses the default locale, so the decimal separator follows the user's settings; 12.5 stays "12.5"
// and a third becomes "0.333".
QString RingLabelNumber(double value) {
    // General format, three significant digits.
    return QLocale().toString(value, 'g', 3);
}

QString FixedNumber(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

const char* const kStabilityCaptions[] = {"A", "B", "C", "D", "E", "F", "G"};
const char* const kDispersionCaptions[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};

// Speed-class caption of dispersion-class data: the same caption the tables, reports and charts give
// each class of such files.
std::string DispersionSpeedCaption(int j, bool knots) {
    // Classes outside the caption arrays give an empty caption; the stored caption's leading
    // spaces are dropped.
    if (j < 0 || j >= MaxWindClasses)
        return {};
    std::string caption = knots ? AKTKnotCaptions[j] : AKTSpeedCaptions[j];
    caption.erase(0, caption.find_first_not_of(' '));
    return caption;
}

} // namespace

// Logical units per device unit, rounded, at least 1: 8000 over 400 gives 20, so a width-1 pen is
// one pixel. A zero or negative device width gives 1.
int RosePenScale(int logicalWidth, int deviceWidth) {
    if (deviceWidth <= 0)
        return 1;
    return std::max(1, RoundEvenInt(double(logicalWidth) / deviceWidth));
}

// ---------------------------------------------------------------------------------------------------
// TWindRoseObj

TWindRoseObj::TWindRoseObj(const TWindRoseDrawing& owner) : fOwner(owner) {
    // Placeholder inner radius; ReDraw sets the real one.
    Rings[0] = 100;
}

// Returns an empty path when there are no directions or n is not a sector. v is the outer radius
// in logical units, already including the inner shift in uniform mode.
QPainterPath TWindRoseObj::PetalPath(int n, std::int32_t v) const {
    QPainterPath path;
    const TWindDirections* dirs = fOwner.DirectionsSource();
    if (dirs == nullptr || n < 0 || n >= dirs->Count())
        return path;
    const TDsRect b = Bounds();
    const int e = (b.Left + b.Right) / 2;
    const int f = (b.Top + b.Bottom) / 2;
    const TWindRoseOptions& o = fOwner.OptionsSource();
    if (o.PetalsUniform()) {
        const TWindSector sector = fOwner.DisplayedSector(n);
        // The middle of a sector through north needs a full turn added: 348.75 to 11.25 gives 360.
        const double a = sector.StartAngle > sector.EndAngle ? (sector.StartAngle + sector.EndAngle + 360) / 2
                                                             : (sector.StartAngle + sector.EndAngle) / 2;
        // Uniform petals are 200-unit-wide bars from radius c out to v, built pointing up from the
        // centre and turned to the sector's middle.
        const int c = UniformShift;
        QPolygon bar;
        for (const QPoint p :
             {QPoint(e - 100, f - c), QPoint(e + 100, f - c), QPoint(e + 100, f - v), QPoint(e - 100, f - v)})
            bar << RotatePoint(p, kCentre, false, a);
        path.addPolygon(QPolygonF(bar));
        path.closeSubpath();
        return path;
    }
    const double margin = dirs->GetPetalsSize(o.PetalsSize());
    const TWindSector sector = fOwner.DisplayedSector(n);
    const double start = sector.StartAngle + margin;
    const double end = sector.EndAngle - margin;
    double sweep = end - start;
    if (sweep <= 0)
        sweep += 360; // the sector holding north
    // Bearings run clockwise from north; the painter's angles counter-clockwise from east.
    path.moveTo(e, f);
    // Qt counts angles from east counter-clockwise, so bearing b becomes 90 - b and the sweep is
    // negative to run clockwise. Sector 0..22.5 with margin 1 starts at 89 and sweeps -20.5;
    // sector 348.75..11.25 gives -339.5 before the full turn above makes it 20.5.
    path.arcTo(QRectF(e - v, f - v, 2.0 * v, 2.0 * v), 90.0 - start, -sweep);
    path.closeSubpath();
    return path;
}

// Paints in layers, each over the last: grid rings and spokes, petals, the white hub, the
// resultant vector and its legend, compass and ring labels, then the empty-rose message.
void TWindRoseObj::Draw(QPainter& canvas, TDrawSpace2D& space) {
    const TWindRoseOptions& o = fOwner.OptionsSource();
    const TWindClasses& classes = fOwner.ClassesSource();
    const TDsRect box = Bounds();
    const int e = (box.Left + box.Right) / 2;
    const int f = (box.Top + box.Bottom) / 2;
    const int c = UniformShift;
    const int penScale = RosePenScale(box.Right - box.Left, space.FittedDeviceRect().width());
    const double unit = DeviceUnit(space);
    // These caps keep the Vectors and hatch cache indices within 36 sectors and 9 layers.
    const int N = std::min(fOwner.SectorCount(), 36);
    const int C = std::min(fOwner.GetWindClassesCount(), 9);
    // Hatch lines are one device unit wide, so cached hatch paths are dropped when the device unit
    // changes; otherwise a path is reused for the life of this object, whose radii ReDraw fills
    // before handing it over.
    if (unit != fHatchUnit) {
        fHatchCache.fill({});
        fHatchUnit = unit;
    }

    if (o.GridShow()) {
        canvas.setPen(RosePen(o.GridColor(), o.GridPenWidth(), penScale, o.GridPenStyle()));
        if (space.Color != clGraphNone)
            canvas.setBrush(GraphColorToQColor(space.Color));
        else
            canvas.setBrush(Qt::NoBrush);
        // Rings go from the outside in, so each ring's background fill lies under the smaller
        // rings drawn after it.
        for (int k = 5; k >= 1; --k)
            canvas.drawEllipse(QPoint(e, f), Rings[static_cast<std::size_t>(k)],
                               Rings[static_cast<std::size_t>(k)]);
        const int spokes = o.GridSectors();
        // Spokes start pointing east and step by 360 / spokes degrees: eight spokes fall every 45
        // degrees.
        QPoint end(box.Right + c, f);
        for (int s = 0; s < spokes; ++s) {
            canvas.drawLine(QPoint(e, f), end);
            end = RotatePoint(end, kCentre, false, 360.0 / spokes);
        }
    }

    canvas.setPen(RosePen(clGraphBlack, 1, penScale, Qt::SolidLine));
    // Vectors[n][L] holds cumulative radii with layer 0 the outermost class, so the widest petal
    // is drawn first and each smaller class covers its inner part; cls turns the layer back into
    // its class for colour and brush.
    for (int L = 0; L < C; ++L) {
        const int cls = std::clamp(C - 1 - L, 0, 8);
        for (int n = 0; n < N; ++n) {
            const std::int32_t v = Vectors[static_cast<std::size_t>(n)][static_cast<std::size_t>(L)];
            // A class without hours has the inner radius: nothing to draw.
            if (v <= 0 || (o.PetalsUniform() && v <= c))
                continue;
            const QPainterPath shape = PetalPath(n, v);
            const int code = classes.Brushes[static_cast<std::size_t>(cls)];
            const QPainterPath* hatch = nullptr;
            if (code >= 0 && code <= 6) {
                // Entry n * 9 + L is unique for each sector and layer; it is rebuilt only when the
                // brush code differs from the cached one.
                HatchCacheEntry& entry = fHatchCache[static_cast<std::size_t>(n * 9 + L)];
                if (entry.code != code) {
                    entry.code = code;
                    entry.path = HatchPath(code, shape.boundingRect(), unit).intersected(shape);
                }
                hatch = &entry.path;
            }
            PaintClassShape(canvas, shape, classes.Colors[static_cast<std::size_t>(cls)], code, unit, hatch);
        }
    }

    canvas.setPen(RosePen(clGraphBlack, 1, penScale, Qt::SolidLine));
    canvas.setBrush(Qt::white);
    // The white hub, drawn only with the grid and wedge petals, covers the petals' inner tips.
    if (o.GridShow() && !o.PetalsUniform())
        canvas.drawEllipse(QPoint(e, f), Rings[0], Rings[0]);

    const WRData* data = fOwner.DataSource();
    if (o.ResultantVectorShow() && data != nullptr) {
        // Direction in degrees and magnitude in records; nothing is drawn for a zero vector, no
        // records or no interval.
        const auto [d, m] = fOwner.ResultantVector();
        const int t = data->GetTotalRecords(true);
        const double i = fOwner.fIntervalSize / 100.0;
        if (m != 0 && t != 0 && i > 0) {
            const QPen vectorPen = RosePen(o.ResultantVectorColor(), o.ResultantVectorPenWidth(), penScale,
                                           o.ResultantVectorPenStyle());
            QPen solidPen = vectorPen;
            solidPen.setStyle(Qt::SolidLine);
            const double angle = d + 270;
            const QPoint start = RotatePoint(QPoint(e + Rings[0], f), kCentre, false, angle);
            // The box radius stands for five rings of i each, so the length is the share m / t
            // over 5i of that radius: radius 4000, i 0.05, m 100, t 1000 give 4000 * 0.1 / 0.25 =
            // 1600.
            const int l = static_cast<int>(std::trunc(double(box.Right - e) / t / (i * 5) * m));
            const QPoint tip = RotatePoint(QPoint(e + c + l, f), kCentre, false, angle);
            // Ticks 75 units either side of the tip, drawn solid so they show whatever the
            // vector's dash style.
            const QPoint tick1 = RotatePoint(QPoint(e + c + l, f - 75), kCentre, false, angle);
            const QPoint tick2 = RotatePoint(QPoint(e + c + l, f + 75), kCentre, false, angle);
            canvas.setPen(vectorPen);
            canvas.drawLine(start, tip);
            canvas.setPen(solidPen);
            canvas.drawLine(tip, tick1);
            canvas.drawLine(tip, tick2);

            // The legend sits in the corner below the outer ring; where the ring comes too close (a
            // large picture font, a wide typeface) the legend's type shrinks until it is clear of it.
            QFont font = RoseFont("Arial", GetLogicalHeight(space, 8, "Arial"), rfsNormal);
            const QString title = QStringLiteral("Resultant Vector");
            // The angle is reduced below 360 and the magnitude shown as a rounded percentage of
            // all records.
            const QString value = QStringLiteral("%1 deg - %2%")
                                      .arg(RoundEvenInt(std::fmod(d, 360.0)))
                                      .arg(RoundEvenInt(m / t * 100));
            // The legend is laid out upward from the bottom of the rose box, in steps of one and a
            // half text heights.
            const int Y0 = c + box.Bottom;
            const double ring = Rings[5] + 2.0 * penScale;
            // A box is clear when its point nearest the centre lies outside the outer ring plus
            // two pen widths.
            auto clearOfRing = [&](const QRectF& r) {
                const double nx = std::clamp<double>(e, r.left(), r.right());
                const double ny = std::clamp<double>(f, r.top(), r.bottom());
                return std::hypot(nx - e, ny - f) > ring;
            };
            // At most twelve steps of 10 percent, about a quarter of the size at the end; the last
            // size is used even if still not clear.
            for (int shrink = 0; shrink < 12; ++shrink) {
                const int H = static_cast<int>(TextHeight(font)) * 3 / 2;
                const double th = TextHeight(font);
                const QRectF titleBox(H, Y0 - 2 * H + H / 8, TextWidth(font, title), th);
                const QRectF sampleBox(H / 2, Y0 - H - H / 2, TextWidth(font, title + "   "), H);
                const QRectF valueBox(H, Y0 - H + H / 8, TextWidth(font, value), th);
                if (clearOfRing(titleBox) && clearOfRing(sampleBox) && clearOfRing(valueBox))
                    break;
                font.setPixelSize(std::max(1, font.pixelSize() * 9 / 10));
            }
            canvas.setFont(font);
            const int H = static_cast<int>(TextHeight(font)) * 3 / 2;
            canvas.setPen(Qt::black);
            TextOutLP(canvas, H, Y0 - 2 * H + H / 8, title);
            canvas.setPen(vectorPen);
            // The sample line in the vector's pen spans the title plus three spaces, with a solid
            // vertical stroke at its left end.
            canvas.drawLine(QPoint(H / 2, Y0 - H),
                            QPoint(static_cast<int>(TextWidth(font, title + "   ")) + H / 2, Y0 - H));
            canvas.setPen(solidPen);
            canvas.drawLine(QPoint(H / 2, Y0 - H / 2), QPoint(H / 2, Y0 - H - H / 2));
            canvas.setPen(Qt::black);
            TextOutLP(canvas, H, Y0 - H + H / 8, value);
        }
    }

    if (o.LabelShow()) {
        canvas.setBrush(Qt::white);
        const QFont font = RoseFont(
            o.FontName(), GetLogicalHeight(space, o.FontSize(), QString::fromStdString(o.FontName())),
            o.FontStyles());
        canvas.setFont(font);
        canvas.setPen(GraphColorToQColor(o.FontColor()));
        const QRect area(0, 0, 8000, 8000);
        LabelOut(canvas, 4050, 60, QStringLiteral("NORTH"), area);
        LabelOut(canvas, 4050, 7670, QStringLiteral("SOUTH"), area);
        LabelOut(canvas, 80, 4050, QStringLiteral("WEST"), area);
        // EAST is right-aligned by its own width so it ends at 7900 in any font.
        LabelOut(canvas, 7900 - static_cast<int>(TextWidth(font, QStringLiteral("EAST"))), 4050,
                 QStringLiteral("EAST"), area);
        // A rose without petals has no scale to read: its message takes the middle, the rings stay bare.
        for (int k = 1; k <= 5 && !fOwner.IsEmpty(); ++k) {
            // Ring labels sit along the 315-degree turn of each ring's east point, offset 50
            // units.
            const QPoint p =
                RotatePoint(QPoint(e + Rings[static_cast<std::size_t>(k)], f), kCentre, false, 315);
            LabelOut(canvas, p.x() + 50, p.y() + 50, fOwner.RingLabel(k), area);
        }
    }

    if (fOwner.IsEmpty()) {
        // Said in the middle of the rose, where the petals would be, in the legend's type.
        QFont font = RoseFont("Arial", GetLogicalHeight(space, 9, "Arial"), rfsBold);
        canvas.setFont(font);
        canvas.setPen(Qt::black);
        // The message wraps within a 6800 by 2800 box about the centre, and only the area it
        // needs, padded by a third of a line, is whitened.
        const QRectF textBox(e - 3400, f - 1400, 6800, 2800);
        const QRectF needed =
            canvas.boundingRect(textBox, Qt::AlignCenter | Qt::TextWordWrap, fOwner.EmptyMessage());
        const double pad = TextHeight(font) / 3;
        canvas.fillRect(needed.adjusted(-pad, -pad, pad, pad), Qt::white);
        canvas.drawText(textBox, Qt::AlignCenter | Qt::TextWordWrap, fOwner.EmptyMessage());
    }
}

// ---------------------------------------------------------------------------------------------------
// TScaleObj

TScaleObj::TScaleObj(const TWindRoseDrawing& owner) : fOwner(owner) {}

namespace {
// Top of the legend's title in its 8000-unit square; nine precipitation classes would put the title above
// the top edge.
int LegendTop(int aClasses, bool aRain) {
    return std::max(0, aRain ? (12000 - aClasses * 1500) / 2 : (13500 - aClasses * 1500) / 2);
}
} // namespace

// The legend's height over its width: six wind classes with one calm line give (2250 + 2900 + 7 *
// 1290 + 500) / 8000 = 1.835.
double TWindRoseDrawing::LegendAspect() const {
    const int C = std::min(GetWindClassesCount(), 9);
    const bool rain = RainUse || fDisplayType == rdtRainRate;
    // Must agree with the calm lines TScaleObj::Draw writes: none when only AKS data is loaded
    // without rain, two in rain mode, otherwise one.
    const int calmLines = OnlyAKSLoaded() && !rain ? 0 : rain ? 2 : 1;
    // The last caption line's baseline, and a line's descent below it.
    return (LegendTop(C, rain) + 2900 + (C + calmLines) * 1290 + 500) / 8000.0;
}

// Paints class swatches, a two-line title, one caption per class and the calm lines, all placed
// from LegendTop. Class 0 sits at the bottom, so swatch and caption row k both hold class C - 1 -
// k.
void TScaleObj::Draw(QPainter& canvas, TDrawSpace2D& space) {
    const TWindClasses& classes = fOwner.ClassesSource();
    const WRData* data = fOwner.DataSource();
    const int C = std::min(fOwner.GetWindClassesCount(), 9);
    const bool rain = fOwner.RainUse || fOwner.fDisplayType == rdtRainRate;
    const int Y = LegendTop(C, rain);
    const double unit = DeviceUnit(space);
    const int penScale =
        RosePenScale(std::abs(space.rightbottom.x() - space.lefttop.x()), space.FittedDeviceRect().width());

    canvas.setPen(RosePen(clGraphBlack, 1, penScale, Qt::SolidLine));
    for (int j = 0; j < C; ++j) {
        const int k = C - 1 - j;
        QPainterPath swatch;
        // Swatches are 1000 units high at a 1275 pitch; captions step by 1290.
        swatch.addRect(
            QRectF(QPointF(1000, Y + 1500 + (k + 1) * 1275), QPointF(2500, Y + 2500 + (k + 1) * 1275)));
        const std::size_t cls = static_cast<std::size_t>(std::clamp(j, 0, 8));
        PaintClassShape(canvas, swatch, classes.Colors[cls], classes.Brushes[cls], unit);
    }

    canvas.setBrush(Qt::white);
    QString title;
    if (fOwner.fDisplayType == rdtStability)
        title = fOwner.DispersionFileLoaded() ? "Dispersion Class" : "STABILITY CLASS";
    else if (fOwner.fDisplayType == rdtRainRate)
        title = "Rain Rate (mm/hr)";
    else if (fOwner.RainUse)
        title = "Precip. Int. (mm/hr)";
    else if (fOwner.UnitType == rutMS)
        title = "WIND SPEED (m/s)";
    else
        title = "WIND SPEED (Knots)";
    QStringList titleLines;
    // Splits before the unit bracket: "WIND SPEED (m/s)" becomes "WIND SPEED " over "(m/s)". A
    // title without brackets goes on the second line, leaving the first empty.
    int bracket = title.indexOf('(');
    if (bracket < 0)
        bracket = title.indexOf('[');
    if (bracket >= 0)
        titleLines << title.left(bracket) << title.mid(bracket);
    else
        titleLines << QString() << title;

    // Knot captions apply only to wind speeds, never to precipitation.
    const bool knots = fOwner.UnitType == rutKnots && !fOwner.RainUse;
    QStringList captions; // row k from the top
    for (int k = 0; k < C; ++k) {
        const int j = C - 1 - k; // 0-based class of this row
        std::string caption;
        if (fOwner.fDisplayType == rdtRainRate) {
            if (data != nullptr)
                caption = data->RainClasses().ClassCaption(j, data->AKSLoaded());
        } else if (fOwner.fDisplayType == rdtStability) {
            caption = fOwner.DispersionFileLoaded() ? kDispersionCaptions[std::clamp(j, 0, 6)]
                                                    : kStabilityCaptions[std::clamp(j, 0, 6)];
        } else if (fOwner.DispersionFileLoaded() && !fOwner.RainUse) {
            caption = " " + DispersionSpeedCaption(j, knots);
        } else {
            // Wind class captions are asked for by 1-based class number; the other kinds use the
            // 0-based class.
            caption = " " + WindClassCaption(j + 1, knots);
        }
        captions << QString::fromStdString(caption);
    }
    QStringList calmLines;
    // The count here matches what LegendAspect reserves.
    if (!(fOwner.OnlyAKSLoaded() && !rain)) {
        if (rain) {
            // Precipitation mode: the rain hours whose wind was calm, which no petal holds.
            const double calmRain = data == nullptr ? 0.0
                                    : fOwner.fDisplayType == rdtRainRate
                                        ? data->GetRainCalmPercent()
                                        : data->NormalizeValue(data->CalmWindRainHours, true);
            calmLines << "Calm Rain: " + FixedNumber(calmRain, 2) + "%"
                      << "Dry Records: " + QString::fromStdString(fOwner.CalmCaption());
        } else {
            calmLines << "Calms: " + QString::fromStdString(fOwner.CalmCaption());
        }
    }

    // Texts end before the right edge of the legend (with a small margin) whatever the font: a wide one
    // shrinks the legend's type rather than losing the last characters.
    QFont titleFont = RoseFont("Arial", GetLogicalHeight(space, 8, "Arial"), rfsNormal);
    QFont captionFont = RoseFont("ARIAL", GetLogicalHeight(space, 7, "ARIAL"), rfsNormal);
    const double right = 8000 - 150;
    // fit becomes the largest factor, at most 1, at which every text ends by the right margin;
    // titles and calm lines start at 1000, captions at 3000. A 5200-wide caption gives (7850 -
    // 3000) / 5200, about 0.93, and both fonts shrink by it together.
    double fit = 1.0;
    for (const QString& t : titleLines)
        fit = std::min(fit, (right - 1000) / std::max(1.0, TextWidth(titleFont, t)));
    for (const QString& t : calmLines)
        fit = std::min(fit, (right - 1000) / std::max(1.0, TextWidth(captionFont, t)));
    for (const QString& t : captions)
        fit = std::min(fit, (right - 3000) / std::max(1.0, TextWidth(captionFont, t)));
    if (fit < 1.0) {
        titleFont.setPixelSize(std::max(1, static_cast<int>(titleFont.pixelSize() * fit)));
        captionFont.setPixelSize(std::max(1, static_cast<int>(captionFont.pixelSize() * fit)));
    }

    canvas.setFont(titleFont);
    canvas.setPen(Qt::black);
    if (!titleLines[0].isEmpty())
        TextOutLP(canvas, 1000, Y + 200, titleLines[0]);
    TextOutLP(canvas, 1000, Y + 1200, titleLines[1]);
    canvas.setFont(captionFont);
    for (int k = 0; k < C; ++k)
        TextOutLP(canvas, 3000, Y + 2900 + k * 1290, captions[k]);
    for (int n = 0; n < calmLines.size(); ++n)
        TextOutLP(canvas, 1000, Y + C * 1290 + 2900 + n * 1290, calmLines[n]);
}

// ---------------------------------------------------------------------------------------------------
// TWindRoseDrawing

TWindRoseDrawing::TWindRoseDrawing() {
    // An 8000 by 8000 view of world -1000..1000; DrawSpace2D1 paints the rose objects and
    // DrawSpace2D2 the legend.
    transform.Set_Width(8000);
    transform.Set_Height(8000);
    transform.Set_Extent_MinMax(-1000, -1000, 1000, 1000);
    transform.Reset_Zoom();
    DrawSpace2D1.SetObjectList(&DrawObjs);
    DrawSpace2D2.SetObjectList(&ScaleObjs);
    DrawSpace2D2.SetControlSize(110, 250);
}

// Runs before the members holding the rose and legend objects are destroyed, so the lists are
// emptied while those objects still exist.
TWindRoseDrawing::~TWindRoseDrawing() {
    DrawObjs.Clear();
    ScaleObjs.Clear();
}

// Each source prefers the drawing's own pointer and falls back to the global; data and directions
// may still come out null, which callers check.
const WRData* TWindRoseDrawing::DataSource() const {
    return Data != nullptr ? Data : GlobalWindData;
}

const TWindDirections* TWindRoseDrawing::DirectionsSource() const {
    return Directions != nullptr ? Directions : GlobalWindDirections;
}

const TWindClasses& TWindRoseDrawing::ClassesSource() const {
    return Classes != nullptr ? *Classes : CurrentWindClasses;
}

const TWindRoseOptions& TWindRoseDrawing::OptionsSource() const {
    return Options != nullptr ? *Options : GlobalWindRoseOptions;
}

int TWindRoseDrawing::SectorCount() const {
    const TWindDirections* dirs = DirectionsSource();
    return dirs != nullptr ? std::clamp(dirs->Count(), 0, MaxWindSectors) : 0;
}

int TWindRoseDrawing::OrientationShift() const {
    return FlowVectorShift(SectorCount(), Orientation == roFlowVector);
}

TWindSector TWindRoseDrawing::DisplayedSector(int AJ) const {
    const TWindDirections* dirs = DirectionsSource();
    return dirs != nullptr ? ::DisplayedSector(*dirs, AJ, Orientation == roFlowVector) : TWindSector{};
}

bool TWindRoseDrawing::OnlyAKSLoaded() const {
    const WRData* data = DataSource();
    return data != nullptr && data->AKSLoaded() && !data->AKTLoaded();
}

bool TWindRoseDrawing::DispersionFileLoaded() const {
    const WRData* data = DataSource();
    return data != nullptr && (data->AKSLoaded() || data->AKTLoaded());
}

// CalmText, when set, replaces the computed calm percentage, which is shown with two decimals.
std::string TWindRoseDrawing::CalmCaption() const {
    if (!CalmText.empty())
        return CalmText;
    const WRData* data = DataSource();
    const double calms = data != nullptr ? data->NormalizeValue(data->GetCalmWindsDryRain(), true) : 0.0;
    return (FixedNumber(calms, 2) + "%").toStdString();
}

// Count mode labels hours, ScalingCount * fIntervalSize / g * k / 5: at the computed interval g,
// ring 5 reads ScalingCount and ring 1 a fifth of it; zoomed to half of g, ring 5 reads half.
// Otherwise the label is k times the interval, as percent: interval 5 gives "5%" to "25%".
QString TWindRoseDrawing::RingLabel(int k) const {
    const TWindRoseOptions& o = OptionsSource();
    if (o.Scaling() == rsCount) {
        const double g = IntervalPercent();
        const double hours =
            g > 0 ? o.ScalingCount() * fIntervalSize / g * k / 5.0 : k * o.ScalingCount() / 5.0;
        return QString::number(RoundEvenInt(hours));
    }
    // No share of the hours is above all of them: a ring past 100 % stays unlabelled.
    if (k * fIntervalSize > 100.0 + 1e-9)
        return {};
    return RingLabelNumber(k * fIntervalSize) + "%";
}

// Stability has 6 classes when only AKS data is loaded and 7 otherwise; the result never exceeds
// nine.
int TWindRoseDrawing::GetWindClassesCount() const {
    int count = 0;
    switch (fDisplayType) {
    case rdtStability:
        count = OnlyAKSLoaded() ? 6 : 7;
        break;
    case rdtRainRate:
        count = DataSource() != nullptr ? DataSource()->GetRainClassesCount() : 0;
        break;
    default:
        count = ClassesSource().Count;
        break;
    }
    return std::clamp(count, 0, 9);
}

// Returns 0 for missing data, no sectors, a negative class or one beyond its kind's range. The
// sector index is moved by the orientation shift and wrapped modulo N.
int TWindRoseDrawing::GetValue(int AI, int AJ) const {
    const WRData* data = DataSource();
    const int N = SectorCount();
    if (data == nullptr || N == 0 || AI < 0)
        return 0;
    const int j = (AJ + OrientationShift()) % N;
    switch (fDisplayType) {
    case rdtStability:
        if (AI >= MaxStabClasses)
            return 0;
        return DispersionFileLoaded() ? data->RetAKTStab(AI, j) : data->RetStab(AI, j);
    case rdtRainRate:
        return AI < MaxRainRateClasses ? data->RetrieveRain(AI, j) : 0;
    default:
        return AI < MaxWindClasses ? data->Retrieve(AI, j) : 0;
    }
}

// Also true when there are no sectors or no classes.
bool TWindRoseDrawing::IsEmpty() const {
    const int N = SectorCount();
    const int C = GetWindClassesCount();
    for (int AJ = 0; AJ < N; ++AJ)
        for (int AI = 0; AI < C; ++AI)
            if (GetValue(AI, AJ) != 0)
                return false;
    return true;
}

QString TWindRoseDrawing::EmptyMessage() const {
    return QString::fromStdString(EmptyRoseMessage(fDisplayType, RainUse && fDisplayType == rdtWindSpeed));
}

// Adds each direction total as a vector at its sector's nominal angle j * 360 / N, and returns the
// direction in degrees from 0 to under 360 plus the magnitude in records.
std::pair<double, double> TWindRoseDrawing::ResultantVector() const {
    const WRData* data = DataSource();
    const int N = SectorCount();
    if (data == nullptr || N == 0)
        return {0.0, 0.0};
    // Calms have no direction (they are all filed under north), so they stay out of the sum; the flow
    // vector turns each sector's nominal centre by half a circle.
    const double turn = Orientation == roFlowVector ? 180.0 : 0.0;
    double X = 0, Y = 0;
    for (int j = 0; j < N; ++j) {
        const double w = data->GetTotByDir(j);
        const double theta = (j * 360.0 / N + turn) * M_PI / 180.0;
        X += w * std::cos(theta);
        Y += w * std::sin(theta);
    }
    const double magnitude = std::sqrt(X * X + Y * Y);
    // Opposite winds cancel exactly in whole records; what the cosines leave over is rounding noise and
    // must not draw a vector in some random direction.
    if (magnitude < 1e-9)
        return {0.0, 0.0};
    double direction = std::atan2(Y, X) * 180.0 / M_PI;
    if (direction < 0)
        direction += 360.0;
    return {direction, magnitude};
}

// Ring interval in percent of all records. Percentage mode splits the outer-ring percentage over
// five rings (25 gives 5); count mode makes five rings reach ScalingCount records (100 of 1000
// gives 2); no data gives 0.01; otherwise the data decides, given the resultant magnitude only
// when the vector is shown.
double TWindRoseDrawing::IntervalPercent() const {
    const TWindRoseOptions& o = OptionsSource();
    const WRData* data = DataSource();
    const int total = data != nullptr ? data->GetTotalRecords(true) : 0;
    if (o.Scaling() == rsPercentage)
        return o.ScalingPerc() / 5.0;
    if (o.Scaling() == rsCount && total != 0)
        return double(o.ScalingCount()) / total * 20.0;
    if (data == nullptr)
        return 0.01; // what an empty accumulator gives
    const double m = o.ResultantVectorShow() ? ResultantVector().second : 0.0;
    return data->GetIntervals(m) * 100.0;
}

// aCalcSacle recomputes the interval; zooming passes false to keep its own. Each call builds new
// rose and legend objects rather than changing the old ones.
void TWindRoseDrawing::ReDraw(bool aCalcSacle) {
    const TWindRoseOptions& o = OptionsSource();
    const WRData* data = DataSource();
    const int N = SectorCount();
    const int C = GetWindClassesCount();
    int c = 0, b = 0;
    if (o.PetalsUniform()) {
        // Uniform petals start at a radius growing with the sector count: 16 sectors give c = 510
        // and b = 192, widening the world to ±1192 so the outer ring still fits. The transform is
        // rebuilt only when that extent changes.
        c = static_cast<int>(std::ceil(N * 100.0 / M_PI));
        b = static_cast<int>(std::ceil(c * 3000.0 / 8000.0));
    }
    if (transform.X_Extent_Max() != b + 1000) {
        transform.Set_Extent_MinMax(-(b + 1000), -(b + 1000), b + 1000, b + 1000);
        transform.Reset_Zoom();
        transform.Calc_Scale();
    }
    // A zoom before the first computed interval would otherwise divide by a zero interval.
    if (aCalcSacle || fIntervalSize <= 0)
        fIntervalSize = IntervalPercent();
    const double i = fIntervalSize / 100.0;

    auto scale = std::make_unique<TScaleObj>(*this);
    // The box spans world -1000..1000 on both axes (corner x with corner x, y with y).
    scale->SetExtent(transform.Tran_X(-1000), transform.Tran_Y(1000), transform.Tran_X(1000),
                     transform.Tran_Y(-1000));
    // Nine heights from the top edge down in steps of 150 world units.
    for (int k = 0; k <= 8; ++k)
        scale->Cones[static_cast<std::size_t>(k)] = transform.Tran_Y(1000 - 150.0 * k);

    auto rose = std::make_unique<TWindRoseObj>(*this);
    rose->UniformShift = c;
    rose->SetExtent(transform.Tran_X(-1000), transform.Tran_Y(1000), transform.Tran_X(1000),
                    transform.Tran_Y(-1000));
    rose->Rings[0] = c + 100;
    // Ring k lies k * 199.5 world units out, plus the uniform shift, so ring 5 sits just inside
    // the 1000-unit edge.
    for (int k = 1; k <= 5; ++k)
        rose->Rings[static_cast<std::size_t>(k)] = transform.Tran_X(k * 199.5) - transform.Tran_X(0) + c;

    if (data != nullptr && i > 0) {
        const int s = OrientationShift();
        for (int AJ = 0; AJ < N; ++AJ) {
            // Sectors without records get no radii.
            const int T = data->GetTotByDir((AJ + s) % N);
            if (T <= 0)
                continue;
            const double r = data->NormalizeValue(T, false);
            // K is the whole petal's world length: the sector's share r over the five-ring span
            // 5i, times 1000; share 0.1 at i 0.05 gives 400.
            const double K = r / (5 * i) * 1000;
            double S = 0;
            for (int AI = 0; AI < C; ++AI) {
                const int v = GetValue(AI, AJ);
                int u = 0;
                if (v != 0) {
                    // Each class adds its fraction of the petal, so S is cumulative and the last
                    // class reaches K; a class with no value stores only the inner shift, which
                    // Draw skips.
                    S += double(v) / T * K;
                    u = transform.Tran_X(S) - transform.Tran_X(0);
                }
                rose->Vectors[static_cast<std::size_t>(AJ)][static_cast<std::size_t>(C - 1 - AI)] = c + u;
            }
        }
    }

    // The old object leaves its list before the assignment below destroys it, so the list never
    // holds a freed pointer.
    if (fRose) {
        DrawObjs.SetCurrent(fRose.get());
        DrawObjs.RemoveCurrent();
    }
    fRose = std::move(rose);
    DrawObjs.AddObject(fRose.get());
    if (fScale) {
        ScaleObjs.SetCurrent(fScale.get());
        ScaleObjs.RemoveCurrent();
    }
    fScale = std::move(scale);
    ScaleObjs.AddObject(fScale.get());
    DrawSpace2D1.RequestRepaint();
    DrawSpace2D2.RequestRepaint();
}

// At 2 percent or less the interval shrinks by a fifth (2 becomes 1.6), above that by one point (5
// becomes 4); zero or less becomes 0.1 percent.
double ZoomedInInterval(double aPercent) {
    double a = aPercent / 100.0;
    a = a <= 0.02 ? a * 0.8 : a - 0.01;
    if (a <= 0)
        a = 0.001;
    return a * 100.0;
}

// Up to 0.7 percent it grows by a fifth (0.5 becomes 0.6), up to 1 percent it snaps to 1, above
// that it adds a point (4 becomes 5), never beyond 20 percent.
double ZoomedOutInterval(double aPercent) {
    double a = aPercent / 100.0;
    if (a <= 0.007)
        a *= 1.2;
    else if (a <= 0.01)
        a = 0.01;
    else
        a += 0.01;
    a = std::min(a, 0.2);
    return a * 100.0;
}

// The zoomed interval survives because ReDraw is told not to recompute it.
void TWindRoseDrawing::ZoomInClick() {
    fIntervalSize = ZoomedInInterval(fIntervalSize);
    ReDraw(false);
}

void TWindRoseDrawing::ZoomOutClick() {
    fIntervalSize = ZoomedOutInterval(fIntervalSize);
    ReDraw(false);
}

// Builds the drawing first when none exists, so an export before any paint still has a rose.
void TWindRoseDrawing::ExportPicture(const std::string& fileName, int size, const QString& title) {
    if (!fRose)
        ReDraw(true);
    ExportWindRosePicture(DrawSpace2D1, DrawSpace2D2, fileName, size, title);
}

QImage TWindRoseDrawing::Bitmap(int width, const QString& title) {
    if (!fRose)
        ReDraw(true);
    return WindRoseBitmap(DrawSpace2D1, DrawSpace2D2, width, title);
}
