/*
 * Turns the station add/edit dialog's text boxes into a TStationRecord and back. Angles are split
 * into degrees, minutes and seconds with carry, then joined again into signed decimal degrees.
 * Time-zone list entries map to stored offsets through their index into kTimeZoneNames.
 * CheckStationValues runs on OK before StationRecordOf, which counts on the numbers it accepted.
 */
#include "stations/StationEditing.h"

#include "base/Rounding.h"
#include "base/TextHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Index i stands for offset i - 12 in the edit list, so Fiji at 0 is -12 and Eniwetok at 24 is 12.
const char* const kTimeZoneNames[kTimeZoneCount] = {
    "Fiji",         "New Caledonia", "Sydney",   "Tokyo",   "Beijing", "Bangkok",  "Almaty",
    "Islamabad",    "Volgograd",     "Moscow",   "Athens",  "Berlin",  "GMT",      "Azores",
    "Mid-Atlantic", "Brasilia",      "Atlantic", "Eastern", "Central", "Mountain", "Pacific",
    "Alaska",       "Hawaii",        "Samoa",    "Eniwetok"};

namespace {

// One carry step per unit is enough: rounded seconds reach at most 60. Example: 35.9999 splits to
// 35 59 60, and the carries give 36 0 0.
TDmsAngle Carry(TDmsAngle a) {
    if (a.Seconds >= 60) {
        a.Seconds -= 60;
        ++a.Minutes;
    }
    if (a.Minutes >= 60) {
        a.Minutes -= 60;
        ++a.Degrees;
    }
    return a;
}

// The trimmed text must be a whole decimal integer within int range; "12a", blank or overflowing
// text gives nothing.
std::optional<int> IntOf(const std::string& text) {
    const std::string s = Trimmed(text, kBlanksAndTabs);
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

TDmsAngle SplitDms(double value) {
    const double a = std::fabs(value);
    TDmsAngle r;
    r.Positive = value > 0;
    r.Degrees = static_cast<int>(a);
    const double minutes = (a - r.Degrees) * 60;
    r.Minutes = static_cast<int>(minutes);
    r.Seconds = RoundInt((minutes - r.Minutes) * 60);
    return Carry(r);
}

TDmsAngle SplitDegMin(double value) {
    const double a = std::fabs(value);
    TDmsAngle r;
    r.Positive = value > 0;
    r.Degrees = static_cast<int>(a);
    // Example: 10.9999 gives 59.994 minutes, which round to 60 and carry to 11 0.
    r.Minutes = RoundInt((a - r.Degrees) * 60);
    return Carry(r);
}

double JoinDms(int degrees, int minutes, int seconds, bool positive) {
    // Each part is taken absolutely, so the sign comes only from positive: degrees -5 with
    // positive true gives +5.
    const double v = std::abs(degrees) + std::abs(minutes) / 60.0 + std::abs(seconds) / 3600.0;
    return positive ? v : -v;
}

std::string EditTimeZoneEntry(int i) {
    // Example: i = 17 gives "5 (Eastern)".
    return std::to_string(i - 12) + " (" + kTimeZoneNames[i] + ")";
}

std::string InfoTimeZoneEntry(int i) {
    // Example: i = 17 gives offset -5, "UTC-5 (Eastern)"; i = 12 gives "UTC+0 (GMT)", because zero
    // is not below zero.
    const int offset = 12 - i;
    return std::string("UTC") + (offset < 0 ? "-" : "+") + std::to_string(std::abs(offset)) + " (" +
           kTimeZoneNames[i] + ")";
}

std::optional<int> TimeZoneOffsetOfEntry(const std::string& entry) {
    // "+" is searched first, so the "-" of a negative edit entry such as "-5 (Eastern)" is used
    // only when no "+" exists.
    auto sign = entry.find('+');
    if (sign == std::string::npos)
        sign = entry.find('-');
    if (sign == std::string::npos)
        return std::nullopt;
    const auto blank = entry.find(' ', sign);
    return IntOf(entry.substr(sign, blank == std::string::npos ? std::string::npos : blank - sign));
}

TStationEditCheck CheckStationValues(const TStationEditValues& v, const TMetStatDataModule& db,
                                     std::optional<int> aSavedNumber) {
    // Boxes are checked in dialog order and the first failure is returned. Seconds and elevation
    // are not required.
    const auto blank = [](const std::string& s) { return Trim(s, kBlanksAndTabs).empty(); };
    const std::optional<int> number = IntOf(v.StationNo);
    if (!number)
        return {sefStationNo, "Please specify Station Number."};
    if (blank(v.StationName))
        return {sefName, "Please specify Station Name."};
    if (blank(v.State))
        return {sefState, "Please specify State where station is located."};
    if (blank(v.LatDeg) || blank(v.LatMin))
        return {sefLatitude, "Please specify Latitude of the station."};
    if (blank(v.LongDeg) || blank(v.LongMin))
        return {sefLongitude, "Please specify Longitude of the station."};
    if (v.TimeZoneIndex < 0 || v.TimeZoneIndex >= kTimeZoneCount)
        return {sefTimeZone, "Please specify Time Zone."};
    // A number equal to the one being edited is not a duplicate, so a station can keep its own
    // number.
    if (number != aSavedNumber && db.IsStationExists(*number))
        return {sefStationNo, "Station # " + std::to_string(*number) + " already exists!"};
    return {};
}

TStationRecord StationRecordOf(const TStationEditValues& v) {
    TStationRecord r;
    // Blank optional boxes, such as seconds, count as 0 here.
    r.StationNo = IntOf(v.StationNo).value_or(0);
    r.StationName = Trimmed(v.StationName, kBlanksAndTabs);
    r.State = Trimmed(v.State, kBlanksAndTabs);
    r.Latitude = JoinDms(IntOf(v.LatDeg).value_or(0), IntOf(v.LatMin).value_or(0),
                         IntOf(v.LatSec).value_or(0), v.North);
    r.Longitude = JoinDms(IntOf(v.LongDeg).value_or(0), IntOf(v.LongMin).value_or(0),
                          IntOf(v.LongSec).value_or(0), v.East);
    // Example: index 17 is stored as TimeZone 5 (Eastern).
    r.TimeZone = v.TimeZoneIndex - 12;
    r.Height = IntOf(v.Elevation);
    return r;
}

TStationEditValues StationValuesOf(const TStationRecord& r) {
    TStationEditValues v;
    v.StationNo = std::to_string(r.StationNo);
    v.StationName = r.StationName;
    v.State = r.State;
    if (r.Latitude) {
        const TDmsAngle a = SplitDms(*r.Latitude);
        v.LatDeg = std::to_string(a.Degrees);
        v.LatMin = std::to_string(a.Minutes);
        v.LatSec = std::to_string(a.Seconds);
        v.North = a.Positive;
    }
    if (r.Longitude) {
        const TDmsAngle a = SplitDms(*r.Longitude);
        v.LongDeg = std::to_string(a.Degrees);
        v.LongMin = std::to_string(a.Minutes);
        v.LongSec = std::to_string(a.Seconds);
        v.East = a.Positive;
    }
    // A missing zone, or one outside -12..12, gives index -1, so no entry is selected.
    v.TimeZoneIndex = r.TimeZone && *r.TimeZone >= -12 && *r.TimeZone <= 12 ? *r.TimeZone + 12 : -1;
    if (r.Height)
        v.Elevation = std::to_string(*r.Height);
    return v;
}
