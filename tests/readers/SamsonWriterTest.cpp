/*
 * Tests the SAMSON writer and the synthetic SAMSON generator. The static formatters build the
 * station header line and fixed-column data lines from named values in TWriterAttributes. The
 * tests check each column range, the two-digit year window, the decimal point under a comma
 * locale, and the refusal of values too wide for their columns. A TSamsonWriter instance is driven
 * with ProcessBegin, then ProcessRecord or ProcessWindHour, then ProcessFinish, and an existing
 * target keeps its contents when the writer is dropped before finishing. Files go to the system
 * temporary folder under names that carry the process id.
 */
#include "readers/SamsonSynthetic.h"
#include "readers/fw_Samson.h"
#include "services/Errlog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Columns are 1-based and inclusive, as the layout is usually described.
std::string Cols(const std::string& line, int first, int last) {
    // Cols(line, 76, 79) is substr(75, 4), which covers columns 76 to 79 inclusive.
    return line.substr(first - 1, last - first + 1);
}

TWriterAttributes SpringfieldHeader() {
    TWriterAttributes h;
    h.DefineString("StationID", "12345");
    h.DefineString("City", "SPRINGFIELD");
    h.DefineString("State", "IL");
    h.DefineInteger("TimeZone", -6);
    h.DefineString("LatDir", "N");
    h.DefineInteger("LatDeg", 39);
    h.DefineInteger("LatMin", 48);
    h.DefineString("LongDir", "W");
    h.DefineInteger("LongDeg", 89);
    h.DefineInteger("LongMin", 39);
    h.DefineInteger("Elevation", 180);
    return h;
}

// One name per process: test programs of several builds may run at the same time.
fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}
} // namespace

TEST(SamsonWriter, HeaderLines) {
    // The city is padded to its columns, and the degrees are zero-padded to three digits for the
    // longitude (W089). The elevation ends the line right-aligned.
    EXPECT_EQ(TSamsonWriter::FormatHeaderLine(SpringfieldHeader()),
              "~12345 SPRINGFIELD            IL  -6  N39 48  W089 39   180");
    const std::string h = TSamsonWriter::kColumnHeaderLine;
    // The reader finds wind direction, speed and precipitation by these labels.
    EXPECT_EQ(h.find(" 12 ") + 3, 79u);
    EXPECT_EQ(h.find(" 13 ") + 3, 85u);
    EXPECT_EQ(h.size(), 138u);
    EXPECT_EQ(h.substr(136), "21");
    TWriterAttributes missing = SpringfieldHeader();
    // Clear empties the attributes, so FormatHeaderLine finds no fields and throws.
    missing.Clear();
    EXPECT_THROW(TSamsonWriter::FormatHeaderLine(missing), std::runtime_error);
}

