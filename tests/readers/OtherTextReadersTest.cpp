// Readers of generic CSV, CALMET time series, CARB, MET-ONE, USWX decoded observations and the in-house
// format: header values, delivered records, error records with their wording and line numbers.
#include "readers/CARBReader.h"
#include "readers/GenericCSVReader.h"
#include "readers/KavrelMeteoReader.h"
#include "readers/MetOneReader.h"
#include "readers/MetReaderTable.h"
#include "readers/ReaderDates.h"
#include "readers/TimeSeriesTRCReader.h"
#include "readers/USWXDecodedOBSReader.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Joins the relative path to the KAVREL_FIXTURES directory with a single slash, so
// "csv/generic_hourly.csv" becomes "<fixtures>/csv/generic_hourly.csv"; aRelative should not start
// with a slash.
std::string Fixture(const std::string& aRelative) {
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

// Reads the whole file in binary mode so that line endings and raw bytes reach the copy unchanged;
// the reader-order test uses this to repack a fixture as a gzip file.
std::string FileText(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One delivered record: the integers and the floats, as the reader gave them.
struct Record {
    // Integer fields in the order the reader delivered them; in every expectation below the first
    // four are year, month, day and hour.
    std::vector<int> I;
    std::vector<double> F;
};

// Installs a callback that copies each delivered record and then runs Execute, so the records are
// collected while Execute runs. A non-empty string span fails the expectation, but that record is
// still kept, so the record count stays comparable.
std::vector<Record> ReadAll(TKavrelReader& aReader) {
    std::vector<Record> records;
    aReader.SetProcessing(
        [&](std::span<const std::int32_t> i, std::span<const double> f, std::span<const std::string> s) {
            EXPECT_TRUE(s.empty());
            records.push_back({{i.begin(), i.end()}, {f.begin(), f.end()}});
        });
    aReader.Execute();
    return records;
}

// "wording|line number" of each error record.
std::vector<std::string> ErrorTexts(const std::vector<std::string>& aErrors) {
    // Each error appears as a wording entry followed by an entry that starts with "  Line ";
    // pairing them needs the previous entry, so the scan starts at index 1.
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < aErrors.size(); ++i) {
        if (aErrors[i].rfind("  Line ", 0) == 0) {
            texts.push_back(aErrors[i - 1] + "|" + aErrors[i].substr(7, aErrors[i].find(':') - 7));
        }
    }
    return texts;
}

// Runs f and returns the message of any std::exception it throws, or the marker "(no error)" when
// it returns normally; other exception types are not caught. The refusal tests compare against
// this marker.
std::string CreationError(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Shorthand for an expected record, so the tables below stay one line per record.
Record R(std::vector<int> i, std::vector<double> f) {
    return {std::move(i), std::move(f)};
}

void ExpectRecords(const std::vector<Record>& aGot, const std::vector<Record>& aWant) {
    // The sizes are asserted first so the loop never indexes past either vector; an ASSERT in this
    // void helper returns from the helper only, and the calling test continues.
    ASSERT_EQ(aGot.size(), aWant.size());
    for (std::size_t k = 0; k < aGot.size(); ++k) {
        EXPECT_EQ(aGot[k].I, aWant[k].I) << "record " << k;
        // The float counts must match before the element loop; a mismatch stops the comparison of
        // later records.
        ASSERT_EQ(aGot[k].F.size(), aWant[k].F.size()) << "record " << k;
        for (std::size_t j = 0; j < aWant[k].F.size(); ++j) {
            // Floats are compared within 1e-9 rather than exactly, so products such as 10 *
            // 0.44704 match the reader's own arithmetic.
            EXPECT_NEAR(aGot[k].F[j], aWant[k].F[j], 1e-9) << "record " << k << " float " << j;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Dates written as text

TEST(ReaderDates, DateTextInBothOrders) {
    // When ok is false only the return value is checked, and y, m and d are ignored.
    struct Case {
        const char* text;
        TDateOrder order;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"1995/07/01", doYMD, true, 1995, 7, 1}, {"95/7/1", doYMD, true, 1995, 7, 1},
        {"12/31/99", doYMD, false, 0, 0, 0},     {"12/31/99", doMDY, true, 1999, 12, 31},
        {"02/29/00", doMDY, true, 2000, 2, 29},  {"02/29/1900", doMDY, false, 0, 0, 0},
        {"1995/07", doYMD, false, 0, 0, 0},      {"1995/07/01/02", doYMD, false, 0, 0, 0},
        {"1995/x7/01", doYMD, false, 0, 0, 0},   {"", doYMD, false, 0, 0, 0},
        {"1995-07-01", doYMD, false, 0, 0, 0},   {" 1995/07/01 ", doYMD, true, 1995, 7, 1},
    };
    // Two-digit years expand into the 1900s or 2000s ("95" to 1995, "00" to 2000), 1900 is no leap
    // year while 2000 is, surrounding spaces are accepted but dashes are not, and "12/31/99" fails
    // as year/month/day because 31 is no month.
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(TryDecodeDateText(c.text, c.order, y, m, d), c.ok) << c.text;
        if (c.ok) {
            // std::tie compares all three parts at once, and the streamed text names the failing
            // case.
            EXPECT_EQ(std::tie(y, m, d), std::tie(c.y, c.m, c.d)) << c.text;
        }
    }
    // The throwing variant quotes the rejected text in its message.
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(CreationError([&] { DecodeDateText("13/13/13", doMDY, y, m, d); }),
              "'13/13/13' is not a valid date");
}

TEST(ReaderDates, NextDayAcrossMonthYearAndLeapDay) {
    struct Case {
        int y, m, d, ny, nm, nd;
    } cases[] = {{1999, 12, 31, 2000, 1, 1},
                 {2000, 2, 28, 2000, 2, 29},
                 {1900, 2, 28, 1900, 3, 1},
                 {1995, 4, 30, 1995, 5, 1}};
    // The cases cover a year roll, a leap day in 2000, no leap day in 1900 (Feb 28 goes to Mar 1),
    // and a 30-day month.
    for (const Case& c : cases) {
        int y = c.y, m = c.m, d = c.d;
        IncDay(y, m, d);
        EXPECT_EQ(std::tie(y, m, d), std::tie(c.ny, c.nm, c.nd));
    }
    // An invalid input date such as Feb 30 throws instead of being rolled forward.
    int y = 1995, m = 2, d = 30;
    EXPECT_EQ(CreationError([&] { IncDay(y, m, d); }), "Invalid argument to date encode");
}

// ---------------------------------------------------------------------------------------------------------
// Generic CSV

TEST(GenericCSVReader, HeaderColumnsAndStation) {
    auto r = CreateReader<TGenericCSVReader>(Fixture("csv/generic_hourly.csv"));
    EXPECT_EQ(r->FormatName, "Generic CSV");
    EXPECT_EQ(r->StationID, "KVR01");
    // Seven column positions equal to their own indices mean that the fixture's header names the
    // columns in the reader's own order.
    EXPECT_EQ(r->Position, (std::array<int, gcColumnCount>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r->Year, 1999);
    // Right after creation, Years holds only the first year; reading adds more years, as the next
    // test shows.
    EXPECT_EQ(r->Years, "1999");
    EXPECT_EQ(r->FLineNumber, 4);
}

TEST(GenericCSVReader, RecordsHourRollAndErrors) {
    auto r = CreateReader<TGenericCSVReader>(Fixture("csv/generic_hourly.csv"));
    const auto records = ReadAll(*r);
    ExpectRecords(records, {
                               R({1999, 12, 31, 1, 180, 1, 0}, {3.5}),
                               // line 5, hour field 0130, is the same hour and dropped
                               R({1999, 12, 31, 2, 270, 1, 2}, {0.3}),   // 1.5 rounds to 2
                               R({1999, 12, 31, 5, 90, 0, 9999}, {2.0}), // no precipitation value
                               R({2000, 1, 1, 0, 45, 1, 0}, {6.0}),      // 2400 of Dec 31; 0.5 rounds to 0
                               R({2000, 1, 1, 1, 90, 1, 2}, {6.0}),      // 2.5 rounds to 2
                               R({2000, 1, 2, 1, 90, 1, 0}, {1.0}),      // same hour, next day: a new hour
                           });
    // Execute appended 2000 once the rolled 2400 record of Dec 31 was delivered.
    EXPECT_EQ(r->Years, "1999 2000");
    // Index 1 of the error list names the file and the format type.
    EXPECT_EQ(r->ErrorList[1], "File: " + Fixture("csv/generic_hourly.csv") + " (TYPE = Generic CSV)");
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  |7", // empty direction field: an empty value
                            "  'Missing wind direction' - Incorrect Wind Speed Value|8",
                            "  'x' - Incorrect Wind Direction Value|10"));
}

TEST(GenericCSVReader, EmptyFieldDoesNotShiftTheFollowingColumns) {
    // Precipitation before the wind: an empty precipitation field must not hand the direction to the
    // precipitation and the speed to the direction.
    TempDir dir;
    const auto path = dir.Put("shift.csv", "Generic\n"
                                             "a,b,c,STN,e,f,Wdir10m Wspeed10m Precip\n"
                                             "year,month,day,hour,Precip,Wdir10m,Wspeed10m\n"
                                             "2001,3,4,0500,,200,7.5\n");
    auto r = CreateReader<TGenericCSVReader>(path);
    EXPECT_EQ(r->StationID, "STN");
    // The empty precipitation gives 9999, as in the fixture, while 200 and 7.5 stay the direction
    // and the speed.
    ExpectRecords(ReadAll(*r), {R({2001, 3, 4, 5, 200, 0, 9999}, {7.5})});
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(GenericCSVReader, DateFilterSeesTheRolledHourAndKeepsItsHour) {
    auto r = CreateReader<TGenericCSVReader>(Fixture("csv/generic_hourly.csv"));
    std::vector<std::string> asked;
    // The filter receives the date after the hour roll; returning false drops the record.
    r->fCheckDateFunc = [&](int y, int m, int d, int h) {
        asked.push_back(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + " " +
                        std::to_string(h));
        return h != 1; // hour 1 is filtered out
    };
    const auto records = ReadAll(*r);
    // The first date asked is the first record's hour 1, and the 2400 of Dec 31 is asked as
    // 2000-1-1 hour 0.
    EXPECT_EQ(asked[0], "1999-12-31 1");
    EXPECT_THAT(asked, ::testing::Contains("2000-1-1 0"));
    // Of the six records, the three at hour 1 are refused (Dec 31, Jan 1 and Jan 2), leaving hour
    // 2, hour 5 and the rolled midnight record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].I[3], 2);
    // The last surviving record is the rolled 2400 record, delivered with hour 0, not 24.
    EXPECT_EQ(records[2].I, (std::vector<int>{2000, 1, 1, 0, 45, 1, 0}));
}

TEST(GenericCSVReader, RefusedFiles) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"not generic", "GENERI\nyear,Wdir10m,Wspeed10m,Precip\n", "Invalid File Format: "},
        {"no wind names", "GENERIC\nyear,month,day,hour,Wdir,Wspd,Precip\n", "Invalid File Format: "},
        {"bad first year", "GENERIC\nyear,month,day,hour,Wdir10m,Wspeed10m,Precip\n\n19x9,1,1,0100,1,1,0\n",
         "Generic CSV - Corrupt Data : 19x9,1,1,0100,1,1,0"},
        {"header only", "GENERIC\nyear,month,day,hour,Wdir10m,Wspeed10m,Precip\n",
         "Generic CSV - Corrupt Data : "},
    };
    for (const Case& c : cases) {
        const auto path = dir.Put(std::string(c.name) + ".csv", c.text);
        // HasSubstr is used because "Invalid File Format: " is followed by text that these cases
        // do not fix.
        EXPECT_THAT(CreationError([&] { CreateReader<TGenericCSVReader>(path); }), HasSubstr(c.error))
            << c.name;
    }
}

