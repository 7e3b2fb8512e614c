/*
 * Tests the date helpers that decide which hours count. DayNumber numbers days on a leap-year
 * calendar. TDateFilter::Accepts combines an hour window, day ranges, year bounds and an optional
 * list of available hours. It reads the range list of the last snapshot, so DateRanges change
 * nothing until TakeRangeSnapshot. TCalendarSelection turns selected day cells into packed day
 * ranges and back, and TYearFilter lists the years of file spans and selects a slice of them by
 * index.
 */
#include "engine/DateFilter.h"
#include "engine/CalendarSelection.h"
#include "engine/YearFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
// Every range gets the placeholder text "r"; the tests compare only the packed day range.
TDayRange Range(int sm, int sd, int em, int ed) {
    return {"r", PackDayRange(sm, sd, em, ed)};
}

// Writing in binary keeps "\r\n" line ends as given; a file of the same name in the temp directory
// is overwritten.
std::filesystem::path TempFile(const std::string& name, const std::string& text) {
    const auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}
} // namespace

// Days count as in a leap year whatever the year, so March 1 is always 61. An impossible pair must
// throw runtime_error with the exact message; a pair that returns is reported through ADD_FAILURE.
TEST(DayNumber, CountsAsInALeapYearAndRejectsImpossiblePairs) {
    EXPECT_EQ(DayNumber(1, 1), 1);
    EXPECT_EQ(DayNumber(2, 29), 60);
    EXPECT_EQ(DayNumber(3, 1), 61);
    EXPECT_EQ(DayNumber(12, 31), 366);
    for (auto [m, d] : {std::pair{2, 30}, {4, 31}, {13, 1}, {0, 5}, {1, 0}}) {
        try {
            DayNumber(m, d);
            ADD_FAILURE() << m << "/" << d;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "(" + std::to_string(m) + ", " + std::to_string(d) + ") is not a valid Month-Day pair");
        }
    }
}

