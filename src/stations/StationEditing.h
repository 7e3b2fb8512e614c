#pragma once
// What the station dialogs compute, kept out of the widgets: angles split into degrees, minutes and
// seconds and joined again, the time-zone lists and the check of a station being added or edited.

#include "stations/MetStatDM.h"

#include <optional>
#include <string>

// An angle as the dialogs show it: absolute whole degrees, minutes and seconds and a hemisphere.
struct TDmsAngle {
    int Degrees = 0;
    int Minutes = 0;
    int Seconds = 0;
    bool Positive = true; // north or east
};

// Whole degrees, whole minutes and rounded seconds of |value|; 60 seconds carry into the minutes and
// 60 minutes into the degrees (35.9999 gives 36 0 0). Positive when value > 0.
TDmsAngle SplitDms(double value);
// Whole degrees and rounded minutes of |value| (seconds 0), with the same carry.
TDmsAngle SplitDegMin(double value);
// degrees + minutes / 60 + seconds / 3600, negative for south or west.
double JoinDms(int degrees, int minutes, int seconds, bool positive);

// The 25 zones, west of Fiji to Eniwetok, shared by both station dialogs.
inline constexpr int kTimeZoneCount = 25;
extern const char* const kTimeZoneNames[kTimeZoneCount];
// The station dialog's entry i: "-12 (Fiji)" ... "0 (GMT)" ... "12 (Eniwetok)"; it stands for the stored
// value i - 12 (hours behind UTC).
std::string EditTimeZoneEntry(int i);
// The station information entry i: "UTC+12 (Fiji)" ... "UTC+0 (GMT)" ... "UTC-12 (Eniwetok)".
std::string InfoTimeZoneEntry(int i);
// The signed hours of an entry: the text between the first "+" (or, lacking one, the first "-") and the
// first blank ("UTC-5 (Eastern)" gives -5); nothing when there is no such number.
std::optional<int> TimeZoneOffsetOfEntry(const std::string& entry);

// A station as the add/edit dialog holds it, before it becomes a record.
struct TStationEditValues {
    std::string StationNo, StationName, State;
    std::string LatDeg, LatMin, LatSec;
    bool North = true;
    std::string LongDeg, LongMin, LongSec;
    bool East = false;
    int TimeZoneIndex = -1; // position in the list, -1 none
    std::string Elevation;  // optional
};

// Which box a failed check points at.
enum TStationEditField { sefNone, sefStationNo, sefName, sefState, sefLatitude, sefLongitude, sefTimeZone };

struct TStationEditCheck {
    TStationEditField Field = sefNone;
    std::string Message; // the warning; empty when the values are fine
};

// The check of the add/edit dialog on OK: required boxes in order, then a number that another user-defined
// station already has ("Station # %d already exists!"). aSavedNumber is the number being edited (nothing
// when a station is added).
TStationEditCheck CheckStationValues(const TStationEditValues& values, const TMetStatDataModule& db,
                                     std::optional<int> aSavedNumber);
// The values as a record (no key); numbers the check accepted.
TStationRecord StationRecordOf(const TStationEditValues& values);
// A record as the dialog shows it.
TStationEditValues StationValuesOf(const TStationRecord& record);