TEST(GenericCSVReader, Tmy3FileIsRefusedByEveryReader) {
    // A TMY3 file names its columns "Wdir (degrees)" and "Wspd (m/s)" on line 2 and writes the date as
    // MM/DD/YYYY in one field; it is no generic CSV file, and no reader may half-read it.
    const std::string path = std::string(KAVREL_SHARED_DATA) + "/csv/723170TYA.CSV";
    // The shared data directory is optional, so the test is skipped when the file is absent.
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "shared data absent";
    }
    EXPECT_THAT(CreationError([&] { CreateReader<TGenericCSVReader>(path); }),
                HasSubstr("Invalid File Format"));
    std::vector<std::string> rejections;
    // OpenMetReader tries the readers in order and records one rejection text per reader that
    // refused the file.
    const auto opened = OpenMetReader(path, &rejections);
    // gtest evaluates the streamed message only when the check fails, so ClassName is read only
    // when Entry is non-null, and the message then names the reader that took the file.
    EXPECT_EQ(opened.Entry, nullptr) << opened.Entry->ClassName;
    // One rejection per entry of MetReaderOrder shows that no reader was skipped.
    EXPECT_EQ(rejections.size(), MetReaderOrder().size());
}

// ---------------------------------------------------------------------------------------------------------
// CALMET time series

