#include "stations/MetStatDM.h"

#include "services/AppPath.h"
#include "stations/StationFiles.h"
#include "stations/StationIndex.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

// --- TStationTable ---------------------------------------------------------------------------------

const TStationRecord* TStationTable::Current() const {
    return fCurrent >= 0 && fCurrent < RecordCount() ? &fRecords[fCurrent] : nullptr;
}

TStationRecord* TStationTable::Current() {
    InvalidateIndex(); // the caller may change the number
    return fCurrent >= 0 && fCurrent < RecordCount() ? &fRecords[fCurrent] : nullptr;
}

std::string UsafKey(int usaf) {
    std::string digits = std::to_string(usaf);
    return digits.size() < 6 ? std::string(6 - digits.size(), '0') + digits : digits;
}

namespace {

// What a look-up hands on of the station it found.
TStationLookup LookupOf(const TStationRecord& r) {
    TStationLookup found;
    found.StationNo = r.StationNo;
    found.Key = StationPairKeyOf(r).value_or(StationKey(r));
    found.StationName = r.StationName;
    found.State = r.State;
    found.Latitude = r.Latitude.value_or(-1E20);
    found.Longitude = r.Longitude.value_or(-1E20);
    return found;
}

} // namespace

std::string StationKeyOfNumber(int stationNo) {
    return std::to_string(stationNo);
}

std::string StationKey(const TStationRecord& record) {
    if (record.IsUsafKeyed() && record.StationNo >= 0)
        return UsafKey(record.StationNo);
    return StationKeyOfNumber(record.StationNo);
}

std::string StationPairKey(int usaf, int wban) {
    std::string digits = std::to_string(wban);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return UsafKey(usaf) + "-" + digits;
}

std::optional<std::string> StationPairKeyOf(const TStationRecord& record) {
    if (!record.USAF || !record.WBAN)
        return std::nullopt;
    return StationPairKey(*record.USAF, *record.WBAN);
}

std::string StationIdentity(const TStationRecord& record) {
    return StationPairKeyOf(record).value_or(StationKey(record));
}

