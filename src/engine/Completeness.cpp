/*
 * Measures, hour by hour, how complete the data read from a list of files is. It turns the result
 * into quarter and month rows, missing-hour gap runs, and warnings about hours read twice and
 * mixed stations. Calls come in the order RunStarts, then for each file FileStarts, its Hour notes
 * and then FileEnds or FileFailed, and finally Report. Hour marks only a per-file buffer of 366
 * day slots by 25 hours per year. FileEnds folds that buffer into per-year calendar buffers of 24
 * hours, shifting hour-ending clocks and a midnight hour 24 on the way. Each calendar hour keeps
 * present and valid bits and the first file that had it, which is how duplicates are found and
 * attributed. Report then walks whole quarters, applying the date filter to every hour.
 */
#include "engine/Completeness.h"

#include "engine/DateFilter.h"
#include "engine/DateRangeContainer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr int kDaySlots = 366; // days of a leap year: February 29 has its place in every year
constexpr int kFileHours = 25; // hours 0..24 as files write them
constexpr int kCalendarHours = 24;

// The state of a date-hour of the file being read.
constexpr std::uint8_t kFilePresent = 1;
// These three bits are combined in one byte per file hour; 0 means the hour was not read.
constexpr std::uint8_t kFileValid = 2;
constexpr std::uint8_t kFileTwice = 4;
// The state of a calendar hour: present, valid and the first file that had it (index + 1).
constexpr std::uint16_t kPresent = 0x8000;
// The present and valid bits take the top two bits, leaving 14 bits for the owner; owner 0 means
// no file yet.
constexpr std::uint16_t kValid = 0x4000;
// Owners are capped at this mask, so from file index 16382 on every file is stored as 16383 and
// reported as file index 16382.
constexpr std::uint16_t kOwnerMask = 0x3FFF;

int DayIndex(int aMonth, int aDay) {
    return DayNumber(aMonth, aDay) - 1;
}

std::int64_t DayOrdinal(int aYear, int aMonth, int aDay) {
    using namespace std::chrono;
    return sys_days{year{aYear} / month{unsigned(aMonth)} / day{unsigned(aDay)}}.time_since_epoch().count();
}

// Consecutive hours differ by exactly 1, across midnight and year ends too. Duplicate runs and gap
// runs depend on this.
std::int64_t HourOrdinal(int aYear, int aMonth, int aDay, int aHour) {
    return DayOrdinal(aYear, aMonth, aDay) * kCalendarHours + aHour;
}

// "YYYY-MM-DD HH" of a calendar hour on the clock of the files.
std::string HourText(std::int64_t aOrdinal, THourClock aClock) {
    using namespace std::chrono;
    // The division truncates toward zero, so ordinals before 1970 are corrected below. For
    // example, -1 gives day -1, hour 23: 1969-12-31 23.
    std::int64_t days = aOrdinal / kCalendarHours;
    int hour = int(aOrdinal % kCalendarHours);
    if (hour < 0) {
        hour += kCalendarHours;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    char buf[40];
    // On an hour-ending clock, calendar hour h is shown as h + 1, so hour 23 shows as "24" of the
    // same date.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), aClock == hcEnding ? hour + 1 : hour);
    return buf;
}

void NextDay(int& aYear, int& aMonth, int& aDay) {
    if (++aDay <= DaysInMonth(aYear, aMonth))
        return;
    aDay = 1;
    if (++aMonth <= 12)
        return;
    aMonth = 1;
    ++aYear;
}

struct TCounts {
    int Calendar = 0;
    int Present = 0;
    int Valid = 0;
};

TCompletenessRow MakeRow(std::string aPeriod, int aYear, int aQuarter, int aMonth, const TCounts& aCounts,
                         double aThreshold) {
    TCompletenessRow r;
    r.Period = std::move(aPeriod);
    r.Year = aYear;
    r.Quarter = aQuarter;
    r.Month = aMonth;
    r.CalendarHours = aCounts.Calendar;
    r.Present = aCounts.Present;
    r.Valid = aCounts.Valid;
    r.Missing = aCounts.Calendar - aCounts.Valid;
    // Missing counts every hour that is not valid, including hours that are present but invalid.
    r.Availability = aCounts.Calendar > 0 ? 100.0 * aCounts.Valid / aCounts.Calendar : 0.0;
    // Compared as shown (two decimals), so that a row reading 90.00 % never fails a 90 % threshold.
    r.Meets = aCounts.Calendar > 0 && std::round(r.Availability * 100) >= std::round(aThreshold * 100);
    return r;
}

} // namespace

