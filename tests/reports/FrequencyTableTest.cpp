/*
 * Checks the frequency table built from a filled accumulator, the global direction sectors and a
 * view: its grids, captions, labels, totals and the report text that `FrequencyReportText` writes
 * from it. Each test fills the fixture's `WRData` through the entry operations (`SEntry`,
 * `GenericSCVEntry`, `AKTEntry`, `PEntry`), builds a table through `Table()` with the view it
 * needs, and reads the result back. `SetUp` starts every test from 16 sectors and the default
 * classes, and `TearDown` resets both globals again, so a test may change them freely. Column
 * widths of the grid and the date caption are free functions, tested on their own at the end.
 */
#include "reports/FrequencyTable.h"
#include "engine/KVRDATA.h"
#include "reports/FrequencyReport.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// The first report line that starts with aPrefix, without its line end.
std::string LineStarting(const std::string& aReport, const std::string& aPrefix) {
    // The search includes the preceding CRLF, so a line at the very start of the report is not
    // found, and a missing prefix gives an empty string.
    const auto start = aReport.find("\r\n" + aPrefix);
    if (start == std::string::npos)
        return {};
    // Adding 2 skips the CRLF. On the last line no CRLF follows, so `find` gives `npos`, the
    // length becomes huge and `substr` takes the rest of the report.
    return aReport.substr(start + 2, aReport.find("\r\n", start + 2) - start - 2);
}
} // namespace

// Accumulators are filled through their entry operations, as a processing run fills them.
class FrequencyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With 16 sectors the grid has rows 1 to 16 for sectors, so the summary rows the tests
        // index are 17 to 20.
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    // Valid hours of 3 m/s (class 1 of the defaults) in the sector centred on aDirection.
    void Add(int aDirection, int aHours, double aSpeed = 3.0) {
        // Each call of `SEntry` counts one hour, so `aHours` calls give that many hours in the
        // cell of the sector and speed class.
        for (int k = 0; k < aHours; ++k)
            data.SEntry(aDirection, aSpeed, 0);
    }
    TFrequencyTable Table(TFrequencyView aView = {}) {
        // A new table is built on each call from the current accumulator, so entries made after an
        // earlier call show in the next table.
        return TFrequencyTable(data, *GlobalWindDirections, aView);
    }

    // Fresh for each test, since gtest builds a new fixture object per test; within a test every
    // `Table()` call reads the same accumulator.
    WRData data;
};

// With 16 sectors the flow vector shifts by half, 8 sectors, so the row labelled north shows the
// counts of the south sector and the reverse, while the labels stay in place.
TEST_F(FrequencyTableTest, FlowVectorShiftsValuesNotLabels) {
    Add(180, 5); // sector 8 of 16
    Add(0, 2);   // sector 0
    // Both modes run over the same hours, so only the view differs between the two passes.
    for (bool flow : {false, true}) {
        TFrequencyView view;
        view.FlowVector = flow;
        auto table = Table(view);
        EXPECT_EQ(table.Shift(), flow ? 8 : 0);
        const auto grid = table.Grid(fgCount);
        // Each of the 16 sectors spans 22.5 degrees, so sector 0 centred on 0 runs from 360 -
        // 11.25 = 348.75 to 11.25, and row 9 holds sector 8 centred on 180.
        EXPECT_EQ(grid[1][1], "348.75 - 11.25");
        EXPECT_EQ(grid[9][1], "168.75 - 191.25");
        EXPECT_EQ(grid[1][3], flow ? "5" : "2") << "row of the north sector";
        EXPECT_EQ(grid[9][3], flow ? "2" : "5") << "row of the south sector";
        EXPECT_EQ(grid[1].back(), flow ? "5" : "2") << "row totals follow the values";
        // `GetValue` takes the class index first and the sector second, and returns the shifted
        // value, the same one the grid shows.
        EXPECT_EQ(table.GetValue(1, 0), flow ? 5 : 2);
    }
}