namespace {
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::optional<std::string> StationKeyOfId(std::string_view id) {
    while (!id.empty() && (id.front() == ' ' || id.front() == '\t'))
        id.remove_prefix(1);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\t'))
        id.remove_suffix(1);
    // NOAA's pair, "USAF-WBAN".
    if (id.size() == 12 && id[6] == '-' && AllDigits(id.substr(0, 6)) && AllDigits(id.substr(7))) {
        int usaf = 0, wban = 0;
        std::from_chars(id.data(), id.data() + 6, usaf);
        std::from_chars(id.data() + 7, id.data() + 12, wban);
        // A station without a WBAN number is keyed by its USAF number; "999999-26394" is a pair of its own
        // (NOAA's stations known only by their WBAN number).
        if (wban == 99999)
            return usaf == kNoUsafNumber ? std::nullopt : std::optional<std::string>(UsafKey(usaf));
        return StationPairKey(usaf, wban);
    }
    if (id.size() > 9 || !AllDigits(id))
        return std::nullopt;
    int value = 0;
    std::from_chars(id.data(), id.data() + id.size(), value);
    // Exactly six digits is how NOAA writes a USAF number; other widths are plain numbers ("0013960").
    return id.size() == 6 ? UsafKey(value) : std::to_string(value);
}

void TStationTable::IndexRecord(std::size_t at) const {
    const TStationRecord& r = fRecords[at];
    fIndex.try_emplace(StationKey(r), at);
    if (const std::optional<std::string> pair = StationPairKeyOf(r))
        fSecondIndex.try_emplace(*pair, at);
    else
        fUnpairedKeys.insert(StationKey(r));
    // A station keyed by its WBAN number is also found by its USAF number (a TMY3 file carries 723170 for
    // Greensboro, WBAN 13723), unless a station is keyed by that number itself (Find). 999999 is no number.
    if (r.USAF && !r.IsUsafKeyed() && *r.USAF != kNoUsafNumber)
        fSecondIndex.try_emplace(UsafKey(*r.USAF), at);
}

void TStationTable::BuildIndex() const {
    if (fIndexValid)
        return;
    fIndex.clear();
    fSecondIndex.clear();
    fUnpairedKeys.clear();
    fIndex.reserve(fRecords.size());
    for (std::size_t i = 0; i < fRecords.size(); ++i)
        IndexRecord(i);
    fIndexValid = true;
}

std::optional<std::size_t> TStationTable::Find(const std::string& key) const {
    BuildIndex();
    if (const auto it = fIndex.find(key); it != fIndex.end())
        return it->second;
    if (const auto it = fSecondIndex.find(key); it != fSecondIndex.end())
        return it->second;
    return std::nullopt;
}

bool TStationTable::LocateKey(const std::string& key) {
    const std::optional<std::size_t> found = Find(key);
    if (!found)
        return false;
    fCurrent = static_cast<int>(*found);
    return true;
}

// Only a station's own key: a number is taken when a station is keyed by it, not when it is the second
// number of another one.
bool TStationTable::ContainsKey(const std::string& key) const {
    BuildIndex();
    return fIndex.count(key) != 0;
}

bool TStationTable::ContainsStation(const TStationRecord& record) const {
    BuildIndex();
    // A station of the user's own that has the number takes it from every NOAA station.
    if (const std::optional<std::string> pair = StationPairKeyOf(record))
        return fSecondIndex.count(*pair) != 0 || fUnpairedKeys.count(StationKey(record)) != 0;
    return fIndex.count(StationKey(record)) != 0;
}

bool TStationTable::Locate(int stationNo) {
    return LocateKey(StationKeyOfNumber(stationNo));
}

bool TStationTable::Contains(int stationNo) const {
    return ContainsKey(StationKeyOfNumber(stationNo));
}

void TStationTable::Append(TStationRecord record) {
    fRecords.push_back(std::move(record));
    if (fIndexValid)
        IndexRecord(fRecords.size() - 1);
    fCurrent = RecordCount() - 1;
}

void TStationTable::Delete() {
    if (!Current())
        return;
    fRecords.erase(fRecords.begin() + fCurrent);
    InvalidateIndex();
    if (fCurrent >= RecordCount())
        fCurrent = RecordCount() - 1;
}

void TStationTable::EmptyTable() {
    Assign({});
}

void TStationTable::Assign(std::vector<TStationRecord> records) {
    fRecords = std::move(records);
    InvalidateIndex();
    First();
}

// --- TMetStatDataModule ----------------------------------------------------------------------------

std::string BadCopyName(const std::string& fileName) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fileName + "." + stamp;
    std::error_code ec;
    std::string name = base + ".bad";
    for (int n = 2; fs::exists(name, ec); ++n)
        name = base + "-" + std::to_string(n) + ".bad";
    return name;
}

TMetStatDataModule::TMetStatDataModule(TStationPaths paths) : fPaths(std::move(paths)) {
    cdsDefault.FileName = fPaths.DefaultList;
    cdsUserDefined.FileName = fPaths.UserList;

    std::error_code ec;
    if (!fPaths.UserList.empty() && !fs::exists(fPaths.UserList, ec)) {
        fs::create_directories(fs::path(fPaths.UserList).parent_path(), ec);
        if (!fPaths.LegacyUserList.empty() && fs::exists(fPaths.LegacyUserList, ec)) {
            fs::rename(fPaths.LegacyUserList, fPaths.UserList, ec);
            if (ec) { // another file system: copy, and remove the old one only once the copy is there
                ec.clear();
                if (fs::copy_file(fPaths.LegacyUserList, fPaths.UserList, ec))
                    fs::remove(fPaths.LegacyUserList, ec);
            }
        }
    }

    LoadTable(cdsDefault, fPaths.DefaultList);
    fUserListUnreadable = !LoadTable(cdsUserDefined, fPaths.UserList);
    UpdateKeyCounter();
}

// A missing list gives an empty table; an unreadable one too, with its error kept for the user.
bool TMetStatDataModule::LoadTable(TStationTable& table, const std::string& fileName) {
    table.EmptyTable();
    std::error_code ec;
    if (fileName.empty() || !fs::exists(fileName, ec))
        return true;
    try {
        table.Assign(ReadStationXml(fileName));
        return true;
    } catch (const std::exception& e) {
        fLoadErrors.push_back(e.what());
        return false;
    }
}

