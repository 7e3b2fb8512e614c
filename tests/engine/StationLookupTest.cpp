// The station look-up after each read: name, state and the position handed to the Google Earth
// export, from the file's header first and the station list second.

#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"
#include "stations/MetStatDM.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TPositionMessages : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    void SetLatLong(double aLatitude, double aLongitude) override {
        Lat = aLatitude;
        Long = aLongitude;
        ++Calls;
    }
    std::vector<std::string> Errors;
    double Lat = 0, Long = 0;
    int Calls = 0;
};

std::string RepoStationList() {
    return (fs::path(KAVREL_FIXTURES).parent_path().parent_path() / "resources/Stations/MetStations.xml.gz")
        .string();
}

class StationLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
        // The program's default list; the user list comes from the test's semicolon file.
        SetMetStatDataModule(std::make_unique<TMetStatDataModule>(TStationPaths{RepoStationList(), "", ""}));
    }
    void TearDown() override {
        SetMetStatDataModule(nullptr);
        ResetGlobalWindDirections();
    }
    void UserStations(const std::string& aLines) {
        TempDir::Write(dir.File("user.txt"), aLines);
        MetStatDataModule().LoadUserDefined(dir.File("user.txt"));
    }
    // The demo year of station 89999 (N38 30 W098 00), its first line replaced when asked.
    std::string Demo(const std::string& aName, const std::string& aFirstLine = "") {
        const std::string path = dir.File(aName);
        WriteSyntheticSamson(path);
        if (!aFirstLine.empty()) {
            std::string text = TempDir::Read(path);
            text.replace(0, text.find('\n'), aFirstLine + "\r");
            TempDir::Write(path, text);
        }
        return path;
    }
    TempDir dir;
    WRData data;
    TPositionMessages messages;
    TProcessingRun run{data, messages};
};

} // namespace

TEST_F(StationLookup, NameAndStateFromTheListPositionFromTheFileFirst) {
    UserStations("89999;A&B <FIELD>;KS;10.5;20.25;6;550\n");
    ASSERT_TRUE(run.AddMetFile(Demo("demo.sam")));
    EXPECT_EQ(run.Station.StationID, "89999");
    EXPECT_EQ(run.Station.LookupID, "89999");
    EXPECT_EQ(run.Station.Name, "A&B <FIELD>");
    EXPECT_EQ(run.Station.State, "KS");
    EXPECT_DOUBLE_EQ(run.Location.Latitude, 38.5);
    EXPECT_DOUBLE_EQ(run.Location.Longitude, -98);
    EXPECT_EQ(messages.Calls, 1) << "the list's position does not replace the file's";
    EXPECT_DOUBLE_EQ(messages.Long, -98);

    // Removing a file keeps the position but marks it; clearing the list forgets both.
    ASSERT_TRUE(run.AddMetFile(Demo("second.sam")));
    run.RemoveMetFile(1);
    EXPECT_TRUE(run.Location.Modified);
    EXPECT_TRUE(run.Location.Known());
    run.ClearAll();
    EXPECT_FALSE(run.Location.Known());
    EXPECT_TRUE(run.Station.Name.empty());
}

TEST_F(StationLookup, WithoutAPositionInTheHeaderTheListGivesIt) {
    struct Case {
        const char* what;
        std::string firstLine;
        std::string name;
        double lat, lon;
    };
    const double none = TExportLocation::NoCoordinate;
    const Case cases[] = {
        // Longitudes stay as the list stores them: positive east.
        {"listed station east of Greenwich", "~89999 DEMOSTATION KS -6", "KAVREL EAST", 35.05, 106.62},
        {"station not in the list", "~12345 NOWHERE KS -6", "", none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserStations("89999;KAVREL EAST;KS;35.05;106.62;7;1619\n");
        run.ClearAll();
        ASSERT_TRUE(run.AddMetFile(Demo("noposition.sam", c.firstLine)));
        EXPECT_EQ(run.Station.Name, c.name);
        EXPECT_EQ(run.Location.Latitude, c.lat);
        EXPECT_EQ(run.Location.Longitude, c.lon);
    }
}

// Real files through the readers that exist in this build; a format not read yet is skipped.
TEST_F(StationLookup, RealFilesFindTheirStation) {
    struct Case {
        const char* file;
        std::string name;
        double lat, lon;
    };
    const Case cases[] = {
        // Found by its pair 722583-13960: WBAN 13960 alone is the airport's other USAF number, 722580.
        {"isd/S722583_2010.ish", "DALLAS LOVE FLD", 32.852, -96.856},
        // No WBAN number (99999): found by its USAF number.
        {"isd/875930-99999-2019", "LA PLATA", -34.972, -57.895},
        // The header's position comes first.
        {"aermet-sfc/ANCH-99_ADJU.SFC", "TED STEVENS ANCHORAGE INTL", 61.217, -149.833},
    };
    int read = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(KAVREL_SHARED_DATA) + "/" + c.file;
        if (!fs::exists(path))
            continue;
        run.ClearAll();
        if (!run.AddMetFile(path))
            continue;
        ++read;
        EXPECT_EQ(run.Station.Name, c.name);
        EXPECT_NEAR(run.Location.Latitude, c.lat, 1e-3);
        EXPECT_NEAR(run.Location.Longitude, c.lon, 1e-3);
    }
    if (read == 0)
        GTEST_SKIP() << "none of the files is present and readable in this build";
}

