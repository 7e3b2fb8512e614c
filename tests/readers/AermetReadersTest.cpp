#include "readers/AermetReaders.h"

#include "RecordCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string kSurfaceHeader =
    "   41.300N   74.000W          UA_ID: 00014735  SF_ID: 14735     OS_ID: 99999        "
    "VERSION: 24142    CCVR_Sub  ";

// An AERMET surface data line with the given date items, speed (item 15) and direction (item 16).
std::string Surface(const std::string& aDate, const std::string& aSpeed, const std::string& aDir) {
    return aDate + "   -2.7  0.062 -9.000 -9.000 -999.   37.      7.9  0.7500   1.50   1.00 " + aSpeed + " " +
           aDir + "   10.0  273.8   10.0     0  -9.00   999.  1003.     4 NAD-OS  NoSubs";
}

// An AERMET profile line: date, hour, height, top flag, direction (item 6), speed (item 7).
std::string Profile(const std::string& aDateHour, const std::string& aHeight, const std::string& aDir,
                    const std::string& aSpeed) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %7s 0 %7s %8s     0.64    48.70     0.11", aDateHour.c_str(),
                  aHeight.c_str(), aDir.c_str(), aSpeed.c_str());
    return line;
}

} // namespace

TEST(AermetSurfaceReader, HeaderGivesStationPositionAndYear) {
    struct Case {
        std::string Position;
        double Latitude, Longitude;
    };
    const std::vector<Case> cases = {
        {"   41.300N   74.000W", 41.3, -74.0},
        {"   33.950S  151.183E", -33.95, 151.183},
        {"   xx.xxxN   74.000w", 0, -74.0}, // an unreadable number counts as 0
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string header = c.Position + kSurfaceHeader.substr(20);
        auto r = CreateReader<TAermetSurfaceReader>(
            dir.Put("h.sfc", header + "\r\n" + Surface("88  3  1  61  1", "0.80", "317.5") + "\r\n"));
        EXPECT_EQ(r->FormatName, "AERMET-SURFACE");
        EXPECT_EQ(r->StationID, "14735");
        EXPECT_DOUBLE_EQ(r->Latitude, c.Latitude) << c.Position;
        EXPECT_DOUBLE_EQ(r->Longitude, c.Longitude) << c.Position;
        EXPECT_EQ(r->Years, "1988");
        EXPECT_EQ(r->FLineNumber, 2);
    }
    // Without all three station names it is another format; a bad first data line is a corrupt header.
    const std::string noOS =
        "   41.300N   74.000W   UA_ID: 14735  SF_ID: 14735\n" + Surface("88 3 1 61 1", "1", "2");
    EXPECT_EQ(CreationError([&] {
                  CreateReader<TAermetSurfaceReader>(dir.Put("a.sfc", noOS));
              }).rfind("Invalid File Format", 0),
              0u);
    const std::string bad = kSurfaceHeader + "\nxx  3  1\n";
    EXPECT_EQ(CreationError([&] { CreateReader<TAermetSurfaceReader>(dir.Put("b.sfc", bad)); }),
              "AERMET-SURFACE - Corrupt Data : xx  3  1");
}

TEST(AermetSurfaceReader, RecordsMissingValuesAndShortLines) {
    const std::vector<std::string> lines = {
        kSurfaceHeader,
        Surface("88  3  1  61  1", "0.80", "317.5"),
        "",
        Surface("88  3  1  61  2", "999.0", "317.5"),
        Surface("88  3  1  61  3", "2.00", "999.0"),
        Surface("88  3  1  61  4", "0.00", "0.0"),
        "88  3  1  61  5   -2.7  0.062",
        Surface("88  3  1  61 24", "3.10", "360.0"),
    };
    std::string text;
    for (const auto& l : lines) {
        text += l + "\r\n";
    }
    TempDir dir;
    auto r = CreateReader<TAermetSurfaceReader>(dir.Put("s.sfc", text));
    const auto records = ReadRecords(*r);
    EXPECT_EQ(records, (std::vector<TCapturedRecord>{{{1988, 3, 1, 1, 1}, {0.8, 317.5}, {}},
                                                     {{1988, 3, 1, 4, 1}, {0.0, 0.0}, {}},
                                                     {{1988, 3, 1, 24, 1}, {3.1, 360.0}, {}}}));
    // The range check runs while the direction is the field in hand, so both read as direction errors.
    EXPECT_EQ(
        ErrorRecords(r->ErrorList),
        (std::vector<std::string>{"  'Missing wind speed' - Incorrect Wind Direction Value|4|" + lines[3],
                                  "  'Missing wind direction' - Incorrect Wind Direction Value|5|" + lines[4],
                                  "  |7|" + lines[6]}));
}

