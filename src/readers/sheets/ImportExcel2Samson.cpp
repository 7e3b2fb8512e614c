#include "readers/sheets/ImportExcel2Samson.h"

#include "engine/DateRangeContainer.h"
#include "engine/UnitFactors.h"

#include "readers/fw_Samson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMissingValue = -99;

const char* const kInvalidHours = "Invalid Hours. Please make sure\ryou specified correct column or\runit for "
                                  "hour (00 to 23 or 01 to 24).";

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool ReadInteger(const std::string& aText, int& aValue) {
    std::string t = Trim(aText);
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), aValue);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ReadReal(const std::string& aText, double& aValue) {
    std::string t = Trim(aText);
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), aValue);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(aValue);
}

// Halves go to the even neighbour.
long long RoundEven(double x) {
    return std::llrint(x);
}

std::string Cell(const std::string& aLetters, int aRow1) {
    std::string s = aLetters;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s + std::to_string(aRow1);
}

std::string Printf(const char* aFormat, const std::string& a) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, aFormat, a.c_str());
    return buf;
}

// Civil dates as day numbers, for stepping an hour back or forward across days, months and years.
long DaysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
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
    CivilFromDays(DaysFromCivil(y, m, d) - 1, y, m, d);
}

} // namespace

// ------------------------------------------------------------------------------------------- captions

const char* ImportFieldName(TImportField aField) {
    static const char* const names[ifFieldCount] = {"Year",           "Month",      "Day",
                                                    "Hour",           "Wind Direction", "Wind Speed",
                                                    "Hourly Precipitation"};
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
    if (aCell.Type != sctNumber || aCell.IsDate)
        return aCell.Shown;
    const double a = std::fabs(aCell.Number);
    const bool hasPoint = aCell.Shown.find('.') != std::string::npos;
    if (!hasPoint || std::fmod(std::trunc(a * 10), 10) == 0) {
        // The whole-number format rounds halves away from zero.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", std::round(aCell.Number) == 0 ? 0.0 : std::round(aCell.Number));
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
            col = ColumnIndex(letters);
        } catch (const std::exception&) {
            col = -1;
        }
        if (col < 0 || col >= aSheet.ColCount())
            throw EImportError(Printf("Column '%s' of your Excel File does not contain valid data.", letters), -1,
                               -1, f, true);
    }
    for (int f = ifYear; f <= ifHour; ++f)
        if (s.Fields[f].Column.empty())
            throw EImportError(Printf("Please specify column containing %s of data file.",
                                      ImportFieldName(TImportField(f))),
                               -1, -1, f, false);
    for (int f = 0; f < ifFieldCount; ++f)
        for (int g = f + 1; g < ifFieldCount; ++g)
            if (!s.Fields[f].Column.empty() && ColumnIndex(s.Fields[f].Column) == ColumnIndex(s.Fields[g].Column)) {
                std::string upper = s.Fields[f].Column;
                std::transform(upper.begin(), upper.end(), upper.begin(),
                               [](unsigned char c) { return char(std::toupper(c)); });
                throw EImportError(Printf("Excel Column '%s' was specified\rfor more than one data field.", upper),
                                   -1, -1, g, true);
            }

    const int hourCol = ColumnIndex(s.Fields[ifHour].Column);
    auto hourOf = [&](int row1) {
        const TSheetCell& c = aSheet.Cell(row1 - 1, hourCol);
        int h = -1;
        if (c.IsDate && c.Type == sctNumber)
            return int(std::floor(c.Number));
        return ReadInteger(ImportCellText(c), h) ? h : -1;
    };
    const int first = s.FirstRow;
    const int h0 = hourOf(first);
    if (h0 < 0 || h0 > 24) {
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      "First Row to Import \"%d\" does not contain valid Hour \"%s\".\r\rPlease verify if you "
                      "correctly specified the first row to import and/or columns were assigned properly.",
                      first, ImportCellText(aSheet.Cell(first - 1, hourCol)).c_str());
        throw EImportError(buf, first - 1, hourCol);
    }
    int previous = h0;
    for (int r = first + 1; r <= first + 2 && r <= s.LastRow; ++r) {
        const int h = hourOf(r);
        if (!(h == previous + 1 || previous - h == 23))
            throw EImportError("Non-sequential hours detected.", first - 1, hourCol);
        previous = h;
    }
    for (int r = first; r <= std::min(first + 24, s.LastRow); ++r) {
        int h = 0;
        const TSheetCell& c = aSheet.Cell(r - 1, hourCol);
        if (!ReadInteger(ImportCellText(c), h) || (s.Fields[ifHour].Unit == huOneTo24 && h == 0) ||
            (s.Fields[ifHour].Unit == huZeroTo23 && h == 24))
            throw EImportError(kInvalidHours, r - 1, hourCol);
    }
}

