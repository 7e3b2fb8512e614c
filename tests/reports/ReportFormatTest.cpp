/*
 * Checks the text helpers of the reports: frequency and general number formatting with a chosen
 * separator, padding, CSV line formatting, and export of a grid to a CSV file.
 */
#include "reports/ReportFormat.h"
#include "reports/ReportFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(FormatFrequency, DecimalsBySize) {
    struct Case {
        double value;
        const char* separator;
        const char* expected;
    };
    // Values below 10 get five decimals. From 10 on, the value is rounded to four decimals and
    // padded to six, so 12.3456789 gives 12.345700, and 99.9999951 rounds up to 100.000000.
    const Case cases[] = {
        {0.0, ".", "0.00000"},           {0.1, ".", "0.10000"},          {1.0, ".", "1.00000"},
        {0.123456, ".", "0.12346"},      {9.999994, ".", "9.99999"},     {10.0, ".", "10.000000"},
        {12.3456789, ".", "12.345700"},  {100.0, ".", "100.000000"},     {33.333333333, ".", "33.333300"},
        {99.9999951, ".", "100.000000"}, {12.3456789, ",", "12,345700"}, {0.5, ",", "0,50000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFrequency(c.value, c.separator), c.expected) << c.value << " sep " << c.separator;
}

TEST(FormatFrequency, IgnoresProcessLocale) {
    // A Qt program runs under the user's locale; the texts must still come out with the separator asked.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(FormatFrequency(0.25, "."), "0.25000");
    EXPECT_EQ(FormatGeneral(348.75, "."), "348.75");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ReportFormat, GeneralAndPadding) {
    EXPECT_EQ(FormatGeneral(348.75), "348.75");
    EXPECT_EQ(FormatGeneral(0), "0");
    EXPECT_EQ(FormatGeneral(11.25, ","), "11,25");
    EXPECT_EQ(Pad("ab", 5), "   ab");
    // A negative width left-aligns, and text longer than the width is not cut.
    EXPECT_EQ(Pad("ab", -5), "ab   ");
    EXPECT_EQ(Pad("abcdef", 3), "abcdef");
    EXPECT_EQ(LocalizeDecimal(">= 11.10", ","), ">= 11,10");
}

TEST(CSV, SeparatorAndQuoting) {
    struct Case {
        std::vector<std::string> cells;
        const char* decimalSeparator;
        const char* expected;
    };
    // A comma decimal separator switches the field separator to a semicolon. A field holding the
    // separator or a quote is quoted, with inner quotes doubled.
    const Case cases[] = {
        {{"1", "348.75 - 11.25", "", "0.10000"}, ".", "1,348.75 - 11.25,,0.10000"},
        {{"1", "348,75 - 11,25", "", "0,10000"}, ",", "1;348,75 - 11,25;;0,10000"},
        {{"a,b", "c"}, ".", "\"a,b\",c"},
        {{"a;b", "c"}, ",", "\"a;b\";c"},
        {{"say \"x\"", "y"}, ".", "\"say \"\"x\"\"\",y"},
        {{"", ""}, ".", ","},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLineCSV(c.cells, CSVSeparator(c.decimalSeparator)), c.expected);
}

TEST(CSV, ExportReplacesFileWithCrLfLines) {
    const fs::path target = fs::temp_directory_path() / "kavrel-reports-export.csv";
    std::ofstream(target) << "old";
    ExportGridToCSV({{"x", "y,z"}, {"", "1"}}, target.string(), ".");
    std::ifstream in(target, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The old content is replaced, and each grid row ends with CRLF.
    EXPECT_EQ(ss.str(), "x,\"y,z\"\r\n,1\r\n");
    fs::remove(target);
}
