// kavrel --kml and --import-stations: the export at the file's or the given position, and the errors.

#include "cli/CliApp.h"
#include "cli/CliOptions.h"
#include "NeedsPictures.h"
#include "readers/SamsonSynthetic.h"
#include "support/ScopedAppFolders.h"
#include "stations/MetStatDM.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class KavrelKml : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path list =
            fs::path(KAVREL_FIXTURES).parent_path().parent_path() / "resources/Stations/MetStations.xml.gz";
        SetMetStatDataModule(
            std::make_unique<TMetStatDataModule>(TStationPaths{list.string(), dir.File("user.xml"), ""}));
        WriteSyntheticSamson(demo);
    }
    void TearDown() override { SetMetStatDataModule(nullptr); }

    int Kv(const std::vector<std::string>& aArgs) {
        std::ostringstream out, err;
        const int code = RunKavrelCli(aArgs, out, err);
        Err = err.str();
        Out = out.str();
        return code;
    }
    // Longitude and latitude of the look-at of the written top file.
    std::pair<double, double> LookAt(const std::string& aFolder) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((aFolder + "/KML Exports.kml").c_str()));
        pugi::xml_node l = doc.child("kml").child("Document").child("LookAt");
        return {l.child("longitude").text().as_double(), l.child("latitude").text().as_double()};
    }

    TempDir dir;
    TScopedAppFolders folders{dir.Path()};
    std::string demo = dir.File("demo.sam");
    std::string Err, Out;
};

} // namespace

TEST_F(KavrelKml, RoseAtTheFilesPositionOrTheGivenOne) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    ASSERT_EQ(Kv({"--kml", dir.File("out"), demo}), kExitOk) << Err;
    auto [lon, lat] = LookAt(dir.File("out"));
    EXPECT_NEAR(lon, -98, 1e-6);
    EXPECT_NEAR(lat, 38.5, 1e-6);
    pugi::xml_document rose;
    ASSERT_TRUE(rose.load_file(dir.File("out/Rose Plot.kml").c_str()));
    EXPECT_EQ(rose.select_nodes("//Placemark").size(), 6u) << "one per speed class";

    ASSERT_EQ(Kv({"--kml", dir.File("given"), "--lat", "-33.9", "--lon=151.2", demo}), kExitOk) << Err;
    std::tie(lon, lat) = LookAt(dir.File("given"));
    EXPECT_NEAR(lon, 151.2, 1e-6);
    EXPECT_NEAR(lat, -33.9, 1e-6);
}

TEST_F(KavrelKml, NoPositionAndBadArguments) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    // A header without a position, of a station the list does not know.
    std::string text = TempDir::Read(demo);
    text.replace(0, text.find('\n'), "~12345 NOWHERE KS -6\r");
    TempDir::Write(demo, text);
    EXPECT_EQ(Kv({"--kml", dir.File("none"), demo}), kExitUnreadable);
    EXPECT_NE(Err.find("no station position"), std::string::npos) << Err;
    EXPECT_FALSE(fs::exists(dir.File("none/KML Exports.kml")));

    const std::vector<std::vector<std::string>> bad = {
        {"--kml", dir.File("x"), "--lat", "91", "--lon", "0", demo},
        {"--kml", dir.File("x"), "--lat", "10", demo},
        {"--lat", "10", "--lon", "10", demo},
        {"--kml", dir.File("x"), "--lon", "east", "--lat", "1", demo},
    };
    for (const auto& args : bad)
        EXPECT_EQ(Kv(args), kExitBadArguments) << args[2];
}

TEST_F(KavrelKml, ImportStationsFillsTheUserList) {
    TempDir::Write(dir.File("st.txt"), "723650;ALBUQUERQUE;NM;35.05;-106.62;7;1619\n");
    ASSERT_EQ(Kv({"--import-stations", dir.File("st.txt")}), kExitOk) << Err;
    EXPECT_NE(TempDir::Read(dir.File("user.xml")).find("ALBUQUERQUE"), std::string::npos);
    EXPECT_EQ(Kv({"--import-stations", dir.File("missing.txt")}), kExitUnreadable);
}

