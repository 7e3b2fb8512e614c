/*
 * Tests meteorological file format recognition and the reader table built on it. It covers the
 * catalogue of format names, each format's decisive test on a small fixture and on boundary texts
 * written on the fly, line ends, missing and compressed files, and opening a file with the first
 * reader that accepts it. IsMeteoFormat asks whether one format's test passes, while
 * DetectMeteoFormat runs the whole detection order and returns the format it lands on. The same
 * table supplies the file dialog filters, whose order and catch-all entry are checked last.
 */
#include "readers/MetReaderTable.h"
#include "readers/typ_meteoFormat.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Fixture(const std::string& aRelative) {
    // KAVREL_FIXTURES must be defined by the build as the fixture folder; paths are joined with a
    // forward slash.
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

std::string ReadAll(const std::string& aPath) {
    // Opened in binary mode, so the bytes, line ends included, reach the copies unchanged.
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Concatenates n copies; n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

} // namespace

TEST(MeteoFormat, CatalogueNames) {
    // The count and a sample of names fix the catalogue's wording; names come back as C strings,
    // hence the STREQ checks.
    EXPECT_EQ(MeteoFormatCount, 45);
    EXPECT_STREQ(MeteoFormatName(mfUnknown), "Unknown Format");
    EXPECT_STREQ(MeteoFormatName(mfMET144), "SCRAM (MET 144)");
    EXPECT_STREQ(MeteoFormatName(mfPreProcessWet), "ISCST3 Pre-Processed (Wet Deposition)");
    EXPECT_STREQ(MeteoFormatName(mfAKTNew), "AKT (New)");
    EXPECT_STREQ(MeteoFormatName(mfAustalZ), "Z-File (Austal)");
    EXPECT_STREQ(MeteoFormatName(mfMoninObukhov), "Monin-Obukhov Length");
    EXPECT_STREQ(MeteoFormatName(mfDSI6401), "DSI-6401");
}

// Each decisive test recognises its own tiny file, and the whole detection order lands on it.
TEST(MeteoFormat, EveryDecisiveTestOnItsFixture) {
    const std::pair<const char*, TMeteoFormat> cases[] = {
        {"samson/station.sam", mfSamson},
        {"scram/scram.dat", mfMET144},
        {"isc/preprocess.met", mfPreProcess},
        {"metone/metone.dat", mfMeteoOne},
        {"carb/carb.txt", mfCARB},
        {"ncdc/ncdc.txt", mfNCDC},
        {"huswo/station.hus", mfHUSWO},
        {"td6201/fixed.txt", mfTD6201F},
        {"td6201/variable.txt", mfTD6201V},
        {"td3505/ish.txt", mfTD3505},
        {"fsl/fsl.txt", mfFSL},
        {"mixscram/mixing.txt", mfMixSCRAM},
        {"isc/dry.met", mfPreProcessDry},
        {"isc/wet.met", mfPreProcessWet},
        {"akterm/old.akt", mfAKTOld},
        {"akterm/new.akterm", mfAKTNew},
        {"austalz/zeitreihe.dmna", mfAustalZ},
        {"moninobukhov/mo.txt", mfMoninObukhov},
        {"akterm/rain.akterm", mfAKTRain},
        {"csv/generic.csv", mfGenericCSV},
        {"trc/timeseries.dat", mfTimeSeriesTRC},
        {"aerminute/aerminute.dat", mfASOSWindHour},
    };
    for (const auto& [file, format] : cases) {
        SCOPED_TRACE(file);
        // IsMeteoFormat checks the format's own test. DetectMeteoFormat checks which format the
        // full order reaches first, so if an earlier format also accepted the fixture, its name is
        // printed on failure.
        EXPECT_TRUE(IsMeteoFormat(Fixture(file), format));
        EXPECT_EQ(DetectMeteoFormat(Fixture(file)), format)
            << MeteoFormatName(DetectMeteoFormat(Fixture(file)));
    }
}