// Clears all state of a previous run, including the clock choice, duplicates and station names.
void TCompleteness::RunStarts() {
    fYears.clear();
    fFile = {};
    fClockKnown = false;
    fClock = hcStarting;
    fDuplicates.clear();
    fLastDuplicate = -2;
    fStations.clear();
}

// Any half-read state of an earlier file is dropped.
void TCompleteness::FileStarts(std::size_t aIndex, const std::string&) {
    fFile = {};
    fFileIndex = aIndex;
}

// Nothing of a failed file reaches the calendar, and its station is not recorded.
void TCompleteness::FileFailed(std::size_t) {
    fFile = {};
}

void TCompleteness::Hour(const THourNote& aNote) {
    // Notes without a date, or with an hour outside 0..24, are ignored.
    if (!aNote.Dated() || aNote.Hour < 0 || aNote.Hour > 24)
        return;
    // The buffer of the last year seen is cached, so consecutive notes of one year skip the
    // lookup; a new year gets 366 * 25 zeroed states.
    if (fFile.LastStates == nullptr || fFile.LastYear != aNote.Year) {
        fFile.LastStates = &fFile.Years[aNote.Year];
        fFile.LastYear = aNote.Year;
        if (fFile.LastStates->empty())
            fFile.LastStates->assign(std::size_t(kDaySlots) * kFileHours, 0);
    }
    auto& states = *fFile.LastStates;
    // The index is day slot * 25 + hour; for example, December 31 hour 24 is 365 * 25 + 24 = 9149,
    // the last of 9150.
    std::uint8_t& s = states[std::size_t(DayIndex(aNote.Month, aNote.Day)) * kFileHours + aNote.Hour];
    // A further record of an hour already read (formats with several records an hour) is no second
    // reading of it; nor is an incomplete record, which such formats cannot tell from one.
    if ((s & kFilePresent) && aNote.NewHour && aNote.Valid())
        s |= kFileTwice;
    // Valid marks accumulate, so one valid record of an hour makes that hour valid.
    s |= kFilePresent;
    if (aNote.Valid())
        s |= kFileValid;
    fFile.Any = true;
    fFile.SawHour0 = fFile.SawHour0 || aNote.Hour == 0;
    fFile.SawHour24 = fFile.SawHour24 || aNote.Hour == 24;
}

void TCompleteness::AddDuplicate(int aYear, int aMonth, int aDay, int aHour, std::size_t aFileA,
                                 std::size_t aFileB) {
    // A duplicate extends the last run only when it is the same file pair and the very next hour.
    // For example, hours 10, 11 and 12 of one pair become one run of 3. A different pair in
    // between starts a new run.
    const std::int64_t ordinal = HourOrdinal(aYear, aMonth, aDay, aHour);
    if (!fDuplicates.empty() && fDuplicates.back().FileA == aFileA && fDuplicates.back().FileB == aFileB &&
        ordinal == fLastDuplicate + 1) {
        ++fDuplicates.back().Hours;
    } else {
        fDuplicates.push_back({ordinal, 1, aFileA, aFileB});
    }
    fLastDuplicate = ordinal;
}

