#pragma once
// What the processing run tells about every hour it reads, after each format's hour building and the
// filters: an hour counted (used or calm, with how it was counted) or an hour that could not be counted
// (incomplete, with the reader's reason). The completeness against the calendar and the listing of the
// hours behind the tables are built from these notes; nothing is kept per hour by the run itself.

#include "engine/KVRDATA.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum THourStatus { hstUsed, hstCalm, hstRotating, hstIncomplete };

struct THourNote {
    std::size_t FileIndex = 0; // in the run's file list
    std::string_view Station;  // as the reader gives it
    int Line = 0;              // line of the file (incomplete hours)
    // Date and hour as the file gives them; Year 0 when the line's date or hour could not be read.
    int Year = 0, Month = 0, Day = 0, Hour = 0;
    THourStatus Status = hstUsed;
    // False for a further record of an hour already noted (formats with several records an hour).
    bool NewHour = true;
    TEntryNote Entry;        // how a counted hour was counted
    std::string_view Reason; // incomplete: the reader's words ("Missing wind speed", ...)
    // TD-3505 and GHCNh: the report the hour was built from, YYYYMMDD and HHMM; 0 and -1 otherwise.
    std::int32_t ReportDate = 0;
    std::int32_t ReportTime = -1;

    bool Dated() const { return Year != 0; }
    bool Valid() const { return Status != hstIncomplete; }
};

class THourObserver {
public:
    virtual ~THourObserver() = default;
    // Every listed file is read afresh from here.
    virtual void RunStarts() {}
    // aIndex: the file's place in the list.
    virtual void FileStarts(std::size_t aIndex, const std::string& aPath) {}
    virtual void Hour(const THourNote& aNote) = 0;
    // aStation: the station the reader found (TD-3505 files name it on each line, so only now).
    virtual void FileEnds(std::size_t aIndex, const std::string& aStation) {}
    // A read that failed part way: what it noted is to be forgotten.
    virtual void FileFailed(std::size_t aIndex) {}
};
