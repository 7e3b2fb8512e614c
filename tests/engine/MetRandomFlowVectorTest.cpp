#include "engine/MetRandomFlowVector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(MetRandomFlowVector, TableStartsWithTheKnownDigits) {
    const int first[47] = {5, 2, 8, 7, 7, 6, 9, 7, 1, 5, 8, 0, 7, 3, 6, 8, 5, 1, 8, 1, 4, 6, 4, 4,
                           0, 6, 6, 4, 0, 1, 3, 0, 4, 5, 9, 5, 3, 1, 4, 8, 2, 5, 6, 9, 8, 9, 1};
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ(TMetRandomFlowVector::Digit(1 + i / 24, 1 + i % 24), first[i]) << i;
}

TEST(MetRandomFlowVector, TableMatchesTheSharedDigitFile) {
    std::ifstream in(KAVREL_SHARED_DATA "/random-offsets/random-digits.txt");
    if (!in)
        GTEST_SKIP() << "shared data not present";
    std::string line;
    int day = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        ++day;
        std::istringstream s(line);
        for (int hour = 1, d; hour <= 24 && s >> d; ++hour)
            ASSERT_EQ(TMetRandomFlowVector::Digit(day, hour), d) << day << "/" << hour;
    }
    EXPECT_EQ(day, 366);
}

TEST(MetRandomFlowVector, OffsetsAndModulo) {
    TMetRandomFlowVector v;
    EXPECT_EQ(v.Supplement(), 180);
    v.SetSupplement(0);
    // January 1, hour 7 has the digit 9: a direction of 360 becomes 5 degrees (offset -355 from 360).
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(360, 1, 1, 7), 5);
    // Digit 0 on January 1, hour 12: -4 degrees.
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(100, 1, 1, 12), 96);
    // The modulo keeps the sign of the sum, as the counting's sector assignment expects.
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(0, 1, 1, 12), -4);
    // Day number overload and the date-time overload agree with the month-day one.
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(200, 61, 5), v.GetRandomFlowVector(200, 3, 1, 5));
    using namespace std::chrono;
    const sys_seconds t = sys_days{2003y / March / 1} + hours{5};
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(200, t), v.GetRandomFlowVector(200, 3, 1, 5));
    v.SetSupplement(180);
    EXPECT_DOUBLE_EQ(v.GetRandomFlowVector(270, 1, 1, 7), 95);
}

TEST(MetRandomFlowVector, EveryDeliverableHourStaysInsideTheTable) {
    using V = TMetRandomFlowVector;
    // Hours run on as one cycle: hour 0 is hour 24 of the day before, hour 25 hour 1 of the day after.
    EXPECT_EQ(V::Digit(366, 24), V::kRandomDigits.back());
    EXPECT_EQ(V::Digit(2, 0), V::Digit(1, 24));
    EXPECT_EQ(V::Digit(1, 25), V::Digit(2, 1));
    EXPECT_EQ(V::Digit(366, 25), V::Digit(1, 1));
    EXPECT_EQ(V::Digit(1, 0), V::Digit(366, 24));
    TMetRandomFlowVector v;
    // A reader's hour 24 passed on as hour + 1 on December 31.
    EXPECT_NO_THROW(v.GetRandomFlowVector(10, 12, 31, 25));
    EXPECT_THROW(V::Digit(367, 1), std::out_of_range);
    EXPECT_THROW(V::Digit(0, 1), std::out_of_range);
    EXPECT_THROW(v.GetRandomFlowVector(10, 2, 30, 1), std::runtime_error);
}
