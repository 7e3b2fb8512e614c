/*
 * Turns the tokenized command line of a run into TCliOptions and a TCliAction, and reports which
 * files a parsed run reads and writes. ParseCommandLine takes the options from TokenizeCommandLine
 * in the order given and passes each to ApplyRunOption. ApplyRunOption switches on the table's
 * TCliOptionId, checks the value with the small parsers here (numbers, ranges, day lists, class
 * bounds, KML position) and stores it; the first bad value ends the parse with caError. Only after
 * every option is applied does the parser look at the tokenizer's own error, the file list and the
 * checks that span several options. OutputFiles and InputFiles then read the finished options
 * back.
 */
#include "cli/CliOptions.h"

#include "cli/CliOptionTable.h"

#include "engine/CalendarSelection.h"
#include "kml/kmlExporter_WindRose.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <stdexcept>

namespace {

// Parses the whole text as an int. A leading '+' is skipped because from_chars refuses it, while a
// '-' is left for from_chars. Trailing text, overflow and the empty string all fail: "+12" gives
// 12, but "12a", "+" and "" fail.
bool ToInt(const std::string& s, int& v) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == e;
}

// Uses the same whole-text rule as ToInt but skips no '+', so "+5" fails while "-5", "2.5" and
// "1e2" pass.
bool ToDouble(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    const auto r = std::from_chars(b, e, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == e;
}

// Always returns at least one part, empty ones included: "" gives {""}, "a,,b" gives {"a","","b"},
// and "1/1-3/31" split on '-' gives {"1/1","3/31"}. Callers refuse empty items because an empty
// part fails their number parse.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto p = s.find(sep, start);
        parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            return parts;
        start = p + 1;
    }
}

// Takes M/D with exactly one slash. The day is checked against DaysInLeapMonth(m), so 2/29 passes;
// whether the month itself is valid rests on that call.
bool ParseMonthDay(const std::string& s, int& m, int& d) {
    const auto parts = Split(s, '/');
    return parts.size() == 2 && ToInt(parts[0], m) && ToInt(parts[1], d) && d >= 1 && d <= DaysInLeapMonth(m);
}

// Tests, ignoring case, that aFile ends in '.' plus aExt. Only the file's letters are lowered, so
// aExt must be given in lower case. At least one character must come before the dot: "Rose.PNG"
// passes, ".png" and "rose.png.txt" fail.
bool HasExtension(const std::string& aFile, const std::string& aExt) {
    if (aFile.size() <= aExt.size() + 1 || aFile[aFile.size() - aExt.size() - 1] != '.')
        return false;
    for (size_t i = 0; i < aExt.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(aFile[aFile.size() - aExt.size() + i])) != aExt[i])
            return false;
    return true;
}

bool HasPictureExtension(const std::string& aFile) {
    return HasExtension(aFile, "png") || HasExtension(aFile, "bmp") || HasExtension(aFile, "svg") ||
           HasExtension(aFile, "pdf");
}

// Builds the message for a value outside a fixed list, e.g. --display: unknown value "wind" (use
// speed, stability or rain).
std::string BadChoice(const std::string& aName, const std::string& aValue, const char* aChoices) {
    return aName + ": unknown value \"" + aValue + "\" (use " + aChoices + ")";
}

} // namespace

