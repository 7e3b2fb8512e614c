/*
 * Gregorian rules: 1900 is no leap year because it is divisible by 100 but not 400, while 2000 is
 * one; a month outside 1..12 has 0 days, so no day passes the date check.
 */
#include "base/Calendar.h"

bool IsLeapYear(int aYear) {
    return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0;
}

int DaysInMonth(int aYear, int aMonth) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (aMonth < 1 || aMonth > 12)
        return 0;
    return aMonth == 2 && IsLeapYear(aYear) ? 29 : days[aMonth - 1];
}

bool IsValidDateHour(int aYear, int aMonth, int aDay, int aHour) {
    return aYear >= 1 && aYear <= 9999 && aDay >= 1 && aDay <= DaysInMonth(aYear, aMonth) && aHour >= 0 &&
           aHour <= 24;
}
