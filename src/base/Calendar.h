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
bool IsLeapYear(int aYear);
int DaysInMonth(int aYear, int aMonth);
bool IsValidDateHour(int aYear, int aMonth, int aDay, int aHour);
