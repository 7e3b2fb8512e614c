/*
 * Implements the filter's decision and its helpers. Day ranges are stored packed into 32 bits and
 * unpacked for each test. Accepts checks the hour list, then the year span, then each range of the
 * RangeList snapshot together with the time window. LoadAvailableHours fills the sorted hour list
 * that Accepts searches with a binary search.
 */
#include "engine/DateFilter.h"

#include "base/TextHelpers.h"
#include "engine/DateRangeContainer.h"
#include "services/Errlog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

void ThrowNoMonthDayPair(int aMonth, int aDay) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%d, %d) is not a valid Month-Day pair", aMonth, aDay);
    throw std::runtime_error(buf);
}

// Each field keeps only its low eight bits; June 1 to August 31 packs to 0x0601081F, which
// UnpackDayRange splits back into 6, 1, 8, 31.
TPackedDayRange PackDayRange(int aStartMonth, int aStartDay, int aEndMonth, int aEndDay) {
    return (TPackedDayRange(aStartMonth & 0xFF) << 24) | (TPackedDayRange(aStartDay & 0xFF) << 16) |
           (TPackedDayRange(aEndMonth & 0xFF) << 8) | TPackedDayRange(aEndDay & 0xFF);
}

void UnpackDayRange(TPackedDayRange aRange, int& aStartMonth, int& aStartDay, int& aEndMonth, int& aEndDay) {
    aStartMonth = int((aRange >> 24) & 0xFF);
    aStartDay = int((aRange >> 16) & 0xFF);
    aEndMonth = int((aRange >> 8) & 0xFF);
    aEndDay = int(aRange & 0xFF);
}

TDayRange AllObservationsRange() {
    return {kAllObservations, PackDayRange(1, 1, 12, 31)};
}

bool InTimeWindow(int aHour, int aStart, int aEnd) {
    if (aStart <= aEnd)
        return aStart <= aHour && aHour <= aEnd;
    // A window over midnight, say 22..5, keeps hours 23 and 3 but not 12.
    return aHour >= aStart || aHour <= aEnd;
}

bool TDateFilter::Accepts(int aYear, int aMonth, int aDay, int aHour) const {
    // Hour 24 is tested as hour 0 of the same day, for the hour list as well as for the time
    // window.
    const int h = aHour <= 23 ? aHour : 0;
    if (!fAvailbleHours.empty() && !std::binary_search(fAvailbleHours.begin(), fAvailbleHours.end(),
                                                       AvailableHourKey(aYear, aMonth, aDay, h)))
        return false;
    if (aYear < fYearStart || aYear > fYearEnd)
        return false;
    // An empty snapshot keeps nothing, even when the hour list and the years allow the hour.
    if (RangeList.empty())
        return false;
    const int d = DayNumber(aMonth, aDay);
    for (const TDayRange& r : RangeList) {
        int sm, sd, em, ed;
        UnpackDayRange(r.Range, sm, sd, em, ed);
        // Ranges compare on leap-year day numbers, so a range does not wrap past December 31;
        // DayNumber throws for an impossible start, end or record day.
        if (DayNumber(sm, sd) <= d && d <= DayNumber(em, ed) && InTimeWindow(h, StartHour, EndHour))
            return true;
    }
    return false;
}

void TDateFilter::LoadAvailableHours(const std::string& aFileName) {
    std::string name = Trimmed(aFileName);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    else if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    std::error_code ec;
    // A name that is not a regular file, or a failed check, returns with the old list in place.
    if (!std::filesystem::is_regular_file(name, ec))
        return;
    std::ifstream in(name, std::ios::binary);
    std::vector<std::int64_t> keys;
    // A key is ten digits: anything much longer is no key, and only its start is held and shown.
    char buffer[64];
    int lineNo = 0;
    const auto refuse = [&](const std::string& aText, const std::string& aWhy) {
        throw Exception(name + ", line " + std::to_string(lineNo) + ": '" + aText + "' " + aWhy);
    };
    for (;;) {
        in.getline(buffer, sizeof buffer);
        if (in.gcount() == 0 && !in.good())
            break; // the end of the file (or a read error: what was read stands as read)
        ++lineNo;
        const std::string t = Trimmed(buffer);
        if (in.fail() && !in.eof()) // the buffer filled before the line ended
            refuse(t.substr(0, 20) + "...", "is not an hour YYYYMMDDHH");
        if (!t.empty()) { // a blank line (a trailing one, say) is no key
            std::int64_t key = 0;
            const auto [p, err] = std::from_chars(t.data(), t.data() + t.size(), key);
            if (err != std::errc() || p != t.data() + t.size() || t.size() != 10)
                refuse(t, "is not an hour YYYYMMDDHH");
            // Key 2010063014 splits into year 2010, month 6, day 30 and hour 14; the date is
            // checked before the hour, so a bad date is reported first.
            const int hour = int(key % 100);
            if (!IsValidDateHour(int(key / 1000000), int(key / 10000 % 100), int(key / 100 % 100), 0))
                refuse(t, "is not a date YYYYMMDD and an hour");
            if (hour > 23)
                refuse(t, "has hour " + std::to_string(hour) + "; hours run from 00 to 23");
            keys.push_back(key);
        }
        if (!in.good())
            break;
    }
    // Sorting and dropping repeats keeps the binary search in Accepts valid; a refused line throws
    // before this point, so the old list survives.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    fAvailbleHours = std::move(keys);
}

void TDateFilter::NormaliseAllObservations() {
    if (DateRanges.size() == 1 && DateRanges.front().Range == PackDayRange(1, 1, 12, 31))
        DateRanges.front().Text = kAllObservations;
}