TEST(TimeSeriesTRCReader, HeaderColumnsUnitsAndRecords) {
    auto r = CreateReader<TTimeSeriesTRCReader>(Fixture("trc/calmet_knots.dat"));
    EXPECT_EQ(r->FormatName, "Time Series Files");
    // This format has no station field, so the station stays empty.
    EXPECT_EQ(r->StationID, "");
    EXPECT_EQ(r->Position, (std::array<int, tcColumnCount>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The fixture's units line marks speeds as knots.
    EXPECT_TRUE(r->fIsInKnots);
    EXPECT_EQ(r->Years, "1995");
    EXPECT_EQ(r->FLineNumber, 5);
    ExpectRecords(ReadAll(*r), {
                                   R({1995, 1, 1, 0, 180, 1, 4}, {10.0}),
                                   // line 6: second record of hour 0, dropped
                                   R({1995, 1, 1, 1, 360, 1, -1}, {2.0}), // 359.5 rounds to even; class "x"
                                   R({1995, 1, 2, 0, 90, 1, 7}, {5.0}),   // hour 24; 90.5 rounds to even
                               });
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  'Missing wind speed' - Incorrect Wind Speed Value|8"));
}

TEST(TimeSeriesTRCReader, WithoutClassColumnAndInMetresPerSecond) {
    TempDir dir;
    // With no class column the speed sits at column 1. The file has two date groups, and the
    // expected record takes its date and hour from the first one (hour 8, not 9).
    const auto path = dir.Put("ms.dat", "Timeseries at gridpoint 1 1\n"
                                          " WD WS YEAR MONTH DAY HOUR SEC YEAR MONTH DAY HOUR SEC\n"
                                          " m/s\n"
                                          "\n"
                                          " 271.2 3.25 05 6 7 8 0 05 6 7 9 0\n"
                                          " 10 x 05 6 7 9 0 05 6 7 10 0\n");
    auto r = CreateReader<TTimeSeriesTRCReader>(path);
    // A missing column has position -1, and the class integer of each record is then -1.
    EXPECT_EQ(r->Position[tcClass], -1);
    EXPECT_EQ(r->Position[tcSpeed], 1);
    EXPECT_FALSE(r->fIsInKnots) << "the units line has no word at the speed column - 10";
    // The two-digit year "05" expands to 2005.
    EXPECT_EQ(r->Year, 2005);
    // 271.2 is rounded to a whole direction of 271.
    ExpectRecords(ReadAll(*r), {R({2005, 6, 7, 8, 271, 0, -1}, {3.25})});
    EXPECT_THAT(ErrorTexts(r->ErrorList), ElementsAre("  'x' - Incorrect Wind Speed Value|6"));
}

// ---------------------------------------------------------------------------------------------------------
// CARB

TEST(CARBReader, HeaderStationAndMonthDayYearDates) {
    auto r = CreateReader<TCARBReader>(Fixture("carb/carb_mdy.txt"));
    EXPECT_EQ(r->FormatName, "CARB");
    // The station comes from the header and keeps its embedded spaces.
    EXPECT_EQ(r->StationID, "70060 SAN FRANCISCO-ARKANSAS ST");
    EXPECT_EQ(r->Years, "1999");
    EXPECT_EQ(r->Separator, ',');
    EXPECT_EQ(r->FLineNumber, 5);
    ExpectRecords(ReadAll(*r), {
                                   R({1999, 12, 31, 23, 1}, {10 * 0.44704, 270}),
                                   R({1999, 12, 31, 23, 0}, {12 * 0.44704, 280}),
                                   R({2000, 1, 1, 4, 1}, {3 * 0.44704, 45.5}),
                               });
    // The 2000 record was delivered during the read and added its year.
    EXPECT_EQ(r->Years, "1999 2000");
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  'Missing wind speed' - Incorrect Wind Direction Value|7",
                            "  'Missing wind direction' - Incorrect Wind Direction Value|8",
                            "  |9", // the line ends before the direction: an empty value
                            "  'abc' - Incorrect Wind Speed Value|11"));
}

