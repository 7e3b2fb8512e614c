/*
 * Checks the calendar picture of a date-range report, a grid of 13 rows of 32 cells. The first row
 * holds day numbers; each later row holds a month name and 31 day cells. Cells inside the given
 * ranges are Selected, and days a month lacks show X. Other checks cover cell geometry against the
 * canvas size, the header text lines, and a report built from a calendar selection, which prints
 * just the days marked in it. At maps a date to its cell index.
 */
#include "reports/DateRangeReport.h"

#include <gtest/gtest.h>

namespace {
// Index example: March 3 is 32 + 2 * 32 + 3 = 99, and December 31 is 415, the last of 416 cells.
const TCalendarPictureCell& At(const std::vector<TCalendarPictureCell>& aCells, int aMonth, int aDay) {
    // Header row: corner + 31 days; then each month: name + 31 days.
    return aCells[32 + (aMonth - 1) * 32 + aDay];
}
} // namespace

TEST(DateRangeReport, CalendarCellsFromTheRangeList) {
    // February 20 to March 3 of a common year, and July 4.
    const std::vector<TDayRange> ranges = {{"", PackDayRange(2, 20, 3, 3)}, {"", PackDayRange(7, 4, 7, 4)}};
    // 2003 is a common year, so February 29 does not exist and is marked X.
    const TDateRangeReport report(2003, ranges, "23183", "R1", "00:00 - 23:00");
    const auto cells = report.PictureCells();
    ASSERT_EQ(cells.size(), 13u * 32u);
    struct Case {
        int month, day;
        bool selected;
        const char* text;
    };
    // February 31 and April 31 do not exist; the range covers February 28 and runs on to March 3
    // inclusive.
    const Case cases[] = {
        {2, 19, false, ""},  {2, 20, true, ""}, {2, 28, true, ""}, {2, 29, false, "X"},
        {2, 31, false, "X"}, {3, 1, true, ""},  {3, 3, true, ""},  {3, 4, false, ""},
        {4, 31, false, "X"}, {7, 4, true, ""},  {7, 5, false, ""}, {12, 31, false, ""},
    };
    for (const auto& c : cases) {
        const auto& cell = At(cells, c.month, c.day);
        EXPECT_EQ(cell.Selected, c.selected) << c.month << "/" << c.day;
        EXPECT_EQ(cell.Text, c.text) << c.month << "/" << c.day;
        EXPECT_FALSE(cell.Header);
    }
    // In a leap year February 29 is a day and lies inside the range.
    const auto leap = TDateRangeReport(2004, ranges, "", "", "").PictureCells();
    EXPECT_TRUE(At(leap, 2, 29).Selected);
    EXPECT_EQ(At(leap, 2, 29).Text, "");
}

TEST(DateRangeReport, PictureGeometryAndTexts) {
    // The all-observations range selects every day, so mid-June is selected.
    const TDateRangeReport report(2002, {AllObservationsRange()}, "23183", "R1", "22:00 - 03:00");
    const auto cells = report.PictureCells();
    EXPECT_EQ(cells[1].Text, "1");
    EXPECT_EQ(cells[31].Text, "31");
    EXPECT_TRUE(cells[31].Header);
    EXPECT_EQ(cells[32].Text, "Jan");
    EXPECT_TRUE(cells[32].Header);
    const auto& lastCell = At(cells, 12, 31);
    // The last cell ends one pixel inside the canvas on both axes.
    EXPECT_EQ(lastCell.X + lastCell.Width, TDateRangeReport::CanvasWidth - 1);
    EXPECT_EQ(lastCell.Y + lastCell.Height, TDateRangeReport::CanvasHeight - 1);
    // The first day cell starts at x = 40, after the month-name column.
    EXPECT_EQ(At(cells, 1, 1).X, 40);
    EXPECT_TRUE(At(cells, 6, 15).Selected);
    EXPECT_EQ(report.StationLine(), "Station ID: 23183");
    EXPECT_EQ(report.RunLine(), "Run ID: R1");
    EXPECT_EQ(report.YearLine(), "Year: 2002");
    EXPECT_EQ(report.TimeRangeLine(), "Time Range: 22:00 - 03:00");
    EXPECT_EQ(TDateRangeReport::Footer(), "Kavrel View - Tamsel Software");
}

TEST(DateRangeReport, PrintsTheDialogsMarksAsTheyAre) {
    TCalendarSelection calendar(2002);
    calendar.SetSelected(5, 10, true);
    const auto cells = TDateRangeReport(calendar, "", "", "").PictureCells();
    EXPECT_TRUE(At(cells, 5, 10).Selected);
    EXPECT_FALSE(At(cells, 5, 11).Selected);
}