// The station is stored even for a file that gave no hours, so it can still appear in the station
// warning.
void TCompleteness::FileEnds(std::size_t aIndex, const std::string& aStation) {
    if (fStations.size() <= aIndex)
        fStations.resize(aIndex + 1);
    fStations[aIndex] = aStation;
    if (!fFile.Any)
        return;
    // A file is taken as hour-ending when it had hour 24 but never hour 0. The first file with
    // hours decides the clock for the whole run.
    const bool ending = fFile.SawHour24 && !fFile.SawHour0;
    if (!fClockKnown) {
        fClock = ending ? hcEnding : hcStarting;
        fClockKnown = true;
    }
    const std::uint16_t owner = std::uint16_t(std::min<std::size_t>(aIndex + 1, kOwnerMask));
    int calendarYear = 0;
    std::vector<std::uint16_t>* calendarStates = nullptr;
    for (const auto& [year, states] : fFile.Years)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInMonth(year, m); ++d) {
                const std::size_t base = std::size_t(DayIndex(m, d)) * kFileHours;
                for (int h = 0; h < kFileHours; ++h) {
                    const std::uint8_t s = states[base + h];
                    if (s == 0)
                        continue;
                    // The calendar hour: an hour-ending file's hour h is hour h - 1; in a file of hours
                    // 0..23 an hour 24 is the midnight that starts the next day.
                    int y = year, cm = m, cd = d, ch = h;
                    // In an hour-ending file, hour 1 becomes calendar hour 0 and hour 24 becomes
                    // 23. An hour 0 is folded onto 0 as well.
                    if (ending)
                        ch = std::max(h - 1, 0);
                    else if (h == 24) {
                        // In an hour-starting file, for example, 2001-12-31 hour 24 becomes
                        // 2002-01-01 hour 0.
                        ch = 0;
                        NextDay(y, cm, cd);
                    }
                    // The calendar year changes only at a year's last midnight: one search a year.
                    if (calendarYear != y || calendarStates == nullptr) {
                        // The pointer stays valid because it is refetched whenever the year
                        // changes.
                        calendarStates = &fYears[y];
                        calendarYear = y;
                        if (calendarStates->empty())
                            calendarStates->assign(std::size_t(kDaySlots) * kCalendarHours, 0);
                    }
                    auto& calendar = *calendarStates;
                    std::uint16_t& g = calendar[std::size_t(DayIndex(cm, cd)) * kCalendarHours + ch];
                    // An hour recorded twice within one file is reported with both indices equal
                    // to this file.
                    if (s & kFileTwice)
                        AddDuplicate(y, cm, cd, ch, aIndex, aIndex);
                    // The first owner is kept and the later file is reported against it. A file
                    // that maps two of its own hours onto one calendar hour, such as hour 24 and
                    // the next day's hour 0, meets its own owner mark here.
                    if (g & kPresent)
                        AddDuplicate(y, cm, cd, ch, std::size_t((g & kOwnerMask) - 1), aIndex);
                    else
                        g = std::uint16_t(g | owner);
                    // Present and valid marks from any file stick; a later invalid reading does
                    // not clear an earlier valid one.
                    g |= kPresent;
                    if (s & kFileValid)
                        g |= kValid;
                }
            }
    fFile = {};
}

int TCompleteness::DuplicateHours() const {
    int n = 0;
    for (const TTwice& r : fDuplicates)
        n += r.Hours;
    return n;
}

std::vector<std::string> TCompleteness::Warnings(const std::vector<std::string>& aPaths) const {
    // Files without a path are named by their 1-based position, for example "file 3".
    const auto name = [&](std::size_t i) { return i < aPaths.size() ? aPaths[i] : "file " + std::to_string(i + 1); };
    std::vector<std::string> lines;
    // One line per pair of files: how many hours, from when to when.
    std::map<std::pair<std::size_t, std::size_t>, std::vector<const TTwice*>> pairs;
    // Runs are grouped by file pair, so a pair with several separate runs yields one line spanning
    // from its earliest hour to its latest.
    for (const TTwice& r : fDuplicates)
        pairs[{r.FileA, r.FileB}].push_back(&r);
    for (const auto& [files, runs] : pairs) {
        int hours = 0;
        std::int64_t first = INT64_MAX, last = INT64_MIN;
        for (const TTwice* r : runs) {
            hours += r->Hours;
            first = std::min(first, r->First);
            // A run covers First through First + Hours - 1.
            last = std::max(last, r->First + r->Hours - 1);
        }
        std::string where = files.first == files.second
                                ? "twice in " + name(files.first)
                                : "in " + name(files.first) + " and again in " + name(files.second);
        // For example, "3 hours read twice, 2002-01-01 10 to 2002-01-01 12: twice in a.dat; both
        // readings are counted".
        lines.push_back(std::to_string(hours) + (hours == 1 ? " hour" : " hours") + " read twice, " +
                        HourText(first, fClock) + " to " + HourText(last, fClock) + ": " + where +
                        "; both readings are counted");
    }
    std::vector<std::string> stations;
    std::string listed;
    // Empty station names are skipped; the warning appears only when at least two different names
    // remain.
    for (std::size_t i = 0; i < fStations.size(); ++i) {
        if (fStations[i].empty())
            continue;
        listed += (listed.empty() ? "" : ", ") + fStations[i] + " (" + name(i) + ")";
        if (std::find(stations.begin(), stations.end(), fStations[i]) == stations.end())
            stations.push_back(fStations[i]);
    }
    if (stations.size() > 1)
        lines.push_back("Files of different stations are counted together: " + listed);
    return lines;
}

