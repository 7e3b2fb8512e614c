// Class configurations, sectors and rain classes saved and loaded through a real hive file and INI
// file in a scratch folder.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "services/dataHive.h"
#include "support/TempDir.h"

namespace {

// Points the app folders at a scratch directory, so the per-user hive and the INI file are created
// there and start empty for each test.
class Storage : public EngineTest {
protected:
    TempDir fTemp;
    // Members are built in declaration order, so this must stay below fTemp, whose path it uses.
    TScopedAppFolders fFolders{fTemp.Path()};

    std::string HiveName() { return AppName().GetUserSettingsName(); }
    std::string Ini(const std::string& text) {
        // Every call overwrites the same file, so only the last text given is what gets read.
        const std::string name = fTemp.File("kavrel.ini");
        TempDir::Write(name, text);
        return name;
    }
    // Writes values under one key of the per-user hive and saves it.
    void Put(const std::vector<std::string>& key,
             const std::vector<std::pair<std::string, std::string>>& values) {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath(key);
        // The key is created before it is opened, so writing to a fresh key works.
        hive->CreateKey(path);
        hive->OpenKey(path);
        for (const auto& [name, value] : values)
            hive->WriteString(name, value);
        hive->UpdateChanges();
    }
};

// Group 0 lists twelve values, of which nine are kept. Group 1 has no name and group 2 has a count
// of 0, so neither is loaded.
const char* kIniGroups =
    "[WindClasses]\r\nCount=3\r\n"
    "[GroupWindClasses0]\r\nName=Twelve\r\nCount=12\r\nValue0=1\r\nValue8=9.5\r\nColor8=255\r\n"
    "Brush8=3\r\nValue11=20\r\n"
    "[GroupWindClasses1]\r\nName=\r\nCount=3\r\nValue0=1\r\n"
    "[GroupWindClasses2]\r\nName=Empty\r\nCount=0\r\n";

} // namespace

TEST_F(Storage, GroupsFromTheIniFileWhenTheHiveHasNone) {
    // The hive is empty here, so the groups come from the INI file, after the built-in group.
    TGroupWindClasses groups(Ini(kIniGroups), HiveName());
    ASSERT_EQ(groups.Count(), 2); // built-in + "Twelve"; nameless and empty groups are skipped
    EXPECT_EQ(groups.GetGroup(0)->ID, "6 Classes (Default)");
    const TWindClasses& g = *groups.GetGroup(1);
    EXPECT_EQ(g.ID, "Twelve");
    EXPECT_EQ(g.Count, 9);
    EXPECT_DOUBLE_EQ(g.Values[0], 1.0);
    EXPECT_DOUBLE_EQ(g.Values[1], 0.0); // missing entries read 0
    EXPECT_DOUBLE_EQ(g.Values[8], 9.5);
    EXPECT_EQ(g.Colors[8], 255u);
    EXPECT_EQ(g.Brushes[8], 3);
}

TEST_F(Storage, GroupsRoundTripThroughTheHiveAndHideTheIniFile) {
    {
        // With an empty INI name, only the built-in group and the hive are used.
        TGroupWindClasses groups("", HiveName());
        const double a[] = {0.1, 1.0 / 3.0, 7.25};
        const TColor ca[] = {0x123456, 0xFF, 0};
        const int ba[] = {1, 2, 8};
        groups.AddGroup(std::string(35, 'a'), a, ca, ba);
        const double b[] = {2.0};
        // Empty colour and brush arrays leave the defaults in place.
        groups.AddGroup("One", b, {}, {});
        groups.SaveToFileFile(HiveName());
    }
    ResetHiveFactory(); // read back from the file, not the cached document
    TGroupWindClasses groups(Ini(kIniGroups), HiveName());
    // Three groups, not four: once the hive holds groups, the INI file's "Twelve" is not read.
    ASSERT_EQ(groups.Count(), 3);
    const TWindClasses& g = *groups.GetGroup(1);
    EXPECT_EQ(g.ID, std::string(30, 'a'));
    EXPECT_EQ(g.Count, 3);
    EXPECT_DOUBLE_EQ(g.Values[0], 0.1);
    EXPECT_NEAR(g.Values[1], 1.0 / 3.0, 1e-14); // 15 significant digits
    EXPECT_EQ(g.Colors[0], 0x123456u);
    EXPECT_EQ(g.Brushes[2], 8);
    EXPECT_EQ(groups.GetGroup(2)->ID, "One");

    // Only the built-in group left: "Count" = 0 and no groups, and the INI file stays unread.
    groups.DeleteGroup(2);
    groups.DeleteGroup(1);
    groups.SaveToFileFile(HiveName());
    TGroupWindClasses again(Ini(kIniGroups), HiveName());
    EXPECT_EQ(again.Count(), 1);
    THiveHandle hive = GetUserHive();
    EXPECT_EQ(hive->KeyCount(hive->MakeKeyPath({"WindClasses"})), 1); // just "Count"
}

