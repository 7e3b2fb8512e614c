#include "stations/MetStatDM.h"

#include "services/AppPath.h"
#include "stations/StationFiles.h"

#include <algorithm>
#include <charconv>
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

void TStationTable::BuildIndex() const {
    if (fIndexValid)
        return;
    fIndex.clear();
    fIndex.reserve(fRecords.size());
    for (std::size_t i = 0; i < fRecords.size(); ++i)
        fIndex.try_emplace(fRecords[i].StationNo, i);
    fIndexValid = true;
}

bool TStationTable::Locate(int stationNo) {
    BuildIndex();
    const auto it = fIndex.find(stationNo);
    if (it == fIndex.end())
        return false;
    fCurrent = static_cast<int>(it->second);
    return true;
}

bool TStationTable::Contains(int stationNo) const {
    BuildIndex();
    return fIndex.count(stationNo) != 0;
}

void TStationTable::Append(TStationRecord record) {
    if (fIndexValid)
        fIndex.try_emplace(record.StationNo, fRecords.size());
    fRecords.push_back(std::move(record));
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
    return ReadAnyStationFile(fileName);
}

// The next key follows the largest one in the user list, so that keys stay unique whatever the order.
void TMetStatDataModule::UpdateKeyCounter() {
    for (const TStationRecord& r : cdsUserDefined.Records())
        FPKey = std::max(FPKey, r.PKey + 1);
}

TStationTable* TMetStatDataModule::LocateStation(int AStationNo) {
    for (TStationTable* table : {&cdsUserDefined, &cdsDefault}) {
        if (table->Locate(AStationNo))
            return table;
        table->First();
    }
    return nullptr;
}

bool TMetStatDataModule::IsStationExists(int AStationNo) const {
    return cdsUserDefined.Contains(AStationNo);
}

std::unique_ptr<TMetStatCopyPasteRecord> TMetStatDataModule::GetCurrent(const TStationTable& table) const {
    const TStationRecord* r = table.Current();
    if (!r)
        return nullptr;
    const auto optInt = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string(); };
    const auto optReal = [](std::optional<double> v) { return v ? StationRealText(*v) : std::string(); };
    auto record = std::make_unique<TMetStatCopyPasteRecord>();
    record->CStationNo = std::to_string(r->StationNo);
    record->CStationName = r->StationName;
    record->CState = r->State;
    record->CLatitude = optReal(r->Latitude);
    record->CLongitude = optReal(r->Longitude);
    record->CTimeZone = optInt(r->TimeZone);
    record->CHeight = optInt(r->Height);
    return record;
}

std::optional<TStationLookup> TMetStatDataModule::FindStation(const std::string& stationId) {
    std::string_view id = stationId;
    while (!id.empty() && (id.front() == ' ' || id.front() == '\t'))
        id.remove_prefix(1);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\t'))
        id.remove_suffix(1);
    int number = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size())
        return std::nullopt;
    const TStationTable* table = LocateStation(number);
    if (!table)
        return std::nullopt;
    const TStationRecord& r = *table->Current();
    TStationLookup found;
    found.StationNo = r.StationNo;
    found.StationName = r.StationName;
    found.State = r.State;
    found.Latitude = r.Latitude.value_or(-1E20);
    found.Longitude = r.Longitude.value_or(-1E20);
    return found;
}

void TMetStatDataModule::LoadUserDefined(const std::string& AUserMeteoStationsXML) try {
    const std::string& fileName = AUserMeteoStationsXML.empty() ? fPaths.UserList : AUserMeteoStationsXML;
    std::error_code ec;
    if (!fs::exists(fileName, ec)) {
        if (AUserMeteoStationsXML.empty()) {
            cdsUserDefined.EmptyTable();
            return;
        }
        throw EStationFile("Cannot find file: " + fileName);
    }
    // Read whole before anything is replaced: a bad file leaves the table as it was.
    std::vector<TStationRecord> records = ReadStationFile(fileName);
    std::string ext = fs::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".xml" || IsNoaaStationHistory(fileName)) {
        // Text files carry no keys: give them new ones.
        for (TStationRecord& r : records)
            r.PKey = TakeKey();
    }
    cdsUserDefined.Assign(std::move(records));
    if (AUserMeteoStationsXML.empty())
        fUserListUnreadable = false;
    UpdateKeyCounter();
}
KAVREL_WRAP("TMetStatDataModule.LoadUserDefined")

TStationImportResult TMetStatDataModule::AppendToUserDefined(const std::string& AUserMeteoStationsXML) try {
    TStationImportResult result;
    cdsTemp.Assign(ReadStationFile(AUserMeteoStationsXML));
    result.Read = cdsTemp.RecordCount();
    for (const TStationRecord& temp : cdsTemp.Records()) {
        if (cdsUserDefined.Contains(temp.StationNo)) {
            ++result.Skipped;
            result.Warnings.push_back("Station # " + std::to_string(temp.StationNo) + " already exists!");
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
    return result;
}

bool TMetStatDataModule::AddUserStation(TStationRecord record) {
    if (IsStationExists(record.StationNo))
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
        fs::copy_file(fileName, fileName + ".bad", fs::copy_options::overwrite_existing, ec);
        if (ec)
            throw EStationFile("Cannot keep the unreadable station list " + fileName + " as " + fileName +
                               ".bad: " + ec.message());
    }
    fs::create_directories(fs::path(fileName).parent_path(), ec); // a failure shows in the write
    WriteStationXml(fileName, cdsUserDefined.Records());
    fUserListUnreadable = false;
}
KAVREL_WRAP("TMetStatDataModule.SaveUserDefined")

// --- The program's station database ----------------------------------------------------------------

namespace {
std::unique_ptr<TMetStatDataModule> gMetStatDataModule;
}

TStationPaths DefaultStationPaths() {
    TStationPaths paths;
    paths.DefaultList = AppName().ReferenceAppPath("Stations/MetStations.xml");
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

void SetMetStatDataModule(std::unique_ptr<TMetStatDataModule> module) {
    gMetStatDataModule = std::move(module);
}

std::optional<TStationLookup> LookupStation(const std::string& stationId) {
    return MetStatDataModule().FindStation(stationId);
}
