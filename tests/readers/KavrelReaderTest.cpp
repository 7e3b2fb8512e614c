/*
 * Tests the shared reader base and its conversion helpers. It covers integer and real parsing,
 * two-digit year expansion, the order of the wind range checks, and the error report a reader
 * builds while reading a file. TProbeReader is a minimal reader: each of its lines first picks an
 * error type and then converts a value, so a test can drive the base's error recording through
 * Execute on a temporary file. ErrorOf turns a thrown exception into its message so wordings
 * compare as strings. Reports are checked either as raw ErrorList entries or, through
 * ErrorRecords, as records that join the wording, the line number and the line text with '|'.
 */
#include "readers/KVRConvert.h"

#include "RecordCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <locale>
#include <random>
#include <vector>

namespace {

// Lines "<kind> <value>": the kind selects the error type, the value is converted as an integer;
// "range <dir> <speed>" runs the wind range check under the wind speed wording.
class TProbeReader : public TKavrelReader {
public:
    // Accepts every file after reading one line, so creating the reader already reads the first
    // line; the long-line test counts on that for the error of its first line.
    bool CheckFormat() override {
        NewLine();
        return true;
    }
    // The name appears in the report heading as '(TYPE = PROBE)'.
    void ReadHeader() override { FormatName = "PROBE"; }
    // Each line sets FErrorType from its kind before any conversion, so a failure on that line is
    // reported with that kind's wording.
    void Execute() override {
        TKavrelReader::Execute();
        ForEachLine([this] {
            SplitLine();
            const std::string kind(Param(0));
            if (kind == "date") {
                FErrorType = erDate;
            } else if (kind == "hour") {
                FErrorType = erHour;
            } else if (kind == "dir") {
                FErrorType = erWindDir;
            } else if (kind == "rain") {
                FErrorType = erRainSpeed;
            } else if (kind == "other") {
                FErrorType = erUnknown;
            } else if (kind == "range") {
                // The range check's messages are reported under the wind speed wording whichever
                // field it finds at fault; 'range 999 999' yields "'Missing wind speed' -
                // Incorrect Wind Speed Value".
                FErrorType = erWindSpeed;
                CheckWindRange(StrToInt(Param(1)), StrToInt(Param(2)));
                // Returning skips the trailing conversion of Param(1), which would otherwise run a
                // second conversion on the direction text.
                return;
            } else if (kind == "year") {
                FErrorType = erDate;
                // Builds a record dated 1 January, hour 0, of the given year and delivers it only
                // when AllowDateTime accepts it; the date call-back's answer and its exceptions
                // both surface through this call, as DateCallbackAndYearList checks.
                const int year = StrToInt(Param(1));
                if (AllowDateTime(year, 1, 1, 0)) {
                    std::array<std::int32_t, 4> ints = {year, 1, 1, 0};
                    Deliver(ints, {});
                }
                return;
            }
            // The remaining kinds convert their value only to provoke a conversion error, and the
            // result is discarded; a kind not listed above keeps the error type left by the
            // previous line.
            StrToInt(Param(1));
        });
    }
};

// Returns the message of any std::exception thrown by f, or '(no error)' when f returns normally;
// other thrown types are not caught.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(KavrelReader, IntegerConversion) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // Leading blanks pass, but trailing blanks, a tab, a sign apart from its digits and a decimal
    // point do not. The range is exactly int32, so 2147483647 and -2147483648 pass while
    // 2147483648 fails.
    const Case cases[] = {
        {"12", true, 12},         {"  7", true, 7},
        {"-3", true, -3},         {"+4", true, 4},
        {" -05", true, -5},       {"12 ", false, 0},
        {"", false, 0},           {"  ", false, 0},
        {"1x", false, 0},         {"1.0", false, 0},
        {"- 1", false, 0},        {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
        {"\t1", false, 0},       {"999999999", true, 999999999},
        {"-999999999", true, -999999999}, {"1234567890", true, 1234567890},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // v starts at -99, so a successful parse that left it untouched would show; on failure its
        // value is not checked.
        std::int32_t v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    // The message quotes the text as given, so an empty text gives an empty pair of apostrophes.
    EXPECT_EQ(ErrorOf([] { StrToInt("1x"); }), "'1x' is not a valid integer value");
    EXPECT_EQ(ErrorOf([] { StrToInt(""); }), "'' is not a valid integer value");
}

TEST(KavrelReader, RealConversionUsesPointWhateverTheLocale) {
    // A process locale with a decimal comma must not change how met files are read.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // Installs a global locale whose decimal point is a comma; the previous global locale is
    // returned here and put back at the end of the test.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Unlike integers, reals may carry blanks on both sides. A comma, inf, nan, a doubled sign and
    // an exponent without digits are refused, while a bare leading or trailing point is accepted.
    const Case cases[] = {
        {"1.5", true, 1.5}, {"  2.25  ", true, 2.25}, {"-0.5", true, -0.5}, {"+3", true, 3},
        {"1e2", true, 100}, {".5", true, 0.5},        {"5.", true, 5},      {"1,5", false, 0},
        {"", false, 0},     {"inf", false, 0},        {"nan", false, 0},    {"1.5x", false, 0},
        {"--1", false, 0},  {"1e", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    // The quoted text keeps its leading blank.
    EXPECT_EQ(ErrorOf([] { StrToFloat(" 1,5"); }), "' 1,5' is not a valid floating point value");
    std::locale::global(saved);
}

TEST(KavrelReader, PlainDecimalsReadToTheSameBitsAsTheStandardParser) {
    // The quick path for "12.5"-like fields must round exactly as from_chars does, to the last bit.
    std::mt19937_64 random(20261214);
    // Each text has 0 to 8 integer digits, 0 to 8 fraction digits, a minus sign one time in four
    // and sometimes a bare point. Texts such as '', '-' or '.' hold no digit, and the reader must
    // refuse them just as from_chars does.
    for (int i = 0; i < 200000; ++i) {
        const int intDigits = int(random() % 9);
        const int fractionDigits = int(random() % 9);
        std::string text = (random() % 4 == 0) ? "-" : "";
        for (int k = 0; k < intDigits; ++k)
            text += char('0' + random() % 10);
        if (fractionDigits > 0 || random() % 2)
            text += '.';
        for (int k = 0; k < fractionDigits; ++k)
            text += char('0' + random() % 10);
        double expected = 0;
        // The sign is stripped and applied afterwards by negation, so the magnitude is compared
        // with from_chars' result; '-0' must therefore give negative zero.
        const std::string_view digits = std::string_view(text).substr(text[0] == '-' ? 1 : 0);
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        // The standard counts as taking a text only when it parses without error and consumes
        // every character.
        const bool standardTakesIt = ec == std::errc() && ptr == digits.data() + digits.size();
        double value = -99;
        ASSERT_EQ(TryStrToFloat(text, value), standardTakesIt) << text;
        // The bit pattern is compared rather than using EXPECT_DOUBLE_EQ, which allows a few ULPs
        // of difference and treats +0 and -0 as equal.
        if (standardTakesIt)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value),
                      std::bit_cast<std::uint64_t>(text[0] == '-' ? -expected : expected))
                << text;
    }
}

TEST(KavrelReader, ExpandYear) {
    // 0 to 50 become 2000 to 2050, 51 to 99 become 1951 to 1999, and values from 100 up are
    // returned unchanged.
    const std::pair<int, int> cases[] = {{0, 2000},  {5, 2005},  {50, 2050}, {51, 1951},
                                         {97, 1997}, {99, 1999}, {100, 100}, {2019, 2019}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ExpandYear(in), out) << in;
    }
}

TEST(KavrelReader, CheckWindRangeOrder) {
    struct Case {
        double dir, speed;
        const char* message;
    };
    // Speed is judged before direction: (-1,-1) reports the speed. A speed of 500 is already
    // missing while 499.9 passes; after that, a direction of 361 is missing and a negative one is
    // out of range, while 0 and 360 both pass.
    const Case cases[] = {
        {999, 999, "Missing wind speed"},
        {-1, -1, "Wind speed out of range"},
        {-1, 5, "Wind direction out of range"},
        {361, 5, "Missing wind direction"},
        {360, 499.9, "(no error)"},
        {0, 0, "(no error)"},
        {10, 500, "Missing wind speed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { CheckWindRange(c.dir, c.speed); }), c.message) << c.dir << " " << c.speed;
    }
}

TEST(KavrelReader, StabilityClassMessage) {
    // The class number is kept in StabClass and quoted in the message.
    EStabilityClass e(9);
    EXPECT_STREQ(e.what(), "'9' - Wrong Stability Class");
    EXPECT_EQ(e.StabClass, 9);
}

TEST(KavrelReader, CleanFileLeavesNoReport) {
    TempDir dir;
    auto r = CreateReader<TProbeReader>(dir.Put("ok.txt", "date 1\nhour 2\n"));
    EXPECT_EQ(r->FormatName, "PROBE");
    r->Execute();
    // Every line converts, so not even a heading is written.
    EXPECT_TRUE(r->ErrorList.empty());
}

TEST(KavrelReader, ErrorReportLayout) {
    TempDir dir;
    const auto path = dir.Put("bad.txt", "date 1x\n"
                                           "hour 7\n"
                                           "date\n"
                                           "dir ab'c\n"
                                           "rain 1.5\n"
                                           "other zz\n"
                                           "range 999 999\n"
                                           "hour 1\r\n");
    auto r = CreateReader<TProbeReader>(path);
    r->Execute();
    // The heading is a rule of 59 equals signs, a line naming the file and format, and a second
    // rule. Each error then adds a wording line, a 'Line n:' line holding the text, and a blank
    // line.
    const std::string rule(59, '=');
    const std::vector<std::string> expected = {
        rule,
        "File: " + path + " (TYPE = PROBE)",
        rule,
        "  '1x' - Incorrect Date Value",
        "  Line 1: date 1x",
        "",
        // an empty field: the value between the apostrophes is empty, so is the text
        "  ",
        "  Line 3: date",
        "",
        // the value runs from the first apostrophe to the next one
        "  'ab' - Incorrect Wind Direction Value",
        "  Line 4: dir ab'c",
        "",
        "  '1.5' - Incorrect Precipitation Intensity Value",
        "  Line 5: rain 1.5",
        "",
        "  'zz' is not a valid integer value",
        "  Line 6: other zz",
        "",
        // a message without apostrophes is inserted whole
        "  'Missing wind speed' - Incorrect Wind Speed Value",
        "  Line 7: range 999 999",
        "",
    };
    EXPECT_EQ(r->ErrorList, expected);
    // Six of the eight lines failed, and each failure adds exactly one entry starting with '  Line
    // '.
    long lineRecords = std::count_if(r->ErrorList.begin(), r->ErrorList.end(),
                                     [](const std::string& s) { return s.rfind("  Line ", 0) == 0; });
    EXPECT_EQ(lineRecords, 6);

    // A second Execute starts a fresh report.
    r = CreateReader<TProbeReader>(path);
    // A new reader on the same file yields a report of the same size, so nothing from the first
    // reader's report carries over.
    r->Execute();
    EXPECT_EQ(r->ErrorList.size(), expected.size());
}

// Each 200000-character line exceeds the 65536-character limit. Its record shows the 'Too long'
// wording, its line number and the start of its text, and no entry grows past ShownLineLength plus
// 20 characters.
TEST(KavrelReader, ALineLongerThanAnyFormatIsAnErrorAndReadPast) {
    // The first line is read with the header, the third while the data are: both are errors of their
    // lines, shown short, and the lines after them are read.
    const std::string endless(200000, '7');
    TempDir dir;
    const auto path = dir.Put("long.txt", "date " + endless + "\nhour 2\nother " + endless + "\nhour x\n");
    auto r = CreateReader<TProbeReader>(path);
    r->Execute();
    const std::vector<std::string> records = ErrorRecords(r->ErrorList);
    ASSERT_EQ(records.size(), 3u) << ::testing::PrintToString(r->ErrorList);
    const std::string tooLong = "  Too long: more than 65536 characters|";
    // Only the start of the shown text is compared, since where it is cut depends on
    // ShownLineLength.
    EXPECT_EQ(records[0].substr(0, tooLong.size() + 7), tooLong + "1|date ");
    EXPECT_EQ(records[1].substr(0, tooLong.size() + 8), tooLong + "3|other ");
    EXPECT_EQ(records[2], "  'x' - Incorrect Hour Value|4|hour x");
    for (const std::string& line : r->ErrorList)
        EXPECT_LE(line.size(), TKavrelReader::ShownLineLength + 20);
    EXPECT_EQ(r->ErrorRecords, 3);
}

// After KeptErrorRecords records, further errors are only counted, grouped by their wording with
// the quoted value removed. So twenty 'hour ix' lines fold into one line '20 x Incorrect Hour
// Value' even though every value differs.
TEST(KavrelReader, OnlyTheFirstErrorRecordsAreKeptTheRestCountedByKind) {
    const int kept = TKavrelReader::KeptErrorRecords;
    std::string text;
    for (int i = 0; i < kept; ++i)
        text += "date 1x\n";
    for (int i = 0; i < 20; ++i)
        text += "hour " + std::to_string(i) + "x\n";
    for (int i = 0; i < 7; ++i)
        text += "other zz" + std::to_string(i) + "\n";
    TempDir dir;
    auto r = CreateReader<TProbeReader>(dir.Put("bad.txt", text));
    r->Execute();
    EXPECT_EQ(ErrorRecords(r->ErrorList).size(), std::size_t(kept));
    // ErrorRecords counts every error, kept or not: kept + 20 + 7.
    EXPECT_EQ(r->ErrorRecords, kept + 27);
    EXPECT_EQ(r->NotKeptCount(), 27);
    // The values differ line by line; the kinds do not.
    EXPECT_EQ(r->NotKeptReport(),
              (std::vector<std::string>{"  27 more records not kept (only the first 10000 are listed), by kind:",
                                        "    20 x Incorrect Hour Value", "    7 x is not a valid integer value",
                                        ""}));
    // Nothing in the summary reads as a record of a line.
    EXPECT_TRUE(ErrorRecords(r->NotKeptReport()).empty());
}

TEST(KavrelReader, ErrorTypeCarriesOverToTheNextLine) {
    // The error type is not reset per line: a failure before the first assignment keeps the old wording.
    TempDir dir;
    auto r = CreateReader<TProbeReader>(dir.Put("f.txt", "hour 5\n"));
    // Sets the state as if the previous line had been a wind direction line, then reports a
    // conversion error directly, without Execute.
    r->FErrorType = erWindDir;
    r->FLine = "x";
    r->ProcessException(EConvertError("'x' is not a valid integer value"));
    // Index 3 is the first entry after the three heading lines. The value 'x' is taken from
    // between the apostrophes of the message, and the wording comes from the leftover FErrorType.
    EXPECT_EQ(r->ErrorList.at(3), "  'x' - Incorrect Wind Direction Value");
}

TEST(KavrelReader, DateCallbackAndYearList) {
    TempDir dir;
    // Deliveries keep the duplicate 1990s, but Years only repeats a year that differs from the one
    // before it, so 1990 appears twice, at the start and at the end.
    const auto path = dir.Put("years.txt", "year 1990\nyear 1990\nyear 1991\nyear 1992\nyear 1990\n");

    auto all = CreateReader<TProbeReader>(path);
    std::vector<int> delivered;
    // The probe puts the year first among the integers, so i[0] is the delivered year.
    all->SetProcessing([&](std::span<const std::int32_t> i, std::span<const double>,
                           std::span<const std::string>) { delivered.push_back(i[0]); });
    all->Execute(); // no date call-back: every hour is wanted
    EXPECT_EQ(delivered, (std::vector<int>{1990, 1990, 1991, 1992, 1990}));
    EXPECT_EQ(all->Years, "1990 1991 1992 1990");
    EXPECT_EQ(all->Year, 1990);

    auto some = CreateReader<TProbeReader>(path);
    std::vector<int> asked;
    // The call-back is asked once for each of the five lines, the refused 1991 included; a refusal
    // drops the record and its year without reporting an error.
    some->fCheckDateFunc = [&](int y, int, int, int) {
        asked.push_back(y);
        return y != 1991;
    };
    some->Execute();
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(some->Years, "1990 1992 1990");
    EXPECT_TRUE(some->ErrorList.empty());

    auto failing = CreateReader<TProbeReader>(path);
    // Throwing on 1992 turns that line into a single error record: three heading lines plus the
    // wording, Line and blank entries make six; the other years are still delivered.
    failing->fCheckDateFunc = [](int y, int, int, int) -> bool {
        if (y == 1992) {
            throw std::runtime_error("filter broke");
        }
        return true;
    };
    failing->Execute();
    ASSERT_EQ(failing->ErrorList.size(), 6u);
    // The call-back's error is wrapped with the reader's class and operation, then recorded.
    EXPECT_THAT(failing->ErrorList[3],
                ::testing::StartsWith("  'runtime_error: filter broke\r\n"
                                      "TProbeReader.AllowDateTime' - Incorrect Date Value"));
    EXPECT_EQ(failing->ErrorList[4], "  Line 4: year 1992");
}
