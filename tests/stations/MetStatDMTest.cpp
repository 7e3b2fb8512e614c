/*
 * Tests the station database: TMetStatDataModule loads a default list and a user list, looks
 * stations up, and imports, saves, migrates and indexes the user list. The StationDatabase fixture
 * builds a temporary program folder holding a two-station default list. A test writes any user
 * list before constructing the module, because the constructor reads the files. Many tests also
 * check that FindStationInLists and FindInStationIndex, which read the files directly, give the
 * same answers as the loaded module.
 */
#include "stations/MetStatDM.h"
#include "stations/StationFiles.h"
#include "stations/StationIndex.h"
#include "stations/StationPrint.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Ends in "/" so that a fixture's file name can be appended directly.
const std::string kFixtures = std::string(KAVREL_FIXTURES) + "/stations/";

std::string Slurp(const std::string& fileName) {
    // Opened in binary mode so the saved and the expected bytes compare exactly.
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program folder with a default list and a shared data folder for the user list.
class StationDatabase : public ::testing::Test {
protected:
    // SetUp creates only the program folder; the shared folder for the user list comes from
    // WriteUserList. The default Dallas record also carries station 13960, so tests can see which
    // list answers first.
    void SetUp() override {
        fRoot = fTemp.Path();
        fPaths.DefaultList = fRoot + "program/Stations/MetStations.xml";
        fPaths.UserList = fRoot + "shared/Stations/MetStations_user.xml";
        fPaths.LegacyUserList = fRoot + "program/Stations/MetStations_user.xml";
        fs::create_directories(fRoot + "program/Stations");
        WriteStationXml(fPaths.DefaultList,
                        {{1, 13960, "DALLAS LOVE FIELD", "TX", "", 32.852, 96.856, 149, {}, 6, {}, {}},
                         {2, 26451, "ANCHORAGE", "AK", "", 61.169, -150.028, 37, {}, 9, {}, {}}});
    }

    void WriteUserList(const std::vector<TStationRecord>& records) {
        // Creates shared/Stations first, since SetUp does not.
        fs::create_directories(fs::path(fPaths.UserList).parent_path());
        WriteStationXml(fPaths.UserList, records);
    }

    TempDir fTemp;
    std::string fRoot; // with a trailing "/"
    TStationPaths fPaths;
};

// Keys 5 and 9, so a module loading this list hands out key 10 next. 13960 repeats a default-list
// number, and BERLIN has no state and a negative time zone.
const std::vector<TStationRecord> kUserStations = {
    {5, 13960, "MY DALLAS", "TX", "", 32.85, -96.85, 150, {}, 6, {}, {}},
    {9, 10384, "BERLIN", "", "", 52.467, 13.4, 48, {}, -1, {}, {}},
};

} // namespace

TEST_F(StationDatabase, LooksUpTheUserListFirstThenTheDefaultList) {
    WriteUserList(kUserStations);
    // The constructor loads both lists at once; there is no separate load call.
    TMetStatDataModule db(fPaths);
    EXPECT_TRUE(db.LoadErrors().empty());
    // Highest user key 9 plus one.
    EXPECT_EQ(db.NextKey(), 10);

    // LocateStation returns the table that holds the number and leaves that table's cursor on the
    // station.
    TStationTable* table = db.LocateStation(13960);
    ASSERT_EQ(table, &db.cdsUserDefined);
    EXPECT_EQ(table->Current()->StationName, "MY DALLAS");
    EXPECT_EQ(db.LocateStation(26451), &db.cdsDefault);
    EXPECT_EQ(db.cdsDefault.Current()->StationName, "ANCHORAGE");
    EXPECT_EQ(db.cdsUserDefined.RecNo(), 0) << "a table without the station moves to its first record";

    // Both cursors move off record 0 so that the reset on a miss can be seen.
    db.cdsDefault.Last();
    db.cdsUserDefined.Last();
    EXPECT_EQ(db.LocateStation(99999), nullptr);
    EXPECT_EQ(db.cdsDefault.RecNo(), 0);
    EXPECT_EQ(db.cdsUserDefined.RecNo(), 0);

    EXPECT_TRUE(db.IsStationExists(10384));
    EXPECT_FALSE(db.IsStationExists(26451)) << "only the user list counts for duplicates";

    db.LocateStation(10384);
    // GetCurrent copies the record under the cursor into text fields: 13.4 prints as "13.4", time
    // zone -1 as "-1", and an empty state stays empty.
    const auto copy = db.GetCurrent(db.cdsUserDefined);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->CStationNo, "10384");
    EXPECT_EQ(copy->CLatitude, "52.467");
    EXPECT_EQ(copy->CLongitude, "13.4");
    EXPECT_EQ(copy->CTimeZone, "-1");
    EXPECT_EQ(copy->CState, "");
    TStationTable empty;
    // A table with no records yields no copy.
    EXPECT_FALSE(db.GetCurrent(empty));
}

