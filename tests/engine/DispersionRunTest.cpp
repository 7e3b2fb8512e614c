// Dispersion-class data through the processing run into the accumulator: AKTerm series, AUSTAL time
// series, Monin-Obukhov files and AKS statistics, with the run's class, rain and precipitation choices.

#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Fixture paths hang off the KAVREL_FIXTURES macro set at build time; the shared real files use
// KAVREL_SHARED_DATA the same way.
std::string Fixture(const std::string& aRelative) {
    return std::string(KAVREL_FIXTURES) + "/" + aRelative;
}

std::string SharedData(const std::string& aRelative) {
    return std::string(KAVREL_SHARED_DATA) + "/" + aRelative;
}

// Keeps each error the run reports instead of showing it, so Add can print the last one and tests
// can count them.
class TRecordingMessages : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    std::vector<std::string> Errors;
};

class DispersionRun : public ::testing::Test {
protected:
    // Sixteen sectors are set for each test; TearDown puts directions and wind classes back to
    // their defaults because both are process-wide and readers such as the AKTerm one replace the
    // wind classes.
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    // Adds a file through the run and, on failure, names the path and the last recorded error;
    // tests that expect a file to be refused call AddMetFile directly instead.
    bool Add(const std::string& aPath) {
        const bool ok = run.AddMetFile(aPath);
        EXPECT_TRUE(ok) << aPath << (messages.Errors.empty() ? "" : ": " + messages.Errors.back());
        return ok;
    }
    // Hours of dispersion class k (0-based) in every sector, calm and rotating: all classes counted.
    int ClassHours(int k) const {
        // Calm and rotating hours sit in their own per-class counters, so they are added to the
        // sector totals to get every hour of the class.
        int n = data.RetAKTCalmStab(k) + data.RetAKTRotatedStab(k);
        for (int s = 0; s < MaxWindSectors; ++s)
            n += data.RetAKTStabTotal(k, s);
        return n;
    }
    // Hours of classes 0 to aClasses - 1 in order, so a whole list can be compared at once.
    std::vector<int> ClassHoursList(int aClasses) const {
        std::vector<int> v;
        for (int k = 0; k < aClasses; ++k)
            v.push_back(ClassHours(k));
        return v;
    }
    // Valid hours by speed class of the selected classes.
    std::vector<int> SpeedClassHours() const {
        // Retrieve counts by speed class and sector; summed over the sectors this gives one count
        // per speed class, which in the new-layout test adds up to Valid (7), not to Total.
        std::vector<int> v(MaxWindClasses, 0);
        for (int c = 0; c < MaxWindClasses; ++c)
            for (int s = 0; s < MaxWindSectors; ++s)
                v[c] += data.Retrieve(c, s);
        return v;
    }
    // Unlike ClassHours this reads RetAKTStab, which follows the selection: after Reprocess with
    // one class selected, only that class keeps its hours here.
    int SelectedClassHours(int k) const {
        int n = 0;
        for (int s = 0; s < MaxWindSectors; ++s)
            n += data.RetAKTStab(k, s);
        return n;
    }
    // Only calms that were given a direction; a calm without one is counted by class alone.
    int CalmsInSectors() const { return std::accumulate(data.CalmByDir, data.CalmByDir + MaxWindSectors, 0); }

    // Members are built in declaration order: temp must exist before folders points at it, and
    // data and messages before run, which is built from both.
    TempDir temp;
    TScopedAppFolders folders{temp.Path()}; // the rain classes come from a settings file of our own
    WRData data;
    TRecordingMessages messages;
    TProcessingRun run{data, messages};
};

} // namespace

