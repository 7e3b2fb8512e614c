/*
 * Turns rows of a worksheet into a SAMSON file of hourly wind and precipitation.
 * CheckImportSettings tests the column choices and the hours of the first rows before a run.
 * Execute opens a TSamsonWriter and writes the station header. Then, for each row from FirstRow to
 * LastRow, ConvertRow reads date, hour, wind and precipitation into a TPreviewRecord, which is
 * written as a wind hour. With hours 00 to 23, hour 0 becomes hour 24 of the day before, the first
 * row gives no line, and Execute adds one closing hour from the date ConvertRow last kept in
 * fYear..fHour. Every error is an EImportError carrying the cell's row and column where one is
 * known.
 */
#include "readers/sheets/ImportExcel2Samson.h"

#include "base/Calendar.h"
#include "base/TextHelpers.h"
#include "base/UnitFactors.h"
#include "readers/fw_Samson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Returned by value() when a cell gives no number. A cell holding exactly -99 therefore also
// counts as missing wind speed or precipitation.
constexpr double kMissingValue = -99;

// In this file's messages, "\r" separates the lines.
const char* const kInvalidHours =
    "Invalid Hours. Please make sure\ryou specified correct column or\runit for "
    "hour (00 to 23 or 01 to 24).";

// Trim(s, kBlanksAndTabs) inline, for the short texts of cells read millions of times.
std::string_view TrimBlanksAndTabs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+', so it is stripped first. The whole trimmed text must be
// consumed: " +7 " gives 7, while "12abc", "+" and an out-of-range value give false.
bool ReadInteger(std::string_view aText, int& aValue) {
    std::string_view t = TrimBlanksAndTabs(aText);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), aValue);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Same rules as ReadInteger. isfinite also refuses the "inf" and "nan" that from_chars accepts for
// doubles.
bool ReadReal(std::string_view aText, double& aValue) {
    std::string_view t = TrimBlanksAndTabs(aText);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), aValue);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(aValue);
}

// Halves go to the even neighbour.
long long RoundEven(double x) {
    // With the default rounding mode, 44.5 gives 44 and 45.5 gives 46.
    return std::llrint(x);
}

// Gives the cell's name for messages: "d" and 60 give "D60".
std::string Cell(const std::string& aLetters, int aRow1) {
    std::string s = aLetters;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s + std::to_string(aRow1);
}

// Formats one string argument into 1024 bytes; snprintf cuts a longer result short.
std::string Printf(const char* aFormat, const std::string& a) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, aFormat, a.c_str());
    return buf;
}

// Civil dates as day numbers, for stepping an hour back or forward across days, months and years.
long DaysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    // Counts days from 1970-01-01, so 1970-01-02 gives 1. CivilFromDays is its inverse.
    return sys_days{year{y} / m / d}.time_since_epoch().count();
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{z}}};
    y = int(ymd.year());
    m = int(unsigned(ymd.month()));
    d = int(unsigned(ymd.day()));
}

// Two-digit years of met data: 0..49 are 20xx, 50..99 19xx.
int ExpandMetYear(int aYear) {
    // 7 gives 2007 and 75 gives 1975. Years of 100 and up are kept as they are and must still fall
    // in 1950..2049, so 1999 passes and 2050 or 150 throws.
    if (aYear < 0)
        throw EImportError("Met Year cannot be negative");
    int y = aYear;
    if (aYear <= 49)
        y = 2000 + aYear;
    else if (aYear <= 99)
        y = 1900 + aYear;
    if (y < 1950 || y > 2049)
        throw EImportError("Met Year must be between 1950 and 2049");
    return y;
}

// Hour 0 is hour 24 of the day before.
void ToHour24OfDayBefore(int& y, int& m, int& d) {
    // 2010-03-01 becomes 2010-02-28.
    CivilFromDays(DaysFromCivil(y, m, d) - 1, y, m, d);
}