// Both ends are inclusive, and a start after the end wraps over midnight. Hour 24 is accepted
// along with hour 0, so 0-23 accepts all 25 hours, and 1-0 wraps to cover them all too.
TEST(DateFilter, TimeWindowIncludesBothEndsAndRunsOverMidnight) {
    struct Case {
        int start, end;
        std::vector<int> accepted; // of hours 0..24
    };
    const Case cases[] = {
        {22, 3, {0, 1, 2, 3, 22, 23, 24}},
        {5, 5, {5}},
        {0, 23, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {10, 12, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        TDateFilter f;
        f.StartHour = c.start;
        f.EndHour = c.end;
        std::vector<int> got;
        for (int h = 0; h <= 24; ++h)
            if (f.Accepts(2005, 6, 15, h))
                got.push_back(h);
        EXPECT_EQ(got, c.accepted) << c.start << "-" << c.end;
    }
}

// Range 2/28-3/1 holds February 29 in 2004 and March 1 in 2001. January plus July gives 31 + 31 =
// 62 accepted days of 2004.
TEST(DateFilter, DayRangesYearsAndEmptyList) {
    TDateFilter f;
    f.RangeList = {Range(2, 28, 3, 1)};
    EXPECT_TRUE(f.Accepts(2004, 2, 29, 5));
    EXPECT_TRUE(f.Accepts(2001, 3, 1, 5));
    EXPECT_FALSE(f.Accepts(2004, 3, 2, 5));
    EXPECT_FALSE(f.Accepts(2004, 2, 27, 5));

    f.RangeList = {Range(1, 1, 1, 31), Range(7, 1, 7, 31)};
    int accepted = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInLeapMonth(m); ++d)
            accepted += f.Accepts(2004, m, d, 12);
    EXPECT_EQ(accepted, 62);
    EXPECT_FALSE(f.Accepts(2004, 6, 30, 12));
    EXPECT_FALSE(f.Accepts(2004, 8, 1, 12));

    // Year bounds are inclusive at both ends; the hour and day of the boundary years do not
    // matter.
    f.RangeList = {AllObservationsRange()};
    f.fYearStart = 2002;
    f.fYearEnd = 2003;
    EXPECT_FALSE(f.Accepts(2001, 12, 31, 23));
    EXPECT_TRUE(f.Accepts(2002, 1, 1, 1));
    EXPECT_TRUE(f.Accepts(2003, 12, 31, 24));
    EXPECT_FALSE(f.Accepts(2004, 1, 1, 1));
    // The start year set after the end year: nothing lies in between.
    f.fYearStart = 2003;
    f.fYearEnd = 2002;
    EXPECT_FALSE(f.Accepts(2002, 5, 5, 5));
    EXPECT_FALSE(f.Accepts(2003, 5, 5, 5));

    // Lifting the year bounds does not help an empty range list, which accepts no day.
    f.SetAllYears();
    f.RangeList.clear();
    EXPECT_FALSE(f.Accepts(2002, 5, 5, 5));
}

TEST(DateFilter, RangesTakeEffectOnlyWithTheSnapshotOfARead) {
    TDateFilter f;
    f.DateRanges = {Range(7, 1, 7, 31)};
    EXPECT_TRUE(f.Accepts(2002, 1, 5, 5));
    f.TakeRangeSnapshot();
    EXPECT_FALSE(f.Accepts(2002, 1, 5, 5));
    EXPECT_TRUE(f.Accepts(2002, 7, 5, 5));
}

// An impossible date throws instead of returning false, so a reader can record it as a bad line.
TEST(DateFilter, ImpossibleDateThrowsSoTheReaderRecordsALineError) {
    TDateFilter f;
    EXPECT_THROW(f.Accepts(2002, 2, 30, 1), std::runtime_error);
}

// Entries are YYYYMMDDHH. Hour 24 matches the entry with hour 00 of the same date, so 2005010100
// matches hours 0 and 24 of 1 January 2005 but not hour 0 of 2 January.
TEST(DateFilter, HourListMatchesHour24AsHour0) {
    TDateFilter f;
    f.fAvailbleHours = {2005010100};
    EXPECT_TRUE(f.Accepts(2005, 1, 1, 24));
    EXPECT_TRUE(f.Accepts(2005, 1, 1, 0));
    EXPECT_FALSE(f.Accepts(2005, 1, 1, 1));
    EXPECT_FALSE(f.Accepts(2005, 1, 2, 0));
    EXPECT_FALSE(f.Accepts(2006, 1, 1, 0));
}

// Quotes around the path, CRLF and blank lines are accepted. The values are sorted and repeats
// dropped: 2005010203, 2005010101, 2005010101 becomes {2005010101, 2005010203}.
TEST(DateFilter, LoadAvailableHoursReadsSortsAndRefusesBadLinesShortly) {
    TDateFilter f;
    const auto good = TempFile("kavrel_hours_good.txt", "2005010203\r\n2005010101\n\n2005010101\n");
    f.LoadAvailableHours("\"" + good.string() + "\"");
    EXPECT_EQ(f.fAvailbleHours, (std::vector<std::int64_t>{2005010101, 2005010203}));

    // A path that does not exist leaves the loaded list as it was rather than clearing it.
    f.LoadAvailableHours((std::filesystem::temp_directory_path() / "kavrel_no_such_hours.txt").string());
    EXPECT_EQ(f.fAvailbleHours.size(), 2u) << "a missing file keeps the list";

    // Each bad line is named by file and line, in the program's words, and shown short.
    struct Case {
        std::string text;
        std::string says;
    };
    // Each message must name the file followed by a comma, hold the phrase, leave out the method
    // name and stay under 200 characters. A line of 2^20 digits is shown by its first 20 and
    // "...".
    const Case cases[] = {
        {"2005010101\n2005x\n", "line 2: '2005x' is not an hour YYYYMMDDHH"},
        {"2005010199\n", "line 1: '2005010199' has hour 99; hours run from 00 to 23"},
        {"2005010124\n", "has hour 24"},
        {"2005023001\n", "'2005023001' is not a date"},
        {"200501010\n", "is not an hour YYYYMMDDHH"},
        {"\n" + std::string(1 << 20, '7') + "\n", "line 2: '77777777777777777777...' is not an hour"},
    };
    const auto bad = TempFile("kavrel_hours_bad.txt", "");
    for (const Case& c : cases) {
        std::ofstream(bad, std::ios::binary) << c.text;
        try {
            f.LoadAvailableHours(bad.string());
            ADD_FAILURE() << c.says;
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(bad.string() + ", "), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_EQ(message.find("LoadAvailableHours"), std::string::npos) << "no internal names: " << message;
            EXPECT_LT(message.size(), 200u);
        }
    }
    // The loads that threw left the two hours from the good file in place.
    EXPECT_EQ(f.fAvailbleHours.size(), 2u) << "a failed load keeps the list";
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// In 2002 a full selection makes one range, January 1 to December 31.
TEST(CalendarSelection, RebuildsRangesFromRunsOfSelectedDays) {
    TCalendarSelection c(2002); // no February 29
    c.SelectAll();
    auto all = c.BuildRanges();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Text, "January, 1 - December, 31");
    EXPECT_EQ(all[0].Range, PackDayRange(1, 1, 12, 31));

    // February 29 is not a day in 2002: it neither extends nor breaks the run.
    c.UnselectAll();
    EXPECT_TRUE(c.BuildRanges().empty());
    c.SetSelected(2, 28, true);
    c.SetSelected(3, 1, true);
    c.SetSelected(2, 29, true); // ignored
    EXPECT_EQ(c.Cell(2, 29), TCalendarCell::ccNotADay);
    c.SetSelected(3, 3, true);
    auto r = c.BuildRanges();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Text, "February, 28 - March, 1");
    EXPECT_EQ(r[1].Text, "March, 3 - March, 3");

    c.SwitchSelection();
    r = c.BuildRanges();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Range, PackDayRange(1, 1, 2, 27));
    EXPECT_EQ(r[1].Range, PackDayRange(3, 2, 3, 2));
    EXPECT_EQ(r[2].Range, PackDayRange(3, 4, 12, 31));
}