TEST(CARBReader, TabSeparatedYearMonthDayAndNoStation) {
    TempDir dir;
    const auto path = dir.Put("tab.txt", "Export\nno station here\n"
                                           "1995/07/01\t13:00\t20\t90\n"
                                           "1995/07/01\t14:00\tx\t90\n");
    auto r = CreateReader<TCARBReader>(path);
    // Without a "Site" line the station is seven spaces, as for MET-ONE.
    EXPECT_EQ(r->StationID, "       ");
    EXPECT_EQ(r->Separator, '\t');
    EXPECT_EQ(r->FLineNumber, 3);
    EXPECT_EQ(r->Year, 1995);
    // The tab separator is detected, and the year/month/day form is read.
    ExpectRecords(ReadAll(*r), {R({1995, 7, 1, 13, 1}, {20 * 0.44704, 90})});
    EXPECT_THAT(ErrorTexts(r->ErrorList), ElementsAre("  'x' - Incorrect Wind Speed Value|4"));
}

TEST(CARBReader, OneGarbledDateKeepsTheDateForm) {
    TempDir dir;
    const auto path = dir.Put("d.txt", "EXPORT\nSite: 1\nheader line\n"
                                         "1995/07/01,11:00,5,90\n"
                                         "1995/7x/01,12:00,5,90\n"
                                         "1995/07/01,13:00,5,90\n");
    auto r = CreateReader<TCARBReader>(path);
    // The lines before and after the garbled date are still read, so one bad date does not change
    // the date form chosen for the file.
    EXPECT_EQ(ReadAll(*r).size(), 2u);
    EXPECT_THAT(ErrorTexts(r->ErrorList), ElementsAre("  '1995/7x/01' - Incorrect Date Value|5"));
}

