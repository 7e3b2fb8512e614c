/*
 * Checks angle rounding, the default layout and names of wind sectors, SectorIndex at sector edges
 * and out-of-range input, and speed classes in m/s and knots with their captions and class groups.
 * The speed tests read the global CurrentWindClasses. Tests that need its defaults call
 * ResetCurrentWindClasses first, because the caption test overwrites one of its bounds.
 */
#include <cmath>
#include <limits>

#include "EngineFixture.h"

// 360 is taken off once, so 720 becomes 360 and not 0. The result is rounded to two decimals, with
// halves going to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38.
TEST(NormalizeAngle, SubtractsOnceAndRoundsHalfToEven) {
    struct Case {
        double in, out;
    } cases[] = {
        {0.0, 0.0},    {359.994, 359.99}, {360.0, 0.0},    {365.63, 5.63},  {720.0, 360.0}, // only once
        {0.125, 0.12}, {0.375, 0.38},     {360.125, 0.12}, {11.245, 11.24}, {354.375, 354.38},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NormalizeAngle(c.in), c.out) << c.in;
}

// Sector i is centred on i × 360 / count, and sector 0 straddles north. For 16 sectors each is
// 22.5 wide, so sector 0 runs from 348.75 to 11.25. With 32 sectors the edges show the two-decimal
// rounding.
TEST(WindDirections, DefaultLayoutAndNames) {
    struct Case {
        int count, sector;
        double start, end;
        const char* name;
    } cases[] = {
        {4, 0, 315, 45, "N"},        {4, 1, 45, 135, "E"},
        {4, 2, 135, 225, "S"},       {4, 3, 225, 315, "W"},
        {16, 0, 348.75, 11.25, "N"}, {16, 1, 11.25, 33.75, "NNE"},
        {16, 2, 33.75, 56.25, "NE"}, {16, 3, 56.25, 78.75, "ENE"},
        {16, 4, 78.75, 101.25, "E"}, {16, 15, 326.25, 348.75, "NNW"},
        {36, 0, 355, 5, "N"},        {36, 1, 5, 15, "N by E"},
        {36, 2, 15, 25, "NNE"},      {36, 3, 25, 35, "NE by N"},
        {10, 0, 342, 18, "N"},       {10, 1, 18, 54, "NE"},
        {32, 0, 354.38, 5.63, "N"},
    };
    for (const auto& c : cases) {
        TWindDirections d(c.count);
        ASSERT_EQ(d.Count(), c.count);
        const TWindSector* s = d.GetWindSector(c.sector);
        EXPECT_DOUBLE_EQ(s->StartAngle, c.start) << c.count << "/" << c.sector;
        EXPECT_DOUBLE_EQ(s->EndAngle, c.end) << c.count << "/" << c.sector;
        EXPECT_EQ(d.GetWindSectorName(c.sector), c.name) << c.count << "/" << c.sector;
    }
    // Ten sectors of 36 degrees close the circle where they started.
    TWindDirections ten(10);
    EXPECT_DOUBLE_EQ(ten.GetWindSector(9)->EndAngle, ten.GetWindSector(0)->StartAngle);
}

TEST(WindDirections, NameWithoutCompassPointIsTheAngles) {
    // When no compass name fits the arc, the name is the two angles joined by "-".
    EXPECT_EQ(TWindDirections::CompassName(1, 2), "1-2");
    EXPECT_EQ(TWindDirections::CompassName(11.5, 13.9), "11.5-13.9");
    EXPECT_EQ(TWindDirections::CompassName(300, 10), "N"); // contains north
    // Shortest candidate wins, first in table order among equal lengths.
    EXPECT_EQ(TWindDirections::CompassName(0, 8), "N 1/4 E");
}

// SetCount with the same count keeps hand-edited angles. A different count rebuilds the default
// layout, and coming back to 8 does not bring the edits back.
TEST(WindDirections, SetCountKeepsCustomAnglesOnlyForTheSameCount) {
    TWindDirections d(8);
    d.WindSectors(0)->StartAngle = 350;
    d.WindSectors(0)->EndAngle = 30;
    d.SetCount(8);
    EXPECT_DOUBLE_EQ(d.GetWindSector(0)->EndAngle, 30);
    d.SetCount(12);
    d.SetCount(8);
    EXPECT_DOUBLE_EQ(d.GetWindSector(0)->StartAngle, 337.5);
    EXPECT_DOUBLE_EQ(d.GetWindSector(0)->EndAngle, 22.5);
    d.SetCount(0);
    EXPECT_EQ(d.Count(), 0);
    // With no sectors, every index is out of range and throws.
    EXPECT_THROW(d.GetWindSector(0), std::out_of_range);
}

// The examples match half the narrowest sector's width times one minus the argument. For 16
// sectors, 22.5 / 2 = 11.25, and at 0.5 it is 5.625. A wrapped sector from 355 to 3 is 8 wide,
// giving 4.
TEST(WindDirections, CentreAndPetalSize) {
    TWindDirections d(16);
    EXPECT_DOUBLE_EQ(d.GetWindSectorUniform(0), 360.0); // north sector centre is 360, not 0
    EXPECT_DOUBLE_EQ(d.GetWindSectorUniform(4), 90.0);
    EXPECT_DOUBLE_EQ(d.GetPetalsSize(0.0), 11.25);
    EXPECT_DOUBLE_EQ(d.GetPetalsSize(0.5), 5.625);
    // The narrowest sector decides, also one that wraps through north.
    d.WindSectors(0)->StartAngle = 355;
    d.WindSectors(0)->EndAngle = 3;
    EXPECT_DOUBLE_EQ(d.GetPetalsSize(0.0), 4.0);
    TWindDirections none(0);
    // With no sectors at all the result is 180.
    EXPECT_DOUBLE_EQ(none.GetPetalsSize(0.0), 180.0);
}

