// The calendar, time and year filter controls over the date filter's core logic.
#include <gtest/gtest.h>

#include "engine/DateFilter.h"
#include "engine/ui/CalendarDialog.h"
#include "engine/ui/TimeDialog.h"
#include "engine/ui/YearFilterFrame.h"

#include <QComboBox>
#include <QSignalSpy>

namespace {

// The texts are dropped so that only the packed ranges are compared, in their original order.
std::vector<TPackedDayRange> Packed(const std::vector<TDayRange>& ranges) {
    std::vector<TPackedDayRange> r;
    for (const TDayRange& d : ranges)
        r.push_back(d.Range);
    return r;
}

// Ranges given to the dialog come back in the same order with the same packed values. Their texts,
// left empty on input, are filled in by DayRangeText with the locale's month names.
TEST(CalendarDialogTest, RangesComeBackAsTheyWereMarked) {
    TCalendar dlg;
    dlg.SetYear(2002);
    const std::vector<TDayRange> two{{"", PackDayRange(1, 1, 1, 31)}, {"", PackDayRange(7, 1, 7, 31)}};
    dlg.SetDateRanges(two);
    const std::vector<TDayRange> back = dlg.DateRanges();
    EXPECT_EQ(Packed(back), Packed(two));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Text, DayRangeText(7, 1, 7, 31, LocaleMonthNames()));
    // The literal English text is checked only under the C or English locale, where the month
    // names are known.
    if (QLocale().language() == QLocale::C || QLocale().language() == QLocale::English) {
        EXPECT_EQ(back[0].Text, "January, 1 - January, 31");
    }

    // A range over several months marks to the end of the first and from the start of the last.
    dlg.SetDateRanges({{"", PackDayRange(2, 27, 4, 2)}});
    // For February 27 to April 2, the middle month is fully marked (March 15) and February starts
    // at the 27th, so the 26th is not marked.
    EXPECT_EQ(Packed(dlg.DateRanges()), std::vector<TPackedDayRange>{PackDayRange(2, 27, 4, 2)});
    EXPECT_TRUE(dlg.Selection().IsSelected(3, 15));
    EXPECT_FALSE(dlg.Selection().IsSelected(2, 26));
}

// 2001 is a common year, which the February 29 checks below rely on.
TEST(CalendarDialogTest, CommandsEditTheMarks) {
    TCalendar dlg;
    dlg.SetYear(2001);
    dlg.SetDateRanges({});
    EXPECT_TRUE(dlg.DateRanges().empty());

    // The highlighted block is rectangular: the same days of both months.
    dlg.HighlightBlock(2, 10, 3, 20);
    // Highlighting February 10 to March 20 marks days 10 to 20 of each month, so two ranges come
    // back instead of one range running through.
    dlg.SelectHighlighted();
    EXPECT_EQ(Packed(dlg.DateRanges()),
              (std::vector<TPackedDayRange>{PackDayRange(2, 10, 2, 20), PackDayRange(3, 10, 3, 20)}));
    dlg.HighlightBlock(2, 15, 3, 15);
    // Unmarking the block February 15 to March 15 removes only day 15 of each month, which splits
    // each range in two: four ranges.
    dlg.UnselectHighlighted();
    EXPECT_EQ(Packed(dlg.DateRanges()),
              (std::vector<TPackedDayRange>{PackDayRange(2, 10, 2, 14), PackDayRange(2, 16, 2, 20),
                                            PackDayRange(3, 10, 3, 14), PackDayRange(3, 16, 3, 20)}));

    // February 29 of a common year is no day: it neither breaks nor extends a run.
    dlg.SelectAll();
    EXPECT_EQ(Packed(dlg.DateRanges()), std::vector<TPackedDayRange>{PackDayRange(1, 1, 12, 31)});
    // In 2001, toggling February 29 leaves the single January 1 to December 31 range as it is.
    dlg.ToggleCell(2, 29);
    EXPECT_EQ(dlg.DateRanges().size(), 1u);

    // 2004 is a leap year, so February 29 is a real day: toggling it splits the year in two, and
    // SwitchSelection inverts the marks, leaving only that day.
    dlg.SetYear(2004);
    dlg.SelectAll();
    dlg.ToggleCell(2, 29);
    EXPECT_EQ(Packed(dlg.DateRanges()),
              (std::vector<TPackedDayRange>{PackDayRange(1, 1, 2, 28), PackDayRange(3, 1, 12, 31)}));
    dlg.SwitchSelection();
    EXPECT_EQ(Packed(dlg.DateRanges()), std::vector<TPackedDayRange>{PackDayRange(2, 29, 2, 29)});
    dlg.UnselectAll();
    EXPECT_TRUE(dlg.DateRanges().empty());
}

