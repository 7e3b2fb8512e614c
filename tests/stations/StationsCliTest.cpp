/*
 * Tests ImportStationsCommand against the process-wide station database. The fixture points that
 * database at a scratch user list holding one Berlin station. Run clears both streams before each
 * call, so every check sees only the output of that import. Afterwards the tests read the user
 * list back from disk and look stations up through LookupStation.
 */
#include "stations/StationsCli.h"
#include "stations/MetStatDM.h"
#include "stations/StationFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

const std::string kFixtures = std::string(KAVREL_FIXTURES) + "/stations/";

// The process-wide database pointed at a scratch user list, dropped again afterwards.
class ImportStationsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fPaths.UserList = fTemp.File("Stations/MetStations_user.xml");
        // The Stations folder must exist before the list is written into it. The data module is
        // created only after the list exists.
        std::filesystem::create_directories(fTemp.File("Stations"));
        WriteStationXml(fPaths.UserList, {{4, 10384, "BERLIN", "", "", 52.467, 13.4, 48, {}, -1, {}, {}}});
        SetMetStatDataModule(std::make_unique<TMetStatDataModule>(fPaths));
    }
    // Dropping the module keeps one test's database from reaching the next test.
    void TearDown() override { SetMetStatDataModule(nullptr); }

    int Run(const std::string& file) {
        fOut.str("");
        fErr.str("");
        return ImportStationsCommand(file, fOut, fErr);
    }

    TempDir fTemp;
    TStationPaths fPaths;
    std::ostringstream fOut, fErr;
};

} // namespace

TEST_F(ImportStationsCommandTest, AddsToTheUserListAndSavesIt) {
    // The fixture's history and one more row of a station it has: the two rows of the pair are merged.
    const std::string history = fTemp.File("history.csv");
    TempDir::Write(history, TempDir::Read(kFixtures + "noaa_small.csv") +
                                "\"722583\",\"13960\",\"LOVE FIELD\",\"US\",\"TX\",\"KDAL\",\"+32.852\","
                                "\"-096.856\",\"+0148.7\",\"19800101\",\"19851231\"\n");
    // Eight stations plus the one already saved gives nine on disk; the extra row is merged rather
    // than added.
    ASSERT_EQ(Run(history), 0) << fErr.str();
    EXPECT_NE(fOut.str().find("Added 8 stations"), std::string::npos) << fOut.str();
    EXPECT_NE(fOut.str().find("USAF 722583 WBAN 13960: line 10 (LOVE FIELD) merged into line 3"), std::string::npos)
        << fOut.str();
    EXPECT_EQ(ReadStationXml(fPaths.UserList).size(), 9u);
    // The number alone finds one Dallas station and the pair finds the other.
    EXPECT_EQ(LookupStation("13960")->StationName, "DALLAS LOVE FIELD AIRPORT");
    EXPECT_EQ(LookupStation("722583-13960")->StationName, "DALLAS LOVE FLD");

    // Importing the same history again adds nothing: every station already exists, and the list
    // keeps nine.
    ASSERT_EQ(Run(kFixtures + "noaa_small.csv"), 0) << fErr.str();
    EXPECT_NE(fOut.str().find("8 stations skipped"), std::string::npos) << fOut.str();
    EXPECT_NE(fOut.str().find("Station # 13960 already exists!"), std::string::npos) << fOut.str();
    EXPECT_EQ(ReadStationXml(fPaths.UserList).size(), 9u);
}

TEST_F(ImportStationsCommandTest, BadFileFailsWithFileAndLineAndChangesNothing) {
    const std::string before = TempDir::Read(fPaths.UserList);
    // A bad file exits with 1 and names the file and line without the data module's call chain.
    // The saved list stays byte for byte the same.
    EXPECT_EQ(Run(kFixtures + "bad_lines.txt"), 1);
    EXPECT_NE(fErr.str().find("bad_lines.txt, line 5:"), std::string::npos) << fErr.str();
    EXPECT_EQ(fErr.str().find("TMetStatDataModule."), std::string::npos) << "no call chain for the user";
    EXPECT_EQ(TempDir::Read(fPaths.UserList), before);
    // A missing file fails the same way, and the message names it.
    EXPECT_EQ(Run(kFixtures + "no-such-file.csv"), 1);
    EXPECT_NE(fErr.str().find("no-such-file.csv"), std::string::npos) << fErr.str();
}
