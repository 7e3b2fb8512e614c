// The printed completeness report: the rows per quarter and per month against the calendar, a period
// below the threshold in bold on a tinted band, then the longest runs of missing hours and what was
// read twice. As many pages as the rows need, on any paged device (a printer, a PDF writer).
#pragma once

#include "engine/Completeness.h"

#include <QPageSize>
#include <QString>

#include <string>

class QPagedPaintDevice;

// aSubject: the line under the title (the station and the files). Raises EPrintPage when the device cannot
// be painted on.
void PrintCompletenessReport(QPagedPaintDevice& aDevice, const TCompletenessReport& aReport,
                             const QString& aSubject);
// As a portrait PDF file on aPaper, written whole or not at all.
void SaveCompletenessReportPdf(const std::string& aFileName, const TCompletenessReport& aReport,
                               const QString& aSubject, const QPageSize& aPaper);