// With an odd count no sector lies opposite another: the flow vector names each row with its sector
// turned by 180 degrees, so that the counts of the north sector are said to blow to 144 - 216.
TEST_F(FrequencyTableTest, FlowVectorTurnsOddSectorCountsByHalfACircle) {
    // Five sectors of 72 degrees each, so sector 0 spans 324 - 36 and sector 2 spans 108 - 180.
    ResetGlobalWindDirections(5);
    Add(0, 4);   // sector 0: 324 - 36
    Add(144, 1); // sector 2: 108 - 180
    TFrequencyView view;
    view.FlowVector = true;
    const auto table = Table(view);
    const auto grid = table.Grid(fgCount);
    // The rows are keyed by their label, so the check holds whatever row a turned sector lands in.
    std::map<std::string, std::string> totalByLabel;
    for (int r = 1; r <= 5; ++r)
        totalByLabel[grid[r][1]] = grid[r].back();
    // Sector 0 turned by 180 gives 324 + 180 = 504, taken as 144, up to 36 + 180 = 216. Sector 2
    // gives 288 up to 360, written as 0.
    EXPECT_EQ(totalByLabel["144 - 216"], "4");
    EXPECT_EQ(totalByLabel["288 - 0"], "1");
    EXPECT_EQ(totalByLabel.size(), 5u) << "five distinct turned sectors";
    // With compass names the row that carries the 4 north hours must be named S.
    view.Degrees = false;
    const auto names = Table(view).Grid(fgCount);
    for (int r = 1; r <= 5; ++r) {
        if (names[r].back() == "4")
            EXPECT_EQ(names[r][1], "S");
    }
    // The report writes the same turned angles.
    const std::string report = FrequencyReportText(table, {});
    // A report line has a 20-character label and then 13 characters per class. Offset 20 is class
    // 0 and offset 33 is class 1, where the 3 m/s hours fall.
    EXPECT_EQ(LineStarting(report, "   144.00 - 216.00").substr(20, 13), "            0");
    EXPECT_EQ(LineStarting(report, "   144.00 - 216.00").substr(33, 13), "            4");
}

// 100 hours in all: 10 north, 89 east and 1 south, so each row's share is easy to check.
TEST_F(FrequencyTableTest, PercentModeAndFrequencyTexts) {
    Add(0, 10);
    Add(90, 89);
    Add(180, 1);
    struct Case {
        bool percents;
        int row;
        const char* cell;
        const char* totalRow;
        const char* totalCaption;
    };
    // North has 10 of the 100 hours, giving 10.000000 in percent or 0.10000 as a fraction. Row 5
    // is the east sector (sector 4) with 89, and row 9 is south with 1. Row 20 is the Total row,
    // and its caption gains "(%)" only in percent mode.
    const Case cases[] = {
        {true, 1, "10.000000", "100.00", "Total (%)"},
        {false, 1, "0.10000", "1.00", "Total"},
        {true, 9, "1.00000", "100.00", "Total (%)"},
        {true, 5, "89.000000", "100.00", "Total (%)"},
    };
    for (const auto& c : cases) {
        TFrequencyView view;
        view.Percents = c.percents;
        const auto grid = Table(view).Grid(fgDistribution);
        EXPECT_EQ(grid[c.row][3], c.cell) << "percent " << c.percents << " row " << c.row;
        EXPECT_EQ(grid[16 + 4].back(), c.totalRow);
        EXPECT_EQ(grid[0].back(), c.totalCaption);
    }
}

// An empty accumulator has a zero total. Every cell, the Sub-Total (row 17) and the Total still
// come out as formatted zeros.
TEST_F(FrequencyTableTest, NothingCountedShowsZeroFrequencies) {
    const auto table = Table();
    const auto dist = table.Grid(fgDistribution);
    EXPECT_EQ(dist[1][2], "0.00000");
    EXPECT_EQ(dist[1].back(), "0.00000");
    EXPECT_EQ(dist[17].back(), "0.00000");
    EXPECT_EQ(dist[20].back(), "0.00");
    EXPECT_EQ(table.Grid(fgCount)[20].back(), "0");
}

