/*
 * Tests the SAMSON and HUSWO wind readers against fixture files and small files written into a
 * temporary folder. ReadAll runs a reader and turns each delivered record into a Record. For rain
 * hours it takes the precipitation as the value, and otherwise the speed. ErrorTexts reduces the
 * reader's ErrorList to wording and line number. The tests cover the header (station, position,
 * column positions), the wind and rain options, the date filter, HUSWO unit conversion and the
 * messages that make creation fail.
 */
#include "readers/SamsonHuswoReader.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Fixture(const std::string& aRelative) {
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

// Holds the six integers from the reader plus the single value the test compares.
struct Record {
    int year, month, day, hour, direction, rain;
    double value;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << r.year << "-" << r.month << "-" << r.day << " " << r.hour << "h dir " << r.direction
              << " rain " << r.rain << " value " << r.value;
}

// A template so the same capture serves both reader classes.
template <class TReader> std::vector<Record> ReadAll(TReader& aReader) {
    std::vector<Record> records;
    aReader.SetProcessing(
        [&](std::span<const std::int32_t> i, std::span<const double> f, std::span<const std::string> s) {
            // Every record must carry six integers, three floats and no strings.
            EXPECT_EQ(i.size(), 6u);
            EXPECT_EQ(f.size(), 3u); // speed, direction, rain
            EXPECT_TRUE(s.empty());
            // A rain hour's value is its precipitation; its speed only says whether the hour was calm.
            records.push_back({i[0], i[1], i[2], i[3], i[4], i[5], i[5] ? f[2] : f[0]});
        });
    aReader.Execute();
    return records;
}

std::vector<std::string> ErrorTexts(const std::vector<std::string>& aErrors) {
    // The wording line of each record (the one before "  Line n: ...").
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < aErrors.size(); ++i) {
        if (aErrors[i].rfind("  Line ", 0) == 0) {
            texts.push_back(aErrors[i - 1] + "|" + aErrors[i].substr(7, aErrors[i].find(':') - 7));
        }
    }
    return texts;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

std::string FileText(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(SamsonReader, HeaderStationPositionAndColumns) {
    auto r = CreateReader<TSAMSONWReader>(Fixture("samson/station.sam"));
    EXPECT_EQ(r->FormatName, "SAMSON");
    EXPECT_EQ(r->StationID, "03812");
    // Degrees and minutes become decimal degrees: N35 26 is 35 + 26/60, about 35.4333. W makes the
    // longitude negative.
    EXPECT_NEAR(r->Latitude, 35 + 26 / 60.0, 1e-9);
    EXPECT_NEAR(r->Longitude, -(82 + 32 / 60.0), 1e-9);
    EXPECT_EQ(r->Year, 1961);
    EXPECT_EQ(r->Years, "1961");
    EXPECT_EQ(r->FLineNumber, 3); // the first data line is current
    // One start column per entry of scColumnCount, as the reader found them from the column line.
    EXPECT_EQ(r->Position, (std::array<int, scColumnCount>{2, 5, 8, 11, 77, 81, 131}));

    // Hemisphere letters standing alone give the same position.
    auto split = CreateReader<TSAMSONWReader>(Fixture("samson/split-hemisphere.sam"));
    EXPECT_NEAR(split->Latitude, r->Latitude, 1e-9);
    EXPECT_NEAR(split->Longitude, r->Longitude, 1e-9);

    // A station line too short for an id or a position is read as far as it goes.
    auto shortLine = CreateReader<TSAMSONWReader>(Fixture("samson/short-station-line.sam"));
    EXPECT_EQ(shortLine->StationID, "038");
    // The position is never reached on this line, so the latitude stays 0.
    EXPECT_EQ(shortLine->Latitude, 0);
}

TEST(SamsonReader, LatLongItems) {
    struct Case {
        const char* line;
        double lat, lon;
    };
    // S and W make the value negative, and lower-case hemisphere letters count as well.
    const Case cases[] = {
        {"~1 NAME ST -5 S12 30 E045 15 100", -12.5, 45.25},
        {"~1 NAME ST -5 n12 30 e045 15 100", 12.5, 45.25},
        {"~1 NAME ST -5 N 12 30 W 45 15", 12.5, -45.25},   // 11 items with the last one missing
        {"~1 NAME ST -5 N12 xx W45 15 100", 12.0, -45.25}, // minutes that are no number count 0
        {"~1 NAME ST -5 N12 30 W45 15", 0, 0},             // 8 items: nothing set
        // City names of several words, as our writer puts them in the fixed 22 columns.
        {"~23234 SAN FRANCISCO          CA  -8  N37 37  W122 23     5", 37 + 37 / 60.0, -(122 + 23 / 60.0)},
        {"~1 SALT LAKE CITY UT -7 N 40 47 W 111 58 1288", 40 + 47 / 60.0, -(111 + 58 / 60.0)},
    };
    TSAMSONWReader r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset before each case, so the 8-item line, which sets nothing, is checked against 0
        // rather than the previous result.
        r.Latitude = r.Longitude = 0;
        r.SetLatLong(c.line);
        EXPECT_NEAR(r.Latitude, c.lat, 1e-9);
        EXPECT_NEAR(r.Longitude, c.lon, 1e-9);
    }
}

