/*
 * Checks how WRData counts weather records. Each entry method reads one input format, classifies
 * the record as calm or valid, and files it into sectors, speed classes, stability tables and rain
 * classes. Getters then turn these counts into percentages, averages, maxima and ring intervals.
 * Each test starts from the fixture's Data() or from CreateGlobalWindData(), which loops call
 * again for a clean count. Some tests first change the global sector count or the wind classes,
 * and later entries follow that change.
 */
#include <numeric>

#include "EngineFixture.h"

namespace {
// Adds up all MaxWindSectors entries, so a test can check a calm landed somewhere without naming
// its sector.
int Sum(const int (&a)[MaxWindSectors]) {
    return std::accumulate(std::begin(a), std::end(a), 0);
}
} // namespace

using Accumulator = EngineTest;

TEST_F(Accumulator, EmptyState) {
    WRData& d = Data();
    // With no records, NormalizeValue returns its input unchanged instead of dividing by a zero
    // base.
    EXPECT_DOUBLE_EQ(d.NormalizeValue(7, true), 7.0);
    EXPECT_DOUBLE_EQ(d.NormalizeValue(7, false), 7.0);
    EXPECT_DOUBLE_EQ(d.GetAvgWindSpeed(true), 0.0);
    EXPECT_DOUBLE_EQ(d.GetAvgRainRate(), 0.0);
    EXPECT_EQ(d.GetMaxAllDir(), 0);
    // An empty state still gives a small positive interval rather than 0.
    EXPECT_DOUBLE_EQ(d.GetIntervals(0), 0.0001);
    EXPECT_TRUE(d.DateRange().IsEmpty());
    EXPECT_EQ(d.RainClassesCount(), 8);
}

TEST_F(Accumulator, PercentBaseIncludesIncompleteRecords) {
    WRData& d = Data();
    for (int i = 0; i < 80; ++i)
        d.SEntry(90, 3.0, 0);
    for (int i = 0; i < 10; ++i)
        d.SEntry(90, 0.0, 0);
    // The 10 error records count only in GetTotalRecords(true), which makes 80 + 10 + 10 = 100.
    d.SetTotalErrorCount(10);
    EXPECT_EQ(d.GetTotalRecords(false), 90);
    EXPECT_EQ(d.GetTotalRecords(true), 100);
    // Both calls divide by that 100: true gives percent (10 calms give 10.0), false gives a
    // fraction (80 records at 90 degrees give 0.8).
    EXPECT_DOUBLE_EQ(d.NormalizeValue(d.GetCalmWindsDryRain(), true), 10.0);
    EXPECT_DOUBLE_EQ(d.NormalizeValue(d.GetTotByDir(9), false), 0.8);
}

TEST_F(Accumulator, SEntryThresholdClassesAndSpeeds) {
    struct Case {
        double speed;
        bool valid;
        int cls;
    } cases[] = {{0.5, true, 0}, {0.4999, false, -1}, {0.0, false, -1}, {2.1, true, 1}, {12.0, true, 5}};
    for (const auto& c : cases) {
        WRData& d = CreateGlobalWindData();
        d.SEntry(100, c.speed, 0); // 100 degrees: sector 10 of 36
        // Total and FHours grow by one whether or not the record is calm.
        EXPECT_EQ(d.Total, 1);
        EXPECT_EQ(d.FHours, 1);
        EXPECT_EQ(d.Valid, c.valid ? 1 : 0) << c.speed;
        EXPECT_EQ(d.CalmWinds, c.valid ? 0 : 1) << c.speed;
        EXPECT_EQ(d.CalmByDir[10], c.valid ? 0 : 1) << c.speed;
        EXPECT_EQ(d.TotByDir[10], c.valid ? 1 : 0) << c.speed;
        if (c.valid) {
            EXPECT_EQ(d.Retrieve(c.cls, 10), 1) << c.speed;
            EXPECT_DOUBLE_EQ(d.GetMaxWindSpeed(false), c.speed);
            // The maximum keeps the speed as given, while WSPDTotal keeps it divided by
            // KnotsPerMS.
            EXPECT_DOUBLE_EQ(d.WSPDTotal, c.speed / KnotsPerMS);
        }
    }
}