// The dialog opens at 0 to 23. A start after the end is kept as given, not swapped, and the hours
// are shown as two-digit "HH:00" text.
TEST(TimeDialogTest, WindowOverMidnightIsTakenAsGiven) {
    TSpecTime dlg;
    EXPECT_EQ(dlg.StartHour(), 0);
    EXPECT_EQ(dlg.EndHour(), 23);
    dlg.SetTimeWindow(22, 3);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.StartHour(), 22);
    EXPECT_EQ(dlg.EndHour(), 3);
    EXPECT_EQ(dlg.StartText(), "22:00");
    EXPECT_EQ(dlg.EndText(), "03:00");
    // The filter reads the pair as a window over midnight.
    EXPECT_TRUE(InTimeWindow(23, dlg.StartHour(), dlg.EndHour()));
    // InTimeWindow wraps at midnight for 22 to 3: hours 23 and 0 fall inside, and 4 falls outside.
    EXPECT_TRUE(InTimeWindow(0, dlg.StartHour(), dlg.EndHour()));
    EXPECT_FALSE(InTimeWindow(4, dlg.StartHour(), dlg.EndHour()));

    // Hours outside 0 to 23 (-4 and 30 here) come back as 0 and 23.
    dlg.SetTimeWindow(-4, 30);
    EXPECT_EQ(dlg.StartHour(), 0);
    EXPECT_EQ(dlg.EndHour(), 23);
}

TEST(YearFilterFrameTest, ListsFollowTheFilesAndReportUserChanges) {
    TYearFilterFrame frame;
    QSignalSpy changed(&frame, &TYearFilterFrame::OnYearChanged);
    // The spans cover 2001 to 2005; the reversed 2010 to 2009 span adds no year, so each list
    // holds five entries. Start defaults to the first year and end to the last.
    const std::vector<std::pair<int, int>> spans{{2001, 2003}, {2002, 2005}, {2010, 2009}};
    frame.SetYearsList(&spans);
    // Filling the lists emits no OnYearChanged; only later index changes are reported.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(frame.StartList()->count(), 5);
    EXPECT_EQ(frame.StartList()->itemText(0), "2001");
    EXPECT_EQ(frame.EndList()->currentData().toInt(), 2005);
    EXPECT_EQ(frame.GetStartYear(), 2001);
    EXPECT_EQ(frame.GetEndYear(), 2005);
    EXPECT_EQ(frame.GetSelectedYears(), "2001 2002 2003 2004 2005");

    // Index 2 of the start list is 2003, so the selection narrows to 2003 to 2005 and one change
    // is reported.
    frame.StartList()->setCurrentIndex(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(frame.GetStartYear(), 2003);
    EXPECT_EQ(frame.GetSelectedYears(), "2003 2004 2005");

    // A start after the end selects no year.
    frame.EndList()->setCurrentIndex(0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(frame.GetSelectedYears(), "");

    const std::vector<std::pair<int, int>> none;
    // With no spans, the bounds open up to -1 and INT_MAX; a null list throws instead of being
    // read.
    frame.SetYearsList(&none);
    EXPECT_EQ(frame.GetStartYear(), -1);
    EXPECT_EQ(frame.GetEndYear(), INT_MAX);
    EXPECT_THROW(frame.SetYearsList(nullptr), std::exception);
}

} // namespace