TEST(SamsonReader, WindRecordsAndErrors) {
    const auto path = Fixture("samson/station.sam");
    auto r = CreateReader<TSAMSONWReader>(path);
    const auto records = ReadAll(*r);
    // Values are speeds. The hour 1961-01-02 02 gives no record because its speed is missing, and
    // the change of year shows in Years.
    const std::vector<Record> expected = {
        {1961, 1, 1, 1, 180, 0, 3.1}, {1961, 1, 1, 24, 200, 0, 4.0}, // hour 24 stays the day's last hour
        {1961, 1, 2, 3, 220, 0, 2.5}, {1962, 1, 1, 1, 230, 0, 1.0}, {1962, 1, 1, 4, 250, 0, 1.5},
    };
    EXPECT_EQ(records, expected);
    EXPECT_EQ(r->Years, "1961 1962");
    // Entry 1 of ErrorList is the line naming the file and its format.
    EXPECT_EQ(r->ErrorList.at(1), "File: " + path + " (TYPE = SAMSON)");
    EXPECT_EQ(ErrorTexts(r->ErrorList), (std::vector<std::string>{
                                            "  '1x' - Incorrect Date Value|5",
                                            "  'Missing wind speed' - Incorrect Wind Speed Value|6",
                                            "  |10", // line cut short before the direction: an empty field
                                            "  'Missing wind direction' - Incorrect Wind Speed Value|11",
                                        }));
    // The line text is shown without its line end.
    EXPECT_THAT(r->ErrorList, ::testing::Contains(" 62  1  1  2").Times(0));
    EXPECT_THAT(r->ErrorList, ::testing::Contains("  Line 10:  62  1  1  2"));
}

TEST(SamsonReader, RainModeReadsPrecipitationInstead) {
    auto r = CreateReader<TSAMSONWReader>(Fixture("samson/station.sam"));
    r->SetRunOptions({.RainUse = true});
    const auto records = ReadAll(*r);
    // The value is now the precipitation. The hour whose speed is missing becomes a record, and
    // the wind hours keep their directions.
    const std::vector<Record> expected = {
        {1961, 1, 1, 1, 180, 1, 0},  {1961, 1, 1, 24, 200, 1, 12},
        {1961, 1, 2, 2, 210, 1, 0}, // the missing speed is not looked at
        {1961, 1, 2, 3, 220, 1, 0}, // an empty precipitation field is 0
        {1962, 1, 1, 1, 230, 1, 25},
    };
    EXPECT_EQ(records, expected);
    EXPECT_EQ(ErrorTexts(r->ErrorList),
              (std::vector<std::string>{
                  "  '1x' - Incorrect Date Value|5",
                  "  |10",
                  "  'Missing wind direction' - Incorrect Precipitation Intensity Value|11",
                  "  'Missing wind speed' - Incorrect Precipitation Intensity Value|12",
              }));
}

TEST(SamsonReader, DateFilterSeesHourTwentyFour) {
    // The run's filter takes it as hour 0; the reader hands on the hour the file gives, so that a file's
    // span never starts before its first record.
    auto r = CreateReader<TSAMSONWReader>(Fixture("samson/station.sam"));
    std::vector<int> hours;
    // The filter records the hours it sees for 1961-01-01 and rejects hour 24, so that record is
    // dropped and 5 records become 4.
    r->fCheckDateFunc = [&](int y, int m, int d, int h) {
        if (y == 1961 && m == 1 && d == 1) {
            hours.push_back(h);
        }
        return h != 24;
    };
    const auto records = ReadAll(*r);
    EXPECT_EQ(hours, (std::vector<int>{1, 24}));
    EXPECT_EQ(records.size(), 4u);
}

TEST(SamsonReader, CorruptHeadersFailCreation) {
    TempDir dir;
    const auto missing = Fixture("samson/missing-column.sam");
    // Creation errors name the format and the line at fault. With no data line, the text after the
    // colon is empty.
    EXPECT_THAT(ErrorOf([&] { CreateReader<TSAMSONWReader>(missing); }),
                ::testing::StartsWith("SAMSON - Corrupt Data : ~YR MO DA HR"));
    EXPECT_EQ(ErrorOf([&] { CreateReader<TSAMSONWReader>(Fixture("samson/no-data.sam")); }),
              "SAMSON - Corrupt Data : ");
    const auto noColumns =
        dir.Put("nocols.sam", "~03812 ASHEVILLE NC -5 N35 26 W082 32 661\n 61  1  1  1\n");
    EXPECT_EQ(ErrorOf([&] { CreateReader<TSAMSONWReader>(noColumns); }),
              "SAMSON - Corrupt Data :  61  1  1  1");
    // The column line is present, but the year "xx" is no number.
    const auto badYear = dir.Put("badyear.sam", "~03812\n~YR MO DA HR 12 13 21\nxx  1  1  1\n");
    EXPECT_EQ(ErrorOf([&] { CreateReader<TSAMSONWReader>(badYear); }), "SAMSON - Corrupt Data : xx  1  1  1");
    // A file holding only "~" is not taken as SAMSON at all.
    EXPECT_THAT(ErrorOf([&] { CreateReader<TSAMSONWReader>(dir.Put("x.sam", "~\n")); }),
                ::testing::StartsWith("Invalid File Format: "));
}