TEST_F(FrequencyTableTest, LayoutAndSummaryRows) {
    // 3 hours of class 1 in the north and 2 of class 5 in the east. The 0.1 m/s hour lies below
    // the first bound of 0.5 and is counted as a calm.
    Add(0, 3);
    Add(90, 2, 12.0); // class 5
    data.SEntry(90, 0.1, 0);
    data.SetTotalErrorCount(4);
    const auto count = Table().Grid(fgCount);
    // The rows are the header, 16 sectors, Sub-Total, Calms, Missing/Incomplete and Total. The
    // columns are the index, the label, 6 classes and the row total.
    ASSERT_EQ(count.size(), 16u + 5u);
    ASSERT_EQ(count[0].size(), 6u + 3u);
    EXPECT_EQ(count[0][0], "");
    EXPECT_EQ(count[0][1], "Directions / Wind Classes (m/s)");
    EXPECT_EQ(count[0][2], "0.50 - 2.10");
    EXPECT_EQ(count[0][7], ">= 11.10");
    EXPECT_EQ(count[16][0], "16");
    const std::vector<std::string> subTotal = {"", "Sub-Total", "0", "3", "0", "0", "0", "2", "5"};
    EXPECT_EQ(count[17], subTotal);
    const std::vector<std::string> calms = {"", "Calms", "", "", "", "", "", "", "1"};
    EXPECT_EQ(count[18], calms);
    EXPECT_EQ(count[19][1], "Missing/Incomplete");
    EXPECT_EQ(count[19].back(), "4");
    EXPECT_EQ(count[20][1], "Total");
    // 5 counted hours, 1 calm and 4 missing give 10.
    EXPECT_EQ(count[20].back(), "10");
    // The distribution divides by the full total of 10, not the Sub-Total of 5, so the 3 class-1
    // hours give 0.30000.
    EXPECT_EQ(Table().Grid(fgDistribution)[17][3], "0.30000");
}

TEST_F(FrequencyTableTest, CaptionsByDisplayUnitAndData) {
    struct Case {
        int display;
        bool knots;
        bool rainUse;
        bool dispersion;
        const char* corner;
        const char* first;
        const char* last;
        int columns;
    };
    const Case cases[] = {
        {dtWindSpeed, true, false, false, "Directions / Wind Classes (Knots)", "0.97 - 4.08", ">= 21.58", 6},
        {dtWindSpeed, false, false, false, "Directions / Wind Classes (m/s)", "0.50 - 2.10", ">= 11.10", 6},
        {dtWindSpeed, false, true, false, "Precipitation Intensity (mm/hour)", "0.50 - 2.10", ">= 11.10", 6},
        {dtWindSpeed, true, true, false, "Precipitation Intensity (mm/hour)", "0.50 - 2.10", ">= 11.10", 6},
        {dtStability, false, false, false, "Directions / Stability Classes", "A", "G", 7},
        {dtStability, false, false, true, "Directions / Stability Classes", "I", "Unknown", 7},
        {dtRainRate, false, false, false, "Directions / Rain Rate (mm/hr)", "<= 1.0", ">= 50.0", 8},
    };
    for (const auto& c : cases) {
        // The accumulator is shared across cases, so the flag is set on every pass rather than
        // only where it is true.
        data.FAKTLoaded = c.dispersion;
        TFrequencyView view;
        view.DisplayType = c.display;
        view.Knots = c.knots;
        view.RainUse = c.rainUse;
        const auto table = Table(view);
        const auto captions = table.ClassCaptions();
        ASSERT_EQ(table.GetWindClassesCount(), c.columns) << c.corner;
        ASSERT_EQ(captions.size(), static_cast<size_t>(c.columns));
        EXPECT_EQ(table.CornerCaption(), c.corner);
        EXPECT_EQ(captions.front(), c.first) << c.corner;
        EXPECT_EQ(captions.back(), c.last) << c.corner;
        // Both rain use and the rain-rate display name the calm row "Dry Records".
        EXPECT_EQ(table.CalmLabel(), c.rainUse || c.display == dtRainRate ? "Dry Records" : "Calms");
    }
}