// Boundaries of the tests, one file each written on the fly.
TEST(MeteoFormat, DecisiveBoundaries) {
    // s27 is a 27-character SCRAM-like line. ak52 holds 16 fields in 52 characters and rain50
    // holds 18 fields, and the AKTERM cases vary these field counts and lengths.
    const std::string s27 = "1387461010101020180504510 8";
    const std::string ak52 = "AK 10999 2000 01 01 00 00 1 1 210   56 1 3 -999 9 00";
    ASSERT_EQ(ak52.size(), 52u);
    const std::string rain50 = "AK 10999 2000 01 01 00 00 1 1 210 5 1 3 -99 9 0 1 -9";
    ASSERT_LE(rain50.size(), 52u);
    struct Case {
        const char* name;
        std::string content;
        TMeteoFormat format;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"samson needs two characters", "~\n", mfSamson, false},
        {"samson line 1 only", "x\n~YR\n", mfSamson, false},
        {"met144 27 characters", s27 + "\n", mfMET144, true},
        {"met144 29 characters", s27 + "12\n", mfMET144, false},
        {"met144 slash at 5", "1387/" + s27.substr(5) + "\n", mfMET144, false},
        {"met144 blank at 6", "13874 " + s27.substr(6) + "\n", mfMET144, false},
        {"met144 letter first", "A" + s27.substr(1) + "\n", mfMET144, false},
        {"isc line 2 of 84", "a b c d\n 1" + std::string(82, '0') + "\n", mfPreProcess, true},
        {"isc line 2 of 85", "a b c d\n 1" + std::string(83, '0') + "\n", mfPreProcess, false},
        {"isc 3 items with year", "1988 x y\n11" + std::string(60, '0') + "\n", mfPreProcess, true},
        {"isc 3 items year 1800", "1800 x y\n11" + std::string(60, '0') + "\n", mfPreProcess, false},
        {"isc item of 11 characters", "a b c ddddddddddd\n 1" + std::string(60, '0') + "\n", mfPreProcess,
         false},
        {"isc line 2 letter second", "a b c d\n x" + std::string(60, '0') + "\n", mfPreProcess, false},
        {"dry needs 86", "a b c d\n 1" + std::string(82, '0') + " \n", mfPreProcessDry, false},
        {"dry blank at 85", "a b c d\n 1" + std::string(82, '0') + " 0\n", mfPreProcessDry, true},
        {"wet digit at 85", "a b c d\n 1" + std::string(82, '0') + "10\n", mfPreProcessWet, true},
        {"wet blank at 85", "a b c d\n 1" + std::string(82, '0') + " 0\n", mfPreProcessWet, false},
        {"meteo-one short", "1234/\n", mfMeteoOne, false},
        {"carb lower case", "export\n", mfCARB, true},
        {"ncdc on line 4", "a\nb\nc\nPERIOD OF RECORD\n", mfNCDC, false},
        {"ncdc short wording", "x\nperiod record\n", mfNCDC, true},
        {"huswo three items", "1 2 3\n", mfHUSWO, false},
        {"huswo item 21", "1 2 3 21\n", mfHUSWO, false},
        {"huswo item 0", "0 2 3 4\n", mfHUSWO, false},
        {"huswo item 20 and tabs", "1\t2 3 20\n", mfHUSWO, true},
        {"td3505 104 characters", std::string(28, '0') + "+00000-" + std::string(69, '0') + "\n", mfTD3505,
         false},
        {"td3505 105 characters", std::string(28, '0') + "+00000-" + std::string(70, '0') + "\n", mfTD3505,
         true},
        {"fsl month in lower case", "254 1 1 mar 1999\n", mfFSL, false},
        {"fsl on a later line", "x\ny\n  254 1 1 DEC 1999\n", mfFSL, true},
        {"mixscram station 0", "00000" + std::string(34, '1') + "\n", mfMixSCRAM, false},
        {"mixscram 254 line", "254001" + std::string(33, '1') + "\n", mfMixSCRAM, false},
        {"akt old line 25 characters", "12345 " + std::string(19, 'x') + "\n", mfAKTOld, false},
        {"akt old after 50 lines", Repeat("x\n", 50) + "123451995010101215030\n", mfAKTOld, false},
        {"akt old within 50 lines", Repeat("x\n", 49) + "123451995010101215030\n", mfAKTOld, true},
        {"akt old empty lines skipped", "\n\n\nx\n123451995010101215030\n", mfAKTOld, true},
        {"akterm 52", "* c\n+ h\n" + ak52 + "\n", mfAKTNew, true},
        // The fields decide: 16 are a record without rain, 18 one with rain, whatever the spacing.
        {"akterm 16 items of 53 is new", "* c\n+ h\n" + ak52 + "0\n", mfAKTNew, true},
        {"akterm 16 items of 53 is not rain", "* c\n+ h\n" + ak52 + "0\n", mfAKTRain, false},
        {"akterm 18 items of 50 is rain", "* c\n+ h\n" + rain50 + "\n", mfAKTRain, true},
        {"akterm 18 items of 50 is not new", "* c\n+ h\n" + rain50 + "\n", mfAKTNew, false},
        // Neither count: the length decides.
        {"akterm 17 items of 54 is rain", "* c\n+ h\n" + ak52 + " 0\n", mfAKTRain, true},
        {"akterm damaged first record", "* c\n+ h\n" + rain50.substr(0, 30) + "\n" + rain50 + "\n", mfAKTRain,
         true},
        {"akt old impossible date", "123451995023001215030\n", mfAKTOld, false},
        {"akt old isc header", "14735 1988 14735 1988\n", mfAKTOld, false},
        {"akterm without plus line", "* c\n" + ak52 + "\n", mfAKTNew, false},
        {"austal z keyword after star", "form x\nmode x\nha x\nz0 x\n* \nhghb x\n", mfAustalZ, false},
        {"austal z star alone is no word", "form x\nmode x\nha x\nz0 x\n*\nhghb\t1\n", mfAustalZ, true},
        {"monin-obukhov any case", "x MONIN-obukhov LENGTH\n", mfMoninObukhov, true},
        {"generic csv six letters", "GENERI\n", mfGenericCSV, false},
        {"time series leading blanks", "  \tTIMESERIES AT GRIDPOINT\n", mfTimeSeriesTRC, true},
        {"time series cut short", "Timeseries at gridpoin\n", mfTimeSeriesTRC, false},
        {"aerminute hour 00", "AERMINUTE WBAN IFW\n10 01 01 00\n", mfASOSWindHour, false},
        {"aerminute hour 24", "aerminute wban ifw\n10 01 01 24\n", mfASOSWindHour, true},
        {"aerminute 30 february", "AERMINUTE WBAN IFW\n10 02 30 01\n", mfASOSWindHour, false},
        {"aerminute 29 february 2000", "AERMINUTE WBAN IFW\n00 02 29 01\n", mfASOSWindHour, true},
        {"aerminute 29 february 1900+99", "AERMINUTE WBAN IFW\n99 02 29 01\n", mfASOSWindHour, false},
        {"no test for TD-3280", "anything\n", mfTD3280, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file, so each check sees only its own content.
        EXPECT_EQ(IsMeteoFormat(dir.Put("f.txt", c.content), c.format), c.expected);
    }
}

