/*
 * Paints the frequency report and the date range report with a QPainter. Coordinates are device
 * pixels at a given dpi, relative to a page rectangle. The Print functions begin a painter on the
 * device, paint, and always end the painter, rethrowing any error. The SavePdf functions go
 * through WritePicture with a 600 dpi, zero-margin portrait layout, and turn EPictureExport into
 * EPrintPage. The frequency report paints the count page, calls newPage, and then paints the
 * normalized page. Both layouts use a column width of one twelfth of the page width and line
 * heights taken from font metrics.
 */
#include "printing/PrintedReports.h"

#include "engine/KVRDATA.h"
#include "graphics/PictureWriter.h"
#include "engine/kvrWindClasses.h"
#include "reports/DateRangeReport.h"
#include "reports/FrequencyTable.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Points become pixels at aDpi: 9 pt at 600 dpi is 9 * 600 / 72 = 75 px. The result is never below
// 1.
QFont ReportFont(double aPoints, int aDpi, bool aBold = false) {
    QFont font(ResolvePrintFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(std::max(1, int(std::lround(aPoints * aDpi / 72.0))));
    font.setBold(aBold);
    return font;
}

// QPainter::drawText at a point places the baseline there. Adding the ascent makes y the top of
// the text instead.
void TextLeft(QPainter& c, int x, int y, const QString& s) {
    c.drawText(QPointF(x, y + QFontMetricsF(c.font()).ascent()), s);
}
// Here x is the right edge of the text; this is how every number column is right-aligned.
void TextRight(QPainter& c, int x, int y, const QString& s) {
    const QFontMetricsF fm(c.font());
    c.drawText(QPointF(x - fm.horizontalAdvance(s), y + fm.ascent()), s);
}
void TextCentre(QPainter& c, int x, int y, const QString& s) {
    const QFontMetricsF fm(c.font());
    c.drawText(QPointF(x - fm.horizontalAdvance(s) / 2, y + fm.ascent()), s);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// %g drops trailing zeros, so the sector bounds print as "22.5" and "360", not "22.500000".
QString General(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return QString::fromLatin1(buffer);
}

// Rain-rate rows total the rain hours they show; the other displays total the valid hours of the sector.
int RowTotal(const TFrequencyTable& t, int row) {
    if (t.View().DisplayType == dtRainRate)
        return t.RowSum(row);
    const int n = t.SectorCount();
    // Total hours are read from the direction slot shifted by Shift, wrapping around. With 16
    // sectors and a shift of 2, row 15 reads TotByDir[1].
    return t.Data().TotByDir[n > 0 ? (row + t.Shift()) % n : row];
}

QString DisplayTitle(const TFrequencyView& v) {
    const QString dir = v.FlowVector ? QStringLiteral("Flow Vector (Blowing To)")
                                     : QStringLiteral("Wind Direction (Blowing From)");
    if (v.DisplayType == dtStability)
        return dir + QStringLiteral(" / Stability Classes");
    if (v.DisplayType == dtRainRate)
        return dir + QStringLiteral(" / Rain Rate (mm/hr)");
    if (v.RainUse)
        return dir + QStringLiteral(" / Precipitation Intensity (mm/hour)");
    return dir + (v.Knots ? QStringLiteral(" / Wind Speed (Knots)") : QStringLiteral(" / Wind Speed (m/s)"));
}

// The render hints are set after begin, because QPainter::begin resets the painter settings.
void BeginOn(QPainter& painter, QPaintDevice& device) {
    if (!painter.begin(&device))
        throw EPrintPage("The printer could not start the print job.");
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// The top of the maker's line at the foot of a report page of height aPage with body lines of aLine.
int FooterTop(int aPage, int aLine) { return (aPage / aLine - 2) * aLine - aLine / 2; }

// The whole device page in its own pixels, with the origin at the top left.
QRect FullPage(QPagedPaintDevice& d) {
    return QRect(0, 0, d.width(), d.height());
}

} // namespace

QString PrintedReportFooter() { return QStringLiteral("Kavrel View - Tamsel Software"); }

// The painter state is saved and the origin moved to aPage's corner, so every position below is
// relative to the page. The state is restored at the end.
void PaintFrequencyReportPage(QPainter& c, const QRect& aPage, int aDpi, const TFrequencyTable& t,
                              const TReportHeader& aHeader, bool aNormalized) {
    const WRData& data = t.Data();
    const TFrequencyView& view = t.View();
    const int n = t.SectorCount();
    const int classes = t.GetWindClassesCount();
    const int pw = aPage.width(), ph = aPage.height();
    c.save();
    c.translate(aPage.topLeft());
    c.setPen(Qt::black);

    // The hours counted neither in a sector nor as calm: without them the normalized figures do not add up.
    const int missing = t.Missing();
    // Adds one line to the fitting test and moves the average line down whenever the missing-hours
    // line is printed.
    const int extraLines = missing > 0 ? 1 : 0;
    // Arial 9, or smaller when the N + 21 lines of the page would run into the footer (never under 6 pt).
    double points = 9;
    int lh = 0, p = 0;
    // The size shrinks in half-point steps. Take a Letter page at 600 dpi (6600 px high) with 9
    // pt: lh is 90 and p is 100. FooterTop then gives (73 - 2) * 90 - 45 = 6345. Sixteen sectors
    // need 100 * 37 = 3700, so 9 pt is kept.
    for (;; points -= 0.5) {
        c.setFont(ReportFont(points, aDpi));
        lh = int(QFontMetricsF(c.font()).height() * 11 / 10);
        p = lh + 10 * aDpi / 600;
        if (points <= 6 || p * (n + 21 + extraLines) <= FooterTop(ph, lh))
            break;
    }
    const int cw = pw / 12;
    QFontMetricsF fm(c.font());
    // L is the right edge of the sector-label column. The block of class columns plus one sample
    // label is centred, then shifted back by half a column.
    const int L = int((pw - classes * cw + fm.horizontalAdvance(QStringLiteral("360.25-360.25"))) / 2) - cw / 2;

    TextLeft(c, cw, 3 * lh, QStringLiteral("Station ID: ") + Q(aHeader.StationID));
    TextLeft(c, 5 * cw, 3 * lh, QStringLiteral("Run ID: ") + Q(aHeader.RunID));
    TextLeft(c, cw, 4 * lh, QStringLiteral("Start Date: ") + Q(data.DateRange().GetStartDateText()));
    TextLeft(c, cw, 5 * lh, QStringLiteral("End Date: ") + Q(data.DateRange().GetEndDateText()));

    TextCentre(c, pw / 2, 10 * lh, QStringLiteral("Frequency Distribution"));
    TextCentre(c, pw / 2, 11 * lh, aNormalized ? QStringLiteral("(Normalized)") : QStringLiteral("(Count)"));
    TextCentre(c, pw / 2, 14 * lh, DisplayTitle(view));

    // Column headers follow the columns of the display. Captions wider than a column ("11.08 - 17.11"
    // in Arial 9 on a 8.5-inch page) get a smaller font rather than running into each other.
    const std::vector<std::string> captions = t.ClassCaptions();
    const QFont bodyFont = c.font();
    double widest = 0;
    for (const std::string& caption : captions)
        widest = std::max(widest, fm.horizontalAdvance(Q(caption)));
    // Captions are allowed 92% of a column. If the widest is 600 px against a room of 506 px, a 75
    // px font becomes 75 * 506 / 600 = 63 px. Only the header row uses the smaller font.
    const double room = cw * 0.92;
    if (widest > room) {
        QFont small = bodyFont;
        small.setPixelSize(std::max(1, int(bodyFont.pixelSize() * room / widest)));
        c.setFont(small);
    }
    // Blank classes print nothing but keep their column, so later columns stay in place. captions
    // is indexed from zero, hence k - 1.
    for (int k = 1; k <= classes; ++k)
        if (!t.IsBlankClass(k - 1))
            TextRight(c, L + k * cw, 16 * lh, Q(captions[size_t(k - 1)]));
    TextRight(c, L + (classes + 1) * cw, 16 * lh, QStringLiteral("Total"));
    c.setFont(bodyFont);

    // The normalized page shows six decimals, and the count page shows whole counts.
    auto figure = [&](double count) {
        return aNormalized ? Fixed(data.NormalizeValue(count, false), 6) : QString::number(qint64(count));
    };
    for (int i = 0; i < n; ++i) {
        // Body rows step by p, which is lh plus a small gap. The header rows above step by lh.
        const int y = p * (i + 17);
        const TWindSector* sector = t.Directions().GetWindSector(i);
        const QString label = view.Degrees ? General(sector->StartAngle) + QLatin1Char('-') + General(sector->EndAngle)
                                           : Q(t.Directions().GetWindSectorName(i));
        TextRight(c, L, y, label);
        for (int k = 0; k < classes; ++k)
            if (!t.IsBlankClass(k))
                TextRight(c, L + (k + 1) * cw, y, figure(t.GetValue(k, i)));
        TextRight(c, L + (classes + 1) * cw, y, figure(RowTotal(t, i)));
    }
    const int yTotal = p * (n + 17);
    TextRight(c, L, yTotal, QStringLiteral("Total"));
    // The normalized total is the sum of the normalized column sums of the classes shown, while
    // the count page prints t.Total().
    double normalizedSum = 0;
    for (int k = 0; k < classes; ++k) {
        if (t.IsBlankClass(k))
            continue;
        const int sum = t.ColumnSum(k);
        normalizedSum += data.NormalizeValue(sum, false);
        TextRight(c, L + (k + 1) * cw, yTotal, figure(sum));
    }
    TextRight(c, L + (classes + 1) * cw, yTotal,
              aNormalized ? Fixed(normalizedSum, 6) : QString::number(t.Total()));

    TextLeft(c, cw, p * (n + 19),
             QStringLiteral("Frequency of Calm Winds: ") +
                 (aNormalized ? Fixed(data.NormalizeValue(t.Calms(), false) * 100, 2) + QLatin1Char('%')
                              : QString::number(t.Calms())));
    if (missing > 0)
        TextLeft(c, cw, p * (n + 20),
                 QStringLiteral("Missing/Incomplete: ") +
                     (aNormalized ? Fixed(data.NormalizeValue(missing, false) * 100, 2) + QLatin1Char('%')
                                  : QString::number(missing)));
    const int averageLine = n + 20 + extraLines;
    // In precipitation mode the accumulator holds mm/h; converting it to knots would make it wrong.
    if (view.RainUse)
        TextLeft(c, cw, p * averageLine,
                 QStringLiteral("Average Precip. Intens.: ") + Fixed(data.GetAvgWindSpeed(false), 2) +
                     QStringLiteral(" mm/hr"));
    else
        TextLeft(c, cw, p * averageLine,
                 QStringLiteral("Average Wind Speed: ") + Fixed(data.GetAvgWindSpeed(view.Knots), 2) +
                     (view.Knots ? QStringLiteral(" Knots") : QStringLiteral(" m/s")));

    // The maker's line is in 6 pt. Its position comes from the body line height, which is the same
    // position the fitting loop tested against.
    c.setFont(ReportFont(6, aDpi));
    TextLeft(c, cw, FooterTop(ph, lh), PrintedReportFooter());
    c.restore();
}

namespace {
// Both pages on a painter begun on aDevice.
void PaintFrequencyReport(QPainter& aPainter, QPagedPaintDevice& aDevice, const TFrequencyTable& aTable,
                          const TReportHeader& aHeader) {
    // The hints are set here as well, so the PDF path, whose painter is begun by the picture
    // writer rather than BeginOn, gets them too.
    aPainter.setRenderHint(QPainter::TextAntialiasing, true);
    aPainter.setRenderHint(QPainter::Antialiasing, true);
    const int dpi = aDevice.logicalDpiY();
    PaintFrequencyReportPage(aPainter, FullPage(aDevice), dpi, aTable, aHeader, false);
    // Both pages use the dpi read before the page break. The second page is painted on the page
    // that newPage opens.
    aDevice.newPage();
    PaintFrequencyReportPage(aPainter, FullPage(aDevice), dpi, aTable, aHeader, true);
}

// A portrait PDF of the report on aPaper, through the picture writer; its errors are the page's.
void SaveReportPdf(const std::string& aFileName, const QString& aTitle, const QPageSize& aPaper,
                   const std::function<void(QPainter&, QPagedPaintDevice&)>& aPaint) {
    // Only the PDF bit is set in the type mask. Zero margins make FullPage cover the whole sheet.
    TPictureLayout options;
    options.Types = 1u << ptPdf;
    options.PdfDpi = 600;
    options.PdfPage = QPageLayout(aPaper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    try {
        WritePicture(
            aFileName, {}, aTitle, [&](QPainter& painter, const TPictureSurface& s) { aPaint(painter, *s.Pages); },
            options);
    } catch (const EPictureExport& e) {
        // Callers only have to catch EPrintPage, whether they print or save.
        throw EPrintPage(e.Message());
    }
}
} // namespace

// BeginOn throws before the try block, so a painter that never began is never ended.
void PrintFrequencyReport(QPagedPaintDevice& aDevice, const TFrequencyTable& aTable, const TReportHeader& aHeader) {
    QPainter painter;
    BeginOn(painter, aDevice);
    try {
        PaintFrequencyReport(painter, aDevice, aTable, aHeader);
    } catch (...) {
        painter.end(); // the job is always ended
        throw;
    }
    painter.end();
}

void SaveFrequencyReportPdf(const std::string& aFileName, const TFrequencyTable& aTable,
                            const TReportHeader& aHeader, const QPageSize& aPaper) {
    SaveReportPdf(aFileName, QStringLiteral("Frequency Report"), aPaper,
                  [&](QPainter& painter, QPagedPaintDevice& device) {
                      PaintFrequencyReport(painter, device, aTable, aHeader);
                  });
}

void PaintDateRangeReport(QPainter& c, const QRect& aPage, int aDpi, const TDateRangeReport& aReport) {
    const int pw = aPage.width();
    c.save();
    c.translate(aPage.topLeft());
    c.setPen(Qt::black);
    c.setFont(ReportFont(9, aDpi));
    const QFontMetricsF fm(c.font());
    const int cw = pw / 12;
    const int lh = int(fm.height() * 11 / 10);
    TextLeft(c, cw, 3 * lh, Q(aReport.StationLine()));
    TextLeft(c, 5 * cw, 3 * lh, Q(aReport.RunLine()));
    TextLeft(c, cw, 4 * lh, Q(aReport.YearLine()));
    TextLeft(c, cw, 5 * lh, Q(aReport.TimeRangeLine()));
    c.setFont(ReportFont(6, aDpi));
    // The same footer position as FooterTop, worked out inline from this page's line height.
    TextLeft(c, cw, (aPage.height() / lh - 2) * lh - lh / 2, PrintedReportFooter());
    c.setFont(ReportFont(9, aDpi));
    // r is one and a half font heights. It sets the title row and the vertical span of the
    // calendar, rows 14 to 26.
    const int r = int(fm.height() * 3 / 2);
    TextCentre(c, pw / 2, 12 * r, Q(TDateRangeReport::Title()));

    // The calendar picture, 661 x 261 units, stretched into its rectangle.
    const QRect target(QPoint(cw, 14 * r), QPoint(pw - pw / 10, 26 * r));
    c.save();
    c.translate(target.topLeft());
    // After this scaling, the cell coordinates, the 11 px cell font and the outer frame are all in
    // canvas units and stretch with the target.
    c.scale(double(target.width()) / TDateRangeReport::CanvasWidth,
            double(target.height()) / TDateRangeReport::CanvasHeight);
    QFont cellFont(ResolvePrintFontFamily(QStringLiteral("Arial")));
    cellFont.setPixelSize(11);
    QFont headFont = cellFont;
    headFont.setBold(true);
    // A pen width of 0 is cosmetic in Qt: the cell lines stay one device pixel wide, whatever the
    // scale.
    c.setPen(QPen(Qt::black, 0));
    for (const TCalendarPictureCell& cell : aReport.PictureCells()) {
        const QRect rect(cell.X, cell.Y, cell.Width, cell.Height);
        // Header cells are filled fully. Selected cells are filled inset by one unit, so the
        // border drawn after them stays visible.
        if (cell.Header)
            c.fillRect(rect, QColor(192, 192, 192));
        else if (cell.Selected)
            c.fillRect(rect.adjusted(1, 1, -1, -1), QColor(192, 192, 192));
        // With no brush, drawRect only outlines the cell and leaves the fill alone.
        c.setBrush(Qt::NoBrush);
        c.drawRect(rect);
        if (!cell.Text.empty()) {
            c.setFont(cell.Header ? headFont : cellFont);
            c.drawText(rect, Qt::AlignCenter, Q(cell.Text));
        }
    }
    c.drawRect(QRect(0, 0, TDateRangeReport::CanvasWidth - 1, TDateRangeReport::CanvasHeight - 1));
    c.restore();
    // These two restores match the two saves: the canvas scaling first, then the page translation.
    c.restore();
}

void PrintDateRangeReport(QPagedPaintDevice& aDevice, const TDateRangeReport& aReport) {
    QPainter painter;
    BeginOn(painter, aDevice);
    try {
        PaintDateRangeReport(painter, FullPage(aDevice), aDevice.logicalDpiY(), aReport);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}

void SaveDateRangeReportPdf(const std::string& aFileName, const TDateRangeReport& aReport, const QPageSize& aPaper) {
    // The document title comes from the report's title, and the hints are set because this painter
    // is not begun through BeginOn.
    SaveReportPdf(aFileName, Q(TDateRangeReport::Title()), aPaper, [&](QPainter& painter, QPagedPaintDevice& device) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintDateRangeReport(painter, FullPage(device), device.logicalDpiY(), aReport);
    });
}
