/*
 * Tests TTD3505Reader and TTD3505OldReader on text files built in a temporary directory from
 * fixed-width report lines. Ish and IshOld splice a date, time and wind into a template line, and
 * Text joins the lines. Each test creates a reader on the file with CreateReader and reads its
 * records with ReadRecords. Winds checks every record's integer layout and reduces it to hour,
 * speed and direction, which WindsAre compares field by field. ErrorRecords turns ErrorList into
 * strings whose number is the 1-based line of the named report.
 */
#include "readers/TD3505Reader.h"

#include "RecordCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// A full-length report of Dallas Love Field with the given date, time and wind.
std::string Ish(const std::string& aDate, const std::string& aTime, const std::string& aDir, char aType,
                const std::string& aSpeed) {
    // A 119-character template whose station ids the first test expects as 13960 and 722583. The
    // tests change only its date, time and wind fields.
    std::string l =
        "0083722583139602010010100537+32850-096850FM-15+0134KDAL V0203101N004612200059N0160935N5+00835+"
        "00725102025ADDAA101000091";
    // Zero-based offsets: date 15–22 as YYYYMMDD, time 23–26 as HHMM, direction 60–62, type 64 and
    // speed 65–68. The expectations read speed in tenths, so "0046" gives 4.6.
    l.replace(15, 8, aDate);
    l.replace(23, 4, aTime);
    l.replace(60, 3, aDir);
    l[64] = aType;
    l.replace(65, 4, aSpeed);
    return l;
}

// The same report in the shorter layout (wind in columns 34 to 42), 90 characters.
std::string IshOld(const std::string& aDate, const std::string& aTime, const std::string& aDir, char aType,
                   const std::string& aSpeed) {
    // 32 characters. Appending " ", the direction, "1", the type, the speed and "1" puts the
    // direction at offsets 33–35, the type at 37 and the speed at 38–41, then '9' pads the line to
    // 90.
    std::string l = "0083722583139602010010100537+32 ";
    l.replace(15, 8, aDate);
    l.replace(23, 4, aTime);
    l += " " + aDir + "1" + aType + aSpeed + "1";
    l.resize(90, '9');
    return l;
}

std::string Text(const std::vector<std::string>& aLines) {
    std::string s;
    for (const auto& l : aLines) {
        // Every line ends in "\n", the last one too, and an empty string gives an empty line.
        s += l + "\n";
    }
    return s;
}

struct Wind {
    int Hour;
    double Speed, Dir;
};

std::vector<Wind> Winds(const std::vector<TCapturedRecord>& aRecords) {
    std::vector<Wind> w;
    for (const auto& r : aRecords) {
        // Date and hour, the new-hour flag, then the date and time of the report the hour was built from
        // (never after the hour's day, never a year before it).
        EXPECT_EQ(r.Integers.size(), std::size_t(rpCount));
        EXPECT_EQ(r.Integers.at(hsNewHour), 1);
        const int reportDay = r.Integers.at(rpReportDate);
        // Packs the hour's date as YYYYMMDD, so 2010-01-01 gives 20100101. The report date must
        // equal it or be less than 10000 below it; 20091231 is 8870 below and passes for hour 0 of
        // 2010-01-01.
        const int hourDay = (r.Integers.at(0) * 100 + r.Integers.at(1)) * 100 + r.Integers.at(2);
        EXPECT_TRUE(reportDay == hourDay || (reportDay < hourDay && reportDay > hourDay - 10000))
            << reportDay << " for " << hourDay;
        EXPECT_GE(r.Integers.at(rpReportTime), 0);
        // The first four integers are year, month, day and hour; Floats start with speed and then
        // direction.
        w.push_back({r.Integers.at(3), r.Floats.at(0), r.Floats.at(1)});
    }
    return w;
}

