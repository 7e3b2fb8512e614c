#include "graphics/RoseGrid.h"

#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"
#include "graphics/PictureExport.h"
#include "graphics/RosePlotOptions.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTitleHeight = 56;
constexpr double kCaptionHeight = 40;
// Wide enough for the legend's smallest type to stay at 9 units (9 pixels on a 1000-pixel picture).
constexpr double kLegendColumn = 190;
constexpr double kPanelTitle = 40; // two lines: the period and its hours, its calms
constexpr double kPanelMargin = 6;
// The smallest text of the sheet, in sheet units: a 1000-pixel picture shows it at 9 pixels, a sheet
// printed across a Letter page at about 6.4 points.
constexpr double kGridTextFloor = 9;

QString KindWord(TPeriodKind aKind) {
    switch (aKind) {
    case pkSeason:
        return QStringLiteral("season");
    case pkMonth:
        return QStringLiteral("month");
    case pkHour:
        return QStringLiteral("hour of the day");
    case pkYear:
        return QStringLiteral("year");
    default:
        return {};
    }
}

QFont ArialPixels(double aPixels, bool aBold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(aPixels))));
    font.setBold(aBold);
    return font;
}

} // namespace

// Draws aLines centred in aBox: wrapped, then smaller down to the sheet's floor, then cut with an
// ellipsis; nothing leaves the box.
void DrawFitted(QPainter& aCanvas, const QRectF& aBox, const QString& aText, double aPixels, bool aBold,
                int aAlign, double aFloor) {
    const int flags = aAlign | Qt::TextWordWrap;
    QFont font = ArialPixels(aPixels, aBold);
    for (double px = aPixels; px >= aFloor; px -= 1) {
        font = ArialPixels(px, aBold);
        const QRectF need = QFontMetricsF(font).boundingRect(aBox, flags, aText);
        if (need.width() <= aBox.width() + 0.5 && need.height() <= aBox.height() + 0.5) {
            aCanvas.setFont(font);
            aCanvas.drawText(aBox, flags, aText);
            return;
        }
    }
    font = ArialPixels(aFloor, aBold);
    const QFontMetricsF fm(font);
    const int lines = std::max(1, int(aBox.height() / fm.lineSpacing()));
    // Lay the text out in lines of the box's width and cut after the last one that fits.
    QStringList words = QString(aText).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList out;
    QString line;
    for (const QString& w : words) {
        const QString next = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
        if (fm.horizontalAdvance(next) <= aBox.width() || line.isEmpty()) {
            line = next;
        } else {
            out << line;
            line = w;
        }
    }
    if (!line.isEmpty())
        out << line;
    const bool cut = out.size() > lines;
    while (out.size() > lines)
        out.removeLast();
    for (QString& l : out)
        if (fm.horizontalAdvance(l) > aBox.width())
            l = fm.elidedText(l, Qt::ElideRight, aBox.width());
    if (cut && !out.isEmpty()) {
        const QString ellipsis(QChar(0x2026));
        QString& last = out.last();
        last = fm.elidedText(last, Qt::ElideRight, aBox.width() - fm.horizontalAdvance(ellipsis));
        if (!last.endsWith(ellipsis))
            last += ellipsis;
    }
    aCanvas.setFont(font);
    aCanvas.drawText(aBox, aAlign, out.join(QLatin1Char('\n')));
}

TRoseGrid::TRoseGrid(const TPeriodSplit& aPeriods) : fPeriods(aPeriods) {}

TRoseGrid::~TRoseGrid() = default;

int TRoseGrid::Columns() const {
    const int n = static_cast<int>(fPeriods.Count());
    // Few columns, so that the roses stay large enough for their labels; many periods make a taller sheet.
    switch (fPeriods.Kind()) {
    case pkSeason:
    case pkHour:
        return 2;
    case pkMonth:
        return 3;
    default:
        return std::clamp(int(std::ceil(std::sqrt(double(n)))), 1, 4);
    }
}

int TRoseGrid::Rows() const {
    const int n = static_cast<int>(fPeriods.Count());
    return std::max(1, (n + Columns() - 1) / Columns());
}

QSizeF TRoseGrid::SheetSize() const {
    const double cell = (kRoseGridWidth - kLegendColumn) / Columns();
    return {kRoseGridWidth, kTitleHeight + Rows() * cell + kCaptionHeight};
}

QRectF TRoseGrid::PanelRect(std::size_t i) const {
    const double cell = (kRoseGridWidth - kLegendColumn) / Columns();
    const int col = static_cast<int>(i) % Columns();
    const int row = static_cast<int>(i) / Columns();
    const double side = cell - kPanelTitle - 2 * kPanelMargin;
    const double x = col * cell + (cell - side) / 2;
    const double y = kTitleHeight + row * cell + kPanelTitle + kPanelMargin;
    return {x, y, side, side};
}