// Each comma item is one day M/D or a range M/D-M/D within one year. Each is marked in a scratch
// calendar, and the joined ranges are read back, so aRanges is written only on success. An empty
// text yields one empty item and fails, and "1/1-2/2-3/3" has three ends and fails.
bool ParseDayRanges(const std::string& aText, std::vector<TDayRange>& aRanges, std::string& aError) {
    TCalendarSelection calendar(2000); // a leap year, so February 29 is a day
    for (const std::string& item : Split(aText, ',')) {
        const auto ends = Split(item, '-');
        int sm = 0, sd = 0, em = 0, ed = 0;
        bool ok = false;
        if (ends.size() == 1)
            ok = ParseMonthDay(ends[0], sm, sd) && ((em = sm), (ed = sd), true);
        else if (ends.size() == 2)
            ok = ParseMonthDay(ends[0], sm, sd) && ParseMonthDay(ends[1], em, ed);
        if (!ok) {
            aError = "--days: '" + item + "' is not a day range M/D-M/D";
            return false;
        }
        // Example: "12/1-1/31" starts later in the year than it ends, so it is refused here
        // instead of being taken as a wrap.
        if (DayNumber(sm, sd) > DayNumber(em, ed)) {
            aError =
                "--days: '" + item + "' runs over the year end; give it as two ranges (M/D-12/31,1/1-M/D)";
            return false;
        }
        calendar.MarkRanges({{"", PackDayRange(sm, sd, em, ed)}});
    }
    // The calendar orders the ranges and joins overlapping or touching ones, as the dialog does.
    aRanges = calendar.BuildRanges();
    // A set that joins into the whole year, such as "1/1-6/30,7/1-12/31", gets the text
    // kAllObservations instead of its dates.
    if (aRanges.size() == 1 && aRanges[0].Range == PackDayRange(1, 1, 12, 31))
        aRanges[0].Text = kAllObservations;
    return true;
}

// The input and each of the eight names are upper-cased before comparing, so "iii1" and "III1"
// both give 2, the position in names.
int DispersionClassIndex(const std::string& aName) {
    static const char* const names[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown", "Total"};
    std::string upper = aName;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 8; ++i) {
        std::string name = names[i];
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == name)
            return i;
    }
    return -1;
}

bool ParseIntRange(const std::string& aText, int aMin, int aMax, std::pair<int, int>& aRange,
                   std::string& aError) {
    // A single number N means N-N, and the order of the two ends is not checked here; the --years
    // case checks it itself. Because '-' splits the text, a negative number such as "-3" has an
    // empty first part and fails. Example with 0..23: "22-2" gives {22,2}, and "24" fails.
    const auto parts = Split(aText, '-');
    int a = 0, b = 0;
    const bool ok = (parts.size() == 1 && ToInt(parts[0], a) && ((b = a), true)) ||
                    (parts.size() == 2 && ToInt(parts[0], a) && ToInt(parts[1], b));
    if (!ok || a < aMin || a > aMax || b < aMin || b > aMax) {
        aError =
            "'" + aText + "' is not a range N1-N2 of " + std::to_string(aMin) + ".." + std::to_string(aMax);
        return false;
    }
    aRange = {a, b};
    return true;
}

// aBounds is cleared first and, if a later item fails, holds the items read so far. Each bound
// lies in [0,1000) and must be above the one before: "0.5,2,5" passes, while "2,2" and "5,2" fail.
// "" fails as one empty item. The count limit is checked after all items are read, so ten rising
// bounds fail only at the end.
bool ParseClassBounds(const std::string& aText, std::vector<double>& aBounds, std::string& aError) {
    aBounds.clear();
    for (const std::string& item : Split(aText, ',')) {
        double v = 0;
        // Written so that NaN fails too: every comparison with it is false.
        if (!ToDouble(item, v) || !(v >= 0 && v < 1000)) {
            aError = "--classes: '" + item + "' is not a speed in m/s";
            return false;
        }
        if (!aBounds.empty() && v <= aBounds.back()) {
            aError = "--classes: the lower bounds must rise";
            return false;
        }
        aBounds.push_back(v);
    }
    if (aBounds.size() > 9) {
        aError = "--classes: at most nine classes";
        return false;
    }
    return true;
}