TEST(CARBReader, GarbageShortLinesAndMissingCodesAreErrorRecords) {
    TempDir dir;
    struct Case {
        const char* line;
        const char* wording;
    } cases[] = {
        {"1995/07/01", "  |"},         // no time at all
        {"1995/07/01,", "  |"},        // empty time
        {"1995/07/01,12:00", "  |"},   // no speed
        {"1995/07/01,12:00,5", "  |"}, // no direction
        {"1995/07/01,xx:00,5,90", "  'xx' - Incorrect Hour Value|"},
        {"1995/07/01,37:00,5,90", "  '37' - Incorrect Hour Value|"},
        {"1995/13/01,12:00,5,90", "  '1995/13/01' - Incorrect Date Value|"},
        {"1995/07/01,12:00,none,90", "  'Missing wind speed' - Incorrect Wind Direction Value|"},
        {"1995/07/01,12:00,5,none", "  'none' - Incorrect Wind Direction Value|"},
        {"1995/07/01,12:00,-5,90", "  'Wind speed out of range' - Incorrect Wind Direction Value|"},
        {"1995/07/01,12:00,5e999,90", "  '5e999' - Incorrect Wind Speed Value|"},
        {"\xff\xfe\x01,\x02", "  '\xff\xfe\x01' - Incorrect Date Value|"},
    };
    for (const Case& c : cases) {
        const auto path =
            dir.Put("g.txt", std::string("EXPORT\nSite: 1\nheader line\n1995/07/01,11:00,5,90\n") + c.line +
                                   "\n1995/07/01,13:00,5,90\n");
        auto r = CreateReader<TCARBReader>(path);
        const auto records = ReadAll(*r);
        EXPECT_EQ(records.size(), 2u) << c.line;
        EXPECT_THAT(ErrorTexts(r->ErrorList), ElementsAre(std::string(c.wording) + "5")) << c.line;
    }
}

TEST(CARBReader, VeryLongLinesKeepTheirLineNumbers) {
    // Line 1 far longer than 255 characters, and a data line longer than the read buffer (and than any
    // format's lines: an error of its own): the error on line 6 must be reported as line 6, and the
    // carriage returns must not end up in the values.
    TempDir dir;
    // A header longer than 255 characters, and a data line of over 200000 characters, which is
    // past the 65536-character limit named in the error text.
    const std::string longHeader = "EXPORT " + std::string(300, 'h');
    const std::string longData = "1995/07/01,12:00,5,90," + std::string(200000, '9');
    const std::string text =
        longHeader + "\r\nSite: LONG\r\nDate,Time,WSP,WDR\r\n" + longData +
        "\r\n1995/07/01,13:00,6,100\r\n1995/07/01,14:00,bad,90\r\n1995/07/01,15:00,7,110\r\n";
    // The same text is read both plain and gzip-compressed, so line counting and truncation must
    // agree for both sources.
    for (const bool gz : {false, true}) {
        const auto path = gz ? dir.PutGz("long.txt.gz", text) : dir.Put("long.txt", text);
        auto r = CreateReader<TCARBReader>(path);
        // Reading the long header line sets IsLong.
        EXPECT_TRUE(r->IsLong);
        EXPECT_EQ(r->StationID, "LONG");
        const auto records = ReadAll(*r);
        ASSERT_EQ(records.size(), 2u) << gz;
        EXPECT_DOUBLE_EQ(records[1].F[1], 110);
        // Lines are 1 header, 2 Site, 3 columns, 4 the long line, 5 the 13:00 record, 6 "bad", 7
        // the 15:00 record, so the numbering survives the oversized line.
        EXPECT_THAT(ErrorTexts(r->ErrorList), ElementsAre("  Too long: more than 65536 characters|4",
                                                          "  'bad' - Incorrect Wind Speed Value|6"))
            << gz;
    }
}