namespace {
// The single rose's reason without its lead-in, which the small panel has no room for.
QString PanelEmptyText(const TWindRoseDrawing& aRose) {
    QString text = aRose.EmptyMessage();
    const QString lead = QStringLiteral("The rose is empty: ");
    if (text.startsWith(lead)) {
        text.remove(0, lead.size());
        text[0] = text[0].toUpper();
    }
    return text;
}
} // namespace

bool TRoseGrid::PanelEmpty(std::size_t i) const {
    return fPeriods.Data(i).Total == 0; // only incomplete hours (or none): nothing to draw
}

QString TRoseGrid::PanelTitle(std::size_t i) const {
    QString label = QString::fromStdString(fPeriods.Label(i));
    if (fPeriods.Kind() == pkHour)
        label.replace(QLatin1Char('-'), QChar(0x2013));
    const int hours = fPeriods.Hours(i); // incomplete hours included, as in the whole period's total
    QString title = QStringLiteral("%1: %2 %3").arg(label).arg(hours).arg(hours == 1 ? "hour" : "hours");
    // Each period its own calms: they differ from period to period far more than the petals suggest.
    if (i < fPanels.size() && !PanelEmpty(i))
        title += QStringLiteral("\n") + (RainUse ? QStringLiteral("dry ") : QStringLiteral("calms ")) +
                 QString::fromStdString(fPanels[i]->CalmCaption());
    return title;
}

QString TRoseGrid::Caption() const {
    QString caption = QString::fromStdString(PeriodKindCaption(fPeriods.Kind()));
    if (fPeriods.Kind() == pkHour)
        caption += QStringLiteral(" (00\u201305, 06\u201311, 12\u201317, 18\u201323)");
    return caption + QStringLiteral(". One scale for all: rings every %1 % of each period's hours.")
                         .arg(fInterval, 0, 'g', 3);
}

QString TRoseGrid::HeadingText() const {
    if (!Title.isEmpty())
        return Title;
    QString title = QStringLiteral("Wind roses by %1").arg(KindWord(fPeriods.Kind()));
    if (!Subject.isEmpty())
        title = Subject + QStringLiteral(": ") + title.at(0).toLower() + title.mid(1);
    // The years the roses cover.
    const WRData* whole = Whole != nullptr ? Whole : GlobalWindData;
    if (whole != nullptr && !whole->DateRange().IsEmpty()) {
        const int first = whole->DateRange().StartYear(), last = whole->DateRange().EndYear();
        title += first == last ? QStringLiteral(", %1").arg(first) : QStringLiteral(", %1\u2013%2").arg(first).arg(last);
    }
    return title;
}

void TRoseGrid::Build() {
    fPanels.clear();
    fInterval = 0;
    auto setUp = [this](TWindRoseDrawing& d) {
        d.fDisplayType = DisplayType;
        d.Orientation = Orientation;
        d.UnitType = UnitType;
        d.RainUse = RainUse;
    };
    // The roses are drawn small: their labels get a type that is still kGridTextFloor units on the sheet.
    fPanelOptions = GlobalWindRoseOptions;
    const double panelScale = PanelRect(0).width() / kRosePictureSize;
    fPanelOptions.SetFontSize(std::max(fPanelOptions.FontSize(), int(std::ceil(kGridTextFloor / panelScale))));
    for (std::size_t i = 0; i < fPeriods.Count(); ++i) {
        auto d = std::make_unique<TWindRoseDrawing>();
        setUp(*d);
        d->Options = &fPanelOptions;
        d->Data = &fPeriods.Data(i);
        d->ReDraw(true);
        if (!PanelEmpty(i))
            fInterval = std::max(fInterval, d->fIntervalSize);
        fPanels.push_back(std::move(d));
    }
    fInterval = std::max(fInterval, LeastInterval);
    if (fInterval <= 0) // no period has hours: the panels only say so
        fInterval = fPanels.empty() ? 1 : fPanels.front()->fIntervalSize;
    for (auto& d : fPanels) {
        d->fIntervalSize = fInterval;
        d->ReDraw(false);
    }
    fLegend = std::make_unique<TWindRoseDrawing>();
    setUp(*fLegend);
    fLegend->Data = Whole;
    // The calms of the whole run would mislead beside periods whose calms differ: each panel says its own.
    fLegend->CalmText = "see each panel";
    fLegend->ReDraw(true);
}