bool ParseKmlOption(const std::string& aName, const std::string& aValue, TCliOptions& aOptions,
                    std::string& aError) {
    // --kml only stores its folder; any other name is taken as --lat if it matches, otherwise as
    // --lon.
    if (aName == "--kml") {
        if (aValue.empty()) {
            aError = "--kml needs a folder";
            return false;
        }
        aOptions.Kml.Folder = aValue;
        return true;
    }
    const bool lat = aName == "--lat";
    const double limit = lat ? 90 : 180;
    double v = 0;
    // Both ends are included, so --lat 90 passes and --lat 90.5 fails. The negated test refuses
    // NaN, as in ParseClassBounds.
    if (!ToDouble(aValue, v) || !(v >= -limit && v <= limit)) {
        aError = aName + ": '" + aValue + "' is not " + (lat ? "a latitude" : "a longitude") +
                 " in degrees of -" + (lat ? "90..90" : "180..180");
        return false;
    }
    (lat ? aOptions.Kml.Latitude : aOptions.Kml.Longitude) = v;
    return true;
}

bool CheckKmlOptions(const TCliOptions& aOptions, std::string& aError) {
    const TCliKmlOptions& k = aOptions.Kml;
    // Requires both coordinates or neither, so after this check Latitude alone tells whether a
    // position was given.
    if (k.Latitude.has_value() != k.Longitude.has_value()) {
        aError = "--lat and --lon go together";
        return false;
    }
    if (k.Latitude && k.Folder.empty()) {
        aError = "--lat and --lon place the rose of --kml DIR; no --kml given";
        return false;
    }
    return true;
}

