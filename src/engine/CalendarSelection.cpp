/*
 * Implements the day-selection grid and the conversion between date-range lists and day cells. The
 * grid holds one flag per month and day. IsDay decides which cells are real days for the year, and
 * every setter ignores cells that are not. MarkRanges turns packed ranges into marked cells, and
 * BuildRanges walks the grid in calendar order to turn runs back into ranges with their display
 * text. CalendarYear picks the year whose leap status the grid uses.
 */
#include "engine/CalendarSelection.h"

#include "base/Calendar.h"

#include <cstdio>

namespace {
// Used when the caller supplies fewer than 12 month names.
const char* const kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

// aMonth must be 1..12; it is not checked here.
std::string MonthName(int aMonth, const std::vector<std::string>& aNames) {
    if (aNames.size() >= 12)
        return aNames[aMonth - 1];
    return kEnglishMonths[aMonth - 1];
}

// Day of the week of a Gregorian date, 0 = Sunday (Sakamoto's method).
int Weekday(int y, int m, int d) {
    // January and February are counted as months of the previous year, which is why y is lowered
    // below.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3)
        y -= 1;
    // The result is 0..6 for positive years. For example, 2002-01-01 gives y = 2001 and 2001 + 500
    // - 20 + 5 + 0 + 1 = 2487; 2487 % 7 = 2, Tuesday.
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}
} // namespace

std::string DayRangeText(int aStartMonth, int aStartDay, int aEndMonth, int aEndDay,
                         const std::vector<std::string>& aMonthNames) {
    // For example, with the default names, (3, 1, 4, 15) gives "March, 1 - April, 15".
    return MonthName(aStartMonth, aMonthNames) + ", " + std::to_string(aStartDay) + " - " +
           MonthName(aEndMonth, aMonthNames) + ", " + std::to_string(aEndDay);
}

TCalendarSelection::TCalendarSelection(int aYear) {
    SetYear(aYear);
}

void TCalendarSelection::SetYear(int aYear) {
    fYear = aYear <= 0 ? 2000 : aYear;
}

bool TCalendarSelection::IsDay(int aMonth, int aDay) const {
    if (aMonth < 1 || aMonth > 12 || aDay < 1 || aDay > 31)
        return false;
    // February 29 is a day only in a leap year of the calendar.
    if (aMonth == 2 && aDay == 29)
        return IsLeapYear(fYear);
    // Every other day is compared with DaysInLeapMonth of its month; February 29 never reaches
    // this check.
    return aDay <= DaysInLeapMonth(aMonth);
}

TCalendarCell TCalendarSelection::Cell(int aMonth, int aDay) const {
    if (!IsDay(aMonth, aDay))
        return TCalendarCell::ccNotADay;
    return fSelected[aMonth - 1][aDay - 1] ? TCalendarCell::ccSelected : TCalendarCell::ccUnselected;
}

void TCalendarSelection::SetSelected(int aMonth, int aDay, bool aSelected) {
    // A cell that is not a day keeps its stored flag. So a February 29 selected under a leap year
    // comes back if the year is later set to another leap year.
    if (IsDay(aMonth, aDay))
        fSelected[aMonth - 1][aDay - 1] = aSelected;
}

void TCalendarSelection::Toggle(int aMonth, int aDay) {
    SetSelected(aMonth, aDay, !IsSelected(aMonth, aDay));
}

// Months and days are swapped independently, so this selects a rectangle of the grid, not a date
// run. For example, January 20 to March 5 selects days 5..20 of January, February and March.
void TCalendarSelection::SetBlock(int aMonth1, int aDay1, int aMonth2, int aDay2, bool aSelected) {
    if (aMonth1 > aMonth2)
        std::swap(aMonth1, aMonth2);
    if (aDay1 > aDay2)
        std::swap(aDay1, aDay2);
    for (int m = aMonth1; m <= aMonth2; ++m)
        for (int d = aDay1; d <= aDay2; ++d)
            SetSelected(m, d, aSelected);
}

void TCalendarSelection::SetAll(bool aSelected) {
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            SetSelected(m, d, aSelected);
}

void TCalendarSelection::SwitchSelection() {
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            Toggle(m, d);
}

void TCalendarSelection::SetWeekday(int aWeekday, bool aSelected) {
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (IsDay(m, d) && Weekday(fYear, m, d) == aWeekday)
                SetSelected(m, d, aSelected);
}

// Ranges are unpacked, then marked; this only adds marks.
void TCalendarSelection::MarkRanges(const std::vector<TDayRange>& aRanges) {
    for (const TDayRange& r : aRanges) {
        int sm, sd, em, ed;
        UnpackDayRange(r.Range, sm, sd, em, ed);
        // Skips ranges with a start month below 1, an end month above 12, or a start month after
        // the end month. Day bounds are left to SetSelected.
        if (sm < 1 || em > 12 || sm > em)
            continue;
        // Within one month, a start day after the end day marks nothing.
        if (sm == em) {
            for (int d = sd; d <= ed; ++d)
                SetSelected(sm, d, true);
            continue;
        }
        // Marks through day 31; SetSelected drops days the month lacks, such as April 31. For
        // example, January 30 to March 2 marks January 30 and 31, all of February and March 1 and
        // 2.
        for (int d = sd; d <= 31; ++d)
            SetSelected(sm, d, true);
        for (int m = sm + 1; m < em; ++m)
            for (int d = 1; d <= 31; ++d)
                SetSelected(m, d, true);
        for (int d = 1; d <= ed; ++d)
            SetSelected(em, d, true);
    }
}

std::vector<TDayRange> TCalendarSelection::BuildRanges(const std::vector<std::string>& aMonthNames) const {
    std::vector<TDayRange> result;
    bool inRun = false;
    int sm = 0, sd = 0, lm = 0, ld = 0;
    // Closes a run at the last selected day, not at the cell that broke the run.
    auto close = [&] {
        result.push_back({DayRangeText(sm, sd, lm, ld, aMonthNames), PackDayRange(sm, sd, lm, ld)});
        inRun = false;
    };
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            switch (Cell(m, d)) {
            // Skipping non-days lets a run bridge them. In a non-leap year, February 28 and March
            // 1 selected together become one range.
            case TCalendarCell::ccNotADay:
                break;
            case TCalendarCell::ccSelected:
                if (!inRun) {
                    inRun = true;
                    sm = m;
                    sd = d;
                }
                lm = m;
                ld = d;
                break;
            case TCalendarCell::ccUnselected:
                if (inRun)
                    close();
                break;
            }
        }
    // A run that reaches December 31 is still open when the loop ends.
    if (inRun)
        close();
    return result;
}

int CalendarYear(const std::vector<std::pair<int, int>>& aSpans, int aLastYear) {
    int year = aLastYear;
    bool found = false;
    for (const auto& [first, last] : aSpans) {
        // Years of 0 or less are skipped, and a span whose first year is after its last
        // contributes no years. For example, spans (2001, 2003) and (2003, 2005) give 2004.
        for (int y = first; y <= last && !found; ++y)
            if (y > 0 && IsLeapYear(y)) {
                year = y;
                found = true;
            }
        if (found)
            break;
    }
    // Without a leap year the first span's start year is used, even when it is 0 or less; that
    // case then becomes 2000.
    if (!found && !aSpans.empty())
        year = aSpans.front().first;
    return year <= 0 ? 2000 : year;
}
