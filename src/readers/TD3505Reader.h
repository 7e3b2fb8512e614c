// Readers of the integrated surface hourly data (TD-3505): one observation per line at irregular times,
// routine reports near the end of each hour and special reports in between. The base turns them into one
// wind observation per clock hour; the two layouts differ only in where the wind fields stand.
#pragma once

#include "readers/KVRConvert.h"

#include <cstdint>
#include <string>

// One decoded line.
struct TTD3505Observation {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    double Direction = 0; // degrees
    double Speed = 0;     // m/s
    double Precipitation = 9999; // mm in the hour before the report; 9000 and more: none reported
};

// What the hour-building needs of the reports of one hour. The reports themselves are not kept: a file may
// hold any number of them in one hour, and an hour is built from its first usable report, or from the
// last late one of the hour before.
struct TTD3505HourReports {
    int Count = 0;
    TTD3505Observation First;          // the first report: its minute and range failure word an empty hour
    TTD3505Observation Last;           // the last report
    bool HasUsable = false;            // a report passes the range check
    TTD3505Observation FirstUsable;    // the first that does
    bool HasLateUsable = false;        // a report at minute 30 or later passes it
    TTD3505Observation LastLateUsable; // the last of those
    double Precipitation = 9999;       // largest reported (9999: none)
    int LastLine = 0;                  // number and text of the last report's line, for the error record
    std::string LastText;              // of an hour without a usable wind
};

class TTD3505Reader_Base : public TKavrelReader {
public:
    void Create(const std::string& aFileName) override;
    void Execute() override;
    // Decodes the current line; sets StationID when it is still empty.
    virtual void DecodeLine(TTD3505Observation& aObservation) = 0;

    // The reports of the hour being collected and of the hour before.
    TTD3505HourReports Hour, OldHour;
    // Number of the line that started the hour being collected.
    int HourLine = 0;

protected:
    // The shared decoding, with the 1-based columns of direction, wind type code and speed.
    void DecodeColumns(TTD3505Observation& aObservation, int aDirectionColumn, int aTypeColumn,
                       int aSpeedColumn);
    // Accepts the file when line 1 is longer than aMinLength - 1 characters and decodes.
    bool CheckFirstLine(std::size_t aMinLength);
    // Records carry the hour's precipitation as a third float.
    bool fDeliverPrecipitation = false;

private:
    void EmitHour(const TTD3505Observation& aObservation);
    void AddObservation(const TTD3505Observation& aObservation);

    std::string fHourText; // the text of line HourLine
};

// Full-length records: wind in columns 61 to 69.
class TTD3505Reader : public TTD3505Reader_Base {
public:
    void ReadHeader() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    void DecodeLine(TTD3505Observation& aObservation) override;
};

// The shorter layout: wind in columns 34 to 42.
class TTD3505OldReader : public TTD3505Reader_Base {
public:
    void ReadHeader() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    void DecodeLine(TTD3505Observation& aObservation) override;
};
