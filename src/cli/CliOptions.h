#pragma once
// Command-line options of a run of the kavrel tool, parsed from the option table (cli/CliOptionTable.h).
// Parsing only: no file is opened here.

#include "cli/CliKml.h"
#include "cli/CliPictures.h"
#include "engine/DateFilter.h"
#include "engine/PeriodSplit.h"
#include "reports/ReportOptions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class TCliAction { caRun, caHelp, caVersion, caListFormats, caMakeDemo, caImportStations, caError };

enum class TCliUnits { cuDefault, cuKnots, cuMetresPerSecond };

struct TCliOptions {
    std::vector<std::string> Files;
    std::optional<int> Sectors;                 // --sectors N, 4..36
    std::optional<std::vector<double>> Classes; // --classes B1,B2,...: lower bounds in m/s, ascending
    std::optional<std::vector<TDayRange>> Days; // --days M/D-M/D[,...], in calendar order
    std::optional<std::pair<int, int>> Hours;   // --hours H1-H2, 0..23 each
    std::optional<std::pair<int, int>> Years;   // --years Y1-Y2
    std::string HoursFile;                      // --hours-file FILE
    TCliUnits Units = TCliUnits::cuDefault;     // --units knots|ms
    bool MetricHuswo = false;                   // --metric-huswo
    bool Errors = false;                        // --errors
    bool Json = false;                          // --json
    bool Summary = false;                       // --summary (also the default output)
    TReportOptions Report;                      // --display, --orientation, --percent, --report, ...
    TPictureOptions Pictures;                   // --rose, --size, --title
    TCliKmlOptions Kml;                         // --kml DIR [--lat D --lon D]
    bool DisplayGiven = false;                  // --display named: the text output shows the count table
    int DispersionClass = 7;                    // --dispersion-class I|II|III1|III2|IV|V|Unknown|Total
    bool OnlyRainHours = false;                 // --only-rain-hours
    std::string Precipitation;                  // --precipitation LABEL (a block of a statistics file)
    TPeriodKind By = pkNone;                    // --by season|month|hour|year
    bool Completeness = false;                  // --completeness: the table against the calendar
    std::optional<double> CompletenessThreshold; // --completeness-threshold P, percent (default 90)
    std::string CompletenessCsv;                // --completeness-csv FILE
    std::string HoursCsv;                       // --hours-csv FILE: one row per hour read
    std::string PrintCompleteness;              // --print-completeness FILE.pdf: the printed report
    double Threshold() const { return CompletenessThreshold.value_or(90.0); }
    // Comparison: Files are set A, Versus set B, read with the same options.
    std::vector<std::string> Versus; // --versus FILE, repeatable
    bool Concurrent = false;         // --concurrent: only the date-hours counted in both sets
    std::string LabelA;              // --label-a TEXT
    std::string LabelB;              // --label-b TEXT
    bool NeedsPictures = false;      // an option whose output is drawn (kavrel-pictures carries it out)
};

struct TCliParseResult {
    TCliAction Action = TCliAction::caRun;
    TCliOptions Options;
    std::string Error; // for caError: what was wrong, for the user
};

// aArgs without the program name.
TCliParseResult ParseCommandLine(const std::vector<std::string>& aArgs);

// The parts of a value, for the option parser and its tests.
bool ParseDayRanges(const std::string& aText, std::vector<TDayRange>& aRanges, std::string& aError);
bool ParseIntRange(const std::string& aText, int aMin, int aMax, std::pair<int, int>& aRange,
                   std::string& aError);
// --kml, --lat and --lon; false with aError for a bad value. aResult.Kml gets them.
bool ParseKmlOption(const std::string& aName, const std::string& aValue, TCliOptions& aOptions,
                    std::string& aError);
bool CheckKmlOptions(const TCliOptions& aOptions, std::string& aError);
// Index of a dispersion class name (I, II, III1, III2, IV, V, Unknown, Total -> 0..7, any letter case);
// -1 for any other text.
int DispersionClassIndex(const std::string& aName);
bool ParseClassBounds(const std::string& aText, std::vector<double>& aBounds, std::string& aError);

// Every file the options would write, with the option that names it ("--report", "--rose", ...), and every
// file they read (the met files, the hour list): an output must never be one of the inputs.
std::vector<std::pair<std::string, std::string>> OutputFiles(const TCliOptions& aOptions);
std::vector<std::string> InputFiles(const TCliOptions& aOptions);

std::string UsageText();
