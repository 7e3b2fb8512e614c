#pragma once
// Completeness of the hours read against the calendar: per year and quarter and per year and month the
// calendar hours (those the filters keep), the hours present in the files, the valid ones (calms count),
// the missing ones and the availability; the longest runs of missing hours; the hours read twice (in one
// file or in two) and the stations of the files.
//
// Memory stays bounded by the years the files span, not by their length: per year one small state per
// calendar hour (two bytes), and, while a file is read, one byte per date-hour as that file writes it.

#include "engine/HourNotes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TDateFilter;

struct TCompletenessRow {
    std::string Period; // "2010 Q1" or "2010-01"
    int Year = 0;
    int Quarter = 0; // 1..4 for a quarter row, 0 for a month row
    int Month = 0;   // 1..12 for a month row, 0 for a quarter row
    int CalendarHours = 0;
    int Present = 0;
    int Valid = 0;
    int Missing = 0;         // calendar - valid
    double Availability = 0; // valid / calendar, percent
    bool Meets = false;      // availability at or above the threshold
};

// A run of hours, first and last as "YYYY-MM-DD HH" on the calendar's clock (see THourClock).
struct THourRun {
    std::string Start;
    std::string End;
    int Hours = 0;
};

// Hours read twice: FileA first, FileB again (the same index: twice in one file).
struct TDuplicateRun : THourRun {
    std::size_t FileA = 0;
    std::size_t FileB = 0;
};

// How a file numbers the hours of a day: 0..23, or 1..24 (the hour ending at that time, as SAMSON, SCRAM,
// AERMET and ISC files do). The calendar counts hours 00..23 of each day; an hour-ending file's hour h is
// the calendar hour h - 1, so its hour 24 stays on its own day.
enum THourClock { hcStarting, hcEnding };

struct TCompletenessReport {
    double Threshold = 90;
    THourClock Clock = hcStarting;
    std::vector<TCompletenessRow> Rows; // the quarters, then the months, each in calendar order
    std::vector<THourRun> Gaps;         // the longest runs of missing calendar hours, longest first
    int GapCount = 0;                   // all runs of missing hours
    std::vector<TDuplicateRun> Duplicates;
    int DuplicateHours = 0;
    std::vector<std::string> Filters; // the filters that made the calendar, one text each
    std::vector<std::string> Warnings; // hours read twice, stations mixed: for the user, one line each

    bool Empty() const { return Rows.empty(); }
};

class TCompleteness : public THourObserver {
public:
    void RunStarts() override;
    void FileStarts(std::size_t aIndex, const std::string& aPath) override;
    void Hour(const THourNote& aNote) override;
    void FileEnds(std::size_t aIndex, const std::string& aStation) override;
    void FileFailed(std::size_t aIndex) override;

    // The report of what has been read; aPaths names the files in the warnings.
    TCompletenessReport Report(const TDateFilter& aFilter, double aThreshold,
                               const std::vector<std::string>& aPaths, std::size_t aLongestGaps = 10) const;
    // Hours read twice and stations mixed, one line each (what the file list says).
    std::vector<std::string> Warnings(const std::vector<std::string>& aPaths) const;
    int DuplicateHours() const;

private:
    struct TFileState {
        std::map<int, std::vector<std::uint8_t>> Years; // per year 366 days x 25 hours (0..24)
        bool SawHour0 = false;
        bool SawHour24 = false;
        bool Any = false;
        // The year the last hour fell in: files run year by year, so the map is searched once a year.
        int LastYear = 0;
        std::vector<std::uint8_t>* LastStates = nullptr;
    };
    void AddDuplicate(int aYear, int aMonth, int aDay, int aHour, std::size_t aFileA, std::size_t aFileB);

    std::map<int, std::vector<std::uint16_t>> fYears; // per year 366 days x 24 calendar hours
    TFileState fFile;
    std::size_t fFileIndex = 0;
    bool fClockKnown = false;
    THourClock fClock = hcStarting;
    struct TTwice {
        std::int64_t First = 0; // ordinal hour
        int Hours = 0;
        std::size_t FileA = 0, FileB = 0;
    };
    std::vector<TTwice> fDuplicates;
    std::int64_t fLastDuplicate = -2; // ordinal hour of the last duplicate, to join runs
    std::vector<std::string> fStations; // per file index
};

// The filters of a run in words: "Days: 6/1-8/31", "Hours: 7-19", "Years: 2010-2012", "Hour list: 240
// hours"; nothing when every hour is kept.
std::vector<std::string> DescribeFilter(const TDateFilter& aFilter);