TEST_F(Accumulator, AverageAndMaximumIncludeCalmsAsZero) {
    WRData& d = Data();
    d.SEntry(0, 4.0, 0);
    d.SEntry(0, 2.0, 0);
    d.SEntry(0, 0.0, 0);
    // The calm counts as a zero speed, so the average is (4 + 2 + 0) / 3 = 2.
    EXPECT_DOUBLE_EQ(d.GetAvgWindSpeed(false), 2.0);
    EXPECT_NEAR(d.GetAvgWindSpeed(true), 2.0 / KnotsPerMS, 1e-12);
    EXPECT_DOUBLE_EQ(d.GetMaxWindSpeed(false), 4.0);
}

TEST_F(Accumulator, METEntryTensOfDegreesAndKnots) {
    ResetGlobalWindDirections(16);
    WRData& d = Data();
    d.METEntry(36, 0, 0); // 360 degrees, 0 knots: calm in the north sector
    d.METEntry(1, 1, 0);  // 10 degrees, 1 knot = 0.514 m/s: valid, class 0, north sector
    d.METEntry(9, 5, 0);  // 90 degrees, 5 knots: class 1, sector 4
    // With 16 sectors of 22.5 degrees each, 25 degrees falls in sector 1.
    d.METEntry(2, 12, 5); // 20 + 5 degrees: sector 1, class 3
    EXPECT_EQ(d.CalmWinds, 1);
    EXPECT_EQ(d.CalmByDir[0], 1);
    EXPECT_EQ(d.Retrieve(0, 0), 1);
    EXPECT_EQ(d.Retrieve(1, 4), 1);
    EXPECT_EQ(d.Retrieve(3, 1), 1);
    EXPECT_EQ(d.Valid, 3);
    EXPECT_EQ(d.Total, 4);
    EXPECT_EQ(d.FHours, 4);
    // The knot values add up as given: 0 + 1 + 5 + 12 = 18.
    EXPECT_DOUBLE_EQ(d.WSPDTotal, 18.0);
    EXPECT_DOUBLE_EQ(d.GetMaxWindSpeed(true), 12.0);
}

TEST_F(Accumulator, PEntryStabilityAndFlowVector) {
    WRData& d = Data();
    // With the last argument true, the direction is turned by 180 degrees. With false it is taken
    // as given, which is why the 90-degree records land in sector 9.
    d.PEntry(180, 3.0, 4, 0, true); // blowing to 180: from 360, north
    d.PEntry(270, 3.0, 2, 0, true); // from 90
    d.PEntry(90, 0.1, 5, 0, false); // calm: no stability count
    d.PEntry(90, 3.0, 0, 0, false); // class outside 1..7: wind counts, no stability row
    d.PEntry(90, 3.0, 9, 0, false);
    EXPECT_TRUE(d.StabClassData());
    // A stability class is stored one row lower: class 4 in row 3, class 2 in row 1.
    EXPECT_EQ(d.RetStab(3, 0), 1);
    EXPECT_EQ(d.RetStab(1, 9), 1);
    EXPECT_EQ(d.TotByDir[0], 1);
    EXPECT_EQ(d.TotByDir[9], 3);
    int stabTotal = 0;
    for (int c = 0; c < MaxStabClasses; ++c)
        for (int s = 0; s < MaxWindSectors; ++s)
            stabTotal += d.RetStab(c, s);
    // Only the two non-calm records with a class in 1..7 reach the stability table, yet all five
    // count in Total.
    EXPECT_EQ(stabTotal, 2);
    EXPECT_EQ(d.CalmWinds, 1);
    EXPECT_EQ(d.Total, 5);
}

