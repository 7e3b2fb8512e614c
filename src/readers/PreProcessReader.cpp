/*
 * Reads preprocessed ISC hourly files in their plain, dry deposition and wet deposition layouts.
 * ReadHeader takes the station and the first year from the header line. Execute then turns each
 * data line into one record. The record holds the date and hour, the flow vector, the stability
 * class and the rain flag as integers, and either the wind speed or the precipitation rate as its
 * single float. Whether the file carries precipitation is settled on the first data line and holds
 * for every later line.
 */
#include "readers/PreProcessReader.h"

#include "readers/typ_meteoFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

void TPreProcessReader::Create(const std::string& aFileName) {
    FWantRain = false;
    FHasRain = false;
    TKavrelReader::Create(aFileName);
}

bool TPreProcessReader::Recognises(const TFileHead& aHead) {
    // The full detection runs every test in turn; ask it only when one of the three layouts can match.
    if (!IsMeteoFormat(aHead, mfPreProcess) && !IsMeteoFormat(aHead, mfPreProcessDry) &&
        !IsMeteoFormat(aHead, mfPreProcessWet)) {
        return false;
    }
    const TMeteoFormat format = DetectMeteoFormat(aHead);
    return format == mfPreProcess || format == mfPreProcessDry || format == mfPreProcessWet;
}

void TPreProcessReader::ReadHeader() {
    FormatName = "ISC FORMAT";
    Separator = ' ';
    try {
        SplitLine();
        std::string_view year;
        // Four items give the station before the year; three give the year before the station.
        if (StrParams.size() == 4) {
            StationID = std::string(Param(0));
            year = Param(1);
        } else if (StrParams.size() == 3) {
            StationID = std::string(Param(1));
            year = Param(0);
        }
        SetFirstYear(ExpandYear(StrToInt(year)));
        // Moves past any blank lines that follow the header line.
        while (NewLine() && TrimBlanks(FLine).empty()) {
        }
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TPreProcessReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, psCount> integers{};
    std::array<double, 1> floats{};
    std::array<std::string, 4> date;
    bool firstLine = true;
    ForEachLine([&] {
        // A blank line (the end of the file, as a rule) holds no hour.
        if (TrimBlanks(FLine).empty()) {
            return;
        }
        // The date is read as four fixed two-character fields, because its numbers may run
        // together without blanks.
        ReadFormatted("4i2");
        for (std::size_t k = 0; k < date.size(); ++k) {
            date[k].assign(Param(k));
        }
        // The error record shows the line without its date, as it was split.
        FLine.erase(0, std::min<std::size_t>(8, FLine.size()));
        SplitLine();
        if (firstLine) {
            // More than 10 items means at least 11, so after the four date fields are put back,
            // Param(14) exists on this line.
            FHasRain = StrParams.size() > 10;
            firstLine = false;
        }
        // With the date in front again, the indices match the full line: 4 is the flow vector, 5
        // the speed, 7 the stability and 14 the precipitation.
        StrParams.insert(StrParams.begin(), date.begin(), date.end());
        // Each FErrorType is set before the matching field is converted, so a conversion that
        // raises is tagged with that field.
        FErrorType = erDate;
        const int year = ExpandYear(StrToInt(Param(0)));
        const int month = StrToInt(Param(1));
        const int day = StrToInt(Param(2));
        FErrorType = erHour;
        const int hour = StrToInt(Param(3));
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindDir;
        // Clamped before the cast: an absurd value still fails the range check below.
        const int flowVector = static_cast<int>(std::clamp(std::trunc(StrToFloat(Param(4))), -1e6, 1e6));
        FErrorType = erWindSpeed;
        double value = StrToFloat(Param(5));
        FErrorType = erUnknown;
        const int stability = StrToInt(Param(7));
        if (stability < 1 || stability > 7) {
            throw EStabilityClass(stability);
        }
        if (FWantRain) {
            FErrorType = erRainSpeed;
            // In rain mode, a file without a precipitation column gives 0.0 for every hour.
            value = FHasRain ? StrToFloat(Param(14)) : 0.0;
        }
        // In rain mode, the precipitation rate is checked in the place of the speed.
        if (!WindInRange(flowVector, value)) {
            return;
        }
        // Assigning four values zeroes the remaining slots; the lines below fill them.
        integers = {year, month, day, hour};
        integers[psFlowVector] = flowVector;
        integers[psStability] = stability;
        integers[psRainFlag] = FWantRain ? 1 : 0;
        floats[wsSpeed] = value;
        Deliver(integers, floats);
    });
}
