#pragma once
// An index beside a station list ("<list>.idx") so that looking up one station reads a small block instead of
// the whole list: the shipped list is 5 MB of XML, and reading all of it took longer than reading a year of
// hourly records. For every key the list answers (its stations' keys, the pairs of NOAA numbers of stations
// that have both, and the USAF numbers of stations that have a number of their own beside one) the index
// holds the station a scan of the list gives, in
// compressed blocks sorted by key. It records the size and CRC-32 of the list it was made from and is used
// only for that list; for a list changed since, or an index that is damaged, the list is scanned as before.
//
// Layout: one header line "KAVREL-STATION-INDEX 2 <list size> <list crc> <table bytes> <table crc>", the
// block table (one line per block: "<first key> <offset> <compressed bytes> <text bytes>"), then the blocks,
// each a zlib stream of lines "<key>\t<ROW .../>".

#include "stations/MetStatDM.h"

#include <cstddef>
#include <optional>
#include <string>

std::string StationIndexPathOf(const std::string& listFile);

// Indexes listFile (read whole: a list with bad rows throws its EStationFile) into indexFile.
void WriteStationIndex(const std::string& listFile, const std::string& indexFile, std::size_t rowsPerBlock = 128);

struct TStationIndexAnswer {
    bool Usable = false;                   // an index made from the list as it is now could be read
    std::optional<TStationRecord> Station; // the station the list gives for the key, if any
};
// The answer of listFile's index for key; never throws (an index that cannot be used is not Usable).
TStationIndexAnswer FindInStationIndex(const std::string& listFile, const std::string& key);
