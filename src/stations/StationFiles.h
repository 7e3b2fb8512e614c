#pragma once
// The station file formats: the XML data packet of both lists, the semicolon text file and NOAA's
// station history CSV. Every reader returns all stations of a file or throws EStationFile; a file is
// never half read. Every writer writes a temporary file beside the target and renames it over it.

#include "stations/MetStatDM.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// "Invalid File Format.\n\nPlease see Help file for the supported formats."
extern const char* const StationInvalidFormatText;

// The XML data packet: METADATA/FIELDS lists the fields, ROWDATA one ROW per station with one
// attribute per non-empty field. A gzip-compressed file is read as well.
std::vector<TStationRecord> ReadStationXml(const std::string& fileName);
// The same reading, handing each station to onRow in file order instead of keeping them; the errors of the
// list are thrown once every row has been seen.
void ForEachStationXmlRow(const std::string& fileName, const std::function<void(TStationRecord&&)>& onRow);
void WriteStationXml(const std::string& fileName, const std::vector<TStationRecord>& records);
// One station as the ROW element the lists hold, on one line; and the stations of such elements, read and
// checked as in a list (sourceName names the text in the errors).
std::string StationRowXml(const TStationRecord& record);
std::vector<TStationRecord> ReadStationRowsXml(std::string text, const std::string& sourceName);

// Real numbers of a data packet written under any locale ("35,05", "35.05", "35_05", "4178E-2") as
// a locale-free text of an integer mantissa, "E" and an exponent ("3505E-2"); 0 gives "0". A text
// that is not a number comes back unchanged.
std::string RepairRealText(std::string_view text);

// Semicolon text: number;name;state;latitude;longitude;time zone;elevation, numbers with ".".
std::vector<TStationRecord> ReadStationText(const std::string& fileName);
void WriteStationText(const std::string& fileName, const std::vector<TStationRecord>& records);

// NOAA's station history ("USAF","WBAN","STATION NAME","CTRY","STATE","ICAO","LAT","LON","ELEV(M)",
// "BEGIN","END"). Both numbers are kept; a station is keyed by its WBAN number, or by its six-digit USAF
// number when the WBAN is 99999 (see StationKey). A station is its pair of numbers: rows that share a WBAN
// number but not the USAF number are stations of their own (WBAN 26394 names three, from Nova Scotia to the
// Arctic coast); of several rows of one pair the one used last (latest END) is kept, and each such merge is
// reported. Stations sharing a key follow each other, the one used last first.
struct TNoaaHistoryStats {
    int Rows = 0;       // data rows read
    int Duplicates = 0; // rows dropped for a later row with the same key
    std::vector<std::string>
        Merged; // one line per dropped row: "USAF 722583 WBAN 13960: line 3 (...) merged into line 2 (...)"
};
bool IsNoaaStationHistory(const std::string& fileName);
std::vector<TStationRecord> ReadNoaaStationHistory(const std::string& fileName,
                                                   TNoaaHistoryStats* stats = nullptr);

// A station list in XML: the name ends in ".xml" or ".xml.gz" (any case).
bool IsStationXmlName(const std::string& fileName);

// Which reader a station file needs: the NOAA history by its header line, XML by the ".xml" name
// ending, semicolon text otherwise.
std::vector<TStationRecord> ReadAnyStationFile(const std::string& fileName);

// Numbers as the files and the copy texts hold them: "." always, shortest text that reads back.
std::string StationRealText(double value);
