/*
 * Turns a paint callback into the bytes of a PNG, BMP, SVG or PDF, and writes them to a file.
 * WritePicture takes the type from the file's extension (PictureTypeOf, limited by a bit mask of
 * accepted types), has PictureBytes make the whole picture in memory, and only then hands the
 * bytes to WriteFileSafely. PictureBytes flattens the title to one line and checks the sides, then
 * sends SVG and PDF to their own writers; bitmaps are painted by PictureImage and encoded. If a
 * paint callback raises, its painter is ended first and the exception passes on, so nothing is
 * written.
 */
#include "graphics/PictureWriter.h"

#include "kml/kmlWriter.h"
#include "services/filehelper.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>
#include <cstring>

namespace {

// Indexed by TPictureType, so the order must stay that of ptPng to ptPdf.
constexpr const char* kTypeExtensions[] = {"png", "bmp", "svg", "pdf"};
constexpr const char* kCreator = "Kavrel View";

// Qt writes the SVG title as it gets it, unescaped: it gets this mark, which needs no escaping, and the
// mark is replaced by the escaped title afterwards (also right should a later Qt escape it itself).
constexpr const char* kTitleMark = "KAVREL-DOCUMENT-TITLE-MARK";

// Joins the extensions whose bit is set in aTypes: 0x5 (bits 0 and 2) gives ".png, .svg".
std::string AcceptedList(unsigned aTypes) {
    std::string list;
    for (int t = ptPng; t <= ptPdf; ++t) {
        if ((aTypes & (1u << t)) == 0)
            continue;
        if (!list.empty())
            list += ", ";
        list += std::string(".") + kTypeExtensions[t];
    }
    return list;
}

// Bytes XML 1.0 cannot hold in any form (control characters but tab and the line ends) are dropped: a
// met file's station name could bring them into a drawn text. They never occur inside a UTF-8 sequence.
void DropControlBytes(QByteArray& aXml) {
    // Compacts in place: `to` never passes `from`, so each kept byte is copied before it could be
    // overwritten.
    qsizetype to = 0;
    for (qsizetype from = 0; from < aXml.size(); ++from) {
        const unsigned char c = static_cast<unsigned char>(aXml[from]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        aXml[to++] = aXml[from];
    }
    aXml.truncate(to);
}

QByteArray SvgBytes(const QSize& aSize, const QString& aTitle, const TPicturePaint& aPaint,
                    const TPictureLayout& aOptions) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(aSize);
        generator.setViewBox(QRect(QPoint(0, 0), aSize));
        generator.setResolution(aOptions.Dpi);
        generator.setTitle(QString::fromLatin1(kTitleMark));
        generator.setDescription(QString::fromLatin1(kCreator));
        QPainter painter;
        if (!painter.begin(&generator))
            throw EPictureExport("The SVG picture could not be started.");
        try {
            aPaint(painter, {ptSvg, aSize, aOptions.Dpi, nullptr});
        } catch (...) {
            painter.end();
            throw;
        }
        painter.end();
    }
    QByteArray svg = buffer.data();
    DropControlBytes(svg);
    // Only the first occurrence of the mark is replaced; with no mark, the SVG keeps no title.
    const std::string title = TConvert_TextToXml::InnerTextToXml(aTitle.toStdString());
    const qsizetype mark = svg.indexOf(kTitleMark);
    if (mark >= 0)
        svg.replace(mark, qsizetype(std::strlen(kTitleMark)), QByteArray::fromStdString(title));
    return svg;
}

QByteArray PdfBytes(const QSize& aSize, const QString& aTitle, const TPicturePaint& aPaint,
                    const TPictureLayout& aOptions) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(aOptions.PdfDpi);
        writer.setCreator(QString::fromLatin1(kCreator));
        writer.setTitle(aTitle);
        // With a page layout, aSize no longer sets the page. Without one, 1000 pixels become 750
        // points, a page about 10.4 inches wide.
        if (aOptions.PdfPage) {
            writer.setPageLayout(*aOptions.PdfPage);
        } else {
            // aSize pixels at 96 per inch
            writer.setPageSize(
                QPageSize(QSizeF(aSize.width() * 72.0 / 96.0, aSize.height() * 72.0 / 96.0), QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        }
        QPainter painter;
        if (!painter.begin(&writer))
            throw EPictureExport("The PDF picture could not be started.");
        try {
            // The painter's area is the writer's size in PdfDpi units (about 12500 across for that
            // 10.4-inch page at 1200), and Pages lets the callback begin more pages.
            aPaint(painter, {ptPdf, QSize(writer.width(), writer.height()), aOptions.PdfDpi, &writer});
        } catch (...) {
            painter.end();
            throw;
        }
        painter.end();
    }
    return buffer.data();
}

} // namespace

