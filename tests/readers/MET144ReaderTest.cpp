/*
 * Tests the reader of SCRAM and CD-144 hourly surface records. It checks how the first lines
 * decide whether a file is accepted, which integers and text fields each record delivers, and how
 * each bad field becomes one error record. Scram and CD144 build lines column by column from a
 * date, a direction and a speed, so a case can damage exactly one field; Lines joins them with CR
 * LF. Records are read with ReadRecords and compared as captured integers and extra text fields,
 * and errors are compared through ErrorRecords.
 */
#include "readers/MET144Reader.h"

#include "RecordCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A 28-column SCRAM line; the texts go into their columns as they are.
std::string Scram(const char* aDate, const char* aDir, const char* aSpeed) {
    char line[64];
    // The date is padded on the right to 8 columns, and the direction and speed on the left to 2
    // and 3, giving 28 columns when each text fits. A longer text shifts the later columns, and
    // the 64-byte buffer cuts anything beyond 63 characters.
    std::snprintf(line, sizeof line, "13874%-8s020%2s%3s04510 8", aDate, aDir, aSpeed);
    return line;
}

// An 80-column CD-144 line.
std::string CD144(const char* aDate, const char* aDir, const char* aSpeed) {
    // Starts from 80 blanks and overwrites fixed 1-based columns, so every column not set stays
    // blank; a text longer than its slot overwrites the following columns.
    std::string l(80, ' ');
    auto put = [&l](int col, std::string_view s) {
        l.replace(static_cast<std::size_t>(col - 1), s.size(), s);
    };
    put(1, "13874");
    put(6, aDate);
    put(14, "022");
    put(25, "10000");
    put(39, aDir);
    put(41, aSpeed);
    put(43, "0120");
    put(47, "080");
    put(53, "000");
    put(79, "7");
    return l;
}

std::string Lines(std::initializer_list<std::string> aLines) {
    std::string s;
    for (const auto& l : aLines) {
        // Every line, the last included, ends in CR LF.
        s += l + "\r\n";
    }
    return s;
}

} // namespace

TEST(MET144Reader, ScramHeaderRecordsAndExtraFields) {
    TempDir dir;
    // The third line is from 2005: years 97 and 05 expand to 1997 and 2005, which are the two
    // years listed in Years.
    const auto path = dir.Put("s.dat", Lines({Scram("97010101", "18", " 5"), Scram("97010102", "00", "  0"),
                                                Scram("05010103", "36", " 12")}));
    auto r = CreateReader<TMET144Reader>(path);
    EXPECT_EQ(r->FormatName, "SCRAM");
    // Creating the reader already reads the first line, so FLineNumber is 1 and StationID and Year
    // are set before any record is read.
    EXPECT_EQ(r->StationID, "13874");
    EXPECT_EQ(r->Year, 1997);
    EXPECT_FALSE(r->FIsCD144);
    EXPECT_EQ(r->FLineNumber, 1);
    const auto records = ReadRecords(*r);
    // The extra fields are cut from the columns around the date, direction and speed: the station,
    // '020', the '045' and '10' inside '04510', and the final '8'.
    const std::vector<std::string> extras = {"13874", "020", "045", "10", "8"};
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (TCapturedRecord{{1997, 1, 1, 1, 18, 5}, {}, extras}));
    // A calm is delivered as it stands; the run decides what it counts as.
    EXPECT_EQ(records[1], (TCapturedRecord{{1997, 1, 1, 2, 0, 0}, {}, extras}));
    EXPECT_EQ(records[2].Integers, (std::vector<std::int32_t>{2005, 1, 1, 3, 36, 12}));
    EXPECT_EQ(r->Years, "1997 2005");
    EXPECT_TRUE(r->ErrorList.empty());
    EXPECT_EQ(r->FormatVariant(), 0);
}