TEST(CARBReader, RefusedFiles) {
    TempDir dir;
    // The first line must read EXPORT; IMPORT is refused as a different format.
    const auto notCarb = dir.Put("a.txt", "IMPORT\n");
    EXPECT_THAT(CreationError([&] { CreateReader<TCARBReader>(notCarb); }), HasSubstr("Invalid File Format"));
    const auto noData = dir.Put("b.txt", "EXPORT\nSite: 1\nheader line\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TCARBReader>(noData); }), "CARB - Corrupt Data : ");
    // A dotted date on the first data line is reported as corrupt data, with that line's text.
    const auto badDate = dir.Put("c.txt", "EXPORT\nSite: 1\n1995.07.01,12:00,5,90\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TCARBReader>(badDate); }),
              "CARB - Corrupt Data : 1995.07.01,12:00,5,90");
}

// ---------------------------------------------------------------------------------------------------------
// MET-ONE

TEST(MetOneReader, SubHourlyRecordsAndErrors) {
    auto r = CreateReader<TMetOneReader>(Fixture("metone/metone_subhourly.dat"));
    EXPECT_EQ(r->FormatName, "MET-ONE");
    // MET-ONE files carry no station, giving seven spaces.
    EXPECT_EQ(r->StationID, "       ");
    EXPECT_EQ(r->Years, "1995");
    EXPECT_EQ(r->FLineNumber, 1);
    ExpectRecords(ReadAll(*r), {
                                   R({1995, 7, 1, 7, 1}, {3.1, 180}), R({1995, 7, 1, 7, 0}, {3.5, 190}),
                                   R({1995, 7, 1, 11, 1}, {0.2, 90}),
                                   R({1995, 7, 2, 7, 1}, {1.0, 90}), // same hour, next day: a new hour
                               });
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  '7:' - Incorrect Hour Value|3",
                            "  'Missing wind speed' - Incorrect Wind Direction Value|4",
                            "  'Missing wind direction' - Incorrect Wind Direction Value|5",
                            "  '07/01/95' - Incorrect Date Value|6"));
}

TEST(MetOneReader, RecognitionAndCorruptYear) {
    TempDir dir;
    // A first line that ends after "1995/" is too short to be recognised.
    const auto shortLine = dir.Put("a.dat", "1995/\n");
    EXPECT_THAT(CreationError([&] { CreateReader<TMetOneReader>(shortLine); }),
                HasSubstr("Invalid File Format"));
    // An unreadable year in the first line is corrupt data, not a format mismatch.
    const auto badYear = dir.Put("b.dat", "1x95/07/01,07:00,3,180\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TMetOneReader>(badYear); }),
              "MET-ONE - Corrupt Data : 1x95/07/01,07:00,3,180");
}

// ---------------------------------------------------------------------------------------------------------
// USWX decoded observations

TEST(USWXDecodedOBSReader, UnitsTimeStampsAndErrors) {
    auto r = CreateReader<TUSWXDecodedOBSReader>(Fixture("uswx/decoded_obs.txt"));
    EXPECT_EQ(r->FormatName, "USWX Decoded OBS");
    EXPECT_EQ(r->StationID, "");
    EXPECT_EQ(r->Years, "1995");
    EXPECT_EQ(r->FLineNumber, 2) << "the header line is passed over";
    ExpectRecords(ReadAll(*r), {
                                   R({1995, 1, 1, 0, 1}, {10 * 0.5144444444, 180}),
                                   R({1995, 1, 1, 1, 1}, {10, 200}), // "kt": not converted
                                   R({1995, 1, 1, 2, 1}, {10 * 0.44704, 220}),
                                   R({1995, 1, 1, 3, 1}, {4, 240}),
                                   R({1995, 1, 1, 4, 1}, {5 * 0.5144444444, 250}),
                                   R({1996, 1, 2, 0, 1}, {2 * 0.5144444444, 90}),
                               });
    // The 1996 record added its year during the read.
    EXPECT_EQ(r->Years, "1995 1996");
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  Operation aborted|7", "  'Foo' - Incorrect Date Value|8",
                            "  '25:53:00' - Incorrect Hour Value|9",
                            "  'Missing wind direction' - Incorrect Wind Speed Value|10"));
}

