#pragma once
// The list logic behind the "Specify Days to Process" calendar: a 12 x 31 grid of day cells that is marked
// from the date range list and turned back into that list. The dialog only shows and edits this grid.

#include "engine/DateFilter.h"

#include <array>
#include <string>
#include <vector>

enum class TCalendarCell { ccNotADay, ccSelected, ccUnselected };

class TCalendarSelection {
public:
    explicit TCalendarSelection(int aYear = 2002);

    // The calendar's year decides whether February 29 is a day; 0 or less becomes 2000.
    void SetYear(int aYear);
    int Year() const { return fYear; }

    bool IsDay(int aMonth, int aDay) const;
    TCalendarCell Cell(int aMonth, int aDay) const;
    bool IsSelected(int aMonth, int aDay) const { return Cell(aMonth, aDay) == TCalendarCell::ccSelected; }

    // Cells that are not days never change.
    void SetSelected(int aMonth, int aDay, bool aSelected);
    void Toggle(int aMonth, int aDay);
    // The block from (aMonth1, aDay1) to (aMonth2, aDay2), rows and columns of the grid.
    void SetBlock(int aMonth1, int aDay1, int aMonth2, int aDay2, bool aSelected);
    void SelectAll() { SetAll(true); }
    void UnselectAll() { SetAll(false); }
    void SwitchSelection();
    // Every day of one weekday (0 = Sunday .. 6 = Saturday) of the calendar's year.
    void SetWeekday(int aWeekday, bool aSelected);

    // Marks every day covered by a range of the list (nothing else is unmarked first).
    void MarkRanges(const std::vector<TDayRange>& aRanges);

    // The list rebuilt in calendar order: each maximal run of selected days is one range; cells that are
    // not days neither extend nor break a run. aMonthNames are the full month names (English by default).
    std::vector<TDayRange> BuildRanges(const std::vector<std::string>& aMonthNames = {}) const;

private:
    void SetAll(bool aSelected);
    int fYear = 2002;
    std::array<std::array<bool, 31>, 12> fSelected{};
};

// The text of one range: "%s, %d - %s, %d" with full month names.
std::string DayRangeText(int aStartMonth, int aStartDay, int aEndMonth, int aEndDay,
                         const std::vector<std::string>& aMonthNames = {});

// The calendar's year: the first leap year inside the year span of a listed file (files in list order),
// otherwise the start year of the first listed file, otherwise aLastYear. 0 or less becomes 2000.
// aSpans holds the (start year, end year) of each listed file.
int CalendarYear(const std::vector<std::pair<int, int>>& aSpans, int aLastYear);