// Per the table, " 0013960 " loses its blanks and leading zeros, while six-digit "012920" keeps
// its zero. A USAF-WBAN pair with WBAN 99999 shrinks to the USAF number. A pair is rejected if
// both parts are missing, the USAF part has five digits, a part has a non-digit, or the separator
// is a blank.
TEST(StationKeys, IdsAsFilesAndUsersGiveThem) {
    const struct {
        const char* id;
        std::optional<std::string> key;
    } cases[] = {
        {"13960", "13960"},           {" 0013960 ", "13960"},       {"012920", "012920"},
        {"719590-26394", "719590-26394"}, {"012920-00345", "012920-00345"},
        {"875930-99999", "875930"},   // NOAA's "no WBAN number"
        {"999999-26394", "999999-26394"}, // a station known only by its WBAN number: NOAA names it so
        {"999999-99999", std::nullopt}, {"71959-26394", std::nullopt}, {"719590-2639x", std::nullopt},
        {"719590 26394", std::nullopt}, {"", std::nullopt},
    };
    // Streaming the id names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(StationKeyOfId(c.id), c.key) << c.id;
}

// AKTerm and AUSTAL files carry the German weather service's numbers: only the user's own list gives them a
// meaning, the default list made from NOAA's history never does.
TEST_F(StationDatabase, OwnNumbersAreLookedUpOnlyInTheUserList) {
    WriteUserList(kUserStations);
    TMetStatDataModule db(fPaths);
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
             {"10384", "BERLIN"}, {"13960", "MY DALLAS"}, {"26451", ""}}) {
        // With slUserOnly, 26451 exists only in the default list and must give no answer; the
        // empty name stands for that.
        const auto found = db.FindStation(id, slUserOnly);
        EXPECT_EQ(found ? found->StationName : "", name) << id;
        // Reads the list files without a module and must agree.
        const auto scanned = FindStationInLists(fPaths, id, slUserOnly);
        EXPECT_EQ(scanned ? scanned->StationName : "", name) << id;
    }
    // The default scope also searches the default list.
    EXPECT_EQ(db.FindStation("26451")->StationName, "ANCHORAGE");
}

TEST_F(StationDatabase, ProcessingRunLookUpKeepsTheSignOfLongitudes) {
    WriteUserList(kUserStations);
    TMetStatDataModule db(fPaths);
    const struct {
        const char* id;
        bool found;
        const char* name;
        double longitude;
    } cases[] = {
        {"10384", true, "BERLIN", 13.4},          // east of Greenwich stays east
        {" 26451 ", true, "ANCHORAGE", -150.028}, // blanks around a reader's id
        {"13960", true, "MY DALLAS", -96.85},     // user list wins
        {"0013960", true, "MY DALLAS", -96.85},
        {"ABC", false, "", 0},
        {"13960A", false, "", 0},
        {"", false, "", 0},
        {"12345", false, "", 0},
    };
    for (const auto& c : cases) {
        // The padded and zero-led ids find their stations, so FindStation normalises ids as
        // StationKeyOfId does.
        const auto found = db.FindStation(c.id);
        ASSERT_EQ(found.has_value(), c.found) << c.id;
        if (!found)
            continue;
        EXPECT_EQ(found->StationName, c.name) << c.id;
        EXPECT_DOUBLE_EQ(found->Longitude, c.longitude) << c.id;
    }
    // Clears the coordinates of the user record under the cursor; the expectations below show that
    // record is MY DALLAS.
    db.cdsUserDefined.Current()->Latitude.reset();
    db.cdsUserDefined.Current()->Longitude.reset();
    const auto unplaced = db.FindStation("13960");
    // A missing coordinate comes back as -1E20 rather than failing the look-up.
    EXPECT_EQ(unplaced->Latitude, -1E20);
    EXPECT_EQ(unplaced->Longitude, -1E20);
}

