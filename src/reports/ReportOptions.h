#pragma once
// The command-line tool's table and report options (parsed by the tool, cli/CliOptions.cpp) and its JSON
// "table" object:
//
//   ... processing run; options.Report.Knots from the unit choice ...
//   PrepareDataForDisplay(*GlobalWindData, options);
//   TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, ReportView(options));
//   WriteReportFiles(table, options, {GlobalWindData->GetStationId(), options.RunID});
//   json "table": FrequencyTableJson(table)

#include <string>
#include <vector>

#include "reports/FrequencyReport.h"
#include "reports/FrequencyTable.h"

class WRData;

struct TReportOptions {
    int DisplayType = dtWindSpeed; // --display speed|stability|rain
    bool Knots = false;            // set by the tool from its --units choice
    bool FlowVector = false;       // --orientation from|to
    bool Percents = false;         // --percent
    bool RainUse = false;          // --precipitation-intensity: precipitation in mm/hr where speeds were
    bool Degrees = true;           // --degrees | --compass
    std::string ReportFile;        // --report FILE
    std::string CsvCountFile;      // --csv-count FILE
    std::string CsvDistFile;       // --csv-dist FILE
    std::string RunID;             // --run-id TEXT, the "Run ID" of the report
    bool RunIDGiven = false;       // without --run-id the tool takes the station's name, as the window does
};

// The view the options ask for; the command-line tool always writes numbers with ".".
TFrequencyView ReportView(const TReportOptions& aOptions);

// The display switches the accumulator keeps, set as the window sets them when the display changes.
void PrepareDataForDisplay(WRData& aData, const TReportOptions& aOptions);

// Writes the report and CSV files the options name; raises Exception naming the file that
// could not be written.
void WriteReportFiles(const TFrequencyTable& aTable, const TReportOptions& aOptions,
                      const TReportHeader& aHeader);

// The JSON "table" object: captions and labels as texts, every figure as a number (null for a blank
// class), counts in sector order with the flow-vector shift applied as in the grid.
std::string FrequencyTableJson(const TFrequencyTable& aTable);

// A JSON string literal of aText (UTF-8 kept, quotes, backslashes and control characters escaped).
std::string JsonString(const std::string& aText);