// Date, hour and the new-hour flag of a record (the report time follows them).
std::vector<std::int32_t> DateHourFlag(const TCapturedRecord& aRecord) {
    // The expectations below give these integers as year, month, day, hour and the new-hour flag.
    return {aRecord.Integers.begin(), aRecord.Integers.begin() + std::ptrdiff_t(hsCount)};
}

MATCHER_P(WindsAre, aExpected, "") {
    // The count is checked first, so a missing record shows as a count rather than as shifted
    // fields; after that, only the first differing record is reported.
    if (arg.size() != aExpected.size()) {
        *result_listener << "got " << arg.size() << " records";
        return false;
    }
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (arg[i].Hour != aExpected[i].Hour || arg[i].Speed != aExpected[i].Speed ||
            arg[i].Dir != aExpected[i].Dir) {
            *result_listener << "record " << i << ": hour " << arg[i].Hour << " speed " << arg[i].Speed
                             << " dir " << arg[i].Dir;
            return false;
        }
    }
    return true;
}

} // namespace

TEST(TD3505Reader, EachHourCarriesTheWindReportedBeforeIt) {
    TempDir dir;
    auto r =
        CreateReader<TTD3505Reader>(dir.Put("a.ish", Text({Ish("20100101", "0053", "310", 'N', "0046"),
                                                             Ish("20100101", "0153", "320", 'N', "0051"),
                                                             Ish("20100101", "0253", "330", 'N', "0057")})));
    EXPECT_EQ(r->FormatName, "TD-3505");
    EXPECT_EQ(r->StationID, ""); // known once the lines are read
    EXPECT_EQ(r->Years, "2010");
    const auto records = ReadRecords(*r);
    // StationPairID joins the alternate id and the id with a dash, and both become known only once
    // the reader has read the lines.
    EXPECT_EQ(r->StationID, "13960");
    EXPECT_EQ(r->AlternateStationID, "722583");
    EXPECT_EQ(r->StationPairID, "722583-13960");
    EXPECT_EQ(DateHourFlag(records[0]), (std::vector<std::int32_t>{2010, 1, 1, 0, 1}));
    // Hour 0 has no report before it and takes its own 0053 report. Hour 1 takes 0053 and hour 2
    // takes 0153, and no record for hour 3 comes from the 0253 report.
    EXPECT_THAT(Winds(records), WindsAre(std::vector<Wind>{{0, 4.6, 310}, {1, 4.6, 310}, {2, 5.1, 320}}));
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(TD3505Reader, LateReportOfTheHourBeforeStandsInForAnHourWithoutWind) {
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put(
        "b.ish",
        Text({Ish("20100101", "0045", "200", 'N', "0030"), Ish("20100101", "0110", "999", '9', "9999"),
              Ish("20100101", "0150", "999", '9', "9999"), Ish("20100101", "0253", "210", 'N', "0040"),
              Ish("20100101", "0353", "220", 'N', "0050")})));
    // Both hour-1 reports (0110 and 0150) lack wind, so the 0045 report of hour 0, at minute 30 or
    // later, stands in for hour 2.
    EXPECT_THAT(Winds(ReadRecords(*r)),
                WindsAre(std::vector<Wind>{{0, 3, 200}, {1, 3, 200}, {2, 3, 200}, {3, 4, 210}}));
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(TD3505Reader, AnHourWithoutUsableWindIsOneErrorNamingTheFailingReport) {
    const std::vector<std::string> lines = {
        Ish("20100101", "0020", "100", 'N', "0030"), Ish("20100101", "0100", "999", 'N', "0030"),
        Ish("20100101", "0220", "120", 'N', "0040"), Ish("20100101", "0340", "999", 'N', "0050"),
        Ish("20100101", "0410", "999", '9', "9999"), Ish("20100101", "0510", "200", 'N', "0050"),
        Ish("20100101", "0610", "210", 'N', "0060"),
    };
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put("c.ish", Text(lines)));
    EXPECT_THAT(Winds(ReadRecords(*r)),
                WindsAre(std::vector<Wind>{{0, 3, 100}, {1, 3, 100}, {3, 4, 120}, {6, 5, 200}}));
    EXPECT_EQ(
        ErrorRecords(r->ErrorList),
        (std::vector<std::string>{// Hour 2: the report on the full hour failed.
                                  "  'Missing wind direction' - Incorrect Wind Speed Value|2|" + lines[1],
                                  // Hour 4: no report at minute 30 or later in the hour before that.
                                  "  'Missing wind speed' - Incorrect Wind Speed Value|4|" + lines[3],
                                  // Hour 5: the late report of the hour before that failed.
                                  "  'Missing wind direction' - Incorrect Wind Speed Value|4|" + lines[3]}));
}

