// The processing run with the hourly readers of the preprocessors and archives: record handlers, the
// bindings of each reader, and real files counted against independent counts.
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Collects each error text instead of showing it, and keeps the last latitude and longitude the
// run reports so a test can compare them after AddMetFile.
class TQuietMessages : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    void SetLatLong(double aLatitude, double aLongitude) override {
        Lat = aLatitude;
        Long = aLongitude;
    }
    std::vector<std::string> Errors;
    double Lat = 0, Long = 0;
};

// Each test gets a fresh WRData and a TProcessingRun bound to it and to the quiet messages. The
// run is declared after data and messages, and members are built in declaration order, so both
// exist when the run is constructed.
class HourlyRun : public ::testing::Test {
protected:
    // Starts every test with 16 sectors and freshly reset wind classes so no test inherits
    // another's settings. Tests that need 36 sectors call ResetGlobalWindDirections(36)
    // themselves.
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        // Deletes every file written through Write and then calls the no-argument direction reset,
        // so neither files nor a sector count leak into the next test.
        for (const auto& p : fCreated)
            fs::remove(p);
        ResetGlobalWindDirections();
    }
    std::string Write(const std::string& aName, const std::string& aText) {
        // Files go to the system temp directory under a "kavrel_hourly_" prefix. The same aName in
        // two tests maps to the same path, and TearDown removes it after each test.
        const fs::path p = fs::temp_directory_path() / ("kavrel_hourly_" + aName);
        // Binary mode passes the text's "\n" endings to the reader without newline translation.
        // The temporary stream is closed at the end of this statement, before the run opens the
        // file.
        std::ofstream(p, std::ios::binary) << aText;
        fCreated.push_back(p);
        return p.string();
    }
    // Feeds one record straight into a handler with its integer and float fields and an empty
    // third argument. This skips file reading, so a test controls every field, including invalid
    // ones.
    static void Record(const TOnProcessing& aHandler, std::vector<std::int32_t> aInts,
                       std::vector<double> aFloats) {
        aHandler(aInts, aFloats, {});
    }
    WRData data;
    TQuietMessages messages;
    TProcessingRun run{data, messages};
    std::vector<fs::path> fCreated;
};

// The sector/class table of the default 16 sectors and 6 classes, one row per sector.
using TTable = std::array<std::array<int, 6>, 16>;

// Copies the 16 by 6 grid out of WRData through Retrieve(class, sector), so row s holds sector s
// and column c holds class c. A whole file's result can then be compared against one TTable
// literal with a single EXPECT_EQ.
TTable Table(const WRData& d) {
    TTable t{};
    for (int s = 0; s < 16; ++s)
        for (int c = 0; c < 6; ++c)
            t[s][c] = d.Retrieve(c, s);
    return t;
}

// Prefixes a relative path with the KAVREL_SHARED_DATA directory. The tests that use it skip when
// the file there does not exist.
std::string Shared(const std::string& aRelative) {
    return std::string(KAVREL_SHARED_DATA) + "/" + aRelative;
}

} // namespace

// The integers are year, month, day, hour and one more field, and the floats are speed then
// direction. With 36 sectors each sector is 10 degrees wide.
TEST_F(HourlyRun, WholeDegreesOfTD3505GetTheRandomOffsetOfTheirHour) {
    ResetGlobalWindDirections(36);
    const TOnProcessing handle = run.RecordHandler(rlTD3505);
    // January 1, hour 6 (+1 = hour 7 of the table, digit 9): 360 degrees becomes 5, the sector of 5 degrees.
    Record(handle, {2010, 1, 1, 6, 1}, {5.0, 360});
    EXPECT_EQ(data.TotByDir[1], 1);
    // Hour 0 (+1 = hour 1, digit 5): 100 degrees becomes 101, still the sector of 100 degrees.
    Record(handle, {2010, 1, 1, 0, 1}, {5.0, 100});
    EXPECT_EQ(data.TotByDir[10], 1);
    Record(handle, {2010, 1, 1, 1, 1}, {0.0, 0}); // calm
    Record(handle, {2010, 1, 1, 2, 1}, {5.0, 361});
    Record(handle, {2010, 1, 1, 3, 1}, {500.0, 90});
    // The five records give Total 3: the two winds plus the calm. Direction 361 and speed 500 are
    // both dropped, so only the hours 6, 0 and 1 count toward FHours.
    EXPECT_EQ(data.Total, 3);
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.FHours, 3);
}

