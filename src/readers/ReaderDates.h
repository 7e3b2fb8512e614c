// Date and hour helpers of the readers of loosely columned text files (CSV, CALMET series, CARB, MET-ONE,
// USWX, in-house format): dates written as text, the step to the next day for hour 24, and the key that
// tells whether a record opens a new hour.
#pragma once

#include "base/Calendar.h"

#include <cstdint>
#include <string_view>

// Order of the three numbers of a date written with "/" (year/month/day or month/day/year).
enum TDateOrder { doYMD, doMDY };

// DaysInMonth, IsLeapYear and IsValidDateHour come with the calendar.

// Decodes "1995/01/31" (doYMD) or "01/31/95" (doMDY); a year of one or two digits is expanded as
// ExpandYear does. False for anything else, including an impossible date.
bool TryDecodeDateText(std::string_view aText, TDateOrder aOrder, int& aYear, int& aMonth, int& aDay);
// As above; raises "'%s' is not a valid date".
void DecodeDateText(std::string_view aText, TDateOrder aOrder, int& aYear, int& aMonth, int& aDay);

// Steps to the following day; raises "Invalid argument to date encode" for an impossible date.
void IncDay(int& aYear, int& aMonth, int& aDay);

// Raises "'%s' is not a valid hour" unless 0 <= aHour <= 24: a record of hour 37 must not be counted.
void CheckHourRange(int aHour, std::string_view aText);

// Year, month, day and hour in one number, so that a record 24 hours after the previous one still opens
// a new hour.
inline std::int64_t DateHourKey(int aYear, int aMonth, int aDay, int aHour) {
    return ((std::int64_t(aYear) * 100 + aMonth) * 100 + aDay) * 100 + aHour;
}
