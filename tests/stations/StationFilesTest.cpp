/*
 * Tests the station-list readers and writers for three formats: the XML list, the semicolon text
 * list and NOAA's ISD history CSV. Each test writes or loads a file, reads it back with the reader
 * under test, and compares whole records with TStationRecord equality. Failures print those
 * records through PrintTo. Refused files are caught as EStationFile by ErrorOf and checked for the
 * file name, line number and message text. CommaLocale swaps the global locale, so the tests can
 * check that writing and reading give the same result whatever the user's locale.
 */
#include "stations/StationFiles.h"
#include "stations/StationPrint.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <set>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The trailing slash lets each test append a bare fixture name.
const std::string kFixtures = std::string(KAVREL_FIXTURES) + "/stations/";

// Binary mode keeps CRLF line ends intact for the export test. A file that cannot be opened gives
// an empty string, because the stream just fails.
std::string Slurp(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns "(no error)" when f succeeds, so an expectation on a file that wrongly loads fails with
// readable text. Exceptions of other types are not caught and fail the test.
std::string ErrorOf(auto&& f) {
    try {
        f();
    } catch (const EStationFile& e) {
        return e.what();
    }
    return "(no error)";
}

// Every field, empty optionals, a name beyond ASCII, both hemispheres and awkward binary fractions.
std::vector<TStationRecord> SampleStations() {
    // The braced fields run PKey, StationNo, name, state, description, latitude, longitude,
    // height, anemograph height, time zone, USAF, WBAN. The text-import expectations confirm this:
    // 7 lands in time zone and 1619 in height.
    std::vector<TStationRecord> v(4);
    // Every field is set except USAF and WBAN, including the anemograph height of 10, which the
    // text export does not carry.
    v[0] = {1, 13960, "DALLAS LOVE FIELD", "TX", "USAF 722583", 32.852, -96.856, 149, 10, 6, {}, {}};
    // The name needs XML escaping for &, < and " and has a multi-byte UTF-8 sequence. The latitude
    // carries more digits than a short format keeps, and the time zone of -1 checks signs.
    v[1] = {2,  10384, "BERLIN-TEMPELHOF \xC3\x9C & <Flughafen> \"alt\"", "", "", 52.4670000001, 13.4, 48,
            {}, -1, {}, {}};
    // Southern latitude and western longitude, with a six-digit station number.
    v[2] = {3, 875930, "LA PLATA", "", "", -34.972, -57.895, {}, {}, {}, {}, {}};
    // Only the number is set, with every optional and string empty; the text export writes this as
    // 42;;;;;;.
    v[3] = {4, 42, "", "", "", {}, {}, {}, {}, {}, {}, {}};
    v[0].Latitude = 0.1 + 0.2; // 0.30000000000000004: only the shortest exact text reads back
    return v;
}

// A numpunct with a decimal comma, as a German user's locale would give to the C++ streams.
struct CommaPunct : std::numpunct<char> {
    // With '.' as group separator every three digits, a stream using this locale would print 13960
    // as 13.960 and 32.852 as 32,852. Output that depends on the global locale therefore shows up
    // at once.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
public:
    // std::locale::global returns the previous global locale, which is kept for restoring. The new
    // locale owns the CommaPunct facet. Streams opened while this object lives pick up the comma
    // locale.
    CommaLocale() : fOld(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    // Restores the old locale on scope exit, even when an ASSERT returns early, so later tests see
    // the old locale again.
    ~CommaLocale() { std::locale::global(fOld); }

private:
    std::locale fOld;
};

} // namespace

// The file is written and read under the comma locale, then read again after it is gone. A file
// written with commas, or a reader that follows the locale, fails one of the two comparisons.
TEST(StationXml, RoundTripsEveryFieldWhateverTheLocale) {
    TempDir dir;
    const auto stations = SampleStations();
    const std::string file = dir.File("MetStations_user.xml");
    {
        CommaLocale comma;
        WriteStationXml(file, stations);
        EXPECT_EQ(ReadStationXml(file), stations);
    }
    EXPECT_EQ(ReadStationXml(file), stations);
    const std::string text = Slurp(file);
    EXPECT_NE(text.find("Longitude=\"13.4\""), std::string::npos) << "east stays east, written with '.'";
    // Checks the header: a DATAPACKET of version 2.0 with typed FIELD declarations, real numbers
    // as r8, and State as a string of width 2.
    EXPECT_NE(text.find("<DATAPACKET Version=\"2.0\">"), std::string::npos);
    EXPECT_NE(text.find("<FIELD attrname=\"Latitude\" fieldtype=\"r8\" />"), std::string::npos);
    EXPECT_NE(text.find("<FIELD attrname=\"State\" fieldtype=\"string\" WIDTH=\"2\" />"), std::string::npos);
    EXPECT_EQ(text.find("AnemographHeight=\"\""), std::string::npos) << "empty fields are left out";
    // The scratch folder must hold only the written list afterwards, so any intermediate file the
    // writer uses must be gone.
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        EXPECT_EQ(entry.path().filename(), "MetStations_user.xml") << "no temporary file is left";
}

TEST(StationXml, ControlCharactersInNamesNeverReachTheFile) {
    TempDir dir;
    const std::string file = dir.File("list.xml");
    // The string is split after \x01 because B and E are hex digits: "\x01BELL" would read as one
    // longer escape.
    WriteStationXml(file, {{1, 100, "TAB\tAND\x01" "BELL", "K\x1F", "", 1.0, 2.0, {}, {}, {}, {}, {}}});
    const std::string text = TempDir::Read(file);
    // The text must also parse as XML, so the control characters can be neither kept raw nor
    // written as character references.
    EXPECT_EQ(text.find("&#"), std::string::npos) << "XML 1.0 forbids control characters, also as references";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    const auto back = ReadStationXml(file);
    ASSERT_EQ(back.size(), 1u);
    // Tab and 0x01 each come back as a single space.
    EXPECT_EQ(back[0].StationName, "TAB AND BELL");
}

TEST(StationXml, RealNumbersWrittenUnderAnyLocaleAreRepaired) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"41.78", "4178E-2"}, {"35,05", "3505E-2"},   {" 35_05 ", "3505E-2"}, {"-150.028", "-150028E-3"},
        {"0", "0"},           {"0,0", "0"},           {"100", "1E2"},         {"4178E-2", "4178E-2"},
        {"north", "north"},   {"1,234.5", "1,234.5"},
    };
    // The repaired form is digits with an E exponent. "35,05" has two decimals, giving mantissa
    // 3505 and E-2. "100" moves its trailing zeros into E2, and zero in any spelling becomes "0".
    // Text already in that form, text that is not a number, and "1,234.5" with both separators
    // come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(RepairRealText(c.in), c.out) << c.in;

    // The fixture stores reals with decimal commas, which must load as the intended values; the
    // missing height stays empty.
    const auto loaded = ReadStationXml(kFixtures + "comma_decimal.xml");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].StationNo, 723650);
    EXPECT_DOUBLE_EQ(*loaded[0].Latitude, 35.05);
    EXPECT_DOUBLE_EQ(*loaded[0].Longitude, -106.62);
    EXPECT_EQ(loaded[0].PKey, 3);
    EXPECT_DOUBLE_EQ(*loaded[1].Latitude, 52.467);
    EXPECT_DOUBLE_EQ(*loaded[1].Longitude, 13.4);
    EXPECT_FALSE(loaded[1].Height.has_value());
}

