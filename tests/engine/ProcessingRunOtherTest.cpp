// The delimited text formats through the whole processing run: reader choice, record handlers with their
// unit conversions and entry operations, error counts, format codes and the flags the window reads.
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Fixture(const std::string& aRelative) {
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

class TMessages : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    std::vector<std::string> Errors;
};

class OtherFormatsRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override { ResetGlobalWindDirections(); }
    // Sector of a direction among 16 (22.5 degrees each, north centred).
    static int S(double aDirection) { return int((aDirection + 11.25) / 22.5) % 16; }
    int CountOfSector(int aSector) const {
        int n = 0;
        for (int c = 0; c < MaxWindClasses; ++c)
            n += data.Retrieve(c, aSector);
        return n;
    }
    WRData data;
    TMessages messages;
    TProcessingRun run{data, messages};
};

} // namespace

TEST_F(OtherFormatsRun, EachFormatEndToEnd) {
    struct Case {
        const char* fixture;
        int code;
        const char* label;
        const char* station; // as listed (16 characters at most)
        const char* years;
        int total, hours, calms, errors;
        double maxKnots;
        bool metres;
    } cases[] = {
        {"csv/generic_hourly.csv", 20, "Generic CSV", "KVR01", "1999 2000", 6, 6, 1, 3, 6.0 / KnotsPerMS,
         false},
        // speeds in knots: counted as m/s after the conversion, the maximum is 10 knots again
        {"trc/calmet_knots.dat", 21, "Time Series File", "", "1995", 3, 3, 0, 1, 10.0, false},
        // sub-hourly: four records in three hours
        {"metone/metone_subhourly.dat", 5, "MET-ONE", "       ", "1995", 4, 3, 1, 4, 3.5 / KnotsPerMS, true},
        {"carb/carb_mdy.txt", 6, "CARB", "70060 SAN FRANCI", "1999 2000", 3, 2, 0, 4,
         12 * 0.44704 / KnotsPerMS, false},
        // "kt" in lower case is no unit: 10 is taken as m/s
        {"uswx/decoded_obs.txt", 11, "USWX Decoded OBS", "", "1995 1996", 6, 6, 0, 4, 10.0 / KnotsPerMS,
         false},
        {"tamsel/tamsel.txt", 13, "Tamsel Format", "KVR01", "1995", 3, 3, 1, 4, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        run.ClearAll();
        ASSERT_TRUE(run.AddMetFile(Fixture(c.fixture)));
        EXPECT_TRUE(messages.Errors.empty());
        ASSERT_EQ(run.Files().size(), 1u);
        const TMetFileEntry& f = run.Files()[0];
        EXPECT_EQ(f.FormatCode, c.code);
        EXPECT_EQ(data.TypeFlag, c.code);
        EXPECT_EQ(f.FormatLabel, c.label);
        EXPECT_EQ(f.Station, c.station);
        EXPECT_EQ(f.Years, c.years);
        EXPECT_EQ(f.ErrorCount, c.errors);
        EXPECT_EQ(data.Total, c.total);
        EXPECT_EQ(data.GetTotalHours(), c.hours);
        EXPECT_EQ(data.CalmWinds, c.calms);
        EXPECT_NEAR(data.GetMaxWindSpeed(true), c.maxKnots, 1e-6);
        EXPECT_EQ(run.MetresPerSecondSuggested(), c.metres);
        EXPECT_EQ(data.GenericCSVLoaded(), c.code == 20);
        EXPECT_FALSE(run.SamsonOnly);
        EXPECT_EQ(data.TotalErrorCount(), c.errors);

        // Re-reading from disk gives the same counts.
        run.Reprocess();
        EXPECT_EQ(data.Total, c.total);
        EXPECT_EQ(run.Files()[0].ErrorCount, c.errors);
        EXPECT_EQ(data.GenericCSVLoaded(), c.code == 20);
    }
}

TEST_F(OtherFormatsRun, SubHourlyMetOneShowsHoursAndRecords) {
    ASSERT_TRUE(run.AddMetFile(Fixture("metone/metone_subhourly.dat")));
    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.HoursLabel, "Total No. of Hours / Records:");
    EXPECT_EQ(s.HoursText, "3 / 8");
}

TEST_F(OtherFormatsRun, GenericCsvCountsRainBesideTheWind) {
    ASSERT_TRUE(run.AddMetFile(Fixture("csv/generic_hourly.csv")));
    // Precipitation 0, 2, none, 0, 2, 0: two rain hours, three dry ones, the missing one in neither.
    EXPECT_EQ(data.GetRainHours(), 2);
    EXPECT_EQ(data.GetDryHours(), 3);
    EXPECT_DOUBLE_EQ(data.RainRateTotal(), 4.0);
    // The rolled hour 2400 of Dec 31 counts as Jan 1, hour 0.
    const TDateRangeContainer& span = run.Files()[0].Span;
    EXPECT_EQ(span.StartYear(), 1999);
    EXPECT_EQ(span.EndYear(), 2000);
    EXPECT_EQ(span.EndDay(), 2);
}

