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
    EXPECT_EQ(GridToCSV({{"a", "b"}, {"", "1"}}, "."), "a,b\r\n,1\r\n");
}

class SafeWrite : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kavrel-reports-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(SafeWrite, ReplacesTargetAndLeavesNoTemporaryFile) {
    const fs::path target = dir / "table.csv";
    std::ofstream(target) << "old";
    ExportGridToCSV({{"x", "y"}}, target.string(), ".");
    EXPECT_EQ(Read(target), "x,y\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SafeWrite, FailedRenameNamesFileAndLeavesNothingBehind) {
    // A non-empty folder in the target's place cannot be replaced, not even by root.
    const fs::path target = dir / "report.txt";
    fs::create_directories(target);
    std::ofstream(target / "keep") << "old";
    try {
        WriteFileSafely(target.string(), "new");
        FAIL() << "replacing a folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("report.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read(target / "keep"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SafeWrite, MissingFolderThrows) {
    EXPECT_THROW(WriteFileSafely((dir / "no-such" / "r.txt").string(), "x"), std::runtime_error);
}
