#include "reports/DataSetComparison.h"

#include "engine/DateFilter.h"
#include "engine/HourNotes.h"
#include "engine/KVRDATA.h"
#include "reports/FrequencyTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One data set as a run would leave it: the accumulator and the hours the comparison keeps.
struct TSet {
    WRData Data;
    TSetHours Hours;
    int NextHour = 0;

    // aCount hours from aDirection at aSpeed m/s (below the first class: calm), one after another.
    void Add(double aDirection, int aCount, double aSpeed = 3.0) {
        for (int k = 0; k < aCount; ++k, ++NextHour) {
            Data.SEntry(static_cast<int>(aDirection), aSpeed, 0);
            const bool calm = aSpeed < CurrentWindClasses.Values[0];
            Hours.Add(AvailableHourKey(2010, 1, 1 + NextHour / 24, NextHour % 24),
                      calm ? -1 : SectorIndex(aDirection, 0, 16), aDirection);
        }
    }
};

class DataSetComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    TDataSetComparison Compare(TSet& aA, TSet& aB, TFrequencyView aView = {}, bool aConcurrent = false) {
        const TFrequencyTable a(aA.Data, *GlobalWindDirections, aView);
        const TFrequencyTable b(aB.Data, *GlobalWindDirections, aView);
        TRunSummary summary;
        return CompareDataSets(CompareFigures("A", a, summary, aA.Hours),
                               CompareFigures("B", b, summary, aB.Hours), a, aA.Hours, aB.Hours, aConcurrent);
    }
};

TEST_F(DataSetComparisonTest, ASetAgainstItselfOverlapsWholly) {
    TSet a;
    a.Add(0, 5);
    a.Add(90, 3, 6.0);
    a.Add(200, 2, 12.0);
    a.Add(45, 4, 0.2); // calms
    const TDataSetComparison c = Compare(a, a);
    EXPECT_DOUBLE_EQ(c.DirectionOverlap, 100.0);
    for (std::size_t r = 0; r < c.Sectors.size(); ++r) {
        EXPECT_EQ(c.DirectionDifference[r], 0.0) << r;
        for (double d : c.Difference[r])
            EXPECT_EQ(d, 0.0) << r;
    }
    EXPECT_EQ(c.A.PrevailingLabel, "348.75 - 11.25");
    EXPECT_EQ(c.A.NonCalmHours, 10);
    EXPECT_EQ(c.HoursCompared, 14) << "every hour, calm or not, is valid in both";
    const std::string json = ComparisonJson(c);
    EXPECT_NE(json.find("\"direction_overlap\": 100"), std::string::npos) << json;
}

// A: 3 hours from the north, 1 from the east. B: 1 north, 1 east, 2 south.
// A: N 75 %, E 25 %; B: N 25 %, E 25 %, S 50 %; the overlap is 25 + 25 = 50.
TEST_F(DataSetComparisonTest, HandComputedFrequenciesDifferencesAndOverlap) {
    TSet a, b;
    a.Add(0, 3);
    a.Add(90, 1, 9.0);
    a.Add(300, 2, 0.1); // calms stay out of the direction frequencies
    b.Add(0, 1);
    b.Add(90, 1, 9.0);
    b.Add(180, 2);
    const TDataSetComparison c = Compare(a, b);
    const int north = 0, east = 4, south = 8;
    EXPECT_DOUBLE_EQ(c.A.DirectionFrequency[north], 75.0);
    EXPECT_DOUBLE_EQ(c.A.DirectionFrequency[east], 25.0);
    EXPECT_DOUBLE_EQ(c.B.DirectionFrequency[south], 50.0);
    EXPECT_DOUBLE_EQ(c.DirectionDifference[north], -50.0);
    EXPECT_DOUBLE_EQ(c.DirectionDifference[south], 50.0);
    EXPECT_DOUBLE_EQ(c.DirectionOverlap, 50.0);
    // 3 m/s is class 1 (2.1 - 3.6), 9 m/s class 4 (8.8 - 11.1) of the default classes.
    EXPECT_DOUBLE_EQ(c.Difference[north][1], -50.0);
    EXPECT_DOUBLE_EQ(c.Difference[east][4], 0.0);
    EXPECT_DOUBLE_EQ(c.Difference[south][1], 50.0);
    EXPECT_EQ(c.A.PrevailingLabel, "348.75 - 11.25");
    EXPECT_EQ(c.B.PrevailingLabel, "168.75 - 191.25");
    EXPECT_EQ(c.A.NonCalmHours, 4);
    EXPECT_FALSE(c.Agreement) << "hour-by-hour figures only over the common hours";

    const std::string text = ComparisonText(c);
    EXPECT_NE(text.find("Direction overlap (%):            50.0"), std::string::npos) << text;
    EXPECT_NE(text.find("168.75 - 191.25      0.0     50.0     50.0"), std::string::npos) << text;
    const std::string json = ComparisonJson(c);
    EXPECT_NE(json.find("\"direction_difference\": [-50, 0, 0, 0, 0, 0, 0, 0, 50,"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"prevailing_sector\": \"168.75 - 191.25\""), std::string::npos) << json;
}