TEST(SamsonWriter, DataLineColumnsAndDefaults) {
    TWriterAttributes r;
    r.DefineInteger("Year", 1990);
    r.DefineInteger("Month", 1);
    r.DefineInteger("Day", 2);
    r.DefineInteger("Hour", 24);
    r.DefineString("Observation", " 0");
    r.DefineInteger("WindDir", 250);
    r.DefineFloat("WindSpeed", 5.14);
    r.DefineInteger("Precipitation", 12);
    const std::string line = TSamsonWriter::FormatDataLine(r);
    // Year 1990 is written as its last two digits, " 90".
    EXPECT_EQ(Cols(line, 1, 12), " 90  1  2 24");
    EXPECT_EQ(Cols(line, 13, 14), " 0");
    // Fields not given get their missing marks, such as 9999, ?0 and 99.
    EXPECT_EQ(Cols(line, 15, 24), " 9999 9999");
    EXPECT_EQ(Cols(line, 25, 48), " 9999 ?0 9999 ?0 9999 ?0");
    EXPECT_EQ(Cols(line, 49, 54), " 99 99");
    EXPECT_EQ(Cols(line, 55, 66), " 9999. 9999.");
    EXPECT_EQ(Cols(line, 67, 75), " 999 9999");
    EXPECT_EQ(Cols(line, 76, 79), " 250");
    // 5.14 is written with one decimal as "5.1", right-aligned in six columns.
    EXPECT_EQ(Cols(line, 80, 85), "   5.1");
    EXPECT_EQ(Cols(line, 86, 92), " 99999.");
    EXPECT_EQ(Cols(line, 93, 99), " 999999");
    EXPECT_EQ(Cols(line, 100, 109), " 999999999");
    EXPECT_EQ(Cols(line, 110, 130), " 9999 99999. 9999 999");
    EXPECT_EQ(Cols(line, 131, 137), "     12");
    EXPECT_EQ(line.size(), 137u);

    // Missing wind and precipitation as the spreadsheet import writes them.
    r.DefineFloat("WindSpeed", 9999);
    r.DefineInteger("WindDir", 999);
    r.DefineString("PrecipitationFlag", "       ");
    // noPrecip copies only seven fields, each as a string, so Precipitation is absent and the
    // blank flag is the one given.
    TWriterAttributes noPrecip;
    for (const char* n : {"Year", "Month", "Day", "Hour", "WindDir", "WindSpeed", "PrecipitationFlag"})
        if (const auto* v = r.ByName(n))
            noPrecip.DefineString(n, TWriterAttributes::AsString(*v));
    const std::string missing = TSamsonWriter::FormatDataLine(noPrecip);
    // A speed of 9999 is written as " 9999." and a direction of 999 as " 999".
    EXPECT_EQ(Cols(missing, 76, 85), " 999 9999.");
    // With no precipitation, the last 14 characters from column 131 are blanks.
    EXPECT_EQ(missing.substr(130), std::string(14, ' '));
}

TEST(SamsonWriter, YearRangeAndFieldErrorsNameTheValue) {
    struct Case {
        long long year;
        const char* written; // nullptr: refused
    };
    // Years 0 to 99 are written as they stand, and 1950 to 2049 by their last two digits (2049
    // gives " 49"). Any other year throws.
    const Case cases[] = {{0, " 00"},      {49, " 49"},     {99, " 99"},    {1950, " 50"}, {2049, " 49"},
                          {1949, nullptr}, {2050, nullptr}, {100, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        TWriterAttributes r;
        r.DefineInteger("Year", c.year);
        r.DefineInteger("Month", 1);
        r.DefineInteger("Day", 1);
        r.DefineInteger("Hour", 1);
        if (c.written) {
            EXPECT_EQ(TSamsonWriter::FormatDataLine(r).substr(0, 3), c.written) << c.year;
            continue;
        }
        try {
            TSamsonWriter::FormatDataLine(r);
            ADD_FAILURE() << c.year;
        } catch (const std::exception& e) {
            const std::string m = e.what();
            // The message carries the range, the field and the calling method, and each part is
            // checked separately.
            EXPECT_NE(m.find("year is either not [0..99] or [1950..2049]"), std::string::npos) << m;
            EXPECT_NE(m.find("TSamsonWriter.writefield - Year"), std::string::npos) << m;
            EXPECT_NE(m.find("TSamsonWriter.processRecord"), std::string::npos) << m;
        }
    }
    TWriterAttributes r;
    r.DefineInteger("Year", 90);
    r.DefineInteger("Month", 1);
    r.DefineInteger("Day", 1);
    r.DefineInteger("Hour", 1);
    // A string that is no number fails in the WindSpeed field.
    r.DefineString("WindSpeed", "calm");
    try {
        TSamsonWriter::FormatDataLine(r);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("TSamsonWriter.writefield - WindSpeed"), std::string::npos);
    }
    // Empty attributes lack the date fields and throw EStackTrace.
    EXPECT_THROW(TSamsonWriter::FormatDataLine(TWriterAttributes{}), EStackTrace);
}

