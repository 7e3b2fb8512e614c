// Pictures of the wind rose: the rose and its legend composed on one square sheet of 470 units, drawn on
// any device (bitmap, SVG, PDF, clipboard image). Every output is the same sheet scaled by one factor.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "graphics/PictureWriter.h"

#include <string>

class QPainter;
class QRectF;
class TDrawSpace2D;

constexpr int kRoseSheetSize = 470;   // the sheet, in sheet units
constexpr int kRoseAxisStrip = 24;    // strips left and below each picture, kept for axes (none here)
constexpr int kRosePictureSize = 372; // the rose's picture, placed at (0, 25)
constexpr int kLegendPictureWidth = 130, kLegendPictureHeight = 280; // the legend's, at (340, 240)
constexpr int kDefaultBitmapWidth = 1000;

// Redraws a drawing space onto another canvas in the area W x H of the painter's current coordinates,
// keeping the strips for axes empty; the space is pointed back at its own canvas afterwards.
void DrawToForeignCanvas(TDrawSpace2D& space, QPainter& canvas, int W, int H);
// A rose's picture scaled whole into a square of a larger sheet (a panel of a grid or a comparison), so
// that its texts keep their size relative to the rose; the strip kept for axes is moved out of the square.
void DrawRosePicture(TDrawSpace2D& space, QPainter& canvas, const QRectF& square);

// Paints the sheet (legend first, the rose over it, the title in the strip above the rose) in the
// painter's current coordinates, one unit per sheet unit. The sheet background is white.
void PaintWindRoseSheet(QPainter& canvas, TDrawSpace2D& rose, TDrawSpace2D& legend,
                        const QString& title = {});

// Width asked for in the bitmap width box: text that is not an integer gives the default width.
int BitmapWidthFromText(const QString& text);

// The sheet as a width x width bitmap (scale width / 470).
QImage WindRoseBitmap(TDrawSpace2D& rose, TDrawSpace2D& legend, int width, const QString& title = {});
// The sheet as an SVG document of size x size pixels.
QByteArray WindRoseSvg(TDrawSpace2D& rose, TDrawSpace2D& legend, int size, const QString& title = {});

// Writes the sheet to FILE.png, .bmp, .svg or .pdf (by extension, any case) at size x size pixels
// (a PDF page of that many pixels at 96 per inch). The file is replaced only when the picture was
// written whole. Raises EPictureExport.
void ExportWindRosePicture(TDrawSpace2D& rose, TDrawSpace2D& legend, const std::string& fileName, int size,
                           const QString& title = {});