TEST_F(Accumulator, MetOneEntryCountsHoursOnlyWhenANewHourOpens) {
    WRData& d = Data();
    d.RainUse = true;                     // no effect on this entry
    d.MetOneEntry(354.996, 3.0, 0, true); // rounds onto north
    d.MetOneEntry(12.5, 0.2, 0, false);
    d.MetOneEntry(12.5, 3.0, 0, false);
    d.MetOneEntry(12.5, 3.0, 0, true);
    EXPECT_EQ(d.Total, 4);
    // Only the entries whose last argument is true open a new hour, so four records make two
    // hours.
    EXPECT_EQ(d.GetTotalHours(), 2);
    EXPECT_EQ(d.TotByDir[0], 1);
    EXPECT_EQ(d.TotByDir[1], 2);
    EXPECT_EQ(d.Valid, 3);
    EXPECT_EQ(d.CalmWinds, 1);
}

TEST_F(Accumulator, RainUseCountsDryHoursAsValidButAveragesEachHourOnce) {
    WRData& d = Data();
    d.RainUse = true;
    d.SEntry(90, 2.0, 0); // 2 mm/h
    d.SEntry(90, 0.0, 0); // dry
    // With RainUse, the dry hour is both valid and a calm. The average still counts each hour
    // once: (2 + 0) / 2 = 1.
    EXPECT_EQ(d.Valid, 2);
    EXPECT_EQ(d.CalmWinds, 1);
    EXPECT_DOUBLE_EQ(d.GetAvgWindSpeed(false), 1.0);
    EXPECT_DOUBLE_EQ(d.GetMaxWindSpeed(false), 2.0);
}

