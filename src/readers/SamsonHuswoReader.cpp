#include "readers/SamsonHuswoReader.h"

#include "readers/typ_meteoFormat.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

constexpr std::array<int, scColumnCount> kSamsonWidths = {2, 2, 2, 2, 3, 5, 5};
constexpr std::array<int, scColumnCount> kHuswoWidths = {4, 2, 2, 2, 3, 5, 3};

// 1-based position of the first occurrence, 0 when absent.
int Pos(std::string_view aText, std::string_view s) {
    const std::size_t p = s.find(aText);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool AllColumnsFound(const std::array<int, scColumnCount>& aPosition) {
    for (int p : aPosition) {
        if (p < 1) {
            return false;
        }
    }
    return true;
}

// The wind of a rain hour only says whether the hour was calm (0); a speed that cannot be read is not a calm,
// and no reason to refuse the hour's precipitation.
double RainHourWind(std::string_view aSpeed) {
    double v = -1;
    return TryStrToFloat(aSpeed, v) ? v : -1;
}

int IntOrZero(std::string_view s) {
    std::int32_t v = 0;
    return TryStrToInt(s, v) ? v : 0;
}

// Degrees written after a hemisphere letter ("N39", "W084") plus minutes.
double Degrees(std::string_view aDegrees, std::string_view aMinutes) {
    const int degrees = aDegrees.empty() ? 0 : IntOrZero(aDegrees.substr(1));
    const int minutes = IntOrZero(aMinutes);
    return degrees + minutes / 60.0;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "N39", or "N" standing alone before "39"; aLetters are the two hemisphere letters. Returns the number of
// items the degrees take (1 or 2), 0 when the items there are not degrees.
std::size_t HemisphereDegrees(const std::vector<std::string_view>& aItems, std::size_t k,
                              const char* aLetters) {
    if (k >= aItems.size())
        return 0;
    const std::string_view s = aItems[k];
    const char c = s.empty() ? 0 : char(std::toupper(static_cast<unsigned char>(s[0])));
    if (c != aLetters[0] && c != aLetters[1])
        return 0;
    if (s.size() > 1)
        return AllDigits(s.substr(1)) ? 1 : 0;
    return k + 1 < aItems.size() && AllDigits(aItems[k + 1]) ? 2 : 0;
}

// Index of the latitude item: the first place after the station number where a latitude, its minutes,
// a longitude and its minutes follow one another.
std::optional<std::size_t> FindLatitudeItem(const std::vector<std::string_view>& aItems) {
    for (std::size_t k = 4; k < aItems.size(); ++k) {
        const std::size_t lat = HemisphereDegrees(aItems, k, "NS");
        if (lat == 0 || k + lat >= aItems.size() || !AllDigits(aItems[k + lat]))
            continue;
        const std::size_t lon = HemisphereDegrees(aItems, k + lat + 1, "WE");
        if (lon != 0 && k + lat + 1 + lon < aItems.size() && AllDigits(aItems[k + lat + 1 + lon]))
            return k;
    }
    return std::nullopt;
}

// SAMSON years have two digits and the data sets run from 1950 on; our writer keeps 1950..2049 in them.
int SamsonYear(int aValue) {
    if (aValue >= 0 && aValue <= 49)
        return 2000 + aValue;
    if (aValue >= 50 && aValue <= 99)
        return 1900 + aValue;
    return aValue;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TSAMSONWReader

void TSAMSONWReader::Create(const std::string& aFileName) {
    Position.fill(0);
    IsRain = false;
    TKavrelReader::Create(aFileName);
}

bool TSAMSONWReader::Recognises(const TFileHead& aHead) {
    const std::string_view line = aHead.Line(0);
    return line.size() >= 2 && line[0] == '~';
}

void TSAMSONWReader::SetLatitude(std::string_view aDegrees, std::string_view aMinutes) {
    Latitude = Degrees(aDegrees, aMinutes);
    if (!ContainsLetter(aDegrees, 'n')) {
        Latitude = -Latitude;
    }
}

void TSAMSONWReader::SetLongitude(std::string_view aDegrees, std::string_view aMinutes) {
    Longitude = Degrees(aDegrees, aMinutes);
    if (!ContainsLetter(aDegrees, 'e')) {
        Longitude = -Longitude;
    }
}

void TSAMSONWReader::SetLatLong(std::string_view aLine) {
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < aLine.size()) {
        while (i < aLine.size() && aLine[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < aLine.size() && aLine[i] != ' ') {
            ++i;
        }
        if (i > start) {
            items.push_back(aLine.substr(start, i - start));
        }
    }
    if (items.size() <= 8) {
        return;
    }
    // Items beyond the line's end read as empty instead of past the list.
    auto item = [&items](std::size_t k) { return k < items.size() ? std::string(items[k]) : std::string(); };
    auto single = [](const std::string& s) { return TrimBlanks(s).size() == 1; };

    // The latitude is the fifth item only when the city is one word ("SAN FRANCISCO" is two); find it by
    // its shape instead, and keep the fixed place for lines whose position does not read that way.
    std::size_t k = FindLatitudeItem(items).value_or(4);
    if (k != 4) {
        items.erase(items.begin() + 1, items.begin() + (k - 3));
        k = 4;
    }
    std::string latDegrees = item(4);
    std::string latMinutes = item(5);
    if (single(latDegrees)) {
        latDegrees += item(5);
        latMinutes = item(6);
        k = 5;
    }
    std::string lonDegrees = item(k + 2);
    std::string lonMinutes = item(k + 3);
    if (single(lonDegrees)) {
        lonDegrees += item(k + 3);
        lonMinutes = item(k + 4);
    }
    SetLatitude(latDegrees, latMinutes);
    SetLongitude(lonDegrees, lonMinutes);
}

void TSAMSONWReader::ReadHeader() {
    FormatName = "SAMSON";
    std::string columnsLine;
    try {
        StationID = std::string(CopyColumns(FLine, 2, 5));
        SetLatLong(FLine);
        while (!FLine.empty() && FLine[0] == '~') {
            if (FLine.find("~YR ") != std::string::npos) {
                columnsLine = FLine;
                Position[scYear] = Pos("YR", FLine);
                Position[scMonth] = Pos("MO", FLine);
                Position[scDay] = Pos("DA", FLine);
                Position[scHour] = Pos("HR", FLine);
                Position[scDirection] = Pos("12", FLine) - 1;
                Position[scSpeed] = Pos("13", FLine) - 3;
                Position[scPrecipitation] = Pos("21", FLine) - 3;
            }
            NewLine();
        }
        SplitLine();
        SetFirstYear(SamsonYear(StrToInt(Param(0))));
    } catch (const std::exception&) {
        CorruptData();
    }
    // Without every column the fields would be cut at made-up places; refuse the file instead.
    if (!AllColumnsFound(Position)) {
        throw EReaderError(FormatName + " - Corrupt Data : " + (columnsLine.empty() ? FLine : columnsLine));
    }
}

void TSAMSONWReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, ssCount> integers{};
    std::array<double, wsRain + 1> floats{};
    ForEachLine([&] {
        if (!FLine.empty() && FLine[0] == '~') {
            return;
        }
        if (FLine.empty()) {
            FErrorType = erUnknown;
            throw EReaderError("Empty line");
        }
        auto field = [this](TSamsonColumn c) { return CopyColumns(FLine, Position[c], kSamsonWidths[c]); };
        // Hour 24 stays 24: the filters take it as hour 0, and the file's span must not start an hour
        // before its first record.
        const auto [year, month, day, hour] =
            DecodeDateHour(field(scYear), field(scMonth), field(scDay), field(scHour), SamsonYear);
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindDir;
        const int direction = StrToInt(field(scDirection));
        FErrorType = erWindSpeed;
        double value = 0;
        if (IsRain) {
            FErrorType = erRainSpeed;
            const auto precipitation = field(scPrecipitation);
            value = TrimBlanks(precipitation).empty() ? 0.0 : StrToFloat(precipitation);
        } else {
            value = StrToFloat(field(scSpeed));
        }
        if (!WindInRange(direction, value)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        integers[ssDirection] = direction;
        integers[ssRainFlag] = IsRain ? 1 : 0;
        floats[wsSpeed] = IsRain ? RainHourWind(field(scSpeed)) : value;
        floats[wsRain] = IsRain ? value : 0.0;
        Deliver(integers, floats);
    });
}

// ---------------------------------------------------------------------------------------------------------
// THUSWOWReader

void THUSWOWReader::Create(const std::string& aFileName) {
    Position.fill(0);
    IsRain = false;
    IsMetric = false;
    TKavrelReader::Create(aFileName);
}

bool THUSWOWReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfHUSWO);
}

void THUSWOWReader::ReadHeader() {
    FormatName = "HUSWO";
    const int a = Pos("2", FLine);
    Position[scYear] = a - 2;
    Position[scMonth] = a + 2;
    Position[scDay] = a + 4;
    Position[scHour] = a + 6;
    Position[scDirection] = Pos("11", FLine);
    Position[scSpeed] = Pos("12", FLine);
    Position[scPrecipitation] = Pos("19", FLine) - 1;
    if (a < 1 || !AllColumnsFound(Position)) {
        CorruptData(); // the element line does not name every column
    }
    try {
        NewLine();
        StationID = std::string(CopyColumns(FLine, 1, 5));
        SetFirstYear(ExpandYear(StrToInt(CopyColumns(FLine, Position[scYear], kHuswoWidths[scYear]))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void THUSWOWReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, ssCount> integers{};
    std::array<double, wsRain + 1> floats{};
    ForEachLine([&] {
        if (FLine.empty()) {
            FErrorType = erUnknown;
            throw EReaderError("Empty line");
        }
        auto field = [this](TSamsonColumn c) { return CopyColumns(FLine, Position[c], kHuswoWidths[c]); };
        // Hour 24 stays 24: the filters take it as hour 0, and the file's span must not start an hour
        // before its first record.
        const auto [year, month, day, hour] =
            DecodeDateHour(field(scYear), field(scMonth), field(scDay), field(scHour), ExpandYear);
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindDir;
        const int direction = StrToInt(field(scDirection));
        FErrorType = erWindSpeed;
        double value = 0;
        if (IsRain) {
            FErrorType = erRainSpeed;
            const auto precipitation = field(scPrecipitation);
            value = TrimBlanks(precipitation).empty() ? 0.0 : StrToFloat(precipitation);
        } else if (IsMetric) {
            value = StrToFloat(field(scSpeed));
        } else {
            value = StrToFloat(field(scSpeed)) * MetresPerSecondPerMph;
        }
        FErrorType = erUnknown;
        if (!WindInRange(direction, value)) {
            return;
        }
        integers = {year, month, day, hour};
        integers[ssDirection] = direction;
        integers[ssRainFlag] = IsRain ? 1 : 0;
        floats[wsSpeed] = IsRain ? RainHourWind(field(scSpeed)) : value;
        floats[wsRain] = IsRain ? value : 0.0;
        Deliver(integers, floats);
    });
}