TEST(SamsonWriter, NumbersUseAPointWhateverTheLocale) {
    // Saves the current numeric locale name so it can be restored after formatting.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    TWriterAttributes r;
    r.DefineInteger("Year", 2001);
    r.DefineInteger("Month", 1);
    r.DefineInteger("Day", 2);
    r.DefineInteger("Hour", 3);
    r.DefineFloat("WindSpeed", 3.25);
    r.DefineFloat("OpticalDepth", 0.5);
    const std::string line = TSamsonWriter::FormatDataLine(r);
    // The locale is restored before the checks, so later tests run under the old one whatever the
    // checks find.
    std::setlocale(LC_NUMERIC, old.c_str());
    // 3.25 comes out as "3.2" and 0.5 as "0.500", both with a point under a comma locale.
    EXPECT_EQ(Cols(line, 80, 85), "   3.2");
    EXPECT_EQ(Cols(line, 115, 121), "  0.500");
}

TEST(SamsonWriter, ReplacesTheTargetOnlyWhenFinished) {
    const fs::path p = TempPath("kavrel_writer_test.sam");
    // Existing contents that an abandoned import must not replace.
    std::ofstream(p, std::ios::binary) << "old contents\n";
    TWriterAttributes none, r;
    r.DefineInteger("Year", 1990);
    r.DefineInteger("Month", 1);
    r.DefineInteger("Day", 1);
    r.DefineInteger("Hour", 1);
    {
        TSamsonWriter w(p);
        w.ProcessBegin(SpringfieldHeader(), none);
        w.ProcessRecord(r);
        // Year 1800 lies outside both year windows, so the second record throws.
        r.DefineInteger("Year", 1800);
        EXPECT_THROW(w.ProcessRecord(r), EStackTrace);
    } // abandoned import
    // The writer was destroyed without ProcessFinish, so the old contents must still be there.
    EXPECT_EQ(ReadAll(p), "old contents\n");
    for (const auto& e : fs::directory_iterator(p.parent_path()))
        EXPECT_NE(e.path().filename().string().rfind("kavrel_writer_test.sam.tmp", 0), 0u)
            << "temporary file left behind";
    {
        TSamsonWriter w(p);
        w.ProcessBegin(SpringfieldHeader(), none);
        r.DefineInteger("Year", 1990);
        w.ProcessRecord(r);
        r.DefineInteger("Hour", 2);
        w.ProcessRecord(r);
        EXPECT_TRUE(w.HeaderWritten);
        w.ProcessFinish(none);
    }
    std::istringstream in(ReadAll(p));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    // Four lines are expected: the station header, the column header and two data lines.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 6), "~12345");
    // getline splits on "\n", so the "\r" of each CRLF end stays on the line.
    EXPECT_EQ(lines[1], std::string(TSamsonWriter::kColumnHeaderLine) + "\r");
    EXPECT_EQ(lines[3].substr(0, 12), " 90  1  1  2");
    fs::remove(p);
}

TEST(SyntheticSamson, SameOptionsGiveTheSameFile) {
    const fs::path a = TempPath("kavrel_synth_a.sam"), b = TempPath("kavrel_synth_b.sam");
    TSyntheticSamsonOptions o;
    // 1992 has 366 days, so one year gives 366 * 24 hours.
    o.FirstYear = 1992; // leap year
    EXPECT_EQ(WriteSyntheticSamson(a, o), 366 * 24);
    EXPECT_EQ(WriteSyntheticSamson(b, o), 366 * 24);
    const std::string text = ReadAll(a);
    EXPECT_EQ(text, ReadAll(b));
    // A different seed must give a different file.
    o.Seed += 1;
    WriteSyntheticSamson(b, o);
    EXPECT_NE(text, ReadAll(b));

    // Calms, missing hours and a prevailing direction are all present.
    std::istringstream in(text);
    std::string line;
    int calms = 0, missing = 0, prevailing = 0, total = 0;
    // Skips the station line and the column line.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        ++total;
        const std::string dir = Cols(line, 76, 79), speed = Cols(line, 80, 85);
        if (speed == " 9999.")
            ++missing;
        else if (std::stod(speed) == 0)
            ++calms;
        else if (const int d = std::stoi(dir); d >= 200 && d <= 280)
            ++prevailing;
    }
    EXPECT_EQ(total, 366 * 24);
    EXPECT_GT(calms, total / 50);
    EXPECT_GT(missing, 0);
    EXPECT_LT(missing, total / 50);
    EXPECT_GT(prevailing, total / 3);
    // Eleven years from 2040 reach 2050, outside the 1950 to 2049 window, and the generator
    // refuses them.
    EXPECT_THROW(WriteSyntheticSamson(a, {.FirstYear = 2040, .Years = 11}), std::invalid_argument);
    fs::remove(a);
    fs::remove(b);
}