// The bounds are inclusive: 1 and kMaxBitmapWidth are both accepted.
void CheckPictureSize(int aWidth) {
    if (aWidth < 1 || aWidth > kMaxBitmapWidth)
        throw EPictureExport("The picture size must be between 1 and " + std::to_string(kMaxBitmapWidth) +
                             " pixels, not " + std::to_string(aWidth) + ".");
}

TPictureType PictureTypeOf(const std::string& aFileName, unsigned aTypes) {
    // The extension is the text after the last dot, lowered: "rose.PNG" gives "png". A name
    // without a dot gives an empty extension and raises below.
    const QString ext = QFileInfo(QString::fromStdString(aFileName)).suffix().toLower();
    for (int t = ptPng; t <= ptPdf; ++t)
        if ((aTypes & (1u << t)) != 0 && ext == QLatin1String(kTypeExtensions[t]))
            return static_cast<TPictureType>(t);
    throw EPictureExport("Unknown picture type \"" + aFileName + "\": use " + AcceptedList(aTypes) + ".");
}

namespace {
// Each caller bounds the width it is asked for; a height that follows from it may be larger, up to what
// a bitmap can hold.
void CheckSides(const QSize& aSize) {
    // 32767 pixels per side, whatever width the caller checked.
    constexpr int kLargestSide = 32767;
    if (aSize.width() < 1 || aSize.height() < 1 || aSize.width() > kLargestSide || aSize.height() > kLargestSide)
        throw EPictureExport("A picture of " + std::to_string(aSize.width()) + " x " +
                             std::to_string(aSize.height()) + " pixels cannot be made.");
}
} // namespace

QImage PictureImage(const QSize& aSize, const TPicturePaint& aPaint, int aDpi) {
    CheckSides(aSize);
    QImage image(aSize, QImage::Format_RGB32);
    if (image.isNull())
        throw EPictureExport("Not enough memory for a bitmap of " + std::to_string(aSize.width()) + " x " +
                             std::to_string(aSize.height()) + " pixels.");
    // 96 dpi / 0.0254 m per inch = 3779.5, rounded to 3780 dots per meter.
    image.setDotsPerMeterX(int(std::lround(aDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(aDpi / 0.0254)));
    // A new RGB32 image is not cleared, so it is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    try {
        aPaint(painter, {ptPng, aSize, aDpi, nullptr});
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    return image;
}

namespace {
// A document title is one line: line breaks become spaces, other control characters go.
QString OneLine(const QString& aTitle) {
    QString line;
    line.reserve(aTitle.size());
    // "A\nB" plus a 0x01 byte gives "A B": the control byte is dropped.
    for (const QChar c : aTitle) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            line += QLatin1Char(' ');
        else if (c.unicode() >= 0x20)
            line += c;
    }
    return line;
}
} // namespace

QByteArray PictureBytes(TPictureType aType, const QSize& aSize, const QString& aTitle, const TPicturePaint& aPaint,
                        const TPictureLayout& aOptions) {
    const QString title = OneLine(aTitle);
    // A PDF on a set page does not take its size from aSize, so only then are the sides left
    // unchecked.
    if (!(aType == ptPdf && aOptions.PdfPage))
        CheckSides(aSize);
    switch (aType) {
    case ptSvg:
        return SvgBytes(aSize, title, aPaint, aOptions);
    case ptPdf:
        return PdfBytes(aSize, title, aPaint, aOptions);
    default: {
        // PictureImage always reports ptPng, so the callback is wrapped to report the real type,
        // which may be ptBmp.
        const QImage image = PictureImage(
            aSize, [&](QPainter& p, const TPictureSurface& s) { aPaint(p, {aType, s.Size, s.Dpi, nullptr}); },
            aOptions.Dpi);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, aType == ptBmp ? "BMP" : "PNG"))
            throw EPictureExport("The bitmap could not be encoded.");
        return buffer.data();
    }
    }
}

void WritePicture(const std::string& aFileName, const QSize& aSize, const QString& aTitle,
                  const TPicturePaint& aPaint, const TPictureLayout& aOptions) {
    // The type is settled before any painting, so an unknown extension raises without drawing
    // anything.
    const TPictureType type = PictureTypeOf(aFileName, aOptions.Types);
    const QByteArray bytes = PictureBytes(type, aSize, aTitle, aPaint, aOptions);
    try {
        WriteFileSafely(aFileName, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::exception& e) {
        throw EPictureExport(e.what());
    }
}