TEST(USWXDecodedOBSReader, RecognitionWithoutHeaderLine) {
    TempDir dir;
    const auto noHeader = dir.Put("a.txt", "Tue Mar  7 12:00:00 2000\tX\t10\t3\tKT\n");
    auto r = CreateReader<TUSWXDecodedOBSReader>(noHeader);
    EXPECT_EQ(r->FLineNumber, 1);
    EXPECT_EQ(r->Year, 2000);
    // The third field is the direction (10) and the fourth the speed (3); the floats are given
    // speed first, then direction.
    ExpectRecords(ReadAll(*r), {R({2000, 3, 7, 12, 1}, {3 * 0.5144444444, 10})});

    struct Case {
        const char* name;
        const char* text;
    } refused[] = {
        {"four fields", "Tue Mar  7 12:00:00 2000\tX\t10\t3\n"},
        {"four words", "Mar  7 12:00:00 2000\tX\t10\t3\tKT\n"},
        {"bad time", "Tue Mar  7 12h00 2000\tX\t10\t3\tKT\n"},
        {"header only", "Time (GMT)\tStation\tDirection\tSpeed\tUnit\n"},
    };
    for (const Case& c : refused) {
        const auto path = dir.Put("r.txt", c.text);
        // Only the presence of an error is checked here, not its wording.
        EXPECT_NE(CreationError([&] { CreateReader<TUSWXDecodedOBSReader>(path); }), "(no error)") << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The in-house format

TEST(KavrelMeteoReader, CommentsFirstHourOnlyAndErrors) {
    auto r = CreateReader<TKavrelMeteoReader>(Fixture("tamsel/tamsel.txt"));
    EXPECT_EQ(r->FormatName, "Tamsel Format");
    EXPECT_EQ(r->StationID, "KVR01");
    EXPECT_EQ(r->Years, "1995");
    EXPECT_EQ(r->FLineNumber, 4);
    ExpectRecords(ReadAll(*r), {
                                   R({1995, 1, 1, 1, 1}, {10 * 0.5144444444, 180}),
                                   // line 5 repeats hour 1 and is passed over; line 6 fails the range
                                   // check, so line 7 is the first good record of hour 2
                                   R({1995, 1, 1, 2, 1}, {5 * 0.5144444444, 200}),
                                   R({1995, 1, 2, 1, 1}, {0, 90}),
                               });
    // A speed of "7.5" is reported as an error record rather than rounded.
    EXPECT_THAT(ErrorTexts(r->ErrorList),
                ElementsAre("  'Missing wind direction' - Incorrect Wind Speed Value|6",
                            "  'a' - Incorrect Date Value|8", "  'x' - Incorrect Wind Direction Value|9",
                            "  '7.5' - Incorrect Wind Speed Value|10"));
}

TEST(KavrelMeteoReader, TabSeparatedAndRefusedFiles) {
    TempDir dir;
    // A tab after the station makes tab the separator; the fields are station, year, month, day,
    // hour, direction and speed.
    const auto tabs = dir.Put("tab.txt", "Tamsel Format v1\n*\nST\t2003\t4\t5\t6\t7\t8\n");
    auto r = CreateReader<TKavrelMeteoReader>(tabs);
    EXPECT_EQ(r->Separator, '\t');
    EXPECT_EQ(r->StationID, "ST");
    ExpectRecords(ReadAll(*r), {R({2003, 4, 5, 6, 1}, {8 * 0.5144444444, 7})});

    struct Case {
        const char* name;
        const char* text;
    } refused[] = {
        {"only comments", "TAMSEL FORMAT\n* one\n\n* two\n"},
        {"six fields", "TAMSEL FORMAT\nST 2003 4 5 6 7\n"},
        {"bad first line", "TAMSEL FORMAT\nST 2003 4 5 6 x 8\n"},
        {"other title", "TAMSEL\nST 2003 4 5 6 7 8\n"},
    };
    for (const Case& c : refused) {
        const auto path = dir.Put("r.txt", c.text);
        EXPECT_NE(CreationError([&] { CreateReader<TKavrelMeteoReader>(path); }), "(no error)") << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reader order

TEST(OtherTextReaders, EachFixtureIsTakenByItsOwnReader) {
    struct Case {
        const char* fixture;
        const char* className;
        int code;
        const char* label;
    } cases[] = {
        {"csv/generic_hourly.csv", "TGenericCSVReader", 20, "Generic CSV"},
        {"trc/calmet_knots.dat", "TTimeSeriesTRCReader", 21, "Time Series File"},
        {"metone/metone_subhourly.dat", "TMetOneReader", 5, "MET-ONE"},
        {"carb/carb_mdy.txt", "TCARBReader", 6, "CARB"},
        {"uswx/decoded_obs.txt", "TUSWXDecodedOBSReader", 11, "USWX Decoded OBS"},
        {"tamsel/tamsel.txt", "TKavrelMeteoReader", 13, "Tamsel Format"},
    };
    TempDir dir;
    // Each fixture is opened plainly and as a gzip copy; the copy reuses the name "f.gz",
    // overwriting the previous case's file.
    for (const Case& c : cases) {
        for (const bool gz : {false, true}) {
            const std::string path =
                gz ? dir.PutGz("f.gz", FileText(Fixture(c.fixture))) : Fixture(c.fixture);
            // OpenMetReader picks the first reader in its order that accepts the file, so a match
            // here also shows that earlier readers refused it.
            const auto opened = OpenMetReader(path);
            ASSERT_NE(opened.Entry, nullptr) << c.fixture << (gz ? " (gz)" : "");
            EXPECT_STREQ(opened.Entry->ClassName, c.className) << c.fixture;
            // Code and Label come from the table entry, not from the reader's FormatName.
            EXPECT_EQ(opened.Entry->FormatOf(*opened.Reader).Code, c.code);
            EXPECT_STREQ(opened.Entry->FormatOf(*opened.Reader).Label, c.label);
        }
    }
}

TEST(OtherTextReaders, FileDialogTypesInTheirPlaces) {
    std::vector<std::string> descriptions;
    for (const auto& f : MetFileDialogFilters()) {
        descriptions.push_back(f.Description);
    }
    // Gives a description's index; a missing description yields the list size, which places it
    // after every present one, and makes own + 1 == all fail unless both are present.
    auto at = [&](const char* d) {
        return std::find(descriptions.begin(), descriptions.end(), d) - descriptions.begin();
    };
    const auto carb = at("Surface Met Data (CARB) (*.*)");
    const auto calmet = at("CALMET Time Series Files (*.dat)");
    const auto csv = at("Generic CSV Files (*.csv)");
    const auto own = at("Tamsel Format (*.txt)");
    const auto all = at("All Files (*.*)");
    EXPECT_LT(at("Surface Met Data (HUSWO) (*.hus)"), carb);
    EXPECT_LT(carb, calmet);
    EXPECT_LT(calmet, csv);
    EXPECT_LT(csv, own);
    // All Files must come directly after the in-house format.
    EXPECT_EQ(own + 1, all);
}

TEST(OtherTextReaders, RealFilesOfOtherFormatsAreLeftToTheirReaders) {
    // AERMET, TD-3505, AKTerm, AUSTAL, TMY3 and station lists: none of these loose recognitions may take
    // them, or the readers later in the order would never see them.
    const std::filesystem::path root = KAVREL_SHARED_DATA;
    if (!std::filesystem::exists(root)) {
        GTEST_SKIP() << "shared data absent";
    }
    // One creation function per reader; every one must throw for every file checked.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> readers = {
        {"generic CSV", [](const std::string& p) { CreateReader<TGenericCSVReader>(p); }},
        {"CALMET", [](const std::string& p) { CreateReader<TTimeSeriesTRCReader>(p); }},
        {"MET-ONE", [](const std::string& p) { CreateReader<TMetOneReader>(p); }},
        {"CARB", [](const std::string& p) { CreateReader<TCARBReader>(p); }},
        {"USWX", [](const std::string& p) { CreateReader<TUSWXDecodedOBSReader>(p); }},
        {"in-house", [](const std::string& p) { CreateReader<TKavrelMeteoReader>(p); }},
    };
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // Markdown files in the shared data are notes, not met data, and are skipped.
        if (!e.is_regular_file() || e.path().extension() == ".md") {
            continue;
        }
        ++files;
        for (const auto& [name, create] : readers) {
            EXPECT_NE(CreationError([&] { create(e.path().string()); }), "(no error)")
                << name << " took " << e.path();
        }
    }
    // At least one file must have been checked, so an empty directory cannot pass the test.
    EXPECT_GT(files, 0);
}
