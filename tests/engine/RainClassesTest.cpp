/*
 * Checks TRainRateClasses: how a class count spreads the class ends, which class a rate falls in,
 * the caption text, and the eight-class limit. Each test builds its own object, so no state is
 * shared between tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/kvrRainClasses.h"

namespace {
// Collects the end of every class but the last one, which is open. For a count of 0 or 1 the loop
// never runs and the vector is empty.
std::vector<double> Ends(const TRainRateClasses& r) {
    std::vector<double> e;
    for (int i = 0; i < r.Count() - 1; ++i)
        e.push_back(r.GetClassEnd(i));
    return e;
}
} // namespace

// Every spread starts at 1. For example, a count of 5 gives ends 1, 18, 35 and 52, 17 apart.
TEST(RainRateClasses, SetCountSpreadsTheEnds) {
    struct Case {
        int count;
        std::vector<double> ends; // all but the open last class
    } cases[] = {
        {2, {1}},
        {3, {1, 50}},
        {4, {1, 26, 51}},
        {5, {1, 18, 35, 52}},
        {6, {1, 14, 27, 40, 53}},
        {7, {1, 11, 21, 31, 41, 51}},
        {8, {1, 10, 19, 28, 37, 46, 55}},
    };
    for (const auto& c : cases) {
        TRainRateClasses r(c.count);
        EXPECT_EQ(Ends(r), c.ends) << c.count;
        // The open last class always ends at 1E10.
        EXPECT_EQ(r.GetClassEnd(c.count - 1), 1E10);
    }
    TRainRateClasses r;
    r.SetDefault();
    // SetDefault's hand-picked ends survive only while the count stays 8. Any other count replaces
    // them with the even spread.
    r.SetCount(8); // unchanged count: nothing happens
    EXPECT_EQ(Ends(r), (std::vector<double>{1, 2, 3, 5, 10, 20, 50}));
    r.SetCount(5);
    EXPECT_EQ(Ends(r), (std::vector<double>{1, 18, 35, 52}));
}

// Ends are inclusive: 1 is in class 0 and 1.01 in class 1. A rate of zero or below belongs to no
// class (-1).
TEST(RainRateClasses, ClassOfARate) {
    TRainRateClasses r;
    r.SetDefault();
    struct {
        double rate;
        int cls;
    } cases[] = {{0, -1}, {-1, -1}, {0.3, 0}, {0.5, 0},  {1, 0},  {1.01, 1}, {1.5, 1},
                 {2, 1},  {49, 6},  {50, 6},  {50.1, 7}, {51, 7}, {300, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(r.GetRainClass(c.rate), c.cls) << c.rate;
    TRainRateClasses none(0);
    EXPECT_EQ(none.GetRainClass(5), -1);
    TRainRateClasses one(1); // a single class is open: every positive rate is in it
    EXPECT_EQ(one.GetRainClass(1E6), 0);
}

TEST(RainRateClasses, Captions) {
    TRainRateClasses r;
    r.SetDefault();
    // The first caption uses "<=" and the last ">=". Every bound is shown with one decimal.
    const char* expected[] = {"<= 1.0",     "1.0 - 2.0",   "2.0 - 3.0",   "3.0 - 5.0",
                              "5.0 - 10.0", "10.0 - 20.0", "20.0 - 50.0", ">= 50.0"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.ClassCaption(i, false), expected[i]) << i;
    // With true the bounds are shown without fixed decimals. The open class then shows its 1E10
    // end.
    EXPECT_EQ(r.ClassCaption(1, true), "1 - 2");
    EXPECT_EQ(r.ClassCaption(7, true), "50 - 1e+10");
}

TEST(RainRateClasses, NoMoreThanEightClasses) {
    TRainRateClasses r;
    // A rejected count leaves the class list as it was, so the count is still 8.
    EXPECT_THROW(r.SetCount(9), std::invalid_argument);
    EXPECT_THROW(r.SetCount(-1), std::invalid_argument);
    EXPECT_EQ(r.Count(), 8);
    EXPECT_THROW(r.AddClass(100), std::length_error);
    EXPECT_EQ(r.Count(), 8);

    TRainRateClasses file(0); // a statistics file's classes: exact, none open
    EXPECT_EQ(file.AddClass(1), 0);
    EXPECT_EQ(file.AddClass(10), 1);
    // With the default maximum off, a rate above every end is put in the last class instead of
    // getting -1.
    file.SetUseDefaultMax(false);
    EXPECT_EQ(file.GetRainClass(50), 1); // above every end: the last class
    EXPECT_EQ(file.GetClassEnd(1), 10);
    file.ExtendLastClass(20);
    EXPECT_EQ(file.GetClassEnd(1), 20);
    file.ExtendLastClass(5); // never moves down
    EXPECT_EQ(file.GetClassEnd(1), 20);
}