TEST_F(OtherFormatsRun, CalmetStabilityClassesAndKnots) {
    ASSERT_TRUE(run.AddMetFile(Fixture("trc/calmet_knots.dat")));
    EXPECT_TRUE(data.StabClassData());
    EXPECT_EQ(data.RetStab(3, S(180)), 1); // class 4
    EXPECT_EQ(data.RetStab(6, S(90)), 1);  // class 7
    int stabilityTotal = 0;
    for (int k = 0; k < 7; ++k)
        for (int s = 0; s < 16; ++s)
            stabilityTotal += data.RetStab(k, s);
    EXPECT_EQ(stabilityTotal, 2) << "the record without a class goes through SEntry";
    // 10 knots = 5.14 m/s lies in the class from 3.6 m/s, 2 knots = 1.03 m/s in the class from 0.5.
    EXPECT_EQ(data.Retrieve(2, S(180)), 1);
    EXPECT_EQ(data.Retrieve(0, S(360)), 1);
}

TEST_F(OtherFormatsRun, HandlersDropMissingValuesAndConvert) {
    struct Case {
        TRecordLayout layout;
        std::vector<std::int32_t> integers;
        std::vector<double> floats;
        int counted;
    } cases[] = {
        {rlGenericCSV, {2001, 5, 6, 7, 90, 0, 9999}, {2.0}, 1},
        {rlGenericCSV, {2001, 5, 6, 7, 361, 0, 9999}, {2.0}, 0},
        {rlGenericCSV, {2001, 5, 6, 7, 90, 0, 9999}, {500.0}, 0},
        {rlTimeSeriesTRC, {2001, 5, 6, 7, 90, 0, -1}, {499.9}, 1},
        {rlTimeSeriesTRC, {2001, 5, 6, 7, 361, 1, 3}, {2.0}, 0},
        {rlNewHour, {2001, 5, 6, 24, 1}, {2.0, 359.5}, 1},
        {rlNewHour, {2001, 5, 6, 7, 1}, {2.0, 999.0}, 0}, // a MET-ONE direction of 999
        {rlNewHour, {2001, 5, 6, 7, 1}, {999.0, 90.0}, 0},
    };
    for (const Case& c : cases) {
        data.Reset();
        run.fCurrentDateRange.Reset();
        run.RecordHandler(c.layout)(c.integers, c.floats, {});
        EXPECT_EQ(data.Total, c.counted) << c.layout << " " << c.integers[4];
    }
    // Hour 24 passes the date filter as hour 0 and stays the day's last hour in the span.
    data.Reset();
    run.fCurrentDateRange.Reset();
    run.RecordHandler(rlNewHour)(std::vector<std::int32_t>{2001, 5, 6, 24, 1}, std::vector<double>{2.0, 10.0},
                                 {});
    EXPECT_EQ(run.fCurrentDateRange.EndHour(), 24);
    EXPECT_EQ(CountOfSector(S(10)), 1);
}

TEST_F(OtherFormatsRun, EveryHandlerRefusesAMissingWindBeforeItsDateCounts) {
    // A record of a missing wind (speed 500, the formats' missing code) counts nothing and does not widen
    // the file's span either; the same record with a wind is counted and dated.
    for (TRecordLayout layout :
         {rlMET144, rlSamson, rlPreProcess, rlSpeedDir, rlTD3505, rlAKTOld, rlAKTNew, rlAKTRain, rlAustalZ,
          rlMoninObukhov, rlTimeSeriesTRC, rlGenericCSV, rlNewHour, rlGHCNh}) {
        for (double speed : {500.0, 5.0}) {
            data.Reset();
            run.fCurrentDateRange.Reset();
            const std::vector<std::int32_t> integers = {2001, 5, 6, 7, 3, static_cast<std::int32_t>(speed),
                                                        1,    0};
            run.RecordHandler(layout)(integers, std::vector<double>{speed, 30.0, 0.0}, {});
            const bool counted = speed < 500;
            EXPECT_EQ(data.Total, counted ? 1 : 0) << "layout " << layout << ", speed " << speed;
            EXPECT_EQ(run.fCurrentDateRange.IsEmpty(), !counted)
                << "layout " << layout << ", speed " << speed;
        }
    }
}

TEST_F(OtherFormatsRun, Tmy3FileIsNotTaken) {
    const std::string path = std::string(KAVREL_SHARED_DATA) + "/csv/723170TYA.CSV";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared data absent";
    EXPECT_FALSE(run.AddMetFile(path));
    ASSERT_EQ(messages.Errors.size(), 1u);
    EXPECT_EQ(messages.Errors[0], UnknownFileFormatMessage);
    EXPECT_TRUE(run.Files().empty());
    EXPECT_EQ(data.Total, 0);
}
