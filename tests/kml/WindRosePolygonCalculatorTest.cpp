// Wind rose petals: radii, stacking, angular margins, sectors across north, uniform bars and the
// snapshot taken from the program's classes and sectors.

#include "kml/WindRosePolygonCalculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Station position in projected metres: MakeData puts the rose here, and Dist and Bearing measure
// every point against it.
constexpr double Cx = 500000, Cy = 5000000;

// Equal sectors centred on north, as the default layout.
TWindRoseData MakeData(int sectors, const std::vector<std::vector<int>>& counts, double petalSize = 1.0,
                       bool uniform = false) {
    TWindRoseData d;
    // Sector width in degrees, e.g. 90 with 4 sectors.
    const double w = 360.0 / sectors;
    for (int s = 0; s < sectors; ++s) {
        // Going back half a width centres sector 0 on north, and fmod with +360 keeps both ends in
        // 0..360: with 4 sectors, sector 0 runs from 315 to 45 and sector 1 from 45 to 135.
        double start = std::fmod(s * w - w / 2 + 360, 360);
        d.AddSector(start, std::fmod(start + w, 360));
    }
    // Classes must exist before counts are stored, because SetFrequencyValue ignores a class index
    // beyond those added, as the snapshot test checks.
    for (std::size_t v = 0; v < counts.size(); ++v)
        d.AddVelocity(v, v + 1, 0, 0, "");
    for (std::size_t v = 0; v < counts.size(); ++v)
        for (int s = 0; s < sectors; ++s)
            d.SetFrequencyValue(v, s, counts[v][s]);
    d.fLongitude = Cx;
    d.fLatitude = Cy;
    // With scale 1000 the sector with the highest total reaches 1000 m.
    d.fScale = 1000;
    // Every point of every ring gets this height as z, which LargestSectorReachesTheScale checks.
    d.fPolygonHeight = 10;
    d.fPetalSize = petalSize;
    d.fPetalUniform = uniform;
    return d;
}

// Goes through the free function, which fills one geometry per class, each with one ring per
// sector.
std::vector<std::unique_ptr<TPolyGeometry>> Calc(const TWindRoseData& d) {
    std::vector<std::unique_ptr<TPolyGeometry>> out;
    CalculateWindRoseGeometry(out, d);
    return out;
}

double Dist(const point3d& p) {
    return std::hypot(p.x - Cx, p.y - Cy);
}
// atan2(dx, dy) measures clockwise from north (+y): a point due east gives atan2(1, 0) = 90
// degrees, and negative results are moved into 0..360.
double Bearing(const point3d& p) {
    double b = std::atan2(p.x - Cx, p.y - Cy) * 180 / M_PI;
    return b < 0 ? b + 360 : b;
}

// Largest distance of any ring point from the station, or 0 for a ring with no points.
double MaxDist(const TGeometry& ring) {
    double m = 0;
    for (const point3d& p : ring.Points())
        m = std::max(m, Dist(p));
    return m;
}

} // namespace

TEST(WindRosePolygons, LargestSectorReachesTheScale) {
    // Sector 2 has the largest total (3 + 5 = 8 hours): it ends at the full radius.
    const std::vector<std::vector<int>> counts = {{1, 0, 3, 2}, {0, 1, 5, 2}};
    struct Case {
        bool uniform;
        double expectedReach;
    };
    // Uniform bars are pushed outward by 4 * 20 / pi, about 25.5 m, the shift
    // UniformBarsPointAlongTheSectorMiddle also checks; the 0.5 m tolerance covers a bar corner
    // lying 20 m beside the axis, since hypot(1025.5, 20) is about 1025.7.
    const Case cases[] = {{false, 1000}, {true, 4 * 20 / M_PI + 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uniform);
        TWindRoseData d = MakeData(4, counts, 1.0, c.uniform);
        auto g = Calc(d);
        ASSERT_EQ(g.size(), 2u);
        // Two classes give two geometries, each with one ring per sector.
        ASSERT_EQ(g[1]->GetPartCount(), 4);
        EXPECT_NEAR(MaxDist(g[1]->GetPart(2)), c.expectedReach, c.uniform ? 0.5 : 1e-6);
        // Sector 3 (4 hours) reaches half of it; uniform bars add the shift.
        const double half = (c.uniform ? 4 * 20 / M_PI : 0) + 500;
        // Sector 3 holds 2 + 2 = 4 hours, half the highest total of 8, so its outer class ends at
        // 500 m.
        EXPECT_NEAR(MaxDist(g[1]->GetPart(3)), half, c.uniform ? 0.5 : 1e-6);
        for (const auto& cls : g)
            for (int s = 0; s < cls->GetPartCount(); ++s)
                for (const point3d& p : cls->GetPart(s).Points())
                    EXPECT_EQ(p.z, 10);
    }
}