TEST_F(DataSetComparisonTest, VectorMeanDirection) {
    struct TCase {
        std::vector<double> Directions;
        std::optional<double> Mean;
    } cases[] = {
        {{350, 10}, 0.0},                                                     // across north: not 180
        {{340, 350, 10}, 353.3},                                              // still on the north side
        {{80, 100}, 90.0},       {{270, 0}, 315.0}, {{0, 180}, std::nullopt}, // cancel out
        {{}, std::nullopt},
    };
    for (const TCase& t : cases) {
        TSetHours hours;
        for (double d : t.Directions)
            hours.Add(static_cast<std::int64_t>(hours.Hours().size()), 0, d);
        const auto mean = hours.VectorMeanDirection();
        ASSERT_EQ(mean.has_value(), t.Mean.has_value()) << t.Directions.size();
        if (mean) {
            EXPECT_NEAR(*mean, *t.Mean, 0.05) << t.Directions.front();
        }
    }
    // Calm hours have no direction: they do not pull the mean.
    TSetHours hours;
    hours.Add(1, 0, 350);
    hours.Add(2, -1, 180);
    hours.Add(3, 0, 10);
    EXPECT_NEAR(hours.VectorMeanDirection().value(), 0.0, 1e-9);
}

TEST_F(DataSetComparisonTest, FlowVectorTurnsTheMeanWithTheRows) {
    TSet a;
    a.Add(80, 1);
    a.Add(100, 1);
    TFrequencyView view;
    view.FlowVector = true;
    const TDataSetComparison c = Compare(a, a, view);
    EXPECT_NEAR(c.A.VectorMeanDirection.value(), 270.0, 1e-9);
    EXPECT_EQ(c.A.PrevailingLabel, "258.75 - 281.25") << "the row the hours blow to";
}

