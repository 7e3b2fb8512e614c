/*
 * Decodes a columnar time series whose names line, not fixed positions, says where each value
 * stands. ReadHeader fills Position from that line, sets the knots flag from the units line and
 * the first year from a data line. Execute reads each data line through Position and delivers at
 * most one record per date and hour, remembering the last hour in fBakKey. Create resets that
 * state and leaves the class column absent until a "pg" name is found.
 */
#include "readers/TimeSeriesTRCReader.h"

#include "base/Rounding.h"
#include "readers/ReaderDates.h"
#include "readers/typ_meteoFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

void TTimeSeriesTRCReader::Create(const std::string& aFileName) {
    BakH = -1;
    fBakKey = -1;
    fIsInKnots = false;
    Position.fill(0);
    Position[tcClass] = -1;
    TKavrelReader::Create(aFileName);
}

bool TTimeSeriesTRCReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfTimeSeriesTRC);
}

void TTimeSeriesTRCReader::ReadHeader() {
    FormatName = "Time Series Files";
    StationID.clear();
    try {
        NewLine();
        std::string names = ToLowerAscii(FLine);
        // "pg class" is two words over one column; joining them keeps every later name at its true
        // column index.
        if (const auto p = names.find("pg class"); p != std::string::npos) {
            names.replace(p, 8, "pg");
        }
        std::swap(FLine, names); // cut the lower-cased names; the line itself stays as read
        SplitLine();
        std::swap(FLine, names);
        bool secondGroup[5] = {};
        static constexpr std::array<std::string_view, 5> timeNames = {"year", "month", "day", "hour", "sec"};
        for (std::size_t i = 0; i < StrParams.size(); ++i) {
            const std::string& name = StrParams[i];
            const int column = static_cast<int>(i);
            if (name == "wd") {
                Position[tcDirection] = column;
            } else if (name == "ws") {
                Position[tcSpeed] = column;
            } else if (name == "pg") {
                Position[tcClass] = column;
            } else {
                for (std::size_t t = 0; t < timeNames.size(); ++t) {
                    if (name == timeNames[t]) {
                        // The first occurrence of a time name fills the begin group and a second
                        // occurrence fills the end group. Both groups use the same year-to-second
                        // order, so a second "hour" at column 8 sets tcHour2 to 8.
                        Position[(secondGroup[t] ? tcYear2 : tcYear1) + t] = column;
                        secondGroup[t] = true;
                    }
                }
            }
        }
        // The units line has no words under the ten time columns.
        NewLine();
        SplitLine();
        // For example, a speed in column 12 reads unit word 2. A speed column before column 10
        // gives a negative index, and the speeds are then taken as not in knots.
        const int unitsIndex = Position[tcSpeed] - 10;
        fIsInKnots =
            unitsIndex >= 0 &&
            ToLowerAscii(Param(static_cast<std::size_t>(unitsIndex))).find("knot") != std::string::npos;
        NewLine();
        NewLine();
        // The begin year of this line sets the first year. A conversion error anywhere in the
        // header marks the file corrupt.
        SplitLine();
        SetFirstYear(ExpandYear(StrToInt(Param(static_cast<std::size_t>(Position[tcYear1])))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TTimeSeriesTRCReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, tsCount> integers{};
    std::array<double, 1> floats{};
    const bool hasClass = Position[tcClass] >= 0;
    ForEachLine([&] {
        SplitLine();
        auto field = [this](TTimeSeriesColumn c) { return Param(static_cast<std::size_t>(Position[c])); };
        // The error kind is set before each conversion, so a failing StrToInt or StrToFloat is
        // recorded under the matching kind.
        FErrorType = erDate;
        int year = ExpandYear(StrToInt(field(tcYear1)));
        int month = StrToInt(field(tcMonth1));
        int day = StrToInt(field(tcDay1));
        FErrorType = erHour;
        int hour = StrToInt(field(tcHour1));
        CheckHourRange(hour, field(tcHour1));
        // Hour 24 becomes hour 0 of the following day, so both the key and the date filter see the
        // next date.
        if (hour == 24) {
            hour = 0;
            IncDay(year, month, day);
        }
        const std::int64_t key = DateHourKey(year, month, day, hour);
        if (!AllowDateTime(year, month, day, hour)) {
            // A filtered-out hour is still remembered, so later lines of that same hour are
            // skipped too.
            BakH = hour;
            fBakKey = key;
            return;
        }
        FErrorType = erWindDir;
        const int direction = RoundInt(StrToFloat(field(tcDirection)));
        FErrorType = erWindSpeed;
        const double speed = StrToFloat(field(tcSpeed));
        // Here the key is not stored, so a later line of the same hour can still supply the wind.
        if (!WindInRange(direction, speed)) {
            return;
        }
        int stability = -1;
        if (hasClass) {
            double value = 0;
            // An unreadable class value gives -1, the same as a file without the column.
            stability = TryStrToFloat(field(tcClass), value) ? RoundInt(value) : -1;
        }
        FErrorType = erUnknown;
        // Only the first record of an hour counts; the same hour of another day is another hour.
        if (key != fBakKey) {
            // Assigning the four date values zeroes the rest of the array before direction, knots
            // flag and stability are set.
            integers = {year, month, day, hour};
            integers[tsDirection] = direction;
            integers[tsKnots] = fIsInKnots ? 1 : 0;
            integers[tsStability] = stability;
            floats[wsSpeed] = speed;
            Deliver(integers, floats);
            BakH = hour;
            fBakKey = key;
        }
    });
}
