#include "stations/StationFiles.h"
#include "stations/StationIndex.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Stations that make the answer depend on the order of the list: a number given twice (the first wins),
// a WBAN station whose USAF number is also a station's own (the own one wins, though it comes later), a
// USAF number beside a number of its own given twice, six-digit numbers with leading zeros, texts that
// need escaping, and enough plain stations to fill many blocks.
std::vector<TStationRecord> OrderSensitiveStations() {
    std::vector<TStationRecord> v = {
        {1, 13960, "DALLAS LOVE FIELD", "TX", "USAF 722583 WBAN 13960", 32.852, -96.856, 149, 10, 6, 722583, 13960},
        {2, 13960, "SAME NUMBER LATER", "", "", {}, {}, {}, {}, {}, {}, {}},
        {3, 23183, "PHOENIX & <SKY> \"HARBOR\" \xC3\x9C", "AZ", "", 33.4278, -112.0037, 337, {}, 7, 722780, 23183},
        {4, 722780, "OWN NUMBER AFTER A SECOND ONE", "", "", 0.1 + 0.2, {}, {}, {}, {}, 722780, {}},
        {5, 3017, "USAF BESIDE A NUMBER, FIRST", "", "", {}, {}, {}, {}, {}, 12920, 3017},
        {6, 3018, "USAF BESIDE A NUMBER, SECOND", "", "", {}, {}, {}, {}, {}, 12920, 3018},
        {7, 12920, "NORWAY", "", "", 69.7, 29.9, {}, {}, -1, 12920, {}},
        {8, 7026, "WXPOD 7026", "", "USAF 007026 WBAN 99999 CTRY AF", {}, {}, 7026, {}, {}, 7026, {}},
        // One WBAN number, two stations; and a pair given twice (the first wins).
        {9, 26394, "FLIN FLON", "MB", "", 54.683, -101.683, 304, {}, {}, 719540, 26394},
        {10, 26394, "CHETICAMP CS", "NS", "", 46.633, -60.933, 44, {}, {}, 719590, 26394},
        {11, 26394, "CHETICAMP AGAIN", "NS", "", {}, {}, {}, {}, {}, 719590, 26394},
        {12, 26394, "TUKTOYAKTUK", "", "", 69.45, -133.017, 5, {}, {}, 999999, 26394},
    };
    for (int i = 0; i < 300; ++i)
        v.push_back({100 + i, 50000 + 37 * i, "PLAIN " + std::to_string(i), "", "", -60.0 + i * 0.4, 100.0 - i,
                     i, {}, {}, {}, {}});
    return v;
}

// Every key the list answers and some it does not: below the first, above the last, between two.
std::vector<std::string> KeysToAsk(const std::vector<TStationRecord>& stations) {
    std::vector<std::string> keys = {"0", "000000", "99999999", "50001", "722781"};
    for (const TStationRecord& r : stations) {
        keys.push_back(StationKey(r));
        if (r.USAF)
            keys.push_back(UsafKey(*r.USAF));
        if (const std::optional<std::string> pair = StationPairKeyOf(r))
            keys.push_back(*pair);
    }
    return keys;
}

// The database's own answer on the whole list: the reference the index must agree with.
std::optional<TStationRecord> TableAnswer(TStationTable& table, const std::string& key) {
    if (!table.LocateKey(key))
        return std::nullopt;
    return *std::as_const(table).Current();
}

} // namespace

TEST(StationIndex, AnswersEveryKeyAsTheWholeListDoes) {
    TempDir dir;
    const std::vector<TStationRecord> stations = OrderSensitiveStations();
    TStationTable table;
    table.Assign(stations);
    for (const char* listName : {"MetStations.xml", "MetStations.xml.gz"}) {
        for (const std::size_t rowsPerBlock : {1, 7, 1000}) {
            SCOPED_TRACE(std::string(listName) + ", " + std::to_string(rowsPerBlock) + " rows per block");
            const std::string list = dir.File(listName);
            WriteStationXml(dir.File("MetStations.xml"), stations);
            if (fs::path(list).extension() == ".gz") {
                ASSERT_EQ(std::system(("gzip -nkf " + dir.File("MetStations.xml")).c_str()), 0);
            }
            WriteStationIndex(list, StationIndexPathOf(list), rowsPerBlock);
            for (const std::string& key : KeysToAsk(stations)) {
                const TStationIndexAnswer indexed = FindInStationIndex(list, key);
                ASSERT_TRUE(indexed.Usable) << key;
                EXPECT_EQ(indexed.Station, TableAnswer(table, key)) << key;
            }
        }
    }
    // The look-up of a run goes through the index and gives what the scan gives.
    TStationPaths paths;
    paths.DefaultList = dir.File("MetStations.xml.gz");
    const auto asText = [](const std::optional<TStationLookup>& found) {
        return found ? std::to_string(found->StationNo) + " " + found->StationName + " " + found->State + " " +
                           std::to_string(found->Latitude) + " " + std::to_string(found->Longitude)
                     : std::string("none");
    };
    std::vector<std::string> indexed, scanned;
    for (const std::string& key : KeysToAsk(stations))
        indexed.push_back(asText(FindStationInLists(paths, key)));
    fs::remove(StationIndexPathOf(paths.DefaultList));
    for (const std::string& key : KeysToAsk(stations))
        scanned.push_back(asText(FindStationInLists(paths, key)));
    EXPECT_EQ(indexed, scanned);
    EXPECT_EQ(indexed[5], "13960 DALLAS LOVE FIELD TX 32.852000 -96.856000");
}

