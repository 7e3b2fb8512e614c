/*
 * Checks TPeriodSplit, which keeps one accumulator per season, month, hour band or year beside the
 * whole-run one. Each fixture test writes a three-year synthetic SAMSON file and reads it through
 * TProcessingRun with a period kind set; ExpectPeriodsAddUp then compares the periods' counters
 * and cells with the whole, before and after filters. The last test calls Select directly to see
 * where each date-hour goes.
 */
#include "EngineFixture.h"

#include "engine/PeriodSplit.h"
#include "engine/ProcessingRun.h"
#include "readers/SamsonSynthetic.h"

#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace {

// Collects the run's errors instead of showing them.
class TQuiet : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    std::vector<std::string> Errors;
};

class PeriodSplitTest : public EngineTest {
protected:
    // Sixteen sectors replace the fixture's 36; the process id in the file name keeps test
    // processes running at once from writing the same file.
    void SetUp() override {
        EngineTest::SetUp();
        ResetGlobalWindDirections(16);
        fFile =
            std::filesystem::temp_directory_path() / ("kavrel-periods-" + std::to_string(getpid()) + ".sam");
        TSyntheticSamsonOptions o;
        o.Years = 3;
        WriteSyntheticSamson(fFile, o);
    }
    void TearDown() override {
        std::filesystem::remove(fFile);
        EngineTest::TearDown();
    }
    std::filesystem::path fFile;
};

// Every cell of the whole-period accumulator is the sum of that cell over the periods.
void ExpectPeriodsAddUp(const WRData& whole, const TPeriodSplit& split) {
    // Counts add across periods, but the whole run's highest speed is the largest of the periods'
    // highest speeds, so that one is taken as a maximum.
    int total = 0, hours = 0, calms = 0, valid = 0;
    double maxSpeed = 0;
    for (std::size_t p = 0; p < split.Count(); ++p) {
        total += split.Data(p).Total;
        hours += split.Data(p).GetTotalHours();
        calms += split.Data(p).CalmWinds;
        valid += split.Data(p).Valid;
        maxSpeed = std::max(maxSpeed, split.Data(p).WSPDMax);
    }
    EXPECT_EQ(total, whole.Total);
    EXPECT_EQ(hours, whole.GetTotalHours());
    EXPECT_EQ(calms, whole.CalmWinds);
    EXPECT_EQ(valid, whole.Valid);
    EXPECT_EQ(maxSpeed, whole.WSPDMax);
    for (int s = 0; s < MaxWindSectors; ++s) {
        int calmBy = 0;
        for (std::size_t p = 0; p < split.Count(); ++p)
            calmBy += split.Data(p).CalmByDir[s];
        EXPECT_EQ(calmBy, whole.CalmByDir[s]) << "sector " << s;
        for (int c = 0; c < MaxWindClasses; ++c) {
            int sum = 0;
            for (std::size_t p = 0; p < split.Count(); ++p)
                sum += split.Data(p).Retrieve(c, s);
            EXPECT_EQ(sum, whole.Retrieve(c, s)) << "class " << c << " sector " << s;
        }
    }
}

std::vector<int> HoursByPeriod(const TPeriodSplit& split) {
    std::vector<int> hours;
    for (std::size_t p = 0; p < split.Count(); ++p)
        hours.push_back(split.Data(p).GetTotalHours());
    return hours;
}

} // namespace

