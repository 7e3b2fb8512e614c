#pragma once
// The surface station database: the default list shipped with the program and the user's own list,
// their files, and the look-up by station number.

#include "services/Errlog.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One station as the tables hold it. Fields a file leaves out stay empty (no value), as in the files.
struct TStationRecord {
    int PKey = 0;
    int StationNo = 0;
    std::string StationName;
    std::string State;
    std::string Description;
    std::optional<double> Latitude;  // decimal degrees, positive north
    std::optional<double> Longitude; // decimal degrees, positive east
    std::optional<int> Height;       // station elevation in metres
    std::optional<int> AnemographHeight;
    std::optional<int> TimeZone; // hours behind UTC: 5 for US Eastern, -9 for Tokyo
    // NOAA's two numbers of the station, when it came from there: the Air Force (USAF) number, six digits
    // that may begin with a zero, and the five-digit WBAN number (none when NOAA gives 99999).
    std::optional<int> USAF;
    std::optional<int> WBAN;

    // A station numbered by its USAF number: its number is written with six digits and never meets a WBAN
    // number (USAF 012920 is in Norway, WBAN 12920 in Texas).
    bool IsUsafKeyed() const { return USAF && !WBAN && StationNo == *USAF; }

    bool operator==(const TStationRecord&) const = default;
};

// The key a station is found by: its number as its met files carry it. A six-digit USAF number keeps its
// leading zeros ("012920"); any other number is written plainly ("12920", "723170").
std::string StationKey(const TStationRecord& record);
// The number as the station grids show it: the key.
inline std::string StationNumberText(const TStationRecord& record) {
    return StationKey(record);
}
// The key of a station id a met file or the user gives: digits only, blanks around allowed; exactly six
// digits are a USAF number and keep their leading zeros; six digits, "-" and five digits are NOAA's pair
// (StationPairKey), or the USAF number alone when the WBAN number is NOAA's "none" (99999). Nothing when
// it is no number.
std::optional<std::string> StationKeyOfId(std::string_view id);
// USAF numbers are six digits, leading zeros included: the key a station is also found by when it has a
// number of its own beside its USAF number.
std::string UsafKey(int usaf);
// The key of a plain station number, as the user types it.
std::string StationKeyOfNumber(int stationNo);
// NOAA's two numbers of one station as TD-3505 and GHCNh files write them, "719590-26394": one WBAN number
// can name several stations (WBAN 26394 is Flin Flon, Cheticamp and Tuktoyaktuk), the pair names one.
std::string StationPairKey(int usaf, int wban);
// The pair key of a station that has both numbers; nothing otherwise.
std::optional<std::string> StationPairKeyOf(const TStationRecord& record);
// What makes two stations of one list the same station: their pair of numbers where they have both, their
// key otherwise.
std::string StationIdentity(const TStationRecord& record);
// USAF 999999 is NOAA's "no USAF number" (stations known only by their WBAN number).
constexpr int kNoUsafNumber = 999999;

// A station file or import that cannot be used. The message names the file and, where it can, the line.
class EStationFile : public Exception {
public:
    using Exception::Exception;
};

// One table of stations with a current record, in the order the records were added or loaded.
class TStationTable {
public:
    std::string FileName; // the table's own file (empty: none)

    const std::vector<TStationRecord>& Records() const { return fRecords; }
    int RecordCount() const { return static_cast<int>(fRecords.size()); }
    bool IsEmpty() const { return fRecords.empty(); }

    // The current record; nullptr when the table is empty.
    const TStationRecord* Current() const;
    TStationRecord* Current();
    int RecNo() const { return fCurrent; } // 0-based; -1 when empty
    void First() { fCurrent = fRecords.empty() ? -1 : 0; }
    // Makes record recNo (0-based) current; out of range is ignored.
    void SetRecNo(int recNo) {
        if (recNo >= 0 && recNo < RecordCount())
            fCurrent = recNo;
    }
    void Last() { fCurrent = static_cast<int>(fRecords.size()) - 1; }