TEST(SamsonReader, EmptyDataLineIsOneErrorRecord) {
    TempDir dir;
    std::string text = FileText(Fixture("samson/station.sam"));
    // cut is the start of the first data line, just past the first two CRLFs (the station line and
    // the column line).
    const auto cut = text.find("\r\n", text.find("\r\n") + 2) + 2; // after the column line
    text.insert(cut + text.substr(cut).find("\r\n") + 2, "\r\n");
    auto r = CreateReader<TSAMSONWReader>(dir.Put("blank.sam", text));
    const auto records = ReadAll(*r);
    EXPECT_EQ(records.size(), 5u);
    EXPECT_EQ(ErrorTexts(r->ErrorList).at(0), "  Empty line|4");
}

TEST(HuswoReader, HeaderAndEnglishUnits) {
    auto r = CreateReader<THUSWOWReader>(Fixture("huswo/station.hus"));
    EXPECT_EQ(r->FormatName, "HUSWO");
    EXPECT_EQ(r->StationID, "13874");
    EXPECT_EQ(r->Year, 1961);
    EXPECT_EQ(r->Position, (std::array<int, scColumnCount>{7, 11, 13, 15, 55, 59, 97}));
    const auto records = ReadAll(*r);
    // HUSWO speeds are read in miles per hour and turned into m/s with 0.44704, so 10 mph gives
    // 4.4704.
    const std::vector<Record> expected = {
        {1961, 1, 1, 1, 180, 0, 10 * 0.44704},
        {1961, 1, 1, 24, 200, 0, 5 * 0.44704},
        {1961, 1, 2, 3, 220, 0, 4 * 0.44704},
        {1962, 1, 1, 1, 230, 0, 2 * 0.44704},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Compares with a tolerance, since the products with 0.44704 need not be exact in binary.
        EXPECT_NEAR(records[i].value, expected[i].value, 1e-12);
        EXPECT_EQ(records[i].hour, expected[i].hour);
    }
    EXPECT_EQ(r->Years, "1961 1962");
    EXPECT_EQ(ErrorTexts(r->ErrorList),
              (std::vector<std::string>{
                  "  Missing wind speed|4", // range failures carry no field wording
                  "  '1x0' - Incorrect Wind Direction Value|5",
              }));
}

TEST(HuswoReader, MetricAndRainOptions) {
    auto metric = CreateReader<THUSWOWReader>(Fixture("huswo/station.hus"));
    // With metric units the speed is taken as it stands, so 10 stays 10.
    metric->SetRunOptions({.RainUse = false, .UseMetricHuswoUnits = true});
    auto records = ReadAll(*metric);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_DOUBLE_EQ(records[0].value, 10);
    EXPECT_EQ(ErrorTexts(metric->ErrorList).at(0), "  Missing wind speed|4");

    auto rain = CreateReader<THUSWOWReader>(Fixture("huswo/station.hus"));
    rain->SetRunOptions({.RainUse = true, .UseMetricHuswoUnits = true});
    records = ReadAll(*rain);
    std::vector<double> values;
    for (const auto& rec : records) {
        values.push_back(rec.value);
        EXPECT_EQ(rec.rain, 1);
    }
    // In rain mode, every hour carries the rain flag and the precipitation as its value.
    EXPECT_EQ(values, (std::vector<double>{0, 12, 0, 0, 25})); // the missing speed is not read
}

TEST(HuswoReader, CorruptHeadersFailCreation) {
    EXPECT_THAT(ErrorOf([] { CreateReader<THUSWOWReader>(Fixture("huswo/missing-column.hus")); }),
                ::testing::StartsWith("HUSWO - Corrupt Data :     1   2"));
    TempDir dir;
    // element line only: no station line to read
    const std::string text = FileText(Fixture("huswo/station.hus"));
    // Keeps only the first line, up to and including its newline.
    const auto header = dir.Put("h.hus", text.substr(0, text.find('\n') + 1));
    EXPECT_EQ(ErrorOf([&] { CreateReader<THUSWOWReader>(header); }), "HUSWO - Corrupt Data : ");
    // A SAMSON file is refused by the HUSWO reader.
    EXPECT_THAT(ErrorOf([&] { CreateReader<THUSWOWReader>(Fixture("samson/station.sam")); }),
                ::testing::StartsWith("Invalid File Format: "));
}