// The date and time a cell holds: a number shown as a date or time, or a text such as "2010-01-01 13:00"
// or "13:00" (Year 0 when there is no date).
std::optional<TCivilTime> CellTime(const TSheetCell& c) {
    if (c.Type == sctNumber) {
        // Only a number formatted as a date counts. The range test also refuses NaN. A serial
        // below 1 is a time of day alone, so its date is cleared to Year 0.
        if (!c.IsDate || !(c.Number >= 0 && c.Number < 2958466))
            return std::nullopt;
        TCivilTime t = CivilFromSerial(c.Number);
        if (c.Number < 1)
            t.Year = t.Month = t.Day = 0;
        return t;
    }
    if (c.Type != sctString)
        return std::nullopt;
    TCivilTime t;
    if (ParseDateTimeText(c.Text, t))
        return t;
    // A time of day alone: "13:00", "13:00:00".
    const std::string s = Trimmed(c.Text, kBlanksAndTabs);
    int h = 0, m = 0, sec = 0;
    char colon1 = 0, colon2 = 0;
    int used = 0;
    // %n records the position after the minutes, or after the seconds when they are read. Matching
    // the full length refuses trailing text: "13:00" and "13:00:00" pass, "13:00x" and "13:00:" do
    // not. Hours up to 24 are allowed.
    if ((std::sscanf(s.c_str(), "%2d%c%2d%n%c%2d%n", &h, &colon1, &m, &used, &colon2, &sec, &used) >= 3) &&
        colon1 == ':' && std::size_t(used) == s.size() && (colon2 == 0 || colon2 == ':') && h >= 0 && h <= 24 &&
        m >= 0 && m < 60 && sec >= 0 && sec < 60 && std::isdigit(static_cast<unsigned char>(s[0]))) {
        t = {};
        t.Hour = h;
        t.Minute = m;
        t.Second = sec;
        return t;
    }
    return std::nullopt;
}

// "Cell D60 of the sheet." after a message about one cell.
std::string CellNote(const std::string& aLetters, int aRow1) {
    return "\r\rCell " + Cell(aLetters, aRow1) + " of the sheet.";
}

// A message that ends as a sentence, so that the next one can follow it.
std::string Sentence(std::string s) {
    // Trailing blanks and line ends are dropped, then a period is added unless one of . ! ? ends
    // it. An empty message stays empty.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    if (!s.empty() && s.back() != '.' && s.back() != '!' && s.back() != '?')
        s += '.';
    return s;
}

} // namespace

// ------------------------------------------------------------------------------------------- captions

const char* ImportFieldName(TImportField aField) {
    // Indexed by TImportField, so the order must follow the field numbers. Year, Month, Day and
    // Hour are also read as 0..3 by ConvertRow.
    static const char* const names[ifFieldCount] = {"Year",           "Month",      "Day",
                                                    "Hour",           "Wind Direction", "Wind Speed",
                                                    "Hourly Precipitation", "Date and Time"};
    return names[aField];
}

std::vector<std::string> ImportUnitCaptions(TImportField aField) {
    switch (aField) {
    case ifHour:
        return {"00 to 23", "01 to 24"};
    case ifWindSpeed:
        return {"knots", "m/s", "mph", "km/h"};
    case ifHourlyPrecipitation:
        return {"hundredths of inches", "inches", "mm"};
    // Fields without a choice of unit have no captions.
    default:
        return {};
    }
}

TImportSettings::TImportSettings() {
    Fields[ifHour].Unit = huOneTo24;
    Fields[ifWindSpeed].Unit = suMetresPerSecond;
    Fields[ifHourlyPrecipitation].Unit = puHundredthsOfInches;
}

std::string ImportCellText(const TSheetCell& aCell) {
    // Text and date cells keep their shown text. A plain number is shown as a whole number when
    // its shown text has no point, or when its first decimal of the value is 0.
    if (aCell.Type != sctNumber || aCell.IsDate)
        return aCell.Shown;
    const double a = std::fabs(aCell.Number);
    const bool hasPoint = aCell.Shown.find('.') != std::string::npos;
    // 12.04 shown as "12.0" gives "12", since trunc(120.4) mod 10 is 0. 12.34 shown as "12.3"
    // keeps "12.3". 6.6 shown as "7" gives "7".
    if (!hasPoint || std::fmod(std::trunc(a * 10), 10) == 0) {
        // The whole-number format rounds halves away from zero.
        const double whole = std::round(aCell.Number);
        // Up to 1e18 the value fits a long long. Beyond that, %.0f prints it.
        if (std::fabs(whole) < 1e18) {
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, whole == 0 ? 0LL : static_cast<long long>(whole));
            return std::string(buf, r.ptr);
        }
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.0f", whole);
        return buf;
    }
    return aCell.Shown;
}