TEST(WindRosePolygons, ClassesStackOutwardAndRingsAreClockwise) {
    TWindRoseData d =
        MakeData(8, {{2, 2, 2, 2, 2, 2, 2, 2}, {1, 0, 3, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}});
    auto g = Calc(d);
    // Sector totals are 4, except sector 1 (2 + 0 + 1 = 3) and sector 2 (2 + 3 + 1 = 6), so one
    // hour is worth 1000 / 6 m.
    const double a = 1000.0 / 6; // highest total: sector 2 with 6 hours
    for (int s = 0; s < 8; ++s) {
        double inner = 0;
        for (int v = 0; v < 3; ++v) {
            const TGeometry& ring = g[v]->GetPart(s);
            // Each class starts where the class below it ends: in sector 2, class 1 runs from 2a =
            // 333.3 to 5a = 833.3, and class 2 from there to 1000.
            const double outer = inner + a * d.GetFrequencyValue(v, s);
            // The ring runs along its outer arc, then back along its inner arc.
            const auto& pts = ring.Points();
            EXPECT_NEAR(Dist(pts.front()), outer, 1e-6) << v << "/" << s;
            EXPECT_NEAR(Dist(pts.back()), inner, 1e-6) << v << "/" << s;
            // A class with no hours in a sector, such as class 1 in sector 1, gives a ring whose
            // inner and outer radii are equal and which has no area, so its winding is not
            // checked.
            if (outer > inner) {
                // A negative winding is what counts as clockwise here.
                EXPECT_LT(ring.GetWinding(), 0) << "clockwise " << v << "/" << s;
            }
            inner = outer;
        }
    }
}

TEST(WindRosePolygons, NoDataGivesZeroAreaRingsAndUnitScale) {
    TWindRoseData d = MakeData(4, {{0, 0, 0, 0}, {0, 0, 0, 0}});
    std::vector<std::unique_ptr<TPolyGeometry>> out;
    // Building the calculator directly, rather than through the free function, makes the highest
    // sector total and the angular margin readable after CalculateGeometry.
    TWindRosePolygonCalculator calc2(out, d);
    calc2.CalculateGeometry();
    // With no hours anywhere the highest total is 0, yet every class still gets one ring per
    // sector, all collapsed onto the station.
    EXPECT_EQ(calc2.HighestSectorTotal(), 0);
    ASSERT_EQ(out.size(), 2u);
    for (const auto& cls : out) {
        ASSERT_EQ(cls->GetPartCount(), 4);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(cls->GetPart(s).GetArea(), 0);
            EXPECT_EQ(MaxDist(cls->GetPart(s)), 0);
        }
    }
}