TCompletenessReport TCompleteness::Report(const TDateFilter& aFilter, double aThreshold,
                                          const std::vector<std::string>& aPaths,
                                          std::size_t aLongestGaps) const {
    TCompletenessReport report;
    report.Threshold = aThreshold;
    report.Clock = fClock;
    report.Filters = DescribeFilter(aFilter);
    report.Warnings = Warnings(aPaths);
    // Duplicate hours are also listed run by run, with their times on the files' clock.
    report.DuplicateHours = DuplicateHours();
    for (const TTwice& r : fDuplicates) {
        TDuplicateRun shown;
        shown.Start = HourText(r.First, fClock);
        shown.End = HourText(r.First + r.Hours - 1, fClock);
        shown.Hours = r.Hours;
        shown.FileA = r.FileA;
        shown.FileB = r.FileB;
        report.Duplicates.push_back(shown);
    }

    // The first and the last month holding an hour read.
    int firstYear = 0, firstMonth = 0, lastYear = 0, lastMonth = 0;
    for (const auto& [year, calendar] : fYears)
        for (int m = 1; m <= 12; ++m) {
            const int first = DayIndex(m, 1) * kCalendarHours;
            const int end = first + DaysInMonth(year, m) * kCalendarHours;
            if (std::any_of(calendar.begin() + first, calendar.begin() + end,
                            [](std::uint16_t g) { return (g & kPresent) != 0; })) {
                if (firstYear == 0) {
                    firstYear = year;
                    firstMonth = m;
                }
                lastYear = year;
                lastMonth = m;
            }
        }
    // When no hour was read, the report keeps only the filters, warnings and duplicates, with no
    // rows or gaps.
    if (firstYear == 0)
        return report;

    // Every month of the quarters from the first to the last: the quarters are whole.
    const int startMonth = (firstMonth - 1) / 3 * 3 + 1;
    // startMonth rounds the first month down to the start of its quarter, and this rounds the last
    // month up to the end of its quarter. For example, May and August give April and September.
    const int endMonth = (lastMonth - 1) / 3 * 3 + 3;
    std::vector<TCompletenessRow> quarters, months;
    TCounts quarter;
    std::int64_t gapStart = 0, gapLast = 0;
    int gapHours = 0;
    // GapCount counts every gap, but only the aLongestGaps longest are kept, longest first. A gap
    // equal to one already kept goes after it, and 0 keeps none.
    const auto closeGap = [&] {
        if (gapHours == 0)
            return;
        ++report.GapCount;
        THourRun run{HourText(gapStart, fClock), HourText(gapLast, fClock), gapHours};
        auto& gaps = report.Gaps;
        const auto at = std::find_if(gaps.begin(), gaps.end(),
                                     [&](const THourRun& g) { return g.Hours < run.Hours; });
        if (std::size_t(at - gaps.begin()) < aLongestGaps) {
            gaps.insert(at, run);
            if (gaps.size() > aLongestGaps)
                gaps.pop_back();
        }
        gapHours = 0;
    };
    // Years with no data read over this all-zero buffer, so every hour of them is missing.
    static const std::vector<std::uint16_t> kNothing(std::size_t(kDaySlots) * kCalendarHours, 0);
    for (int y = firstYear, m = startMonth; y < lastYear || (y == lastYear && m <= endMonth);) {
        const auto found = fYears.find(y);
        const std::vector<std::uint16_t>& calendar = found == fYears.end() ? kNothing : found->second;
        // Padding months outside the first to last data month get no month row, but their hours
        // still count in their quarter.
        const bool listed = (y > firstYear || m >= firstMonth) && (y < lastYear || m <= lastMonth);
        TCounts month;
        for (int d = 1; d <= DaysInMonth(y, m); ++d) {
            const std::size_t base = std::size_t(DayIndex(m, d)) * kCalendarHours;
            for (int h = 0; h < kCalendarHours; ++h) {
                // The filter sees the hour on the files' clock, h + 1 when hour-ending.
                if (!aFilter.Accepts(y, m, d, fClock == hcEnding ? h + 1 : h))
                    continue;
                const std::uint16_t g = calendar[base + h];
                ++month.Calendar;
                month.Present += (g & kPresent) ? 1 : 0;
                month.Valid += (g & kValid) ? 1 : 0;
                // Runs of missing hours over the whole quarters, so that every missing hour of the rows is
                // in one; hours the filters leave out neither count nor end a run.
                if (g & kValid) {
                    // A valid hour ends the current run of missing hours; hours that are present
                    // but invalid extend it.
                    closeGap();
                } else {
                    const std::int64_t ordinal = HourOrdinal(y, m, d, h);
                    if (gapHours == 0)
                        gapStart = ordinal;
                    gapLast = ordinal;
                    ++gapHours;
                }
            }
        }
        quarter.Calendar += month.Calendar;
        quarter.Present += month.Present;
        quarter.Valid += month.Valid;
        char label[32];
        // A month whose hours the filter rejects entirely gets no row.
        if (listed && month.Calendar > 0) {
            std::snprintf(label, sizeof label, "%04d-%02d", y, m);
            months.push_back(MakeRow(label, y, 0, m, month, aThreshold));
        }
        // Quarters close at months 3, 6, 9 and 12. Since the walk starts and ends on quarter
        // bounds, every quarter row covers three months.
        if (m % 3 == 0) {
            if (quarter.Calendar > 0) {
                std::snprintf(label, sizeof label, "%04d Q%d", y, m / 3);
                quarters.push_back(MakeRow(label, y, m / 3, 0, quarter, aThreshold));
            }
            quarter = {};
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    // A gap still open at the end of the last quarter is closed here.
    closeGap();
    // All quarter rows come first, then all month rows, each in calendar order.
    report.Rows = std::move(quarters);
    report.Rows.insert(report.Rows.end(), months.begin(), months.end());
    return report;
}

// Describes only settings that narrow the data. A full-year day range, hours 0-23, year limits
// left at -1 or INT_MAX and an empty hour list give no text. For example, one range March 1 to May
// 31 gives "Days: 3/1-5/31".
std::vector<std::string> DescribeFilter(const TDateFilter& aFilter) {
    std::vector<std::string> texts;
    std::string days;
    for (const TDayRange& r : aFilter.DateRanges) {
        int sm, sd, em, ed;
        UnpackDayRange(r.Range, sm, sd, em, ed);
        if (sm == 1 && sd == 1 && em == 12 && ed == 31)
            continue;
        days += (days.empty() ? "" : ",") + std::to_string(sm) + "/" + std::to_string(sd) + "-" +
                std::to_string(em) + "/" + std::to_string(ed);
    }
    if (!days.empty())
        texts.push_back("Days: " + days);
    if (aFilter.StartHour != 0 || aFilter.EndHour != 23)
        texts.push_back("Hours: " + std::to_string(aFilter.StartHour) + "-" + std::to_string(aFilter.EndHour));
    // Both year limits give a span, and a single limit gives "from" or "to".
    if (aFilter.fYearStart != -1 && aFilter.fYearEnd != INT_MAX)
        texts.push_back("Years: " + std::to_string(aFilter.fYearStart) + "-" + std::to_string(aFilter.fYearEnd));
    else if (aFilter.fYearStart != -1)
        texts.push_back("Years: from " + std::to_string(aFilter.fYearStart));
    else if (aFilter.fYearEnd != INT_MAX)
        texts.push_back("Years: to " + std::to_string(aFilter.fYearEnd));
    if (!aFilter.fAvailbleHours.empty())
        texts.push_back("Hour list: " + std::to_string(aFilter.fAvailbleHours.size()) + " hours");
    return texts;
}