TEST(TD3505Reader, AnHourIsGivenOnceHoweverManyReportsItHas) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Wind> winds;
    };
    const Case cases[] = {
        {"every report in one hour",
         {Ish("20100101", "0005", "100", 'N', "0010"), Ish("20100101", "0020", "110", 'N', "0020"),
          Ish("20100101", "0053", "120", 'N', "0030")},
         {{0, 1, 100}}},
        {"two reports in the last hour",
         {Ish("20100101", "0053", "100", 'N', "0010"), Ish("20100101", "0120", "110", 'N', "0020"),
          Ish("20100101", "0153", "120", 'N', "0030")},
         {{0, 1, 100}, {1, 1, 100}}},
        {"one report", {Ish("20100101", "0053", "100", 'N', "0010")}, {{0, 1, 100}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto r = CreateReader<TTD3505Reader>(dir.Put("one.ish", Text(c.lines)));
        EXPECT_THAT(Winds(ReadRecords(*r)), WindsAre(c.winds)) << c.what;
        EXPECT_TRUE(r->ErrorList.empty()) << c.what;
    }
    // Many reports of one hour: only the first usable one and the late ones matter.
    std::vector<std::string> many = {Ish("20100101", "0010", "999", '9', "9999")};
    // Odd i gives 0015 and even i gives 0045, so hour 0 holds 5000 usable early and late reports
    // after its unusable first one.
    for (int i = 0; i < 5000; ++i)
        many.push_back(Ish("20100101", i % 2 ? "0015" : "0045", "200", 'N', "0040"));
    many.push_back(Ish("20100101", "0110", "999", '9', "9999"));
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put("many.ish", Text(many)));
    // Hour 0 from its first report (no wind: the error of that hour), hour 1 from the first usable report
    // of hour 0.
    EXPECT_THAT(Winds(ReadRecords(*r)), WindsAre(std::vector<Wind>{{1, 4, 200}}));
    // Only hour 0's failure is an error; the 5000 usable reports add none.
    EXPECT_EQ(ErrorRecords(r->ErrorList).size(), 1u);
}

