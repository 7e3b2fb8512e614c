#include "readers/ReaderDates.h"

#include "readers/KVRConvert.h"

#include <array>
#include <string>

namespace {

// A part of a date: blanks around it, digits only; its digit count tells a two-digit year.
bool DatePart(std::string_view s, int& AValue, int& ADigits) {
    s = TrimBlanks(s);
    if (s.empty() || s.size() > 6) {
        return false;
    }
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    AValue = value;
    ADigits = static_cast<int>(s.size());
    return true;
}

} // namespace


bool TryDecodeDateText(std::string_view AText, TDateOrder AOrder, int& AYear, int& AMonth, int& ADay) {
    std::array<int, 3> values{};
    std::array<int, 3> digits{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t slash = AText.find('/', start);
        if ((k < 2) == (slash == std::string_view::npos)) {
            return false; // exactly two separators
        }
        const auto part = AText.substr(start, k < 2 ? slash - start : std::string_view::npos);
        if (!DatePart(part, values[k], digits[k])) {
            return false;
        }
        start = slash + 1;
    }
    const std::size_t y = AOrder == doYMD ? 0 : 2;
    const std::size_t m = AOrder == doYMD ? 1 : 0;
    const std::size_t d = AOrder == doYMD ? 2 : 1;
    const int year = digits[y] <= 2 ? ExpandYear(values[y]) : values[y];
    if (year < 1 || year > 9999 || values[d] < 1 || values[d] > DaysInMonth(year, values[m])) {
        return false;
    }
    AYear = year;
    AMonth = values[m];
    ADay = values[d];
    return true;
}

void DecodeDateText(std::string_view AText, TDateOrder AOrder, int& AYear, int& AMonth, int& ADay) {
    if (!TryDecodeDateText(AText, AOrder, AYear, AMonth, ADay)) {
        throw EConvertError("'" + std::string(AText) + "' is not a valid date");
    }
}

void IncDay(int& AYear, int& AMonth, int& ADay) {
    if (AYear < 1 || AYear > 9999 || ADay < 1 || ADay > DaysInMonth(AYear, AMonth)) {
        throw EConvertError("Invalid argument to date encode");
    }
    if (++ADay > DaysInMonth(AYear, AMonth)) {
        ADay = 1;
        if (++AMonth > 12) {
            AMonth = 1;
            ++AYear;
        }
    }
}

void CheckHourRange(int AHour, std::string_view AText) {
    if (AHour < 0 || AHour > 24) {
        throw EConvertError("'" + std::string(AText) + "' is not a valid hour");
    }
}
