#pragma once
// The completeness report as the user gets it: a text table (kavrel --completeness), the JSON keys
// "completeness", "gaps" and "duplicates", and the CSV of the rows. The window's view and the printed
// page show the same cells (CompletenessCells).

#include "engine/Completeness.h"

#include <string>
#include <vector>

// Column captions and the cells of each row: period, calendar hours, present, valid, missing,
// availability ("99.49"), "yes" / "no".
std::vector<std::string> CompletenessCaptions();
std::vector<std::string> CompletenessCells(const TCompletenessRow& aRow);

// What the report says above its table: the threshold, the clock of the hours and the filters.
std::vector<std::string> CompletenessHeading(const TCompletenessReport& aReport);

// The whole report as text: heading, table, longest gaps, hours read twice and the warnings.
std::string CompletenessText(const TCompletenessReport& aReport);

// The three keys, each on its own line and indented as the rest of kavrel's JSON (no comma before the
// first, none after the last).
std::string CompletenessJson(const TCompletenessReport& aReport, const std::vector<std::string>& aPaths);

// Captions and rows with "," and CR LF; written safely by ExportCompletenessCSV (raises Exception naming
// the file).
std::string CompletenessCSV(const TCompletenessReport& aReport);
void ExportCompletenessCSV(const TCompletenessReport& aReport, const std::string& aFileName);