// --------------------------------------------------------------------------------------------- checks

void CheckImportSettings(const TWorkSheet& aSheet, const TImportSettings& s) {
    // Letters that name no column with content.
    for (int f = 0; f < ifFieldCount; ++f) {
        const std::string& letters = s.Fields[f].Column;
        if (letters.empty())
            continue;
        int col = -1;
        try {
            // Letters that do not parse, or that lie past the sheet's last column, are refused
            // with the field's number for the caller.
            col = ColumnIndex(letters);
        } catch (const std::exception&) {
            col = -1;
        }
        if (col < 0 || col >= aSheet.ColCount())
            throw EImportError(Printf("Column '%s' of your Excel File does not contain valid data.", letters),
                               -1, -1, f, true);
    }
    const bool dateTime = !s.Fields[ifDateTime].Column.empty();
    // Either the date-time column is chosen and the four date columns are empty, or all four are
    // chosen.
    for (int f = ifYear; f <= ifHour; ++f) {
        if (!dateTime && s.Fields[f].Column.empty())
            throw EImportError(Printf("Please specify column containing %s of data file.",
                                      ImportFieldName(TImportField(f))),
                               -1, -1, f, false);
        if (dateTime && !s.Fields[f].Column.empty())
            throw EImportError("The Date and Time column gives year, month, day and hour:\rplease leave the "
                               "Year, Month, Day and Hour columns empty.",
                               -1, -1, f, true);
    }
    // A shared column is reported on the later of the two fields.
    for (int f = 0; f < ifFieldCount; ++f)
        for (int g = f + 1; g < ifFieldCount; ++g)
            if (!s.Fields[f].Column.empty() &&
                ColumnIndex(s.Fields[f].Column) == ColumnIndex(s.Fields[g].Column)) {
                std::string upper = s.Fields[f].Column;
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](unsigned char c) { return char(std::toupper(c)); });
                throw EImportError(
                    Printf("Excel Column '%s' was specified\rfor more than one data field.", upper), -1, -1,
                    g, true);
            }

    const TImportField hourField = dateTime ? ifDateTime : ifHour;
    const std::string& hourLetters = s.Fields[hourField].Column;
    const int hourCol = ColumnIndex(hourLetters);
    // The hour of a row: an integer, or the hour of a cell that holds a time (of a date or alone).
    auto hourOf = [&](int row1) {
        const TSheetCell c = aSheet.Cell(row1 - 1, hourCol);
        if (const auto t = CellTime(c); t && (t->Year > 0 || !dateTime))
            return t->Hour;
        int h = -1;
        return !dateTime && ReadInteger(ImportCellText(c), h) ? h : -1;
    };
    const int first = s.FirstRow;
    const int h0 = hourOf(first);
    if (h0 < 0 || h0 > 24) {
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      "First Row to Import \"%d\" does not contain valid %s \"%s\".\r\rPlease verify if you "
                      "correctly specified the first row to import and/or columns were assigned properly.",
                      first, dateTime ? "Date and Time" : "Hour",
                      ImportCellText(aSheet.Cell(first - 1, hourCol)).c_str());
        throw EImportError(buf + CellNote(hourLetters, first), first - 1, hourCol);
    }
    int previous = h0;
    // Only the two rows after the first are checked. Each must be one hour after the row before,
    // or wrap as 23 to 0 or 24 to 1: 22, 23, 0 passes, while 5, 7 fails.
    for (int r = first + 1; r <= first + 2 && r <= s.LastRow; ++r) {
        const int h = hourOf(r);
        if (!(h == previous + 1 || previous - h == 23 || (dateTime && previous == 24 && h == 1)))
            throw EImportError("Non-sequential hours detected.\r\rCells " + Cell(hourLetters, first) + " to " +
                                   Cell(hourLetters, r) + " of the sheet.",
                               first - 1, hourCol);
        previous = h;
    }
    if (dateTime)
        return; // a time stamp has no hour unit: each row's cell is checked as it is converted
    // Checks rows FirstRow through FirstRow+24 against the chosen unit: 0 is refused for 01 to 24,
    // and 24 is refused for 00 to 23.
    for (int r = first; r <= std::min(first + 24, s.LastRow); ++r) {
        const int h = hourOf(r);
        if (h < 0 || (s.Fields[ifHour].Unit == huOneTo24 && h == 0) || (s.Fields[ifHour].Unit == huZeroTo23 && h == 24))
            throw EImportError(kInvalidHours + CellNote(hourLetters, r), r - 1, hourCol);
    }
}