// MarkRanges followed by BuildRanges gives back the same packed ranges in order; in 2004 the first
// range spans February 29.
TEST(CalendarSelection, MarksRangesOverSeveralMonthsAndRoundTrips) {
    TCalendarSelection c(2004);
    const std::vector<TDayRange> in = {Range(1, 30, 3, 2), Range(6, 10, 6, 12), Range(11, 30, 12, 31)};
    c.MarkRanges(in);
    EXPECT_TRUE(c.IsSelected(2, 29));
    EXPECT_FALSE(c.IsSelected(3, 3));
    const auto out = c.BuildRanges();
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(out[i].Range, in[i].Range) << i;
    EXPECT_EQ(out[0].Text, "January, 30 - March, 2");
}

// Weekday 2 selects January 1 and 8, which are Tuesdays. A year of 365 days that starts on a
// Tuesday has 53 of them, each a separate one-day range.
TEST(CalendarSelection, WeekdayAndBlockCommands) {
    TCalendarSelection c(2002); // 1 January 2002 was a Tuesday
    c.SetWeekday(2, true);
    EXPECT_TRUE(c.IsSelected(1, 1));
    EXPECT_TRUE(c.IsSelected(1, 8));
    EXPECT_FALSE(c.IsSelected(1, 2));
    EXPECT_EQ(c.BuildRanges().size(), 53u);

    c.UnselectAll();
    // The corners come in either order. February 29-31 are not days in 2002, so only March 29-31
    // is selected, and toggling March 30 splits it in two.
    c.SetBlock(3, 31, 2, 29, true); // rows February..March, columns 29..31: only real days change
    const auto r = c.BuildRanges();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Range, PackDayRange(3, 29, 3, 31));
    c.Toggle(3, 30);
    EXPECT_EQ(c.BuildRanges().size(), 2u);
}

