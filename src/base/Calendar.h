#pragma once
// The calendar of met files, for the readers and the statistics alike.

#include "base/Exception.h"

// An impossible date or number met in a conversion.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Gregorian leap years, days in a month (0 for a month outside 1..12), and a date with an hour of 0..24
// that exists (years 1..9999).
// In line: every record read is checked with them.
inline bool IsLeapYear(int aYear) {
    return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0;
}

inline int DaysInMonth(int aYear, int aMonth) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (aMonth < 1 || aMonth > 12)
        return 0;
    return aMonth == 2 && IsLeapYear(aYear) ? 29 : days[aMonth - 1];
}

inline bool IsValidDateHour(int aYear, int aMonth, int aDay, int aHour) {
    return aYear >= 1 && aYear <= 9999 && aDay >= 1 && aDay <= DaysInMonth(aYear, aMonth) && aHour >= 0 &&
           aHour <= 24;
}