TEST(SectorIndex, Boundaries) {
    struct Case {
        int n;
        double angle;
        int rand, sector;
    } cases[] = {
        {16, 348.75, 0, 0},
        {16, 360, 0, 0},
        {16, 0, 0, 0},
        {16, 11.25, 0, 1},
        {16, 11.24, 0, 0},
        {16, 348.74, 0, 15},
        {36, 5, 0, 1},
        {36, 4.99, 0, 0},
        {36, 355, 0, 0},
        {36, 354.99, 0, 35},
        {36, 5, 10, 2},
        {4, 45, 0, 1},
        {4, 44.99, 0, 0},
        {4, 315, 0, 0},
        {4, 314.99, 0, 3},
        {36, 4.999, 0, 1}, // rounding to two decimals lifts it onto the boundary
        // Rounding can lift a value just below north to 360.00: still north, never slot N.
        {36, 354.996, 0, 0},
        {16, 348.746, 0, 0},
        // Outside the promised range: wrapped onto the circle, never outside the arrays.
        {36, -10, 0, 35},
        {36, -735, 0, 35},
        {36, 1000, 0, 28},
        {36, 700, 30, 1},
        // Nonsense counts are clamped to the 36 slots.
        {0, 90, 0, 0},
        {100, 355, 0, 0},
        {100, 15, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectorIndex(c.angle, c.rand, c.n), c.sector)
            << c.n << " sectors, " << c.angle << "+" << c.rand;
    // NaN falls back to sector 0.
    EXPECT_EQ(SectorIndex(std::numeric_limits<double>::quiet_NaN(), 0, 36), 0);
}

TEST(SpeedClasses, DefaultBounds) {
    ResetCurrentWindClasses();
    struct {
        double v;
        int c;
    } ms[] = {{0.5, 0}, {2.0999, 0}, {2.1, 1}, {3.6, 2}, {8.79, 3}, {8.8, 4}, {11.1, 5}, {80, 5}};
    for (const auto& c : ms)
        EXPECT_EQ(SpeedClassMS(c.v), c.c) << c.v;
    // Knot bounds are the m/s bounds divided by 0.5144444444: 0.97, 4.08, 7.00, 11.08, 17.11, 21.58.
    struct {
        int k, c;
    } kn[] = {{1, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {11, 2}, {12, 3}, {17, 3}, {18, 4}, {22, 5}};
    for (const auto& c : kn)
        EXPECT_EQ(SpeedClassKnots(c.k), c.c) << c.k;
}

TEST(SpeedClasses, DispersionClasses) {
    struct {
        double v;
        int c;
    } ms[] = {{0.3, 0},  {1.39, 0}, {1.4, 1},   {1.85, 1}, {1.86, 2},
              {3.85, 3}, {10.0, 7}, {10.01, 8}, {1200, 8}};
    for (const auto& c : ms)
        EXPECT_EQ(AKTClassMS(c.v), c.c) << c.v;
    struct {
        int k, c;
    } kn[] = {{2, 0},
              {3, 1},
              {4, 2},
              {5, 3},
              {7, 3},
              {8, 4},
              {19, 7},
              {20, 8},
              {999, 8},
              {1500, 8},
              // Below the first knot class is the lowest class, not the open top one.
              {1, 0},
              {0, 0}};
    for (const auto& c : kn)
        EXPECT_EQ(AKTClassKnots(c.k), c.c) << c.k;
}

// Class 0 and indexes past the set have empty captions. The knot captions show the converted
// bounds.
TEST(SpeedClasses, Captions) {
    ResetCurrentWindClasses();
    EXPECT_EQ(WindClassCaption(1, false), "0.50 - 2.10");
    EXPECT_EQ(WindClassCaption(5, false), "8.80 - 11.10");
    EXPECT_EQ(WindClassCaption(6, false), ">= 11.10");
    EXPECT_EQ(WindClassCaption(1, true), "0.97 - 4.08");
    EXPECT_EQ(WindClassCaption(6, true), ">= 21.58");
    // This writes into the global set, which is why the other speed tests reset it first.
    CurrentWindClasses.Values[2] = MissingClassBound; // missing bound: blank class, open class below it
    EXPECT_EQ(WindClassCaption(2, false), ">= 2.10");
    EXPECT_EQ(WindClassCaption(3, false), "");
    EXPECT_EQ(WindClassCaption(0, false), "");
    EXPECT_EQ(WindClassCaption(10, false), "");
}

TEST(WindClassGroups, DefaultsAndAddGroup) {
    // The default group has six classes. Its brushes default to 7 even past its count, as index 8
    // shows.
    TWindClasses d = DefaultWindClasses();
    EXPECT_EQ(d.Count, 6);
    EXPECT_EQ(d.Colors[0], 0xC0DCC0u); // money green as 0x00BBGGRR
    EXPECT_EQ(d.Colors[1], 0x00FFFFu); // yellow
    EXPECT_EQ(d.Colors[3], 0xFF0000u); // blue
    EXPECT_EQ(d.Brushes[8], 7);
    EXPECT_EQ(DispersionWindClasses().Count, 9);

    const double twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const TColor colours[2] = {1, 2};
    // The name is cut to 30 characters and at most nine of the twelve values are kept. Colours not
    // given are taken from DefaultWindClassColors.
    TWindClasses g = MakeWindClasses(std::string(40, 'x'), twelve, colours);
    EXPECT_EQ(g.ID.size(), 30u);
    EXPECT_EQ(g.Count, 9);
    EXPECT_EQ(g.Colors[1], 2u);
    EXPECT_EQ(g.Colors[2], DefaultWindClassColors[2]);
}