TEST_F(HourlyRun, FractionalDegreesOfAermetAreCountedWithoutOffset) {
    ResetGlobalWindDirections(36);
    const TOnProcessing handle = run.RecordHandler(rlSpeedDir);
    Record(handle, {1988, 3, 1, 1, 1}, {2.0, 4.9}); // 4.9 + 5 < 10: north
    Record(handle, {1988, 3, 1, 2, 1}, {2.0, 5.0}); // on the boundary: the clockwise sector
    Record(handle, {1988, 3, 1, 24, 0}, {2.0, 359.0});
    // Sector 0 holds 4.9 and 359.0, which both lie within 5 degrees of north, and sector 1 holds
    // 5.0.
    EXPECT_EQ(data.TotByDir[0], 2);
    EXPECT_EQ(data.TotByDir[1], 1);
    EXPECT_EQ(data.Total, 3);
    EXPECT_EQ(data.FHours, 2); // the last record opened no new hour
    // Hour 24 counts as hour 0 for the filters, but the span never starts before the first record.
    EXPECT_EQ(run.fCurrentDateRange.StartHour(), 1);
    EXPECT_EQ(run.fCurrentDateRange.EndHour(), 24);
    // A speed of 999 and a direction of 999 each make a record count nothing, so Total stays 3.
    Record(handle, {1988, 3, 1, 3, 1}, {999.0, 10});
    Record(handle, {1988, 3, 1, 4, 1}, {1.0, 999});
    EXPECT_EQ(data.Total, 3);
}

// The integers are date, hour, flow direction and stability class, and the only float is the
// speed. The flow vector is turned round by 180 degrees before it is counted.
TEST_F(HourlyRun, IscFlowVectorsCountWhereTheWindComesFromWithTheirStabilityClass) {
    const TOnProcessing handle = run.RecordHandler(rlPreProcess);
    Record(handle, {1988, 1, 1, 1, 0, 4, 0}, {3.0});    // blowing to north: from the south
    Record(handle, {1988, 1, 1, 2, 270, 6, 0}, {3.0});  // blowing to west: from the east
    Record(handle, {1988, 1, 1, 24, 180, 7, 0}, {0.2}); // calm
    Record(handle, {1988, 1, 1, 3, 361, 4, 0}, {3.0});
    // With 16 sectors, flow 0 lands in sector 8 (180 degrees) and flow 270 in sector 4 (90
    // degrees). RetStab takes the class less one, so class 4 is index 3 and class 6 is index 5.
    // Speed 0.2 is the calm, and flow 361 is dropped.
    EXPECT_EQ(data.TotByDir[8], 1);
    EXPECT_EQ(data.RetStab(3, 8), 1);
    EXPECT_EQ(data.TotByDir[4], 1);
    EXPECT_EQ(data.RetStab(5, 4), 1);
    EXPECT_EQ(data.Total, 3);
    EXPECT_EQ(data.CalmWinds, 1);
}