std::vector<TStationRecord> TMetStatDataModule::ReadStationFile(const std::string& fileName) {
    fLastMerged.clear();
    if (IsNoaaStationHistory(fileName)) {
        TNoaaHistoryStats stats;
        std::vector<TStationRecord> records = ReadNoaaStationHistory(fileName, &stats);
        fLastMerged = std::move(stats.Merged);
        return records;
    }
    return ReadAnyStationFile(fileName);
}

// The next key follows the largest one in the user list, so that keys stay unique whatever the order.
void TMetStatDataModule::UpdateKeyCounter() {
    for (const TStationRecord& r : cdsUserDefined.Records())
        FPKey = std::max(FPKey, r.PKey + 1);
}

TStationTable* TMetStatDataModule::LocateStation(int aStationNo) {
    return LocateStationKey(StationKeyOfNumber(aStationNo));
}

TStationTable* TMetStatDataModule::LocateStationKey(const std::string& aKey, TStationLists aLists) {
    for (TStationTable* table : {&cdsUserDefined, &cdsDefault}) {
        if (aLists == slUserOnly && table == &cdsDefault)
            break;
        if (table->LocateKey(aKey))
            return table;
        table->First();
    }
    return nullptr;
}

bool TMetStatDataModule::IsStationExists(int aStationNo) const {
    return cdsUserDefined.Contains(aStationNo);
}

std::unique_ptr<TMetStatCopyPasteRecord> TMetStatDataModule::GetCurrent(const TStationTable& table) const {
    const TStationRecord* r = table.Current();
    if (!r)
        return nullptr;
    const auto optInt = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string(); };
    const auto optReal = [](std::optional<double> v) { return v ? StationRealText(*v) : std::string(); };
    auto record = std::make_unique<TMetStatCopyPasteRecord>();
    record->CStationNo = StationKey(*r);
    record->CStationName = r->StationName;
    record->CState = r->State;
    record->CLatitude = optReal(r->Latitude);
    record->CLongitude = optReal(r->Longitude);
    record->CTimeZone = optInt(r->TimeZone);
    record->CHeight = optInt(r->Height);
    record->CUSAF = r->USAF ? UsafKey(*r->USAF) : std::string();
    record->CWBAN = optInt(r->WBAN);
    return record;
}

std::optional<TStationLookup> TMetStatDataModule::FindStation(const std::string& stationId,
                                                              TStationLists aLists) {
    const std::optional<std::string> key = StationKeyOfId(stationId);
    if (!key)
        return std::nullopt;
    const TStationTable* table = LocateStationKey(*key, aLists);
    if (!table)
        return std::nullopt;
    return LookupOf(*table->Current());
}

void TMetStatDataModule::LoadUserDefined(const std::string& aUserMeteoStationsXML) try {
    const std::string& fileName = aUserMeteoStationsXML.empty() ? fPaths.UserList : aUserMeteoStationsXML;
    std::error_code ec;
    if (!fs::exists(fileName, ec)) {
        if (aUserMeteoStationsXML.empty()) {
            cdsUserDefined.EmptyTable();
            return;
        }
        throw EStationFile("Cannot find file: " + fileName);
    }
    // Read whole before anything is replaced: a bad file leaves the table as it was.
    std::vector<TStationRecord> records = ReadStationFile(fileName);
    if (!IsStationXmlName(fileName) || IsNoaaStationHistory(fileName)) {
        // Text files carry no keys: give them new ones.
        for (TStationRecord& r : records)
            r.PKey = TakeKey();
    }
    cdsUserDefined.Assign(std::move(records));
    if (aUserMeteoStationsXML.empty())
        fUserListUnreadable = false;
    UpdateKeyCounter();
}
KAVREL_WRAP("TMetStatDataModule.LoadUserDefined")

