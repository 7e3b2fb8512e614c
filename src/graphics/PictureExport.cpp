#include "graphics/PictureExport.h"

#include "graphics/ds2d.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

void DrawToForeignCanvas(TDrawSpace2D& space, QPainter& canvas, int W, int H) {
    const int controlWidth = space.Width();
    const int controlHeight = space.Height();
    space.SetCanvas(&canvas);
    space.dleft = kRoseAxisStrip;
    space.dTop = 0;
    space.dwidth = W - kRoseAxisStrip;
    space.dheight = H - kRoseAxisStrip;
    try {
        space.Draw();
    } catch (...) {
        space.SetCanvas(nullptr);
        space.SetControlSize(controlWidth, controlHeight);
        throw;
    }
    space.SetCanvas(nullptr);
    space.SetControlSize(controlWidth, controlHeight);
}

void PaintWindRoseSheet(QPainter& canvas, TDrawSpace2D& rose, TDrawSpace2D& legend, const QString& title) {
    canvas.save();
    canvas.fillRect(QRect(0, 0, kRoseSheetSize, kRoseSheetSize), Qt::white);
    canvas.save();
    canvas.translate(340, 240);
    DrawToForeignCanvas(legend, canvas, kLegendPictureWidth, kLegendPictureHeight);
    canvas.restore();
    canvas.save();
    canvas.translate(0, 25);
    DrawToForeignCanvas(rose, canvas, kRosePictureSize, kRosePictureSize);
    canvas.restore();
    if (!title.isEmpty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(14);
        font.setBold(true);
        canvas.setFont(font);
        canvas.setPen(Qt::black);
        canvas.drawText(QRectF(0, 0, kRoseSheetSize, 25), Qt::AlignCenter, title);
    }
    canvas.restore();
}

int BitmapWidthFromText(const QString& text) {
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    return ok ? width : kDefaultBitmapWidth;
}

void CheckPictureSize(int width) {
    if (width < 1 || width > kMaxBitmapWidth)
        throw EPictureExport("The picture size must be between 1 and " + std::to_string(kMaxBitmapWidth) +
                             " pixels, not " + std::to_string(width) + ".");
}

namespace {
void PaintScaledSheet(QPainter& canvas, double size, TDrawSpace2D& rose, TDrawSpace2D& legend,
                      const QString& title) {
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    canvas.scale(size / kRoseSheetSize, size / kRoseSheetSize);
    PaintWindRoseSheet(canvas, rose, legend, title);
}
} // namespace

QImage WindRoseBitmap(TDrawSpace2D& rose, TDrawSpace2D& legend, int width, const QString& title) {
    CheckPictureSize(width);
    QImage image(width, width, QImage::Format_RGB32);
    if (image.isNull())
        throw EPictureExport("Not enough memory for a bitmap of " + std::to_string(width) + " x " +
                             std::to_string(width) + " pixels.");
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintScaledSheet(painter, width, rose, legend, title);
    return image;
}

namespace {
void WriteSvg(QIODevice& device, TDrawSpace2D& rose, TDrawSpace2D& legend, int size, const QString& title) {
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(QSize(size, size));
    generator.setViewBox(QRect(0, 0, size, size));
    generator.setTitle(title.isEmpty() ? QStringLiteral("Wind rose") : title);
    QPainter painter;
    if (!painter.begin(&generator))
        throw EPictureExport("The SVG picture could not be started.");
    PaintScaledSheet(painter, size, rose, legend, title);
    painter.end();
}

void WritePdf(QIODevice& device, TDrawSpace2D& rose, TDrawSpace2D& legend, int size, const QString& title) {
    QPdfWriter writer(&device);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Wind rose") : title);
    writer.setCreator(QStringLiteral("Kavrel View"));
    // size pixels at 96 per inch
    writer.setPageSize(QPageSize(QSizeF(size * 72.0 / 96.0, size * 72.0 / 96.0), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        throw EPictureExport("The PDF picture could not be started.");
    PaintScaledSheet(painter, writer.width(), rose, legend, title);
    painter.end();
}
} // namespace

QByteArray WindRoseSvg(TDrawSpace2D& rose, TDrawSpace2D& legend, int size, const QString& title) {
    CheckPictureSize(size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSvg(buffer, rose, legend, size, title);
    return buffer.data();
}

void ExportWindRosePicture(TDrawSpace2D& rose, TDrawSpace2D& legend, const std::string& fileName, int size,
                           const QString& title) {
    CheckPictureSize(size);
    const QString path = QString::fromStdString(fileName);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != "png" && ext != "bmp" && ext != "svg" && ext != "pdf")
        throw EPictureExport("Unknown picture type \"" + fileName + "\": use .png, .bmp, .svg or .pdf.");

    // Written to a temporary file beside the target and renamed over it once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EPictureExport("Cannot write \"" + fileName + "\": " + file.errorString().toStdString());
    if (ext == "svg") {
        WriteSvg(file, rose, legend, size, title);
    } else if (ext == "pdf") {
        WritePdf(file, rose, legend, size, title);
    } else {
        const QImage image = WindRoseBitmap(rose, legend, size, title);
        if (!image.save(&file, ext == "png" ? "PNG" : "BMP")) {
            file.cancelWriting();
            throw EPictureExport("Cannot write \"" + fileName + "\".");
        }
    }
    if (!file.commit())
        throw EPictureExport("Cannot write \"" + fileName + "\": " + file.errorString().toStdString());
}
