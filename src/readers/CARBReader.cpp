#include "readers/CARBReader.h"

#include <array>
#include <cctype>

namespace {



} // namespace

void TCARBReader::Create(const std::string& aFileName) {
    // Both values are reset before the base creation, so a reused reader starts with
    // year/month/day dates.
    IsLong = false;
    fDateOrder = doYMD;
    TKavrelReader::Create(aFileName);
}

bool TCARBReader::Recognises(const TFileHead& aHead) {
    return StartsWithNoCase(aHead.Line(0), "EXPORT");
}

bool TCARBReader::CheckFormat() {
    NewLine();
    IsLong = FLine.size() > 255;
    return Recognises(Head());
}

void TCARBReader::ReadHeader() {
    FormatName = "CARB";
    Rewind();
    FLineNumber = 0;
    NewLine();
    NewLine();
    if (const auto colon = FLine.find(':'); colon != std::string::npos) {
        StationID = std::string(TrimBlanks(std::string_view(FLine).substr(colon + 1)));
    } else {
        StationID = std::string(7, ' ');
    }
    while (NewLine()) {
        // The scan stops at a line shorter than 7 characters, at a line that begins with a digit,
        // or at the end of the file.
        if (FLine.size() < 7 || std::isdigit(static_cast<unsigned char>(FLine[0]))) {
            break;
        }
    }
    // A tab wins over a comma. With neither, Separator keeps the value it had.
    if (FLine.find('\t') != std::string::npos) {
        Separator = '\t';
    } else if (FLine.find(',') != std::string::npos) {
        Separator = ',';
        // An empty field is a field: dropping it would read the following values from the wrong columns.
        AddEmpty = true;
    }
    try {
        SplitLine();
        int year = 0, month = 0, day = 0;
        if (!TryDecodeDateText(Param(0), doYMD, year, month, day)) {
            DecodeDateText(Param(0), doMDY, year, month, day);
        }
        SetFirstYear(ExpandYear(year));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TCARBReader::Execute() {
    TKavrelReader::Execute();
    fDateOrder = doYMD;
    std::int64_t lastKey = -1;
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (FLine.empty()) {
            return;
        }
        SplitLine();
        FErrorType = erDate;
        int year = 0, month = 0, day = 0;
        if (!TryDecodeDateText(Param(0), fDateOrder, year, month, day)) {
            // Month/day/year from here on, but only for a date that reads so: one garbled date must not
            // make every later line of a year/month/day file fail.
            if (fDateOrder == doYMD && TryDecodeDateText(Param(0), doMDY, year, month, day)) {
                fDateOrder = doMDY;
            } else {
                DecodeDateText(Param(0), fDateOrder, year, month, day);
            }
        }
        FErrorType = erHour;
        const std::string_view time = Param(1);
        // Only the text before the first ":" counts: "13:00" gives 13, and "7" with no colon gives
        // 7.
        const std::string_view hourText = time.substr(0, time.find(':'));
        const int hour = StrToInt(hourText);
        CheckHourRange(hour, hourText);
        const std::int64_t key = DateHourKey(year, month, day, hour);
        if (!AllowDateTime(year, month, day, hour)) {
            // The key of a skipped hour is kept, so a later allowed line of that same hour is not
            // counted as a new hour.
            lastKey = key;
            return;
        }
        FErrorType = erWindSpeed;
        // A "NONE" field becomes 500 for speed or 400 for direction, and WindInRange then tests it
        // like any other value. The speed test ignores case; the direction test does not.
        const double speed =
            SameNoCase(Param(2), "NONE") ? 500.0 : StrToFloat(Param(2)) * MetresPerSecondPerMph;
        FErrorType = erWindDir;
        const double direction = Param(3) == "NONE" ? 400.0 : StrToFloat(Param(3));
        if (!WindInRange(direction, speed)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        // Two lines for 13:00 on the same day give 1 and then 0. A line dropped by WindInRange
        // leaves lastKey as it was.
        integers[hsNewHour] = key != lastKey ? 1 : 0;
        floats = {speed, direction};
        Deliver(integers, floats);
        lastKey = key;
    });
}
