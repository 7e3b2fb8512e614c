/*
 * Checks the report layer that turns wind data into a frequency table: JSON string escaping, the
 * JSON form of a table built from a WRData, and which output files WriteReportFiles creates. The
 * fixture sets the global wind directions to four sectors and clears the wind classes before each
 * test, then restores both afterwards. TFrequencyTable reads these global settings, so they must
 * be fixed before any table is built.
 */
#include "reports/ReportOptions.h"
#include "engine/KVRDATA.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(ReportOptions, JsonStringEscapes) {
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(JsonString("Zürich"), "\"Zürich\"");
}

class ReportOptionsData : public ::testing::Test {
protected:
    void SetUp() override {
        // Four sectors give the 90-degree bins 315-45, 45-135, 135-225 and 225-315 that the JSON
        // is checked for below.
        ResetGlobalWindDirections(4);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    WRData data;
};

TEST_F(ReportOptionsData, JsonTableHoldsNumbersInGridOrder) {
    const double values[] = {0.5, 2.1, 1000.0};
    // Bounds 0.5, 2.1 and 1000 give the class labels "0.50 - 2.10" and ">= 2.10"; the third column
    // has an empty label and null counts.
    SetCurrentWindClasses(values, {}, {});
    data.SEntry(0, 1.0, 0);
    data.SEntry(180, 3.0, 0);
    data.SEntry(180, 3.0, 0);
    // Speed 0.1 lies below the first bound 0.5, so it counts as a calm and not in the grid.
    data.SEntry(90, 0.1, 0);
    data.SetTotalErrorCount(4);
    TReportOptions options;
    options.FlowVector = true;
    const std::string json =
        FrequencyTableJson(TFrequencyTable(data, *GlobalWindDirections, ReportView(options)));
    EXPECT_NE(json.find("\"display\": \"speed\", \"class_unit\": \"m/s\", \"orientation\": \"to\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"classes\": [\"0.50 - 2.10\", \">= 2.10\", \"\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"sectors\": [\"315 - 45\", \"45 - 135\", \"135 - 225\", \"225 - 315\"]"),
              std::string::npos);
    // Flow vector: the north row shows the south sector.
    EXPECT_NE(json.find("\"counts\": [[0, 2, null], [0, 0, null], [1, 0, null], [0, 0, null]]"),
              std::string::npos)
        << json;
    // Row totals sum each sector across the classes and class totals sum each class across the
    // sectors: 1 entry in the first class, 2 in the second.
    EXPECT_NE(json.find("\"row_totals\": [2, 0, 1, 0], \"class_totals\": [1, 2, null]"), std::string::npos)
        << json;
    // Total 8 is subtotal 3 + calms 1 + missing 4; the distribution divides by it, so the 2
    // entries give 0.25 and the 1 entry gives 0.125.
    EXPECT_NE(json.find("\"subtotal\": 3, \"calms\": 1, \"missing\": 4, \"total\": 8"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"distribution\": [[0, 0.25, null], [0, 0, null], [0.125, 0, null], [0, 0, null]]"),
              std::string::npos)
        << json;
}

TEST_F(ReportOptionsData, WritesOnlyTheFilesAsked) {
    const fs::path dir = fs::temp_directory_path() / "kavrel-report-options";
    fs::remove_all(dir);
    fs::create_directories(dir);
    data.SEntry(0, 3.0, 0);
    TReportOptions options;
    options.DisplayType = dtRainRate;
    options.CsvDistFile = (dir / "d.csv").string();
    // The rain-rate display type makes PrepareDataForDisplay switch the data into rain-rate mode.
    PrepareDataForDisplay(data, options);
    EXPECT_TRUE(data.IsRainRateMode());
    TFrequencyTable table(data, *GlobalWindDirections, ReportView(options));
    WriteReportFiles(table, options, {});
    EXPECT_TRUE(fs::exists(dir / "d.csv"));
    // Only CsvDistFile is set, so the fresh folder holds exactly one file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    options.ReportFile = (dir / "missing-folder" / "r.txt").string();
    // A report path inside a folder that does not exist makes WriteReportFiles throw.
    EXPECT_THROW(WriteReportFiles(table, options, {}), std::exception);
    fs::remove_all(dir);
}
