#include "cli/CliOptions.h"

#include "cli/CliImportSheet.h"

#include "engine/CalendarSelection.h"
#include "kml/kmlExporter_WindRose.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace {

bool ToInt(const std::string& s, int& v) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == e;
}

bool ToDouble(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    const auto r = std::from_chars(b, e, v);
    return !s.empty() && r.ec == std::errc() && r.ptr == e;
}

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

bool ParseMonthDay(const std::string& s, int& m, int& d) {
    const auto parts = Split(s, '/');
    return parts.size() == 2 && ToInt(parts[0], m) && ToInt(parts[1], d) && d >= 1 && d <= DaysInLeapMonth(m);
}

// Options that take a value; the rest are switches.
const std::set<std::string> kValueOptions = {"--sectors",
                                             "--classes",
                                             "--days",
                                             "--hours",
                                             "--years",
                                             "--hours-file",
                                             "--units",
                                             "--make-demo",
                                             "--dispersion-class",
                                             "--precipitation",
                                             "--kml",
                                             "--lat",
                                             "--lon",
                                             "--import-stations",
                                             "--by",
                                             "--completeness-threshold",
                                             "--completeness-csv",
                                             "--hours-csv",
                                             "--print-completeness",
                                             "--versus",
                                             "--label-a",
                                             "--label-b"};
// Options of the tool that this build does not offer yet.
const std::set<std::string> kLaterOptions = {"--sector-angles", "--class-set"};

} // namespace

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
        if (DayNumber(sm, sd) > DayNumber(em, ed)) {
            aError =
                "--days: '" + item + "' runs over the year end; give it as two ranges (M/D-12/31,1/1-M/D)";
            return false;
        }
        calendar.MarkRanges({{"", PackDayRange(sm, sd, em, ed)}});
    }
    // The calendar orders the ranges and joins overlapping or touching ones, as the dialog does.
    aRanges = calendar.BuildRanges();
    if (aRanges.size() == 1 && aRanges[0].Range == PackDayRange(1, 1, 12, 31))
        aRanges[0].Text = kAllObservations;
    return true;
}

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