// Hours 0..9 of A and 5..14 of B with hour 7 missing from B: 4 hours in common. Their directions differ
// by 10 and 20 (across north: neighbouring sectors), 0 and 45 degrees; with 16 sectors of 22.5 degrees the
// last lies two sectors off.
TEST_F(DataSetComparisonTest, CommonHoursWithPartialOverlapAndAGap) {
    TSetHours a, b;
    const double dirA[] = {0, 0, 0, 0, 0, 355, 345, 0, 90, 180};
    for (int h = 0; h < 10; ++h)
        a.Add(AvailableHourKey(2010, 3, 1, h), SectorIndex(dirA[h], 0, 16), dirA[h]);
    for (int h = 5; h < 15; ++h) {
        const double d = h == 5 ? 5 : h == 6 ? 5 : h == 8 ? 90 : h == 9 ? 225 : 0;
        if (h != 7)
            b.Add(AvailableHourKey(2010, 3, 1, h), SectorIndex(d, 0, 16), d);
    }
    EXPECT_EQ(CommonHourList(a, b),
              (std::vector<std::int64_t>{2010030105, 2010030106, 2010030108, 2010030109}));
    const THourAgreement agreement = CompareHours(a, b, 16);
    EXPECT_EQ(agreement.CommonHours, 4);
    EXPECT_EQ(agreement.DirectedHours, 4);
    EXPECT_DOUBLE_EQ(agreement.WithinOneSector, 75.0);
    EXPECT_DOUBLE_EQ(agreement.MeanAbsoluteDifference, (10 + 20 + 0 + 45) / 4.0);

    // A calm hour in one set is common but has no direction to compare; files read out of order are
    // put in date order, an hour given twice counts once.
    TSetHours c, d;
    c.Add(AvailableHourKey(2010, 3, 1, 2), 0, 0);
    c.Add(AvailableHourKey(2010, 3, 1, 1), -1, 0);
    c.Add(AvailableHourKey(2010, 3, 1, 2), 4, 90);
    d.Add(AvailableHourKey(2010, 3, 1, 1), 0, 0);
    d.Add(AvailableHourKey(2010, 3, 1, 2), 1, 20);
    const THourAgreement partly = CompareHours(c, d, 16);
    EXPECT_EQ(partly.CommonHours, 2);
    EXPECT_EQ(partly.DirectedHours, 1);
    EXPECT_DOUBLE_EQ(partly.MeanAbsoluteDifference, 20.0) << "the first record of hour 2 is kept";
}

TEST_F(DataSetComparisonTest, EmptySetOverlapsWithNothing) {
    TSet a, b;
    a.Add(0, 2);
    b.Add(0, 2, 0.1); // only calms
    const TDataSetComparison c = Compare(a, b);
    EXPECT_EQ(c.DirectionOverlap, 0.0);
    EXPECT_EQ(c.B.PrevailingSector, -1);
    EXPECT_FALSE(c.B.VectorMeanDirection);
    const std::string json = ComparisonJson(c);
    EXPECT_NE(json.find("\"prevailing_sector\": null, \"vector_mean_direction\": null"), std::string::npos)
        << json;
}

} // namespace

// Hour 24 ends its day: it pairs with hour 0 of the next day of a file that counts 0 to 23, across a
// month's and a year's end; each run is restricted by the keys its own hour list knows.
TEST_F(DataSetComparisonTest, HourTwentyFourIsMidnightOfTheNextDay) {
    TSetHours a, b;
    TSetHoursObserver noteA(a), noteB(b);
    const auto hour = [](int aYear, int aMonth, int aDay, int aHour, double aDirection) {
        THourNote n;
        n.Year = aYear;
        n.Month = aMonth;
        n.Day = aDay;
        n.Hour = aHour;
        n.Status = hstUsed;
        n.Entry.Sector = SectorIndex(aDirection, 0, 16);
        n.Entry.Direction = aDirection;
        return n;
    };
    noteA.Hour(hour(2010, 1, 31, 24, 90));
    noteA.Hour(hour(2010, 12, 31, 24, 180));
    noteA.Hour(hour(2010, 6, 1, 5, 0));
    noteB.Hour(hour(2010, 2, 1, 0, 100));
    noteB.Hour(hour(2011, 1, 1, 0, 170));
    noteB.Hour(hour(2010, 6, 2, 5, 0));
    const THourAgreement agreement = CompareHours(a, b, 16);
    EXPECT_EQ(agreement.CommonHours, 2);
    EXPECT_DOUBLE_EQ(agreement.MeanAbsoluteDifference, 10.0);
    EXPECT_EQ(CommonHourList(a, b), (std::vector<std::int64_t>{2010013100, 2010123100}));
    EXPECT_EQ(CommonHourList(b, a), (std::vector<std::int64_t>{2010020100, 2011010100}));
}
