#pragma once
// What kavrel prints: the Met Data Information figures as text, or as one JSON object.

#include "engine/ProcessingRun.h"

#include <string>
#include <vector>

class TDateRangeContainer;

// "YYYY-MM-DD HH" of the first and last date-hour of a span; empty for an empty span.
std::string SpanStartText(const TDateRangeContainer& aSpan);
std::string SpanEndText(const TDateRangeContainer& aSpan);

struct TCliReport {
    const TProcessingRun& Run;
    const TRunSummary& Summary;
    std::string Station;                 // station id of the last file read
    std::string Format;                  // format label of the last file read
    const TDateRangeContainer& Accepted; // first and last accepted date-hour
    bool ErrorReports = false;           // --errors
    bool RainDisplay = false;            // --display rain: the rain figures of the summary
    std::string TableText{};             // the count table, when a display is named
    std::string TableJson{};             // the "table" object, when the frequency table is wanted
    std::string PeriodsJson{};           // the "periods" list (--by), when the frequency table is wanted
    std::string PeriodsText{};           // one line per period (--by) for the text output
    std::vector<std::string> Warnings{}; // hours read twice, stations mixed: said below the files
    std::string CompletenessText{};      // --completeness: the report for the text output
    std::string CompletenessJson{};      // --completeness --json: its three keys
    std::string ComparisonJson{};        // the "comparison" object (--versus)
    std::string ComparisonText{};        // the comparison table (--versus)
};

struct TFrequencyView;
// The "periods" list: for each period its label, hours, summary figures and frequency table.
std::string FormatPeriodsText(const TProcessingRun& aRun, const TPeriodSplit& aPeriods, bool aKnots);
std::string FormatPeriodsJson(const TProcessingRun& aRun, const TPeriodSplit& aPeriods, bool aKnots,
                              const TFrequencyView& aView);

std::string FormatSummaryText(const TCliReport& aReport);
// The grid's rows with the cells padded to their column's width.
std::string FormatGridText(const std::vector<std::vector<std::string>>& aGrid);
std::string FormatJson(const TCliReport& aReport);