TEST(MET144Reader, OneLongLineMakesTheWholeFileCD144) {
    TempDir dir;
    const auto path =
        dir.Put("c.dat", Lines({Scram("90010101", "18", " 5"), CD144("90010102", "27", "11")}));
    auto r = CreateReader<TMET144Reader>(path);
    // A single 80-column line switches the whole file to CD-144 columns, while FormatName stays
    // SCRAM; only FormatVariant tells the two apart.
    EXPECT_TRUE(r->FIsCD144);
    EXPECT_EQ(r->FormatVariant(), 1);
    EXPECT_EQ(r->FormatName, "SCRAM");
    const auto records = ReadRecords(*r);
    ASSERT_EQ(records.size(), 1u);
    // The CD-144 extras are the seven fixed fields that CD144 fills in, not the five SCRAM ones.
    EXPECT_EQ(
        records[0],
        (TCapturedRecord{{1990, 1, 1, 2, 27, 11}, {}, {"13874", "022", "10000", "0120", "080", "000", "7"}}));
    // The 28-column line is cut with the CD-144 columns too: its direction columns lie past its end.
    EXPECT_EQ(ErrorRecords(r->ErrorList),
              (std::vector<std::string>{"  |1|" + Scram("90010101", "18", " 5")}));
}

TEST(MET144Reader, BadFieldsAndMissingCodesAreOneErrorRecordEach) {
    struct Case {
        std::string Line;
        std::string Wording;
    };
    // Each case is one bad line. Its expected record joins the wording, the 1-based line number
    // and the line itself with '|'; in the date cases, '1x' sits in the month columns and '2x' in
    // the hour columns.
    const std::vector<Case> cases = {
        {Scram("90010101", "18", "999"), "  'Missing wind speed' - Incorrect Wind Speed Value"},
        // Tens of degrees are checked as degrees: 99 (missing) and 37 have no sector.
        {Scram("90010102", "99", " 10"), "  'Missing wind direction' - Incorrect Wind Direction Value"},
        {Scram("90010103", "37", " 10"), "  'Missing wind direction' - Incorrect Wind Direction Value"},
        {Scram("90010104", "-1", " 10"), "  'Wind direction out of range' - Incorrect Wind Direction Value"},
        {Scram("901x0105", "18", " 10"), "  '1x' - Incorrect Date Value"},
        {Scram("9001012x", "18", " 10"), "  '2x' - Incorrect Hour Value"},
        {Scram("90010107", "1a", " 10"), "  '1a' - Incorrect Wind Direction Value"},
        {Scram("90010108", "18", " 1b"), "  '1b' - Incorrect Wind Speed Value"},
        {"1387490", "  "}, // shorter than its columns: the month is empty
        {"", "  "},
    };
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    int n = 0;
    for (const auto& c : cases) {
        lines.push_back(c.Line);
        expected.push_back(c.Wording + "|" + std::to_string(++n) + "|" + c.Line);
    }
    // A good line at hour 10 ends the file; it is the only record delivered, so reading went on
    // past every error before it.
    lines.push_back(Scram("90010110", "18", " 10"));
    std::string text;
    for (const auto& l : lines) {
        text += l + "\n";
    }
    TempDir dir;
    auto r = CreateReader<TMET144Reader>(dir.Put("bad.dat", text));
    const auto records = ReadRecords(*r);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Integers[3], 10);
    EXPECT_EQ(ErrorRecords(r->ErrorList), expected);
    EXPECT_EQ(r->ErrorList.front(), std::string(59, '='));
    // The heading gives the file's folder and name, and the format as SCRAM.
    EXPECT_EQ(r->ErrorList[1], "File: " + dir.Folder().string() + "/bad.dat (TYPE = SCRAM)");
}

