#include "readers/GHCNhReader.h"

#include "GhcnhFromTD3505.h"
#include "RecordCapture.h"
#include "support/TempDir.h"
#include "readers/MetReaderTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <filesystem>

namespace {

const std::string kShared = std::string(KAVREL_SHARED_DATA) + "/";

bool SharedFile(const std::string& aRelative) {
    return std::filesystem::exists(kShared + aRelative);
}

// A report in the column layout of kGhcnhTestHeader (wind speed block first, direction after).
std::string Report(const std::string& aDate, const std::string& aTime, const std::string& aDir,
                   const std::string& aDirCode, const std::string& aDirQuality, const std::string& aSpeed,
                   const std::string& aSpeedCode, const std::string& aSpeedQuality) {
    return "USW00013960|DALLAS|" + aDate.substr(0, 4) + "|" + aDate.substr(4, 2) + "|" + aDate.substr(6, 2) +
           "|" + aTime.substr(0, 2) + "|" + aTime.substr(2, 2) + "|32.85|-96.85|134|" + aSpeed + "|" +
           aSpeedCode + "|" + aSpeedQuality + "|FM-15|343|x|" + aDir + "|" + aDirCode + "|" + aDirQuality +
           "|FM-15";
}

std::string File(const std::vector<std::string>& aLines) {
    std::string s = std::string(kGhcnhTestHeader) + "\n";
    for (const auto& l : aLines) {
        s += l + "\n";
    }
    return s;
}

struct THour {
    int Year, Month, Day, Hour;
    double Speed, Dir;
    bool operator==(const THour&) const = default;
};

std::ostream& operator<<(std::ostream& os, const THour& h) {
    return os << h.Year << "-" << h.Month << "-" << h.Day << " " << h.Hour << ": " << h.Speed << " m/s "
              << h.Dir << " deg";
}

std::vector<THour> Hours(const std::vector<TCapturedRecord>& aRecords) {
    std::vector<THour> hours;
    for (const auto& r : aRecords) {
        hours.push_back({r.Integers.at(0), r.Integers.at(1), r.Integers.at(2), r.Integers.at(3),
                         r.Floats.at(0), r.Floats.at(1)});
    }
    return hours;
}

} // namespace