TEST_F(StationDatabase, BadImportLeavesTheUserListWhole) {
    WriteUserList(kUserStations);
    // Kept so that a save after the failed imports can be checked byte for byte.
    const std::string before = Slurp(fPaths.UserList);
    TMetStatDataModule db(fPaths);

    // Three broken files and one that does not exist; each must fail all three loaders.
    for (const char* file : {"bad_lines.txt", "bad_row.xml", "truncated.xml", "missing.txt"}) {
        const std::string path = kFixtures + file;
        try {
            db.LoadUserDefined(path);
            ADD_FAILURE() << file << " replaced the list";
        } catch (const std::exception& e) {
            // The error is an EStationFile carried in EStackTrace. Its text names the file and
            // ends with a "\r\n"-separated frame for LoadUserDefined.
            EXPECT_TRUE(EStackTrace::IsException<EStationFile>(e)) << e.what();
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("\r\nTMetStatDataModule.LoadUserDefined"),
                      std::string::npos);
        }
        EXPECT_THROW(db.AppendToUserDefined(path), EStackTrace) << file;
        EXPECT_THROW(db.ImportToUserDefined(path), EStackTrace) << file;
        // After each failure the user list equals the original records and the cdsTemp table is
        // empty again.
        EXPECT_EQ(db.cdsUserDefined.Records(), kUserStations) << file;
        EXPECT_TRUE(db.cdsTemp.IsEmpty());
    }
    // Saving the untouched list must reproduce the original file exactly.
    db.SaveUserDefined();
    EXPECT_EQ(ReadStationXml(fPaths.UserList), kUserStations);
    EXPECT_EQ(Slurp(fPaths.UserList), before);
}

TEST_F(StationDatabase, CorruptUserListIsNeverOverwrittenByAnEmptyOne) {
    fs::create_directories(fs::path(fPaths.UserList).parent_path());
    const std::string corrupt = Slurp(kFixtures + "truncated.xml");
    std::ofstream(fPaths.UserList, std::ios::binary) << corrupt;

    TMetStatDataModule db(fPaths);
    ASSERT_EQ(db.LoadErrors().size(), 1u);
    // The single load error names the user list's path followed by ", line ".
    EXPECT_NE(db.LoadErrors()[0].find(fPaths.UserList + ", line "), std::string::npos) << db.LoadErrors()[0];
    EXPECT_EQ(db.cdsDefault.RecordCount(), 2) << "the default list still loads";

    // The list loaded empty, and saving it must leave the corrupt file as it was.
    db.SaveUserDefined();
    EXPECT_EQ(Slurp(fPaths.UserList), corrupt);

    // Once the list has content, a save replaces the file and first keeps the corrupt bytes in a
    // copy listed by BadCopies.
    ASSERT_TRUE(db.AddUserStation({0, 10384, "BERLIN", "", "", 52.467, 13.4, {}, {}, {}, {}, {}}));
    db.SaveUserDefined();
    ASSERT_EQ(db.BadCopies().size(), 1u);
    EXPECT_EQ(Slurp(db.BadCopies()[0]), corrupt);
    ASSERT_EQ(ReadStationXml(fPaths.UserList).size(), 1u);

    // A later corruption of the list gets a copy of its own; the first copy stays as it was.
    const std::string second = "<DATAPACKET><METADATA>";
    // A second module meets a new corruption at the same path; its copy must get a different name
    // so the first copy survives.
    std::ofstream(fPaths.UserList, std::ios::binary) << second;
    TMetStatDataModule again(fPaths);
    ASSERT_TRUE(again.AddUserStation({0, 14735, "ALBANY", "NY", "", 42.747, -73.799, {}, {}, {}, {}, {}}));
    again.SaveUserDefined();
    ASSERT_EQ(again.BadCopies().size(), 1u);
    EXPECT_NE(again.BadCopies()[0], db.BadCopies()[0]);
    EXPECT_EQ(Slurp(again.BadCopies()[0]), second);
    EXPECT_EQ(Slurp(db.BadCopies()[0]), corrupt);
}