TStationImportResult TMetStatDataModule::AppendToUserDefined(const std::string& aUserMeteoStationsXML) try {
    TStationImportResult result;
    cdsTemp.Assign(ReadStationFile(aUserMeteoStationsXML));
    result.Read = cdsTemp.RecordCount();
    result.Merged = fLastMerged;
    for (const TStationRecord& temp : cdsTemp.Records()) {
        if (cdsUserDefined.ContainsStation(temp)) {
            ++result.Skipped;
            result.Warnings.push_back("Station # " + StationKey(temp) + " already exists!");
            continue;
        }
        TStationRecord r;
        r.PKey = TakeKey();
        r.StationNo = temp.StationNo;
        r.StationName = temp.StationName;
        r.State = temp.State;
        r.Latitude = temp.Latitude;
        r.Longitude = temp.Longitude;
        // An unknown time zone or elevation stays unknown rather than becoming GMT or sea level.
        r.TimeZone = temp.TimeZone;
        r.Height = temp.Height;
        r.Description = temp.Description;
        r.USAF = temp.USAF;
        r.WBAN = temp.WBAN;
        cdsUserDefined.Append(std::move(r));
        ++result.Added;
    }
    cdsTemp.EmptyTable();
    return result;
}
KAVREL_WRAP("TMetStatDataModule.AppendToUserDefined")

TStationImportResult TMetStatDataModule::ImportToUserDefined(const std::string& fileName) {
    if (!cdsUserDefined.IsEmpty())
        return AppendToUserDefined(fileName);
    LoadUserDefined(fileName);
    TStationImportResult result;
    result.Read = result.Added = cdsUserDefined.RecordCount();
    result.Replaced = true;
    result.Merged = fLastMerged;
    return result;
}

bool TMetStatDataModule::AddUserStation(TStationRecord record) {
    if (cdsUserDefined.ContainsStation(record))
        return false;
    record.PKey = TakeKey();
    cdsUserDefined.Append(std::move(record));
    return true;
}

void TMetStatDataModule::SaveUserDefined() try {
    const std::string& fileName = fPaths.UserList;
    if (fileName.empty())
        throw EStationFile("There is no folder for the user-defined stations.");
    std::error_code ec;
    if (fUserListUnreadable && fs::exists(fileName, ec)) {
        // Never write over a list we could not read: an empty table stays unsaved, and anything
        // else is saved only once the old file is kept aside for the user to mend.
        if (cdsUserDefined.IsEmpty())
            return;
        // Each unreadable list is kept under its own time stamp: a later corruption must not replace the
        // copy of an earlier one that the user has not mended yet.
        const std::string bad = BadCopyName(fileName);
        fs::copy_file(fileName, bad, fs::copy_options::none, ec);
        if (ec)
            throw EStationFile("Cannot keep the unreadable station list " + fileName + " as " + bad + ": " +
                               ec.message());
        fBadCopies.push_back(bad);
    }
    fs::create_directories(fs::path(fileName).parent_path(), ec); // a failure shows in the write
    WriteStationXml(fileName, cdsUserDefined.Records());
    fUserListUnreadable = false;
    // Every run looks its station up in the user list first: with an index beside it, a large list (a whole
    // NOAA history imported is 5 MB) is not read whole each time. The list is saved either way; without an
    // index it is only scanned.
    try {
        WriteStationIndex(fileName, StationIndexPathOf(fileName));
    } catch (const std::exception& e) {
        fs::remove(StationIndexPathOf(fileName), ec);
        WriteToLog("SaveUserDefined: no index beside " + fileName + ": " + e.what());
    }
}
KAVREL_WRAP("TMetStatDataModule.SaveUserDefined")

// --- The program's station database ----------------------------------------------------------------

namespace {
std::unique_ptr<TMetStatDataModule> gMetStatDataModule;
}

TStationPaths DefaultStationPaths() {
    TStationPaths paths;
    // The list ships compressed; an uncompressed list in its place is used when there is no compressed one.
    paths.DefaultList = AppName().ReferenceAppPath("Stations/MetStations.xml.gz");
    std::error_code ec;
    const std::string plain = AppName().ReferenceAppPath("Stations/MetStations.xml");
    if (!fs::exists(paths.DefaultList, ec) && fs::exists(plain, ec))
        paths.DefaultList = plain;
    paths.LegacyUserList = AppName().ReferenceAppPath("Stations/MetStations_user.xml");
    // Without a shared data folder (no home folder, or it cannot be made) there is no user list: the
    // default stations still serve the look-up, and saving says why it cannot.
    try {
        const std::string shared = AppName().GetApplicationSharedPath();
        if (!shared.empty())
            paths.UserList = shared + "Stations/MetStations_user.xml";
    } catch (const std::exception& e) {
        WriteToLog(std::string("DefaultStationPaths: ") + e.what());
    }
    return paths;
}