namespace {

// What a run option does. False with aError for a bad value.
bool ApplyRunOption(const TGivenOption& aGiven, TCliParseResult& aResult, std::string& aError) {
    // The lambdas return false through fail, so a case can end with "return fail(...)". needsFile
    // refuses an empty value. picture and printed refuse a name without the right extension before
    // adding it to their list.
    TCliOptions& o = aResult.Options;
    const std::string arg = aGiven.Row->Name;
    const std::string& value = aGiven.Value;
    const auto fail = [&](std::string aText) {
        aError = std::move(aText);
        return false;
    };
    const auto needsFile = [&](std::string& aField, const char* aWhat = "a file name") {
        if (value.empty())
            return fail(arg + " needs " + aWhat);
        aField = value;
        return true;
    };
    const auto picture = [&](std::vector<std::string>& aFiles, const char* aExtensions) {
        if (!HasPictureExtension(value))
            return fail(arg + ": '" + value + "' must end in " + aExtensions);
        aFiles.push_back(value);
        return true;
    };
    const auto printed = [&](std::vector<std::string>& aFiles) {
        if (!HasExtension(value, "pdf"))
            return fail(arg + ": '" + value + "' must end in .pdf");
        aFiles.push_back(value);
        return true;
    };
    std::string error;
    switch (aGiven.Row->Id) {
    // --help, --version and --list-formats rank in that order, whatever order they come in.
    // "--list-formats --version" ends as caVersion, "--version --help" as caHelp, and "--help
    // --list-formats" stays caHelp.
    case coHelp:
        aResult.Action = TCliAction::caHelp;
        return true;
    case coVersion:
        if (aResult.Action != TCliAction::caHelp)
            aResult.Action = TCliAction::caVersion;
        return true;
    case coListFormats:
        if (aResult.Action == TCliAction::caRun)
            aResult.Action = TCliAction::caListFormats;
        return true;
    case coSectors: {
        int n = 0;
        if (!ToInt(value, n) || n < 4 || n > 36)
            return fail("--sectors: '" + value + "' is not a sector count of 4..36");
        o.Sectors = n;
        return true;
    }
    case coClasses: {
        // The value is parsed into a local, so o.Classes stays unset when it is bad; --days below
        // works the same way.
        std::vector<double> bounds;
        if (!ParseClassBounds(value, bounds, aError))
            return false;
        o.Classes = bounds;
        return true;
    }
    case coDays: {
        std::vector<TDayRange> ranges;
        if (!ParseDayRanges(value, ranges, aError))
            return false;
        o.Days = ranges;
        return true;
    }
    // ParseIntRange's message goes into the local error and gets the option name in front. A range
    // whose first hour is after its last, e.g. 22-2, is kept as given.
    case coHours: {
        std::pair<int, int> r;
        if (!ParseIntRange(value, 0, 23, r, error))
            return fail("--hours: " + error);
        o.Hours = r;
        return true;
    }
    case coYears: {
        std::pair<int, int> r;
        if (!ParseIntRange(value, 1, 9999, r, error))
            return fail("--years: " + error);
        if (r.first > r.second)
            return fail("--years: the first year comes after the last");
        o.Years = r;
        return true;
    }
    case coHoursFile:
        return needsFile(o.HoursFile);
    case coUnits:
        if (value == "knots")
            o.Units = TCliUnits::cuKnots;
        else if (value == "ms" || value == "m/s")
            o.Units = TCliUnits::cuMetresPerSecond;
        else
            return fail("--units: '" + value + "' is neither knots nor ms");
        return true;
    case coDisplay:
        o.DisplayGiven = true;
        if (value == "speed")
            o.Report.DisplayType = dtWindSpeed;
        else if (value == "stability")
            o.Report.DisplayType = dtStability;
        else if (value == "rain")
            o.Report.DisplayType = dtRainRate;
        else
            return fail(BadChoice(arg, value, "speed, stability or rain"));
        return true;
    case coOrientation:
        if (value != "from" && value != "to")
            return fail(BadChoice(arg, value, "from or to"));
        o.Report.FlowVector = value == "to";
        return true;
    case coPrecipitationIntensity:
        o.Report.RainUse = true;
        return true;
    case coDispersionClass: {
        const int index = DispersionClassIndex(value);
        if (index < 0)
            return fail("--dispersion-class: '" + value + "' is none of I, II, III1, III2, IV, V, Unknown, Total");
        o.DispersionClass = index;
        return true;
    }
    case coOnlyRainHours:
        o.OnlyRainHours = true;
        return true;
    case coPrecipitation:
        return needsFile(o.Precipitation, "a block label");
    case coMetricHuswo:
        o.MetricHuswo = true;
        return true;
    case coSummary:
        o.Summary = true;
        return true;
    case coPercent:
        o.Report.Percents = true;
        return true;
    // Whichever of --degrees and --compass comes last decides.
    case coDegrees:
    case coCompass:
        o.Report.Degrees = aGiven.Row->Id == coDegrees;
        return true;
    case coReport:
        return needsFile(o.Report.ReportFile);
    case coCsvCount:
        return needsFile(o.Report.CsvCountFile);
    case coCsvDist:
        return needsFile(o.Report.CsvDistFile);
    // An empty --run-id is accepted; RunIDGiven tells it apart from no --run-id at all.
    case coRunId:
        o.Report.RunID = value;
        o.Report.RunIDGiven = true;
        return true;
    case coErrors:
        o.Errors = true;
        return true;
    case coBy: {
        const auto kind = PeriodKindFromName(value);
        // PeriodKindFromName gives no value for an unknown name, and pkNone is refused too, so
        // --by always names a split.
        if (!kind || *kind == pkNone)
            return fail("--by: '" + value + "' is none of season, month, hour, year");
        o.By = *kind;
        return true;
    }
    case coCompleteness:
        o.Completeness = true;
        return true;
    case coCompletenessThreshold: {
        double p = 0;
        if (!ToDouble(value, p) || !(p >= 0 && p <= 100))
            return fail("--completeness-threshold: '" + value + "' is not a percentage of 0..100");
        o.CompletenessThreshold = p;
        return true;
    }
    case coCompletenessCsv:
        return needsFile(o.CompletenessCsv);
    case coHoursCsv:
        return needsFile(o.HoursCsv);
    case coVersus:
        if (value.empty())
            return fail("--versus needs a met data file");
        o.Versus.push_back(value);
        return true;
    case coConcurrent:
        o.Concurrent = true;
        return true;
    case coLabelA:
        o.LabelA = value;
        return true;
    case coLabelB:
        o.LabelB = value;
        return true;
    case coRose:
        return picture(o.Pictures.Roses, ".png, .bmp, .svg or .pdf");
    case coGraph:
        return picture(o.Pictures.Graphs, ".png, .bmp, .svg or .pdf");
    case coPage:
        return picture(o.Pictures.Pages, ".pdf, .png, .svg or .bmp");
    case coSize: {
        int size = 0;
        // ToInt runs first, so value[0] is read only for a non-empty value. A leading '+', which
        // ToInt would accept, is refused here.
        if (!ToInt(value, size) || value[0] == '+' || size < 1 || size > 20000)
            return fail("--size: '" + value + "' is not a width of 1..20000 pixels");
        o.Pictures.Size = size;
        o.Pictures.SizeGiven = true;
        return true;
    }
    case coTitle:
        o.Pictures.Title = value;
        return true;
    case coLandscape:
        o.Pictures.Landscape = true;
        return true;
    case coPaper: {
        // Matched in any case and stored in lower case: "A4" is kept as "a4".
        std::string lower = value;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "letter" && lower != "a4")
            return fail("--paper: '" + value + "' is neither letter nor a4");
        o.Pictures.Paper = lower;
        return true;
    }
    case coPrintReport:
        return printed(o.Pictures.PrintReports);
    case coPrintGraph:
        return printed(o.Pictures.PrintGraphs);
    case coPrintDateRange:
        return printed(o.Pictures.PrintDateRanges);
    case coPrintCompleteness:
        // One report, where the other printed outputs may be given again; the same check of the name.
        if (!HasExtension(value, "pdf"))
            return fail(arg + ": '" + value + "' must end in .pdf");
        o.PrintCompleteness = value;
        return true;
    case coKml:
    case coLat:
    case coLon:
        return ParseKmlOption(arg, value, o, aError);
    // Both options start a command of their own: the action is set, and Files becomes the one
    // named file, replacing any given before.
    case coImportStations:
    case coMakeDemo:
        if (value.empty())
            return fail(arg + " needs a file name");
        aResult.Action = aGiven.Row->Id == coMakeDemo ? TCliAction::caMakeDemo : TCliAction::caImportStations;
        o.Files = {value};
        return true;
    case coJson:
        o.Json = true;
        return true;
    // Listed so that the switch names every TCliOptionId; all of these reach the unknown-option
    // message after the switch.
    case coLater:
    case coImportSheet:
    case coSheetColumns:
    case coSheetMissing:
    case coSheetSpeedUnit:
    case coSheetPrecipitationUnit:
    case coSheetFirstRow:
    case coSheetLastRow:
    case coSheetHours0023:
    case coSheetCsvSeparator:
    case coSheetDecimalComma:
    case coSheetStation:
    case coSheetName:
    case coSheetState:
    case coSheetLat:
    case coSheetLon:
    case coSheetTz:
    case coSheetElevation:
    case coSheetOut:
        break; // not options of a run: the tokenizer gives none of them here
    }
    return fail("unknown option '" + arg + "'");
}

} // namespace