TEST(MET144Reader, TheFirstLinesDecideTheFormat) {
    const std::string good = Scram("90010101", "18", " 5");
    const std::string good2 = Scram("90010102", "18", " 5");
    const std::string good3 = Scram("90010103", "18", " 5");
    struct Case {
        std::string Text;
        bool Accepted;
    };
    // The texts pin the acceptance rules case by case: an empty trailing line, a single short
    // line, or a CD-144 line among the records are all tolerated. A single record alone, a
    // non-record first line, half the lines unreadable, an impossible date in a one-line file, 100
    // columns, or lines of other formats with the same lengths are all refused.
    const std::vector<Case> cases = {
        {Lines({good, good2, good3}), true},
        {Lines({good, good2, good3}) + "\n", true}, // a blank last line
        {Lines({good, good2.substr(0, 20), good3}), true}, // one damaged line stays a line error
        {Lines({good, CD144("90010102", "18", "05")}), true},
        {Lines({"1387497 not a record", good, good2}), false}, // the first line must be a record
        // An impossible date on the first line is that line's error when the lines after it are records.
        {Lines({Scram("05022901", "02", " 5"), good, good2}), true},
        {Lines({CD144("05022901", "02", "05"), good, good2}), true},
        {Lines({Scram("05022901", "02", " 5"), good}), false}, // one record alone does not decide
        {Lines({good, "X" + good2.substr(1)}), false},        // half the lines are no records
        {Lines({"X" + good.substr(1)}), false},
        {Lines({good.substr(0, 4) + "/" + good.substr(5)}), false},
        {Lines({good.substr(0, 5) + " " + good.substr(6)}), false},
        {Lines({Scram("90130101", "18", " 5")}), false}, // month 13: no date of a record
        {Lines({Scram("90022901", "18", " 5")}), false}, // February 29 of 1990
        {Lines({CD144("90010102", "18", "05") + std::string(20, ' ')}), false}, // 100 columns
        // Lines of other formats with a SCRAM or CD-144 length: an ISC hour and a TD-3505 report.
        {Lines({" 88 1 1 1 180.0000  3.0870 273.2 4  1200.0  1200.0" + std::string(35, ' ')}), false},
        {Lines({"0081722583999991988010100004+32850-096850FM-15+0134KDAL V0203601N00461220001CN0160931N5" +
                std::string(3, '0')}),
         false},
    };
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const auto path = dir.Put("f" + std::to_string(++n) + ".dat", c.Text);
        // Each case is judged only by whether creating the reader throws; a refusal's message
        // names the path.
        const std::string error = CreationError([&] { CreateReader<TMET144Reader>(path); });
        EXPECT_EQ(error == "(no error)", c.Accepted) << "case " << n << ": " << error;
        if (!c.Accepted) {
            EXPECT_EQ(error, "Invalid File Format: " + path) << "case " << n;
        }
    }
}

TEST(MET144Reader, ARecordWithoutAYearIsNoScramFile) {
    TempDir dir;
    // The year columns hold 'xx', so the only line has no year and the whole file is refused
    // rather than given a line error.
    const std::string line = "13874xx010101020180 504510 8";
    const auto path = dir.Put("h.dat", line + "\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TMET144Reader>(path); }), "Invalid File Format: " + path);
}

TEST(MET144Reader, CompressedFileReadsAlike) {
    TempDir dir;
    const std::string text = Lines({Scram("97010101", "18", " 5"), Scram("97010102", "99", " 5")});
    auto plain = CreateReader<TMET144Reader>(dir.Put("s.dat", text));
    auto packed = CreateReader<TMET144Reader>(dir.PutGz("s.dat.gz", text));
    // The gzip-compressed copy of the same text must give the same records and error records.
    EXPECT_EQ(ReadRecords(*plain), ReadRecords(*packed));
    EXPECT_EQ(ErrorRecords(plain->ErrorList), ErrorRecords(packed->ErrorList));
    // Three heading lines plus the three lines of a single error, raised by direction 99 on the
    // second record.
    EXPECT_EQ(packed->ErrorList.size(), 6u);
}

TEST(MET144Reader, AnImpossibleDateOnTheFirstLineIsThatLinesError) {
    TempDir dir;
    const std::string first = Scram("05022901", "02", " 5"); // 29 February 2005
    auto r = CreateReader<TMET144Reader>(
        dir.Put("leap.dat", Lines({first, Scram("05030101", "18", " 5"), Scram("05030102", "18", " 6")})));
    const auto records = ReadRecords(*r);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Integers[1], 3);
    EXPECT_EQ(r->StationID, "13874");
    // The first line still sets StationID but is itself an error, with the date shown as
    // year-month-day; the two March lines are delivered.
    EXPECT_EQ(ErrorRecords(r->ErrorList), std::vector<std::string>{"  '2005-02-29' - Incorrect Date Value|1|" + first});
}
