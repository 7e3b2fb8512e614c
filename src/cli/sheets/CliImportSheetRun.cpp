/*
 * Runs the spreadsheet import from the command line: it turns the options given with
 * --import-sheet into import settings, loads the first sheet of the workbook and writes its hours
 * to a .sam file. RunImportSheet calls ParseImportSheetOptions, which applies each tokenized
 * option through ApplyImportOption and then checks the station items and length limits. Only after
 * that is the workbook opened, the row range completed, the settings checked against the sheet and
 * the import run. Bad options give the bad-arguments exit code, a sheet that cannot be read or
 * converted the unreadable one.
 */
#include "cli/sheets/CliImportSheetRun.h"

#include "cli/CliApp.h"
#include "cli/CliImportSheet.h"
#include "cli/CliOptionTable.h"
#include "services/filehelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>

namespace {

// The FIELD names accepted in --columns and --missing lists.
const std::map<std::string, TImportField> kFieldNames = {
    {"year", ifYear},           {"month", ifMonth}, {"day", ifDay},
    {"hour", ifHour},           {"direction", ifWindDirection}, {"speed", ifWindSpeed},
    {"precipitation", ifHourlyPrecipitation}, {"datetime", ifDateTime},
};

bool ToInt(const std::string& s, int& v) {
    // from_chars takes no leading '+', so it is skipped here, and the whole rest must parse: "12"
    // and "+12" give 12, while "12a", "" and "+" fail.
    const char* b = s.data() + (!s.empty() && s[0] == '+');
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToDouble(const std::string& s, double& v) {
    const char* b = s.data() + (!s.empty() && s[0] == '+');
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // from_chars also reads inf and nan, which isfinite turns away.
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// "name=value,name=value" into the field settings through aSet.
template <class F> bool FieldList(const std::string& aText, const char* aOption, F aSet, std::string& aError) {
    std::size_t start = 0;
    // The <= lets an empty text or a trailing comma yield an empty last item, which then fails the
    // FIELD=VALUE check: "year=A," reports ''.
    while (start <= aText.size()) {
        const auto comma = aText.find(',', start);
        // "year=A,month=B" gives the items year=A and month=B, so aSet gets ifYear with A and then
        // ifMonth with B. A value may be empty, and a field named twice ends with its last value.
        const std::string item = aText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto eq = item.find('=');
        const auto it = kFieldNames.find(item.substr(0, eq));
        if (eq == std::string::npos || it == kFieldNames.end()) {
            aError = std::string(aOption) + ": '" + item +
                     "' is not FIELD=VALUE with FIELD one of year, month, day, hour, datetime, direction, speed, "
                     "precipitation";
            return false;
        }
        if (!aSet(it->second, item.substr(eq + 1), aError))
            return false;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Decimal degrees into whole degrees and minutes.
void DegreesMinutes(double aValue, int& aDegrees, int& aMinutes) {
    // The sign is dropped here; callers keep it in North or West. Minutes are rounded and 60
    // carries: 40.9999 gives 40 and round(59.994) = 60, so 41 degrees 0 minutes.
    const double a = std::fabs(aValue);
    aDegrees = int(a);
    aMinutes = int(std::lround((a - aDegrees) * 60));
    if (aMinutes == 60) {
        ++aDegrees;
        aMinutes = 0;
    }
}

std::string ForTerminal(std::string s) {
    // The messages break lines with CR as the window's boxes do.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A pair of CRs becomes one space, as does a lone CR, so each message stays on one
        // terminal line.
        if (s[i] == '\r') {
            if (i + 1 < s.size() && s[i + 1] == '\r') {
                out += ' ';
                ++i;
            } else
                out += ' ';
        } else
            out += s[i];
    }
    return out;
}

// Linking this file in is what makes the import available (kavrel-pictures, the tests).
const bool gRegistered = (SetImportSheetEntry(&RunImportSheet), true);

} // namespace

namespace {

// Latitude, longitude and time zone have no empty value to test for, so whether they were given is
// kept here.
struct TImportGiven {
    bool Lat = false, Lon = false, Tz = false;
};

// What an import option does. False with aError for a bad value.
bool ApplyImportOption(const TGivenOption& aGiven, TCliImportSheet& r, TImportGiven& aGivenItems,
                       std::string& aError) {
    TImportSettings& s = r.Settings;
    // A copy of the option's name, used in messages.
    const std::string arg = aGiven.Row->Name;
    const std::string& v = aGiven.Value;
    const auto fail = [&](std::string aText) {
        aError = std::move(aText);
        return false;
    };
    int n = 0;
    double x = 0;
    switch (aGiven.Row->Id) {
    case coImportSheet:
        r.Book = v;
        return true;
    case coSheetOut:
        r.Out = v;
        return true;
    case coSheetHours0023:
        // Overrides the 1 to 24 default that is set before any option is applied.
        s.Fields[ifHour].Unit = huZeroTo23;
        return true;
    case coSheetDecimalComma:
        r.Load.DecimalComma = true;
        return true;
    case coSheetCsvSeparator: {
        // Both the names and the characters themselves are accepted.
        static const std::map<std::string, char> separators = {
            {",", ','}, {"comma", ','}, {";", ';'}, {"semicolon", ';'}, {"tab", '\t'}, {"\t", '\t'},
            {"|", '|'}, {"pipe", '|'}};
        if (!separators.count(v))
            return fail("--csv-separator must be comma, semicolon, tab or pipe (or , ; |)");
        r.Load.CsvSeparator = separators.at(v);
        return true;
    }
    case coSheetColumns:
        for (auto& f : s.Fields) // the last --columns holds
            f.Column.clear();
        return FieldList(
            v, "--columns",
            [&](TImportField f, const std::string& letters, std::string& err) {
                try {
                    // Called only to check the letters; its result is not kept.
                    ColumnIndex(letters);
                } catch (const std::exception&) {
                    err = "--columns: '" + letters + "' is not a column name (A, B, ..., Z, AA, ...)";
                    return false;
                }
                s.Fields[f].Column = letters;
                return true;
            },
            aError);
    case coSheetMissing:
        // Unlike --columns, earlier --missing values are kept; only the fields named again are
        // replaced.
        return FieldList(
            v, "--missing",
            [&](TImportField f, const std::string& text, std::string&) {
                s.Fields[f].MissingIndicator = text;
                return true;
            },
            aError);
    case coSheetSpeedUnit: {
        static const std::map<std::string, int> units = {
            {"knots", suKnots}, {"ms", suMetresPerSecond}, {"mph", suMph}, {"kmh", suKmh}, {"fts", suFeetPerSecond}};
        if (!units.count(v))
            return fail("--speed-unit must be ms, knots, mph, kmh or fts");
        s.Fields[ifWindSpeed].Unit = units.at(v);
        return true;
    }
    case coSheetPrecipitationUnit: {
        static const std::map<std::string, int> units = {
            {"hundredths", puHundredthsOfInches}, {"inches", puInches}, {"mm", puMillimetres}};
        if (!units.count(v))
            return fail("--precipitation-unit must be hundredths, inches or mm");
        s.Fields[ifHourlyPrecipitation].Unit = units.at(v);
        return true;
    }
    case coSheetFirstRow:
    case coSheetLastRow:
        // Rows are 1-based and capped at 1048576.
        if (!ToInt(v, n) || n < 1 || n > 1048576)
            return fail(arg + " must be a row number from 1 to 1048576");
        (aGiven.Row->Id == coSheetFirstRow ? s.FirstRow : s.LastRow) = n;
        // Marks a given last row so RunImportSheet does not replace it with the sheet's own row
        // count.
        r.LastRowGiven |= aGiven.Row->Id == coSheetLastRow;
        return true;
    case coSheetStation:
        s.Station.StationID = v;
        return true;
    case coSheetName:
        s.Station.City = v;
        return true;
    case coSheetState:
        s.Station.State = v;
        return true;
    case coSheetLat:
        if (!ToDouble(v, x) || std::fabs(x) > 90)
            return fail("--lat must be decimal degrees (-90..90, north positive)");
        // Zero counts as north. The sign goes into North and the degrees are stored unsigned:
        // -33.5 gives south, 33 degrees 30 minutes.
        s.Station.North = x >= 0;
        DegreesMinutes(x, s.Station.LatDeg, s.Station.LatMin);
        aGivenItems.Lat = true;
        return true;
    case coSheetLon:
        if (!ToDouble(v, x) || std::fabs(x) > 180)
            return fail("--lon must be decimal degrees (-180..180, east positive)");
        // Zero counts as east.
        s.Station.West = x < 0;
        DegreesMinutes(x, s.Station.LongDeg, s.Station.LongMin);
        aGivenItems.Lon = true;
        return true;
    case coSheetTz:
        if (!ToInt(v, n) || n < -12 || n > 12)
            return fail("--tz must be whole hours from UTC, -12..12 (e.g. -5 for US Eastern)");
        s.Station.TimeZone = n;
        aGivenItems.Tz = true;
        return true;
    case coSheetElevation:
        if (!ToInt(v, n) || n < -999 || n > 9999)
            return fail("--elevation must be whole metres, -999..9999");
        s.Station.Elevation = n;
        return true;
    // Options the tokenizer knows but the import does not take end here.
    default:
        return fail("unknown option '" + arg + "' for --import-sheet");
    }
}

} // namespace

bool ParseImportSheetOptions(const std::vector<std::string>& aArgs, TCliImportSheet& r, std::string& aError) {
    TImportSettings& s = r.Settings;
    // The default is set before the options are applied, so the option for hours 0 to 23 can
    // override it.
    s.Fields[ifHour].Unit = huOneTo24;
    const TTokenizedLine line = TokenizeCommandLine(aArgs);
    TImportGiven given;
    // Options are applied before the tokenizer's own error is looked at, so a bad value met first
    // is the one reported.
    for (const TGivenOption& option : line.Options)
        if (!ApplyImportOption(option, r, given, aError))
            return false;
    if (!line.Error.empty()) {
        aError = line.Error;
        return false;
    }
    if (!line.Files.empty()) {
        aError = "unexpected argument '" + line.Files.front() + "'";
        return false;
    }
    const bool haveLat = given.Lat, haveLon = given.Lon, haveTz = given.Tz;
    // The same items the station information of the dialog asks for, in its order.
    const std::pair<bool, const char*> required[] = {
        {!r.Book.empty(), "--import-sheet needs the workbook"},
        {!r.Out.empty(), "--out FILE.sam is required"},
        {!s.Station.StationID.empty(), "Please specify Station Number. (--station ID)"},
        {!s.Station.City.empty(), "Please specify City where station is located. (--name NAME)"},
        {!s.Station.State.empty(), "Please specify State where station is located. (--state ST)"},
        {haveLat, "Please specify Latitude of the station. (--lat D)"},
        {haveLon, "Please specify Longitude of the station. (--lon D)"},
        {haveTz, "--tz H, the station's hours from UTC, is required"},
    };
    // Checked in order, and only the first missing item is reported.
    for (const auto& [given, message] : required)
        if (!given) {
            aError = message;
            return false;
        }
    if (r.Load.DecimalComma.value_or(false) && r.Load.CsvSeparator == ',') {
        aError = "--decimal-comma needs a --csv-separator other than ','";
        return false;
    }
    // Lengths are checked after presence, so an empty station gets the missing-item message rather
    // than this one.
    if (s.Station.StationID.size() > 5 || s.Station.City.size() > 22 || s.Station.State.size() > 2) {
        aError = "--station takes up to 5 characters, --name up to 22, --state 2";
        return false;
    }
    return true;
}

int RunImportSheet(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr) {
    TCliImportSheet o;
    std::string error;
    if (!ParseImportSheetOptions(aArgs, o, error)) {
        aErr << "kavrel: " << error << "\nTry 'kavrel --help'.\n";
        return kExitBadArguments;
    }
    // Checked before loading, so the workbook is never replaced by its own output.
    if (SameFile(o.Book, o.Out)) {
        aErr << "kavrel: --out " << o.Out << ": this is the workbook " << o.Book
             << "; writing it would replace it\nTry 'kavrel --help'.\n";
        return kExitBadArguments;
    }
    try {
        const TWorkSheet sheet = LoadFirstSheet(o.Book, o.Load);
        // Without --last-row the range runs to the sheet's last row with content, but never ends
        // before the first row: first row 2 with 500 content rows gives 500, and with none gives
        // 2.
        if (!o.LastRowGiven)
            o.Settings.LastRow = std::max(o.Settings.FirstRow, sheet.ContentRowCount());
        // Only a given --last-row can fail here, since the default above is never below the first
        // row.
        if (o.Settings.LastRow < o.Settings.FirstRow) {
            aErr << "kavrel: --last-row is before --first-row\n";
            return kExitBadArguments;
        }
        try {
            CheckImportSettings(sheet, o.Settings);
        } catch (const EImportError& e) {
            aErr << "kavrel: " << o.Book << ": " << ForTerminal(e.Message()) << "\n";
            // Errors about the field settings, or with no row (Row < 0), come from the options; an
            // error at a data row means the sheet's content could not be used.
            return e.OpenDataFields || e.Row < 0 ? kExitBadArguments : kExitUnreadable;
        }
        TImportExcel2SamsonObject worker(sheet, o.Settings, o.Out);
        worker.KeepPreview(false);
        worker.Execute();
        aErr << "kavrel: wrote " << worker.LinesWritten() << " hours from " << o.Book << " to " << o.Out << "\n";
        return kExitOk;
    } catch (const EImportError& e) {
        aErr << "kavrel: " << o.Book << ": " << ForTerminal(e.Message()) << "\n";
    } catch (const std::exception& e) {
        aErr << "kavrel: " << ForTerminal(e.what()) << "\n";
    }
    return kExitUnreadable;
}