TEST_F(FrequencyTableTest, DispersionFileCaptionsOfTheSpeedDisplay) {
    const double values[] = {1.0, 1.4, 1.9, 2.4, 3.9, 5.5, 7.0, 8.5, 10.1};
    // Nine bounds with a loaded statistics file switch the speed captions to whole numbers; the
    // last class reads ">=" in knots and ">" in m/s.
    SetCurrentWindClasses(values, {}, {});
    data.FAKSLoaded = true;
    TFrequencyView view;
    view.Knots = true;
    auto knots = Table(view).ClassCaptions();
    EXPECT_EQ(knots[3], " 5 - 7");
    EXPECT_EQ(knots[8], ">= 20");
    view.Knots = false;
    EXPECT_EQ(Table(view).ClassCaptions()[8], "> 10");
    view.DisplayType = dtStability;
    EXPECT_EQ(Table(view).GetWindClassesCount(), 6) << "a statistics file alone has six dispersion classes";
    data.FAKTLoaded = true;
    // Loading the dispersion file as well adds a seventh stability class.
    EXPECT_EQ(Table(view).GetWindClassesCount(), 7);
}

TEST_F(FrequencyTableTest, DirectionLabelsInDegreesOrCompassWithUsersSeparator) {
    TFrequencyView view;
    // The separator applies to direction labels, class captions and cell values alike.
    view.DecimalSeparator = ",";
    EXPECT_EQ(Table(view).DirectionLabel(0), "348,75 - 11,25");
    EXPECT_EQ(Table(view).ClassCaptions()[0], "0,50 - 2,10");
    view.Degrees = false;
    EXPECT_EQ(Table(view).DirectionLabel(0), "N");
    EXPECT_EQ(Table(view).DirectionLabel(2), "NE");
    view.DecimalSeparator = ",";
    view.Degrees = true;
    EXPECT_EQ(Table(view).Grid(fgDistribution)[1][2], "0,00000");
}

TEST_F(FrequencyTableTest, BlankSpeedClassShowsEmptyCells) {
    const double values[] = {0.5, 2.1, 3.6, 1000.0};
    // With these four bounds, class 3 of the speed display is blank, which is grid column 5.
    SetCurrentWindClasses(values, {}, {});
    Add(0, 4, 3.0);
    for (auto grid : {fgCount, fgDistribution}) {
        const auto cells = Table().Grid(grid);
        EXPECT_EQ(cells[0][5], "");
        EXPECT_EQ(cells[1][5], "");
        EXPECT_EQ(cells[17][5], "") << "blank classes stay empty in the Sub-Total row";
        EXPECT_NE(cells[1][4], "");
    }
    // In the report a blank class keeps its column width, so the totals stay under "Total".
    const std::string report = FrequencyReportText(Table(), {});
    // The first pass checks the count section. The second starts at "(Normalized)" and checks the
    // distribution section.
    for (size_t from : {size_t(0), report.find("(Normalized)")}) {
        const auto start = report.find("\r\n   348.75 - 11.25  ", from) + 2;
        const auto line = report.substr(start, report.find("\r\n", start) - start);
        // The line holds the label, the 4 classes and the total, each 13 wide, even though one
        // class is blank.
        ASSERT_EQ(line.size(), 20u + 5u * 13u) << line;
        EXPECT_EQ(line.substr(20 + 3 * 13, 13), std::string(13, ' ')) << line;
    }
    // The missing bound belongs to the speed classes; a stability column of the same index keeps its counts.
    data.PEntry(0, 3.0, 4, 0, false);
    TFrequencyView view;
    view.DisplayType = dtStability;
    EXPECT_FALSE(Table(view).IsBlankClass(3));
    EXPECT_EQ(Table(view).Grid(fgCount)[1][5], "1");
}