TEST_F(HourlyRun, ScramAndCD144FilesThroughTheRun) {
    // 28-column SCRAM lines: direction in tens, speed in knots. 99 is the missing direction.
    const std::string scram = "138749001010102018 0504510 8\n"
                              "138749001010202099 0504510 8\n"
                              "138749001010302000  004510 8\n"
                              "138749001010402009  904510 8\n";
    ASSERT_TRUE(run.AddMetFile(Write("s.dat", scram)));
    EXPECT_EQ(run.Files().back().FormatLabel, "SCRAM");
    EXPECT_EQ(run.Files().back().FormatCode, 2);
    EXPECT_EQ(run.Files().back().Station, "13874");
    // After the SCRAM file this is true. Once the CD-144 file below is added it reads false, so
    // the flag follows the file added last.
    EXPECT_TRUE(run.MetresPerSecondSuggested());
    // Of the four lines, one is calm and the one with direction 99 is incomplete. That leaves 3
    // records used: two winds and the calm.
    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.RecordsUsed, 3);
    EXPECT_EQ(s.CalmRecords, 1);
    EXPECT_EQ(s.Incomplete, 1);
    EXPECT_EQ(data.TotByDir[8], 1); // 180 degrees (+ offset of at most 5)
    EXPECT_EQ(data.TotByDir[4], 1); // 90 degrees

    // Builds an 80-column CD-144 line with the station and date prefix at column 0 and "2711" at
    // column 38. The sector-12 check below shows that 27 is read as 270 degrees.
    std::string cd144(80, ' ');
    cd144.replace(0, 13, "1387490010105");
    cd144.replace(38, 4, "2711");
    // The second file is counted into the same WRData as the first, so Total grows from 3 to 4.
    ASSERT_TRUE(run.AddMetFile(Write("c.dat", cd144 + "\n")));
    EXPECT_EQ(run.Files().back().FormatLabel, "CD-144");
    EXPECT_EQ(run.Files().back().FormatCode, 16);
    EXPECT_FALSE(run.MetresPerSecondSuggested());
    EXPECT_EQ(data.TotByDir[12], 1); // 270 degrees
    EXPECT_EQ(data.Total, 4);
}

TEST_F(HourlyRun, IscFilesWithPrecipitationEnableTheRainCommands) {
    const std::string header = "14735 1988 14735 1988\n";
    const std::string plain = header + "88 1 1 1 180.0000   3.0870 273.2 4 1200.0 1200.0\n";
    // Wet deposition layout: the precipitation rate is the last column.
    const std::string wet = header + "88 1 1 2 180.0000   3.0870 273.2 4 1200.0 1200.0   0.2500    -120.0  "
                                     "0.1000  11   2.50\n";
    // Reading only the wet layout sets SamsonOnly. Adding the plain layout clears it, and removing
    // that file again (index 1) sets it back.
    ASSERT_TRUE(run.AddMetFile(Write("wet.met", wet)));
    EXPECT_EQ(run.Files().back().FormatLabel, "ISC FORMAT");
    EXPECT_TRUE(run.SamsonOnly);
    EXPECT_EQ(data.RetStab(3, 0), 1); // blowing to the south: from the north
    ASSERT_TRUE(run.AddMetFile(Write("plain.met", plain)));
    EXPECT_FALSE(run.SamsonOnly);
    EXPECT_EQ(data.Total, 2);

    // With RainUse set, the summary is given in mm/hr, and the maximum is the wet file's last
    // column of 2.50.
    run.RainUse = true;
    run.RemoveMetFile(1);
    EXPECT_TRUE(run.SamsonOnly);
    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.Unit, "mm/hr");
    EXPECT_EQ(s.MaximumSpeedText, "2.50 mm/hr");
}

TEST_F(HourlyRun, AerminuteRecordsAreFilteredByTheRun) {
    // The hour filter is set before the file is added, so it applies while the records are read.
    run.Filter.StartHour = 2;
    run.Filter.EndHour = 23;
    const std::string text = "AERMINUTE v15272  WBAN: 13874  IFW flag 1\n"
                             "10 01 01 01   3.10  180.0\n"
                             "10 01 01 02   2.90  190.0\n"
                             "10 01 01 03   2.70  999.0\n";
    ASSERT_TRUE(run.AddMetFile(Write("m.dat", text)));
    EXPECT_EQ(run.Files().back().FormatLabel, "AERMINUTE File");
    EXPECT_EQ(run.Files().back().Station, "13874");
    EXPECT_EQ(run.Files().back().Years, "2010");
    // Hour 1 lies outside hours 2 to 23 and counts nowhere. Hour 2 is used, and hour 3, with
    // direction 999, is the one incomplete record. The two-digit year 10 is listed as 2010.
    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.RecordsUsed, 1);
    EXPECT_EQ(s.Incomplete, 1);
}

