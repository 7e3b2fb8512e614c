#include "readers/TD3505Reader.h"

#include "base/Calendar.h"

#include <array>

namespace {

// Checked here, so that an impossible date is reported as a date error of its line and never reaches the
// hour building.
void CheckDateField(std::string_view aText, bool aValid) {
    if (!aValid) {
        throw EConvertError("'" + std::string(aText) + "' is not a valid date");
    }
}

// What DecodeColumns needs of a line, asked without raising: a date and time that exist, whole numbers
// for direction and speed.
bool LineDecodes(std::string_view aLine, std::size_t aMinLength, int aDirectionColumn, int aSpeedColumn) {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, direction = 0, speed = 0;
    return aLine.size() >= aMinLength && TryStrToInt(CopyColumns(aLine, 16, 4), year) &&
           TryStrToInt(CopyColumns(aLine, 20, 2), month) && TryStrToInt(CopyColumns(aLine, 22, 2), day) &&
           month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           TryStrToInt(CopyColumns(aLine, 24, 2), hour) && TryStrToInt(CopyColumns(aLine, 26, 2), minute) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           TryStrToInt(CopyColumns(aLine, aDirectionColumn, 3), direction) &&
           TryStrToInt(CopyColumns(aLine, aSpeedColumn, 4), speed);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TTD3505Reader_Base

void TTD3505Reader_Base::Create(const std::string& aFileName) {
    Hour = {};
    OldHour = {};
    HourLine = 0;
    TKavrelReader::Create(aFileName);
}

void TTD3505Reader_Base::DecodeColumns(TTD3505Observation& aObservation, int aDirectionColumn,
                                       int aTypeColumn, int aSpeedColumn) {
    if (StationID.empty()) {
        StationID = std::string(TrimBlanks(CopyColumns(FLine, 11, 5)));
        // Stations outside the US carry no WBAN number (99999); the look-up then tries the USAF number.
        AlternateStationID = std::string(TrimBlanks(CopyColumns(FLine, 5, 6)));
        StationPairID = AlternateStationID + "-" + StationID;
    }
    TTD3505Observation& o = aObservation;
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
    o.Direction = StrToInt(CopyColumns(FLine, aDirectionColumn, 3));
    FErrorType = erWindSpeed;
    o.Speed = StrToInt(CopyColumns(FLine, aSpeedColumn, 4)) / 10.0;
    if (o.Direction == 0) {
        o.Speed = 0;
    }
    const std::string_view type = CopyColumns(FLine, aTypeColumn, 1);
    if (type == "C" || type == "V") {
        o.Direction = 0;
        o.Speed = 0;
    }
}

bool TTD3505Reader_Base::CheckFirstLine(std::size_t aMinLength) {
    NewLine();
    if (FLine.size() < aMinLength) {
        return false;
    }
    TTD3505Observation o;
    DecodeLine(o); // a line that does not decode fails the creation
    SetFirstYear(o.Year);
    return true;
}

namespace {

std::int64_t HourKey(const TTD3505Observation& aObservation) {
    const TTD3505Observation& o = aObservation;
    return ((std::int64_t(o.Year) * 100 + o.Month) * 100 + o.Day) * 100 + o.Hour;
}

// The key of the clock hour after the given one (YYYYMMDDHH, hours 0 to 23).
std::int64_t NextHourKey(std::int64_t aKey) {
    int hour = int(aKey % 100) + 1, day = int(aKey / 100 % 100), month = int(aKey / 10000 % 100);
    int year = int(aKey / 1000000);
    if (hour > 23) {
        hour = 0;
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return ((std::int64_t(year) * 100 + month) * 100 + day) * 100 + hour;
}

TTD3505Observation ObservationAt(std::int64_t aKey) {
    TTD3505Observation o;
    o.Year = int(aKey / 1000000);
    o.Month = int(aKey / 10000 % 100);
    o.Day = int(aKey / 100 % 100);
    o.Hour = int(aKey % 100);
    return o;
}

} // namespace

void TTD3505Reader_Base::AddObservation(const TTD3505Observation& aObservation) {
    const TTD3505Observation& o = aObservation;
    TTD3505HourReports& h = Hour;
    if (h.Count++ == 0) {
        h.First = o;
    }
    h.Last = o;
    const bool usable = WindRangeFault(o.Direction, o.Speed) == nullptr;
    if (usable && !h.HasUsable) {
        h.HasUsable = true;
        h.FirstUsable = o;
    }
    if (usable && o.Minute >= 30) {
        h.HasLateUsable = true;
        h.LastLateUsable = o;
    }
    if (o.Precipitation < 9000 && (h.Precipitation >= 9000 || o.Precipitation > h.Precipitation)) {
        h.Precipitation = o.Precipitation;
    }
    h.LastLine = FLineNumber;
    h.LastText.assign(FLine);
}

void TTD3505Reader_Base::EmitHour(const TTD3505Observation& aObservation) {
    const TTD3505Observation& o = aObservation;
    if (!AllowDateTime(o.Year, o.Month, o.Day, o.Hour)) {
        return;
    }
    // The first usable report of the hour; for an hour without one, the late reports of the hour before
    // stand in (the last usable one at minute 30 or later).
    const TTD3505Observation* found =
        Hour.HasUsable ? &Hour.FirstUsable : OldHour.HasLateUsable ? &OldHour.LastLateUsable : nullptr;
    if (found != nullptr) {
        std::array<std::int32_t, rpCount> integers = {o.Year, o.Month, o.Day, o.Hour};
        integers[hsNewHour] = 1;
        // Which report made the hour, for the hour-by-hour listing.
        integers[rpReportDate] = (found->Year * 100 + found->Month) * 100 + found->Day;
        integers[rpReportTime] = found->Hour * 100 + found->Minute;
        const std::array<double, 3> floats = {found->Speed, found->Direction, Hour.Precipitation};
        Deliver(integers, std::span<const double>(floats.data(), fDeliverPrecipitation ? 3 : 2));
        return;
    }

    // No usable wind: one error record, naming the line whose report failed (or the line that started the
    // hour when there was none to fall back on).
    const char* failure = nullptr;
    int line = HourLine;
    const std::string* text = &fHourText;
    if (Hour.Count > 0 && (Hour.First.Minute == 0 || Hour.First.Minute == 1)) {
        failure = WindRangeFault(Hour.First.Direction, Hour.First.Speed);
    } else if (OldHour.Count == 0 || OldHour.Last.Minute < 30) {
        failure = "Missing wind speed";
    } else {
        failure = WindRangeFault(OldHour.Last.Direction, OldHour.Last.Speed);
        line = OldHour.LastLine;
        text = &OldHour.LastText;
    }
    std::string shown = *text;
    const int savedNumber = FLineNumber;
    FLine.swap(shown);
    FLineNumber = line;
    LineError(failure != nullptr ? failure : "Missing wind speed");
    FLineNumber = savedNumber;
    FLine.swap(shown);
}

void TTD3505Reader_Base::Execute() {
    TKavrelReader::Execute();
    Hour = {};
    OldHour = {};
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
        const std::int64_t key = HourKey(o);
        if (p >= 0 && p != key && NextHourKey(p) != key) {
            // After a gap the reports collected stand for the hour after their own, not for the hour the
            // gap ends in: that hour has no reports before it and stays missing. Nothing collected before
            // the gap stands in for anything after it.
            EmitHour(ObservationAt(NextHourKey(p)));
            OldHour = {};
            Hour = {};
            p = EndOfData() ? -1 : key; // a last line after a gap stands for its own hour, as a first line does
            HourLine = FLineNumber;
            fHourText.assign(FLine);
        }
        // The first line gives its own hour at once; the last line closes its hour only when it starts a
        // new one: an hour already given when its first report came is not given twice.
        if (p < 0 || (EndOfData() && p != key)) {
            AddObservation(o);
            p = key + 1;
        }
        if (p != key) {
            EmitHour(o);
            OldHour = std::move(Hour);
            Hour = {};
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

bool TTD3505Reader::Recognises(const TFileHead& aHead) {
    return LineDecodes(aHead.Line(0), 105, 61, 66);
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

void TTD3505Reader::DecodeLine(TTD3505Observation& aObservation) {
    DecodeColumns(aObservation, 61, 65, 66);
}

// ---------------------------------------------------------------------------------------------------------
// TTD3505OldReader

bool TTD3505OldReader::Recognises(const TFileHead& aHead) {
    return LineDecodes(aHead.Line(0), 78, 34, 39);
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

void TTD3505OldReader::DecodeLine(TTD3505Observation& aObservation) {
    DecodeColumns(aObservation, 34, 38, 39);
}