// Action stays caRun unless an option changes it. Every check after the option loop applies only
// to caRun, so "kavrel --help" with no file succeeds, while "kavrel" alone fails with "no met data
// file given".
TCliParseResult ParseCommandLine(const std::vector<std::string>& aArgs) {
    TCliParseResult result;
    TCliOptions& o = result.Options;
    auto fail = [&](std::string aError) {
        result.Action = TCliAction::caError;
        result.Error = std::move(aError);
        return result;
    };
    TTokenizedLine line = TokenizeCommandLine(aArgs);
    // --import-sheet anywhere on the line makes the tokenizer choose the import command, which
    // this parser refuses.
    if (line.Command != ccRun)
        return fail("--import-sheet takes the options of the import only");
    // An option's error comes before a later argument's: the options are applied up to the first bad one.
    for (const TGivenOption& given : line.Options) {
        std::string error;
        if (!ApplyRunOption(given, result, error))
            return fail(error);
        // A single option carried out by kavrel-pictures marks the whole run as needing that
        // program.
        o.NeedsPictures = o.NeedsPictures || given.Row->Program == cpPictures;
        // --make-demo and --import-stations are commands of their own: what follows them is not read.
        if (result.Action == TCliAction::caMakeDemo || result.Action == TCliAction::caImportStations)
            return result;
    }
    // The tokenizer's error, such as an unknown option, is reported only after the options it did
    // accept were applied without error.
    if (!line.Error.empty())
        return fail(line.Error);
    o.Files.insert(o.Files.end(), line.Files.begin(), line.Files.end());
    if (result.Action == TCliAction::caRun && o.Files.empty())
        return fail("no met data file given");
    if (std::string error; result.Action == TCliAction::caRun && !CheckKmlOptions(o, error))
        return fail(error);
    // Example: "--completeness-threshold 80 a.met" alone fails here; adding --completeness makes
    // it pass.
    if (result.Action == TCliAction::caRun && o.CompletenessThreshold && !o.Completeness &&
        o.CompletenessCsv.empty() && o.PrintCompleteness.empty())
        return fail("--completeness-threshold sets the threshold of --completeness, --completeness-csv or "
                    "--print-completeness; none is given");
    if (result.Action == TCliAction::caRun && o.Versus.empty()) {
        if (o.Concurrent)
            return fail("--concurrent compares with the files of --versus; no --versus given");
        if (!o.LabelA.empty() || !o.LabelB.empty())
            return fail("--label-a and --label-b name the sets of --versus; no --versus given");
    }
    return result;
}

