// Reader of NOAA's hourly station files of the Global Historical Climatology Network (GHCNh): pipe-separated
// values, one report per line at irregular times, with a header line naming the columns. NOAA adds columns
// over time, so every column is found by its name. The reports become clock hours exactly as those of the
// integrated surface data (TD-3505) do, so a station-year read from either gives the same table.
//
// Wind of a report:
// - calm ("C-Calm" code on direction or speed) and variable ("VRB", or a "V-Variable" code) give direction
//   0 and speed 0, as the TD-3505 readers deliver them;
// - an empty value, direction 999, or a "9-Missing" code is missing, and so is a value whose quality code
//   says it failed a check (see GHCNhQualityAccepted): the hour then takes its wind from another report of
//   the hour, or gives an error record when none has one.
#pragma once

#include "readers/TD3505Reader.h"

#include <string>
#include <string_view>
#include <vector>

// A quality code that lets a value be used: empty, the legacy codes that passed (0, 1, 4, 5, 9) and those
// of values accepted or corrected by a validator (A, I, M, P, R, U). Suspect and erroneous legacy codes
// (2, 3, 6, 7) and the letters of NOAA's own quality checks mark the value as failed.
bool GHCNhQualityAccepted(std::string_view aCode);

class TGHCNhReader : public TTD3505Reader_Base {
public:
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void DecodeLine(TTD3505Observation& aObservation) override;
    // The file has a precipitation column (records then carry the hour's precipitation).
    bool CarriesPrecipitation() const override { return fPrecipitation >= 0; }

    std::string StationName;

private:
    int Column(std::string_view aName) const;
    void SplitFields();
    std::string_view Field(int aColumn) const;

    std::vector<std::string> fNames;       // the header's column names
    std::vector<std::string_view> fFields; // fields of the current line (views into FLine)
    int fStation = -1, fName = -1, fYear = -1, fMonth = -1, fDay = -1, fHour = -1, fMinute = -1;
    int fLatitude = -1, fLongitude = -1;
    int fDirection = -1, fDirectionCode = -1, fDirectionQuality = -1;
    int fSpeed = -1, fSpeedCode = -1, fSpeedQuality = -1, fSpeedSource = -1;
    int fPrecipitation = -1, fPrecipitationCode = -1, fPrecipitationQuality = -1;
};
