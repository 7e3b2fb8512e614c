/*
 * Tests the wind rose plot options: defaults, setters that store a position in a fixed value list
 * (or -1 for a value not in it), the fallbacks for scaling count and percent, colour interpolation
 * between the set rows of a class table, palette lookup, default scaling values and the sector
 * start-angle check. A second group saves and loads options in a throw-away folder tree built by
 * OptionsStore, where values saved to the per-user hive take the place of the program ini file and
 * a store with neither file gives the defaults. Changed sets, through its setter, each field that
 * ExpectSame compares.
 */
#include "graphics/RosePlotOptions.h"

#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

TEST(WindRoseOptions, DefaultsAndIndexedSetters) {
    TWindRoseOptions o;
    EXPECT_TRUE(o.GridShow());
    EXPECT_EQ(o.GridColor(), 0x800000u);
    EXPECT_EQ(o.GridPenStyle(), Qt::DotLine);
    EXPECT_EQ(o.ResultantVectorPenWidth(), 2);
    EXPECT_EQ(o.ResultantVectorColor(), 0x0000FFu);
    EXPECT_DOUBLE_EQ(o.PetalsSize(), 1.0);
    EXPECT_EQ(o.GridSectors(), 4);
    EXPECT_EQ(o.FontName(), "Arial");
    EXPECT_EQ(o.Scaling(), rsAuto);

    o.SetPetalsSize(0.705);
    EXPECT_EQ(o.FPetalsSize, 3);
    o.SetPetalsSize(0.75);
    EXPECT_EQ(o.FPetalsSize, -1);
    EXPECT_DOUBLE_EQ(o.PetalsSize(), 1.0); // unknown index draws full petals
    o.SetGridSectors(16);
    EXPECT_EQ(o.FGridSectors, 2);
    o.SetGridSectors(12);
    EXPECT_EQ(o.FGridSectors, -1);
    o.SetGridPenStyle(Qt::DashDotDotLine);
    EXPECT_EQ(o.FGridPenStyle, 4);
    o.SetGridPenStyle(Qt::CustomDashLine);
    EXPECT_EQ(o.FGridPenStyle, -1);

    struct Case {
        int value, stored;
    };
    // A scaling count below 10 reads back as 100, so 5 and 9 both give 100, while 10 and 250 are
    // kept as given.
    for (const Case c : {Case{5, 100}, Case{9, 100}, Case{10, 10}, Case{250, 250}}) {
        o.SetScalingCount(c.value);
        EXPECT_EQ(o.ScalingCount(), c.stored) << c.value;
    }
    // A percent of zero or below reads back as 25; 1 and 40 are kept.
    for (const Case c : {Case{0, 25}, Case{-3, 25}, Case{1, 1}, Case{40, 40}}) {
        o.SetScalingPerc(c.value);
        EXPECT_EQ(o.ScalingPerc(), c.stored) << c.value;
    }
}

// Rows that are not set get each channel blended between the nearest set rows above and below, and
// are then marked as set. From black at row 0 to white at row 8 each step adds 255 / 8 = 31.875,
// rounded to 0x20, so row 4 gets 127.5, rounded to 0x80.
TEST(WindRoseOptions, InterpolationSpreadsTheSetColours) {
    std::vector<TRoseClassRow> rows(9, TRoseClassRow{clGraphWhite, 7, false});
    rows[0] = {0x000000, 7, true};
    rows[8] = {0xFFFFFF, 7, true};
    InterpolateRoseColors(rows);
    EXPECT_EQ(rows[1].Color, 0x202020u);
    EXPECT_EQ(rows[2].Color, 0x404040u);
    EXPECT_EQ(rows[4].Color, 0x808080u);
    EXPECT_EQ(rows[8].Color, 0xFFFFFFu);
    for (const auto& r : rows)
        EXPECT_TRUE(r.IsSet);

    // Three set colours: the middle one sits on the middle row; channels move independently.
    std::vector<TRoseClassRow> three(5, TRoseClassRow{clGraphWhite, 7, false});
    three[0] = {0x0000FF, 7, true};
    three[2] = {0x00FF00, 7, true};
    three[4] = {0xFF0000, 7, true};
    InterpolateRoseColors(three);
    // halfway: the rising channel gets Round(127.5) = 128, the falling one 255 + Round(-127.5) = 127
    EXPECT_EQ(three[1].Color, 0x00807Fu);
    EXPECT_EQ(three[2].Color, 0x00FF00u);
    EXPECT_EQ(three[3].Color, 0x807F00u);

    // With no set row at all, every row becomes clGraphWhite, whatever colour it held before.
    std::vector<TRoseClassRow> none(3, TRoseClassRow{0x123456, 7, false});
    InterpolateRoseColors(none);
    EXPECT_EQ(none[1].Color, clGraphWhite);

    std::vector<TRoseClassRow> all(2, TRoseClassRow{0x123456, 7, true});
    all[1].Color = 0x654321;
    InterpolateRoseColors(all); // every row set: nothing moves
    EXPECT_EQ(all[0].Color, 0x123456u);
    EXPECT_EQ(all[1].Color, 0x654321u);
}