void TRoseGrid::Paint(QPainter& aCanvas) {
    if (!fLegend)
        Build();
    const QSizeF sheet = SheetSize();
    aCanvas.save();
    aCanvas.fillRect(QRectF(QPointF(0, 0), sheet), Qt::white);
    aCanvas.setPen(Qt::black);

    DrawFitted(aCanvas, QRectF(10, 0, kRoseGridWidth - kLegendColumn - 20, kTitleHeight), HeadingText(), 22, true);

    for (std::size_t i = 0; i < fPanels.size(); ++i) {
        const QRectF r = PanelRect(i);
        aCanvas.setPen(Qt::black);
        const double cell = (kRoseGridWidth - kLegendColumn) / Columns();
        const QRectF titleBox(r.center().x() - cell / 2 + 2, r.top() - kPanelTitle - kPanelMargin, cell - 4,
                              kPanelTitle);
        DrawFitted(aCanvas, titleBox, PanelTitle(i), 16, true);
        // A period with hours but no petal (every hour calm, say) is said like one without hours: the
        // single rose's message would be drawn at a fraction of the legible size, over its compass labels.
        const bool noPetal = !PanelEmpty(i) && i < fPanels.size() && fPanels[i]->IsEmpty();
        if (PanelEmpty(i) || noPetal) {
            aCanvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            aCanvas.setBrush(Qt::NoBrush);
            const QRectF circle =
                r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
            aCanvas.drawEllipse(circle);
            aCanvas.setPen(Qt::darkGray);
            // Inside the circle: the square it holds.
            const double inset = circle.width() * (1 - 1 / std::sqrt(2.0)) / 2;
            DrawFitted(aCanvas, circle.adjusted(inset, inset, -inset, -inset),
                       noPetal ? PanelEmptyText(*fPanels[i]) : QStringLiteral("No hours in this period"), 16,
                       false);
            continue;
        }
        DrawRosePicture(fPanels[i]->DrawSpace2D1, aCanvas, r);
    }

    // One legend for all panels, scaled to the legend column.
    const double scale = (kLegendColumn - 10) / kLegendPictureWidth;
    aCanvas.save();
    aCanvas.translate(kRoseGridWidth - kLegendColumn + 5 - kRoseAxisStrip * scale, kTitleHeight);
    aCanvas.scale(scale, scale);
    DrawToForeignCanvas(fLegend->DrawSpace2D2, aCanvas, kLegendPictureWidth + kRoseAxisStrip,
                        kLegendPictureHeight + kRoseAxisStrip);
    aCanvas.restore();

    aCanvas.setPen(Qt::black);
    DrawFitted(aCanvas, QRectF(10, sheet.height() - kCaptionHeight, kRoseGridWidth - 20, kCaptionHeight), Caption(),
               14, false, Qt::AlignVCenter | Qt::AlignLeft);
    aCanvas.restore();
}

void TRoseGrid::PaintFitted(QPainter& aCanvas, const QRectF& aArea) {
    if (!fLegend)
        Build();
    const QSizeF sheet = SheetSize();
    const double k = std::min(aArea.width() / sheet.width(), aArea.height() / sheet.height());
    aCanvas.save();
    aCanvas.translate(aArea.left() + (aArea.width() - sheet.width() * k) / 2,
                      aArea.top() + (aArea.height() - sheet.height() * k) / 2);
    aCanvas.setRenderHint(QPainter::Antialiasing, true);
    aCanvas.setRenderHint(QPainter::TextAntialiasing, true);
    aCanvas.scale(k, k);
    try {
        Paint(aCanvas);
    } catch (...) {
        aCanvas.restore();
        throw;
    }
    aCanvas.restore();
}

void TRoseGrid::ZoomIn() {
    SetInterval(ZoomedInInterval(fInterval));
}

void TRoseGrid::ZoomOut() {
    SetInterval(ZoomedOutInterval(fInterval));
}

void TRoseGrid::SetInterval(double aPercent) {
    if (!fLegend)
        Build();
    fInterval = aPercent;
    for (auto& d : fPanels) {
        d->fIntervalSize = fInterval;
        d->ReDraw(false);
    }
}

void TRoseGrid::PaintScaled(QPainter& aCanvas, double aWidth) {
    aCanvas.setRenderHint(QPainter::Antialiasing, true);
    aCanvas.setRenderHint(QPainter::TextAntialiasing, true);
    aCanvas.scale(aWidth / kRoseGridWidth, aWidth / kRoseGridWidth);
    Paint(aCanvas);
}

QSize TRoseGrid::PictureSize(int aWidth) const {
    CheckPictureSize(aWidth);
    return {aWidth, int(std::ceil(aWidth * SheetSize().height() / kRoseGridWidth))};
}

QImage TRoseGrid::Bitmap(int aWidth) {
    return PictureImage(PictureSize(aWidth), [&](QPainter& painter, const TPictureSurface& surface) {
        PaintScaled(painter, surface.Size.width());
    });
}

QByteArray TRoseGrid::Svg(int aWidth) {
    return PictureBytes(ptSvg, PictureSize(aWidth), HeadingText(),
                        [&](QPainter& painter, const TPictureSurface& surface) {
                            PaintScaled(painter, surface.Size.width());
                        });
}

void TRoseGrid::Export(const std::string& aFileName, int aWidth) {
    WritePicture(aFileName, PictureSize(aWidth), HeadingText(),
                 [&](QPainter& painter, const TPictureSurface& surface) {
                     PaintScaled(painter, surface.Size.width());
                 });
}