TEST(TD3505Reader, CalmVariableAndZeroDirection) {
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put(
        "d.ish",
        Text({Ish("20100101", "0053", "180", 'N', "0050"), Ish("20100101", "0153", "999", 'C', "0000"),
              Ish("20100101", "0253", "090", 'V', "0031"), Ish("20100101", "0353", "000", 'N', "0050"),
              Ish("20100101", "0453", "180", 'N', "0060")})));
    // Each hour shows the report of the hour before: calm, variable and direction 0 all become 0 / 0.
    EXPECT_THAT(Winds(ReadRecords(*r)),
                WindsAre(std::vector<Wind>{{0, 5, 180}, {1, 5, 180}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(TD3505Reader, AfterAGapReportsStandForTheHourAfterTheirOwnAndNothingLater) {
    // Reports of the same clock hour on three days: each day's report gives the hour after it, not the
    // same hour of the next day; the last one, with nothing before it, stands for its own hour.
    TempDir dir;
    auto r =
        CreateReader<TTD3505Reader>(dir.Put("e.ish", Text({Ish("20100101", "1253", "100", 'N', "0010"),
                                                             Ish("20100102", "1253", "110", 'N', "0020"),
                                                             Ish("20100103", "1253", "120", 'N', "0030")})));
    const auto records = ReadRecords(*r);
    // Four records from three reports: day 1 gives hours 12 and 13, day 2 only hour 13, and day 3
    // only hour 12.
    ASSERT_EQ(records.size(), 4u);
    const std::vector<std::vector<std::int32_t>> hours = {{2010, 1, 1, 12, 1}, {2010, 1, 1, 13, 1},
                                                          {2010, 1, 2, 13, 1}, {2010, 1, 3, 12, 1}};
    const std::vector<double> speeds = {1.0, 1.0, 2.0, 3.0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(DateHourFlag(records[i]), hours[i]) << i;
        EXPECT_EQ(records[i].Floats.at(0), speeds[i]) << i;
    }
    EXPECT_TRUE(r->ErrorList.empty());

    // Across the year's end, and a late report before a gap does not stand in for an hour after it:
    // hour 6 has only a report without wind, and no usable report in the hour before.
    const std::vector<std::string> lines = {
        Ish("20091231", "2345", "200", 'N', "0030"), Ish("20100101", "0510", "999", '9', "9999"),
        Ish("20100101", "0610", "210", 'N', "0040"), Ish("20100101", "0710", "220", 'N', "0050")};
    auto g = CreateReader<TTD3505Reader>(dir.Put("g.ish", Text(lines)));
    const auto gapped = ReadRecords(*g);
    ASSERT_EQ(gapped.size(), 3u);
    EXPECT_EQ(DateHourFlag(gapped[1]), (std::vector<std::int32_t>{2010, 1, 1, 0, 1}));
    // Hour 23 of 2009-12-31 takes its own report, and hour 0 of 2010-01-01 also takes that 2345
    // report, passing Winds' date check a day early. No record appears for hour 5, and hour 7
    // comes from 0610.
    EXPECT_THAT(Winds(gapped), WindsAre(std::vector<Wind>{{23, 3, 200}, {0, 3, 200}, {7, 4, 210}}));
    EXPECT_EQ(ErrorRecords(g->ErrorList),
              (std::vector<std::string>{"  'Missing wind speed' - Incorrect Wind Speed Value|2|" + lines[1]}));
}

TEST(TD3505Reader, BadLinesAreErrorsAndDoNotCloseTheHour) {
    const std::vector<std::string> lines = {
        Ish("20100101", "0053", "310", 'N', "0046"),
        Ish("20101301", "0153", "310", 'N', "0046"), // month 13
        Ish("20100230", "0153", "310", 'N', "0046"), // February 30
        Ish("20100101", "2553", "310", 'N', "0046"), // hour 25
        Ish("20100101", "0153", "3x0", 'N', "0046"),
        Ish("20100101", "0153", "310", 'N', "00-6"),
        Ish("20100101", "0153", "310", 'N', "0046").substr(0, 62), // cut inside the wind fields
        "",
        Ish("2010010x", "0153", "310", 'N', "0046"),
        Ish("20100101", "0153", "320", 'N', "0051"),
        Ish("20100101", "0253", "330", 'N', "0057"),
    };
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put("f.ish", Text(lines)));
    // The bad lines between the 0053 report and the good 0153 report leave hour 1 open, so hour 2
    // still gets 5.1 and 320 as in the first test.
    EXPECT_THAT(Winds(ReadRecords(*r)),
                WindsAre(std::vector<Wind>{{0, 4.6, 310}, {1, 4.6, 310}, {2, 5.1, 320}}));
    EXPECT_EQ(ErrorRecords(r->ErrorList),
              (std::vector<std::string>{"  '20101301' - Incorrect Date Value|2|" + lines[1],
                                        "  '20100230' - Incorrect Date Value|3|" + lines[2],
                                        "  '2553' - Incorrect Hour Value|4|" + lines[3],
                                        "  '3x0' - Incorrect Wind Direction Value|5|" + lines[4],
                                        "  '00-6' - Incorrect Wind Speed Value|6|" + lines[5],
                                        "  |7|" + lines[6], "  '0x' - Incorrect Date Value|9|" + lines[8]}));
}

TEST(TD3505Reader, LineLengthChoosesTheLayout) {
    TempDir dir;
    const std::string full = Ish("20100101", "0053", "310", 'N', "0046");
    // 105 characters are enough for the full layout and 104 are not; the error names the file
    // path.
    EXPECT_EQ(
        CreationError([&] { CreateReader<TTD3505Reader>(dir.Put("105.ish", full.substr(0, 105) + "\n")); }),
        "(no error)");
    const auto short104 = dir.Put("104.ish", full.substr(0, 104) + "\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TTD3505Reader>(short104); }),
              "Invalid File Format: " + short104);

    const std::string old = IshOld("20190102", "0300", "270", 'N', "0041");
    EXPECT_EQ(old.size(), 90u);
    const auto oldPath = dir.Put("old.txt", Text({old, IshOld("20190102", "0400", "280", 'N', "0052")}));
    auto r = CreateReader<TTD3505OldReader>(oldPath);
    EXPECT_EQ(r->Years, "2019");
    // The old layout reads alike: hour 3 from its own report, then hour 4 from the 0300 report,
    // with "0041" read as 4.1.
    EXPECT_THAT(Winds(ReadRecords(*r)), WindsAre(std::vector<Wind>{{3, 4.1, 270}, {4, 4.1, 270}}));
    EXPECT_EQ(CreationError([&] {
                  // For a 77-character line, only the message prefix is checked.
                  CreateReader<TTD3505OldReader>(dir.Put("77.txt", old.substr(0, 77) + "\n"));
              }).rfind("Invalid File Format", 0),
              0u);
    // A long first line that does not decode is no TD-3505 file.
    EXPECT_EQ(CreationError(
                  [&] { CreateReader<TTD3505OldReader>(dir.Put("x.txt", std::string(90, 'x') + "\n")); }),
              "'xxxx' is not a valid integer value");
}

TEST(TD3505Reader, DateFilterDropsHoursWithoutErrors) {
    TempDir dir;
    auto r = CreateReader<TTD3505Reader>(dir.Put(
        "g.ish",
        Text({Ish("20100101", "0053", "310", 'N', "0046"), Ish("20100101", "0153", "999", '9', "9999"),
              Ish("20100101", "0253", "330", 'N', "0057"), Ish("20100101", "0353", "340", 'N', "0061")})));
    // The filter gets four ints, the last being the hour. Returning false drops that hour without
    // adding an error.
    r->fCheckDateFunc = [](int, int, int, int aHour) { return aHour != 2; };
    // Hour 3 still takes the 0253 report, so dropping hour 2 does not change which report the next
    // hour uses.
    EXPECT_THAT(Winds(ReadRecords(*r)),
                WindsAre(std::vector<Wind>{{0, 4.6, 310}, {1, 4.6, 310}, {3, 5.7, 330}}));
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(TD3505Reader, CompressedFileReadsAlike) {
    TempDir dir;
    const std::string text =
        Text({Ish("20100101", "0053", "310", 'N', "0046"), Ish("20100101", "0153", "999", '9', "9999"),
              Ish("20100101", "0253", "330", 'N', "0057")});
    auto plain = CreateReader<TTD3505Reader>(dir.Put("p.ish", text));
    // PutGz writes the same text gzip-compressed.
    auto packed = CreateReader<TTD3505Reader>(dir.PutGz("p.ish.gz", text));
    const auto records = ReadRecords(*plain);
    EXPECT_EQ(records.size(), 3u);
    // Whole records are compared, report dates and times included, so reading the compressed file
    // must give exactly the same records.
    EXPECT_EQ(records, ReadRecords(*packed));
}
