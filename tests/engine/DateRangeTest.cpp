/*
 * Tests TDateRangeContainer, a span that starts empty and widens to take in each valid date-hour
 * given to SetDate, and DateHourToDateTime, which turns a date and hour into days with the hour as
 * a fraction; impossible dates throw there and are ignored by SetDate.
 */
#include <array>
#include <gtest/gtest.h>

#include "engine/DateRangeContainer.h"

TEST(DateRangeContainer, WidensToEveryDateSet) {
    TDateRangeContainer r;
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetStartDateText(), "");
    EXPECT_EQ(r.GetEndDateText(), "");
    r.SetDate(2019, 6, 1, 12);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.GetStartDateText(), r.GetEndDateText());
    // Hour 24 is kept as given, so StartHour reads 24 while the text shows 23:59 of the same day,
    // still before 2019-06-01 12.
    r.SetDate(2019, 5, 31, 24);
    r.SetDate(2020, 1, 1, 0);
    r.SetDate(2019, 7, 1, 1); // inside: changes nothing
    EXPECT_EQ(r.StartYear(), 2019);
    EXPECT_EQ(r.StartMonth(), 5);
    EXPECT_EQ(r.StartHour(), 24);
    EXPECT_EQ(r.GetStartDateText(), "2019-05-31 - 23:59");
    EXPECT_EQ(r.GetEndDateText(), "2020-01-01 - 00:00");
    auto copy = r.Clone();
    EXPECT_EQ(copy->GetEndDateText(), r.GetEndDateText());
    EXPECT_EQ(copy->StartDay(), 31);
    r.Reset();
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(copy->IsEmpty());
}

TEST(DateRangeContainer, DateTimeValues) {
    EXPECT_DOUBLE_EQ(DateHourToDateTime(1899, 12, 30, 0), 0.0);
    EXPECT_DOUBLE_EQ(DateHourToDateTime(2000, 1, 1, 12), 36526.5);
    // Hour 24 ends one second short of the next day: 86399 of 86400 seconds.
    EXPECT_DOUBLE_EQ(DateHourToDateTime(2000, 1, 1, 24), 36526 + (86399.0 / 86400.0));
    EXPECT_THROW(DateHourToDateTime(2019, 2, 29, 0), EConvertError);
    EXPECT_THROW(DateHourToDateTime(2019, 13, 1, 0), EConvertError);
    // An impossible date never gets into a span, so a span can always be shown.
    TDateRangeContainer r;
    for (const auto& [y, m, d, h] : {std::array{2019, 2, 30, 1}, {2019, 2, 29, 1}, {2019, 0, 0, 0},
                                     {2019, 13, 1, 1}, {2019, 4, 31, 1}, {2019, 1, 1, 25}, {0, 1, 1, 1}})
        r.SetDate(y, m, d, h);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetStartDateText(), "");
    r.SetDate(2020, 2, 29, 24);
    EXPECT_EQ(r.GetStartDateText(), "2020-02-29 - 23:59");
}
