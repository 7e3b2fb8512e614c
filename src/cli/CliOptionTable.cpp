/*
 * Holds one table of option rows and derives every view of the command line from it: the
 * tokenizer, the --help text, the Markdown manual and the bash completion script. Each row gives
 * the option's id, name, value placeholder, value kind, choice list, command, group, the part that
 * implements it, its help text and an optional longer manual text. TokenizeCommandLine first
 * settles the command from the whole argument list (CommandOf). It then looks up each option only
 * among that command's rows, so a name such as --lat resolves to a different row for the import
 * than for a run. Groups are listed in the order of kCliGroups, and options within a group in the
 * order of kCliOptions.
 */
#include "cli/CliOptionTable.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// In the order --help and the manual list them.
const std::vector<TCliOptionRow> kCliOptions = {
    // Input and filters.
    {coSectors, "--sectors", "N", cvText, nullptr, ccRun, cgInput, cpKavrel,
     "direction sectors, 4..36 (default 16)"},
    {coClasses, "--classes", "B1,B2,...", cvText, nullptr, ccRun, cgInput, cpKavrel,
     "speed class lower bounds in m/s (up to nine, rising)"},
    {coDays, "--days", "M/D-M/D[,...]", cvText, nullptr, ccRun, cgInput, cpKavrel,
     "day ranges within the year, e.g. 6/1-8/31 or 1/1-1/31,7/1-7/31"},
    {coHours, "--hours", "H1-H2", cvText, nullptr, ccRun, cgInput, cpKavrel,
     "time of day window, 0..23; 22-3 runs over midnight"},
    {coYears, "--years", "Y1-Y2", cvText, nullptr, ccRun, cgInput, cpKavrel, "first and last year counted"},
    {coHoursFile, "--hours-file", "FILE", cvFile, nullptr, ccRun, cgInput, cpKavrel,
     "only the hours listed in FILE (one YYYYMMDDHH key a line)"},
    {coUnits, "--units", "knots|ms", cvChoice, "knots ms", ccRun, cgInput, cpKavrel,
     "unit of the speeds (default: as the window chooses for the format)"},
    {coDisplay, "--display", "speed|stability|rain", cvChoice, "speed stability rain", ccRun, cgInput, cpKavrel,
     "the table's columns (default speed)"},
    {coOrientation, "--orientation", "from|to", cvChoice, "from to", ccRun, cgInput, cpKavrel,
     "wind direction (blowing from) or flow vector (blowing to)"},
    {coPrecipitationIntensity, "--precipitation-intensity", nullptr, cvNone, nullptr, ccRun, cgInput, cpKavrel,
     "precipitation intensity (mm/hr) in place of wind speed, for files\n"
     "that carry precipitation (SAMSON, HUSWO, ISC); --display rain on\n"
     "such files switches to it"},
    {coDispersionClass, "--dispersion-class", "C", cvChoice, "I II III1 III2 IV V Unknown Total", ccRun, cgInput,
     cpKavrel,
     "dispersion-class data: count class C only (I, II, III1, III2, IV, V,\n"
     "Unknown; default Total)"},
    {coOnlyRainHours, "--only-rain-hours", nullptr, cvNone, nullptr, ccRun, cgInput, cpKavrel,
     "dispersion-class series with rain: count the raining hours only"},
    {coPrecipitation, "--precipitation", "LABEL", cvText, nullptr, ccRun, cgInput, cpKavrel,
     "statistics (AKS) files: count the precipitation block LABEL only"},
    {coMetricHuswo, "--metric-huswo", nullptr, cvNone, nullptr, ccRun, cgInput, cpKavrel,
     "HUSWO files hold metric units"},

    // Tables and reports.
    {coSummary, "--summary", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "the Met Data Information figures (the default output)"},
    {coPercent, "--percent", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "the distribution table in percent instead of fractions"},
    {coDegrees, "--degrees", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "direction labels in degrees (the default)"},
    {coCompass, "--compass", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "direction labels in compass points"},
    {coReport, "--report", "FILE.txt", cvFile, nullptr, ccRun, cgTables, cpKavrel,
     "the frequency report (counts, then normalized values)"},
    {coCsvCount, "--csv-count", "FILE.csv", cvFile, nullptr, ccRun, cgTables, cpKavrel, "the count table as CSV"},
    {coCsvDist, "--csv-dist", "FILE.csv", cvFile, nullptr, ccRun, cgTables, cpKavrel,
     "the distribution table as CSV"},
    {coRunId, "--run-id", "TEXT", cvText, nullptr, ccRun, cgTables, cpKavrel,
     "the Run ID written at the head of the report (default: the\n"
     "station's name, as the window's Name field)"},
    {coErrors, "--errors", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "print each file's report of incomplete/missing records"},
    {coBy, "--by", "season|month|hour|year", cvChoice, "season month hour year", ccRun, cgTables, cpKavrel,
     "also one table per period (DJF MAM JJA SON; Jan..Dec; the hour bands\n"
     "00-05 06-11 12-17 18-23 of the file's hours; each year) in the JSON,\n"
     "and with --rose one picture with a grid of roses, one per period"},
    {coCompleteness, "--completeness", nullptr, cvNone, nullptr, ccRun, cgTables, cpKavrel,
     "valid hours per year and quarter and per year and month against the\n"
     "calendar hours the filters keep, the longest runs of missing hours and\n"
     "the hours read twice (with --json: \"completeness\", \"gaps\", \"duplicates\")"},
    {coCompletenessThreshold, "--completeness-threshold", "P", cvText, nullptr, ccRun, cgTables, cpKavrel,
     "a period meets the threshold with P % of its hours valid (default 90)"},
    {coCompletenessCsv, "--completeness-csv", "FILE", cvFile, nullptr, ccRun, cgTables, cpKavrel,
     "the completeness rows as CSV"},
    {coHoursCsv, "--hours-csv", "FILE", cvFile, nullptr, ccRun, cgTables, cpKavrel,
     "one row per hour read, as counted: date and hour as the file gives them\n"
     "and as ISO 8601, direction, speed (m/s), sector, class and status (used,\n"
     "calm, incomplete with the reason); its rows add up to the count table"},

    // Comparing two data sets.
    {coVersus, "--versus", "FILE", cvFile, nullptr, ccRun, cgCompare, cpKavrel,
     "a file of set B (repeatable), read with the same options; adds the\n"
     "comparison of both sets to the output; --rose and --page draw both"},
    {coConcurrent, "--concurrent", nullptr, cvNone, nullptr, ccRun, cgCompare, cpKavrel,
     "count only the date-hours counted in both sets"},
    {coLabelA, "--label-a", "TEXT", cvText, nullptr, ccRun, cgCompare, cpKavrel,
     "name of set A (default: its station's name, or its file's name)"},
    {coLabelB, "--label-b", "TEXT", cvText, nullptr, ccRun, cgCompare, cpKavrel, "name of set B"},

    // Pictures and pages.
    {coRose, "--rose", "FILE", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the wind rose and its legend as a picture (.png .bmp .svg .pdf);\n"
     "give it again for more files"},
    {coGraph, "--graph", "FILE", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the class frequency charts as a picture (.png .bmp .svg .pdf);\n"
     "give it again for more files"},
    {coSize, "--size", "PX", cvText, nullptr, ccRun, cgPictures, cpKavrel,
     "width of the picture in pixels, 1..20000 (default 1000; a --page\n"
     "bitmap: 150 dpi)"},
    {coTitle, "--title", "TEXT", cvText, nullptr, ccRun, cgPictures, cpKavrel,
     "a title above the rose; the first title line of the print page"},
    {coPage, "--page", "FILE", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the wind rose print page (.pdf .png .svg .bmp), title block and\n"
     "labels from the stored print preferences"},
    {coLandscape, "--landscape", nullptr, cvNone, nullptr, ccRun, cgPictures, cpKavrel,
     "the landscape print page instead of the portrait one"},
    {coPaper, "--paper", "letter|a4", cvChoice, "letter a4", ccRun, cgPictures, cpKavrel,
     "paper of --page and the printed reports (default: the locale's)"},
    {coPrintReport, "--print-report", "FILE.pdf", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the printed frequency report (counts and normalized)"},
    {coPrintGraph, "--print-graph", "FILE.pdf", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the printed class frequency charts (File > Print > Graph)"},
    {coPrintDateRange, "--print-date-range", "FILE.pdf", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the printed date range report"},
    {coPrintCompleteness, "--print-completeness", "FILE.pdf", cvFile, nullptr, ccRun, cgPictures, cpPictures,
     "the printed completeness report, as the window prints it"},

    // Google Earth.
    {coKml, "--kml", "DIR", cvFolder, nullptr, ccRun, cgGoogleEarth, cpPictures,
     "Google Earth export of the rose into DIR (\"KML Exports.kml\")"},
    {coLat, "--lat", "D", cvText, nullptr, ccRun, cgGoogleEarth, cpKavrel,
     "latitude of the rose's centre in degrees, north positive (with --lon;\n"
     "default: the position the files or the station list give)"},
    {coLon, "--lon", "D", cvText, nullptr, ccRun, cgGoogleEarth, cpKavrel,
     "longitude of the rose's centre in degrees, east positive"},

    // Stations and import.
    {coImportStations, "--import-stations", "FILE", cvFile, nullptr, ccRun, cgStations, cpKavrel,
     "add the stations of FILE (NOAA station history CSV, XML list or\n"
     "semicolon text) to the user's station list"},
    {coImportSheet, "--import-sheet", "BOOK", cvFile, nullptr, ccImportSheet, cgStations, cpSheets,
     "hourly data of the first sheet of BOOK (.xlsx .xlsm .ods .xml .xls .csv)\n"
     "into a SAMSON file, with these options (a book may inflate to 1 GiB and\n"
     "its first sheet hold 10,000,000 cells):",
     "turn the first sheet of a workbook of hourly data (.xlsx, .xlsm, .ods, .xml, .xls, .csv) into a SAMSON "
     "file, with the options below. A book may inflate to 1 GiB and its first sheet hold 10,000,000 cells; a "
     "bigger one is refused with a message naming the bound."},
    {coSheetColumns, "--columns", "FIELD=COL,...", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the columns, e.g. year=A,month=B,day=C,hour=D,direction=E,speed=F\n"
     "(precipitation=G too), or datetime=A,... (one time-stamp cell; 00:00\n"
     "is hour 24 of the day before; minutes other than 00 are an error)"},
    {coSheetMissing, "--missing", "FIELD=TEXT,...", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the text a field's cell holds when its value is missing"},
    {coSheetSpeedUnit, "--speed-unit", "ms|knots|mph|kmh|fts", cvChoice, "ms knots mph kmh fts", ccImportSheet,
     cgStations, cpSheets, "unit of the speed column (default knots)"},
    {coSheetPrecipitationUnit, "--precipitation-unit", "hundredths|inches|mm", cvChoice, "hundredths inches mm",
     ccImportSheet, cgStations, cpSheets,
     "unit of the precipitation column (default hundredths of inches)"},
    {coSheetFirstRow, "--first-row", "N", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "first row imported (default 1)"},
    {coSheetLastRow, "--last-row", "N", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "last row imported (default: the sheet's last row)"},
    {coSheetHours0023, "--hours-00-23", nullptr, cvNone, nullptr, ccImportSheet, cgStations, cpSheets,
     "the hours run 0..23 (default 1..24)"},
    {coSheetCsvSeparator, "--csv-separator", "comma|semicolon|tab|pipe", cvChoice, "comma semicolon tab pipe",
     ccImportSheet, cgStations, cpSheets,
     "a text book's separator (default: found from the file)"},
    {coSheetDecimalComma, "--decimal-comma", nullptr, cvNone, nullptr, ccImportSheet, cgStations, cpSheets,
     "a text book's numbers have a decimal comma (default: found from the file)"},
    {coSheetStation, "--station", "ID", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "station number, up to 5 characters (required)"},
    {coSheetName, "--name", "CITY", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "city where the station is, up to 22 characters (required)"},
    {coSheetState, "--state", "ST", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "state, 2 characters (required)"},
    {coSheetLat, "--lat", "D", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the station's latitude in decimal degrees, north positive (required)"},
    {coSheetLon, "--lon", "D", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the station's longitude in decimal degrees, east positive (required)"},
    {coSheetTz, "--tz", "H", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the station's hours from UTC, -12..12 (required)"},
    {coSheetElevation, "--elevation", "M", cvText, nullptr, ccImportSheet, cgStations, cpSheets,
     "the station's elevation in whole metres"},
    {coSheetOut, "--out", "FILE.sam", cvFile, nullptr, ccImportSheet, cgStations, cpSheets,
     "the SAMSON file written (required)"},

    // Output.
    {coJson, "--json", nullptr, cvNone, nullptr, ccRun, cgOutput, cpKavrel,
     "the figures as one JSON object on standard output"},
    {coListFormats, "--list-formats", nullptr, cvNone, nullptr, ccRun, cgOutput, cpKavrel,
     "the formats kavrel reads, in the order it tries them"},
    {coMakeDemo, "--make-demo", "FILE", cvFile, nullptr, ccRun, cgOutput, cpKavrel,
     "write a synthetic year of hourly wind (a SAMSON file) to FILE"},
    {coVersion, "--version", nullptr, cvNone, nullptr, ccRun, cgOutput, cpKavrel, "the program's version"},
    {coHelp, "--help", nullptr, cvNone, nullptr, ccRun, cgOutput, cpKavrel, "this text"},

    // Options of the tool that this build does not offer yet.
    {coLater, "--sector-angles", "LIST", cvText, nullptr, ccRun, cgNone, cpKavrel, ""},
    {coLater, "--class-set", "NAME", cvText, nullptr, ccRun, cgNone, cpKavrel, ""},
};

// Section order of the help and the manual. HelpTitle, when set, replaces Title in the --help text
// only. ManualNote is written after the group's entries in the manual only. No group here is
// cgNone, so the two coLater rows never reach either listing.
const std::vector<TCliGroupRow> kCliGroups = {
    {cgInput, "Input and filters", nullptr, nullptr},
    {cgTables, "Tables and reports", nullptr, nullptr},
    {cgCompare, "Comparing two data sets", "Comparing two data sets (the files named are set A)",
     "The files named are set A, the files of `--versus` set B, both read with the same options. The output "
     "gains the comparison: each set's figures, the direction frequency of each sector as percent of the set's "
     "non-calm hours, the difference B - A of each sector and class in percentage points, the direction overlap "
     "(the sum over the sectors of the smaller frequency: 100 when the directions are distributed alike), the "
     "prevailing sector, mean speed, calm frequency and vector-mean direction of each set, and the hours "
     "counted in both (`\"comparison\"` in the JSON). `--concurrent` counts only the date-hours counted in both "
     "sets, and adds the share of them whose directions lie within one sector of each other and their mean "
     "direction difference. With `--rose` both roses are drawn side by side on one scale with the direction "
     "outlines of both sets below (with `--by`, the grid of each set); `--page` prints the comparison page. The "
     "sets' names are their stations' (or their files'), unless given."},
    {cgPictures, "Pictures and pages", nullptr,
     "`--page` and the `--print-...` options make what File > Print makes, without a printer."},
    {cgGoogleEarth, "Google Earth", nullptr, nullptr},
    {cgStations, "Stations and import", nullptr, nullptr},
    {cgOutput, "Output", nullptr, nullptr},
};

constexpr std::size_t kHelpColumn = 25; // where the help text of an option starts

// "--sectors N" for a row with a placeholder, just "--summary" for a flag. The manual and the help
// both show this form.
std::string Synopsis(const TCliOptionRow& aRow) {
    return aRow.Value ? std::string(aRow.Name) + " " + aRow.Value : std::string(aRow.Name);
}

// Excludes coLater rows even when the group matches, so an option that only reports "not
// available" is never advertised.
bool IsListed(const TCliOptionRow& aRow, TCliGroup aGroup) {
    return aRow.Group == aGroup && aRow.Id != coLater;
}

// Splits at each '\n' and keeps empty pieces. A null text gives one empty line, so UsageEntry
// still ends the entry with a newline. Example: "a\nb" gives "a" and "b", while "a\n" gives "a"
// and "".
std::vector<std::string> Lines(const char* aText) {
    std::vector<std::string> lines;
    std::string text = aText ? aText : "";
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// "  --name VALUE           help" with the help at kHelpColumn; a longer synopsis has the help below it.
std::string UsageEntry(const TCliOptionRow& aRow, std::size_t aIndent) {
    std::string entry = std::string(aIndent, ' ') + Synopsis(aRow);
    const std::vector<std::string> lines = Lines(aRow.Help);
    // The +2 keeps at least two spaces between synopsis and help. Example: indent 2 plus
    // "--sectors N" (11) is 13, and 13+2 <= 25, so 12 spaces pad it to column 25. Indent 2 plus
    // "--precipitation-intensity" is 27, so its help starts on the next line at column 25.
    if (entry.size() + 2 > kHelpColumn)
        entry += "\n" + std::string(kHelpColumn, ' ');
    else
        entry += std::string(kHelpColumn - entry.size(), ' ');
    // Only the first help line follows the synopsis. Each further line is indented to kHelpColumn,
    // and every line ends with a newline.
    for (std::size_t i = 0; i < lines.size(); ++i)
        entry += (i == 0 ? "" : std::string(kHelpColumn, ' ')) + lines[i] + "\n";
    return entry;
}

// The help as one Markdown paragraph, the options it names set as code (else "--" would become a dash).
std::string ManualParagraph(const char* aText) {
    const std::string text = aText ? aText : "";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An option is "--" followed by a lowercase letter and not directly after a backtick, so
        // text already set as code is not wrapped twice. A plain "--" or "-- x" stays as it is.
        const bool option = text.compare(i, 2, "--") == 0 && i + 2 < text.size() &&
                            std::islower(static_cast<unsigned char>(text[i + 2])) && (i == 0 || text[i - 1] != '`');
        if (!option) {
            // Newlines become spaces, so help wrapped for the terminal reads as one Markdown
            // paragraph.
            out += text[i] == '\n' ? ' ' : text[i];
            continue;
        }
        std::size_t end = i + 2;
        // The name runs over lowercase letters, digits and hyphens. Example: "--display rain"
        // gives "`--display` rain", "--hours-00-23" is taken whole, and "--lon;" stops before the
        // ';'.
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                     std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        out += "`" + text.substr(i, end - i) + "`";
        // Set to the last character of the name because the loop's ++i moves past it.
        i = end - 1;
    }
    return out;
}

bool StartsWithOption(const std::string& aArg, const char* aName) {
    const std::size_t n = std::char_traits<char>::length(aName);
    // Matches the bare name or the name followed by '=', so "--import-sheet" and
    // "--import-sheet=book.xlsx" match but "--import-sheets" does not.
    return aArg.compare(0, n, aName) == 0 && (aArg.size() == n || aArg[n] == '=');
}

// Only rows of the given command are searched. An option of the other command is therefore unknown
// here, and the name shared by --lat/--lon rows resolves to the row of the command being parsed.
const TCliOptionRow* FindOption(const std::string& aName, TCliCommand aCommand) {
    for (const TCliOptionRow& row : kCliOptions)
        if (row.Command == aCommand && aName == row.Name)
            return &row;
    return nullptr;
}

} // namespace

const std::vector<TCliOptionRow>& CliOptionTable() {
    return kCliOptions;
}

const std::vector<TCliGroupRow>& CliGroupTable() {
    return kCliGroups;
}

// Linear search returning the first row with the id; both coLater rows share one id, so the first
// of them is returned. A missing id means the table and the enum disagree, so it throws
// logic_error rather than reporting a user error.
const TCliOptionRow& CliOption(TCliOptionId aId) {
    for (const TCliOptionRow& row : kCliOptions)
        if (row.Id == aId)
            return row;
    throw std::logic_error("no option row for an option id");
}

// The import is chosen when --import-sheet appears anywhere before "--", so options written before
// it are still parsed as import options. Arguments after "--" are file names and cannot switch the
// command.
TCliCommand CommandOf(const std::vector<std::string>& aArgs) {
    for (const std::string& arg : aArgs) {
        if (arg == "--")
            break;
        if (StartsWithOption(arg, CliOption(coImportSheet).Name))
            return ccImportSheet;
    }
    return ccRun;
}

// Stops at the first error with Error set, keeping the options and files gathered before it.
// Values are only split off here; their ranges and formats are checked by the callers.
TTokenizedLine TokenizeCommandLine(const std::vector<std::string>& aArgs) {
    TTokenizedLine line;
    line.Command = CommandOf(aArgs);
    // Appended to "unknown option" so that a run option given to the import reads, for example,
    // "unknown option '--rose' for --import-sheet".
    const char* const forCommand = line.Command == ccImportSheet ? " for --import-sheet" : "";
    bool onlyFiles = false;
    for (std::size_t i = 0; i < aArgs.size(); ++i) {
        std::string arg = aArgs[i];
        // Anything not starting with "--" is a file, and after "--" so is everything. A lone "-"
        // is a file, while "-x" is reported as an unknown option rather than taken as a file name.
        if (onlyFiles || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
                line.Error = "unknown option '" + arg + "'" + forCommand;
                return line;
            }
            line.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // "--name=value" splits at the first '='. The value may itself hold '=' and may be empty:
        // "--title=" gives an empty title with hasValue set.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        const TCliOptionRow* row = FindOption(arg, line.Command);
        if (row == nullptr) {
            line.Error = "unknown option '" + arg + "'" + forCommand;
            return line;
        }
        // coLater rows are found by name so that these options get their own message rather than
        // "unknown option".
        if (row->Id == coLater) {
            line.Error = arg + " is not available in this version of kavrel";
            return line;
        }
        // A missing "=value" is taken from the next argument whatever it looks like, so "--title
        // --json" uses "--json" as the title. A flag written with "=" is refused.
        if (row->Value != nullptr) {
            if (!hasValue) {
                if (i + 1 >= aArgs.size()) {
                    line.Error = arg + " needs a value";
                    return line;
                }
                value = aArgs[++i];
            }
        } else if (hasValue) {
            line.Error = arg + " takes no value";
            return line;
        }
        // Repeated options are appended each time in command-line order, so giving --rose twice
        // yields two entries and one picture each.
        line.Options.push_back({row, value});
    }
    return line;
}

// Run options are listed under their groups, each entry indented 2. In the stations group,
// --import-sheet follows the run options with the import's own options indented 4 beneath it as
// its sub-options. Import rows are skipped in the group loop because their command is not ccRun,
// so they appear only in this block.
std::string OptionUsageText() {
    std::string text;
    for (const TCliGroupRow& group : kCliGroups) {
        // A blank line separates groups; the first group starts the text without one.
        text += std::string(text.empty() ? "" : "\n") + (group.HelpTitle ? group.HelpTitle : group.Title) + ":\n";
        for (const TCliOptionRow& row : kCliOptions) {
            if (!IsListed(row, group.Group) || row.Id == coImportSheet || row.Command != ccRun)
                continue;
            text += UsageEntry(row, 2);
        }
        if (group.Group == cgStations) {
            text += UsageEntry(CliOption(coImportSheet), 2);
            for (const TCliOptionRow& row : kCliOptions)
                if (row.Command == ccImportSheet && row.Id != coImportSheet)
                    text += UsageEntry(row, 4);
        }
    }
    return text;
}

// Each entry uses Markdown definition-list form, "`synopsis`" then a line starting ":   ". The
// text is the row's Manual text when it has one, else its help, made into one paragraph by
// ManualParagraph. Groups use Title, never HelpTitle, and the import's options are prefixed with
// two spaces under --import-sheet.
std::string OptionManualMarkdown() {
    std::string text;
    const auto entry = [](const TCliOptionRow& aRow) {
        return "`" + Synopsis(aRow) + "`\n:   " + ManualParagraph(aRow.Manual ? aRow.Manual : aRow.Help) + "\n\n";
    };
    for (const TCliGroupRow& group : kCliGroups) {
        text += std::string("## ") + group.Title + "\n\n";
        for (const TCliOptionRow& row : kCliOptions)
            if (IsListed(row, group.Group) && row.Command == ccRun && row.Id != coImportSheet)
                text += entry(row);
        if (group.Group == cgStations) {
            text += entry(CliOption(coImportSheet));
            for (const TCliOptionRow& row : kCliOptions)
                if (row.Command == ccImportSheet && row.Id != coImportSheet)
                    text += "  " + entry(row);
        }
        // ManualNote is written as it stands, not run through ManualParagraph, so its options
        // carry their own backticks.
        if (group.ManualNote)
            text += std::string(group.ManualNote) + "\n\n";
    }
    return text;
}

// The script completes option names after a word starting with '-', and completes the value after
// an option by the option's kind. Everything else falls through to filename completion.
std::string OptionBashCompletion() {
    std::string names;
    std::string cases;
    std::vector<std::string> seen;
    for (const TCliOptionRow& row : kCliOptions) {
        // Names can occur twice (--lat and --lon have a run row and an import row), so the first
        // row decides the completion case and the name is listed once. coLater names are not
        // offered.
        if (row.Id == coLater || std::find(seen.begin(), seen.end(), row.Name) != seen.end())
            continue;
        seen.emplace_back(row.Name);
        names += (names.empty() ? "" : " ") + std::string(row.Name);
        // Choice options complete from the row's Choices list, and folder options complete
        // directories only. Text options return with nothing offered. File options and flags add
        // no case, so after them the script's final compgen -f offers files.
        switch (row.Kind) {
        case cvChoice:
            cases += std::string("        ") + row.Name + ") COMPREPLY=($(compgen -W \"" + row.Choices +
                     "\" -- \"$cur\")); return ;;\n";
            break;
        case cvFolder:
            cases += std::string("        ") + row.Name + ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n";
            break;
        case cvText:
            cases += std::string("        ") + row.Name + ") return ;;\n";
            break;
        case cvFile:
        case cvNone:
            break;
        }
    }
    return "# bash completion for kavrel, made from the tool's option table.\n"
           "_kavrel() {\n"
           "    local cur prev\n"
           "    COMPREPLY=()\n"
           "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
           "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           "    case \"$prev\" in\n" +
           cases +
           "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           names +
           "\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "}\n"
           "complete -o filenames -F _kavrel kavrel\n";
}
