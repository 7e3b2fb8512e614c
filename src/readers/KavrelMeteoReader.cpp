/*
 * Reads TAMSEL FORMAT files. Recognises checks the first line and the first record on the file's
 * head. CheckFormat does the same on the open file, leaving that record current and taking its
 * year, and Execute decodes it and every following line. Decode serves both: it turns a split line
 * into date, hour, direction and speed in m/s, asking the date filter on the way.
 */
#include "readers/KavrelMeteoReader.h"

#include "readers/ReaderDates.h"

#include <array>
#include <cctype>

namespace {

// Station, year, month, day, hour, direction and speed.
constexpr std::size_t kFieldCount = 7;

} // namespace

bool TKavrelMeteoReader::Decode(int& aYear, int& aMonth, int& aDay, int& aHour, int& aDirection,
                                double& aSpeed) {
    FErrorType = erUnknown;
    // Each decoded line rewrites StationID, so the last line read sets it.
    StationID = std::string(Param(0));
    const TRecordDate d = DecodeDateHour(Param(1), Param(2), Param(3), Param(4));
    aYear = d.Year;
    aMonth = d.Month;
    aDay = d.Day;
    aHour = d.Hour;
    CheckHourRange(aHour, Param(4));
    if (!AllowDateTime(aYear, aMonth, aDay, aHour)) {
        return false;
    }
    FErrorType = erWindDir;
    aDirection = StrToInt(Param(5));
    FErrorType = erWindSpeed;
    // The file's whole knots are converted to m/s here.
    aSpeed = StrToInt(Param(6)) * MetresPerSecondPerKnot;
    return true;
}

bool TKavrelMeteoReader::Recognises(const TFileHead& aHead) {
    if (!StartsWithNoCase(aHead.Line(0), "TAMSEL FORMAT")) {
        return false;
    }
    // The first record after the comments: seven fields, a date that exists, an hour 0..24, whole
    // numbers for direction and speed.
    std::size_t i = 1;
    while (i < aHead.LineCount() && (aHead.Line(i).empty() || aHead.Line(i)[0] == '*')) {
        ++i;
    }
    auto fields = SplitAt(aHead.Line(i), ' ');
    if (fields.size() < kFieldCount) {
        fields = SplitAt(aHead.Line(i), '\t');
    }
    std::array<std::int32_t, kFieldCount> v{};
    // Field 0, the station, is not read as a number. With fewer than seven fields the loop does
    // not run, and the return refuses the line.
    for (std::size_t k = 1; k < kFieldCount && fields.size() >= kFieldCount; ++k) {
        if (!TryStrToInt(fields[k], v[k])) {
            return false;
        }
    }
    return fields.size() >= kFieldCount && IsValidDateHour(v[1], v[2], v[3], v[4]);
}

bool TKavrelMeteoReader::CheckFormat() {
    NewLine();
    if (!StartsWithNoCase(FLine, "TAMSEL FORMAT")) {
        return false;
    }
    bool found = false;
    // Blank and "*" lines are passed over, so the first record becomes the current line.
    while (NewLine()) {
        if (!FLine.empty() && FLine[0] != '*') {
            found = true;
            break;
        }
    }
    if (!found) {
        return false;
    }
    // Blanks are tried first, then tabs. The separator chosen stays in effect for every SplitLine
    // in Execute.
    Separator = ' ';
    SplitLine();
    if (StrParams.size() < kFieldCount) {
        Separator = '\t';
        SplitLine();
        if (StrParams.size() < kFieldCount) {
            return false;
        }
    }
    int year = 0, month = 0, day = 0, hour = 0, direction = 0;
    double speed = 0;
    // Decode runs here for the year alone, and its filter answer is not used. A field that is no
    // number throws out of CheckFormat.
    Decode(year, month, day, hour, direction, speed);
    SetFirstYear(year);
    return true;
}

void TKavrelMeteoReader::ReadHeader() {
    FormatName = "Tamsel Format";
}

void TKavrelMeteoReader::Execute() {
    TKavrelReader::Execute();
    // -1 matches no real hour, so the first record is always new.
    std::int64_t lastKey = -1;
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (FLine.empty()) {
            return;
        }
        SplitLine();
        int year = 0, month = 0, day = 0, hour = 0, direction = 0;
        double speed = 0;
        const bool wanted = Decode(year, month, day, hour, direction, speed);
        // Only the first line of an hour counts; the same hour of another day is another hour.
        const std::int64_t key = DateHourKey(year, month, day, hour);
        // lastKey is updated even for a filtered line or a line with the wind out of range. A
        // repeat of that hour is then still passed over; two lines for 2020-01-01 hour 5 deliver
        // only the first.
        if (wanted && key != lastKey) {
            if (!WindInRange(direction, speed)) {
                return;
            }
            FErrorType = erUnknown;
            integers = {year, month, day, hour};
            integers[hsNewHour] = 1;
            // Speed comes first, then direction.
            floats = {speed, static_cast<double>(direction)};
            Deliver(integers, floats);
        }
        lastKey = key;
    });
}