TEST(AermetProfileReader, OneRecordPerHourFromItsFirstLevelWithAWind) {
    const std::vector<std::string> lines = {
        Profile("88  3  1  1", "10.0", "317.5", "0.80"),
        Profile("88  3  1  1", "50.0", "999.0", "2.00"), // a missing upper level of a delivered hour
        Profile("88  3  1  1", "100.0", "320.5", "3.70"),
        Profile("88  3  1  2", "10.0", "999.0", "0.90"), // the first level of hour 2 is missing ...
        Profile("88  3  1  2", "50.0", "273.1", "1.50"), // ... so the next one stands for the hour
        "",
        Profile("88  3  2  2", "10.0", "180.0", "4.00"), // the same clock hour a day later is its own hour
        Profile("88  3  2  3", "10.0", "999.0", "0.90"), // no level of hour 3 has a wind: one missing hour
        Profile("88  3  2  3", "50.0", "90.0", "999.0"),
    };
    std::string text;
    for (const auto& l : lines) {
        text += l + "\n";
    }
    TempDir dir;
    auto r = CreateReader<TAermetProfileReader>(dir.Put("p.pfl", text));
    EXPECT_EQ(r->FormatName, "AERMET-PROFILE");
    EXPECT_EQ(r->StationID, "       ");
    EXPECT_EQ(r->Years, "1988");
    EXPECT_EQ(r->FLineNumber, 1);
    const auto records = ReadRecords(*r);
    EXPECT_EQ(records, (std::vector<TCapturedRecord>{{{1988, 3, 1, 1, 1}, {0.8, 317.5}, {}},
                                                     {{1988, 3, 1, 2, 1}, {1.5, 273.1}, {}},
                                                     {{1988, 3, 2, 2, 1}, {4.0, 180.0}, {}}}));
    // Only the hour without any wind is missing, reported at its first level.
    EXPECT_EQ(ErrorRecords(r->ErrorList),
              (std::vector<std::string>{
                  "  'Missing wind direction' - Incorrect Wind Direction Value|8|" + lines[7]}));
}

TEST(AermetProfileReader, FirstLineDecidesTheFormat) {
    const std::string good = Profile("88  3  1  1", "10.0", "317.5", "0.80");
    struct Case {
        std::string Line;
        bool Accepted;
    };
    const std::vector<Case> cases = {
        {good, true},
        {good + " 1", false},                                     // 12 items
        {"x" + good.substr(1), false},                            // first item no integer
        {good.substr(0, 10) + std::string(60, ' ') + "1", false}, // 71 characters
    };
    TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.Put("p.pfl", c.Line + "\n");
        EXPECT_EQ(CreationError([&] { CreateReader<TAermetProfileReader>(path); }) == "(no error)",
                  c.Accepted)
            << c.Line;
    }
}

TEST(AerminuteReader, StationYearsAcrossTheTurnOfTheYearAndNoDateCheck) {
    const std::string text = "AERMINUTE v15272  WBAN: 13874  IFW flag 1\n"
                             "09 12 31 24   3.10  180.0\n"
                             "10 01 01 01   2.90  999.0\n"
                             "\n"
                             "10 01 01 02   2.50  190.5\n";
    TempDir dir;
    auto r = CreateReader<TAerminuteReader>(dir.Put("m.dat", text));
    EXPECT_EQ(r->FormatName, "AERMINUTE");
    EXPECT_EQ(r->StationID, "13874");
    EXPECT_EQ(r->Years, "");
    // The run filters AERMINUTE records itself; the reader never asks.
    r->fCheckDateFunc = [](int, int, int, int) -> bool { throw std::runtime_error("not to be asked"); };
    const auto records = ReadRecords(*r);
    EXPECT_EQ(records, (std::vector<TCapturedRecord>{{{2009, 12, 31, 24, 1}, {3.1, 180.0}, {}},
                                                     {{2010, 1, 1, 2, 1}, {2.5, 190.5}, {}}}));
    EXPECT_EQ(r->Years, "2009 2010");
    EXPECT_EQ(ErrorRecords(r->ErrorList),
              (std::vector<std::string>{
                  "  'Missing wind direction' - Incorrect Wind Direction Value|3|10 01 01 01   "
                  "2.90  999.0"}));
    // Without "WBAN:" the station stays empty.
    auto plain = CreateReader<TAerminuteReader>(std::string(KAVREL_FIXTURES) + "/aerminute/aerminute.dat");
    EXPECT_EQ(plain->StationID, "");
    EXPECT_EQ(ReadRecords(*plain).size(), 2u);
}
