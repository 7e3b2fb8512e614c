// The report and both CSV tables of small hand-checked accumulators, compared line by line with the
// expected files in tests/fixtures/reports/.
#include "engine/KVRDATA.h"
#include "reports/FrequencyReport.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> SplitLines(const std::string& aText) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < aText.size()) {
        const size_t end = aText.find('\n', start);
        lines.push_back(aText.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Compares line by line (line ends included) so that a failure names the first differing line.
// The files are read back from disk, as a user would open them.
void ExpectSameAsGolden(const fs::path& aWritten, const std::string& aGoldenName) {
    const fs::path golden = fs::path(KAVREL_FIXTURES) / "reports" / aGoldenName;
    const std::string actual = ReadFile(aWritten);
    if (std::getenv("KAVREL_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const auto expected = SplitLines(ReadFile(golden));
    const auto lines = SplitLines(actual);
    for (size_t i = 0; i < std::min(expected.size(), lines.size()); ++i)
        ASSERT_EQ(lines[i], expected[i]) << aGoldenName << " line " << i + 1;
    EXPECT_EQ(lines.size(), expected.size()) << aGoldenName;
}
} // namespace

class ReportGolden : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCurrentWindClasses();
        out =
            fs::temp_directory_path() /
            ("kavrel-golden-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(out);
        fs::create_directories(out);
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
        fs::remove_all(out);
    }
    void WriteAll(const TFrequencyTable& aTable, const TReportHeader& aHeader) {
        SaveFrequencyReport(aTable, aHeader, (out / "report.txt").string());
        ExportGridToCSV(aTable.Grid(fgCount), (out / "count.csv").string(), aTable.View().DecimalSeparator);
        ExportGridToCSV(aTable.Grid(fgDistribution), (out / "dist.csv").string(),
                        aTable.View().DecimalSeparator);
    }
    void ExpectGolden(const std::string& aName) {
        ExpectSameAsGolden(out / "report.txt", aName + "-report.txt");
        ExpectSameAsGolden(out / "count.csv", aName + "-count.csv");
        ExpectSameAsGolden(out / "dist.csv", aName + "-dist.csv");
    }

    WRData data;
    fs::path out;
};

// Four sectors, the six default classes in m/s, blowing from: ten hourly records, two of them calm, and
// two incomplete records.
TEST_F(ReportGolden, WindSpeedFourSectors) {
    ResetGlobalWindDirections(4);
    data.SEntry(0, 1.0, 0);    // N, class 0
    data.SEntry(10, 2.5, 0);   // N, class 1
    data.SEntry(90, 4.0, 0);   // E, class 2
    data.SEntry(90, 4.0, 0);   // E, class 2
    data.SEntry(180, 6.0, 0);  // S, class 3
    data.SEntry(200, 12.0, 0); // S, class 5
    data.SEntry(270, 9.0, 0);  // W, class 4
    data.SEntry(300, 0.2, 0);  // calm
    data.SEntry(45, 2.1, 0);   // boundary: E, class 1
    data.SEntry(0, 0.0, 0);    // calm
    data.SetTotalErrorCount(2);
    data.DateRange().SetDate(2001, 1, 1, 1);
    data.DateRange().SetDate(2001, 1, 1, 10);
    WriteAll(TFrequencyTable(data, *GlobalWindDirections, TFrequencyView{}), {"23183", "RUN1"});
    ExpectGolden("speed4");
}

// Rain-rate display of a generic CSV series, eight sectors, flow vector, percentages, a decimal comma.
TEST_F(ReportGolden, RainRateEightSectorsFlowVectorDecimalComma) {
    ResetGlobalWindDirections(8);
    data.GenericSCVEntry(0, 0, 3.0, 0.5);    // N, rain class 0
    data.GenericSCVEntry(45, 0, 3.0, 1.5);   // NE, class 1
    data.GenericSCVEntry(45, 0, 3.0, 1.5);   // NE, class 1
    data.GenericSCVEntry(90, 0, 3.0, 0.0);   // E, dry
    data.GenericSCVEntry(180, 0, 0.2, 12.0); // S, class 5 (calm wind)
    data.GenericSCVEntry(270, 0, 5.0, 60.0); // W, class 7
    data.GenericSCVEntry(300, 0, 5.0, 9999); // no rain value
    data.SetTotalErrorCount(1);
    data.SetIsRainRateMode(true);
    data.DateRange().SetDate(2010, 7, 1, 0);
    data.DateRange().SetDate(2010, 7, 1, 6);
    TFrequencyView view;
    view.DisplayType = dtRainRate;
    view.FlowVector = true;
    view.Percents = true;
    view.Knots = true;
    view.DecimalSeparator = ",";
    WriteAll(TFrequencyTable(data, *GlobalWindDirections, view), {"STN", ""});
    ExpectGolden("rain8");
}

// A run that accepted nothing still writes both sections, with empty dates.
TEST_F(ReportGolden, NothingAccepted) {
    ResetGlobalWindDirections(4);
    TFrequencyView view;
    view.DisplayType = dtStability;
    WriteAll(TFrequencyTable(data, *GlobalWindDirections, view), {"", ""});
    ExpectGolden("empty-stability");
}