// The shipped list is gzip-compressed: it reads whole, and a cut or damaged one is refused naming the file,
// never read as a shorter list.
TEST(StationXml, CompressedListsReadWholeOrAreRefused) {
    TempDir dir;
    const std::string plain = dir.File("plain.xml");
    WriteStationXml(plain, SampleStations());
    const std::string text = TempDir::Read(plain);
    const std::string packed = dir.File("packed.gz");
    // Packs the written XML into a gzip file with zlib. gzwrite returns the number of bytes taken,
    // which must equal the text length.
    gzFile gz = gzopen(packed.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    ASSERT_EQ(gzwrite(gz, text.data(), unsigned(text.size())), int(text.size()));
    gzclose(gz);
    const std::string bytes = TempDir::Read(packed);
    // The last four bytes of a gzip stream hold the uncompressed length, lowest byte first, so
    // flipping bit 0 at size - 4 changes the recorded length by one.
    std::string wrongLength = bytes;
    wrongLength[wrongLength.size() - 4] ^= 1; // sizes the text, and is checked at the end as well
    std::string damaged = bytes;
    // Fills bytes 20 to 59 with 0xFF. The bound keeps the loop off the last eight bytes, the
    // CRC-32 and the length, so only the compressed body is hit.
    for (std::size_t i = 20; i < 60 && i < damaged.size() - 8; ++i)
        damaged[i] = char(0xFF);
    const struct {
        const char* name;
        std::string bytes;
        const char* error; // nullptr: reads as the plain list
    } cases[] = {
        {"whole", bytes, nullptr},
        {"trailer records a wrong length", wrongLength, "the compressed file is damaged"},
        {"cut short", bytes.substr(0, bytes.size() / 2), "the compressed file is cut short"},
        {"damaged", damaged, "the compressed file is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same .xml.gz file.
        const std::string file = dir.File("MetStations.xml.gz");
        TempDir::Write(file, c.bytes);
        if (!c.error) {
            EXPECT_EQ(ReadStationXml(file), SampleStations());
            continue;
        }
        // A refused file must name its path and the kind of failure. Half the bytes reports being
        // cut short, while a wrong length or a broken body reports damage.
        const std::string error = ErrorOf([&] { ReadStationXml(file); });
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(StationXml, BadFilesNameTheFileAndLine) {
    const std::string badRow = ErrorOf([] { ReadStationXml(kFixtures + "bad_row.xml"); });
    // rfind with position 0 equals 0 only when the message begins with the prefix.
    EXPECT_EQ(badRow.rfind("Invalid File Format.", 0), 0u) << badRow;
    // Both bad rows must appear, so the reader reports every bad row, not just the first.
    EXPECT_NE(badRow.find("bad_row.xml, line 14: StationNo \"14735X\""), std::string::npos) << badRow;
    EXPECT_NE(badRow.find("bad_row.xml, line 15: Latitude \"north\""), std::string::npos) << badRow;

    // Only the file name and the word "line" are checked here, not which line the parser stopped
    // at.
    const std::string truncated = ErrorOf([] { ReadStationXml(kFixtures + "truncated.xml"); });
    EXPECT_NE(truncated.find("truncated.xml, line "), std::string::npos) << truncated;

    // A NOAA CSV handed to the XML reader is refused with the same format prefix.
    const std::string notStations = ErrorOf([] { ReadStationXml(kFixtures + "noaa_small.csv"); });
    EXPECT_EQ(notStations.rfind("Invalid File Format.", 0), 0u) << notStations;

    EXPECT_NE(ErrorOf([] { ReadStationXml(kFixtures + "missing.xml"); }).find("missing.xml"),
              std::string::npos);
}

TEST(StationText, ImportsGoodLinesAndRefusesTheFileWithBadOnes) {
    TempDir dir;
    const std::string good = dir.File("good.txt");
    // Blank and whitespace-only lines are skipped, and spaces before the number are allowed. Empty
    // fields give empty optionals, and PKey and description stay at their defaults.
    std::ofstream(good) << "723650;ALBUQUERQUE;NM;35.05;106.62;7;1619\n"
                           "   \n"
                           "  10384;BERLIN;;52.467;13.4;;\n";
    const auto read = ReadStationText(good);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], (TStationRecord{0, 723650, "ALBUQUERQUE", "NM", "", 35.05, 106.62, 1619, {}, 7, {}, {}}));
    EXPECT_EQ(read[1], (TStationRecord{0, 10384, "BERLIN", "", "", 52.467, 13.4, {}, {}, {}, {}, {}}));

    const std::string message = ErrorOf([] { ReadStationText(kFixtures + "bad_lines.txt"); });
    EXPECT_EQ(message.rfind("Invalid File Format.", 0), 0u) << message;
    EXPECT_NE(message.find("bad_lines.txt, line 5: expected number;name;state"), std::string::npos)
        << message;
    EXPECT_NE(message.find("bad_lines.txt, line 6: latitude \"61,169\""), std::string::npos) << message;
    EXPECT_EQ(message.find("line 1:"), std::string::npos) << message;

    // Each line breaks one rule: a number made of letters, six fields instead of seven, a letter
    // after the number, latitude 95 beyond 90, and a time zone that is not a number.
    const char* badLines[] = {"ABC;X;NM;1;2;3;4", "723650;ALBUQUERQUE;NM;35.05;106.62;7", "7x;A;B;1;2;3;4",
                              "1;A;B;95;2;3;4", "1;A;B;1;2;EST;4"};
    for (const char* line : badLines) {
        const std::string file = dir.File("one.txt");
        // The unnamed ofstream is flushed and closed at the end of its statement, before the read.
        std::ofstream(file) << line << "\n";
        EXPECT_NE(ErrorOf([&] { ReadStationText(file); }).find("one.txt, line 1:"), std::string::npos)
            << line;
    }
}

TEST(StationText, ExportReadsBackUnderAnyLocale) {
    TempDir dir;
    auto stations = SampleStations();
    const std::string file = dir.File("export.txt");
    {
        // Written under the comma locale and read back without it, so locale-dependent output
        // would not read back equal.
        CommaLocale comma;
        WriteStationText(file, stations);
    }
    const std::string text = Slurp(file);
    // The first line shows the export order number;name;state;latitude;longitude;time zone;height,
    // CRLF line ends, and the shortest exact text of 0.1 + 0.2 written with a '.'.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "13960;DALLAS LOVE FIELD;TX;0.30000000000000004;-96.856;6;149\r\n");
    EXPECT_NE(text.find("\r\n42;;;;;;\r\n"), std::string::npos) << text;
    const auto back = ReadStationText(file);
    ASSERT_EQ(back.size(), stations.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // The text format carries no PKey, description or anemograph height, so these are cleared
        // before comparing; every other field must survive.
        stations[i].PKey = 0;
        stations[i].Description.clear();
        stations[i].AnemographHeight.reset();
        EXPECT_EQ(back[i], stations[i]) << i;
    }
}

TEST(NoaaHistory, EveryPairOfNumbersIsAStationThoseSharingANumberTheLatestFirst) {
    const std::string file = kFixtures + "noaa_small.csv";
    // Tells the NOAA CSV apart from a semicolon text list.
    ASSERT_TRUE(IsNoaaStationHistory(file));
    EXPECT_FALSE(IsNoaaStationHistory(kFixtures + "bad_lines.txt"));
    TNoaaHistoryStats stats;
    const auto read = ReadNoaaStationHistory(file, &stats);
    EXPECT_EQ(stats.Rows, 8);
    EXPECT_EQ(stats.Duplicates, 0);
    // In order of their number; of two stations with WBAN 13960 the one still in use (END 2018) comes before
    // the one that ended in 2010, so that the number alone finds it.
    std::vector<std::string> identities;
    // The expected identities show both numbers as USAF-WBAN, and a station without a WBAN as its
    // six-digit USAF number.
    for (const TStationRecord& r : read)
        identities.push_back(StationIdentity(r) + " " + r.StationName);
    EXPECT_EQ(identities, (std::vector<std::string>{
                              "007026 WXPOD 7026", "010010 JAN MAYEN", "722520-12920 LAREDO INTL AIRPORT",
                              "012920 MERAKER-UTSYN", "722580-13960 DALLAS LOVE FIELD AIRPORT",
                              "722583-13960 DALLAS LOVE FLD", "103840 BERLIN, TEMPELHOF", "875930 LA PLATA"}));
    // Built from the CSV row: StationNo is the WBAN, the description gathers USAF, WBAN, ICAO and
    // country, and time zone and anemograph height stay empty.
    TStationRecord dallas{0,
                          13960,
                          "DALLAS LOVE FIELD AIRPORT",
                          "TX",
                          "USAF 722580 WBAN 13960 ICAO KDAL CTRY US",
                          32.852,
                          -96.856,
                          134,
                          {},
                          {}, {}, {}};
    dallas.USAF = 722580;
    dallas.WBAN = 13960;
    EXPECT_EQ(read[4], dallas);
    EXPECT_EQ(read[7].Height, 22);
    EXPECT_DOUBLE_EQ(*read[6].Longitude, 13.4);
    EXPECT_EQ(read[6].Height, 48) << "48.5 rounds half to even";
    EXPECT_EQ(StationKey(read[0]), "007026") << "a USAF number keeps its six digits";
    EXPECT_FALSE(read[0].Latitude || read[0].Longitude) << "0,0 is NOAA's unknown position";
    EXPECT_FALSE(read[1].Latitude || read[1].Height);
    // USAF 012920 (Norway) and WBAN 12920 (Texas) are two stations, each with both of its numbers.
    EXPECT_EQ(StationKey(read[2]), "12920");
    EXPECT_EQ(StationKey(read[3]), "012920");
    EXPECT_FALSE(read[3].WBAN);

    // Two rows of one pair are one station: the row used last is kept, and the merge is reported.
    TempDir dir;
    const std::string twice = dir.File("twice.csv");
    std::ofstream(twice) << Slurp(file)
                         << "\"722583\",\"13960\",\"LOVE FIELD\",\"US\",\"TX\",\"KDAL\",\"+32.852\",\"-096.856\","
                            "\"+0148.7\",\"19800101\",\"19851231\"\n";
    const auto merged = ReadNoaaStationHistory(twice, &stats);
    EXPECT_EQ(merged.size(), 8u);
    EXPECT_EQ(stats.Duplicates, 1);
    EXPECT_EQ(stats.Merged, std::vector<std::string>{
                                "USAF 722583 WBAN 13960: line 10 (LOVE FIELD) merged into line 3 (DALLAS LOVE FLD)"});
}

TEST(NoaaHistory, BadRowsRefuseTheFile) {
    TempDir dir;
    const std::string file = dir.File("history.csv");
    std::ofstream(file) << Slurp(kFixtures + "noaa_small.csv")
                        << "\"72258A\",\"99999\",\"X\",\"US\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
                        << "\"722590\",\"03927\",\"DFW\",\"US\",\"TX\"\n";
    const std::string message = ErrorOf([&] { ReadNoaaStationHistory(file); });
    EXPECT_NE(message.find("history.csv, line 10: USAF \"72258A\""), std::string::npos) << message;
    EXPECT_NE(message.find("history.csv, line 11: expected 11"), std::string::npos) << message;
}

TEST(NoaaHistory, AHeightBeyondAnyOnEarthIsAnErrorOfItsLine) {
    // Found by fuzzing: 3.3E80 m was turned into whole metres, which no integer holds.
    const std::string message = ErrorOf([&] { ReadNoaaStationHistory(kFixtures + "noaa_huge_elevation.csv"); });
    EXPECT_NE(message.find("noaa_huge_elevation.csv, line 2: ELEV(M)"), std::string::npos) << message;
}

TEST(NoaaHistory, ReadsTheWholeRealHistory) {
    const std::string file = std::string(KAVREL_SHARED_DATA) + "/stations/isd-history.csv";
    // Runs only where the full shared history is present.
    if (!fs::exists(file))
        GTEST_SKIP() << file << " is absent";
    TNoaaHistoryStats stats;
    const auto read = ReadNoaaStationHistory(file, &stats);
    EXPECT_EQ(stats.Rows, 30050);
    // Each row is either a station or a duplicate, and each duplicate gets one merge message.
    EXPECT_EQ(read.size() + stats.Duplicates, 30050u);
    EXPECT_EQ(stats.Merged.size(), static_cast<std::size_t>(stats.Duplicates));
    // Every row is a station of its own: no pair of numbers occurs twice in NOAA's history, while one WBAN
    // number names stations more than 50 km apart (26394: Flin Flon, Cheticamp, Tuktoyaktuk).
    EXPECT_EQ(read.size(), 30050u);
    std::set<std::string> identities;
    for (const TStationRecord& r : read)
        EXPECT_TRUE(identities.insert(StationIdentity(r)).second) << "a station twice: " << StationIdentity(r);
    // find matches StationKey, the number alone, and pair matches StationIdentity, the USAF-WBAN
    // pair. Each returns the first match in read's order, or end when there is none.
    const auto find = [&](const std::string& key) {
        return std::find_if(read.begin(), read.end(), [&](const TStationRecord& r) { return StationKey(r) == key; });
    };
    const auto pair = [&](const std::string& key) {
        return std::find_if(read.begin(), read.end(),
                            [&](const TStationRecord& r) { return StationIdentity(r) == key; });
    };
    ASSERT_NE(pair("719590-26394"), read.end());
    EXPECT_EQ(pair("719590-26394")->StationName, "CHETICAMP CS");
    EXPECT_EQ(find("26394")->StationName, "FLIN FLON") << "the number alone: the station used last";
    const auto dallas = find("13960");
    ASSERT_NE(dallas, read.end());
    EXPECT_EQ(dallas->StationName, "DALLAS LOVE FIELD AIRPORT");
    EXPECT_DOUBLE_EQ(*dallas->Longitude, -96.856);
    const auto laredo = find("12920");
    ASSERT_NE(laredo, read.end());
    EXPECT_EQ(laredo->State, "TX");
    const auto meraker = find("012920");
    ASSERT_NE(meraker, read.end());
    // The USAF-only station is told apart from Laredo by the country tag in its description.
    EXPECT_NE(meraker->Description.find("CTRY NO"), std::string::npos);
    const auto laPlata = find("875930");
    ASSERT_NE(laPlata, read.end());
    EXPECT_DOUBLE_EQ(*laPlata->Latitude, -34.972);
}