TEST(WindRosePolygons, BearingsMarginsAndSectorsAcrossNorth) {
    struct Case {
        const char* what;
        int sectors;
        double petalSize;
        double margin;
        int pointsPerRing;
    };
    // Each arc has one bearing every 3 degrees plus the sector end. A 22.5-degree sector therefore
    // has 9 bearings per arc, and a 90-degree sector has 31 (t0 .. t0+87, then t1), which is 62
    // for the ring. The expected margins equal (1 - petal size) * width / 2, e.g. (1 - 0.5) * 22.5
    // / 2 = 5.625.
    const Case cases[] = {
        {"16 sectors touching", 16, 1.0, 0, 18},             // t0, t0+3 .. t0+21, t1: nine bearings
        {"16 sectors at half width", 16, 0.5, 22.5 / 4, 10}, // 11.25 degrees: five bearings
        {"petal size above 1 is taken as 1", 16, 1.7, 0, 18},
        {"petal size below 0.5 is taken as 0.5", 16, -3, 22.5 / 4, 10},
        {"4 sectors", 4, 1.0, 0, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> counts(1, std::vector<int>(c.sectors, 1));
        TWindRoseData d = MakeData(c.sectors, counts, c.petalSize);
        std::vector<std::unique_ptr<TPolyGeometry>> out;
        TWindRosePolygonCalculator calc(out, d);
        calc.CalculateGeometry();
        EXPECT_DOUBLE_EQ(calc.AngleScaleFactor(), c.margin);
        // In every case sector 0 starts west of north and ends east of it.
        const TGeometry& north = out[0]->GetPart(0); // crosses north: e.g. 348.75 to 11.25
        ASSERT_EQ(north.GetPointCount(), c.pointsPerRing);
        const double w = 360.0 / c.sectors;
        // The outer arc starts at the sector start plus the margin: 360 - 11.25 + 0 = 348.75 for
        // 16 touching sectors.
        EXPECT_NEAR(Bearing(north.GetPoint(0)), 360 - w / 2 + c.margin, 1e-9);
        // Index pointsPerRing / 2 - 1 is the last point of the outer arc, at the sector end minus
        // the margin: 11.25 - 5.625 = 5.625 at half width.
        EXPECT_NEAR(Bearing(north.GetPoint(c.pointsPerRing / 2 - 1)), w / 2 - c.margin, 1e-9);
    }

    // Unequal sectors: the narrowest width sets the margin of every petal.
    TWindRoseData d;
    // Widths are 20, 170 and 170 degrees, and the first crosses north.
    d.AddSector(350, 10);
    d.AddSector(10, 180);
    d.AddSector(180, 350);
    d.AddVelocity(0, 100, 0, 0, "");
    d.fPetalSize = 0.5;
    std::vector<std::unique_ptr<TPolyGeometry>> out;
    TWindRosePolygonCalculator calc(out, d);
    calc.CalculateGeometry();
    // The narrowest width sets the margin: (1 - 0.5) * 20 / 2 = 5.
    EXPECT_DOUBLE_EQ(calc.AngleScaleFactor(), 5.0);
}

TEST(WindRosePolygons, UniformBarsPointAlongTheSectorMiddle) {
    // Sector 1 runs from 45 to 135 degrees, centred on east, and holds the only hours, so it has
    // the highest total and its bar reaches the full scale.
    TWindRoseData d = MakeData(4, {{0, 4, 0, 0}}, 1.0, true); // all hours in the east sector
    auto g = Calc(d);
    const TGeometry& bar = g[0]->GetPart(1);
    ASSERT_EQ(bar.GetPointCount(), 4);
    const double shift = 4 * 20 / M_PI;
    // A, C, D, B: inner-left, outer-left, outer-right, inner-right seen along the bar.
    EXPECT_NEAR(bar.GetPoint(0).x, Cx + shift, 1e-6);
    // The bar runs along +x. Its inner end sits at the shift, with its sides 20 m either side of
    // the axis: y = Cy + 20 on the left and Cy - 20 on the right, 1000 m further out at the outer
    // end.
    EXPECT_NEAR(bar.GetPoint(0).y, Cy + 20, 1e-6);
    EXPECT_NEAR(bar.GetPoint(2).x, Cx + shift + 1000, 1e-6);
    EXPECT_NEAR(bar.GetPoint(2).y, Cy - 20, 1e-6);
    EXPECT_LT(bar.GetWinding(), 0);
}

// Only class 0 and sector 0 exist, so writes to class 1, sector 1 or a negative class are dropped,
// and reads outside return 0.
TEST(WindRoseSnapshot, FrequencyArrayIgnoresIndexesOutside) {
    TWindRoseData d;
    d.AddSector(0, 90);
    d.AddVelocity(0, 1, 0, 0, "");
    d.SetFrequencyValue(0, 0, 7);
    d.SetFrequencyValue(1, 0, 9);
    d.SetFrequencyValue(0, 1, 9);
    d.SetFrequencyValue(-1, 0, 9);
    EXPECT_EQ(d.GetFrequencyValue(0, 0), 7);
    EXPECT_EQ(d.GetFrequencyValue(1, 0), 0);
    EXPECT_EQ(d.GetFrequencyValue(0, -1), 0);
}

TEST(WindRoseSnapshot, FilledFromClassesSectorsAndShownValues) {
    TWindDirections dirs(8);
    TWindClasses speeds = DefaultWindClasses();
    TRainRateClasses rain;

    TWindRoseFillSource src;
    src.Directions = &dirs;
    src.Classes = &speeds;
    src.RainClasses = &rain;
    src.UnitsIndex = 1;
    src.BlowingTo = true;
    src.StationID = "14735";
    // Each value encodes its class and sector, so class 2, sector 5 reads back as 25.
    src.GetValue = [](int v, int s) { return 10 * v + s; };

    TWindRoseData d;
    TWindRoseDataFill::Populate(d, src);
    ASSERT_EQ(d.GetSectorCount(), 8);
    EXPECT_EQ(d.GetSector(0).fStartAngle, dirs.GetWindSector(0)->StartAngle);
    ASSERT_EQ(d.GetVelocityCount(), speeds.Count);
    EXPECT_EQ(d.GetVelocity(0).fLowValue, speeds.Values[0]);
    EXPECT_EQ(d.GetVelocity(0).fHighValue, speeds.Values[1]);
    EXPECT_EQ(d.GetVelocity(0).fColor, speeds.Colors[0]);
    // The last speed class has no upper bound.
    EXPECT_TRUE(d.GetVelocity(speeds.Count - 1).IsOpen());
    EXPECT_EQ(d.GetFrequencyValue(2, 5), 25);
    EXPECT_EQ(d.fUnitsOfMeasure, 1);
    EXPECT_TRUE(d.fBlowingTo);
    EXPECT_EQ(d.fStationID, "14735");

    struct Case {
        int displayType;
        bool rainMode, dispersion;
        int count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {1, false, true, 7, "I", "Unknown"},
        {1, false, false, 7, "A", "G"},
        {0, true, false, rain.Count(), "", ""},
    };
    for (const Case& c : cases) {
        src.DisplayType = c.displayType;
        src.RainMode = c.rainMode;
        src.DispersionClassesLoaded = c.dispersion;
        // Populating the same snapshot again replaces its classes: the counts checked below differ
        // from the speed class count of the first call.
        TWindRoseDataFill::Populate(d, src);
        ASSERT_EQ(d.GetVelocityCount(), c.count);
        EXPECT_EQ(d.GetVelocity(0).fAlternateDescription, c.first);
        EXPECT_EQ(d.GetVelocity(c.count - 1).fAlternateDescription, c.last);
        EXPECT_TRUE(d.GetVelocity(c.count - 1).IsOpen());
        if (c.rainMode) {
            // Rain mode sets display type 2 and units 2, overriding the DisplayType 0 and
            // UnitsIndex 1 given in the source.
            EXPECT_EQ(d.fDisplayType, 2);
            EXPECT_EQ(d.fUnitsOfMeasure, 2);
            EXPECT_EQ(d.GetVelocity(1).fLowValue, rain.GetClassStart(1));
            EXPECT_EQ(d.GetVelocity(1).fHighValue, rain.GetClassEnd(1));
        }
    }
}