    // Makes the first record with that number current; false (current record kept) when there is none.
    bool Locate(int stationNo);
    bool Contains(int stationNo) const;
    // The same by key (StationKey). LocateKey also finds a station with both NOAA numbers by their pair
    // (StationPairKey) and by its USAF number when no station is keyed by that; ContainsKey tells whether a
    // station is keyed by it.
    bool LocateKey(const std::string& key);
    bool ContainsKey(const std::string& key) const;
    // Whether the table holds that station already (the test of a duplicate): one keyed by its key, but for
    // a station with both NOAA numbers only one with the same pair or one without a pair (the user's own
    // station by that number). Stations that share a WBAN number but not their USAF number are two stations.
    bool ContainsStation(const TStationRecord& record) const;

    // The record's position (1, 2, ...) in the table's order.
    int OrderNo(int recNo) const { return recNo + 1; }

    void Append(TStationRecord record); // the appended record becomes current
    void Delete();                      // deletes the current record
    void EmptyTable();
    void Assign(std::vector<TStationRecord> records);

private:
    void InvalidateIndex() { fIndexValid = false; }
    void BuildIndex() const;

    std::vector<TStationRecord> fRecords;
    int fCurrent = -1;
    mutable std::unordered_map<std::string, std::size_t> fIndex; // key -> first record
    // Pair key, and USAF key of a station keyed by its WBAN number -> first record.
    mutable std::unordered_map<std::string, std::size_t> fSecondIndex;
    mutable std::unordered_set<std::string> fUnpairedKeys; // keys of stations without both NOAA numbers
    void IndexRecord(std::size_t at) const;
    std::optional<std::size_t> Find(const std::string& key) const;
    mutable bool fIndexValid = false;
};

// One station as texts, for the clipboard and for handing a selected station to a caller.
// Numbers are written with "." whatever the locale, so that the texts read back anywhere.
struct TMetStatCopyPasteRecord {
    std::string CStationNo, CStationName, CState, CLatitude, CLongitude, CTimeZone, CHeight;
    // NOAA's numbers of the station, empty when it has none: a station pasted keeps them.
    std::string CUSAF, CWBAN;
};

// Which lists a look-up asks: station numbers of NOAA are looked up in the user's list, then in the
// default list made from NOAA's history; numbers of another service (the German weather service's in
// AKTerm and AUSTAL files) only in the user's own list.
enum TStationLists { slUserAndDefault, slUserOnly };

// What the processing run shows after reading a file.
struct TStationLookup {
    int StationNo = 0;
    std::string Key; // the station's own key: its pair of NOAA numbers where it has both (StationPairKey)
    std::string StationName;
    std::string State;
    double Latitude = -1E20;  // -1E20: not known
    double Longitude = -1E20; // positive east, as stored: never negate it
};

// Where the two station lists live.
struct TStationPaths {
    std::string DefaultList;    // program folder: Stations/MetStations.xml
    std::string UserList;       // shared data folder: Stations/MetStations_user.xml
    std::string LegacyUserList; // a user list left in the program folder, moved to UserList once
};

// Counts of an import into the user-defined table.
struct TStationImportResult {
    int Read = 0;                      // stations the file gave
    int Added = 0;                     // appended to the user-defined table
    int Skipped = 0;                   // number already in the user-defined table
    bool Replaced = false;             // the file replaced the table instead of adding to it
    std::vector<std::string> Warnings; // "Station # %d already exists!" per skipped station
    std::vector<std::string> Merged;   // rows of a NOAA history merged into another row of the same station
};

class TMetStatDataModule {
public:
    // Loads the default list, then the user list (moving a legacy one into place first).
    // A list that cannot be read leaves its table empty; the error is kept in LoadErrors.
    explicit TMetStatDataModule(TStationPaths paths);

    TStationTable cdsDefault;
    TStationTable cdsUserDefined;
    TStationTable cdsTemp;

    const TStationPaths& Paths() const { return fPaths; }
    int NextKey() const { return FPKey; }