// --------------------------------------------------------------------------------------------- worker

struct TImportExcel2SamsonObject::TRowValues {
    bool Write = false; // the row gives a data line
};

TImportExcel2SamsonObject::TImportExcel2SamsonObject(const TWorkSheet& aSheet,
                                                     const TImportSettings& aSettings,
                                                     std::filesystem::path aFileName)
    : fSheet(aSheet), fSettings(aSettings), FFileName(std::move(aFileName)),
      FHoursFormat(aSettings.Fields[ifHour].Unit), FWindSpeedFormat(aSettings.Fields[ifWindSpeed].Unit),
      FHourlyPrecipitationFormat(aSettings.Fields[ifHourlyPrecipitation].Unit),
      fDateTime(!aSettings.Fields[ifDateTime].Column.empty()) {}

namespace {

TWriterAttributes HeaderValues(const TSamsonStation& st) {
    TWriterAttributes h;
    // Names are trimmed and upper-cased. The flags give the hemisphere letters N/S and W/E.
    h.DefineString("StationID", ToUpperAscii(Trimmed(st.StationID, kBlanksAndTabs)));
    h.DefineString("City", ToUpperAscii(Trimmed(st.City, kBlanksAndTabs)));
    h.DefineString("State", ToUpperAscii(Trimmed(st.State, kBlanksAndTabs)));
    h.DefineInteger("TimeZone", st.TimeZone);
    h.DefineString("LatDir", st.North ? "N" : "S");
    h.DefineInteger("LatDeg", st.LatDeg);
    h.DefineInteger("LatMin", st.LatMin);
    h.DefineString("LongDir", st.West ? "W" : "E");
    h.DefineInteger("LongDeg", st.LongDeg);
    h.DefineInteger("LongMin", st.LongMin);
    h.DefineInteger("Elevation", st.Elevation);
    return h;
}

TSamsonWindHour WindHour(const TPreviewRecord& p) {
    TSamsonWindHour h;
    h.Year = p.Year;
    h.Month = p.Month;
    h.Day = p.Day;
    h.Hour = p.Hour;
    h.WindDir = p.WindDirection;
    h.WindSpeed = p.WindSpeed;
    h.Precipitation = p.HourlyPrecipitation;
    return h;
}

// The bare message of a writer failure, without the context lines it collected on its way.
std::string BareMessage(const std::exception& e) {
    if (const auto* t = dynamic_cast<const EStackTrace*>(&e))
        return t->ErrorMessage();
    return e.what();
}

} // namespace

// Year, month, day and hour of a row from its time-stamp cell: hh:00 is hour hh of the day, 00:00 hour 24
// of the day before (as with the hours 00 to 23), "24:00" hour 24 of its own day.
void TImportExcel2SamsonObject::ReadDateTime(int r, int (&aDate)[4]) const {
    const std::string& letters = fSettings.Fields[ifDateTime].Column;
    const int col = fColumns[ifDateTime];
    const TSheetCell c = fSheet.Cell(r - 1, col);
    const std::string shown = Trimmed(ImportCellText(c), kBlanksAndTabs);
    // A blank cell, or one showing the missing text, is missing. A time without a date (Year 0) is
    // refused below, because the row needs its day.
    if (c.Type == sctEmpty || shown.empty() || shown == fSettings.Fields[ifDateTime].MissingIndicator)
        throw EImportError("Missing date-time value at cell \"" + Cell(letters, r) + "\"", r - 1, col);
    const auto t = CellTime(c);
    char buf[512];
    if (!t || t->Year < 1) {
        std::snprintf(buf, sizeof buf, "Incorrect date-time value (%s) at cell \"%s\"", shown.c_str(),
                      Cell(letters, r).c_str());
        throw EImportError(buf, r - 1, col);
    }
    if (t->Minute != 0 || t->Second != 0) {
        std::snprintf(buf, sizeof buf, "Minutes other than 00 in the date-time value (%s) at cell \"%s\"",
                      shown.c_str(), Cell(letters, r).c_str());
        throw EImportError(buf, r - 1, col);
    }
    int y = t->Year, m = t->Month, d = t->Day, h = t->Hour;
    // "2010-03-01 00:00" becomes 2010-02-28, hour 24. Other hours are kept.
    if (h == 0) {
        ToHour24OfDayBefore(y, m, d);
        h = 24;
    }
    aDate[0] = y;
    aDate[1] = m;
    aDate[2] = d;
    aDate[3] = h;
}