TEST_F(HourlyRun, AermetSurfacePositionGoesToTheWindow) {
    const std::string path = Shared("aermet-sfc/AERMET2.SFC");
    if (!fs::exists(path))
        GTEST_SKIP() << "shared data not available";
    // Reading an AERMET surface file passes its position to SetLatLong, which TQuietMessages keeps
    // for the checks below.
    ASSERT_TRUE(run.AddMetFile(path));
    EXPECT_DOUBLE_EQ(messages.Lat, 41.3);
    EXPECT_DOUBLE_EQ(messages.Long, -74.0);
    EXPECT_EQ(run.Files().back().Station, "14735");
    EXPECT_EQ(run.Files().back().FormatLabel, "AERMET-SURFACE");
    EXPECT_EQ(run.Files().back().Years, "1988");
    EXPECT_EQ(run.Summary(false).RecordsUsed, 96);
}

// Real files: every figure as the independent counts of tests/fixtures/td3505 and tests/fixtures/aermet-sfc
// give them.
struct TRealFile {
    const char* Path;
    const char* Label;
    const char* Station;
    const char* Years;
    // These are compared with the summary's RecordsUsed, CalmRecords and Incomplete.
    int RecordsUsed, Calms, Incomplete;
    TTable Counts; // empty when only the totals are checked
};

// A failing case names its file, not the bytes of the case.
void PrintTo(const TRealFile& aFile, std::ostream* aOut) {
    *aOut << aFile.Path;
}

// The file's path as a test name: letters and digits, everything else an underscore.
std::string TestNameOf(std::string aPath) {
    // gtest names accept only letters, digits and underscores, so "isd/S722583_2010.ish" becomes
    // "isd_S722583_2010_ish". The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char& c : aPath)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return aPath;
}

// Takes the fresh run, data and temp-file cleanup from HourlyRun and adds GetParam for one
// TRealFile per instance.
class RealHourlyFile : public HourlyRun, public ::testing::WithParamInterface<TRealFile> {};

TEST_P(RealHourlyFile, FiguresMatchTheIndependentCount) {
    const TRealFile& f = GetParam();
    const std::string path = Shared(f.Path);
    if (!fs::exists(path))
        GTEST_SKIP() << "shared data not available";
    ASSERT_TRUE(run.AddMetFile(path)) << path;
    const TMetFileEntry& entry = run.Files().back();
    EXPECT_EQ(entry.FormatLabel, f.Label);
    EXPECT_EQ(entry.Station, f.Station);
    EXPECT_EQ(entry.Years, f.Years);
    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.RecordsUsed, f.RecordsUsed);
    EXPECT_EQ(s.CalmRecords, f.Calms);
    EXPECT_EQ(s.Incomplete, f.Incomplete);
    // A zero-initialised Counts has a zero first row, which marks the totals-only cases. This
    // relies on each listed table having a non-zero value in its first two cells, as the four
    // tables here do (14, 170, 82 and 23).
    if (f.Counts[0][0] + f.Counts[0][1] != 0)
        EXPECT_EQ(Table(data), f.Counts);
}