TEST_F(FrequencyTableTest, RotatingHoursLeaveTheGridSubTotalOnly) {
    // Dispersion-class series: 12 rotating hours (below the calm limit), 5 normal, 2 zero-speed calms.
    for (int k = 0; k < 12; ++k)
        data.AKTEntry(8, 3, 90, 0, 0.3, 0.0, 0, false);
    for (int k = 0; k < 5; ++k)
        data.AKTEntry(8, 3, 90, 0, 4.0, 0.0, 0, false);
    data.AKTEntry(8, 3, 90, 0, 0.0, 0.0, 0, false);
    data.AKTEntry(8, 3, 90, 0, 0.0, 0.0, 0, false);
    ASSERT_EQ(data.RotatedHours(), 12);
    const auto table = Table();
    // The grid Sub-Total holds only the 5 normal hours, while the report line below adds the 12
    // rotating hours: 5 + 12 = 17.
    EXPECT_EQ(table.SubTotal(), 5);
    EXPECT_EQ(table.Calms(), 2);
    const std::string report = FrequencyReportText(table, {});
    const auto line = LineStarting(report, "         Sub-Total: ");
    // Six classes and the total column, each 13 characters after the 20-character label.
    ASSERT_EQ(line.size(), 20u + 7u * 13u);
    EXPECT_EQ(line.substr(line.size() - 13), "           17") << "the report keeps the rotating hours";
}

TEST_F(FrequencyTableTest, RainRateDisplayCountsRainAndDryHours) {
    data.GenericSCVEntry(0, 0, 3.0, 0.5);   // rain class 0, sector 0
    data.GenericSCVEntry(0, 0, 3.0, 60.0);  // rain class 7
    data.GenericSCVEntry(0, 0, 3.0, 0.0);   // dry, sector 0
    data.GenericSCVEntry(90, 0, 3.0, 0.0);  // dry, sector 4
    data.GenericSCVEntry(90, 0, 3.0, 9999); // no rain value: wind only
    data.SEntry(180, 0.2, 0);               // a calm
    data.SetTotalErrorCount(3);
    TFrequencyView view;
    view.DisplayType = dtRainRate;
    const auto table = Table(view); // the accumulator's rain-rate mode is left off on purpose
    const auto count = table.Grid(fgCount);
    // Column 2 is rain class 0 and column 9 is rain class 7. Dry and no-rain hours stay out of the
    // sector cells.
    EXPECT_EQ(count[1][2], "1");
    EXPECT_EQ(count[1][9], "1");
    EXPECT_EQ(count[1].back(), "2") << "row total of the rain hours shown";
    // Every hour is in exactly one of the rows below the sectors, and they add up to the total.
    const std::vector<std::vector<std::string>> summary = {{"Sub-Total", "2"},
                                                           {"Calm/No Rain Value", "2"},
                                                           {"Dry Records", "2"},
                                                           {"Missing/Incomplete", "3"},
                                                           {"Total", "9"}};
    // The header, 16 sectors and five summary rows, one more than the speed display because of the
    // Dry Records row.
    ASSERT_EQ(table.RowCount(), 17 + 5);
    for (size_t k = 0; k < summary.size(); ++k) {
        EXPECT_EQ(count[17 + k][1], summary[k][0]);
        EXPECT_EQ(count[17 + k].back(), summary[k][1]) << summary[k][0];
    }
    // The report says the same, its rows total the rain hours, and its calm figure is the calm winds.
    const std::string report = FrequencyReportText(table, {});
    const auto row = LineStarting(report, "   348.75 - 11.25  ");
    ASSERT_EQ(row.size(), 20u + 9u * 13u);
    EXPECT_EQ(row.substr(row.size() - 13), "            2");
    int sum = 0;
    for (const char* label : {"         Sub-Total: ", "Calm/No Rain Value: ", "       Dry Records: ",
                              "Missing/Incomplete: "}) {
        const auto line = LineStarting(report, label);
        ASSERT_FALSE(line.empty()) << label;
        sum += std::stoi(line.substr(line.size() - 13));
    }
    // 2 rain hours + 2 calm or no-rain hours + 2 dry + 3 missing = 9, the Total.
    EXPECT_EQ(sum, 9);
    EXPECT_EQ(LineStarting(report, "             Total: ").substr(20), std::string(90, ' ') + "9");
    EXPECT_EQ(LineStarting(report, "             Calms: "), "") << "dry hours are not called calms";
    // 2 dry hours of 9 give 22.22%, and the single calm wind gives 1 / 9 = 11.11%.
    EXPECT_EQ(LineStarting(report, "Frequency of Dry Records: "), "Frequency of Dry Records: 22.22%");
    EXPECT_EQ(LineStarting(report, "Frequency of Calm Winds: "), "Frequency of Calm Winds: 11.11%");
}