// The excerpts of real station files: calm, variable, reports of several kinds, precipitation codes and a
// line cut short. Each file's first report also stands for its own hour (as in TD-3505 files).
TEST(GHCNhReader, ReadsTheSharedStationFiles) {
    struct Case {
        std::string File, Station, Alternate, Name;
        double Latitude, Longitude;
        std::vector<THour> Hours;
        std::vector<double> Precipitation; // third float of each record; 9999: none
        int Errors;
    };
    const std::vector<Case> cases = {
        {"GHCNh_USW00024135_por.psv",
         "USW00024135",
         "24135",
         "BUTTE BERT MOONEY AP",
         45.9644,
         -112.5014,
         // The 1931 calm comes with a flagged direction (w): a calm has no direction, so it counts.
         // Between the reports lie gaps of days to decades: each report stands for the hour after its
         // own, never for an hour after a gap. The last report, after a gap, stands for its own hour and
         // has no wind: that hour is the one error.
         {{1931, 4, 6, 15, 0, 0},
          {1931, 4, 6, 16, 0, 0},
          {2025, 1, 5, 22, 1.5, 300},
          {2025, 1, 5, 23, 1.5, 320},
          {2025, 2, 1, 19, 3.1, 10}},
         // Trace is 0.0 mm; "9-Missing" is no value, so 0.2 of the 18:20 report stands.
         {9999, 9999, 0.0, 0.0, 0.2},
         1},
        {"GHCNh_USW00026442_por.psv",
         "USW00026442",
         "26442",
         "VALDEZ WSO",
         61.1303,
         -146.3517,
         {{2005, 6, 10, 17, 0, 0}}, // "VRB" is delivered as the TD-3505 readers deliver variable winds
         {9999},
         0},
        {"GHCNh_FPI0000NTAT_por.psv",
         "FPI0000NTAT",
         "",
         "TUBUAI",
         -23.371,
         -149.529,
         {{2014, 4, 8, 15, 5.8, 120}},
         {0.0},
         0},
        {"GHCNh_USW00013967_por.psv",
         "USW00013967",
         "13967",
         "OKLAHOMA CY WILL ROGERS WORLD",
         35.3883,
         -97.6003,
         // The reports are not in time order: each still stands only for the hour after its own.
         {{2023, 1, 12, 8, 12.9, 330},
          {2023, 1, 12, 9, 12.9, 330},
          {2023, 1, 3, 12, 5.1, 270},
          {2025, 2, 3, 16, 5.7, 230}},
         {9999, 9999, 9999, 9999}, // the 11:52 report's 0.0 is marked "9-Missing"
         1},                       // the line "TOOSHORT"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        if (!SharedFile("ghcnh/" + c.File)) {
            GTEST_SKIP() << "shared data not available";
        }
        auto r = CreateReader<TGHCNhReader>(kShared + "ghcnh/" + c.File);
        EXPECT_EQ(r->FormatName, "GHCNh");
        EXPECT_EQ(r->StationID, c.Station);
        EXPECT_EQ(r->AlternateStationID, c.Alternate);
        // The wind's source station as NOAA's pair of numbers, where the report names one by them.
        const std::map<std::string, std::string> pairs = {{"USW00024135", "726791-24135"},
                                                          {"USW00026442", "702750-26442"},
                                                          {"USW00013967", "723530-13967"},
                                                          {"FPI0000NTAT", ""}}; // 98753002 is no pair
        EXPECT_EQ(r->StationPairID, pairs.at(c.Station));
        EXPECT_EQ(r->StationName, c.Name);
        EXPECT_DOUBLE_EQ(r->Latitude, c.Latitude);
        EXPECT_DOUBLE_EQ(r->Longitude, c.Longitude);
        EXPECT_TRUE(r->CarriesPrecipitation());
        const auto records = ReadRecords(*r);
        EXPECT_EQ(Hours(records), c.Hours);
        std::vector<double> precipitation;
        for (const auto& rec : records) {
            precipitation.push_back(rec.Floats.at(2));
        }
        EXPECT_EQ(precipitation, c.Precipitation);
        EXPECT_EQ(int(ErrorRecords(r->ErrorList).size()), c.Errors);
    }
}

TEST(GHCNhReader, TheRunPicksItForTheSharedFiles) {
    if (!SharedFile("ghcnh/GHCNh_USW00024135_por.psv")) {
        GTEST_SKIP() << "shared data not available";
    }
    for (const auto& entry : std::filesystem::directory_iterator(kShared + "ghcnh")) {
        const TOpenedMetReader opened = OpenMetReader(entry.path().string());
        ASSERT_NE(opened.Entry, nullptr) << entry.path();
        EXPECT_EQ(opened.Entry->Format.Code, 23);
        EXPECT_STREQ(opened.Entry->Format.Label, "GHCNh");
    }
}