TEST_F(Storage, DefaultClassesFromIniThenHive) {
    // An INI file without a [DefaultWindClasses] section loads nothing and returns false.
    EXPECT_FALSE(LoadDefaultWindClasses(Ini("[Other]\r\nx=1\r\n"), HiveName()));

    const std::string ini =
        Ini("[DefaultWindClasses]\r\nCount=2\r\nValue0=0.3\r\nValue1=4.5\r\nColor0=17\r\nBrush0=2\r\n");
    EXPECT_TRUE(LoadDefaultWindClasses(ini, HiveName()));
    EXPECT_EQ(CurrentWindClasses.Count, 2);
    EXPECT_DOUBLE_EQ(CurrentWindClasses.Values[1], 4.5);
    EXPECT_EQ(CurrentWindClasses.Colors[0], 17u);
    EXPECT_EQ(CurrentWindClasses.Colors[1], 0u); // read as 0 when missing
    EXPECT_EQ(CurrentWindClasses.Colors[2], DefaultWindClassColors[2]);
    // Entries past the INI's count keep their built-in defaults.
    EXPECT_EQ(CurrentWindClasses.Brushes[5], DefaultWindClassBrush);

    Put({"DefaultWindClasses"}, {{"Count", "3"}, {"Value0", "1"}, {"Value1", "2"}, {"Value2", "3"}});
    Put({"WindSpeeds"}, {{"WindSpeedCalm", "0.7"}});
    // Values in the hive win over the INI file even though the INI file is still passed. The calm
    // speed is read from the separate WindSpeeds key.
    EXPECT_TRUE(LoadDefaultWindClasses(ini, HiveName()));
    EXPECT_EQ(CurrentWindClasses.Count, 3);
    EXPECT_DOUBLE_EQ(CurrentWindClasses.Values[2], 3.0);
    EXPECT_DOUBLE_EQ(WindSpeedCalm, 0.7);

    // What is saved comes back.
    const double v[] = {0.25, 1.5, 2.75, 4, 6, 8, 10, 12, 14};
    SetCurrentWindClasses(v, {}, {});
    WindSpeedCalm = 0.4;
    SaveDefaultWindClasses(HiveName());
    ResetCurrentWindClasses();
    ResetHiveFactory();
    EXPECT_TRUE(LoadDefaultWindClasses("", HiveName()));
    EXPECT_EQ(CurrentWindClasses.Count, 9);
    EXPECT_DOUBLE_EQ(CurrentWindClasses.Values[8], 14.0);
    EXPECT_DOUBLE_EQ(WindSpeedCalm, 0.4);
}

// The count stored in the hive replaces the count given to the constructor: 36 becomes 16.
TEST_F(Storage, SectorsRoundTripAndStoredCountsAreClamped) {
    TWindDirections d(16);
    d.WindSectors(0)->StartAngle = 350;
    d.WindSectors(0)->EndAngle = 12.5;
    d.SaveToHive();
    ResetHiveFactory();
    TWindDirections loaded(36);
    loaded.LoadFromHive();
    ASSERT_EQ(loaded.Count(), 16);
    EXPECT_DOUBLE_EQ(loaded.GetWindSector(0)->EndAngle, 12.5);
    EXPECT_DOUBLE_EQ(loaded.GetWindSector(1)->StartAngle, 11.25);

    struct Case {
        const char* stored;
        int before, after;
    } cases[] = {{"0", 36, 4}, {"-3", 36, 4}, {"40", 16, 36}, {"1000", 16, 36}, {nullptr, 12, 12}};
    for (const auto& c : cases) {
        {
            THiveHandle hive = GetUserHive();
            hive->DeleteKey(hive->MakeKeyPath({"WindSectors"}));
        }
        if (c.stored)
            Put({"WindSectors"}, {{"Count", c.stored}, {"AngleStart0", "1"}, {"AngleEnd0", "2"}});
        else
            Put({"WindSectors"}, {{"AngleStart0", "1"}});
        TWindDirections w(c.before);
        w.LoadFromHive();
        ASSERT_EQ(w.Count(), c.after) << (c.stored ? c.stored : "none");
        // A clamped count keeps its default layout; the stored angles belong to another one.
        if (c.stored) {
            // Sector 0 ends at half a sector width: 45 for 4 sectors and 5 for 36.
            EXPECT_DOUBLE_EQ(w.GetWindSector(0)->EndAngle, 180.0 / c.after) << c.stored;
        }
        // Counting with that set stays inside the arrays.
        ResetGlobalWindDirections(c.after);
        Data().Reset();
        // 359 degrees falls in sector 0 for 4, 12 and 36 sectors alike, so TotByDir[0] counts it
        // in every case.
        Data().SEntry(359, 3.0, 0);
        EXPECT_EQ(Data().TotByDir[0], 1);
    }
}

TEST_F(Storage, RainClassesFromTheHive) {
    TRainRateClasses r(5);
    r.SaveToHive();
    ResetHiveFactory();
    WRData& d = CreateGlobalWindData(); // loads them on creation
    ASSERT_EQ(d.RainClassesCount(), 5);
    // Five classes saved from the even spread come back with the ends 1, 18, 35 and 52.
    EXPECT_EQ(d.RainClasses().ClassCaption(1, false), "1.0 - 18.0");
    EXPECT_EQ(d.RainClasses().ClassCaption(4, false), ">= 52.0");
    EXPECT_TRUE(d.RainClasses().UseDefaultMax());

    {
        THiveHandle hive = GetUserHive();
        hive->DeleteKey(hive->MakeKeyPath({"RainClasses"}));
    }
    // With no Count entry the stored end is ignored, and every rate from 0.1 to 500 lands in the
    // single class.
    Put({"RainClasses"}, {{"ClassEnd0", "3"}}); // no "Count": one open class
    d.LoadDefaultRainClasses();
    EXPECT_EQ(d.RainClassesCount(), 1);
    EXPECT_EQ(d.RainClassOf(0.1), 0);
    EXPECT_EQ(d.RainClassOf(500), 0);

    Put({"RainClasses"}, {{"Count", "12"}, {"ClassEnd9", "99"}});
    d.LoadDefaultRainClasses();
    EXPECT_EQ(d.RainClassesCount(), 8); // never more than the arrays hold
    // A rate of 500 is above every end, so it is counted in class 7, the last of the eight.
    d.GenericSCVEntry(90, 0, 3.0, 500);
    EXPECT_EQ(d.RetrieveRain(7, 9), 1);
}
