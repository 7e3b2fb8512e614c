/*
 * Decodes dates written as three numbers separated by "/", steps a date to the next day and checks
 * hour numbers. Each throwing form raises EConvertError where its matching check fails.
 */
#include "readers/ReaderDates.h"

#include "readers/KVRConvert.h"

#include <array>
#include <string>

namespace {

// A part of a date: blanks around it, digits only; its digit count tells a two-digit year.
bool DatePart(std::string_view s, int& aValue, int& aDigits) {
    s = TrimBlanks(s);
    // More than six digits is refused, so the value cannot overflow an int.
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
    aValue = value;
    aDigits = static_cast<int>(s.size());
    return true;
}

} // namespace


bool TryDecodeDateText(std::string_view aText, TDateOrder aOrder, int& aYear, int& aMonth, int& aDay) {
    std::array<int, 3> values{};
    std::array<int, 3> digits{};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t slash = aText.find('/', start);
        // The first two parts must end at a slash and the last part must not, so "1/2/3/4" is
        // refused.
        if ((k < 2) == (slash == std::string_view::npos)) {
            return false; // exactly two separators
        }
        // The last part runs to the end of the text.
        const auto part = aText.substr(start, k < 2 ? slash - start : std::string_view::npos);
        if (!DatePart(part, values[k], digits[k])) {
            return false;
        }
        start = slash + 1;
    }
    const std::size_t y = aOrder == doYMD ? 0 : 2;
    const std::size_t m = aOrder == doYMD ? 1 : 0;
    const std::size_t d = aOrder == doYMD ? 2 : 1;
    // Only a year of one or two digits is expanded: "01/31/95" in doMDY order gives
    // ExpandYear(95), while "095" is kept as the year 95.
    const int year = digits[y] <= 2 ? ExpandYear(values[y]) : values[y];
    if (year < 1 || year > 9999 || values[d] < 1 || values[d] > DaysInMonth(year, values[m])) {
        return false;
    }
    aYear = year;
    aMonth = values[m];
    aDay = values[d];
    return true;
}

void DecodeDateText(std::string_view aText, TDateOrder aOrder, int& aYear, int& aMonth, int& aDay) {
    if (!TryDecodeDateText(aText, aOrder, aYear, aMonth, aDay)) {
        throw EConvertError("'" + std::string(aText) + "' is not a valid date");
    }
}

void IncDay(int& aYear, int& aMonth, int& aDay) {
    // The date is checked before the step, so an impossible date is never carried forward.
    if (aYear < 1 || aYear > 9999 || aDay < 1 || aDay > DaysInMonth(aYear, aMonth)) {
        throw EConvertError("Invalid argument to date encode");
    }
    // 31 December steps to 1 January of the next year.
    if (++aDay > DaysInMonth(aYear, aMonth)) {
        aDay = 1;
        if (++aMonth > 12) {
            aMonth = 1;
            ++aYear;
        }
    }
}

void CheckHourRange(int aHour, std::string_view aText) {
    // Hour 24 is accepted as well as 0.
    if (aHour < 0 || aHour > 24) {
        throw EConvertError("'" + std::string(aText) + "' is not a valid hour");
    }
}