// In these cases no spans keeps the last year, with 0 becoming 2000. With spans, the first leap
// year covered is picked (2001-2005 gives 2004); spans without a leap year give their first year,
// as 2001-2002 plus 2005-2006 gives 2001.
TEST(CalendarSelection, CalendarYearRule) {
    struct Case {
        std::vector<std::pair<int, int>> spans;
        int last, expected;
    };
    const Case cases[] = {
        {{}, 2002, 2002},
        {{}, 0, 2000},
        {{{2001, 2003}, {2004, 2004}}, 2002, 2004},
        {{{2001, 2005}}, 2002, 2004},
        {{{2001, 2002}, {2005, 2006}}, 1999, 2001},
        {{{2000, 2000}}, 1999, 2000},
        {{{1900, 1901}}, 2002, 1900},
        {{{-5, -3}}, 2002, 2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarYear(c.spans, c.last), c.expected);
    // 1900 has no February 29 under the century rule, while 2000 does.
    EXPECT_FALSE(TCalendarSelection(1900).IsDay(2, 29));
    EXPECT_TRUE(TCalendarSelection(2000).IsDay(2, 29));
    EXPECT_EQ(TCalendarSelection(0).Year(), 2000);
}

// Only a single range spanning exactly January 1 to December 31 is renamed; ending on December 30
// keeps its text.
TEST(DateFilter, SingleFullYearRangeIsRenamedAllObservations) {
    TDateFilter f;
    f.DateRanges = {{"January, 1 - December, 31", PackDayRange(1, 1, 12, 31)}};
    f.NormaliseAllObservations();
    EXPECT_EQ(f.DateRanges[0].Text, kAllObservations);
    f.DateRanges = {{"January, 1 - December, 30", PackDayRange(1, 1, 12, 30)}};
    f.NormaliseAllObservations();
    EXPECT_EQ(f.DateRanges[0].Text, "January, 1 - December, 30");
}

// With no list the bounds are -1 and INT_MAX and the selection is empty, and a null list throws
// logic_error. Spans are merged into sorted years, each once, and the span {2200, 1899}, whose
// start is after its end, adds no year.
TEST(YearFilter, ListsEveryYearOfEveryFileOnceAndSelectsAll) {
    TYearFilter y;
    EXPECT_THROW(y.SetYearsList(nullptr), std::logic_error);
    EXPECT_EQ(y.GetStartYear(), -1);
    EXPECT_EQ(y.GetEndYear(), INT_MAX);
    EXPECT_EQ(y.GetSelectedYears(), "");

    const std::vector<std::pair<int, int>> spans = {{2003, 2005}, {2001, 2002}, {2200, 1899}, {2004, 2004}};
    y.SetYearsList(&spans);
    EXPECT_EQ(y.Years(), (std::vector<int>{2001, 2002, 2003, 2004, 2005}));
    EXPECT_EQ(y.GetStartYear(), 2001);
    EXPECT_EQ(y.GetEndYear(), 2005);
    EXPECT_EQ(y.GetSelectedYears(), "2001 2002 2003 2004 2005");

    // The indices point into Years(), so 2 and 3 select 2003 and 2004. A start index after the end
    // index selects nothing, and an end index of -1 gives INT_MAX.
    y.SetStartIndex(2);
    y.SetEndIndex(3);
    EXPECT_EQ(y.GetSelectedYears(), "2003 2004");
    y.SetStartIndex(4); // after the end: no year in the range
    EXPECT_EQ(y.GetSelectedYears(), "");
    y.SetEndIndex(-1);
    EXPECT_EQ(y.GetEndYear(), INT_MAX);
    EXPECT_EQ(y.GetSelectedYears(), "");
}
