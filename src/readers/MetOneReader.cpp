/*
 * Recognises Met One comma-separated exports by a leading digit and a slash at index four, then
 * reads each non-empty line as date, time, speed and direction. ReadHeader takes the first year
 * from the first four characters. Execute splits every line, checks date, hour and wind, and
 * delivers one new-hour record per accepted line, flagging whether its date-hour key differs from
 * the previous line's.
 */
#include "readers/MetOneReader.h"

#include "readers/ReaderDates.h"

#include <array>
#include <cctype>

namespace {} // namespace

bool TMetOneReader::Recognises(const TFileHead& aHead) {
    const std::string_view line = aHead.Line(0);
    // Index 4 is the slash after a four-digit year, as in "2019/05/01".
    return line.size() >= 6 && line[0] >= '0' && line[0] <= '9' && line[4] == '/';
}

void TMetOneReader::ReadHeader() {
    FormatName = "MET-ONE";
    Separator = ',';
    // An empty field is a field: dropping it would read the following values from the wrong columns.
    AddEmpty = true;
    try {
        ReadFormatted("i4");
        SetFirstYear(ExpandYear(StrToInt(Param(0))));
        StationID = std::string(7, ' ');
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TMetOneReader::Execute() {
    TKavrelReader::Execute();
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
        DecodeDateText(Param(0), doYMD, year, month, day);
        FErrorType = erHour;
        const std::string_view hourText = Param(1).substr(0, 2);
        const int hour = StrToInt(hourText);
        CheckHourRange(hour, hourText);
        const std::int64_t key = DateHourKey(year, month, day, hour);
        // A skipped hour still updates lastKey, so a later line of that same hour is not flagged
        // as a new hour.
        if (!AllowDateTime(year, month, day, hour)) {
            lastKey = key;
            return;
        }
        FErrorType = erWindSpeed;
        const double speed = SameNoCase(Param(2), "NONE") ? 500.0 : StrToFloat(Param(2));
        FErrorType = erWindDir;
        const double direction = Param(3) == "NONE" ? 400.0 : StrToFloat(Param(3));
        if (!WindInRange(direction, speed)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        // Example: lines at 10:00 and 10:30 share one key, so the second gets 0.
        integers[hsNewHour] = key != lastKey ? 1 : 0;
        floats = {speed, direction};
        Deliver(integers, floats);
        lastKey = key;
    });
}