// Each class caption ends where its column of values ends, with a blank before it, however long.
TEST_F(FrequencyTableTest, ReportHeaderCaptionsSitOverTheirColumns) {
    struct Case {
        std::vector<double> bounds;
        bool twoLines;
    };
    for (const Case& c : {Case{{0.5, 2.1, 3.6, 5.7, 8.8, 11.1}, false}, Case{{0.5, 7.0, 11.08, 17.11, 21.58}, false},
                          Case{{0.5, 7.0, 111.08, 217.11}, true}}) {
        // The class bounds are set directly; `data.Reset()` then clears the hours of the previous
        // case.
        CurrentWindClasses.Count = static_cast<int>(c.bounds.size());
        for (size_t k = 0; k < c.bounds.size(); ++k)
            CurrentWindClasses.Values[k] = c.bounds[k];
        data.Reset();
        Add(0, 3, 2.0);
        const auto table = Table();
        const std::string report = FrequencyReportText(table, {});
        const std::string header = LineStarting(report, "   Wind Direction   ");
        const std::string body = LineStarting(report, "   348.75 - 11.25  ");
        ASSERT_EQ(header.size(), body.size()) << "Total ends over its column";
        const auto captions = table.ClassCaptions();
        std::string above;
        if (c.twoLines) {
            const auto at = report.find(header);
            // Searching back from 3 characters before the header skips the CRLF that ends the line
            // above, so `start` is where that line begins.
            const auto start = report.rfind("\r\n", at - 3) + 2;
            above = report.substr(start, at - 2 - start);
        }
        for (size_t k = 0; k < captions.size(); ++k) {
            const size_t end = 20 + 13 * (k + 1); // one past the last character of column k
            EXPECT_NE(header[end - 1], ' ') << captions[k];
            // For two-line captions the upper and lower parts of the same 13-wide column are
            // joined. Spaces are dropped, so only the characters and their columns are compared.
            const std::string cell = (above.empty() ? "" : above.substr(end - 13, 13)) + header.substr(end - 13, 13);
            std::string compact = cell;
            std::erase(compact, ' ');
            std::string expected = captions[k];
            std::erase(expected, ' ');
            EXPECT_EQ(compact, expected) << "column " << k;
            // The first character of each column is blank, so adjacent captions never run
            // together.
            EXPECT_EQ(header[end - 13], ' ') << captions[k];
        }
    }
}

// Each case holds the grid width, the class count, the scroll-bar width and the expected widths:
// the index, the label, one per class and the total.
TEST(FrequencyGridColumnWidths, SharesTheWidthAndGivesTheRestToTotal) {
    struct Case {
        int width, classes, scrollBar;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // 0.03 * 500 = 15, 0.2 * 500 = 100, 385 / 8 = 48.125 -> 48; rest 500 - 115 - 288 - 17
        {500, 6, 17, {15, 100, 48, 48, 48, 48, 48, 48, 80}},
        // 0.03 * 250 = 7.5 -> 8 (half to even), 0.2 * 250 = 50, 192.5 / 3 = 64.17 -> 64
        {250, 1, 0, {8, 50, 64, 128}},
        // 0.03 * 350 = 10.5 -> 10 (half to even)
        {350, 1, 0, {10, 70, 90, 180}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyGridColumnWidths(c.width, c.classes, c.scrollBar), c.expected) << c.width;
}

TEST(DateCaption, ReplacesAnEarlierDateSpan) {
    TDateRangeContainer range;
    // With an empty range, the earlier span from "Dates:" on is cut off and nothing is appended.
    EXPECT_EQ(DateCaption("Station 1  Dates: old ... older", range), "Station 1  ");
    range.SetDate(2001, 1, 1, 1);
    // The two calls give the range its first and last hour.
    range.SetDate(2001, 12, 31, 24);
    const std::string once = DateCaption("Station 1", range);
    EXPECT_EQ(once, "Station 1  Dates: " + range.GetStartDateText() + " ... " + range.GetEndDateText());
    // Applying the caption to its own output replaces the span instead of adding a second one.
    EXPECT_EQ(DateCaption(once, range), once);
}
