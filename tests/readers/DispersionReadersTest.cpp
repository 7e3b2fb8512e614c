// AKTerm (old, new, with rain), AUSTAL time series, Monin-Obukhov and AKS statistics readers.

#include "readers/AUSTALMeteoReader.h"
#include "readers/AustalZReader.h"
#include "readers/MetReaderTable.h"
#include "readers/MetStatReader.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// KAVREL_FIXTURES is the fixture root given at build time. Every fixture is named relative to it.
std::string Fixture(const std::string& aRelative) {
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

// One delivered record, the arrays as they came.
struct Record {
    std::vector<int> I;
    std::vector<double> F;
    std::vector<std::string> S;
};

// The callback copies the values out of the spans into vectors, so the test keeps no view into the
// reader's own arrays once a call returns.
std::vector<Record> ReadAll(TKavrelReader& aReader) {
    std::vector<Record> records;
    aReader.SetProcessing(
        [&](std::span<const std::int32_t> i, std::span<const double> f, std::span<const std::string> s) {
            records.push_back({{i.begin(), i.end()}, {f.begin(), f.end()}, {s.begin(), s.end()}});
        });
    // Execute reads the whole file before returning, calling the callback once for each delivered
    // record. Exceptions such as EAbort pass through to the caller.
    aReader.Execute();
    return records;
}

// "wording|line number" of each error record.
std::vector<std::string> Errors(const TKavrelReader& aReader) {
    // ErrorList holds a wording entry followed by a "  Line N: ..." entry. The loop starts at 1 so
    // that every line entry has an entry before it.
    std::vector<std::string> texts;
    const auto& e = aReader.ErrorList;
    for (std::size_t i = 1; i < e.size(); ++i) {
        if (e[i].rfind("  Line ", 0) == 0) {
            texts.push_back(e[i - 1].substr(2) + "|" + e[i].substr(7, e[i].find(':') - 7));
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

// A new-layout line: flags, direction, speed, class (hour h of 2000-01-01).
std::string AK(int h, int qdd, int qff, int dd, int ff, int km) {
    // The fixed field widths keep the columns where a real new-layout line has them. The test on
    // five-digit values shows the reader also checks columns.
    char s[80];
    std::snprintf(s, sizeof s, "AK 10999 2000  1  1 %2d 00 %d %d %3d%4d 1 %d 1 -999 9", h, qdd, qff, dd, ff,
                  km);
    return s;
}

// A comment line, then the "+" line. The creation test shows a file without a "+" line is not
// taken as this format.
constexpr const char* kAKTermHeader = "* c\n+ Anemometerhoehen (0.1 m): 32 41 57 74 98 144 200 244 283\n";

} // namespace

// ---------------------------------------------------------------------------------------------------------
// AKTerm, new layout

TEST(AKTermNewReader, FlagsGapsAndErrorsOfOneFile) {
    auto r = CreateReader<TAUSTALMeteoNewReader>(Fixture("akterm/new-layout.akterm"));
    EXPECT_EQ(r->FormatName, "AKT (New)");
    EXPECT_EQ(r->StationID, "10999");
    EXPECT_EQ(r->Year, 2000);
    const auto records = ReadAll(*r);

    // The expected records in delivery order. The hours missing from the list (6, 7, 9, 10 and on)
    // are on the lines reported in the error list.
    struct Expected {
        int hour, cls;
        double speed, direction;
    } expected[] = {
        {0, 3, 4.2, 27},                            // degrees and tenths of m/s
        {1, 3, 5.144444444, 270},                   // tens of degrees and knots
        {2, 4, 3.0, 999},                           // 999 above the calm limit is a rotating hour
        {3, 2, 2.5, 180},         {4, 2, 2.5, 999}, // one missing direction between good lines: 999
        {5, 2, 2.5, 190},         {8, 1, 2.0, 200},
        {11, 7, 2.0, 210},        {12, 5, 0.0, 999}, // a calm without direction between good lines
        {13, 6, 6.0, 220},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t k = 0; k < records.size(); ++k) {
        const auto& e = expected[k];
        // The last integer is the line's "-999" field as read. The five-digit test shows "-9999"
        // passing through to the same place.
        EXPECT_THAT(records[k].I, ElementsAre(2000, 1, 1, e.hour, e.cls, -999)) << k;
        ASSERT_EQ(records[k].F.size(), 2u);
        EXPECT_NEAR(records[k].F[0], e.speed, 1e-9) << k;
        // Exact equality is used because 999 is a marker, not a measured direction.
        EXPECT_EQ(records[k].F[1], e.direction) << k;
    }
    EXPECT_THAT(Errors(*r), ElementsAre("'Wind direction out of range' - Incorrect Wind Direction Value|10",
                                        "'Wind direction out of range' - Incorrect Wind Direction Value|11",
                                        "'Wind speed is missing' - Incorrect Wind Speed Value|13",
                                        "'Dispersion class is undefined' - Incorrect Wind Speed Value|14",
                                        "'Wrong string length' - Incorrect Hour Value|18",
                                        "'Wind direction out of range' - Incorrect Wind Direction Value|19"));
    EXPECT_EQ(r->Years, "2000");
}

TEST(AKTermNewReader, RunsOfMissingDirections) {
    // G good, M missing direction; the records delivered (by hour) and the lines reported.
    struct Case {
        const char* pattern;
        std::vector<int> delivered;
        std::vector<int> substituted; // delivered with direction 999
        int errors;
    } cases[] = {
        {"GMG", {0, 1, 2}, {1}, 0},
        {"GMMG", {0, 3}, {}, 2},
        {"GMMMG", {0, 4}, {}, 3},
        {"GMMMMG", {0, 5}, {}, 4}, // no line of a long gap stands alone, whatever batch it is re-read in
        {"GMMMMMMMGMG", {0, 8, 9, 10}, {9}, 7},
        {"MG", {0, 1}, {0}, 0},
        {"GM", {0}, {}, 1},
        {"GMGMG", {0, 1, 2, 3, 4}, {1, 3}, 0},
        {"MMGMMMGM", {2, 6}, {}, 6},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string text = kAKTermHeader;
        for (int h = 0; c.pattern[h]; ++h) {
            // The header takes two lines, so hour h is on file line h+3. That is why the check
            // below indexes the pattern with line - 3.
            text += (c.pattern[h] == 'G' ? AK(h, 1, 3, 100 + h, 30, 3) : AK(h, 9, 3, 100, 30, 3)) + "\n";
        }
        auto r = CreateReader<TAUSTALMeteoNewReader>(dir.Put("gaps.akterm", text));
        std::vector<int> hours, substituted;
        for (const auto& rec : ReadAll(*r)) {
            hours.push_back(rec.I[3]);
            if (rec.F[1] == 999) {
                substituted.push_back(rec.I[3]);
            }
        }
        EXPECT_EQ(hours, c.delivered) << c.pattern;
        EXPECT_EQ(substituted, c.substituted) << c.pattern;
        EXPECT_EQ(Errors(*r).size(), static_cast<std::size_t>(c.errors)) << c.pattern;
        // The held lines are reported with their own line numbers, in order.
        int last = 0;
        for (const auto& e : Errors(*r)) {
            const int line = std::stoi(e.substr(e.find('|') + 1));
            EXPECT_GT(line, last) << c.pattern;
            // Each reported line must be an M line, which shows that no good line is reported with
            // the gap.
            EXPECT_EQ(c.pattern[line - 3], 'M') << c.pattern << " line " << line;
            last = line;
        }
    }
}

TEST(AKTermNewReader, DirectionsWithoutSectorAreMissing) {
    // Negative and beyond-360 directions (other than 999) never reach the statistics as a direction.
    TempDir dir;
    // Hours 1 to 4 form one run of four unusable directions, so all four are reported and none is
    // delivered with 999.
    const std::string text = std::string(kAKTermHeader) + AK(0, 1, 3, 100, 30, 3) + "\n" +
                             AK(1, 1, 3, 400, 30, 3) + "\n" + AK(2, 1, 3, 500, 30, 3) + "\n" +
                             AK(3, 0, 3, -12, 30, 3) + "\n" + AK(4, 0, 3, 37, 30, 3) + "\n" +
                             AK(5, 1, 3, 90, 30, 3) + "\n";
    auto r = CreateReader<TAUSTALMeteoNewReader>(dir.Put("beyond.akterm", text));
    const auto records = ReadAll(*r);
    std::vector<double> directions;
    for (const auto& rec : records) {
        directions.push_back(rec.F[1]);
    }
    // Four in a row: all errors.
    EXPECT_THAT(directions, ElementsAre(100, 90));
    EXPECT_EQ(Errors(*r).size(), 4u);
}

TEST(AKTermNewReader, CreationNeedsThePlusLine) {
    TempDir dir;
    // The message carries the full path of the rejected file.
    EXPECT_EQ(ErrorOf([&] {
                  CreateReader<TAUSTALMeteoNewReader>(
                      dir.Put("a.akterm", "* c\n" + AK(0, 1, 3, 90, 30, 3) + "\n"));
              }),
              "Invalid File Format: " + (dir.Folder() / "a.akterm").string());
    // Recognised (a "+" line after the comments, then "AK "), but a header whose station line has no year.
    EXPECT_THAT(ErrorOf([&] {
                    CreateReader<TAUSTALMeteoNewReader>(
                        dir.Put("b.akterm", std::string(kAKTermHeader) + "AK 10999 20x0  1  1  0 00\n"));
                }),
                ::testing::HasSubstr("AKT (New) - Corrupt Data : AK 10999 20x0"));
    // A byte-order mark before the comment is no obstacle.
    auto r = CreateReader<TAUSTALMeteoNewReader>(
        dir.Put("bom.akterm", "\xEF\xBB\xBF" + std::string(kAKTermHeader) + AK(0, 1, 3, 90, 30, 3) + "\n"));
    EXPECT_EQ(ReadAll(*r).size(), 1u);
}

TEST(AKTermNewReader, AnAbortFromTheDateCheckEndsTheRead) {
    auto r = CreateReader<TAUSTALMeteoNewReader>(Fixture("akterm/new-layout.akterm"));
    int asked = 0;
    // The fixture's first four records are hours 0 to 3. The date check is asked once per record,
    // and the abort on hour 3 comes at the fourth ask.
    r->fCheckDateFunc = [&](int, int, int, int aHour) {
        ++asked;
        if (aHour == 3) {
            throw EAbort();
        }
        return true;
    };
    EXPECT_THROW(ReadAll(*r), EAbort);
    EXPECT_EQ(asked, 4);
    // The abort leaves the reader as an exception. It is not written into the error list.
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(AKTermRainReader, RainRatesAndFlags) {
    // The rain rate codes as the reader maps them: 995 gives 0.5, 990 and the not-measured -999
    // give 0, and other values pass through.
    EXPECT_EQ(AKTermRainRate(995), 0.5);
    EXPECT_EQ(AKTermRainRate(990), 0.0);
    EXPECT_EQ(AKTermRainRate(12), 12.0);
    EXPECT_EQ(AKTermRainRate(-999), 0.0); // not measured

    auto r = CreateReader<TAUSTALMeteoRainReader>(Fixture("akterm/rain-layout.akterm"));
    EXPECT_EQ(r->FormatName, "AKT (New)");
    const auto records = ReadAll(*r);
    ASSERT_EQ(records.size(), 32u);
    EXPECT_TRUE(r->ErrorList.empty());
    // Rain records carry a seventh integer, the precipitation flag, and a third double, the rain
    // rate.
    EXPECT_THAT(records[0].I, ElementsAre(2000, 1, 1, 0, 3, -999, 1));
    EXPECT_THAT(records[0].F, ElementsAre(::testing::DoubleEq(3.0), 90.0, ::testing::DoubleEq(0.1)));
    EXPECT_EQ(records[24].F[2], 0.3);
    EXPECT_EQ(records[26].I[6], 9);
    EXPECT_EQ(records[26].F[2], 0.0);
    EXPECT_EQ(records[30].F[2], 12.0);
    EXPECT_EQ(records[31].F[2], 0.5);
    // The rain reader is not taken for a file without the precipitation part, nor the other way round.
    EXPECT_ANY_THROW(CreateReader<TAUSTALMeteoRainReader>(Fixture("akterm/new-layout.akterm")));
    EXPECT_ANY_THROW(CreateReader<TAUSTALMeteoNewReader>(Fixture("akterm/rain-layout.akterm")));
}

TEST(AKTermRainReader, FiveDigitMixingHeightShiftsTheColumns) {
    // "-9999" pushes the fields after it one column to the right; they are read by their fields.
    TempDir dir;
    auto rain = CreateReader<TAUSTALMeteoRainReader>(
        dir.Put("shift.akterm", std::string(kAKTermHeader) +
                                      "AK 10999 2000 01 01 08 00 0 0  14   5 0 3 0 -9999 9 991 0\n"
                                      "AK 10999 2000 01 01 09 00 0 0  15   5 0 4 0 -9999 9   0 0\n"
                                      "AK 10999 2000 01 01 10 00 0 0  15   5 0 4 0 -9999 9  12 0 7\n"));
    const auto records = ReadAll(*rain);
    ASSERT_EQ(records.size(), 2u);
    // The first line's direction code 14 becomes 140 degrees, and its speed of 5 in knots becomes
    // 5 × 0.5144444444. Its rain code 991 gives 0.1.
    EXPECT_THAT(records[0].I, ElementsAre(2000, 1, 1, 8, 3, -9999, 0));
    EXPECT_THAT(records[0].F, ElementsAre(::testing::DoubleEq(5 * 0.5144444444), 140.0, 0.1));
    EXPECT_EQ(records[1].F[2], 0.0);
    // A line with one field too many is cut at the columns, which do not fit it.
    EXPECT_EQ(Errors(*rain).size(), 1u);

    auto plain = CreateReader<TAUSTALMeteoNewReader>(
        dir.Put("shift-new.akterm",
                  std::string(kAKTermHeader) + "AK 10999 2000 01 01 10 00 1 3 140  50 1 3 1 -9999 9\n"));
    const auto one = ReadAll(*plain);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_THAT(one[0].I, ElementsAre(2000, 1, 1, 10, 3, -9999));
    // The new-layout reader reads the same shifted columns, with flag 1 giving 50 → 5.0 m/s and
    // direction 140 as written.
    EXPECT_THAT(one[0].F, ElementsAre(::testing::DoubleEq(5.0), 140.0));
}

// ---------------------------------------------------------------------------------------------------------
// AKTerm, old layout

TEST(AKTermOldReader, RecordsAndErrors) {
    auto r = CreateReader<TAUSTALMeteoOldReader>(Fixture("akterm/old-layout.akt"));
    EXPECT_EQ(r->FormatName, "AKT (Old)");
    EXPECT_EQ(r->StationID, "10384");
    EXPECT_EQ(r->Year, 1995);
    // The header takes the first lines, and FLineNumber is 3 once creation has read it.
    EXPECT_EQ(r->FLineNumber, 3);
    const auto records = ReadAll(*r);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_THAT(records[0].I, ElementsAre(1995, 1, 1, 1, 4, 1, 1));
    EXPECT_THAT(records[0].F, ElementsAre(10.0, 27.0));
    EXPECT_THAT(records[1].I, ElementsAre(1995, 1, 1, 4, 2, 1, 1));
    EXPECT_THAT(records[1].F, ElementsAre(0.0, 0.0));
    EXPECT_THAT(records[2].I, ElementsAre(1995, 1, 1, 24, 6, 1, 1));
    EXPECT_THAT(records[2].F, ElementsAre(3.0, 36.0));
    EXPECT_THAT(records[3].F, ElementsAre(1.0, 18.0));
    // Some entries have a quoted reason with a category, and others are a bare wording. Errors
    // keeps both forms as they stand.
    EXPECT_THAT(
        Errors(*r),
        ElementsAre("'Wind Direction = 99' - Incorrect Wind Direction Value|4",
                    "'Wrong combination wind direction and wind speed' - Incorrect Wind Speed Value|5",
                    "'Wind direction out of range' - Incorrect Wind Direction Value|7",
                    "Dispersion class is undefined|8", "Dispersion class is undefined|9",
                    "Wrong string length|11"));
}

// ---------------------------------------------------------------------------------------------------------
// AUSTAL time series and Monin-Obukhov files

TEST(MoninObukhovStabilityClass, ClassFromLengthAndRoughness) {
    TMoninObukhovStabilityClass s;
    struct Case {
        double rough;
        int length, cls;
    } cases[] = {
        {0.5, -30, 6}, {0.5, -40, 5},  {0.5, 0, 1},    {0.5, 99999, 3}, {0.5, 40, 1},
        {0.5, 139, 2}, {0.5, -130, 4}, {0.5, 1000, 3}, {0.5, -1000, 3}, {0.5, 10, 1},
        {0.5, -5, 6},  {0.01, 7, 1},   {0.01, -4, 6},  {1.99, 200, 2},  {5.0, -60, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.GetStability(c.rough, c.length), c.cls) << c.rough << " " << c.length;
    }
    // Between two columns the lengths are interpolated: class I at 0.75 m lies at 52.5 m.
    s.GetStability(0.75, 100);
    // After a call, MoninInverse holds the class limits as inverse lengths for that roughness.
    // Class I's limit of 52.5 m gives 1/52.5, and a limit of 0 is stored as 0.
    EXPECT_NEAR(s.MoninInverse[0], 1 / 52.5, 1e-12);
    EXPECT_EQ(s.MoninInverse[2], 0.0);
    s.GetStability(0.5, 100);
    EXPECT_NEAR(s.MoninInverse[5], -1 / 22.0, 1e-12);
    // The last column has no upper neighbour.
    EXPECT_EQ(ErrorOf([&] { s.GetStability(1E10, 10); }),
              "Could not find Roughness Index (Roughness: 10000000000.000000)");
}

TEST(AustalZReader, HeaderClassesErrorsAndYears) {
    auto r = CreateReader<TAustalZFileReader>(Fixture("austalz/classes.dmna"));
    EXPECT_EQ(r->FormatName, "Z-File (Austal)");
    EXPECT_EQ(r->Roughness, 0.5);
    EXPECT_EQ(r->Year, 1995);
    const auto records = ReadAll(*r);
    ASSERT_EQ(records.size(), 6u);
    std::vector<int> classes;
    for (const auto& rec : records) {
        classes.push_back(rec.I[4]);
        // The sixth integer is 0 for every record of this file.
        EXPECT_EQ(rec.I[5], 0);
    }
    EXPECT_THAT(classes, ElementsAre(6, 5, 1, 3, 2, 2));
    EXPECT_THAT(records[0].I, ElementsAre(1995, 12, 31, 20, 6, 0));
    EXPECT_THAT(records[0].F, ElementsAre(3.0, 205.0));
    // The record on the tab-separated line shows fields are split on tabs as well as on blanks.
    EXPECT_THAT(records[5].F, ElementsAre(2.5, 150.0)); // tab-separated, no blank after the length
    EXPECT_THAT(Errors(*r), ElementsAre("'Wind direction out of range' - Incorrect Wind Direction Value|14",
                                        "'Wind speed out of range' - Incorrect Wind Speed Value|15",
                                        "'abc' is not a valid floating point value|17"));
    // Hour 0 of 1 January closes the year before; hours after it open the new year.
    EXPECT_EQ(r->Years, "1995 1996");
    // StabClass exists only while Execute runs. It is empty again after the read, and the abort
    // test shows it is empty after an abort too.
    EXPECT_FALSE(r->StabClass) << "freed after the read";
}

TEST(AustalZReader, LastHourOfTheYearBelongsToIt) {
    TempDir dir;
    // A minimal header of six lines ending with "*", then two data lines. The 1 January hour 0
    // record is counted under 1995, so Years names only 1995.
    const std::string text = "form \"x\"\nmode \"text\"\nha 10\nz0 0.2\nhghb 1\n*\n"
                             "  1995-12-31.23:00:00   205   3.0 99999.0\n"
                             "  1996-01-01.00:00:00   205   3.0 99999.0\n";
    auto r = CreateReader<TAustalZFileReader>(dir.Put("year.dmna", text));
    EXPECT_EQ(ReadAll(*r).size(), 2u);
    EXPECT_EQ(r->Years, "1995");
}

TEST(AustalZReader, CreationNeedsAPositiveRoughness) {
    EXPECT_THAT(ErrorOf([] { CreateReader<TAustalZFileReader>(Fixture("austalz/no-roughness.dmna")); }),
                ::testing::HasSubstr("Z-File (Austal) - Could not extract the roughness length (z0)"));
    TempDir dir;
    EXPECT_THAT(ErrorOf([&] {
                    CreateReader<TAustalZFileReader>(
                        dir.Put("neg.dmna",
                                  "form x\nmode x\nha 1\nz0 -0.5\nhghb 1\n*\n  1995-01-01.01:00:00 1 2 3\n"));
                }),
                ::testing::HasSubstr("Could not extract the roughness length"));
    // A roughness beyond the table: created, but every hour is an error.
    auto r = CreateReader<TAustalZFileReader>(
        dir.Put("big.dmna", "form x\nmode x\nha 1\nz0 2E10\nhghb 1\n*\n  1995-01-01.01:00:00   1 2 3\n"));
    EXPECT_TRUE(ReadAll(*r).empty());
    EXPECT_THAT(Errors(*r), ElementsAre("Could not find Roughness Index (Roughness: 20000000000.000000)|7"));
}

TEST(AustalZReader, AnAbortEndsTheRead) {
    auto r = CreateReader<TAustalZFileReader>(Fixture("austalz/classes.dmna"));
    // The abort is thrown on the first date check, before any record is delivered.
    r->fCheckDateFunc = [](int, int, int, int aHour) -> bool { throw EAbort(); };
    EXPECT_THROW(ReadAll(*r), EAbort);
    EXPECT_FALSE(r->StabClass);
}

TEST(MoninObukhovReader, PlainWindRecords) {
    auto r = CreateReader<TAustalMoninObukhovFileReader>(Fixture("moninobukhov/series.csv"));
    EXPECT_EQ(r->FormatName, "Monin-Obukhov Length");
    const auto records = ReadAll(*r);
    // StationID is checked only after ReadAll, since it is known only once the records are read.
    EXPECT_EQ(r->StationID, "99999");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_THAT(records[0].I, ElementsAre(2000, 1, 1, 1, 1));
    EXPECT_THAT(records[0].F, ElementsAre(3.2, 205.5));
    EXPECT_THAT(records[1].I, ElementsAre(2000, 1, 1, 24, 1));
    EXPECT_THAT(Errors(*r), ElementsAre("'Missing wind direction' - Incorrect Wind Speed Value|4",
                                        "'Wind speed out of range' - Incorrect Wind Speed Value|5"));
    // Years lists both 2000 and 2001 for this series.
    EXPECT_EQ(r->Years, "2000 2001");
}

// ---------------------------------------------------------------------------------------------------------
// AKS statistics

TEST(MetStatReader, HeaderDateRangeAndCoordinates) {
    auto r = CreateReader<TMetStatReader>(Fixture("aks/plain.aks"));
    EXPECT_EQ(r->FormatName, "Meteorological Statistics");
    // FLocation keeps a trailing blank, as the test expects it verbatim.
    EXPECT_EQ(r->FLocation, "3456789 5432198 ");
    EXPECT_EQ(r->FDateRange, "01.01.1995-31.12.2004");
    EXPECT_EQ(r->Years, "1995 1996 1997 1998 1999 2000 2001 2002 2003 2004");
    EXPECT_EQ(r->fHeader.size(), 4u);
    EXPECT_EQ(r->FLineNumber, 5);

    TMetStatReader helper;
    // A parsed range is stored without blanks around the dash, and every year in it is listed.
    EXPECT_TRUE(helper.ParseDateRange("1995 - 1997"));
    EXPECT_EQ(helper.Years, "1995 1996 1997");
    EXPECT_EQ(helper.FDateRange, "1995-1997");
    helper.FDateRange = "period unknown";
    // When parsing fails, Years takes FDateRange as it stands, here "period unknown".
    EXPECT_FALSE(helper.ParseDateRange("Mittelungszeit 1 h"));
    EXPECT_EQ(helper.Years, "period unknown");
    EXPECT_EQ(helper.ExtractCoordinates("Musterstadt"), "Musterstadt");
    // For a line with numbers the result is "100001 ". For a line without any, the text is
    // returned unchanged.
    EXPECT_EQ(helper.ExtractCoordinates("A 100000 100001 7 R3456789"), "100001 ");
}

TEST(MetStatReader, RowsAndPrecipitationBlocks) {
    // Without precipitation lines: 54 rows and no block record.
    auto plain = CreateReader<TMetStatReader>(Fixture("aks/plain.aks"));
    auto rows = ReadAll(*plain);
    ASSERT_EQ(rows.size(), 54u);
    EXPECT_TRUE(plain->ErrorList.empty());
    // Each row's integers are the sector counts followed by the row's slot. AKSSectorColumns is
    // the index where the slot starts.
    ASSERT_EQ(rows[0].I.size(), AKSRowSlotInts) << "the counts, then the row's slot";
    // The slot values are zero-based: 1 is class II and speed class 2.
    EXPECT_EQ(rows[10].I[AKSSectorColumns], 1);     // class II
    EXPECT_EQ(rows[10].I[AKSSectorColumns + 1], 1); // speed class 2
    EXPECT_THAT(rows[0].F, ElementsAre(0.0, 0.0));
    EXPECT_EQ(rows[53].I[8], 6); // class V, speed class 9: six hours at 90 degrees

    // Every block: 54 rows, then the block record with the sums of the selected class.
    struct Case {
        int precipitation, dispersion;
        std::size_t records;
        std::vector<std::string> labels;
        int firstBlockSum; // sum of the first block record's 36 values
    } cases[] = {
        {-1, -1, 3 * 55, {"0.0 - 0.1 mm/h", "0.1 - 1.0 mm/h", "1.0 - 10.0 mm/h"}, 54 + 9 * 21},
        {1, -1, 55, {"0.1 - 1.0 mm/h"}, 2 * (54 + 9 * 21)},
        {-1, 2, 3 * 55, {"0.0 - 0.1 mm/h", "0.1 - 1.0 mm/h", "1.0 - 10.0 mm/h"}, 9 + 9 * 3},
        {2, 0, 55, {"1.0 - 10.0 mm/h"}, 3 * (9 + 9 * 1)},
    };
    for (const auto& c : cases) {
        auto r = CreateReader<TMetStatReader>(Fixture("aks/rain-blocks.aks"));
        r->fPrecipitationID = c.precipitation;
        r->fRainDispersionClass = c.dispersion;
        const auto records = ReadAll(*r);
        EXPECT_EQ(records.size(), c.records) << c.precipitation << "/" << c.dispersion;
        std::vector<std::string> labels;
        const Record* first = nullptr;
        for (const auto& rec : records) {
            if (!rec.S.empty()) {
                labels.push_back(rec.S[0]);
                // Only the first labelled record is kept, and its 36 values are summed below.
                first = first ? first : &rec;
            }
        }
        EXPECT_EQ(labels, c.labels);
        ASSERT_TRUE(first);
        EXPECT_EQ(std::accumulate(first->I.begin(), first->I.end(), 0), c.firstBlockSum)
            << c.precipitation << "/" << c.dispersion;
        // The block record's two doubles rise from the first to the second.
        EXPECT_GT(first->F[1], first->F[0]);
    }
}

TEST(MetStatReader, BadLinesKeepTheTableInPlace) {
    auto r = CreateReader<TMetStatReader>(Fixture("aks/bad-lines.aks"));
    const auto records = ReadAll(*r);
    // The bad row is lost, which gives 53 records. The following rows keep their slots, as the
    // next two checks show.
    EXPECT_EQ(records.size(), 53u);
    EXPECT_THAT(Errors(*r), ElementsAre("'x' is not a valid integer value|15", "Operation aborted|16"));
    // The row after the bad one is still class II, speed class 3.
    EXPECT_EQ(records[10].I[2], 2);
    EXPECT_EQ(records[52].I[8], 6);
}

TEST(MetStatReader, RejectsAFileWithoutRows) {
    TempDir dir;
    // A file whose lines hold no sector rows is refused at creation.
    EXPECT_ANY_THROW(
        CreateReader<TMetStatReader>(dir.Put("h.aks", "Ort\n1995-2004\nKlassen\n1 h\n1 2 3\n")));
}

TEST(MetStatReader, RejectsATextLineOfThirtySixWords) {
    // A remark of 36 words in another format's file is no row of sector counts.
    std::string words;
    for (int i = 0; i < 36; ++i)
        words += "w" + std::to_string(i) + " ";
    TempDir dir;
    // Thirty-six words on a line are not enough to make it a row. Its items must be counts.
    EXPECT_ANY_THROW(CreateReader<TMetStatReader>(dir.Put("h.txt", "Ort\n1995-2004\n" + words + "\n")));
}

TEST(DispersionReaders, OrderOfTheTable) {
    std::vector<std::string> names;
    for (const auto& e : MetReaderOrder()) {
        names.push_back(e.ClassName);
    }
    // Gives a reader's position in the table, so the checks below compare the order in which the
    // readers are tried.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("TAUSTALMeteoOldReader"), at("TAUSTALMeteoNewReader"));
    EXPECT_LT(at("TAUSTALMeteoNewReader"), at("TMetStatReader"));
    EXPECT_LT(at("TMetStatReader"), at("TAustalZFileReader"));
    EXPECT_LT(at("TAustalZFileReader"), at("TAustalMoninObukhovFileReader"));
    // The rain reader comes last in the table.
    EXPECT_EQ(at("TAUSTALMeteoRainReader"), static_cast<long>(names.size()) - 1);

    struct Case {
        const char* file;
        const char* reader;
        int code;
    } cases[] = {
        {"akterm/old-layout.akt", "TAUSTALMeteoOldReader", 14},
        {"akterm/new-layout.akterm", "TAUSTALMeteoNewReader", 14},
        {"akterm/rain-layout.akterm", "TAUSTALMeteoRainReader", 19},
        {"aks/rain-blocks.aks", "TMetStatReader", 15},
        {"austalz/classes.dmna", "TAustalZFileReader", 17},
        {"moninobukhov/series.csv", "TAustalMoninObukhovFileReader", 18},
    };
    for (const auto& c : cases) {
        // OpenMetReader picks the reader that takes each fixture. Its table entry gives both the
        // class name and the format code checked here.
        const auto opened = OpenMetReader(Fixture(c.file));
        ASSERT_TRUE(opened.Entry) << c.file;
        EXPECT_STREQ(opened.Entry->ClassName, c.reader) << c.file;
        EXPECT_EQ(opened.Entry->Format.Code, c.code) << c.file;
    }
}

TEST(MetStatReader, BlankLinesAreErrorsOnlyWhenARowFollows) {
    std::ifstream in(Fixture("aks/plain.aks"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    auto join = [](const std::vector<std::string>& aLines) {
        std::string text;
        for (const std::string& l : aLines)
            text += l + "\n";
        return text;
    };
    TempDir dir;
    // Blank lines at the end of the file add no records and no errors.
    auto trailing = CreateReader<TMetStatReader>(dir.Put("t.aks", join(lines) + "\n  \n"));
    EXPECT_EQ(ReadAll(*trailing).size(), 54u);
    EXPECT_TRUE(trailing->ErrorList.empty()) << "a blank end of the file is no missing record";

    auto inner = lines;
    inner.insert(inner.begin() + 10, "");
    auto middle = CreateReader<TMetStatReader>(dir.Put("m.aks", join(inner)));
    EXPECT_EQ(ReadAll(*middle).size(), 54u);
    EXPECT_THAT(Errors(*middle), ElementsAre("Operation aborted|11"));
}
