#pragma once
// Which hours a processing run keeps: day ranges within the year, a time-of-day window, a span of years
// and an optional list of allowed hours. The decision itself has no side effects; the run records the
// spans seen and accepted around it (TProcessingRun::CheckRecordDate).

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

[[noreturn]] void ThrowNoMonthDayPair(int aMonth, int aDay);

// Days in a month of a leap year (1..12), 0 for any other month.
inline int DaysInLeapMonth(int aMonth) {
    constexpr int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (aMonth >= 1 && aMonth <= 12) ? days[aMonth - 1] : 0;
}

// Day of the year counted as in a leap year (Jan 1 = 1, Feb 29 = 60, Dec 31 = 366), whatever the record's
// year. Throws std::runtime_error "(%d, %d) is not a valid Month-Day pair" for a pair a leap year lacks.
// In line: the filter asks it for every record read.
inline int DayNumber(int aMonth, int aDay) {
    constexpr int daysBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    if (aDay < 1 || aDay > DaysInLeapMonth(aMonth))
        ThrowNoMonthDayPair(aMonth, aDay);
    return daysBefore[aMonth - 1] + aDay;
}

// A day range packed into 32 bits: start month, start day, end month, end day, most significant first.
using TPackedDayRange = std::uint32_t;

TPackedDayRange PackDayRange(int aStartMonth, int aStartDay, int aEndMonth, int aEndDay);
void UnpackDayRange(TPackedDayRange aRange, int& aStartMonth, int& aStartDay, int& aEndMonth, int& aEndDay);

struct TDayRange {
    std::string Text;
    TPackedDayRange Range = 0;

    bool operator==(const TDayRange&) const = default;
};

inline constexpr const char* kAllObservations = "All Observations";

// The one range January 1 to December 31, labelled "All Observations".
TDayRange AllObservationsRange();

// True when hour aHour (0..23) lies in the window aStart..aEnd; both ends inclusive, and a start after the
// end means the window runs over midnight.
bool InTimeWindow(int aHour, int aStart, int aEnd);

// Key of the hour list: year * 1 000 000 + month * 10 000 + day * 100 + hour.
inline std::int64_t AvailableHourKey(int aYear, int aMonth, int aDay, int aHour) {
    return std::int64_t(aYear) * 1000000 + std::int64_t(aMonth) * 10000 + std::int64_t(aDay) * 100 + aHour;
}

class TDateFilter {
public:
    // The list the user edits (the date range selector), in calendar order.
    std::vector<TDayRange> DateRanges{AllObservationsRange()};
    // Copy of DateRanges taken at the start of each file read; the decision uses only this copy.
    std::vector<TDayRange> RangeList{AllObservationsRange()};
    int StartHour = 0; // first hour of the time window, 0..23
    int EndHour = 23;  // last hour of the time window, 0..23
    int fYearStart = -1;
    int fYearEnd = INT_MAX;
    // Sorted keys of AvailableHourKey; empty means no restriction.
    std::vector<std::int64_t> fAvailbleHours;

    void TakeRangeSnapshot() { RangeList = DateRanges; }
    void SetAllYears() {
        fYearStart = -1;
        fYearEnd = INT_MAX;
    }

    // Steps 2 to 6 of the record check: hour list, years, day ranges with the time window.
    // Hour 24 counts as hour 0 of the same day. Throws for an impossible month-day pair.
    bool Accepts(int aYear, int aMonth, int aDay, int aHour) const;

    // Replaces the hour list from a file of one key a line (the name may be in double quotes); a missing
    // file leaves the list as it is. A line that is not a key (ten digits of a real date, hour 00 to 23)
    // throws an Exception naming the file and the line, the list unchanged.
    void LoadAvailableHours(const std::string& aFileName);

    // When the list is exactly January 1 to December 31, its text becomes "All Observations".
    void NormaliseAllObservations();
};
