/*
 * Paints the completeness report onto any paged device, starting new pages as the content needs
 * them. TPageWriter keeps a cursor fY in device pixels inside a three-quarter-inch margin. Each
 * Text or Row first asks Need for room, and Need writes the footer and opens a new page when the
 * room is not there. PaintReport writes the title, heading, table, gaps, duplicates and warnings
 * in that order, ending with the last page's footer. PrintCompletenessReport wraps it in a painter
 * that is ended even on error, and SaveCompletenessReportPdf sends it to a 600 dpi PDF through a
 * QSaveFile.
 */
#include "printing/CompletenessPages.h"

#include "printing/PrintedReports.h"
#include "printing/prn_Form.h"
#include "reports/CompletenessReport.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

QFont PageFont(double aPoints, int aDpi, bool aBold = false) {
    QFont font(ResolvePrintFontFamily(QStringLiteral("Arial")));
    // Points become device pixels at aDpi, rounded and at least 1: 9 points at 600 dpi is 75
    // pixels.
    font.setPixelSize(std::max(1, int(std::lround(aPoints * aDpi / 72.0))));
    font.setBold(aBold);
    return font;
}

// Lays the report out line by line, starting a new page where the next line would not fit.
class TPageWriter {
public:
    TPageWriter(QPainter& aCanvas, QPagedPaintDevice& aDevice)
        : fCanvas(aCanvas), fDevice(aDevice), fDpi(aDevice.logicalDpiY()) {
        // A three-quarter-inch margin on every side, for example 450 pixels at 600 dpi.
        const int margin = fDpi * 3 / 4;
        fArea = QRect(margin, margin, aDevice.width() - 2 * margin, aDevice.height() - 2 * margin);
        SetFont(9, false);
        fY = fArea.top();
    }
    void SetFont(double aPoints, bool aBold) {
        fCanvas.setFont(PageFont(aPoints, fDpi, aBold));
        // The line pitch is 1.25 times the font height. Every later Need, Text, Row and Skip
        // measures in this pitch, so a font change also changes the spacing of what follows.
        fLine = int(QFontMetricsF(fCanvas.font()).height() * 1.25);
    }
    // Room for aLines more lines on this page, or a new page (with the footer on the one left).
    void Need(int aLines) {
        // Two line pitches stay free above the area's bottom, where Footer draws its line.
        if (fY + aLines * fLine <= fArea.bottom() - 2 * fLine)
            return;
        Footer();
        // The footer goes on the finished page before newPage is called. A refused page throws
        // rather than drawing over the full one.
        if (!fDevice.newPage())
            throw EPrintPage("The printer could not start a new page.");
        fY = fArea.top();
    }
    // A line of text, wrapped at the margin when it is longer.
    void Text(const QString& aText, int aFlags = Qt::AlignLeft) {
        const int flags = aFlags | Qt::AlignTop | Qt::TextWordWrap;
        // The text is measured in a rectangle 100 lines tall so the wrapped height is not cut off.
        // That height is rounded up to whole lines, so 2.2 pitches give 3, and blank text still
        // takes one line.
        const QRect wanted = fCanvas.boundingRect(QRect(fArea.left(), 0, fArea.width(), 100 * fLine), flags, aText);
        const int lines = std::max(1, (wanted.height() + fLine - 1) / fLine);
        Need(lines);
        fCanvas.drawText(QRect(fArea.left(), fY, fArea.width(), lines * fLine), flags, aText);
        fY += lines * fLine;
    }
    // One row of cells: the first left-aligned in its column, the others right-aligned.
    void Row(const std::vector<std::string>& aCells, bool aStandOut) {
        Need(1);
        const QRect band(fArea.left(), fY, fArea.width(), fLine);
        // A row below the threshold gets the tint and bold type. Bold is switched off again
        // afterwards, so Row always leaves the font non-bold.
        if (aStandOut)
            fCanvas.fillRect(band, QColor(255, 214, 214));
        QFont font = fCanvas.font();
        font.setBold(aStandOut);
        fCanvas.setFont(font);
        const int n = int(aCells.size());
        // The first column takes an eighth of the width and the other columns share the rest: a
        // 4000-pixel area with 5 cells gives 500 and 4 × 875. The fDpi/20 pads the left of the
        // first cell and the right of each other cell.
        const int first = fArea.width() / 8;
        const int other = n > 1 ? (fArea.width() - first) / (n - 1) : 0;
        for (int i = 0; i < n; ++i) {
            const QRect cell = i == 0 ? QRect(band.left() + fDpi / 20, fY, first, fLine)
                                      : QRect(band.left() + first + (i - 1) * other, fY, other - fDpi / 20, fLine);
            fCanvas.drawText(cell, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             QString::fromStdString(aCells[std::size_t(i)]));
        }
        font.setBold(false);
        fCanvas.setFont(font);
        fY += fLine;
    }
    void Rule() {
        // Draws at the cursor without moving it, so the next row starts on the rule's line.
        fCanvas.drawLine(fArea.left(), fY, fArea.right(), fY);
    }
    void Skip(double aLines = 0.5) { fY += int(fLine * aLines); }
    // Writes the footer and page number on the current page and restores the caller's font. fPage
    // counts the footers written, so Footer must run exactly once per page.
    void Footer() {
        const QFont font = fCanvas.font();
        fCanvas.setFont(PageFont(7, fDpi));
        fCanvas.drawText(QRect(fArea.left(), fArea.bottom() - fLine, fArea.width(), fLine),
                         Qt::AlignLeft | Qt::AlignVCenter, PrintedReportFooter());
        fCanvas.drawText(QRect(fArea.left(), fArea.bottom() - fLine, fArea.width(), fLine),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(++fPage));
        fCanvas.setFont(font);
    }

private:
    QPainter& fCanvas;
    QPagedPaintDevice& fDevice;
    int fDpi;
    QRect fArea;
    int fY = 0;
    int fLine = 0;
    int fPage = 0;
};

