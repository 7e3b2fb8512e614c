#pragma once
// The printed date range report, GUI-free: its text lines and the calendar picture as a list of cells on
// a 661 x 261 unit canvas, which the printing code stretches into its rectangle and paints.

#include <string>
#include <vector>

#include "engine/CalendarSelection.h"

class TDateFilter;

// One cell of the calendar picture, in canvas units.
struct TCalendarPictureCell {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Header = false;   // header row or month column: filled silver, text bold and centred
    bool Selected = false; // a selected day: filled silver, inset by 1 unit
    std::string Text;      // day number, month name, "X" for a cell that is not a day, or empty
};

class TDateRangeReport {
public:
    static constexpr int CanvasWidth = 661;
    static constexpr int CanvasHeight = 261;
    static constexpr int MonthColumnWidth = 40;
    static constexpr int CellSize = 20;

    // The calendar as the dialog marks it when it opens: aYear decides February 29, aRanges the selection.
    // aMonthNames are the twelve short month names of the user's locale (English when empty).
    TDateRangeReport(int aYear, const std::vector<TDayRange>& aRanges, std::string aStationID,
                     std::string aRunID, std::string aTimeRange, std::vector<std::string> aMonthNames = {});
    // From the calendar dialog's current marks.
    TDateRangeReport(const TCalendarSelection& aCalendar, std::string aStationID, std::string aRunID,
                     std::string aTimeRange, std::vector<std::string> aMonthNames = {});

    const TCalendarSelection& Calendar() const { return fCalendar; }

    std::string StationLine() const { return "Station ID: " + fStationID; }
    std::string RunLine() const { return "Run ID: " + fRunID; }
    std::string YearLine() const { return "Year: " + std::to_string(fCalendar.Year()); }
    std::string TimeRangeLine() const { return "Time Range: " + fTimeRange; }
    static std::string Title() { return "Date Range Report"; }
    static std::string Footer() { return "Kavrel View - Tamsel Software"; }

    // Header row (corner and day numbers 1..31), then per month its name and its 31 day cells.
    std::vector<TCalendarPictureCell> PictureCells() const;

private:
    TCalendarSelection fCalendar;
    std::string fStationID, fRunID, fTimeRange;
    std::vector<std::string> fMonthNames;
};

// The report File > Print and `kavrel --print-date-range` print for a run: the calendar of the year filter's
// first year, else of the first year the statistics counted (this year when nothing was counted), the
// run's day ranges and its hours ("07:00 - 19:00").
TDateRangeReport RunDateRangeReport(const TDateFilter& aFilter, int aFirstYearCounted, std::string aStationID,
                                    std::string aRunID, std::vector<std::string> aMonthNames = {});