TCliParseResult ParseCommandLine(const std::vector<std::string>& aArgs) {
    TCliParseResult result;
    TCliOptions& o = result.Options;
    auto fail = [&](std::string aError) {
        result.Action = TCliAction::caError;
        result.Error = std::move(aError);
        return result;
    };
    bool onlyFiles = false;
    for (size_t i = 0; i < aArgs.size(); ++i) {
        std::string arg = aArgs[i];
        if (onlyFiles || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!onlyFiles && arg.size() > 1 && arg[0] == '-')
                return fail("unknown option '" + arg + "'");
            o.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--display" || arg.rfind("--display=", 0) == 0)
            o.DisplayGiven = true;
        try {
            if (ParseReportOption(aArgs, i, o.Report) || ParsePictureOption(aArgs, i, o.Pictures))
                continue;
        } catch (const std::invalid_argument& e) {
            return fail(e.what());
        }
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        if (kLaterOptions.count(arg))
            return fail(arg + " is not available in this version of kavrel");
        if (kValueOptions.count(arg)) {
            if (!hasValue) {
                if (i + 1 >= aArgs.size())
                    return fail(arg + " needs a value");
                value = aArgs[++i];
            }
        } else if (hasValue) {
            return fail(arg + " takes no value");
        }
        std::string error;
        if (arg == "--help")
            result.Action = TCliAction::caHelp;
        else if (arg == "--version")
            result.Action = result.Action == TCliAction::caHelp ? result.Action : TCliAction::caVersion;
        else if (arg == "--list-formats") {
            if (result.Action == TCliAction::caRun)
                result.Action = TCliAction::caListFormats;
        } else if (arg == "--sectors") {
            int n = 0;
            if (!ToInt(value, n) || n < 4 || n > 36)
                return fail("--sectors: '" + value + "' is not a sector count of 4..36");
            o.Sectors = n;
        } else if (arg == "--classes") {
            std::vector<double> bounds;
            if (!ParseClassBounds(value, bounds, error))
                return fail(error);
            o.Classes = bounds;
        } else if (arg == "--days") {
            std::vector<TDayRange> ranges;
            if (!ParseDayRanges(value, ranges, error))
                return fail(error);
            o.Days = ranges;
        } else if (arg == "--hours") {
            std::pair<int, int> r;
            if (!ParseIntRange(value, 0, 23, r, error))
                return fail("--hours: " + error);
            o.Hours = r;
        } else if (arg == "--years") {
            std::pair<int, int> r;
            if (!ParseIntRange(value, 1, 9999, r, error))
                return fail("--years: " + error);
            if (r.first > r.second)
                return fail("--years: the first year comes after the last");
            o.Years = r;
        } else if (arg == "--hours-file") {
            if (value.empty())
                return fail("--hours-file needs a file name");
            o.HoursFile = value;
        } else if (arg == "--units") {
            if (value == "knots")
                o.Units = TCliUnits::cuKnots;
            else if (value == "ms" || value == "m/s")
                o.Units = TCliUnits::cuMetresPerSecond;
            else
                return fail("--units: '" + value + "' is neither knots nor ms");
        } else if (arg == "--make-demo") {
            if (value.empty())
                return fail("--make-demo needs a file name");
            result.Action = TCliAction::caMakeDemo;
            o.Files = {value};
            return result;
        } else if (arg == "--kml" || arg == "--lat" || arg == "--lon") {
            if (!ParseKmlOption(arg, value, o, error))
                return fail(error);
        } else if (arg == "--import-stations") {
            if (value.empty())
                return fail("--import-stations needs a file name");
            result.Action = TCliAction::caImportStations;
            o.Files = {value};
            return result;
        } else if (arg == "--dispersion-class") {
            const int index = DispersionClassIndex(value);
            if (index < 0)
                return fail("--dispersion-class: '" + value +
                            "' is none of I, II, III1, III2, IV, V, Unknown, Total");
            o.DispersionClass = index;
        } else if (arg == "--by") {
            const auto kind = PeriodKindFromName(value);
            if (!kind || *kind == pkNone)
                return fail("--by: '" + value + "' is none of season, month, hour, year");
            o.By = *kind;
        } else if (arg == "--completeness-threshold") {
            double p = 0;
            if (!ToDouble(value, p) || !(p >= 0 && p <= 100))
                return fail("--completeness-threshold: '" + value + "' is not a percentage of 0..100");
            o.CompletenessThreshold = p;
        } else if (arg == "--completeness-csv" || arg == "--hours-csv") {
            if (value.empty())
                return fail(arg + " needs a file name");
            (arg == "--hours-csv" ? o.HoursCsv : o.CompletenessCsv) = value;
        } else if (arg == "--print-completeness") {
            if (value.size() < 5 || value.compare(value.size() - 4, 4, ".pdf") != 0)
                return fail("--print-completeness: '" + value + "' must end in .pdf");
            o.PrintCompleteness = value;
        } else if (arg == "--completeness")
            o.Completeness = true;
        else if (arg == "--precipitation") {
            if (value.empty())
                return fail("--precipitation needs a block label");
            o.Precipitation = value;
        } else if (arg == "--versus") {
            if (value.empty())
                return fail("--versus needs a met data file");
            o.Versus.push_back(value);
        } else if (arg == "--label-a" || arg == "--label-b") {
            (arg == "--label-a" ? o.LabelA : o.LabelB) = value;
        } else if (arg == "--concurrent")
            o.Concurrent = true;
        else if (arg == "--only-rain-hours")
            o.OnlyRainHours = true;
        else if (arg == "--metric-huswo")
            o.MetricHuswo = true;
        else if (arg == "--errors")
            o.Errors = true;
        else if (arg == "--json")
            o.Json = true;
        else if (arg == "--summary")
            o.Summary = true;
        else
            return fail("unknown option '" + arg + "'");
    }
    if (result.Action == TCliAction::caRun && o.Files.empty())
        return fail("no met data file given");
    if (std::string error; result.Action == TCliAction::caRun && !CheckKmlOptions(o, error))
        return fail(error);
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

std::vector<std::string> InputFiles(const TCliOptions& aOptions) {
    std::vector<std::string> in = aOptions.Files;
    in.insert(in.end(), aOptions.Versus.begin(), aOptions.Versus.end());
    if (!aOptions.HoursFile.empty())
        in.push_back(aOptions.HoursFile);
    return in;
}

// Grouped as the manual's option list is; each option sits in one group.
std::string UsageText() {
    return "Usage: kavrel [OPTIONS] FILE...\n"
           "Reads hourly met data files in list order and prints the Met Data Information figures.\n"
           "\n"
           "Input and filters:\n"
           "  --sectors N            direction sectors, 4..36 (default 16)\n"
           "  --classes B1,B2,...    speed class lower bounds in m/s (up to nine, rising)\n"
           "  --days M/D-M/D[,...]   day ranges within the year, e.g. 6/1-8/31 or 1/1-1/31,7/1-7/31\n"
           "  --hours H1-H2          time of day window, 0..23; 22-3 runs over midnight\n"
           "  --years Y1-Y2          first and last year counted\n"
           "  --hours-file FILE      only the hours listed in FILE (one YYYYMMDDHH key a line)\n"
           "  --units knots|ms       unit of the speeds (default: as the window chooses for the format)\n" +
           ReportCountingUsage() +
           "  --dispersion-class C   dispersion-class data: count class C only (I, II, III1, III2, IV, V,\n"
           "                         Unknown; default Total)\n"
           "  --only-rain-hours      dispersion-class series with rain: count the raining hours only\n"
           "  --precipitation LABEL  statistics (AKS) files: count the precipitation block LABEL only\n"
           "  --metric-huswo         HUSWO files hold metric units\n"
           "\n"
           "Tables and reports:\n"
           "  --summary              the Met Data Information figures (the default output)\n" +
           ReportTablesUsage() +
           "  --errors               print each file's report of incomplete/missing records\n"
           "  --by season|month|hour|year\n"
           "                         also one table per period (DJF MAM JJA SON; Jan..Dec; the hour bands\n"
           "                         00-05 06-11 12-17 18-23 of the file's hours; each year) in the JSON,\n"
           "                         and with --rose one picture with a grid of roses, one per period\n"
           "  --completeness         valid hours per year and quarter and per year and month against the\n"
           "                         calendar hours the filters keep, the longest runs of missing hours and\n"
           "                         the hours read twice (with --json: \"completeness\", \"gaps\", \"duplicates\")\n"
           "  --completeness-threshold P\n"
           "                         a period meets the threshold with P % of its hours valid (default 90)\n"
           "  --completeness-csv FILE\n"
           "                         the completeness rows as CSV\n"
           "  --hours-csv FILE       one row per hour read, as counted: date and hour as the file gives them\n"
           "                         and as ISO 8601, direction, speed (m/s), sector, class and status (used,\n"
           "                         calm, incomplete with the reason); its rows add up to the count table\n"
           "\n"
           "Comparing two data sets (the files named are set A):\n"
           "  --versus FILE          a file of set B (repeatable), read with the same options; adds the\n"
           "                         comparison of both sets to the output; --rose and --page draw both\n"
           "  --concurrent           count only the date-hours counted in both sets\n"
           "  --label-a TEXT         name of set A (default: its station's name, or its file's name)\n"
           "  --label-b TEXT         name of set B\n"
           "\n"
           "Pictures and pages:\n" +
           PictureOptionsUsage() +
           "  --print-completeness FILE.pdf\n"
           "                         the printed completeness report, as the window prints it\n"
           "\n"
           "Google Earth:\n"
           "  --kml DIR              Google Earth export of the rose into DIR (\"KML Exports.kml\")\n"
           "  --lat D --lon D        the rose's centre in degrees (north and east positive); default:\n"
           "                         the position the files or the station list give\n"
           "\n"
           "Stations and import:\n"
           "  --import-stations FILE add the stations of FILE (NOAA station history CSV, XML list or\n"
           "                         semicolon text) to the user's station list\n" +
           ImportSheetUsage() +
           "\n"
           "Output:\n"
           "  --json                 the figures as one JSON object on standard output\n"
           "  --list-formats         the formats kavrel reads, in the order it tries them\n"
           "  --make-demo FILE       write a synthetic year of hourly wind (a SAMSON file) to FILE\n"
           "  --version              the program's version\n"
           "  --help                 this text\n"
           "\n"
           "Exit codes: 0 success, 1 a file could not be read, 2 bad arguments, 3 the rose has nothing to\n"
           "draw (every hour counted was calm, or none has the value shown): --rose, --page and --kml\n"
           "write nothing and say why, the figures and the other outputs are still written.\n"
           "The manual: man kavrel; worked examples with pictures: Help > Contents in kavrel-view.\n";
}