TEST(SamsonWriter, ValuesThatWouldMoveTheColumnsAreRefused) {
    struct Case {
        const char* name;
        TWriterAttributes::TValue value;
        const char* message;
    };
    // Each message names the value and the 1-based columns it would overflow.
    const Case record[] = {
        {"WindDir", std::int64_t(1000), "Value 1000 is too wide for columns 76-79"},
        {"WindSpeed", 1234.5, "Value 1234.5 is too wide for columns 80-85"},
        {"Month", std::int64_t(123), "Value 123 is too wide for columns 4-6"},
        {"Observation", std::string("10"), "Value 10 is too wide for columns 13-14"},
    };
    for (const Case& c : record) {
        TWriterAttributes r;
        r.DefineInteger("Year", 1990);
        r.DefineInteger("Month", 1);
        r.DefineInteger("Day", 1);
        r.DefineInteger("Hour", 1);
        if (auto* i = std::get_if<std::int64_t>(&c.value))
            r.DefineInteger(c.name, *i);
        else if (auto* d = std::get_if<double>(&c.value))
            r.DefineFloat(c.name, *d);
        else
            r.DefineString(c.name, std::get<std::string>(c.value));
        try {
            TSamsonWriter::FormatDataLine(r);
            ADD_FAILURE() << c.name;
        } catch (const EStackTrace& e) {
            // rfind(message, 0) == 0 checks that ErrorMessage starts with the expected text.
            EXPECT_EQ(e.ErrorMessage().rfind(c.message, 0), 0u) << e.ErrorMessage();
            EXPECT_NE(std::string(e.what()).find(std::string("TSamsonWriter.writefield - ") + c.name),
                      std::string::npos);
        }
    }
    TWriterAttributes noDay;
    noDay.DefineInteger("Year", 1990);
    noDay.DefineInteger("Month", 1);
    noDay.DefineInteger("Hour", 1);
    // Without a Day the data line cannot be formatted.
    EXPECT_THROW(TSamsonWriter::FormatDataLine(noDay), EStackTrace);

    // Each of these values is refused by the header formatter.
    const std::pair<const char*, TWriterAttributes::TValue> header[] = {
        {"StationID", std::string("723650")},
        {"City", std::string("LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROBWLL")},
        {"Elevation", std::int64_t(10000)},
        {"LatMin", std::int64_t(60)},
    };
    for (const auto& [name, value] : header) {
        TWriterAttributes h = SpringfieldHeader();
        if (auto* i = std::get_if<std::int64_t>(&value))
            h.DefineInteger(name, *i);
        else
            h.DefineString(name, std::get<std::string>(value));
        EXPECT_THROW(TSamsonWriter::FormatHeaderLine(h), std::runtime_error) << name;
    }
}