TEST_F(StationDatabase, ImportReplacesAnEmptyListAndAppendsToAFullOne) {
    TMetStatDataModule db(fPaths);
    ASSERT_TRUE(db.cdsUserDefined.IsEmpty());
    // An empty list starts keys at 1.
    EXPECT_EQ(db.NextKey(), 1);

    // Importing into an empty list replaces it and keeps the XML's keys; the last key is 7, so the
    // next is 8.
    const auto first = db.ImportToUserDefined(kFixtures + "comma_decimal.xml");
    EXPECT_TRUE(first.Replaced);
    EXPECT_EQ(first.Added, 2);
    EXPECT_EQ(db.cdsUserDefined.Records()[1].PKey, 7) << "XML keeps its keys";
    EXPECT_EQ(db.NextKey(), 8);

    // The list is no longer empty, so this import appends. Its 8 CSV rows take keys 8 to 15,
    // giving 10 records.
    const auto second = db.ImportToUserDefined(kFixtures + "noaa_small.csv");
    EXPECT_FALSE(second.Replaced);
    EXPECT_EQ(second.Read, 8);
    EXPECT_EQ(second.Added, 8) << "the two stations with WBAN 13960 both";
    EXPECT_EQ(second.Skipped, 0);
    EXPECT_TRUE(second.Merged.empty());
    EXPECT_EQ(db.cdsUserDefined.RecordCount(), 10);
    EXPECT_EQ(db.cdsUserDefined.Records().back().PKey, 15);
    EXPECT_FALSE(db.cdsUserDefined.Records().back().TimeZone.has_value()) << "unknown stays unknown";

    // Appending the same file again skips all 8 rows with one warning each. Numbers appear as
    // their ids, so "007026" keeps its zeros. The next key stays 16.
    const auto again = db.AppendToUserDefined(kFixtures + "noaa_small.csv");
    EXPECT_EQ(again.Added, 0);
    EXPECT_EQ(again.Skipped, 8);
    ASSERT_EQ(again.Warnings.size(), 8u);
    EXPECT_EQ(again.Warnings[0], "Station # 007026 already exists!");
    EXPECT_EQ(again.Warnings[4], "Station # 13960 already exists!");
    EXPECT_EQ(db.NextKey(), 16);

    // A text file given to LoadUserDefined replaces the list, with new keys.
    const std::string text = fRoot + "two.txt";
    // Semicolon-separated text; the second line has only a number and a name.
    std::ofstream(text) << "723650;ALBUQUERQUE;NM;35.05;106.62;7;1619\n1;ONE;;;;;\n";
    // Replacing the list does not restart the keys: the new records take 16 and 17.
    db.LoadUserDefined(text);
    ASSERT_EQ(db.cdsUserDefined.RecordCount(), 2);
    EXPECT_EQ(db.cdsUserDefined.Records()[0].PKey, 16);
    EXPECT_EQ(db.cdsUserDefined.Records()[1].PKey, 17);
    // Station number 1 is now in the list, so adding it again is refused.
    EXPECT_FALSE(db.AddUserStation({0, 1, "DUPLICATE", "", "", {}, {}, {}, {}, {}, {}, {}}));
}