void PaintReport(QPainter& aCanvas, QPagedPaintDevice& aDevice, const TCompletenessReport& aReport,
                 const QString& aSubject) {
    aCanvas.setPen(Qt::black);
    TPageWriter w(aCanvas, aDevice);
    w.SetFont(14, true);
    w.Text(QStringLiteral("Data Completeness"));
    w.SetFont(9, false);
    if (!aSubject.isEmpty())
        w.Text(aSubject);
    for (const std::string& line : CompletenessHeading(aReport))
        w.Text(QString::fromStdString(line));
    w.Skip();
    // An empty report gets a single line and its footer, with no table.
    if (aReport.Empty()) {
        w.Text(QStringLiteral("No hour was read."));
        w.Footer();
        return;
    }
    const auto captions = CompletenessCaptions();
    w.Row(captions, false);
    w.Rule();
    for (const TCompletenessRow& r : aReport.Rows) {
        // The months start under a rule of their own.
        if (r.Month == 1 || (&r != &aReport.Rows.front() && r.Month != 0 && (&r - 1)->Month == 0)) {
            // Rules go above the row of month 1 and above the first row with a nonzero Month that
            // follows a row whose Month is 0. The 0.3-line skip separates the rule from the row
            // above it.
            w.Skip(0.3);
            w.Rule();
        }
        w.Row(CompletenessCells(r), !r.Meets);
    }
    w.Skip();
    w.SetFont(9, true);
    // GapCount is the total number of gaps; only the runs held in Gaps are listed below it.
    w.Text(QStringLiteral("Longest runs of missing hours (%1 in all)").arg(aReport.GapCount));
    w.SetFont(9, false);
    if (aReport.Gaps.empty())
        w.Text(QStringLiteral("None"));
    for (const THourRun& g : aReport.Gaps)
        w.Text(QStringLiteral("%1 to %2: %3 %4")
                   .arg(QString::fromStdString(g.Start), QString::fromStdString(g.End))
                   .arg(g.Hours)
                   .arg(g.Hours == 1 ? QStringLiteral("hour") : QStringLiteral("hours")));
    w.Skip();
    w.SetFont(9, true);
    w.Text(QStringLiteral("Hours read twice: %1").arg(aReport.DuplicateHours));
    w.SetFont(9, false);
    for (const std::string& warning : aReport.Warnings)
        w.Text(QString::fromStdString(warning), Qt::AlignLeft | Qt::TextWordWrap);
    // This is the last page's footer; Need writes the footers of the earlier pages.
    w.Footer();
}

} // namespace

void PrintCompletenessReport(QPagedPaintDevice& aDevice, const TCompletenessReport& aReport,
                             const QString& aSubject) {
    QPainter painter;
    // A device that will not start painting throws before any page is written.
    if (!painter.begin(&aDevice))
        throw EPrintPage("The printer could not start the print job.");
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    try {
        PaintReport(painter, aDevice, aReport, aSubject);
    } catch (...) {
        // The painter is ended before the exception is passed on, so the device is not left in the
        // middle of a job.
        painter.end();
        throw;
    }
    painter.end();
}

void SaveCompletenessReportPdf(const std::string& aFileName, const TCompletenessReport& aReport,
                               const QString& aSubject, const QPageSize& aPaper) {
    // QSaveFile writes to the side and replaces aFileName only on commit, so a failure leaves any
    // earlier file as it was.
    QSaveFile file(QString::fromStdString(aFileName));
    if (!file.open(QIODevice::WriteOnly))
        throw EPrintPage("Cannot write the completeness report to \"" + aFileName +
                         "\": " + file.errorString().toStdString());
    {
        // The writer is destroyed at the closing brace of this block, which finishes the PDF
        // before the commit.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Kavrel View"));
        writer.setTitle(QStringLiteral("Data Completeness"));
        // The page has no margins because TPageWriter sets its own.
        writer.setPageLayout(QPageLayout(aPaper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        PrintCompletenessReport(writer, aReport, aSubject);
    }
    if (!file.commit())
        throw EPrintPage("Cannot write the completeness report to \"" + aFileName +
                         "\": " + file.errorString().toStdString());
}