// The import writes its hours through the columns of the fields: each line must be the one the named
// values give, and a value that does not fit must be refused as the named values refuse it.
TEST(SamsonWriter, WindHourLinesAreTheNamedValuesLines) {
    struct Case {
        TSamsonWindHour hour;
        bool fits;
    };
    // Every hour falls on 31 December; only the year, hour, wind and precipitation vary.
    auto hour = [](long long y, long long h, std::optional<long long> dir, std::optional<double> speed,
                   std::optional<long long> precipitation) {
        TSamsonWindHour w;
        w.Year = y;
        w.Month = 12;
        w.Day = 31;
        w.Hour = h;
        w.WindDir = dir;
        w.WindSpeed = speed;
        w.Precipitation = precipitation;
        return w;
    };
    const Case cases[] = {
        {hour(1990, 24, 250, 5.14, 12), true},
        {hour(2010, 1, std::nullopt, std::nullopt, std::nullopt), true},
        {hour(49, 7, 0, 0.0, 0), true},
        {hour(0, 7, -5, -3.25, -12), true},           // fits: the reader judges it
        {hour(2049, 7, 999, -0.01, 999999), true},     // "-0.0"
        {hour(1950, 7, 10, 9999.0000000001, 5), true}, // missing, within the tolerance
        {hour(1950, 7, 10, 9999.04, 5), false},        // "9999.0" fills its columns
        {hour(1950, 7, 10, 999.95, std::nullopt), false},
        {hour(1950, 7, 1000, 1.0, std::nullopt), false},
        {hour(1950, 7, 10, 1.0, 1234567), false},
        {hour(1950, 100, 10, 1.0, std::nullopt), false},
        {hour(2050, 7, 10, 1.0, std::nullopt), false},
        {hour(-1, 7, 10, 1.0, std::nullopt), false},
    };
    // The line starts longer than any data line, so a match proves FormatWindHourLine replaces it
    // entirely rather than overwriting a prefix.
    std::string line = "left over from an earlier line, longer than any data line of a SAMSON file ...........";
    for (const Case& c : cases) {
        const TWriterAttributes named = TSamsonWriter::WindHourValues(c.hour);
        SCOPED_TRACE(TWriterAttributes::AsString(*named.ByName("Year")) + " " +
                     TWriterAttributes::AsString(*named.ByName("WindSpeed")));
        // The return value says whether the hour fits. When it does, the line must equal the one
        // FormatDataLine builds from the named values.
        ASSERT_EQ(TSamsonWriter::FormatWindHourLine(c.hour, line), c.fits);
        if (c.fits)
            EXPECT_EQ(line, TSamsonWriter::FormatDataLine(named));
        else
            EXPECT_THROW(TSamsonWriter::FormatDataLine(named), EStackTrace);
    }

    // Through the file: the same lines, and the named values' message for the one that does not fit.
    const fs::path p = TempPath("kavrel_wind_hours.sam");
    TWriterAttributes none;
    {
        TSamsonWriter w(p);
        w.ProcessBegin(SpringfieldHeader(), none);
        w.ProcessWindHour(cases[0].hour);
        w.ProcessWindHour(cases[1].hour);
        try {
            // cases[8] has direction 1000, and its error must match the named values' message.
            w.ProcessWindHour(cases[8].hour);
            ADD_FAILURE();
        } catch (const EStackTrace& e) {
            EXPECT_EQ(e.ErrorMessage().rfind("Value 1000 is too wide for columns 76-79", 0), 0u) << e.ErrorMessage();
        }
        w.ProcessFinish(none);
    }
    // The file holds both header lines and the two hours that fit, each CRLF-ended. The refused
    // hour adds nothing.
    EXPECT_EQ(ReadAll(p), TSamsonWriter::FormatHeaderLine(SpringfieldHeader()) + "\r\n" +
                              TSamsonWriter::kColumnHeaderLine + "\r\n" +
                              TSamsonWriter::FormatDataLine(TSamsonWriter::WindHourValues(cases[0].hour)) + "\r\n" +
                              TSamsonWriter::FormatDataLine(TSamsonWriter::WindHourValues(cases[1].hour)) + "\r\n");
    fs::remove(p);
}