// Returns pairs of option name and path in a fixed order, each list in the order given; an empty
// path adds nothing.
std::vector<std::pair<std::string, std::string>> OutputFiles(const TCliOptions& aOptions) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto add = [&](const char* aOption, const std::string& aPath) {
        if (!aPath.empty())
            out.emplace_back(aOption, aPath);
    };
    const auto addAll = [&](const char* aOption, const std::vector<std::string>& aPaths) {
        for (const std::string& p : aPaths)
            add(aOption, p);
    };
    add("--report", aOptions.Report.ReportFile);
    add("--csv-count", aOptions.Report.CsvCountFile);
    add("--csv-dist", aOptions.Report.CsvDistFile);
    addAll("--rose", aOptions.Pictures.Roses);
    addAll("--graph", aOptions.Pictures.Graphs);
    addAll("--page", aOptions.Pictures.Pages);
    addAll("--print-report", aOptions.Pictures.PrintReports);
    // The export writes one document into its folder.
    if (!aOptions.Kml.Folder.empty())
        add("--kml", (std::filesystem::path(aOptions.Kml.Folder) / (std::string(kRosePlotSceneID) + ".kml")).string());
    return out;
}

// Lists the met files of set A, then those of --versus, then the hour list when one is given.
std::vector<std::string> InputFiles(const TCliOptions& aOptions) {
    std::vector<std::string> in = aOptions.Files;
    in.insert(in.end(), aOptions.Versus.begin(), aOptions.Versus.end());
    if (!aOptions.HoursFile.empty())
        in.push_back(aOptions.HoursFile);
    return in;
}

// The fixed head and the exit codes wrap the option list that OptionUsageText builds from the
// table.
std::string UsageText() {
    return "Usage: kavrel [OPTIONS] FILE...\n"
           "       kavrel --import-sheet BOOK --columns ... --station ID ... --out FILE.sam\n"
           "Reads hourly met data files in list order and prints the Met Data Information figures.\n"
           "\n" +
           OptionUsageText() +
           "\n"
           "Exit codes: 0 success, 1 a file could not be read, 2 bad arguments, 3 the rose has nothing to\n"
           "draw (every hour counted was calm, or none has the value shown): --rose, --page and --kml\n"
           "write nothing and say why, the figures and the other outputs are still written.\n"
           "The manual: man kavrel; worked examples with pictures: Help > Contents in kavrel-view.\n";
}
