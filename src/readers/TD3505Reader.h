// Readers of the integrated surface hourly data (TD-3505): one observation per line at irregular times,
// routine reports near the end of each hour and special reports in between. The base turns them into one
// wind observation per clock hour; the two layouts differ only in where the wind fields stand.
#pragma once

#include "readers/KVRConvert.h"

#include <cstdint>
#include <string>
#include <vector>

// One decoded line.
struct TTD3505Observation {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    double Direction = 0; // degrees
    double Speed = 0;     // m/s
    double Precipitation = 9999; // mm in the hour before the report; 9000 and more: none reported
};

class TTD3505Reader_Base : public TKavrelReader {
public:
    void Create(const std::string& AFileName) override;
    void Execute() override;
    // Decodes the current line; sets StationID when it is still empty.
    virtual void DecodeLine(TTD3505Observation& AObservation) = 0;

    // The observations of the hour being collected and of the hour before, in file order.
    std::vector<double> WSpeeds, WDirs, OldWSpeeds, OldWDirs;
    std::vector<int> Minutes, OldMinutes;
    // The date and time of each of those reports, YYYYMMDDHHMM, so that an hour can say which report made it.
    std::vector<std::int64_t> ReportTimes, OldReportTimes;
    // Number of the line that started the hour being collected.
    int HourLine = 0;
    // Largest precipitation among the reports of the hour being collected (9999: none).
    double HourPrecipitation = 9999;

protected:
    // The shared decoding, with the 1-based columns of direction, wind type code and speed.
    void DecodeColumns(TTD3505Observation& AObservation, int ADirectionColumn, int ATypeColumn,
                       int ASpeedColumn);
    // Accepts the file when line 1 is longer than AMinLength - 1 characters and decodes.
    bool CheckFirstLine(std::size_t AMinLength);
    // Records carry the hour's precipitation as a third float.
    bool fDeliverPrecipitation = false;

private:
    void EmitHour(const TTD3505Observation& AObservation);
    void AddObservation(const TTD3505Observation& AObservation);
    void ClearLists();

    // Line number and text of the last observation of each hour, for the error record of an hour
    // without a usable wind.
    int fLastLine = 0, fOldLastLine = 0;
    std::string fLastText, fOldLastText, fHourText;
};

// Full-length records: wind in columns 61 to 69.
class TTD3505Reader : public TTD3505Reader_Base {
public:
    void ReadHeader() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& AHead);
    void DecodeLine(TTD3505Observation& AObservation) override;
};

// The shorter layout: wind in columns 34 to 42.
class TTD3505OldReader : public TTD3505Reader_Base {
public:
    void ReadHeader() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& AHead);
    void DecodeLine(TTD3505Observation& AObservation) override;
};
