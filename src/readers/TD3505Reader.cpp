#include "readers/TD3505Reader.h"

#include <array>

namespace {

// Checked here, so that an impossible date is reported as a date error of its line and never reaches the
// hour building.
void CheckDateField(std::string_view AText, bool AValid) {
    if (!AValid) {
        throw EConvertError("'" + std::string(AText) + "' is not a valid date");
    }
}

// What DecodeColumns needs of a line, asked without raising: a date and time that exist, whole numbers
// for direction and speed.
bool LineDecodes(std::string_view ALine, std::size_t AMinLength, int ADirectionColumn, int ASpeedColumn) {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, direction = 0, speed = 0;
    return ALine.size() >= AMinLength && TryStrToInt(CopyColumns(ALine, 16, 4), year) &&
           TryStrToInt(CopyColumns(ALine, 20, 2), month) && TryStrToInt(CopyColumns(ALine, 22, 2), day) &&
           month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           TryStrToInt(CopyColumns(ALine, 24, 2), hour) && TryStrToInt(CopyColumns(ALine, 26, 2), minute) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           TryStrToInt(CopyColumns(ALine, ADirectionColumn, 3), direction) &&
           TryStrToInt(CopyColumns(ALine, ASpeedColumn, 4), speed);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TTD3505Reader_Base

void TTD3505Reader_Base::Create(const std::string& AFileName) {
    ClearLists();
    OldWSpeeds.clear();
    OldWDirs.clear();
    OldMinutes.clear();
    OldReportTimes.clear();
    HourLine = 0;
    TKavrelReader::Create(AFileName);
}

void TTD3505Reader_Base::ClearLists() {
    WSpeeds.clear();
    WDirs.clear();
    Minutes.clear();
    ReportTimes.clear();
    HourPrecipitation = 9999;
}

void TTD3505Reader_Base::DecodeColumns(TTD3505Observation& AObservation, int ADirectionColumn,
                                       int ATypeColumn, int ASpeedColumn) {
    if (StationID.empty()) {
        StationID = std::string(TrimBlanks(CopyColumns(FLine, 11, 5)));
        // Stations outside the US carry no WBAN number (99999); the look-up then tries the USAF number.
        AlternateStationID = std::string(TrimBlanks(CopyColumns(FLine, 5, 6)));
        StationPairID = AlternateStationID + "-" + StationID;
    }
    TTD3505Observation& o = AObservation;
    FErrorType = erDate;
    o.Year = StrToInt(CopyColumns(FLine, 16, 4));
    o.Month = StrToInt(CopyColumns(FLine, 20, 2));
    o.Day = StrToInt(CopyColumns(FLine, 22, 2));
    CheckDateField(CopyColumns(FLine, 16, 8),
                   o.Month >= 1 && o.Month <= 12 && o.Day >= 1 && o.Day <= DaysInMonth(o.Year, o.Month));
    FErrorType = erHour;
    o.Hour = StrToInt(CopyColumns(FLine, 24, 2));
    o.Minute = StrToInt(CopyColumns(FLine, 26, 2));
    CheckDateField(CopyColumns(FLine, 24, 4), o.Hour >= 0 && o.Hour <= 23 && o.Minute >= 0 && o.Minute <= 59);
    FErrorType = erWindDir;
    o.Direction = StrToInt(CopyColumns(FLine, ADirectionColumn, 3));
    FErrorType = erWindSpeed;
    o.Speed = StrToInt(CopyColumns(FLine, ASpeedColumn, 4)) / 10.0;
    if (o.Direction == 0) {
        o.Speed = 0;
    }
    const std::string_view type = CopyColumns(FLine, ATypeColumn, 1);
    if (type == "C" || type == "V") {
        o.Direction = 0;
        o.Speed = 0;
    }
}

bool TTD3505Reader_Base::CheckFirstLine(std::size_t AMinLength) {
    NewLine();
    if (FLine.size() < AMinLength) {
        return false;
    }
    TTD3505Observation o;
    DecodeLine(o); // a line that does not decode fails the creation
    SetFirstYear(o.Year);
    return true;
}

namespace {

// The range check without an exception: the failure text, or null when the wind is usable.
const char* RangeFailure(double ADirection, double ASpeed) {
    if (ASpeed < 0) {
        return "Wind speed out of range";
    }
    if (ASpeed >= 500) {
        return "Missing wind speed";
    }
    if (ADirection < 0) {
        return "Wind direction out of range";
    }
    if (ADirection > 360) {
        return "Missing wind direction";
    }
    return nullptr;
}

} // namespace

void TTD3505Reader_Base::AddObservation(const TTD3505Observation& AObservation) {
    WSpeeds.push_back(AObservation.Speed);
    WDirs.push_back(AObservation.Direction);
    Minutes.push_back(AObservation.Minute);
    const TTD3505Observation& o = AObservation;
    ReportTimes.push_back((((std::int64_t(o.Year) * 100 + o.Month) * 100 + o.Day) * 100 + o.Hour) * 100 +
                          o.Minute);
    if (AObservation.Precipitation < 9000 &&
        (HourPrecipitation >= 9000 || AObservation.Precipitation > HourPrecipitation)) {
        HourPrecipitation = AObservation.Precipitation;
    }
    fLastLine = FLineNumber;
    fLastText.assign(FLine);
}

void TTD3505Reader_Base::EmitHour(const TTD3505Observation& AObservation) {
    const TTD3505Observation& o = AObservation;
    if (!AllowDateTime(o.Year, o.Month, o.Day, o.Hour)) {
        return;
    }
    std::size_t found = WSpeeds.size();
    const std::vector<double>* speeds = &WSpeeds;
    const std::vector<double>* dirs = &WDirs;
    const std::vector<std::int64_t>* times = &ReportTimes;
    for (std::size_t i = 0; i < WSpeeds.size(); ++i) {
        if (RangeFailure(WDirs[i], WSpeeds[i]) == nullptr) {
            found = i;
            break;
        }
    }
    if (found == WSpeeds.size()) {
        // The late reports of the hour before stand in for an hour without any usable wind.
        speeds = &OldWSpeeds;
        dirs = &OldWDirs;
        times = &OldReportTimes;
        found = OldWSpeeds.size();
        for (std::size_t i = OldWSpeeds.size(); i-- > 0;) {
            if (OldMinutes[i] >= 30 && RangeFailure(OldWDirs[i], OldWSpeeds[i]) == nullptr) {
                found = i;
                break;
            }
        }
    }
    if (found < speeds->size()) {
        std::array<std::int32_t, rpCount> integers = {o.Year, o.Month, o.Day, o.Hour};
        integers[hsNewHour] = 1;
        if (found < times->size()) {
            integers[rpReportDate] = std::int32_t((*times)[found] / 10000);
            integers[rpReportTime] = std::int32_t((*times)[found] % 10000);
        }
        const std::array<double, 3> floats = {(*speeds)[found], (*dirs)[found], HourPrecipitation};
        Deliver(integers, std::span<const double>(floats.data(), fDeliverPrecipitation ? 3 : 2));
        return;
    }

    // No usable wind: one error record, naming the line whose report failed (or the line that started the
    // hour when there was none to fall back on).
    const char* failure = nullptr;
    int line = HourLine;
    const std::string* text = &fHourText;
    if (!Minutes.empty() && (Minutes.front() == 0 || Minutes.front() == 1)) {
        failure = RangeFailure(WDirs.front(), WSpeeds.front());
    } else if (OldMinutes.empty() || OldMinutes.back() < 30) {
        failure = "Missing wind speed";
    } else {
        failure = RangeFailure(OldWDirs.back(), OldWSpeeds.back());
        line = fOldLastLine;
        text = &fOldLastText;
    }
    std::string shown = *text;
    const int savedNumber = FLineNumber;
    FLine.swap(shown);
    FLineNumber = line;
    ProcessException(EReaderError(failure != nullptr ? failure : "Missing wind speed"));
    FLineNumber = savedNumber;
    FLine.swap(shown);
}

void TTD3505Reader_Base::Execute() {
    TKavrelReader::Execute();
    ClearLists();
    OldWSpeeds.clear();
    OldWDirs.clear();
    OldMinutes.clear();
    OldReportTimes.clear();
    fLastLine = fOldLastLine = 0;
    fLastText.clear();
    fOldLastText.clear();
    HourLine = FLineNumber;
    fHourText = FLine;
    // The hour being collected, as a date-hour key; -1 before the first line. Keyed by date as well as
    // hour, so that a gap of whole days between reports of the same clock hour still closes the hour.
    std::int64_t p = -1;
    TTD3505Observation o;
    ForEachLine([&] {
        if (FLine.empty()) {
            return;
        }
        DecodeLine(o);
        const std::int64_t key = ((std::int64_t(o.Year) * 100 + o.Month) * 100 + o.Day) * 100 + o.Hour;
        if (EndOfData() || p < 0) {
            AddObservation(o);
            p = key + 1;
        }
        if (p != key) {
            EmitHour(o);
            WSpeeds.swap(OldWSpeeds);
            WDirs.swap(OldWDirs);
            Minutes.swap(OldMinutes);
            ReportTimes.swap(OldReportTimes);
            fOldLastText.swap(fLastText);
            fOldLastLine = fLastLine;
            ClearLists();
            p = key;
            HourLine = FLineNumber;
            fHourText.assign(FLine);
        }
        AddObservation(o);
        UpdateYears(o.Year);
    });
}

// ---------------------------------------------------------------------------------------------------------
// TTD3505Reader

bool TTD3505Reader::Recognises(const TFileHead& AHead) {
    return LineDecodes(AHead.Line(0), 105, 61, 66);
}

bool TTD3505Reader::CheckFormat() {
    return CheckFirstLine(105);
}

void TTD3505Reader::ReadHeader() {
    FormatName = "TD-3505";
    StationID.clear(); // the first decoded line sets it again
    AlternateStationID.clear();
    StationPairID.clear();
}

void TTD3505Reader::DecodeLine(TTD3505Observation& AObservation) {
    DecodeColumns(AObservation, 61, 65, 66);
}

// ---------------------------------------------------------------------------------------------------------
// TTD3505OldReader

bool TTD3505OldReader::Recognises(const TFileHead& AHead) {
    return LineDecodes(AHead.Line(0), 78, 34, 39);
}

bool TTD3505OldReader::CheckFormat() {
    return CheckFirstLine(78);
}

void TTD3505OldReader::ReadHeader() {
    FormatName = "TD-3505";
    StationID.clear();
    AlternateStationID.clear();
    StationPairID.clear();
}

void TTD3505OldReader::DecodeLine(TTD3505Observation& AObservation) {
    DecodeColumns(AObservation, 34, 38, 39);
}