TEST_F(PeriodSplitTest, PeriodsAddUpToTheWholeCellByCellUnderTheSameFilters) {
    struct Case {
        TPeriodKind Kind;
        std::vector<std::string> Labels;
    };
    const std::vector<Case> cases = {
        {pkSeason, {"DJF", "MAM", "JJA", "SON"}},
        {pkMonth, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {pkHour, {"00-05", "06-11", "12-17", "18-23"}},
        {pkYear, {"1990", "1991", "1992"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Labels.front());
        // Each case builds its run on newly created global data.
        CreateGlobalWindData();
        TQuiet messages;
        TProcessingRun run(Data(), messages);
        // Periods are set before the file is added, so the first read fills them.
        run.SetPeriods(c.Kind);
        ASSERT_TRUE(run.AddMetFile(fFile.string()));
        const TPeriodSplit& split = *run.Periods();
        std::vector<std::string> labels;
        for (std::size_t p = 0; p < split.Count(); ++p)
            labels.push_back(split.Label(p));
        EXPECT_EQ(labels, c.Labels);
        // Three years of hours come to about 26,280.
        EXPECT_GT(Data().Total, 26000);
        ExpectPeriodsAddUp(Data(), split);

        // A filter that changes what is counted is applied to the periods alike, and re-reading starts the
        // periods afresh.
        run.Filter.StartHour = 7;
        run.Filter.EndHour = 19;
        // Reprocessing twice checks that the periods restart; had they kept their counts, their
        // sums would be double the whole.
        run.Reprocess();
        run.Reprocess();
        ExpectPeriodsAddUp(Data(), split);
        // Hours 7 to 19 are 13 of 24, about 14,000 hours over the three years.
        EXPECT_LT(Data().Total, 20000);
        if (c.Kind == pkHour) // 7..19: nothing before six, six hours of the morning band kept out
            EXPECT_EQ(HoursByPeriod(split).front(), 0);
    }
}

TEST_F(PeriodSplitTest, AnEmptySeasonStaysEmptyAndTheOthersHoldTheSummer) {
    TQuiet messages;
    TProcessingRun run(Data(), messages);
    // June 1 to August 31 lies wholly in JJA, index 2, so the other seasons receive nothing.
    run.Filter.DateRanges = {{"Summer", PackDayRange(6, 1, 8, 31)}};
    run.SetPeriods(pkSeason);
    ASSERT_TRUE(run.AddMetFile(fFile.string()));
    const std::vector<int> hours = HoursByPeriod(*run.Periods());
    EXPECT_EQ(hours[0], 0);
    EXPECT_EQ(hours[1], 0);
    EXPECT_EQ(hours[3], 0);
    EXPECT_EQ(hours[2], Data().GetTotalHours());
    // 92 summer days × 24 hours × 3 years is 6,624 hours; the 100 leaves some room below that.
    EXPECT_GT(hours[2], 3 * 92 * 24 - 100);
    // Its summary is that of no data, not a division by zero.
    const TRunSummary empty = run.SummaryOf(run.Periods()->Data(0), false);
    EXPECT_EQ(empty.RecordsUsed, 0);
    EXPECT_EQ(empty.CalmFrequency, 0);
    EXPECT_EQ(empty.AverageSpeed, 0);
    // Switching the periods off leaves the whole period counted as before.
    const int total = Data().Total;
    run.SetPeriods(pkNone);
    run.Reprocess();
    EXPECT_EQ(run.Periods(), nullptr);
    EXPECT_EQ(Data().Total, total);
}

TEST(PeriodSplit, EachDateHourFallsInItsPeriod) {
    struct Case {
        TPeriodKind Kind;
        int Month, Hour;
        std::size_t Index;
    };
    const std::vector<Case> cases = {
        {pkSeason, 12, 0, 0},
        {pkSeason, 1, 0, 0},
        {pkSeason, 2, 0, 0},
        {pkSeason, 3, 0, 1},
        {pkSeason, 8, 0, 2},
        {pkSeason, 11, 0, 3},
        {pkMonth, 1, 0, 0},
        {pkMonth, 12, 0, 11},
        {pkHour, 1, 0, 0},
        {pkHour, 1, 5, 0},
        {pkHour, 1, 6, 1},
        {pkHour, 1, 23, 3},
        // Hour 24 of the files that count 1..24 is the midnight that ends the day.
        {pkHour, 1, 24, 0},
    };
    for (const Case& c : cases) {
        TPeriodSplit split(c.Kind);
        // Year 2010 and day 15 stay fixed; only month and hour pick the period for these kinds.
        split.Select(2010, c.Month, 15, c.Hour);
        EXPECT_EQ(split.Current(), &split.Data(c.Index)) << c.Kind << " " << c.Month << " " << c.Hour;
    }
    // Years are kept in order whatever order the file gives them in.
    TPeriodSplit years(pkYear);
    // 2012 comes first and 2010 twice, yet three periods result, ordered by year.
    for (int y : {2012, 2010, 2011, 2010})
        years.Select(y, 1, 1, 0);
    ASSERT_EQ(years.Count(), 3u);
    EXPECT_EQ(years.Label(0), "2010");
    EXPECT_EQ(years.Label(2), "2012");
    // A name that is no period kind gives no value.
    EXPECT_EQ(PeriodKindFromName("week"), std::nullopt);
}