TEST(MeteoFormat, LineEndsOfTheRecognitionSource) {
    // CR alone, LF CR and a zero byte end lines too; the second line decides here.
    TempDir dir;
    // std::string("\0", 1) holds one zero byte; a plain "\0" literal would convert to an empty
    // string.
    for (const std::string& sep : std::vector<std::string>{"\r", "\n\r", "\r\n", std::string("\0", 1)}) {
        // The trace shows the first separator byte as a number, since CR and the zero byte do not
        // print.
        SCOPED_TRACE(static_cast<int>(sep[0]));
        const auto path = dir.Put("f.txt", "AERMINUTE WBAN IFW" + sep + "10 01 01 01" + sep);
        EXPECT_TRUE(IsMeteoFormat(path, mfASOSWindHour));
    }
    // Past the end the source yields empty lines, so a one-line file is no AERMINUTE file.
    EXPECT_FALSE(IsMeteoFormat(dir.Put("f.txt", "AERMINUTE WBAN IFW"), mfASOSWindHour));
    // The TD-6201 test reads every line; a blank line in between does not count.
    const std::string td =
        std::string(12, '1') + "N" + "11111" + "W" + std::string(10, '1') + "  1" + std::string(36, '0');
    // td is 68 characters long; cutting the second copy to 60 characters is enough to refuse the
    // file.
    EXPECT_TRUE(IsMeteoFormat(dir.Put("f.txt", td + "\n\n" + td + "\n"), mfTD6201F));
    EXPECT_FALSE(IsMeteoFormat(dir.Put("f.txt", td + "\n" + td.substr(0, 60) + "\n"), mfTD6201F));
}

