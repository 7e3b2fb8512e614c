// The installed dialog functions edit the filter only when their dialog closes with OK.
#include <gtest/gtest.h>

#include "engine/DateFilter.h"
#include "engine/ui/CalendarDialog.h"
#include "engine/ui/TimeDialog.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/StandardDialogs.h"

#include <QApplication>
#include <QTimer>

namespace {

// Runs `act` on the modal dialog once it is open.
template <class D, class F> void WhenOpen(F act) {
    // A zero-delay timer fires once the modal dialog's own event loop is running, which is when
    // activeModalWidget() returns it. If the widget is not a D, the action is not run and the
    // dialog stays open.
    QTimer::singleShot(0, [act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()))
            act(*d);
    });
}

TEST(StandardDialogsTest, TimeAndDaysDialogsWriteTheFilterOnOkOnly) {
    // The installed dialog table is saved so that it can be restored at the end for other tests.
    const TMainWindowDialogs saved = MainWindowDialogs();
    InstallStandardDialogs();
    TDateFilter filter;

    WhenOpen<TSpecTime>([](TSpecTime& d) {
        d.SetTimeWindow(22, 3);
        d.reject();
    });
    // A rejected dialog makes SpecifyTime return false and leaves the filter's start hour at its
    // default of 0, even though the window was changed inside the dialog.
    EXPECT_FALSE(MainWindowDialogs().SpecifyTime(nullptr, filter));
    EXPECT_EQ(filter.StartHour, 0);

    WhenOpen<TSpecTime>([](TSpecTime& d) {
        d.SetTimeWindow(22, 3);
        d.accept();
    });
    // On accept, the dialog's window of 22 to 3 is copied into the filter as it stands.
    EXPECT_TRUE(MainWindowDialogs().SpecifyTime(nullptr, filter));
    EXPECT_EQ(filter.StartHour, 22);
    EXPECT_EQ(filter.EndHour, 3);

    WhenOpen<TCalendar>([](TCalendar& d) {
        // The marks are cleared first so that only July remains, whatever the calendar opened
        // with.
        d.UnselectAll();
        d.HighlightBlock(7, 1, 7, 31);
        d.SelectHighlighted();
        d.accept();
    });
    EXPECT_TRUE(MainWindowDialogs().SpecifyDays(nullptr, filter));
    ASSERT_EQ(filter.DateRanges.size(), 1u);
    EXPECT_EQ(filter.DateRanges[0].Range, PackDayRange(7, 1, 7, 31));

    // Everything selected again reads "All Observations".
    WhenOpen<TCalendar>([](TCalendar& d) {
        d.SelectAll();
        d.accept();
    });
    EXPECT_TRUE(MainWindowDialogs().SpecifyDays(nullptr, filter));
    // Selecting the whole year is stored as the AllObservationsRange entry rather than as a
    // January 1 to December 31 range.
    EXPECT_EQ(filter.DateRanges, std::vector<TDayRange>{AllObservationsRange()});
    MainWindowDialogs() = saved;
}

} // namespace