TEST_F(StationDatabase, UserListRoundTripsThroughItsFileAndMovesFromTheProgramFolder) {
    // Only a list in the program folder exists when the module starts.
    WriteStationXml(fPaths.LegacyUserList, kUserStations); // the program folder exists
    {
        TMetStatDataModule db(fPaths);
        // Loading moves the list out of the program folder.
        EXPECT_FALSE(fs::exists(fPaths.LegacyUserList));
        EXPECT_EQ(db.cdsUserDefined.Records(), kUserStations);
        // The new station gets key 10, one past BERLIN's 9, as checked after the reload.
        ASSERT_TRUE(db.AddUserStation({0, 723650, "ALBUQUERQUE", "NM", "", 35.05, -106.62, 1619, {}, 7, {}, {}}));
        db.SaveUserDefined();
    }
    // Saved with its index, which answers as the list: the look-ups of later runs use it.
    const TStationIndexAnswer indexed = FindInStationIndex(fPaths.UserList, "723650");
    ASSERT_TRUE(indexed.Usable);
    ASSERT_TRUE(indexed.Station);
    EXPECT_EQ(indexed.Station->StationName, "ALBUQUERQUE");
    EXPECT_EQ(FindInStationIndex(fPaths.UserList, "10384").Station->StationName, "BERLIN");
    TMetStatDataModule db(fPaths);
    ASSERT_EQ(db.cdsUserDefined.RecordCount(), 3);
    EXPECT_EQ(db.cdsUserDefined.Records()[2].PKey, 10);
    EXPECT_DOUBLE_EQ(*db.cdsUserDefined.Records()[2].Longitude, -106.62);
    // Reloading from its own file after changes drops them.
    db.cdsUserDefined.EmptyTable();
    db.LoadUserDefined();
    EXPECT_EQ(db.cdsUserDefined.RecordCount(), 3);
}

TEST_F(StationDatabase, ImportsTheRealNoaaHistoryIntoTheUserList) {
    const std::string file = std::string(KAVREL_SHARED_DATA) + "/stations/isd-history.csv";
    // The NOAA history file is optional test data; the test skips without it.
    if (!fs::exists(file))
        GTEST_SKIP() << file << " is absent";
    WriteUserList(kUserStations);
    TMetStatDataModule db(fPaths);
    const auto result = db.ImportToUserDefined(file);
    EXPECT_EQ(result.Read, 30050);
    // 30050 read less 3 skipped gives 30047 added; with the 2 user stations the reload holds
    // 30049.
    EXPECT_EQ(result.Skipped, 3) << "13960 is already a user station: the three NOAA stations with it are skipped";
    EXPECT_EQ(result.Added, 30047);
    db.SaveUserDefined();

    TMetStatDataModule reloaded(fPaths);
    ASSERT_EQ(reloaded.cdsUserDefined.RecordCount(), 30049);
    EXPECT_EQ(reloaded.cdsUserDefined.Records(), db.cdsUserDefined.Records());
    // "875930" finds the imported LA PLATA, which carried WBAN 99999.
    const auto laPlata = reloaded.FindStation("875930");
    ASSERT_TRUE(laPlata);
    EXPECT_EQ(laPlata->StationName, "LA PLATA");
    EXPECT_DOUBLE_EQ(laPlata->Longitude, -57.895);
    EXPECT_EQ(reloaded.FindStation("13960")->StationName, "MY DALLAS");
    EXPECT_EQ(reloaded.FindStation("719590-26394")->StationName, "CHETICAMP CS");
}