TEST_F(DispersionRun, AKTermNewLayoutByClassSpeedAndRotation) {
    ASSERT_TRUE(Add(Fixture("akterm/new-layout.akterm")));
    EXPECT_EQ(data.TypeFlag, 14);
    EXPECT_EQ(run.Files()[0].FormatLabel, "AKT");
    EXPECT_EQ(run.Files()[0].ErrorCount, 6);
    EXPECT_EQ(CurrentWindClasses.Count, 9) << "the dispersion speed classes replace the six defaults";
    EXPECT_TRUE(data.AKTLoaded());

    // Total 10 splits into 7 valid, 1 calm and 2 rotating hours, and the per-class list below adds
    // up to the same 10.
    EXPECT_EQ(data.AKTGetTotal(), 10);
    EXPECT_EQ(data.Total, 10);
    EXPECT_EQ(data.Valid, 7);
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.RotatedHours(), 2);
    // The calm without a direction (999, speed 0) is a calm of its class, in no sector.
    EXPECT_EQ(CalmsInSectors(), 0);
    EXPECT_EQ(data.RetAKTCalmStab(4), 1);
    EXPECT_EQ(data.RetAKTRotatedStab(1), 1);
    EXPECT_EQ(data.RetAKTRotatedStab(3), 1);
    EXPECT_THAT(ClassHoursList(7), ElementsAre(1, 3, 2, 1, 1, 1, 1));
    // 4.2 and 5.14 m/s in 3.85-5.45, 2.5 m/s twice in 2.35-3.85, 2.0 m/s twice in 1.85-2.35, 6.0
    // in 5.45-6.95.
    EXPECT_THAT(SpeedClassHours(), ElementsAre(0, 0, 2, 2, 2, 1, 0, 0, 0));
    EXPECT_EQ(data.Retrieve(4, SectorIndex(270, 0)), 1);

    // One class selected: the all-class arrays stay, the counts follow the choice.
    struct Case {
        int selected, total, valid, rotated;
    } cases[] = {{1, 3, 2, 1}, {6, 1, 1, 0}, {4, 1, 0, 0}, {5, 1, 1, 0}, {7, 10, 7, 2}};
    for (const auto& c : cases) {
        run.SelectedDispersionClass = c.selected;
        run.Reprocess();
        EXPECT_EQ(data.Total, c.total) << c.selected;
        EXPECT_EQ(data.Valid, c.valid) << c.selected;
        EXPECT_EQ(data.RotatedHours(), c.rotated) << c.selected;
        EXPECT_EQ(data.AKTGetTotal(), 10) << c.selected;
        EXPECT_THAT(ClassHoursList(7), ElementsAre(1, 3, 2, 1, 1, 1, 1)) << c.selected;
    }
}