TEST(MeteoFormat, MissingFilesAndCompressedFiles) {
    TempDir dir;
    const auto missing = (dir.Folder() / "missing.sam").string();
    // A missing file passes no test and is detected as mfUnknown, and so is an empty one.
    EXPECT_FALSE(IsMeteoFormat(missing, mfSamson));
    EXPECT_EQ(DetectMeteoFormat(missing), mfUnknown);
    EXPECT_EQ(DetectMeteoFormat(dir.Put("empty.txt", "")), mfUnknown);

    // Recognition looks at the decompressed text.
    const auto gz = dir.PutGz("station.hus.gz", ReadAll(Fixture("huswo/station.hus")));
    EXPECT_TRUE(IsMeteoFormat(gz, mfHUSWO));
    EXPECT_EQ(DetectMeteoFormat(gz), mfHUSWO);
}

TEST(MeteoFormat, ReaderOrderPicksTheFirstReaderThatAccepts) {
    const auto order = MetReaderOrder();
    ASSERT_GE(order.size(), 2u);
    // MetReaderOrder lists readers in the order they are tried; SAMSON's reader comes first.
    EXPECT_STREQ(order[0].ClassName, "TSAMSONWReader");

    TempDir dir;
    struct Case {
        std::string path;
        const char* reader;
        int code;
        const char* label;
    };
    const Case cases[] = {
        {Fixture("samson/station.sam"), "TSAMSONWReader", 3, "SAMSON"},
        // any name: the extension plays no part
        {dir.Put("station.txt", ReadAll(Fixture("samson/station.sam"))), "TSAMSONWReader", 3, "SAMSON"},
        {dir.PutGz("station.sam.gz", ReadAll(Fixture("samson/station.sam"))), "TSAMSONWReader", 3,
         "SAMSON"},
        {Fixture("huswo/station.hus"), "THUSWOWReader", 8, "HUSWO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // OpenMetReader returns the accepting reader together with its table entry, whose FormatOf
        // gives the numeric code and label for that reader.
        auto opened = OpenMetReader(c.path);
        ASSERT_NE(opened.Reader, nullptr);
        EXPECT_STREQ(opened.Entry->ClassName, c.reader);
        EXPECT_EQ(ClassNameOf(*opened.Reader), c.reader);
        EXPECT_EQ(opened.Entry->FormatOf(*opened.Reader).Code, c.code);
        EXPECT_STREQ(opened.Entry->FormatOf(*opened.Reader).Label, c.label);
    }

    std::vector<std::string> rejections;
    // When no reader accepts, both pointers are null and one rejection is collected for each
    // reader in the order.
    auto none = OpenMetReader(dir.Put("notes.txt", "just some notes\n"), &rejections);
    EXPECT_EQ(none.Reader, nullptr);
    EXPECT_EQ(none.Entry, nullptr);
    EXPECT_EQ(rejections.size(), order.size());
    // The two sentences of the message are separated by a bare CR.
    EXPECT_STREQ(UnknownFileFormatMessage,
                 "Unknown file format. Please refer to the help\rfor a list of supported file formats.");
}

TEST(MeteoFormat, FileDialogFiltersFollowTheTable) {
    const auto filters = MetFileDialogFilters();
    ASSERT_FALSE(filters.empty());
    EXPECT_STREQ(filters.back().Description, "All Files (*.*)");
    EXPECT_STREQ(filters.back().Patterns, "*.*");
    // Ranks never decrease along the list, and the last entry, the catch-all '*.*', is part of
    // that order too.
    for (std::size_t i = 1; i < filters.size(); ++i) {
        EXPECT_LE(filters[i - 1].Rank, filters[i].Rank);
    }
    std::vector<std::string> descriptions;
    for (const auto& f : filters) {
        descriptions.emplace_back(f.Description);
    }
    const auto samson =
        std::find(descriptions.begin(), descriptions.end(), "Surface Met Data (SAMSON) (*.sam)");
    const auto huswo =
        std::find(descriptions.begin(), descriptions.end(), "Surface Met Data (HUSWO) (*.hus)");
    ASSERT_NE(samson, descriptions.end());
    ASSERT_NE(huswo, descriptions.end());
    // The SAMSON filter must come before the HUSWO one.
    EXPECT_LT(samson, huswo);
}