// A rose with no petal is one case for every output that draws it: the demo file carries no stability
// classes, and a file whose every hour is calm has no direction to draw. The rose picture, the print page
// and Google Earth all write nothing, say the same reason and exit with their own code; the report asked
// for beside them is still written, and the help says what the code means.
TEST_F(KavrelKml, EmptyRoseIsSaidNotWrittenByEveryOutput) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string calm = dir.File("calm.sam");
    std::string text = "~03812 ASHEVILLE NC -5 N35 26 W082 32 661\n~YR MO DA HR I    1    2    3       4       5     6  "
                       "7     8     9  10   11  12    13     14     15        16   17    18   19  20    21\n";
    for (int hour = 1; hour <= 6; ++hour) {
        char line[160];
        std::snprintf(line, sizeof line,
                      " 61  1  1 %2d 0    0    0    0       0       0     8  5   3.9  -1.1  70  937   0   0.0   "
                      "11.3   1524 999999999    9 0.000    0  99     0\n",
                      hour);
        text += line;
    }
    TempDir::Write(calm, text);
    const struct {
        std::vector<std::string> Args;
        const char* Reason;
    } cases[] = {
        {{"--display", "stability", demo}, "The rose is empty: no record counted has a stability"},
        {{calm}, "The rose is empty: no record counted has a wind direction and a speed above calm."},
        {{"--by", "month", calm}, "The rose is empty: no record counted has a wind direction"},
    };
    for (const auto& c : cases) {
        const std::string where = c.Args.front();
        for (const char* output : {"--rose", "--page", "--kml"}) {
            const std::string target = dir.File(std::string("out") + (output + 2) +
                                                (std::string(output) == "--kml" ? "" : ".png"));
            std::vector<std::string> args = {output, target, "--report", dir.File("report.txt")};
            args.insert(args.end(), c.Args.begin(), c.Args.end());
            fs::remove(dir.File("report.txt"));
            EXPECT_EQ(Kv(args), kExitEmptyRose) << where << " " << output << "\n" << Err;
            EXPECT_NE(Err.find(std::string(output) + " " + target + ": " + c.Reason), std::string::npos)
                << where << " " << output << "\n" << Err;
            EXPECT_NE(Err.find("Nothing was written."), std::string::npos) << Err;
            EXPECT_FALSE(fs::exists(target)) << where << " " << output;
            EXPECT_TRUE(fs::exists(dir.File("report.txt"))) << where << " " << output;
        }
    }
    EXPECT_EQ(Kv({"--rose", dir.File("rose.png"), demo}), kExitOk) << Err;
    EXPECT_TRUE(fs::exists(dir.File("rose.png")));
    EXPECT_NE(UsageText().find("3 the rose has nothing to\ndraw (every hour counted was calm"), std::string::npos);
}

// A TD-3505 file of Laredo (WBAN 12920) is named from the list and exported in Texas, not at the Norwegian
// station whose USAF number is 012920.
TEST_F(KavrelKml, JsonNamesTheStationAndKmlPutsItWhereItIs) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    std::string line = TempDir::Read(std::string(KAVREL_FIXTURES) + "/td3505/ish.txt");
    line.replace(4, 11, "72252012920");
    const std::string laredo = dir.File("laredo.ish");
    TempDir::Write(laredo, line);
    ASSERT_EQ(Kv({"--json", laredo}), 0) << Err;
    EXPECT_NE(Out.find("\"station_name\": \"LAREDO INTL AIRPORT\", \"state\": \"TX\", \"latitude\": 27.55, "
                       "\"longitude\": -99.467}"),
              std::string::npos)
        << Out;
    ASSERT_EQ(Kv({"--kml", dir.File("kml"), laredo}), 0) << Err;
    const auto [lon, lat] = LookAt(dir.File("kml"));
    EXPECT_NEAR(lon, -99.467, 1e-6);
    EXPECT_NEAR(lat, 27.55, 1e-6);

    // Without a station in the list the figures are there and the station fields are empty.
    line.replace(4, 11, "99999099999");
    TempDir::Write(laredo, line);
    ASSERT_EQ(Kv({"--json", laredo}), 0) << Err;
    EXPECT_NE(Out.find("\"station_name\": \"\", \"state\": \"\", \"latitude\": null, \"longitude\": null}"),
              std::string::npos)
        << Out;
}