// What each report's codes and quality flags make of its wind: a value that failed a check is missing,
// and a one-report hour without a usable wind gives an error record instead of a record.
TEST(GHCNhReader, MeasurementAndQualityCodesDecideTheWind) {
    struct Case {
        const char* What;
        std::string Dir, DirCode, DirQ, Speed, SpeedCode, SpeedQ;
        bool Delivered;
        double Speed_, Dir_;
    };
    const std::vector<Case> cases = {
        {"normal", "270", "N-Normal", "5", "5.1", "N-Normal", "5", true, 5.1, 270},
        {"no codes at all", "270", "", "", "5.1", "", "", true, 5.1, 270},
        {"accepted by a validator", "270", "N-Normal", "5", "5.1", "N-Normal", "A", true, 5.1, 270},
        {"speed suspect", "270", "N-Normal", "5", "5.1", "N-Normal", "2", false, 0, 0},
        {"speed erroneous", "270", "N-Normal", "5", "5.1", "N-Normal", "7", false, 0, 0},
        {"direction erroneous", "270", "N-Normal", "3", "5.1", "N-Normal", "5", false, 0, 0},
        {"speed failed a NOAA check", "270", "N-Normal", "5", "5.1", "N-Normal", "L", false, 0, 0},
        {"calm, flagged direction", "", "C-Calm", "w", "0.0", "C-Calm", "5", true, 0, 0},
        {"calm, flagged speed", "", "C-Calm", "5", "0.0", "C-Calm", "3", false, 0, 0},
        {"variable", "VRB", "V-Variable", "5", "1.5", "V-Variable", "5", true, 0, 0},
        {"direction 999", "999", "9-Missing", "9", "2.0", "N-Normal", "5", false, 0, 0},
        {"direction empty", "", "", "", "2.0", "N-Normal", "5", false, 0, 0},
        {"speed missing code", "270", "N-Normal", "5", "0.0", "9-Missing", "5", false, 0, 0},
        {"speed empty", "270", "N-Normal", "5", "", "", "", false, 0, 0},
        {"direction 0 is no wind", "000", "N-Normal", "5", "3.0", "N-Normal", "5", true, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto r = CreateReader<TGHCNhReader>(dir.Put(
            "a.psv",
            File({Report("20100101", "0053", c.Dir, c.DirCode, c.DirQ, c.Speed, c.SpeedCode, c.SpeedQ)})));
        const auto hours = Hours(ReadRecords(*r));
        if (c.Delivered) {
            EXPECT_EQ(hours, (std::vector<THour>{{2010, 1, 1, 0, c.Speed_, c.Dir_}}));
            EXPECT_TRUE(r->ErrorList.empty());
        } else {
            EXPECT_TRUE(hours.empty());
            EXPECT_EQ(int(ErrorRecords(r->ErrorList).size()), 1);
        }
    }
}

TEST(GHCNhReader, AFlaggedReportGivesWayToTheNextOfItsHour) {
    TempDir dir;
    auto r = CreateReader<TGHCNhReader>(dir.Put(
        "a.psv", File({Report("20100101", "0053", "180", "N-Normal", "5", "4.0", "N-Normal", "5"),
                       Report("20100101", "0153", "270", "N-Normal", "5", "9.9", "N-Normal", "7"),
                       Report("20100101", "0157", "280", "N-Normal", "5", "3.0", "N-Normal", "5"),
                       Report("20100101", "0253", "290", "N-Normal", "5", "2.0", "N-Normal", "5")})));
    EXPECT_EQ(Hours(ReadRecords(*r)),
              (std::vector<THour>{
                  {2010, 1, 1, 0, 4.0, 180}, {2010, 1, 1, 1, 4.0, 180}, {2010, 1, 1, 2, 3.0, 280}}));
}

TEST(GHCNhReader, BadLinesAreErrorRecordsAndTheReadGoesOn) {
    TempDir dir;
    std::string shortLine = "USW00013960|DALLAS|2010|01|01";
    auto r = CreateReader<TGHCNhReader>(dir.Put(
        "a.psv", File({Report("20100101", "0053", "180", "N-Normal", "5", "4.0", "N-Normal", "5"),
                       Report("20100230", "0153", "270", "N-Normal", "5", "5.0", "N-Normal", "5"),
                       Report("20100101", "0175", "270", "N-Normal", "5", "5.0", "N-Normal", "5"),
                       Report("20100101", "0153", "270", "N-Normal", "5", "5.x", "N-Normal", "5"), shortLine,
                       Report("20100101", "0253", "290", "N-Normal", "5", "2.0", "N-Normal", "5")})));
    EXPECT_EQ(Hours(ReadRecords(*r)),
              // The bad lines leave a gap after hour 0: the 00:53 report gives hour 1, and the last one,
              // with nothing before it, its own hour.
              (std::vector<THour>{{2010, 1, 1, 0, 4.0, 180}, {2010, 1, 1, 1, 4.0, 180}, {2010, 1, 1, 2, 2.0, 290}}));
    EXPECT_THAT(ErrorRecords(r->ErrorList),
                testing::ElementsAre(testing::StartsWith("  '2010-02-30' - Incorrect Date Value|3|"),
                                     testing::StartsWith("  '01:75' - Incorrect Hour Value|4|"),
                                     testing::StartsWith("  '5.x' - Incorrect Wind Speed Value|5|"),
                                     "  The line has 5 of the header's 20 fields|6|" + shortLine));
    EXPECT_THAT(r->ErrorList.at(1), testing::HasSubstr("(TYPE = GHCNh)"));
}

TEST(GHCNhReader, CompressedFilesReadAlike) {
    TempDir dir;
    const std::string text =
        File({Report("20100101", "0053", "180", "N-Normal", "5", "4.0", "N-Normal", "5"),
              Report("20100101", "0153", "270", "N-Normal", "5", "5.0", "N-Normal", "5")});
    auto plain = CreateReader<TGHCNhReader>(dir.Put("a.psv", text));
    auto packed = CreateReader<TGHCNhReader>(dir.PutGz("a.psv.gz", text));
    const auto records = ReadRecords(*plain);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(ReadRecords(*packed), records);
    // Without a precipitation column the records carry speed and direction only.
    EXPECT_FALSE(plain->CarriesPrecipitation());
    EXPECT_EQ(records.at(0).Floats.size(), 2u);
}

TEST(GHCNhReader, RecognitionAndRefusals) {
    TempDir dir;
    const std::string report = Report("20100101", "0053", "180", "N-Normal", "5", "4.0", "N-Normal", "5");
    // Another format's file, and tables that merely start alike, are not GHCNh.
    for (const std::string& text :
         {std::string(
              "0083722583139602010010100537+32850-096850FM-15+0134KDAL V0203101N004612200059N0160935N5+"
              "00835+00725102025ADDAA101000091\n"),
          std::string("Station_ID|Temperature\nX|1\n"),
          std::string("Station|Year|Month|Day|Hour|Minute\n")}) {
        const std::string error =
            CreationError([&] { CreateReader<TGHCNhReader>(dir.Put("o.txt", text)); });
        EXPECT_THAT(error, testing::HasSubstr("Invalid File Format")) << text;
    }
    // A GHCNh file without the wind columns is refused with its own message, and no other reader is tried.
    const std::string noWind = dir.Put(
        "nowind.psv", "Station_ID|Station_name|Year|Month|Day|Hour|Minute|Latitude|Longitude|Elevation|"
                      "temperature\nUSW00013960|DALLAS|2010|01|01|00|53|32.85|-96.85|134|4.0\n");
    const std::string message = "nowind.psv, line 1: GHCNh header without the columns \"wind_direction\", "
                                "\"wind_speed\": the file holds no wind to count.";
    EXPECT_THAT(CreationError([&] { CreateReader<TGHCNhReader>(noWind); }), testing::EndsWith(message));
    EXPECT_THAT(CreationError([&] { OpenMetReader(noWind); }), testing::EndsWith(message));
    // A byte-order mark before the header is no obstacle.
    EXPECT_EQ(
        Hours(ReadRecords(*CreateReader<TGHCNhReader>(dir.Put("bom.psv", "\xEF\xBB\xBF" + File({report})))))
            .size(),
        1u);
}

// The Dallas year written as GHCNh by our converter gives every hour the TD-3505 reader gives, with the
// same winds and the same count of hours without a usable wind.
TEST(GHCNhReader, DallasConvertedFromTD3505GivesTheSameHours) {
    const std::string ish = kShared + "isd/S722583_2010.ish";
    if (!std::filesystem::exists(ish)) {
        GTEST_SKIP() << "shared data not available";
    }
    TempDir dir;
    const std::string psv = (dir.Folder() / "dallas.psv").string();
    const int reports = ConvertTD3505ToGhcnh(ish, psv);
    EXPECT_GT(reports, 6000);

    auto td = CreateReader<TTD3505Reader>(ish);
    auto gh = CreateReader<TGHCNhReader>(psv);
    const auto tdRecords = ReadRecords(*td);
    auto ghRecords = ReadRecords(*gh);
    EXPECT_GT(tdRecords.size(), 4000u);
    for (auto& r : ghRecords) {
        r.Floats.resize(2); // the converter writes no precipitation column
    }
    EXPECT_EQ(ghRecords.size(), tdRecords.size());
    EXPECT_TRUE(ghRecords == tdRecords);
    EXPECT_EQ(int(ErrorRecords(gh->ErrorList).size()), int(ErrorRecords(td->ErrorList).size()));
    EXPECT_EQ(gh->Years, td->Years);
    EXPECT_EQ(gh->AlternateStationID, td->StationID); // 13960, the number the station list knows
}