// RosePalettes holds six palettes. FindRosePalette returns the index of the palette whose leading
// rows match in both colour and brush, so changing a single brush gives -1.
TEST(WindRoseOptions, PalettesAreFoundByTheirLeadingRows) {
    const auto& palettes = RosePalettes();
    ASSERT_EQ(palettes.size(), 6u);
    EXPECT_EQ(palettes[2].Colors[0], 0x0000FFu); // Rainbow row 1 is red FF0000
    std::vector<TRoseClassRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({palettes[5].Colors[i], palettes[5].Brushes[i], true});
    EXPECT_EQ(FindRosePalette(rows), 5);
    rows[3].Brush = 7;
    EXPECT_EQ(FindRosePalette(rows), -1);
}

TEST(WindRoseOptions, ScalingDefaultsAndSectorAngleLimits) {
    // A zero second argument makes the function return its third argument.
    EXPECT_EQ(DefaultScalingPercent(100, 7, 25), 7); // not 8 from a floating-point ceiling
    EXPECT_EQ(DefaultScalingPercent(300, 7, 25), 3);
    EXPECT_EQ(DefaultScalingPercent(100, 0, 25), 25);
    EXPECT_EQ(DefaultScalingPercent(5, 7, 30), 30);
    EXPECT_EQ(DefaultScalingCount(100, 7, 50), 7);
    EXPECT_EQ(DefaultScalingCount(100, 0, 50), 100);
    EXPECT_EQ(DefaultScalingCount(0, 0, 50), 50);

    struct Case {
        double lo, hi, x;
        bool ok;
    };
    // The accepted region runs clockwise from lo to hi and wraps past 360, so for 348.75 to 11.25
    // the values 355, 5 and 360 pass and 20 fails. An angle equal to an end fails, and equal ends
    // accept any other angle.
    const Case cases[] = {{348.75, 11.25, 355, true}, {348.75, 11.25, 5, true}, {348.75, 11.25, 20, false},
                          {348.75, 11.25, 360, true}, {10, 30, 10, false},      {10, 30, 29.9, true},
                          {45, 45, 45, false},        {45, 45, 100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(SectorStartAngleAccepted(c.lo, c.hi, c.x), c.ok) << c.lo << " " << c.hi << " " << c.x;
}

namespace {
// Settings in a throw-away folder tree: program folder (kavrel.ini) and per-user hive.
struct OptionsStore {
    // Members are initialised in declaration order, so dir must come before folders, which is
    // built from dir's path.
    QTemporaryDir dir;
    std::unique_ptr<TScopedAppFolders> folders;
    OptionsStore() : folders(std::make_unique<TScopedAppFolders>(dir.path().toStdString())) {}
    std::string Ini() const { return AppName().GetAppSettingsName(); }
    std::string Hive() const { return AppName().GetUserSettingsName(); }
    void WriteIni(const std::string& text) const {
        // The fresh temporary tree may lack the ini's folder, and the stream would fail to open
        // without it.
        std::filesystem::create_directories(std::filesystem::path(Ini()).parent_path());
        std::ofstream(Ini()) << text;
    }
};

TWindRoseOptions Changed() {
    TWindRoseOptions o;
    o.SetGridShow(false);
    o.SetGridColor(0x123456);
    o.SetGridPenWidth(3);
    o.SetGridPenStyle(Qt::DashLine);
    o.SetPetalsSize(0.6);
    o.SetPetalsUniform(true);
    o.SetResultantVectorShow(true);
    o.SetResultantVectorColor(0x00FF00);
    o.SetResultantVectorPenWidth(4);
    o.SetResultantVectorPenStyle(Qt::DashDotLine);
    o.SetFontName("Courier New");
    o.SetFontSize(12);
    o.SetFontStyles(rfsBoldItalic);
    o.SetFontColor(0x0000FF);
    o.SetLabelShow(false);
    o.SetGridSectors(16);
    o.SetScaling(rsCount);
    o.SetScalingPerc(40);
    o.SetScalingCount(250);
    return o;
}

void ExpectSame(const TWindRoseOptions& a, const TWindRoseOptions& b) {
    EXPECT_EQ(a.FGridShow, b.FGridShow);
    EXPECT_EQ(a.FGridColor, b.FGridColor);
    EXPECT_EQ(a.FGridPenWidth, b.FGridPenWidth);
    EXPECT_EQ(a.FGridPenStyle, b.FGridPenStyle);
    EXPECT_EQ(a.FPetalsSize, b.FPetalsSize);
    EXPECT_EQ(a.fPetalsUniform, b.fPetalsUniform);
    EXPECT_EQ(a.FResultantVectorShow, b.FResultantVectorShow);
    EXPECT_EQ(a.FResultantVectorColor, b.FResultantVectorColor);
    EXPECT_EQ(a.FResultantVectorPenWidth, b.FResultantVectorPenWidth);
    EXPECT_EQ(a.FResultantVectorPenStyle, b.FResultantVectorPenStyle);
    EXPECT_EQ(a.FFontName, b.FFontName);
    EXPECT_EQ(a.FFontSize, b.FFontSize);
    EXPECT_EQ(a.FFontStyles, b.FFontStyles);
    EXPECT_EQ(a.FFontColor, b.FFontColor);
    EXPECT_EQ(a.FLabelShow, b.FLabelShow);
    EXPECT_EQ(a.FGridSectors, b.FGridSectors);
    EXPECT_EQ(a.fScaling, b.fScaling);
    EXPECT_EQ(a.fScalingPerc, b.fScalingPerc);
    EXPECT_EQ(a.fScalingCount, b.fScalingCount);
}
} // namespace

// Even options that differ from the defaults in every field go back to the defaults when nothing
// is stored.
TEST(WindRoseOptionsStore, NothingStoredGivesTheDefaults) {
    OptionsStore store;
    TWindRoseOptions o = Changed();
    o.LoadFromFile(store.Ini(), store.Hive());
    ExpectSame(o, TWindRoseOptions());
}

// The ini holds other values for GridShow and FontName; loading must give the saved hive values
// instead.
TEST(WindRoseOptionsStore, SavedValuesComeBackAndHideTheIniFile) {
    OptionsStore store;
    store.WriteIni("[WindRoseOptions]\r\nGridShow=1\r\nFontName=Times\r\n");
    Changed().SaveToFile(store.Hive());
    TWindRoseOptions o;
    o.LoadFromFile(store.Ini(), store.Hive());
    ExpectSame(o, Changed());
}

// With only the ini present its keys are read. GridSectors=1 is a list position meaning 8 sectors,
// scaletype=2 is rsCount, scalepercent=0 falls back to 25, and keys that are absent keep their
// defaults.
TEST(WindRoseOptionsStore, IniFileIsTheFallback) {
    OptionsStore store;
    store.WriteIni("[WindRoseOptions]\r\nGridShow=0\r\nFontName=Times\r\nGridSectors=1\r\nscalecount=5\r\n"
                   "scalepercent=0\r\nscaletype=2\r\n");
    TWindRoseOptions o;
    o.LoadFromFile(store.Ini(), store.Hive());
    EXPECT_FALSE(o.GridShow());
    EXPECT_EQ(o.FontName(), "Times");
    EXPECT_EQ(o.GridSectors(), 8);
    EXPECT_EQ(o.Scaling(), rsCount);
    EXPECT_EQ(o.ScalingCount(), 100); // below 10: the default
    EXPECT_EQ(o.ScalingPerc(), 25);
    EXPECT_EQ(o.FGridPenStyle, 2); // missing: default
}