TMetStatDataModule& MetStatDataModule() {
    if (!gMetStatDataModule)
        gMetStatDataModule = std::make_unique<TMetStatDataModule>(DefaultStationPaths());
    return *gMetStatDataModule;
}

namespace {
bool gListsScanned = false;
// Bytes of list read whole, past which the next look-up loads the database once instead of reading the lists
// again for every file.
constexpr std::uintmax_t kScanBeforeLoading = std::uintmax_t(1) << 20;

// As TStationTable::Find on the list loaded whole: the first station keyed so, else the first one that has
// the key as its pair of NOAA numbers or as its USAF number beside a number of its own. scannedBytes grows by
// the size of a list read whole.
std::optional<TStationRecord> FindInStationList(const std::string& fileName, const std::string& key,
                                                std::uintmax_t& scannedBytes) {
    std::error_code ec;
    if (fileName.empty() || !fs::exists(fileName, ec))
        return std::nullopt;
    // The shipped list, and the user's list as the program saves it, have an index beside them: one small
    // block read instead of megabytes of XML.
    TStationIndexAnswer indexed = FindInStationIndex(fileName, key);
    if (indexed.Usable)
        return std::move(indexed.Station);
    const std::uintmax_t size = fs::file_size(fileName, ec);
    scannedBytes += ec ? 0 : size;
    std::optional<TStationRecord> own, second;
    try {
        ForEachStationXmlRow(fileName, [&](TStationRecord&& r) {
            if (own)
                return;
            if (StationKey(r) == key)
                own = std::move(r);
            else if (!second && (StationPairKeyOf(r) == key || (r.USAF && !r.IsUsafKeyed() &&
                                                                 *r.USAF != kNoUsafNumber && UsafKey(*r.USAF) == key)))
                second = std::move(r);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return own ? own : second;
}

std::optional<TStationLookup> FindInLists(const TStationPaths& paths, const std::string& stationId,
                                          TStationLists lists, std::uintmax_t& scannedBytes) {
    const std::optional<std::string> key = StationKeyOfId(stationId);
    if (!key)
        return std::nullopt;
    std::error_code ec;
    // The database would move a user list left in the program folder to the shared folder and read it there.
    const std::string& user =
        !paths.UserList.empty() && !fs::exists(paths.UserList, ec) ? paths.LegacyUserList : paths.UserList;
    for (const std::string* list : {&user, &paths.DefaultList}) {
        if (lists == slUserOnly && list == &paths.DefaultList)
            break;
        if (const std::optional<TStationRecord> r = FindInStationList(*list, *key, scannedBytes))
            return LookupOf(*r);
    }
    return std::nullopt;
}
} // namespace

void SetMetStatDataModule(std::unique_ptr<TMetStatDataModule> module) {
    gMetStatDataModule = std::move(module);
    gListsScanned = false;
}

std::optional<TStationLookup> FindStationInLists(const TStationPaths& paths, const std::string& stationId,
                                                TStationLists lists) {
    std::uintmax_t scanned = 0;
    return FindInLists(paths, stationId, lists, scanned);
}

std::optional<TStationLookup> LookupStation(const std::string& stationId, TStationLists lists) {
    // Until the window opens the database, each look-up asks the lists (through their indexes, a fraction of
    // a millisecond). Once a large list had to be read whole, the database is loaded for the next ones.
    if (!gMetStatDataModule && !gListsScanned) {
        std::uintmax_t scanned = 0;
        std::optional<TStationLookup> found = FindInLists(DefaultStationPaths(), stationId, lists, scanned);
        gListsScanned = scanned > kScanBeforeLoading;
        return found;
    }
    return MetStatDataModule().FindStation(stationId, lists);
}