// An index that does not belong to the list as it is now, or that is damaged, is never believed: the list
// is read instead, and a damaged list gives no station rather than the index's.
TEST(StationIndex, IsNotUsedForAChangedListOrWhenDamaged) {
    TempDir dir;
    std::vector<TStationRecord> stations = OrderSensitiveStations();
    const std::string list = dir.File("MetStations.xml");
    const std::string index = StationIndexPathOf(list);
    TStationPaths paths;
    paths.DefaultList = list;
    const auto nameOf = [&](const std::string& id) {
        const std::optional<TStationLookup> found = FindStationInLists(paths, id);
        return found ? found->StationName : std::string("none");
    };
    const auto flipByte = [](const std::string& file, std::ptrdiff_t fromEnd) {
        std::string bytes = TempDir::Read(file);
        bytes[bytes.size() - fromEnd] ^= 0x20;
        TempDir::Write(file, bytes);
    };
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* expected; // the name the look-up of 13960 gives afterwards
    } cases[] = {
        {"station renamed in the list",
         [&] {
             stations[0].StationName = "RENAMED";
             WriteStationXml(list, stations);
         },
         "RENAMED"},
        {"list cut short", [&] { TempDir::Write(list, TempDir::Read(list).substr(0, 2000)); }, "none"},
        {"index cut short", [&] { TempDir::Write(index, TempDir::Read(index).substr(0, 3000)); }, "DALLAS LOVE FIELD"},
        {"index empty", [&] { TempDir::Write(index, ""); }, "DALLAS LOVE FIELD"},
        {"byte of the index's block changed", [&] { flipByte(index, 40); }, "DALLAS LOVE FIELD"},
        {"byte of the block table changed", [&] { flipByte(index, TempDir::Read(index).size() - 60); },
         "DALLAS LOVE FIELD"},
        {"another list's index", [&] { TempDir::Write(index, TempDir::Read(dir.File("other.xml.idx"))); },
         "DALLAS LOVE FIELD"},
    };
    WriteStationXml(dir.File("other.xml"), {stations[1]});
    WriteStationIndex(dir.File("other.xml"), dir.File("other.xml.idx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stations = OrderSensitiveStations();
        WriteStationXml(list, stations);
        // One block: the damage always lies where the look-up reads.
        WriteStationIndex(list, index, 1000);
        ASSERT_TRUE(FindInStationIndex(list, "13960").Usable);
        c.damage();
        EXPECT_FALSE(FindInStationIndex(list, "13960").Usable);
        EXPECT_EQ(nameOf("13960"), c.expected);
    }
}

TEST(StationIndex, TheBuildShipsAnIndexThatAnswersAsTheDefaultList) {
    const std::string list = std::string(KAVREL_BINARY_DIR) + "/Stations/MetStations.xml.gz";
    ASSERT_TRUE(fs::exists(StationIndexPathOf(list))) << "the build makes the index beside the default list";
    TStationTable table;
    table.Assign(ReadStationXml(list));
    ASSERT_GT(table.RecordCount(), 20000);
    int asked = 0;
    for (int i = 0; i < table.RecordCount(); i += 97) {
        const TStationRecord r = table.Records()[i];
        for (const std::string& key : {StationKey(r), r.USAF ? UsafKey(*r.USAF) : std::string("1"),
                                       StationPairKeyOf(r).value_or("2")}) {
            const TStationIndexAnswer indexed = FindInStationIndex(list, key);
            ASSERT_TRUE(indexed.Usable);
            EXPECT_EQ(indexed.Station, TableAnswer(table, key)) << key;
            ++asked;
        }
    }
    EXPECT_GT(asked, 500);
}