bool TImportExcel2SamsonObject::ConvertRow(int r, TPreviewRecord& p, TRowValues& v) {
    // Each field's cell and its text are made once for the row.
    const int* const columns = fColumns;
    TSheetCell cells[ifFieldCount];
    std::string texts[ifFieldCount];
    // Most cells hold a number in the General format: their text is made only where it is read.
    bool general[ifFieldCount] = {};
    // GeneralNumber fills only the number, and its text is made later by text() when asked. Other
    // cells get their shown text at once, cleared when it equals the field's missing text.
    for (int f = 0; f < ifFieldCount; ++f) {
        if (columns[f] < 0)
            continue;
        if (fSheet.GeneralNumber(r - 1, columns[f], cells[f].Number)) {
            cells[f].Type = sctNumber;
            general[f] = true;
            continue;
        }
        cells[f] = fSheet.Cell(r - 1, columns[f]);
        texts[f] = ImportCellText(cells[f]);
        if (texts[f] == fSettings.Fields[f].MissingIndicator)
            texts[f].clear();
    }
    auto column = [&](TImportField f) { return columns[f]; };
    // The text of a field's cell, empty when it has none or shows the missing text.
    auto text = [&](TImportField f) -> const std::string& {
        if (general[f]) {
            general[f] = false;
            const double x = cells[f].Number;
            // Whole numbers below 1e11 are written as digits directly. Any other value goes
            // through ImportCellText, so its text matches the text other cells get. general[f] is
            // reset so this happens at most once per cell.
            if (x == std::trunc(x) && std::fabs(x) < 1e11) {
                // A whole number shows as its digits.
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, x == 0 ? 0LL : static_cast<long long>(x));
                texts[f].assign(digits, end.ptr);
            } else
                texts[f] = ImportCellText(fSheet.Cell(r - 1, columns[f]));
            if (texts[f] == fSettings.Fields[f].MissingIndicator)
                texts[f].clear();
        }
        return texts[f];
    };
    // Whether the cell gives a value; a number in the General format always shows some text.
    auto given = [&](TImportField f) {
        // Without a missing text, a General number counts as given without making its text. With
        // one, the text must be compared.
        return (general[f] && fSettings.Fields[f].MissingIndicator.empty()) || !text(f).empty();
    };
    auto value = [&](TImportField f) {
        // Fields without a column, and texts that are not a number, give kMissingValue. A number
        // cell gives its value whatever it shows.
        if (columns[f] < 0)
            return kMissingValue;
        const TSheetCell& cell = cells[f];
        double x = kMissingValue;
        if (cell.Type == sctNumber)
            return cell.Number;
        return ReadReal(cell.Text, x) ? x : kMissingValue;
    };

    static const char* const names[] = {"year", "month", "day", "hour"};
    int date[4] = {};
    // date[] is indexed by field, Year to Hour.
    if (fDateTime) {
        ReadDateTime(r, date);
    } else {
        for (int f = ifYear; f <= ifHour; ++f) {
            const std::string_view t = TrimBlanksAndTabs(text(TImportField(f)));
            const std::string& letters = fSettings.Fields[f].Column;
            if (t.empty())
                throw EImportError(Printf("Missing %s value at cell \"", names[f]) + Cell(letters, r) + "\"", r - 1,
                                   column(TImportField(f)));
            // A cell that holds a date gives its year, month or day; one that holds a time its hour.
            if (const auto when = CellTime(cells[f]);
                when && (f == ifHour || when->Year > 0)) {
                if (f == ifHour && (when->Minute != 0 || when->Second != 0)) {
                    char buf[512];
                    std::snprintf(buf, sizeof buf, "Minutes other than 00 in the hour value (%s) at cell \"%s\"",
                                  std::string(t).c_str(), Cell(letters, r).c_str());
                    throw EImportError(buf, r - 1, column(ifHour));
                }
                date[f] = f == ifYear ? when->Year : f == ifMonth ? when->Month : f == ifDay ? when->Day : when->Hour;
                continue;
            }
            if (!ReadInteger(t, date[f])) {
                char buf[512];
                std::snprintf(buf, sizeof buf, "Incorrect %s value (%s) at cell \"%s\"", names[f],
                              std::string(t).c_str(), Cell(letters, r).c_str());
                throw EImportError(buf, r - 1, column(TImportField(f)));
            }
        }
    }
    int year = date[0], month = date[1], day = date[2], hour = date[3];
    // Month and day are checked here: the file would take them, and the reader would refuse each line.
    auto incorrect = [&](TImportField f, int aValue) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "Incorrect %s value (%d) at cell \"%s\"", names[f], aValue,
                      Cell(fSettings.Fields[f].Column, r).c_str());
        return EImportError(buf, r - 1, column(f));
    };
    if (month < 1 || month > 12)
        throw incorrect(ifMonth, month);
    // The two-digit expansion here serves only the day check, so year 0 counts as 2000 and 29
    // February passes. Years of 100 and up are used as they are.
    const int fullYear = year >= 0 && year <= 49    ? 2000 + year
                         : year >= 50 && year <= 99 ? 1900 + year
                                                    : year;
    if (day < 1 || day > DaysInMonth(fullYear, month))
        throw incorrect(ifDay, day);
    // In date-time mode ReadDateTime has already given an hour of 1 to 24.
    if (!fDateTime && (hour < 0 || hour > 24 || (FHoursFormat == huOneTo24 && hour == 0) ||
                       (FHoursFormat == huZeroTo23 && hour == 24)))
        throw EImportError(kInvalidHours + CellNote(fSettings.Fields[ifHour].Column, r), r - 1, column(ifHour));
    // The first row gets key 1.
    p.PKey = r - fSettings.FirstRow + 1;
    // Kept before the first row is skipped, so that Execute's closing hour follows the last
    // converted row even when no other row gave a line.
    fYear = year;
    fMonth = month;
    fDay = day;
    fHour = hour;
    fHaveRecord = true;

    if (FHoursFormat == huZeroTo23 && !fDateTime) {
        // In 00 to 23 mode the first row gives no line.
        if (r == fSettings.FirstRow)
            return false;
        if (hour == 0) {
            try {
                // The full year is needed for the day arithmetic. A year out of range is reported
                // at this row's year cell. Example: 10, 3, 1, hour 0 becomes 2010-02-28, hour 24.
                // This line carries the four-digit year, while the other lines keep the year as
                // read.
                year = ExpandMetYear(year);
            } catch (EImportError& e) {
                e.Row = r - 1;
                e.Col = column(ifYear);
                throw;
            }
            ToHour24OfDayBefore(year, month, day);
            hour = 24;
            fYear = year;
            fMonth = month;
            fDay = day;
            fHour = hour;
        }
    }
    p.Year = year;
    p.Month = month;
    p.Day = day;
    p.Hour = hour;

    double x = 0;
    // Written only when the text reads as a number. 44.5 gives 44.
    if (const std::string& t = text(ifWindDirection); !t.empty() && ReadReal(t, x))
        p.WindDirection = int(RoundEven(x));
    // A cell showing the missing text is missing, also for the speed.
    const double speed = given(ifWindSpeed) ? value(ifWindSpeed) : kMissingValue;
    if (speed != kMissingValue) {
        static const double factors[] = {MetresPerSecondPerKnot, 1.0, MetresPerSecondPerMph,
                                         MetresPerSecondPerKmh, MetresPerSecondPerFootPerSecond};
        // factors follows the unit number, and the clamp keeps the index within 0..4. A speed in
        // m/s is kept as it is.
        p.WindSpeed = speed * factors[std::clamp(FWindSpeedFormat, 0, 4)];
    }
    if (given(ifHourlyPrecipitation)) {
        // The cell's value, not its shown text: 0.05 inches shows as "0" but is 5 hundredths.
        const double amount = value(ifHourlyPrecipitation);
        if (amount != kMissingValue) {
            double h = amount;
            // 0.05 inches gives 5 hundredths. 2.54 mm gives 2.54 / 0.254 = 10 hundredths. The
            // result is then rounded half to even.
            if (FHourlyPrecipitationFormat == puInches)
                h = amount * 100;
            else if (FHourlyPrecipitationFormat == puMillimetres)
                h = amount * 100 * 0.001 / 0.0254;
            p.HourlyPrecipitation = int(RoundEven(h));
        }
    }
    v.Write = true;
    return true;
}