TEST(DefaultStationList, KnowsTheStationsOfTheSampleFilesByTheNumberTheyCarry) {
    TStationPaths paths;
    paths.DefaultList = std::string(KAVREL_SOURCE_DIR) + "/resources/Stations/MetStations.xml.gz";
    // Only the default list is set, and it is read from the compressed resource.
    TMetStatDataModule db(paths);
    ASSERT_TRUE(db.LoadErrors().empty()) << db.LoadErrors()[0];
    EXPECT_GT(db.cdsDefault.RecordCount(), 28000);
    std::set<std::string> stations;
    // StationIdentity must be unique across the default list.
    for (const TStationRecord& r : db.cdsDefault.Records())
        EXPECT_TRUE(stations.insert(StationIdentity(r)).second) << "a station twice: " << StationIdentity(r);
    const struct {
        const char* id;
        const char* name;
        const char* state;
        double latitude, longitude;
    } cases[] = {
        {"13960", "DALLAS LOVE FIELD AIRPORT", "TX", 32.852, -96.856},
        {"12920", "LAREDO INTL AIRPORT", "TX", 27.55, -99.467},
        {"012920", "MERAKER-UTSYN", "", 63.417, 11.7},          // USAF, Norway
        {"23230", "METRO OAKLAND INTL AIRPORT", "CA", 37.721, -122.221},
        {"875930", "LA PLATA", "", -34.972, -57.895},
        {"26451", "TED STEVENS ANCHORAGE INTL", "AK", 61.169, -150.028},
        {"723170", "PIEDMONT TRIAD INTERNATIONAL AIRPORT", "NC", 36.097, -79.943}, // USAF of WBAN 13723
        {"89999", "KAVREL DEMO FIELD", "KS", 38.5, -98.0},
        // One WBAN number, several stations: the pair names one, the number alone the one used last.
        {"719590-26394", "CHETICAMP CS", "NS", 46.633, -60.933},
        {"719540-26394", "FLIN FLON", "MB", 54.683, -101.683},
        {"26394", "FLIN FLON", "MB", 54.683, -101.683},
        {"999999-26394", "TUKTOYAKTUK", "", 69.45, -133.017},
        {"722525-12920", "LAREDO AIR FORCE BASE", "TX", 27.544, -99.461},
        {"722583-13960", "DALLAS LOVE FLD", "TX", 32.852, -96.856},
        {"875930-99999", "LA PLATA", "", -34.972, -57.895}, // no WBAN number: the USAF number
    };
    for (const auto& c : cases) {
        // Each id is answered by the loaded module and by a file scan, and the two answers must
        // match field by field.
        const auto found = db.FindStation(c.id);
        ASSERT_TRUE(found) << c.id;
        // A run's first look-up scans the list instead of loading it, with the same answer.
        const auto scanned = FindStationInLists(paths, c.id);
        ASSERT_TRUE(scanned) << c.id;
        EXPECT_EQ(scanned->StationNo, found->StationNo) << c.id;
        EXPECT_EQ(scanned->StationName, found->StationName) << c.id;
        EXPECT_EQ(scanned->Longitude, found->Longitude) << c.id;
        EXPECT_EQ(found->StationName, c.name);
        EXPECT_EQ(found->State, c.state) << c.id;
        EXPECT_DOUBLE_EQ(found->Latitude, c.latitude) << c.id;
        EXPECT_DOUBLE_EQ(found->Longitude, c.longitude) << c.id;
    }
}

// The look-up by scanning the list files answers as the database that loads them would.
TEST_F(StationDatabase, ScanningTheListsAnswersAsTheDatabase) {
    // Station number and name, or "none", so answers compare as plain strings.
    const auto answer = [](const std::optional<TStationLookup>& found) {
        return found ? std::to_string(found->StationNo) + " " + found->StationName : std::string("none");
    };
    // Ids that exist, ids that are missing, one that is malformed, and two pairs with the same
    // first number.
    const char* const kIds[] = {"13960", "26451", "723170", "10384", "99999", "x", "026451-12345", "026451-12346"};
    // BERLIN is dropped here. 26451 appears twice: once among a record's trailing fields and once
    // as the number of a later record, which is also in the default list.
    const std::vector<TStationRecord> user = {
        kUserStations[0],
        {7, 723170, "SECOND NUMBER ONLY", "", "", {}, {}, {}, {}, {}, 26451, 12345},
        {8, 26451, "SAME NUMBER LATER", "", "", {}, {}, {}, {}, {}, {}, {}},
    };
    // The cases run in order on the same folder, so each one starts from the files left by the one
    // before.
    const struct {
        const char* name;
        std::function<void()> prepare;
    } lists[] = {
        {"no user list", [] {}},
        {"user list", [&] { WriteUserList(user); }},
        {"unreadable user list", [&] { TempDir::Write(fPaths.UserList, "<DATAPACKET><ROWDATA><ROW"); }},
        {"user list left in the program folder",
         [&] {
             fs::remove(fPaths.UserList);
             WriteStationXml(fPaths.LegacyUserList, user);
         }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        l.prepare();
        // The scan runs before the module is built, because building it moves a list left in the
        // program folder.
        const std::vector<std::string> scanned = [&] {
            std::vector<std::string> out;
            for (const char* id : kIds)
                out.push_back(answer(FindStationInLists(fPaths, id)));
            return out;
        }();
        TMetStatDataModule db(fPaths);
        std::vector<std::string> loaded;
        for (const char* id : kIds)
            loaded.push_back(answer(db.FindStation(id)));
        // Per case, the scanned and loaded answers must match id by id.
        EXPECT_EQ(scanned, loaded);
    }
}