// --------------------------------------------------------------------------------------------- worker

struct TImportExcel2SamsonObject::TRowValues {
    bool Write = false; // the row gives a data line
};

TImportExcel2SamsonObject::TImportExcel2SamsonObject(const TWorkSheet& aSheet, const TImportSettings& aSettings,
                                                     std::filesystem::path AFileName)
    : fSheet(aSheet), fSettings(aSettings), FFileName(std::move(AFileName)),
      FHoursFormat(aSettings.Fields[ifHour].Unit), FWindSpeedFormat(aSettings.Fields[ifWindSpeed].Unit),
      FHourlyPrecipitationFormat(aSettings.Fields[ifHourlyPrecipitation].Unit) {}

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

TWriterAttributes HeaderValues(const TSamsonStation& st) {
    TWriterAttributes h;
    h.DefineString("StationID", Upper(Trim(st.StationID)));
    h.DefineString("City", Upper(Trim(st.City)));
    h.DefineString("State", Upper(Trim(st.State)));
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

TWriterAttributes RecordValues(const TPreviewRecord& p) {
    TWriterAttributes r;
    r.DefineInteger("Year", p.Year);
    r.DefineInteger("Month", p.Month);
    r.DefineInteger("Day", p.Day);
    r.DefineInteger("Hour", p.Hour);
    r.DefineString("Observation", " 0");
    r.DefineString("GlobHorzRadiation", " 9999 ?0");
    r.DefineInteger("TotalCover", 99);
    r.DefineInteger("OpaqueCover", 99);
    r.DefineFloat("BulbTemperature", 9999);
    r.DefineFloat("DewTemperature", 9999);
    r.DefineInteger("RelHumidity", 999);
    r.DefineInteger("Pressure", 9999);
    r.DefineInteger("WindDir", p.WindDirection.value_or(999));
    r.DefineFloat("WindSpeed", p.WindSpeed.value_or(9999));
    r.DefineFloat("Visibility", 99999);
    r.DefineInteger("CeilingHeight", 999999);
    r.DefineString("Weather", " 999999999");
    if (p.HourlyPrecipitation)
        r.DefineInteger("Precipitation", *p.HourlyPrecipitation);
    else
        r.DefineString("PrecipitationFlag", "       ");
    return r;
}

// The bare message of a writer failure, without the context lines it collected on its way.
std::string BareMessage(const std::exception& e) {
    if (const auto* t = dynamic_cast<const EStackTrace*>(&e))
        return t->ErrorMessage();
    return e.what();
}

} // namespace