void TImportExcel2SamsonObject::Execute(const TImportStatus& aStatus) {
    // Resets everything a run sets, so the object can be executed again.
    fPreview.clear();
    fLinesWritten = 0;
    fHaveRecord = false;
    for (int f = 0; f < ifFieldCount; ++f)
        fColumns[f] = ColumnIndex(fSettings.Fields[f].Column);
    // At least 1, so that FirstRow == LastRow does not divide by zero. There are total+1 rows, so
    // the progress below is clamped to 100.
    const int total = std::max(1, fSettings.LastRow - fSettings.FirstRow);
    if (aStatus)
        aStatus(ipStart, total);

    // If anything throws before ProcessFinish, the writer's destructor drops its temporary file,
    // and an existing file of that name stays as it was.
    TSamsonWriter writer(FFileName);
    const TWriterAttributes none;
    try {
        writer.ProcessBegin(HeaderValues(fSettings.Station), none);
    } catch (const std::exception& e) {
        throw EImportError(Sentence(BareMessage(e)) + "\r\rStation information of the file header.");
    }
    // aRow 0 marks the closing hour. A disk failure is passed on without a row, because no cell
    // caused it.
    auto write = [&](const TPreviewRecord& p, int aRow) {
        try {
            writer.ProcessWindHour(WindHour(p));
            ++fLinesWritten;
        } catch (const ESamsonWriteError& e) {
            throw EImportError(e.Message()); // the disk's failure, not the row's
        } catch (const std::exception& e) {
            std::string where = aRow > 0 ? "\r\rRow " + std::to_string(aRow) + " of the sheet."
                                         : std::string("\r\rThe closing record after the last row.");
            throw EImportError(Sentence(BareMessage(e)) + where, aRow > 0 ? aRow - 1 : -1, -1);
        }
    };
    for (int r = fSettings.FirstRow; r <= fSettings.LastRow; ++r) {
        TPreviewRecord p;
        TRowValues v;
        if (ConvertRow(r, p, v)) {
            if (fKeepPreview)
                fPreview.push_back(p);
            write(p, r);
        }
        if (aStatus)
            aStatus(ipStep,
                    int(std::min<long long>(100, (long long)(r - fSettings.FirstRow + 1) * 100 / total)));
    }
    // fHaveRecord is false only when no row was converted, and then there is no hour to follow.
    if (FHoursFormat == huZeroTo23 && !fDateTime && fHaveRecord) {
        // One more hour after the last row, so that every day runs from hour 1 to hour 24.
        int y = fYear, m = fMonth, d = fDay, h = fHour;
        try {
            y = ExpandMetYear(y);
        } catch (EImportError& e) {
            e.SetMessage(e.Message() + "\r\rThe closing record after the last row.");
            throw;
        }
        // Steps one hour past the last kept hour. 2010-12-31, hour 23 gives hour 24 of the same
        // day. A kept hour 24 of 2010-12-31 gives 2011-01-01, hour 1. Hour 0 is turned back into
        // hour 24 of the day before, as for the rows.
        long days = DaysFromCivil(y, m, d);
        if (h == 24) {
            ++days;
            h = 0;
        }
        h += 1;
        if (h == 24) {
            ++days;
            h = 0;
        }
        CivilFromDays(days, y, m, d);
        if (h == 0) {
            ToHour24OfDayBefore(y, m, d);
            h = 24;
        }
        TPreviewRecord p;
        // Follows the last row's key. The record has no wind or precipitation, so those fields are
        // missing in its line.
        p.PKey = fSettings.LastRow - fSettings.FirstRow + 2;
        p.Year = y;
        p.Month = m;
        p.Day = d;
        p.Hour = h;
        if (fKeepPreview)
            fPreview.push_back(p);
        write(p, 0);
    }
    try {
        // Writes the rest of the file and puts it in place of the target. Its failure is reported
        // without the writer's context lines.
        writer.ProcessFinish(none);
    } catch (const std::exception& e) {
        throw EImportError(BareMessage(e));
    }
    if (aStatus)
        aStatus(ipEnd, 100);
}