// WBAN 12920 is Laredo, Texas; USAF 012920 is a station in Norway. A TD-3505 file finds the one it carries,
// by both its numbers first: one WBAN number can name stations a continent apart.
TEST_F(StationLookup, WbanAndUsafNumbersNeverMeet) {
    const std::string line = TempDir::Read(std::string(KAVREL_FIXTURES) + "/td3505/ish.txt");
    const struct {
        const char* usafWban;
        const char* name;
        double lat, lon;
    } cases[] = {
        {"72252012920", "LAREDO INTL AIRPORT", 27.55, -99.467},
        {"01292099999", "MERAKER-UTSYN", 63.417, 11.7},
        {"72252512920", "LAREDO AIR FORCE BASE", 27.544, -99.461},
        {"71959026394", "CHETICAMP CS", 46.633, -60.933}, // not Flin Flon, Manitoba, which shares the WBAN
        {"99999926394", "TUKTOYAKTUK", 69.45, -133.017},  // NOAA's "no USAF number" with the WBAN number
        // A pair not in the list: its WBAN number before its USAF number (722527 is Brazoria County).
        {"72252712920", "LAREDO INTL AIRPORT", 27.55, -99.467},
        {"99999912920", "LAREDO INTL AIRPORT", 27.55, -99.467}, // and 999999 is no USAF number of anything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usafWban);
        std::string text = line;
        text.replace(4, 11, c.usafWban);
        const std::string path = dir.File(std::string(c.usafWban) + ".ish");
        TempDir::Write(path, text);
        run.ClearAll();
        ASSERT_TRUE(run.AddMetFile(path));
        EXPECT_EQ(run.Station.Name, c.name);
        EXPECT_DOUBLE_EQ(run.Location.Latitude, c.lat);
        EXPECT_DOUBLE_EQ(run.Location.Longitude, c.lon);
    }
}

// AKTerm files carry the German weather service's station numbers: NOAA's list never names them (station 00001
// is no station in Greenland), the user's own list may.
TEST_F(StationLookup, GermanStationNumbersOnlyFromTheUserList) {
    std::string text = TempDir::Read(std::string(KAVREL_FIXTURES) + "/akterm/new.akterm");
    for (std::size_t at = text.find("10999"); at != std::string::npos; at = text.find("10999", at))
        text.replace(at, 5, "00001");
    const std::string path = dir.File("station1.akterm");
    TempDir::Write(path, text);
    const double none = TExportLocation::NoCoordinate;
    const struct {
        const char* what;
        std::string userList;
        std::string name;
        double lat;
    } cases[] = {
        {"not in the user list", "12345;ELSEWHERE;BY;48;11;-1;500\n", "", none},
        {"in the user list", "00001;MEINE STATION;BY;48.1;11.5;-1;500\n", "MEINE STATION", 48.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserStations(c.userList);
        run.ClearAll();
        ASSERT_TRUE(run.AddMetFile(path));
        EXPECT_EQ(run.Station.StationID, "00001");
        EXPECT_EQ(run.Station.Name, c.name);
        EXPECT_EQ(run.Location.Latitude, c.lat);
    }
    // The same number in a NOAA format is NOAA's station.
    UserStations(cases[0].userList);
    ASSERT_TRUE(MetStatDataModule().FindStation("00001"));
    EXPECT_EQ(MetStatDataModule().FindStation("00001")->StationName, "BARBER");
}