bool TImportExcel2SamsonObject::ConvertRow(int r, TPreviewRecord& p, TRowValues& v) {
    auto column = [&](TImportField f) { return ColumnIndex(fSettings.Fields[f].Column); };
    auto text = [&](TImportField f) -> std::string {
        const int c = column(f);
        if (c < 0)
            return {};
        const std::string t = ImportCellText(fSheet.Cell(r - 1, c));
        return t == fSettings.Fields[f].MissingIndicator ? std::string() : t;
    };
    auto value = [&](TImportField f) {
        const int c = column(f);
        if (c < 0)
            return kMissingValue;
        const TSheetCell& cell = fSheet.Cell(r - 1, c);
        double x = kMissingValue;
        if (cell.Type == sctNumber)
            return cell.Number;
        return ReadReal(cell.Text, x) ? x : kMissingValue;
    };

    static const char* const names[] = {"year", "month", "day", "hour"};
    int date[4] = {};
    for (int f = ifYear; f <= ifHour; ++f) {
        const std::string t = Trim(text(TImportField(f)));
        const std::string& letters = fSettings.Fields[f].Column;
        if (t.empty())
            throw EImportError(Printf("Missing %s value at cell \"", names[f]) + Cell(letters, r) + "\"", r - 1,
                               column(TImportField(f)));
        if (!ReadInteger(t, date[f])) {
            char buf[512];
            std::snprintf(buf, sizeof buf, "Incorrect %s value (%s) at cell \"%s\"", names[f], t.c_str(),
                          Cell(letters, r).c_str());
            throw EImportError(buf, r - 1, column(TImportField(f)));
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
    const int fullYear = year >= 0 && year <= 49 ? 2000 + year : year >= 50 && year <= 99 ? 1900 + year : year;
    if (day < 1 || day > DaysInMonth(fullYear, month))
        throw incorrect(ifDay, day);
    if (hour < 0 || hour > 24 || (FHoursFormat == huOneTo24 && hour == 0) || (FHoursFormat == huZeroTo23 && hour == 24))
        throw EImportError(kInvalidHours, r - 1, column(ifHour));
    p.PKey = r - fSettings.FirstRow + 1;
    fYear = year;
    fMonth = month;
    fDay = day;
    fHour = hour;
    fHaveRecord = true;

    if (FHoursFormat == huZeroTo23) {
        if (r == fSettings.FirstRow)
            return false;
        if (hour == 0) {
            try {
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
    if (const std::string t = text(ifWindDirection); !t.empty() && ReadReal(t, x))
        p.WindDirection = int(RoundEven(x));
    // A cell showing the missing text is missing, also for the speed.
    const double speed = text(ifWindSpeed).empty() ? kMissingValue : value(ifWindSpeed);
    if (speed != kMissingValue) {
        static const double factors[] = {MetresPerSecondPerKnot, 1.0, MetresPerSecondPerMph,
                                         MetresPerSecondPerKmh, MetresPerSecondPerFootPerSecond};
        p.WindSpeed = speed * factors[std::clamp(FWindSpeedFormat, 0, 4)];
    }
    if (const std::string t = text(ifHourlyPrecipitation); !t.empty()) {
        // The cell's value, not its shown text: 0.05 inches shows as "0" but is 5 hundredths.
        const double amount = value(ifHourlyPrecipitation);
        if (amount != kMissingValue) {
            double h = amount;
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

void TImportExcel2SamsonObject::Execute(const TImportStatus& AStatus) {
    fPreview.clear();
    fLinesWritten = 0;
    fHaveRecord = false;
    const int total = std::max(1, fSettings.LastRow - fSettings.FirstRow);
    if (AStatus)
        AStatus(ipStart, total);

    TSamsonWriter writer(FFileName);
    const TWriterAttributes none;
    try {
        writer.ProcessBegin(HeaderValues(fSettings.Station), none);
    } catch (const std::exception& e) {
        throw EImportError(BareMessage(e) + "\r\rStation information of the file header.");
    }
    auto write = [&](const TPreviewRecord& p, int aRow) {
        try {
            writer.ProcessRecord(RecordValues(p));
            ++fLinesWritten;
        } catch (const ESamsonWriteError& e) {
            throw EImportError(e.Message()); // the disk's failure, not the row's
        } catch (const std::exception& e) {
            std::string where = aRow > 0 ? "\r\rRow " + std::to_string(aRow) + " of the sheet."
                                         : std::string("\r\rThe closing record after the last row.");
            throw EImportError(BareMessage(e) + where, aRow > 0 ? aRow - 1 : -1, -1);
        }
    };
    for (int r = fSettings.FirstRow; r <= fSettings.LastRow; ++r) {
        TPreviewRecord p;
        TRowValues v;
        if (ConvertRow(r, p, v)) {
            fPreview.push_back(p);
            write(p, r);
        }
        if (AStatus)
            AStatus(ipStep, int(std::min<long long>(100, (long long)(r - fSettings.FirstRow + 1) * 100 / total)));
    }
    if (FHoursFormat == huZeroTo23 && fHaveRecord) {
        // One more hour after the last row, so that every day runs from hour 1 to hour 24.
        int y = fYear, m = fMonth, d = fDay, h = fHour;
        try {
            y = ExpandMetYear(y);
        } catch (EImportError& e) {
            e.SetMessage(e.Message() + "\r\rThe closing record after the last row.");
            throw;
        }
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
        p.PKey = fSettings.LastRow - fSettings.FirstRow + 2;
        p.Year = y;
        p.Month = m;
        p.Day = d;
        p.Hour = h;
        fPreview.push_back(p);
        write(p, 0);
    }
    try {
        writer.ProcessFinish(none);
    } catch (const std::exception& e) {
        throw EImportError(BareMessage(e));
    }
    if (AStatus)
        AStatus(ipEnd, 100);
}