TEST_F(Accumulator, AKTEntryPaths) {
    struct Case {
        const char* what;
        int needed, stab, dir;
        double speed, rain;
        int flag;
        bool knots;
        // expectations
        int total, calms, calmInSector, valid, rotated, rainCalm, allClassSector, calmStab, rotStab;
    } cases[] = {
        {"other class", 3, 5, 90, 3.0, 0, 0, false, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"normal", 5, 5, 90, 3.0, 0, 0, false, 1, 0, 0, 1, 0, 0, 1, 0, 0},
        {"zero is calm", 8, 5, 90, 0.0, 0, 0, false, 1, 1, 1, 0, 0, 1, 0, 1, 0},
        {"below limit rotates", 8, 5, 90, 0.3, 0, 0, false, 1, 0, 0, 0, 1, 1, 0, 0, 1},
        {"direction 999 rotates", 8, 5, 999, 3.0, 0, 0, false, 1, 0, 0, 0, 1, 1, 0, 0, 1},
        {"calm at 999: no sector", 8, 5, 999, 0.0, 0, 0, false, 1, 1, 0, 0, 0, 1, 0, 1, 0},
        {"1 knot is above the limit", 8, 5, 90, 1.0, 0, 0, true, 1, 0, 0, 1, 0, 0, 1, 0, 0},
        {"0.9 knots rotates", 8, 5, 90, 0.9, 0, 0, true, 1, 0, 0, 0, 1, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        WRData& d = CreateGlobalWindData();
        d.AKTEntry(c.needed, c.stab, c.dir, 0, c.speed, c.rain, c.flag, c.knots);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(d.Total, c.total);
        EXPECT_EQ(d.CalmWinds, c.calms);
        EXPECT_EQ(Sum(d.CalmByDir), c.calmInSector);
        EXPECT_EQ(d.Valid, c.valid);
        EXPECT_EQ(d.TotByDir[9], c.valid);
        EXPECT_EQ(d.RetAKTStab(4, 9), c.valid);
        EXPECT_EQ(d.RotatedHours(), c.rotated);
        EXPECT_EQ(d.TotalRainCalmHours, c.rainCalm);
        EXPECT_EQ(d.RetAKTStabTotal(4, 9), c.allClassSector);
        EXPECT_EQ(d.RetAKTCalmStab(4), c.calmStab);
        EXPECT_EQ(d.RetAKTRotatedStab(4), c.rotStab);
        // AKTGetTotal and AKTLoaded count every record, even one of another class.
        EXPECT_EQ(d.AKTGetTotal(), 1);
        EXPECT_TRUE(d.AKTLoaded());
    }
}

TEST_F(Accumulator, AKTEntrySpeedClassesAndClamping) {
    WRData& d = Data();
    d.AKTEntry(8, 0, 90, 0, 1.4, 0, 0, false);  // class 0 -> clamped to 1; 1.4 m/s: speed class 1
    d.AKTEntry(8, 12, 90, 0, 12, 0, 0, false);  // class 12 -> 7; open top class
    d.AKTEntry(8, 3, 90, 0, 1.0, 0, 0, true);   // 1 knot: lowest class
    d.AKTEntry(8, 3, 90, 0, 5.4, 0, 0, true);   // 5 knots: class 3
    d.AKTEntry(8, 3, -10, 0, 3.0, 0, 0, false); // negative direction wraps to 350
    // The stability row is the clamped class minus 1, so classes 0 and 12 end in rows 0 and 6.
    EXPECT_EQ(d.RetAKTStab(0, 9), 1);
    EXPECT_EQ(d.RetAKTStab(6, 9), 1);
    EXPECT_EQ(d.Retrieve(1, 9), 1);
    EXPECT_EQ(d.Retrieve(8, 9), 1);
    EXPECT_EQ(d.Retrieve(0, 9), 1);
    EXPECT_EQ(d.Retrieve(3, 9), 1);
    EXPECT_EQ(d.TotByDir[35], 1);
    EXPECT_DOUBLE_EQ(d.GetMaxWindSpeed(true), 12 / KnotsPerMS);
}

TEST_F(Accumulator, AKTEntryRain) {
    WRData& d = Data();
    d.AKTEntry(8, 2, 90, 0, 3.0, 2.5, 0, false); // class 2.0 - 3.0
    d.AKTEntry(8, 2, 90, 0, 3.0, 60, 0, false);  // open top class
    d.AKTEntry(8, 2, 90, 0, 3.0, 4.0, 9, false); // flag 9: dry
    d.AKTEntry(8, 2, 90, 0, 3.0, 0.0, 0, false); // dry
    d.AKTEntry(8, 2, 90, 0, 0.0, 5.0, 0, false); // calm: rain calm hour, no rain class
    EXPECT_EQ(d.RetrieveRain(2, 9), 1);
    EXPECT_EQ(d.RetrieveRain(7, 9), 1);
    // Two of the rain records are counted as rainy and two as dry: flag 9 makes an hour dry
    // whatever its rain value, and the calm hour takes no rain class.
    EXPECT_EQ(d.fTotalRainByDir[9], 2);
    EXPECT_EQ(d.fDryRainByDir[9], 2);
    EXPECT_EQ(d.TotalRainCalmHours, 1);
    EXPECT_DOUBLE_EQ(d.GetMaxRainRate(), 60.0);
    // The total is 2.5 + 60 = 62.5, averaged over the four non-calm hours. The one rain calm hour
    // out of five gives 20 percent.
    EXPECT_DOUBLE_EQ(d.RainRateTotal(), 62.5);
    EXPECT_DOUBLE_EQ(d.GetAvgRainRate(), 62.5 / 4);
    EXPECT_DOUBLE_EQ(d.GetRainCalmPercent(), 20.0);

    // In rain rate mode, the sector and calm getters return rainy hours and dry hours instead of
    // wind counts.
    d.SetIsRainRateMode(true);
    EXPECT_EQ(d.GetTotByDir(9), 2);
    EXPECT_EQ(d.GetCalmByDir(9), 2);
    EXPECT_EQ(d.GetCalmWindsDryRain(), 2);
    EXPECT_EQ(d.GetMaxAllDir(), 2);
    d.SetIsRainRateMode(false);
    EXPECT_EQ(d.GetTotByDir(9), 4);
}

TEST_F(Accumulator, OnlyRainHoursDropsDryRecordsEntirely) {
    WRData& d = Data();
    d.SetOnlyRainHours(true);
    // A dry record is dropped before any count, so AKTGetTotal stays 0 and AKTLoaded stays false.
    d.AKTEntry(8, 2, 90, 0, 3.0, 0.0, 0, false);
    EXPECT_EQ(d.AKTGetTotal(), 0);
    EXPECT_EQ(d.Total, 0);
    EXPECT_FALSE(d.AKTLoaded());
    d.AKTEntry(8, 2, 90, 0, 3.0, 0.5, 0, false);
    EXPECT_EQ(d.Total, 1);
}

TEST_F(Accumulator, GenericSCVEntryRain) {
    WRData& d = Data();
    // A rain value of 9000 counts the wind only. The calm record below still adds a rain hour,
    // which makes two rain hours in all.
    d.GenericSCVEntry(90, 0, 3.0, 9000); // no rain value: wind only
    d.GenericSCVEntry(90, 0, 3.0, 0.0);  // dry
    d.GenericSCVEntry(90, 0, 0.0, 1.5);  // calm wind still counts its rain
    d.GenericSCVEntry(90, 0, 3.0, 51);
    EXPECT_EQ(d.Total, 4);
    EXPECT_EQ(d.CalmWinds, 1);
    EXPECT_EQ(d.fDryRainByDir[9], 1);
    EXPECT_EQ(d.RetrieveRain(1, 9), 1);
    EXPECT_EQ(d.RetrieveRain(7, 9), 1);
    EXPECT_EQ(d.GetRainHours(), 2);
    EXPECT_DOUBLE_EQ(d.GetMaxRainRate(), 51);
}

namespace {
// One wind line of a statistics file: count n in the column of direction dirTens * 10.
std::array<int, MaxWindSectors> Line(int dirTens, int n) {
    std::array<int, MaxWindSectors> a{};
    // Column dirTens - 1 holds direction dirTens * 10, so 36 (360 degrees) is index 35.
    a[static_cast<size_t>(dirTens - 1)] = n;
    return a;
}
} // namespace

TEST_F(Accumulator, AKSEntryAndPrepare) {
    ResetGlobalWindDirections(16);
    auto feed = [](WRData& d) {
        // Six dispersion classes of nine speed lines; class d holds d + 1 hours at 90 degrees in
        // speed line 4 (8-10 knots), and one hour at 360 degrees in speed line 0 (2 knots).
        for (int dc = 0; dc < 6; ++dc)
            for (int v = 0; v < 9; ++v) {
                // With 16 sectors, 90 degrees is sector 4 and 360 degrees is sector 0.
                auto a = v == 4 ? Line(9, dc + 1) : (v == 0 ? Line(36, 1) : Line(9, 0));
                d.AKSEntry(a, 0, 0, "");
            }
    };
    {
        WRData& d = Data();
        feed(d);
        // Passing 6 takes all six classes: 1 + 2 + ... + 6 = 21 hours at 90 degrees, plus 6 at
        // 360, gives 27.
        d.AKSPrepare(6);
        EXPECT_EQ(d.AKSGetTotal(6), 27);
        for (int dc = 0; dc < 6; ++dc) {
            EXPECT_EQ(d.RetAKTStab(dc, 4), dc + 1) << dc;
            EXPECT_EQ(d.RetAKTStab(dc, 0), 1) << dc;
        }
        EXPECT_EQ(d.Retrieve(AKTClassKnots(9), 4), 21); // 9 knots represent line 4
        EXPECT_EQ(d.Retrieve(0, 0), 6);                 // 2 knots: not calm, lowest class
        EXPECT_EQ(d.Total, 27);
        EXPECT_DOUBLE_EQ(d.WSPDTotal, 21 * 9 + 6 * 2);
        EXPECT_DOUBLE_EQ(d.WSPDMax, 0.0);
        EXPECT_TRUE(d.AKSLoaded());
    }
    {
        WRData& d = CreateGlobalWindData();
        feed(d);
        // Passing 2 takes only class index 2: its 3 hours at 90 degrees plus 1 hour at 360
        // degrees.
        d.AKSPrepare(2);
        EXPECT_EQ(d.RetAKTStab(2, 4), 3);
        EXPECT_EQ(d.RetAKTStab(1, 4), 0);
        EXPECT_EQ(d.RetAKTStab(3, 4), 0);
        EXPECT_EQ(d.Total, 4);
    }
}

TEST_F(Accumulator, AKSEntryColumnsShareSectorsAndClassesWrap) {
    ResetGlobalWindDirections(4);
    WRData& d = Data();
    std::array<int, MaxWindSectors> all{};
    all.fill(1);
    for (int i = 0; i < 6 * 9; ++i)
        d.AKSEntry(i == 0 ? all : Line(9, 0), 0, 0, "");
    d.AKSEntry(Line(18, 5), 0, 0, ""); // a seventh class starts again at class 0
    // Columns 10..40 and 320..360 fall into north; 50..130 east (45 is the boundary).
    EXPECT_EQ(d.FAKSArray[0][0][0], 9);
    EXPECT_EQ(d.FAKSArray[0][0][1], 9);
    EXPECT_EQ(d.FAKSArray[0][0][2], 9 + 5);
    EXPECT_EQ(d.FAKSArray[0][0][3], 9);
    EXPECT_EQ(d.FDispersionClass, 0);
    EXPECT_EQ(d.FVelocityClass, 1);
}

TEST_F(Accumulator, AKSRainBlocksBecomeExactClasses) {
    WRData& d = Data();
    d.RainClasses().SetCount(0); // as the processing run does before a statistics file
    // The first block, 0 to 0.1, is counted as dry hours. The other two blocks become rain classes
    // 0 and 1.
    d.AKSEntry(Line(9, 7), 0, 0.1, "dry");
    d.AKSEntry(Line(9, 3), 0.1, 1, "light");
    d.AKSEntry(Line(18, 2), 1, 10, "");
    EXPECT_EQ(d.RainClassesCount(), 2);
    EXPECT_EQ(d.RainClasses().ClassCaption(0, true), "0 - 1");
    EXPECT_EQ(d.RainClasses().ClassCaption(1, true), "1 - 10");
    EXPECT_EQ(d.GetDryHours(), 7);
    EXPECT_EQ(d.RetrieveRain(0, 9), 3);
    EXPECT_EQ(d.RetrieveRain(1, 18), 2);
    EXPECT_EQ(d.GetRainHours(), 5);
    // The rain total is each block's lower bound times its hours.
    EXPECT_DOUBLE_EQ(d.RainRateTotal(), 3 * 0.1 + 2 * 1.0);
    EXPECT_DOUBLE_EQ(d.GetMaxRainRate(), 1.0); // the largest lower bound that holds hours
    ASSERT_EQ(d.Precipitations().size(), 2u);
    // The block with an empty name adds no precipitation name.
    EXPECT_EQ(d.Precipitations()[1], "light");
    EXPECT_EQ(d.Total, 0); // rain blocks are no wind hours
}

TEST_F(Accumulator, AKSRainBlocksBeyondEightFoldIntoTheLast) {
    WRData& d = Data();
    d.RainClasses().SetCount(0);
    for (int b = 1; b <= 10; ++b)
        d.AKSEntry(Line(9, 1), b, b + 1, "");
    EXPECT_EQ(d.RainClassesCount(), 8);
    // Classes stop at eight. Blocks 8, 9 and 10 all go into class 7, which spans 8 to 11 and holds
    // 3 hours.
    EXPECT_EQ(d.RainClasses().ClassCaption(7, true), "8 - 11");
    EXPECT_EQ(d.RetrieveRain(7, 9), 3);
    EXPECT_EQ(d.GetRainHours(), 10);
    EXPECT_EQ(d.RainClassOf(10.5), 7);
}

TEST_F(Accumulator, IntervalsAreThreeSignificantDigitsOfTheBiggestSector) {
    WRData& d = Data();
    for (int i = 0; i < 37; ++i)
        d.SEntry(90, 3.0, 0);
    for (int i = 0; i < 63; ++i)
        d.SEntry(180, 0.0, 0);
    // 37 of 100 hours fall in the biggest sector, and the calms are not a sector.
    EXPECT_NEAR(d.GetIntervals(0), 0.0755, 1e-12); // 0.37 / 4.9 = 0.07551
    EXPECT_NEAR(d.GetIntervals(49), 0.1, 1e-12);
}

TEST_F(Accumulator, ResetKeepsModesAndRainClasses) {
    WRData& d = Data();
    d.RainUse = true;
    d.SetIsRainRateMode(true);
    d.SetOnlyRainHours(true);
    d.RainClasses().SetCount(3);
    d.TypeFlag = 3;
    d.SetStationId("12345");
    d.SEntry(90, 3.0, 0);
    d.DateRange().SetDate(2020, 1, 1, 1);
    // Reset clears the counts, TypeFlag, the station id and the date range. It keeps RainUse, both
    // rain modes and the rain class count.
    d.Reset();
    EXPECT_TRUE(d.RainUse);
    EXPECT_TRUE(d.IsRainRateMode());
    EXPECT_TRUE(d.OnlyRainHours());
    EXPECT_EQ(d.RainClassesCount(), 3);
    EXPECT_EQ(d.TypeFlag, 0);
    EXPECT_EQ(d.GetStationId(), "");
    EXPECT_EQ(d.Total, 0);
    EXPECT_EQ(d.Retrieve(2, 9), 0);
    EXPECT_TRUE(d.DateRange().IsEmpty());
}

TEST_F(Accumulator, FormatNames) {
    WRData& d = Data();
    struct {
        int flag;
        const char* name;
    } cases[] = {{0, "UNKNOWN"}, {3, "SAMSON"},      {16, "CD-144"},
                 {17, ""},       {19, "AKT (Rain)"}, {22, "AERMINUTE File"}};
    // Flag 17 maps to an empty name.
    for (const auto& c : cases) {
        d.TypeFlag = c.flag;
        EXPECT_EQ(d.GetFlag(), c.name);
    }
}

// Whole-degree directions are counted through a per-count table; it must agree with the sector rule
// everywhere, including beyond the table and after the count changes.
TEST_F(Accumulator, CountedSectorFollowsTheSectorRule) {
    // Coming back to 16 after 36 checks that the table follows a changed count. Angles from -400
    // to 1100 go more than one turn beyond either end.
    for (int n : {4, 7, 16, 36, 16}) {
        ResetGlobalWindDirections(n);
        for (int angle = -400; angle <= 1100; ++angle) {
            WRData& d = Data();
            d.Reset();
            // A calm is used so the record lands in CalmByDir regardless of speed classes.
            d.SEntry(angle, 0.0, 3);
            ASSERT_EQ(d.CalmByDir[SectorIndex(angle, 3, n)], 1) << n << " sectors, " << angle;
        }
    }
}

TEST_F(Accumulator, KnotClassesFollowChangedClasses) {
    WRData& d = Data();
    d.METEntry(9, 5, 0);
    EXPECT_EQ(d.Retrieve(1, 9), 1);
    const double bounds[] = {1.0, 3.0};
    // With the bounds 1.0 and 3.0, speeds below 1 m/s are calm, 1 to 3 is class 0 and above 3 is
    // class 1. Knot records are converted at 1 knot = 0.514 m/s.
    SetCurrentWindClasses(bounds, {}, {});
    d.METEntry(9, 1, 0); // 0.51 m/s: now calm
    d.METEntry(9, 5, 0); // 2.57 m/s: class 0
    d.METEntry(9, 6, 0); // 3.09 m/s: class 1
    EXPECT_EQ(d.CalmWinds, 1);
    EXPECT_EQ(d.Retrieve(0, 9), 1);
    // Class 1 holds two records: the one from before the change and the 6-knot one after it.
    EXPECT_EQ(d.Retrieve(1, 9), 2);
}
