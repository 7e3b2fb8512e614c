/*
 * Builds the printable date range report: a calendar of one year is marked with the run's day
 * ranges, and the printing code gets plain text lines plus a list of positioned cells to paint.
 * The year-and-ranges constructor marks a fresh calendar and hands it to the calendar constructor,
 * which stores the fields and fills in month names. PictureCells lays out a fixed grid of one
 * header row and twelve month rows, each 32 cells wide. RunDateRangeReport chooses the year and
 * formats the hours before building the report.
 */
#include "reports/DateRangeReport.h"

#include "engine/DateFilter.h"

#include <chrono>
#include <cstdio>

namespace {
// English month names, used whenever the caller does not supply exactly twelve.
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Needed so the year-and-ranges constructor can delegate from its initializer list, which cannot
// hold statements.
TCalendarSelection Marked(int aYear, const std::vector<TDayRange>& aRanges) {
    TCalendarSelection calendar(aYear);
    calendar.MarkRanges(aRanges);
    return calendar;
}
} // namespace

TDateRangeReport::TDateRangeReport(int aYear, const std::vector<TDayRange>& aRanges, std::string aStationID,
                                   std::string aRunID, std::string aTimeRange,
                                   std::vector<std::string> aMonthNames)
    : TDateRangeReport(Marked(aYear, aRanges), std::move(aStationID), std::move(aRunID),
                       std::move(aTimeRange), std::move(aMonthNames)) {}

TDateRangeReport::TDateRangeReport(const TCalendarSelection& aCalendar, std::string aStationID,
                                   std::string aRunID, std::string aTimeRange,
                                   std::vector<std::string> aMonthNames)
    : fCalendar(aCalendar), fStationID(std::move(aStationID)), fRunID(std::move(aRunID)),
      fTimeRange(std::move(aTimeRange)), fMonthNames(std::move(aMonthNames)) {
    // Any other count, including the empty default, is replaced by the English names, because
    // PictureCells indexes fMonthNames[month - 1] for months 1 to 12.
    if (fMonthNames.size() != 12)
        fMonthNames.assign(std::begin(kShortMonths), std::end(kShortMonths));
}

std::vector<TCalendarPictureCell> TDateRangeReport::PictureCells() const {
    std::vector<TCalendarPictureCell> cells;
    // 13 rows (header and twelve months) of 32 cells (corner or month name, then 31 days) gives
    // 416 cells.
    cells.reserve(13 * 32);
    TCalendarPictureCell corner;
    corner.Width = MonthColumnWidth;
    corner.Height = CellSize;
    corner.Header = true;
    cells.push_back(corner);
    for (int day = 1; day <= 31; ++day) {
        TCalendarPictureCell cell;
        // Day columns follow the month column, for example day 5: X = 40 + 4 * 20 = 120.
        cell.X = MonthColumnWidth + (day - 1) * CellSize;
        cell.Width = cell.Height = CellSize;
        cell.Header = true;
        cell.Text = std::to_string(day);
        cells.push_back(cell);
    }
    for (int month = 1; month <= 12; ++month) {
        TCalendarPictureCell name;
        // Row 0 is the header, so month rows start one cell down; December sits at Y = 240 and
        // ends at 260.
        name.Y = month * CellSize;
        name.Width = MonthColumnWidth;
        name.Height = CellSize;
        name.Header = true;
        name.Text = fMonthNames[month - 1];
        cells.push_back(name);
        for (int day = 1; day <= 31; ++day) {
            TCalendarPictureCell cell;
            cell.X = MonthColumnWidth + (day - 1) * CellSize;
            cell.Y = month * CellSize;
            cell.Width = cell.Height = CellSize;
            // Every month gets all 31 day cells; dates the month lacks (such as February 30) show
            // "X" instead of being left out.
            switch (fCalendar.Cell(month, day)) {
            case TCalendarCell::ccNotADay:
                cell.Text = "X";
                break;
            case TCalendarCell::ccSelected:
                cell.Selected = true;
                break;
            // Other cell states are painted as plain, unselected and without text.
            default:
                break;
            }
            cells.push_back(cell);
        }
    }
    return cells;
}

TDateRangeReport RunDateRangeReport(const TDateFilter& aFilter, int aFirstYearCounted, std::string aStationID,
                                    std::string aRunID, std::vector<std::string> aMonthNames) {
    // Years outside 1..9999 count as not set, so the fallbacks below are tried in turn.
    auto valid = [](int aYear) { return aYear >= 1 && aYear <= 9999; };
    int year = aFilter.fYearStart;
    if (!valid(year))
        year = aFirstYearCounted;
    if (!valid(year)) {
        // The system clock floored to whole days gives today's UTC date, of which only the year is
        // kept.
        const std::chrono::year_month_day today{
            std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
        year = int(today.year());
    }
    char hours[32];
    // For example StartHour 7 and EndHour 19 give "07:00 - 19:00"; snprintf truncates rather than
    // overflows the buffer.
    std::snprintf(hours, sizeof hours, "%02d:00 - %02d:00", aFilter.StartHour, aFilter.EndHour);
    return TDateRangeReport(year, aFilter.DateRanges, std::move(aStationID), std::move(aRunID), hours,
                            std::move(aMonthNames));
}
