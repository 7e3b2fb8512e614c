// The printed reports: the frequency report (two pages, counts then normalized values) and the date
// range report (the calendar of the chosen days). They paint on any paged device: a QPrinter (native or
// PDF) or a QPdfWriter. Lengths follow the device's resolution; the text is Arial 9 (or its installed
// substitute), smaller only when the sectors would not fit the paper.
//
//     QPrinter printer;  ...  QPrintDialog ... accepted:
//     PrintFrequencyReport(printer, table, {stationId, runId});
//     SaveFrequencyReportPdf("report.pdf", table, {stationId, runId}, QPageSize(QPageSize::A4));
#pragma once

#include "printing/prn_Form.h"
#include "reports/FrequencyReport.h"

#include <QPageSize>
#include <QString>

#include <string>

class QPagedPaintDevice;
class QPainter;
class TDateRangeReport;
class TFrequencyTable;

// The maker's line at the foot of the printed reports.
QString PrintedReportFooter();

// One page of the frequency report on a painter whose units are pixels at aDpi, the page aPage.
void PaintFrequencyReportPage(QPainter& aCanvas, const QRect& aPage, int aDpi, const TFrequencyTable& aTable,
                              const TReportHeader& aHeader, bool aNormalized);
// Both pages on a paged device (the painter is begun and ended here). Raises EPrintPage when the device
// cannot be painted on.
void PrintFrequencyReport(QPagedPaintDevice& aDevice, const TFrequencyTable& aTable, const TReportHeader& aHeader);
// Both pages as a portrait PDF file on aPaper, written safely.
void SaveFrequencyReportPdf(const std::string& aFileName, const TFrequencyTable& aTable,
                            const TReportHeader& aHeader, const QPageSize& aPaper);

// The date range report on a painter (pixels at aDpi, page aPage) and on a paged device.
void PaintDateRangeReport(QPainter& aCanvas, const QRect& aPage, int aDpi, const TDateRangeReport& aReport);
void PrintDateRangeReport(QPagedPaintDevice& aDevice, const TDateRangeReport& aReport);
// The date range report as a portrait PDF file on aPaper, written safely.
void SaveDateRangeReportPdf(const std::string& aFileName, const TDateRangeReport& aReport, const QPageSize& aPaper);