TEST_F(DispersionRun, AKTermOldLayoutInKnotClasses) {
    const double classes[] = {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    SetCurrentWindClasses(classes, {}, {});
    ASSERT_TRUE(Add(Fixture("akterm/old-layout.akt")));
    EXPECT_EQ(CurrentWindClasses.Values[1], 1.0) << "a set of nine classes stays";
    EXPECT_EQ(run.Files()[0].ErrorCount, 6);
    EXPECT_EQ(data.Total, 4);
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.CalmByDir[0], 1) << "the calm reported with direction 0";
    // 10 knots in 8-10, 3 knots in 3-3, 1 knot below 2: the lowest class.
    EXPECT_THAT(SpeedClassHours(), ElementsAre(1, 1, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ(data.Retrieve(4, SectorIndex(270, 0)), 1);
    EXPECT_EQ(data.Retrieve(1, 0), 1) << "36 tens of degrees is north";
    // 10 + 3 + 1 = 14 knots spread over all four records, the calm counting as one of them.
    EXPECT_DOUBLE_EQ(data.GetAvgWindSpeed(true), 14.0 / 4);
    EXPECT_EQ(run.Files()[0].Span.StartHour(), 1) << "the span starts at the first record";
    // No sector outside the circle was counted.
    int sectors = 0;
    for (int s = 0; s < MaxWindSectors; ++s)
        sectors += data.TotByDir[s];
    // Four records less the calm, which is kept in CalmByDir rather than TotByDir, leave three
    // sector hours.
    EXPECT_EQ(sectors, 3);
}

TEST_F(DispersionRun, RainDaysAndOnlyRainingHours) {
    const double classes[] = {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    SetCurrentWindClasses(classes, {}, {});
    ASSERT_TRUE(Add(Fixture("akterm/rain-layout.akterm")));
    EXPECT_EQ(data.TypeFlag, 19);
    EXPECT_EQ(run.Files()[0].FormatLabel, "AKT (Rain)");
    EXPECT_EQ(CurrentWindClasses.Values[1], DispersionWindClassValues[1]) << "always the dispersion classes";
    // 2.4 mm, 0.3 mm, 0.2 mm, 12.5 mm: the last day is counted at the end of the file.
    EXPECT_EQ(data.RainDaysCount(), 3);
    EXPECT_EQ(run.Summary(false).RainDays, 3);
    EXPECT_EQ(data.Total, 32);
    EXPECT_DOUBLE_EQ(data.GetMaxRainRate(), 12.0);
    // 28 of the 32 hours carry rain; that is the Total once only raining hours are counted below.
    EXPECT_EQ(data.GetRainHours(), 28);

    data.SetOnlyRainHours(true);
    run.Reprocess();
    EXPECT_EQ(data.Total, 28);
    EXPECT_EQ(data.RainDaysCount(), 3) << "dry hours still close their days";
    // Switched back so the class selection that follows counts dry hours too.
    data.SetOnlyRainHours(false);

    run.SelectedDispersionClass = 3; // III2: day 2, one raining hour of 0.3 mm
    run.Reprocess();
    EXPECT_EQ(data.Total, 3);
    EXPECT_EQ(data.GetRainHours(), 1);
    EXPECT_EQ(data.RainDaysCount(), 3) << "rain days are days of the series, whatever the class";
}

TEST_F(DispersionRun, AustalTimeSeriesAndMoninObukhovFiles) {
    ASSERT_TRUE(Add(Fixture("austalz/classes.dmna")));
    EXPECT_EQ(data.TypeFlag, 17);
    EXPECT_EQ(run.Files()[0].FormatLabel, "AustalZ");
    EXPECT_EQ(run.Files()[0].Years, "1995 1996");
    EXPECT_EQ(run.Files()[0].ErrorCount, 3);
    EXPECT_EQ(CurrentWindClasses.Count, 9);
    EXPECT_THAT(ClassHoursList(7), ElementsAre(1, 2, 1, 0, 1, 1, 0));
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.RotatedHours(), 1);

    // Clears the run's files and restores the six default speed classes, which the AustalZ file
    // had replaced by nine, before the next format is read.
    run.ClearAll();
    ResetCurrentWindClasses();
    ASSERT_TRUE(Add(Fixture("moninobukhov/series.csv")));
    EXPECT_EQ(data.TypeFlag, 18);
    EXPECT_EQ(data.GetStationId(), "99999");
    EXPECT_EQ(run.Files()[0].Station, "99999") << "taken after the read";
    EXPECT_EQ(data.Total, 3);
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.GetTotalHours(), 3);
    EXPECT_FALSE(data.AKTLoaded());
    EXPECT_EQ(data.TotByDir[SectorIndex(205.5, 0)], 1);
}

TEST_F(DispersionRun, StatisticsFileOneClassOrAll) {
    ASSERT_TRUE(Add(Fixture("aks/plain.aks")));
    EXPECT_EQ(data.TypeFlag, 15);
    EXPECT_TRUE(data.AKSLoaded());
    EXPECT_EQ(run.Files()[0].Station, "3456789 5432198 ");
    EXPECT_EQ(run.AKSDateRange, "01.01.1995-31.12.2004");
    EXPECT_EQ(run.Files()[0].Years, "1995 1996 1997 1998 1999 2000 2001 2002 2003 2004");
    EXPECT_EQ(run.PrecipitationChoices, std::vector<std::string>{"Total"});
    EXPECT_EQ(data.RainClassesCount(), 0) << "the file's blocks are the rain classes: none";

    // Class d holds 9 (d + 1) hours in the ten-degree columns and 9 at 360 degrees.
    const int all = 9 * 21 + 54;
    EXPECT_EQ(data.Total, all);
    EXPECT_EQ(data.AKSGetTotal(6), all);
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(SelectedClassHours(d), 9 * (d + 1) + 9) << d;
    EXPECT_EQ(data.CalmWinds, 0) << "the lowest speed class stands for 2 knots, not a calm";
    const int representative[] = {2, 3, 4, 6, 9, 12, 15, 18, 20}; // knots of each speed class
    double knots = 0;
    // Each of the nine speed classes holds 27 hours (9 × 27 = 243), so WSPDTotal is the sum of the
    // representative knots times 27.
    for (int k : representative)
        knots += k * (21.0 + 6.0);
    EXPECT_DOUBLE_EQ(data.WSPDTotal, knots);

    // Index 2 keeps 9 × 3 + 9 = 36 hours and index 0 keeps 18; both 6 and 7 keep all six rows.
    struct Case {
        int selected;
        std::vector<int> rows; // AKTStabArray row sums, classes I..V
    } cases[] = {
        {2, {0, 0, 36, 0, 0, 0}},
        {0, {18, 0, 0, 0, 0, 0}},
        {6, {18, 27, 36, 45, 54, 63}}, // "Unknown" is no class of a statistics file: all of them
        {7, {18, 27, 36, 45, 54, 63}},
    };
    for (const auto& c : cases) {
        run.SelectedDispersionClass = c.selected;
        run.Reprocess();
        std::vector<int> rows;
        for (int d = 0; d < 6; ++d)
            rows.push_back(SelectedClassHours(d));
        EXPECT_EQ(rows, c.rows) << c.selected;
        // Total follows the selection while AKSGetTotal(6) keeps the whole file.
        EXPECT_EQ(data.Total, std::accumulate(c.rows.begin(), c.rows.end(), 0)) << c.selected;
        EXPECT_EQ(data.AKSGetTotal(6), all) << c.selected;
    }
}

TEST_F(DispersionRun, StatisticsFileOfSevenClassesWraps) {
    ASSERT_TRUE(Add(Fixture("aks/seven-classes.aks")));
    // The seventh table (ten times class I) is counted as class I again.
    EXPECT_EQ(data.AKSGetTotal(0), 18 + 9 * 20);
    EXPECT_EQ(data.AKSGetTotal(1), 27);
    // The whole-file total grows by the same 180.
    EXPECT_EQ(data.AKSGetTotal(6), 9 * 21 + 54 + 180);
    EXPECT_EQ(run.Files()[0].ErrorCount, 0);
}

TEST_F(DispersionRun, StatisticsFilePrecipitationChoice) {
    ASSERT_TRUE(Add(Fixture("aks/rain-blocks.aks")));
    EXPECT_THAT(run.PrecipitationChoices,
                ElementsAre("0.0 - 0.1 mm/h", "0.1 - 1.0 mm/h", "1.0 - 10.0 mm/h", "Total"));
    // -1 means no block is chosen, so every block counts; index 3, Total, below does the same.
    EXPECT_EQ(run.SelectedPrecipitation, -1);
    const int table = 9 * 21 + 54;
    // Six blocks of 243 hours each: one dry block and five that hold rain hours.
    EXPECT_EQ(data.Total, 6 * table) << "the wind rows of every block";
    EXPECT_EQ(data.RainClassesCount(), 2) << "the dry block is no rain class";
    EXPECT_EQ(data.GetDryHours(), table);
    EXPECT_EQ(data.GetRainHours(), 5 * table);
    EXPECT_DOUBLE_EQ(data.RainClasses().ClassEnd(1), 10.0);

    // Index 1 is the 0.1 - 1.0 mm/h choice; its hours come to two tables, 486, all of them rain
    // hours.
    run.SelectedPrecipitation = 1;
    run.Reprocess();
    EXPECT_EQ(data.Total, 2 * table);
    EXPECT_EQ(data.GetRainHours(), 2 * table);
    EXPECT_EQ(data.GetDryHours(), 0);
    EXPECT_THAT(run.PrecipitationChoices,
                ElementsAre("0.0 - 0.1 mm/h", "0.1 - 1.0 mm/h", "1.0 - 10.0 mm/h", "Total"))
        << "the choices stay while a block is selected";

    // Rain hours of class III1 only, while the wind counts of all blocks follow the same class.
    run.SelectedPrecipitation = -1;
    run.SelectedDispersionClass = 2;
    run.Reprocess();
    // Class index 2 holds 36 hours in each table: 5 × 36 = 180 rain hours in the five rain blocks
    // and 6 × 36 = 216 in all.
    EXPECT_EQ(data.GetRainHours(), 5 * 36);
    EXPECT_EQ(data.Total, 6 * 36);

    // The last choice is "Total" as well.
    run.SelectedDispersionClass = 7;
    run.SelectedPrecipitation = 3;
    run.Reprocess();
    EXPECT_EQ(data.Total, 6 * table);
}

TEST_F(DispersionRun, StatisticsFileWithMoreRainClassesThanKept) {
    // Writes ten rain blocks, each a heading and 54 rows of 36 columns with a single 1 in the
    // first column, so every block holds 54 hours.
    std::string text = "Ort\n1995-1996\nKlassen\n1 h\n";
    for (int b = 1; b <= 10; ++b) {
        text += "Niederschlag: " + std::to_string(b) + ".0 - " + std::to_string(b + 1) + ".0 mm/h\n";
        for (int row = 0; row < 54; ++row) {
            for (int c = 0; c < 36; ++c)
                text += c == 0 ? "1" : " 0";
            text += "\n";
        }
    }
    const std::string path = temp.Path() + "ten.aks";
    std::ofstream(path) << text;
    ASSERT_TRUE(Add(path));
    EXPECT_EQ(data.RainClassesCount(), MaxRainRateClasses);
    EXPECT_EQ(data.GetRainHours(), 10 * 54) << "no hour is lost";
    // The last kept class ends at 11.0 mm/h, the end of the tenth block.
    EXPECT_DOUBLE_EQ(data.RainClasses().ClassEnd(MaxRainRateClasses - 1), 11.0);
    ASSERT_EQ(messages.Errors.size(), 1u);
    EXPECT_THAT(messages.Errors[0], ::testing::HasSubstr("10 precipitation classes"));
    run.Reprocess();
    EXPECT_EQ(messages.Errors.size(), 1u) << "told once, when the file is added";
    // Eleven choices: one per block of the file plus Total, not one per kept class.
    EXPECT_EQ(run.PrecipitationChoices.size(), 11u);
}

// ---------------------------------------------------------------------------------------------------------
// Real files. The expected figures come from the scripts beside the fixtures:
//   python3 tests/fixtures/akterm/count_akterm.py ../shared/data/akterm/<file>
//   python3 tests/fixtures/austalz/count_dmna.py ../shared/data/austal-dmna/<file>

TEST_F(DispersionRun, RealAKTermFiles) {
    // Each file is checked with all hours, then again with only raining hours, whose Total must
    // equal rainHours.
    struct Case {
        const char* file;
        int records, errors;
        std::vector<int> byClass; // I .. Unknown
        std::vector<int> bySpeed;
        int calm, rotating, rainDays, rainHours;
    } cases[] = {
        {"akterm/readmet_testfile.akterm",
         916,
         0,
         {13, 53, 721, 129, 0, 0, 0},
         {26, 34, 67, 234, 194, 188, 116, 51, 6},
         0,
         0,
         0,
         0},
        {"akterm/austaltools_example.akterm",
         312,
         0,
         {0, 13, 251, 48, 0, 0, 0},
         {7, 13, 15, 88, 66, 53, 39, 21, 10},
         0,
         0,
         0,
         0},
        // Anonymised directions below zero are missing: single ones become rotating hours, runs are errors.
        {"akterm/readmet_testfile_extended.akterm",
         90,
         175,
         {2, 31, 42, 5, 1, 9, 0},
         {23, 11, 6, 42, 6, 0, 0, 0, 0},
         1,
         1,
         2,
         28},
    };
    for (const auto& c : cases) {
        // GTEST_SKIP returns from the whole test, so a missing file skips the later cases as well.
        if (!fs::exists(SharedData(c.file)))
            GTEST_SKIP() << "no shared data folder";
        // Each file is counted on its own; ClearAll drops the previous file's counts.
        run.ClearAll();
        ASSERT_TRUE(Add(SharedData(c.file)));
        EXPECT_EQ(data.Total, c.records) << c.file;
        EXPECT_EQ(run.Files()[0].ErrorCount, c.errors) << c.file;
        EXPECT_EQ(ClassHoursList(7), c.byClass) << c.file;
        EXPECT_EQ(SpeedClassHours(), c.bySpeed) << c.file;
        EXPECT_EQ(data.CalmWinds, c.calm) << c.file;
        EXPECT_EQ(data.RotatedHours(), c.rotating) << c.file;
        EXPECT_EQ(data.RainDaysCount(), c.rainDays) << c.file;
        EXPECT_EQ(run.Files()[0].Years, "2000") << c.file;
        data.SetOnlyRainHours(true);
        run.Reprocess();
        EXPECT_EQ(data.Total, c.rainHours) << c.file;
        // Switched back so the next file is counted with dry hours again.
        data.SetOnlyRainHours(false);
    }
    // The toy file of a model's example: one day at 180 degrees and 5 m/s.
    if (fs::exists(SharedData("akterm/example.akterm"))) {
        run.ClearAll();
        ASSERT_TRUE(Add(SharedData("akterm/example.akterm")));
        EXPECT_EQ(data.Total, 24);
        EXPECT_EQ(data.Retrieve(4, SectorIndex(180, 0)), 24);
        EXPECT_EQ(SelectedClassHours(2), 24);
    }
}

TEST_F(DispersionRun, RealAustalTimeSeries) {
    const std::string file = SharedData("austal-dmna/readmet_zeitreihe.dmna");
    if (!fs::exists(file))
        GTEST_SKIP() << "no shared data folder";
    ASSERT_TRUE(Add(file));
    EXPECT_EQ(data.Total, 1138);
    EXPECT_EQ(run.Files()[0].ErrorCount, 0) << "the missing closing line of the cut file is no error";
    EXPECT_THAT(ClassHoursList(7), ElementsAre(21, 84, 871, 162, 0, 0, 0));
    EXPECT_THAT(SpeedClassHours(), ElementsAre(65, 63, 71, 243, 262, 232, 117, 71, 14));
    EXPECT_EQ(run.Files()[0].Years, "2000");

    // A series without a roughness length in its header cannot be classed: it is not taken.
    run.ClearAll();
    // Called directly rather than through Add, whose EXPECT_TRUE would fail on the refusal this
    // case expects.
    EXPECT_FALSE(run.AddMetFile(SharedData("austal-dmna/austaltools_zeitreihe.dmna")));
    EXPECT_THAT(messages.Errors.back(), ::testing::HasSubstr("Unknown file format"));
}

TEST_F(DispersionRun, StatisticsRowThatCannotBeReadKeepsItsSlot) {
    std::ifstream in(Fixture("aks/plain.aks"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_GT(lines.size(), 20u);
    struct Case {
        std::size_t line; // 0-based line of the file damaged; rows start at line 4
        int dispersionClass, rowSum;
    } cases[] = {
        {4, 0, 2},  // the first row: no header line, and class I loses only its own row
        {14, 1, 3}, // a row of class II
    };
    for (const Case& c : cases) {
        std::vector<std::string> damaged = lines;
        // The first '0' of the chosen line becomes 'x', making that one row unreadable while the
        // number of lines stays the same.
        damaged[c.line].replace(damaged[c.line].find('0'), 1, "x");
        const std::string path = temp.Path() + "damaged" + std::to_string(c.line) + ".aks";
        {
            std::ofstream out(path);
            for (const std::string& l : damaged)
                out << l << "\n";
        }
        run.ClearAll();
        ASSERT_TRUE(Add(path)) << c.line;
        EXPECT_EQ(run.Files()[0].ErrorCount, 1) << c.line;
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(data.AKSGetTotal(d), 9 * (d + 1) + 9 - (d == c.dispersionClass ? c.rowSum : 0))
                << "line " << c.line << ", class " << d;
    }
}