    // The user-defined table first, then the default one; the table holding the station with that
    // record current, or nullptr. A table without the station is moved to its first record.
    TStationTable* LocateStation(int aStationNo);
    // The same by key (StationKeyOfId); slUserOnly asks the user-defined table alone.
    TStationTable* LocateStationKey(const std::string& aKey, TStationLists aLists = slUserAndDefault);
    // Whether the user-defined table holds the number; its current record is kept.
    bool IsStationExists(int aStationNo) const;
    // The current record's texts; nullptr for an empty table.
    std::unique_ptr<TMetStatCopyPasteRecord> GetCurrent(const TStationTable& table) const;

    // The processing run's look-up: a station id as a reader gives it (blanks around are allowed);
    // nothing when it is not a station id (StationKeyOfId) or no table knows it.
    std::optional<TStationLookup> FindStation(const std::string& stationId,
                                              TStationLists aLists = slUserAndDefault);

    // Replaces the user-defined table with the stations of the file (XML, semicolon text or NOAA
    // station history), or reloads the user list when no file is given. The file is read whole
    // first: when it fails, the table is left as it was and EStationFile tells why.
    void LoadUserDefined(const std::string& aUserMeteoStationsXML = "");
    // Adds the stations of a file; numbers already in the user-defined table are skipped, each with
    // a warning. A file that fails adds nothing.
    TStationImportResult AppendToUserDefined(const std::string& aUserMeteoStationsXML);
    // The import of the database dialog and the command line: replaces an empty table, adds otherwise.
    TStationImportResult ImportToUserDefined(const std::string& fileName);

    // Appends a station with a new key; false (nothing added) when its number is already there.
    bool AddUserStation(TStationRecord record);

    // Writes the user-defined table to the user list, safely. When the user list could not be read
    // at start, the unreadable file is kept beside it as "<name>.<time stamp>.bad" before it is replaced
    // (BadCopies), and an empty table is never written over it.
    void SaveUserDefined();
    const std::vector<std::string>& BadCopies() const { return fBadCopies; }

    // Errors met while loading the lists at start (file and reason), to be shown to the user.
    const std::vector<std::string>& LoadErrors() const { return fLoadErrors; }

private:
    std::vector<TStationRecord> ReadStationFile(const std::string& fileName);
    bool LoadTable(TStationTable& table, const std::string& fileName); // false: unreadable
    void UpdateKeyCounter();
    int TakeKey() { return FPKey++; }

    TStationPaths fPaths;
    int FPKey = 1;
    bool fUserListUnreadable = false;
    std::vector<std::string> fLoadErrors;
    std::vector<std::string> fLastMerged; // of the last NOAA history read
    std::vector<std::string> fBadCopies;
};

// "<file>.<YYYYmmdd-HHMMSS>.bad", with "-2", "-3", ... when that name is taken.
std::string BadCopyName(const std::string& fileName);

// The paths of the program: the default list in the program folder, the user list in the shared
// data folder.
TStationPaths DefaultStationPaths();

// The one station database of the program, created from DefaultStationPaths on first use.
TMetStatDataModule& MetStatDataModule();
// Replaces the process-wide database (tests; nullptr: create it again on next use).
void SetMetStatDataModule(std::unique_ptr<TMetStatDataModule> module);

// The processing run's station look-up after a read: name, state and position of the station whose
// number the reader gave, from the user list first, then the default list.
// While the process has no database, look-ups ask the lists for the one station (through the indexes
// beside them) instead of loading them; once a look-up had to read more than 1 MiB of list without an
// index, and whenever the database exists, the database answers.
std::optional<TStationLookup> LookupStation(const std::string& stationId, TStationLists lists = slUserAndDefault);
// The look-up of LookupStation by scanning the list files, with the database's answer: the user list
// before the default list, a station's own number before another one's second number, a list that
// cannot be read as no list at all.
std::optional<TStationLookup> FindStationInLists(const TStationPaths& paths, const std::string& stationId,
                                                TStationLists lists = slUserAndDefault);
