/*
 * Draws TDrawSpace2D scenes onto a caller's QPainter, and builds the square rose-and-legend sheet
 * as a bitmap, SVG bytes or a file. DrawToForeignCanvas points a space at the painter and a target
 * box, draws, then detaches the canvas and restores the space's own control size, also when
 * drawing throws. The other functions place the drawing with translate and scale before calling
 * it, each inside save and restore so the caller's painter state comes back. The sheet helpers
 * scale kRoseSheetSize units to the requested pixel size.
 */
#include "graphics/PictureExport.h"

#include "graphics/ds2d.h"

#include <QFont>
#include <QPainter>

void DrawToForeignCanvas(TDrawSpace2D& space, QPainter& canvas, int W, int H) {
    // The control size is saved so the space can be put back for its own widget after drawing
    // elsewhere.
    const int controlWidth = space.Width();
    const int controlHeight = space.Height();
    space.SetCanvas(&canvas);
    // The axis strip is left out of W and H: the drawing box starts kRoseAxisStrip in from the
    // left and measures W-strip by H-strip.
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

void DrawRosePicture(TDrawSpace2D& space, QPainter& canvas, const QRectF& square) {
    // k maps kRosePictureSize onto the square's width. Shifting left by the strip after scaling,
    // with the strip added to the size, makes the drawn box fill exactly the square.
    const double k = square.width() / kRosePictureSize;
    canvas.save();
    canvas.translate(square.left(), square.top());
    canvas.scale(k, k);
    canvas.translate(-kRoseAxisStrip, 0);
    DrawToForeignCanvas(space, canvas, kRosePictureSize + kRoseAxisStrip, kRosePictureSize + kRoseAxisStrip);
    canvas.restore();
}

void PaintWindRoseSheet(QPainter& canvas, TDrawSpace2D& rose, TDrawSpace2D& legend, const QString& title) {
    canvas.save();
    canvas.fillRect(QRect(0, 0, kRoseSheetSize, kRoseSheetSize), Qt::white);
    canvas.save();
    // The legend sits at (340, 240) in sheet units, and the rose starts 25 units down, below the
    // title band.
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
    // Text that is not a whole number, including empty text, gives kDefaultBitmapWidth; no range
    // is checked here.
    return ok ? width : kDefaultBitmapWidth;
}

namespace {
void PaintScaledSheet(QPainter& canvas, double size, TDrawSpace2D& rose, TDrawSpace2D& legend,
                      const QString& title) {
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    // One factor for both axes maps the square sheet onto the square surface.
    canvas.scale(size / kRoseSheetSize, size / kRoseSheetSize);
    PaintWindRoseSheet(canvas, rose, legend, title);
}
} // namespace

QImage WindRoseBitmap(TDrawSpace2D& rose, TDrawSpace2D& legend, int width, const QString& title) {
    CheckPictureSize(width);
    return PictureImage(QSize(width, width), [&](QPainter& painter, const TPictureSurface& surface) {
        PaintScaledSheet(painter, surface.Size.width(), rose, legend, title);
    });
}

namespace {
// An empty title becomes "Wind rose" as the document title only; the sheet itself then draws no
// title.
QString DocumentTitle(const QString& aTitle) { return aTitle.isEmpty() ? QStringLiteral("Wind rose") : aTitle; }
} // namespace

QByteArray WindRoseSvg(TDrawSpace2D& rose, TDrawSpace2D& legend, int size, const QString& title) {
    CheckPictureSize(size);
    return PictureBytes(ptSvg, QSize(size, size), DocumentTitle(title),
                        [&](QPainter& painter, const TPictureSurface& surface) {
                            PaintScaledSheet(painter, surface.Size.width(), rose, legend, title);
                        });
}

void ExportWindRosePicture(TDrawSpace2D& rose, TDrawSpace2D& legend, const std::string& fileName, int size,
                           const QString& title) {
    CheckPictureSize(size);
    WritePicture(fileName, QSize(size, size), DocumentTitle(title),
                 [&](QPainter& painter, const TPictureSurface& surface) {
                     PaintScaledSheet(painter, surface.Size.width(), rose, legend, title);
                 });
}
