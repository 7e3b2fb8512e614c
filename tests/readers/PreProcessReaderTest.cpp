/*
 * Tests the reader of ISC-format preprocessed files using files built in memory. Hour formats one
 * fixed-column hour in the plain, dry or wet layout, and File joins a header line with CRLF-ended
 * hours. Each test writes the text into a temporary folder and creates the reader from it. The
 * tests check the header fields, the integers and first float of each delivered record, the rain
 * option, and the error records that bad lines leave in ErrorList.
 */
#include "readers/PreProcessReader.h"

#include "RecordCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Plain has only the base columns. Dry adds three deposition columns and 15 blanks. Wet adds the
// same three columns, then a precipitation code and a rate.
enum Layout { Plain, Dry, Wet };

// One hour in the fixed columns of the layout: date (4I2), flow vector and speed (2F9.4), temperature,
// stability class, two mixing heights; the deposition layouts add their columns and the wet one the
// precipitation code and rate.
std::string Hour(Layout aLayout, int aHour, const char* aFlow, const char* aSpeed, const char* aClass,
                 const char* aRate = "10.50") {
    char line[160];
    // The date columns come from "88 1 1" plus the hour in %2d, so hour 1 gives "88 1 1 1". The
    // flow vector and speed are right-aligned in 9 columns each, and the stability class takes 2.
    int n = std::snprintf(line, sizeof line, "88 1 1%2d%9s%9s 273.2%2s 1200.0 1200.0", aHour, aFlow, aSpeed,
                          aClass);
    // snprintf returns the length it wrote. These fields stay well under 160 characters, so n is
    // the real length of the line.
    std::string s(line, static_cast<std::size_t>(n));
    if (aLayout != Plain) {
        s += "   0.2500    -120.0  0.1000";
        if (aLayout == Wet) {
            // "%4d%7s" gives "  11" and then the rate right-aligned in 7 columns, so the default
            // rate appends "  11  10.50".
            std::snprintf(line, sizeof line, "%4d%7s", 11, aRate);
            s += line;
        } else {
            // Dry fills the place of the wet columns with 15 blanks, so its line carries no
            // precipitation code or rate.
            s += std::string(15, ' ');
        }
    }
    return s;
}

std::string File(Layout aLayout, const std::vector<std::string>& aHours,
                 const std::string& aHeader = "14735 1988 14735 1988") {
    // The default header gives the station and the year twice; every line ends with CRLF.
    std::string s = aHeader + "\r\n";
    for (const auto& h : aHours) {
        s += h + "\r\n";
    }
    return s;
}

} // namespace

TEST(PreProcessReader, LayoutsAndRainMode) {
    struct Case {
        Layout L;
        bool Rain;
        bool HasRain;
        double Value;
    };
    // Value is the first float. It is the speed 3.087 unless rain mode is on. In rain mode it is
    // the rate 10.5 for the wet layout and 0 for the layouts without precipitation. HasRain is
    // true only for Wet.
    const std::vector<Case> cases = {
        {Plain, false, false, 3.087}, {Plain, true, false, 0.0}, {Dry, false, false, 3.087},
        {Dry, true, false, 0.0},      {Wet, false, true, 3.087}, {Wet, true, true, 10.5},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.L << " rain " << c.Rain);
        auto r = CreateReader<TPreProcessReader>(
            dir.Put("i.met", File(c.L, {Hour(c.L, 1, "180.0000", "3.0870", "4")})));
        EXPECT_EQ(r->FormatName, "ISC FORMAT");
        EXPECT_EQ(r->StationID, "14735");
        EXPECT_EQ(r->Years, "1988");
        TReaderRunOptions options;
        options.RainUse = c.Rain;
        r->SetRunOptions(options);
        const auto records = ReadRecords(*r);
        ASSERT_EQ(records.size(), 1u);
        // The integers are the year expanded to 1988, month, day, hour, the flow vector cut to a
        // whole 180, class 4, and the rain flag from the run option.
        EXPECT_EQ(records[0].Integers, (std::vector<std::int32_t>{1988, 1, 1, 1, 180, 4, c.Rain ? 1 : 0}));
        EXPECT_DOUBLE_EQ(records[0].Floats.at(0), c.Value);
        EXPECT_EQ(r->FHasRain, c.HasRain);
        EXPECT_EQ(r->CarriesPrecipitation(), c.HasRain);
        EXPECT_TRUE(r->ErrorList.empty());
    }
}

TEST(PreProcessReader, StabilityClassFlowVectorAndErrorLines) {
    // Hour 1 keeps 359.9 as 359. Classes 8 and 0 are refused, a speed of 999 is missing, and
    // "3.0x70" is no number. The empty line leaves no error record, a flow of 1e300 is a missing
    // direction, and the last hour 24 is delivered.
    const std::vector<std::string> hours = {
        Hour(Plain, 1, "359.9000", "3.0870", "7"), Hour(Plain, 2, "180.0000", "3.0870", "8"),
        Hour(Plain, 3, "180.0000", "3.0870", "0"), Hour(Plain, 4, "180.0000", "999.0000", "4"),
        Hour(Plain, 5, "180.0000", "3.0x70", "4"), "",
        Hour(Plain, 24, "1e300", "1.0000", "4"),   Hour(Plain, 24, "10.0000", "1.0000", "4"),
    };
    TempDir dir;
    // The header here puts the year first, yet the station still reads as 14735 and the year as
    // 1988.
    auto r = CreateReader<TPreProcessReader>(dir.Put("s.met", File(Plain, hours, "1988 14735 14735")));
    EXPECT_EQ(r->StationID, "14735");
    EXPECT_EQ(r->Year, 1988);
    const auto records = ReadRecords(*r);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Integers, (std::vector<std::int32_t>{1988, 1, 1, 1, 359, 7, 0}));
    EXPECT_EQ(records[1].Integers, (std::vector<std::int32_t>{1988, 1, 1, 24, 10, 4, 0}));
    // Error records show the line without its date columns.
    EXPECT_EQ(ErrorRecords(r->ErrorList),
              (std::vector<std::string>{"  '8' - Wrong Stability Class|3|" + hours[1].substr(8),
                                        "  '0' - Wrong Stability Class|4|" + hours[2].substr(8),
                                        "  Missing wind speed|5|" + hours[3].substr(8),
                                        "  '3.0x70' - Incorrect Wind Speed Value|6|" + hours[4].substr(8),
                                        "  Missing wind direction|8|" + hours[6].substr(8)}));
}

TEST(PreProcessReader, OtherFilesAreNotTaken) {
    TempDir dir;
    // The header fits the format, but the second line is not an hour, so creation throws a message
    // that names the path.
    const auto path = dir.Put("x.met", "14735 1988 14735 1988\r\nnot an hour\r\n");
    EXPECT_EQ(CreationError([&] { CreateReader<TPreProcessReader>(path); }), "Invalid File Format: " + path);
}
