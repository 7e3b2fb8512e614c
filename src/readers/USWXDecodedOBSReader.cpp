/*
 * Reads tab-separated observations, one per line, whose first field is a time stamp of five
 * blank-separated words. Recognises and CheckFormat both skip a leading "TIME (GMT)" line and look
 * at the first record; CheckFormat also decodes its stamp to get the first year. Execute decodes
 * every nonblank line, converts knots and miles per hour to m/s, and delivers each accepted line
 * as a record of its own, without merging lines of the same hour.
 */
#include "readers/USWXDecodedOBSReader.h"

#include "readers/ReaderDates.h"

#include <array>
#include <cctype>

namespace {

// Accepts one or two digits after trimming: "7" and "07" give 7, while "" and "123" fail. The
// value is written even when it exceeds aMax, but false is then returned.
bool TimePart(std::string_view s, int aMax, int& aValue) {
    s = TrimBlanks(s);
    if (s.empty() || s.size() > 2) {
        return false;
    }
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    aValue = value;
    return value <= aMax;
}

// "hh:mm" or "hh:mm:ss" with hours 0..23; returns the hour.
int TimeTextHour(std::string_view aText) {
    int parts[3] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    bool ok = true;
    while (ok) {
        const std::size_t colon = aText.find(':', start);
        const auto part =
            aText.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // The bound is 23 for the first part and 59 for the others. count < 3 is tested first, so
        // a fourth part fails before parts is indexed. For example, "00:53:00" gives {0, 53, 0}
        // and hour 0, while "12" alone fails the count check below.
        ok = count < 3 && TimePart(part, count == 0 ? 23 : 59, parts[count]);
        ++count;
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    if (!ok || count < 2) {
        throw EConvertError("'" + std::string(aText) + "' is not a valid time");
    }
    return parts[0];
}

// The match is exact and case-sensitive, so "jan" gives 0.
int MonthOfName(std::string_view aName) {
    static constexpr std::array<std::string_view, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == aName) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

} // namespace

bool TUSWXDecodedOBSReader::DecodeTimeStamp(int& aYear, int& aMonth, int& aDay, int& aHour) {
    // The words of field 0, at runs of blanks ("Jan  1" pads the day).
    const std::string stamp(Param(0));
    std::array<std::string_view, 5> words{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < stamp.size() && count < words.size()) {
        // Any character up to and including the blank, tabs among them, separates words. Words
        // after the fifth are not read.
        while (i < stamp.size() && static_cast<unsigned char>(stamp[i]) <= ' ') {
            ++i;
        }
        const std::size_t begin = i;
        while (i < stamp.size() && static_cast<unsigned char>(stamp[i]) > ' ') {
            ++i;
        }
        if (i > begin) {
            words[count++] = std::string_view(stamp).substr(begin, i - begin);
        }
    }
    if (count < words.size()) {
        return false;
    }
    FErrorType = erDate;
    // The words are weekday, month, day, time and year. The weekday is not checked against the
    // date, and the year is taken as written, with no two-digit expansion.
    aMonth = MonthOfName(words[1]);
    if (aMonth == 0) {
        // A month 0 would pass unnoticed wherever no date filter looks at the record.
        throw EConvertError("'" + std::string(words[1]) + "' is not a valid date");
    }
    aDay = StrToInt(words[2]);
    FErrorType = erHour;
    aHour = TimeTextHour(words[3]);
    FErrorType = erDate;
    aYear = StrToInt(words[4]);
    return true;
}

bool TUSWXDecodedOBSReader::Recognises(const TFileHead& aHead) {
    // The first record's time stamp, "Fri Jan  1 00:00:00 1999": five words and a month name; the
    // creation decodes it.
    const std::string_view line = aHead.Line(StartsWithNoCase(aHead.Line(0), "TIME (GMT)") ? 1 : 0);
    const auto fields = SplitAt(line, '\t');
    // At least five tab fields are needed, since Execute reads fields 0 to 4. Only the month name
    // of the stamp is checked here.
    if (fields.size() <= 4) {
        return false;
    }
    const auto words = SplitAtBlanks(fields[0]);
    return words.size() >= 5 && MonthOfName(words[1]) != 0;
}

bool TUSWXDecodedOBSReader::CheckFormat() {
    NewLine();
    if (StartsWithNoCase(FLine, "TIME (GMT)")) {
        NewLine();
    }
    Separator = '\t';
    SplitLine();
    if (StrParams.size() <= 4) {
        return false;
    }
    int year = 0, month = 0, day = 0, hour = 0;
    // Too few words give false, but a bad month or time throws.
    if (!DecodeTimeStamp(year, month, day, hour)) {
        return false;
    }
    SetFirstYear(year);
    return true;
}

void TUSWXDecodedOBSReader::ReadHeader() {
    FormatName = "USWX Decoded OBS";
    StationID.clear();
}

void TUSWXDecodedOBSReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, hsCount> integers{};
    std::array<double, 2> floats{};
    ForEachLine([&] {
        if (FLine.empty()) {
            return;
        }
        SplitLine();
        int year = 0, month = 0, day = 0, hour = 0;
        if (!DecodeTimeStamp(year, month, day, hour)) {
            throw EAbort(); // recorded like any line error
        }
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindDir;
        const double direction = StrToFloat(Param(2));
        FErrorType = erWindSpeed;
        double speed = StrToFloat(Param(3));
        // The range check sees the speed in the file's unit, and conversion follows. Any unit text
        // other than "KT" or "MPH" leaves the speed as read.
        if (!WindInRange(direction, speed)) {
            return;
        }
        if (Param(4) == "KT") {
            speed *= MetresPerSecondPerKnot;
        } else if (Param(4) == "MPH") {
            speed *= MetresPerSecondPerMph;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        // Every accepted line is marked as starting a new hour.
        integers[hsNewHour] = 1;
        floats = {speed, direction};
        Deliver(integers, floats);
    });
}
