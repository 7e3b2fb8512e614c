#include "graphics/RoseGrid.h"

#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"
#include "graphics/PictureExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTitleHeight = 44;
constexpr double kCaptionHeight = 36;
constexpr double kLegendColumn = 150;
constexpr double kPanelTitle = 26;
constexpr double kPanelMargin = 6;

QString KindWord(TPeriodKind AKind) {
    switch (AKind) {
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

QFont ArialPixels(double APixels, bool ABold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(APixels))));
    font.setBold(ABold);
    return font;
}

} // namespace

TRoseGrid::TRoseGrid(const TPeriodSplit& aPeriods) : fPeriods(aPeriods) {}

TRoseGrid::~TRoseGrid() = default;

int TRoseGrid::Columns() const {
    const int n = static_cast<int>(fPeriods.Count());
    switch (fPeriods.Kind()) {
    case pkSeason:
    case pkHour:
        return 2;
    case pkMonth:
        return 4;
    default:
        return std::max(1, int(std::ceil(std::sqrt(double(n)))));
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

bool TRoseGrid::PanelEmpty(std::size_t i) const {
    return fPeriods.Data(i).Total == 0; // only incomplete hours (or none): nothing to draw
}

QString TRoseGrid::PanelTitle(std::size_t i) const {
    QString label = QString::fromStdString(fPeriods.Label(i));
    if (fPeriods.Kind() == pkHour)
        label.replace(QLatin1Char('-'), QChar(0x2013));
    const int hours = fPeriods.Hours(i); // incomplete hours included, as in the whole period's total
    return QStringLiteral("%1: %2 %3").arg(label).arg(hours).arg(hours == 1 ? "hour" : "hours");
}

QString TRoseGrid::Caption() const {
    QString caption = QString::fromStdString(PeriodKindCaption(fPeriods.Kind()));
    if (fPeriods.Kind() == pkHour)
        caption += QStringLiteral(" (00\u201305, 06\u201311, 12\u201317, 18\u201323)");
    return caption + QStringLiteral(". One scale for all: rings every %1 % of each period's hours.")
                         .arg(fInterval, 0, 'g', 3);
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
    for (std::size_t i = 0; i < fPeriods.Count(); ++i) {
        auto d = std::make_unique<TWindRoseDrawing>();
        setUp(*d);
        d->Data = &fPeriods.Data(i);
        d->ReDraw(true);
        if (!PanelEmpty(i))
            fInterval = std::max(fInterval, d->fIntervalSize);
        fPanels.push_back(std::move(d));
    }
    if (fInterval <= 0) // no period has hours: the panels only say so
        fInterval = fPanels.empty() ? 1 : fPanels.front()->fIntervalSize;
    for (auto& d : fPanels) {
        d->fIntervalSize = fInterval;
        d->ReDraw(false);
    }
    fLegend = std::make_unique<TWindRoseDrawing>();
    setUp(*fLegend);
    fLegend->Data = Whole;
    fLegend->ReDraw(true);
}

void TRoseGrid::Paint(QPainter& aCanvas) {
    if (!fLegend)
        Build();
    const QSizeF sheet = SheetSize();
    aCanvas.save();
    aCanvas.fillRect(QRectF(QPointF(0, 0), sheet), Qt::white);
    aCanvas.setPen(Qt::black);

    aCanvas.setFont(ArialPixels(22, true));
    QString title = Title;
    if (title.isEmpty()) {
        title = QStringLiteral("Wind roses by %1").arg(KindWord(fPeriods.Kind()));
        if (!Subject.isEmpty())
            title = Subject + QStringLiteral(": ") + title.at(0).toLower() + title.mid(1);
    }
    aCanvas.drawText(QRectF(0, 0, kRoseGridWidth - kLegendColumn, kTitleHeight), Qt::AlignCenter, title);

    for (std::size_t i = 0; i < fPanels.size(); ++i) {
        const QRectF r = PanelRect(i);
        aCanvas.setPen(Qt::black);
        aCanvas.setFont(ArialPixels(17, true));
        aCanvas.drawText(QRectF(r.left() - kPanelMargin, r.top() - kPanelTitle - kPanelMargin,
                                r.width() + 2 * kPanelMargin, kPanelTitle),
                         Qt::AlignCenter, PanelTitle(i));
        if (PanelEmpty(i)) {
            aCanvas.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            aCanvas.setBrush(Qt::NoBrush);
            aCanvas.drawEllipse(
                r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1));
            aCanvas.setPen(Qt::darkGray);
            aCanvas.setFont(ArialPixels(16, false));
            aCanvas.drawText(r, Qt::AlignCenter, QStringLiteral("No hours in this period"));
            continue;
        }
        // Drawn as the single rose's picture and scaled down whole, so its texts keep their size relative
        // to the rose; the strip kept for axes left and below is moved out of the square.
        const double k = r.width() / kRosePictureSize;
        aCanvas.save();
        aCanvas.translate(r.left(), r.top());
        aCanvas.scale(k, k);
        aCanvas.translate(-kRoseAxisStrip, 0);
        DrawToForeignCanvas(fPanels[i]->DrawSpace2D1, aCanvas, kRosePictureSize + kRoseAxisStrip,
                            kRosePictureSize + kRoseAxisStrip);
        aCanvas.restore();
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
    aCanvas.setFont(ArialPixels(14, false));
    aCanvas.drawText(QRectF(10, sheet.height() - kCaptionHeight, kRoseGridWidth - 20, kCaptionHeight),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, Caption());
    aCanvas.restore();
}

void TRoseGrid::PaintScaled(QPainter& aCanvas, double aWidth) {
    aCanvas.setRenderHint(QPainter::Antialiasing, true);
    aCanvas.setRenderHint(QPainter::TextAntialiasing, true);
    aCanvas.scale(aWidth / kRoseGridWidth, aWidth / kRoseGridWidth);
    Paint(aCanvas);
}

QImage TRoseGrid::Bitmap(int aWidth) {
    CheckPictureSize(aWidth);
    const int height = int(std::ceil(aWidth * SheetSize().height() / kRoseGridWidth));
    CheckPictureSize(height);
    QImage image(aWidth, height, QImage::Format_RGB32);
    if (image.isNull())
        throw EPictureExport("Not enough memory for a bitmap of " + std::to_string(aWidth) + " x " +
                             std::to_string(height) + " pixels.");
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintScaled(painter, aWidth);
    return image;
}

namespace {

QString DocumentTitle(const QString& ATitle) {
    return ATitle.isEmpty() ? QStringLiteral("Wind roses by period") : ATitle;
}

} // namespace

QByteArray TRoseGrid::Svg(int aWidth) {
    CheckPictureSize(aWidth);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int height = int(std::ceil(aWidth * SheetSize().height() / kRoseGridWidth));
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(aWidth, height));
    generator.setViewBox(QRect(0, 0, aWidth, height));
    generator.setTitle(DocumentTitle(Title));
    QPainter painter;
    if (!painter.begin(&generator))
        throw EPictureExport("The SVG picture could not be started.");
    PaintScaled(painter, aWidth);
    painter.end();
    return buffer.data();
}

void TRoseGrid::Export(const std::string& aFileName, int aWidth) {
    CheckPictureSize(aWidth);
    const QString path = QString::fromStdString(aFileName);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != "png" && ext != "bmp" && ext != "svg" && ext != "pdf")
        throw EPictureExport("Unknown picture type \"" + aFileName + "\": use .png, .bmp, .svg or .pdf.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EPictureExport("Cannot write \"" + aFileName + "\": " + file.errorString().toStdString());
    if (ext == "svg") {
        file.write(Svg(aWidth));
    } else if (ext == "pdf") {
        const double height = aWidth * SheetSize().height() / kRoseGridWidth;
        QPdfWriter writer(&file);
        writer.setTitle(DocumentTitle(Title));
        writer.setCreator(QStringLiteral("Kavrel View"));
        writer.setPageSize(QPageSize(QSizeF(aWidth * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EPictureExport("The PDF picture could not be started.");
        PaintScaled(painter, writer.width());
        painter.end();
    } else {
        const QImage image = Bitmap(aWidth);
        if (!image.save(&file, ext == "png" ? "PNG" : "BMP")) {
            file.cancelWriting();
            throw EPictureExport("Cannot write \"" + aFileName + "\".");
        }
    }
    if (!file.commit())
        throw EPictureExport("Cannot write \"" + aFileName + "\": " + file.errorString().toStdString());
}
