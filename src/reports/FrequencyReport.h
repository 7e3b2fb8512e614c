#pragma once
// The frequency report file ("Save Reports As..."): a count section and a normalized section in fixed
// columns, lines ended by CR LF.

#include <string>

class TFrequencyTable;

// The two identification fields of the main window that head each section.
struct TReportHeader {
    std::string StationID;
    std::string RunID;
};

// The whole report text.
std::string FrequencyReportText(const TFrequencyTable& aTable, const TReportHeader& aHeader);

// The report written safely to aFileName; raises Exception naming the file when it cannot be
// written, leaving any earlier file whole.
void SaveFrequencyReport(const TFrequencyTable& aTable, const TReportHeader& aHeader,
                         const std::string& aFileName);
