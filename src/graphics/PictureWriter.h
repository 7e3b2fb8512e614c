// Picture files: the one place where the program writes a PNG, BMP, SVG or PDF. Every picture it saves
// (the wind rose, the grid of roses by period, the charts, the print pages, the printed reports) is
// painted by its own code through a callback and written here, so that they all
//   - choose the type by the file's extension, any case;
//   - carry a document title (SVG <title>, PDF Title) escaped once, here, whatever the user typed;
//   - are written whole or not at all: the bytes are made in memory, go to a temporary file beside the
//     target, every write, the flush to disk and the close are checked, and only then is it renamed over
//     the target. A full disk or a failing device is an EPictureExport with the system's reason, and the
//     old file stays as it was.
//
//     WritePicture("out/rose.svg", QSize(1000, 1000), "Smith & Sons",
//                  [&](QPainter& p, const TPictureSurface& s) { PaintSomething(p, s.Size); });
#pragma once

#include "services/Errlog.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QPainter;
class QPagedPaintDevice;

// A picture that cannot be made: bad size, unknown type, unwritable file.
class EPictureExport : public Exception {
public:
    using Exception::Exception;
};

// Largest picture side accepted, pixels; far above any screen or print use, far below exhausting memory.
constexpr int kMaxBitmapWidth = 20000;
// Raises EPictureExport for a side below 1 or above kMaxBitmapWidth.
void CheckPictureSize(int aWidth);

enum TPictureType { ptPng, ptBmp, ptSvg, ptPdf };

// What the paint callback draws on.
struct TPictureSurface {
    TPictureType Type = ptPng;
    QSize Size;                         // the painter's area in device units (PDF: the writer's units)
    int Dpi = 96;                       // device units per inch
    QPagedPaintDevice* Pages = nullptr; // a PDF: further pages are begun with Pages->newPage()
};

using TPicturePaint = std::function<void(QPainter&, const TPictureSurface&)>;

// How a picture is laid out beyond its size and title.
struct TPictureLayout {
    int Dpi = 96;                          // recorded in bitmaps, the SVG's resolution
    int PdfDpi = 1200;                     // units per inch of the PDF painter
    std::optional<QPageLayout> PdfPage;    // a PDF on this paper; none: a page of the size at 96 per inch
    unsigned Types = 0xF;                  // the types accepted, bits 1 << TPictureType
};

// The type of FILE by its extension; raises EPictureExport naming the accepted extensions.
TPictureType PictureTypeOf(const std::string& aFileName, unsigned aTypes = 0xF);

// The picture as the bytes of its file, and written to aFileName. aSize is the bitmap's and the SVG's size
// in pixels (and a PDF page of that many pixels at 96 per inch unless aOptions.PdfPage is set). The paint
// callback may raise; nothing is written then. Raises EPictureExport.
QByteArray PictureBytes(TPictureType aType, const QSize& aSize, const QString& aTitle, const TPicturePaint& aPaint,
                        const TPictureLayout& aOptions = {});
void WritePicture(const std::string& aFileName, const QSize& aSize, const QString& aTitle,
                  const TPicturePaint& aPaint, const TPictureLayout& aOptions = {});

// A white bitmap of aSize painted by aPaint (raises EPictureExport when memory is short).
QImage PictureImage(const QSize& aSize, const TPicturePaint& aPaint, int aDpi = 96);
