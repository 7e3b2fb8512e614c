/*
 * Readers for three AERMET-related layouts of blank-separated fields: the surface file, the
 * profile file and AERMINUTE hourly winds. Each reader takes its header, then handles every line
 * in ForEachLine. It skips blank lines, decodes date and hour, checks the wind and delivers one
 * record with hsNewHour set to 1. The profile file has several levels per hour, and its reader
 * delivers only the first valid level of each hour. The error of a failed level is held until the
 * hour changes and is reported only when no level of that hour was valid.
 */
#include "readers/AermetReaders.h"

#include "readers/typ_meteoFormat.h"

#include <array>

namespace {

// "41.300N" -> 41.3, "74.000W" -> -74.0: the last character is the hemisphere.
double Coordinate(std::string_view aItem, char aNegativeLetter) {
    double value = 0;
    // The hemisphere letter is cut off before parsing. An empty item is caught first, since size()
    // - 1 would wrap around. An unparsable number gives 0.
    if (aItem.empty() || !TryStrToFloat(aItem.substr(0, aItem.size() - 1), value)) {
        value = 0;
    }
    return ContainsLetter(aItem, aNegativeLetter) ? -value : value;
}

bool BlankLine(std::string_view s) {
    return TrimBlanks(s).empty();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TAermetSurfaceReader

bool TAermetSurfaceReader::Recognises(const TFileHead& aHead) {
    // Recognised only when the first line names all three of UA_ID, SF_ID and OS_ID.
    const std::string_view line = aHead.Line(0);
    return line.find("UA_ID") != std::string_view::npos && line.find("SF_ID") != std::string_view::npos &&
           line.find("OS_ID") != std::string_view::npos;
}

void TAermetSurfaceReader::ReadHeader() {
    FormatName = "AERMET-SURFACE";
    Separator = ' ';
    try {
        SplitLine();
        // In the first header line, field 5 is the station, field 0 the latitude and field 1 the
        // longitude; the year is the first field of the next line.
        StationID = std::string(Param(5));
        Latitude = Coordinate(Param(0), 's');
        Longitude = Coordinate(Param(1), 'w');
        NewLine();
        SplitLine();
        SetFirstYear(ExpandYear(StrToInt(Param(0))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TAermetSurfaceReader::Execute() {
    TKavrelReader::Execute();
    // Assigning a braced list to integers later zeroes every element it does not name, so nothing
    // carries over from the previous line.
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (BlankLine(FLine)) {
            return;
        }
        SplitLine();
        // Field 3 is skipped: the hour is field 4, the speed field 15 and the direction field 16.
        const auto [year, month, day, hour] =
            DecodeDateHour(Param(0), Param(1), Param(2), Param(4), ExpandYear);
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindSpeed;
        const double speed = StrToFloat(Param(15));
        FErrorType = erWindDir;
        const double direction = StrToFloat(Param(16));
        if (!WindInRange(direction, speed)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        integers[hsNewHour] = 1;
        floats = {speed, direction};
        Deliver(integers, floats);
    });
}

// ---------------------------------------------------------------------------------------------------------
// TAermetProfileReader

void TAermetProfileReader::Create(const std::string& aFileName) {
    // -1 matches no real hour or date, so the first data line always starts a new hour.
    FHour = -1;
    fLastDate = -1;
    TKavrelReader::Create(aFileName);
}

bool TAermetProfileReader::Recognises(const TFileHead& aHead) {
    const std::string_view line = aHead.Line(0);
    // Recognised only when the first line is 57 to 69 characters long and has exactly 11 fields,
    // the first an integer.
    if (line.size() < 57 || line.size() > 69) {
        return false;
    }
    const auto fields = SplitAt(line, ' ');
    std::int32_t year = 0;
    return fields.size() == 11 && TryStrToInt(fields[0], year);
}

void TAermetProfileReader::ReadHeader() {
    FormatName = "AERMET-PROFILE";
    Separator = ' ';
    try {
        SplitLine();
        StationID = std::string(7, ' ');
        SetFirstYear(ExpandYear(StrToInt(Param(0))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TAermetProfileReader::Execute() {
    TKavrelReader::Execute();
    // The hour state is reset for each run, so a repeated Execute starts clean.
    FHour = -1;
    fLastDate = -1;
    fHourDelivered = false;
    fPendingError.reset();
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (BlankLine(FLine)) {
            return;
        }
        SplitLine();
        const auto [year, month, day, hour] =
            DecodeDateHour(Param(0), Param(1), Param(2), Param(3), ExpandYear);
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        // For example, 2001-03-05 becomes (2001*100+3)*100+5 = 20010305, unique per day.
        const int date = (year * 100 + month) * 100 + day;
        if (hour != FHour || date != fLastDate) {
            // The pending error belongs to the hour that just ended, so it is reported before the
            // hour state moves on.
            FlushPendingError();
            FHour = hour;
            fLastDate = date;
            fHourDelivered = false;
        }
        if (fHourDelivered) {
            return; // an upper level of an hour already counted
        }
        double speed = 0;
        double direction = 0;
        try {
            FErrorType = erWindSpeed;
            speed = StrToFloat(Param(7));
            FErrorType = erWindDir;
            direction = StrToFloat(Param(6));
            CheckWindRange(direction, speed);
        } catch (const std::exception& e) {
            // Only the first failing level of an hour is kept; later failures of the same hour are
            // dropped.
            if (!fPendingError) {
                fPendingError = TPendingError{e.what(), FErrorType, FLineNumber, FLine, {year, month, day, hour}};
            }
            FErrorType = erUnknown;
            return;
        }
        FErrorType = erUnknown;
        // A valid level clears the held error, so an hour with any valid level reports nothing.
        fPendingError.reset();
        fHourDelivered = true;
        integers = {year, month, day, hour};
        integers[hsNewHour] = 1;
        floats = {speed, direction};
        Deliver(integers, floats);
    });
    // This reports the last hour's held error, which no later line would flush.
    FlushPendingError();
}

void TAermetProfileReader::FlushPendingError() {
    if (!fPendingError) {
        return;
    }
    TPendingError pending = std::move(*fPendingError);
    // The held error is cleared before reporting, so it cannot be reported twice.
    fPendingError.reset();
    // The error record names the level's own line, not the line being read now.
    std::swap(FLine, pending.Line);
    const int lineNumber = FLineNumber;
    FLineNumber = pending.LineNumber;
    FErrorType = pending.Type;
    // The accepted-hour state is set to the failed level's hour only while LineError runs. It is
    // restored afterwards, along with the current line and its number.
    const bool accepted = fHourAccepted;
    const TRecordDate acceptedHour = fAcceptedHour;
    fHourAccepted = true;
    fAcceptedHour = pending.Hour;
    LineError(pending.Message);
    fHourAccepted = accepted;
    fAcceptedHour = acceptedHour;
    std::swap(FLine, pending.Line);
    FLineNumber = lineNumber;
}

// ---------------------------------------------------------------------------------------------------------
// TAerminuteReader

bool TAerminuteReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfASOSWindHour);
}

void TAerminuteReader::ReadHeader() {
    FormatName = "AERMINUTE";
    StationID.clear();
    Separator = ' ';
    try {
        const std::string upper = ToUpperAscii(FLine);
        // The search runs on an uppercase copy, and its positions still index FLine because ASCII
        // uppercasing keeps the length. The station is the text after "WBAN:" up to the next
        // blank, and it may be empty.
        if (const std::size_t p = upper.find("WBAN:"); p != std::string::npos) {
            std::size_t b = p + 5;
            while (b < FLine.size() && FLine[b] == ' ') {
                ++b;
            }
            std::size_t e = b;
            while (e < FLine.size() && FLine[e] != ' ') {
                ++e;
            }
            StationID = FLine.substr(b, e - b);
        }
        // The header is a single line; the reader moves on to the first data line.
        NewLine();
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TAerminuteReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (BlankLine(FLine)) {
            return;
        }
        SplitLine();
        // Fields 0 to 3 give the date and hour, field 4 the speed and field 5 the direction.
        const auto [year, month, day, hour] =
            DecodeDateHour(Param(0), Param(1), Param(2), Param(3), ExpandYear);
        // No date check here: the processing run filters the delivered records itself.
        FErrorType = erWindSpeed;
        const double speed = StrToFloat(Param(4));
        FErrorType = erWindDir;
        const double direction = StrToFloat(Param(5));
        if (!WindInRange(direction, speed)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        integers[hsNewHour] = 1;
        floats = {speed, direction};
        Deliver(integers, floats);
    });
}