// Each case is named after its path through TestNameOf. The two profile files have blank stations
// and {} tables, so only their totals and labels are checked.
INSTANTIATE_TEST_SUITE_P(
    SharedData, RealHourlyFile,
    ::testing::Values(
        TRealFile{"isd/S722583_2010.ish", "TD-3505", "13960", "2010", 5088, 598, 0,
                  TTable{{{14, 49, 91, 71, 13, 1},
                          {16, 39, 38, 19, 1, 0},
                          {23, 41, 39, 14, 0, 0},
                          {23, 76, 46, 19, 1, 0},
                          {29, 66, 49, 22, 2, 0},
                          {17, 84, 94, 29, 1, 0},
                          {21, 96, 177, 153, 8, 0},
                          {8, 69, 299, 392, 72, 8},
                          {10, 131, 292, 346, 89, 18},
                          {15, 108, 142, 61, 4, 0},
                          {12, 44, 74, 12, 0, 0},
                          {12, 20, 12, 5, 1, 0},
                          {9, 26, 21, 11, 1, 0},
                          {8, 32, 36, 19, 5, 0},
                          {14, 64, 83, 78, 34, 9},
                          {23, 72, 85, 106, 15, 1}}}},
        TRealFile{"isd/875930-99999-2019", "TD-3505", "99999", "2019", 7639, 783, 0,
                  TTable{{{170, 307, 208, 37, 1, 0},
                          {66, 94, 64, 10, 0, 1},
                          {165, 280, 141, 25, 1, 0},
                          {72, 121, 106, 21, 0, 0},
                          {123, 230, 234, 93, 4, 1},
                          {31, 83, 103, 70, 9, 1},
                          {108, 227, 154, 100, 4, 0},
                          {39, 106, 88, 59, 5, 1},
                          {153, 283, 235, 152, 9, 1},
                          {69, 140, 119, 42, 1, 1},
                          {137, 208, 118, 41, 0, 0},
                          {52, 69, 43, 13, 0, 0},
                          {142, 168, 84, 8, 0, 0},
                          {44, 49, 12, 8, 1, 0},
                          {152, 178, 71, 13, 1, 0},
                          {52, 132, 81, 11, 0, 0}}}},
        TRealFile{"aermet-sfc/ANCH-99_ADJU.SFC", "AERMET-SURFACE", "26451", "1999", 8315, 1342, 445,
                  TTable{{{82, 353, 297, 166, 34, 2},
                          {72, 354, 318, 80, 12, 1},
                          {46, 223, 126, 21, 4, 0},
                          {50, 165, 39, 3, 0, 0},
                          {53, 101, 13, 0, 0, 0},
                          {68, 73, 15, 2, 0, 0},
                          {60, 66, 46, 39, 7, 4},
                          {90, 143, 217, 382, 91, 13},
                          {66, 312, 242, 159, 21, 2},
                          {24, 142, 160, 63, 6, 0},
                          {24, 121, 101, 30, 3, 0},
                          {12, 96, 106, 25, 0, 0},
                          {29, 99, 89, 15, 0, 0},
                          {39, 140, 93, 8, 0, 0},
                          {36, 187, 83, 27, 0, 0},
                          {63, 269, 109, 31, 10, 0}}}},
        TRealFile{"aermet-sfc/Met_Example.sfc", "AERMET-SURFACE", "93134", "2010", 7227, 5853, 1533,
                  TTable{{{23, 4, 7, 0, 0, 0},
                          {46, 9, 2, 0, 0, 0},
                          {16, 4, 0, 0, 0, 0},
                          {16, 8, 1, 0, 0, 0},
                          {76, 99, 16, 0, 0, 0},
                          {74, 83, 21, 1, 0, 0},
                          {41, 46, 8, 0, 0, 0},
                          {4, 4, 1, 0, 0, 0},
                          {4, 3, 2, 0, 0, 0},
                          {1, 0, 0, 0, 0, 0},
                          {4, 2, 0, 0, 0, 0},
                          {28, 51, 7, 1, 0, 0},
                          {107, 284, 69, 1, 0, 0},
                          {54, 75, 8, 0, 0, 0},
                          {3, 9, 12, 0, 0, 0},
                          {3, 10, 24, 2, 0, 0}}}},
        TRealFile{"aermet-pfl/AERMET2.PFL", "AERMET-PROFILE", "       ", "1988", 96, 2, 0, {}},
        TRealFile{"aermet-pfl/ANCH-99_ADJU.PFL", "AERMET-PROFILE", "       ", "1999", 8315, 1342, 445, {}}),
    [](const ::testing::TestParamInfo<TRealFile>& aInfo) { return TestNameOf(aInfo.param.Path); });
