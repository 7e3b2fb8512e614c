#pragma once
// The processing run: turns the list of met files into the filled accumulator. It picks the reader for each
// file, binds the reader's records to the accumulator with the conversions and plausibility checks, counts
// the errors per file and computes the Met Data Information figures. No observation is kept: every change
// of an option re-reads all listed files from disk, in list order.
//
// The main window owns one run and drives it; the command-line tool does the same without a window.
// Whatever the user must be told goes through TRunMessages.

#include "engine/DateFilter.h"
#include "engine/Completeness.h"
#include "engine/DateRangeContainer.h"
#include "engine/HourNotes.h"
#include "engine/MetRandomFlowVector.h"
#include "engine/PeriodSplit.h"
#include "engine/YearFilter.h"
#include "readers/MetReaderTable.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WRData;

class TRunMessages {
public:
    virtual ~TRunMessages() = default;
    // A message box with the application title and an error icon; "\r" is a line break.
    virtual void ShowError(const std::string& aText) = 0;
    // Hourglass cursor while a file is read.
    virtual void SetBusy(bool aBusy) {}
    // After each read, once TProcessingRun::Station is filled: the window's station fields and plot
    // title.
    virtual void StationLookup(const std::string& aStationID) {}
    // The export location took a coordinate (TProcessingRun::Location; -1E20 for one not known).
    virtual void SetLatLong(double aLatitude, double aLongitude) {}
    // Every 4096 lines of a read: lines read so far and how far into the file that is (0 to 100), so a
    // window can show how far a long read is.
    virtual void ReadProgress(const std::string& aFileName, int aLine, int aPercent) {}
};

// Said after the error of a listed file that could not be read again, and its path.
inline constexpr const char* FileTakenOffMessage =
    "The file was read before but cannot be read now. It has been taken off the list; the figures are those "
    "of the other files.";

// What the station look-up after the last read found.
struct TRunStation {
    std::string StationID; // as the reader gave it
    std::string LookupID;  // the key the station list knows it by ("719590-26394" for a pair); empty when not found
    std::string Name;
    std::string State;
};

// The station position handed to the Google Earth export: each coordinate is the first one a file
// or the station list gave since the file list was last cleared. Longitudes are positive east.
struct TExportLocation {
    static constexpr double NoCoordinate = -1E20;
    double Latitude = NoCoordinate;
    double Longitude = NoCoordinate;
    bool Modified = false; // a file was removed since the position was taken

    bool Known() const { return Latitude != NoCoordinate && Longitude != NoCoordinate; }
    // Takes each coordinate that is given and not yet known; true when one was taken.
    bool Offer(double aLatitude, double aLongitude);
};

// One listed file (a row of the file list).
struct TMetFileEntry {
    std::string Path;
    std::string Station;                  // station id, cut to 16 characters
    std::string Years;                    // the reader's years text
    TDateRangeContainer Span;             // first and last date-hour asked about when the file was added
    int ErrorCount = 0;                   // incomplete/missing records of the last read
    int UndatedErrors = 0;                // of those, lines whose date or hour could not be read
    std::vector<std::string> ErrorReport; // the reader's error report of the last read
    // Records of ErrorCount the report does not list (past the reader's first ones): only counted.
    int ErrorsNotKept = 0;
    std::string FormatLabel;
    int FormatCode = 0;
    // HUSWO speeds of this file are in m/s, not mph: the answer given when it was added, kept with the
    // file so that a re-read counts every HUSWO file in its own units.
    bool MetricHuswo = false;

    // Dispersion-class data (time series, statistics files, AUSTAL Z series) count in their own classes,
    // which stand in for the user's while such a file is listed.
    bool CountsInDispersionClasses() const;
};

// The figures of the "Data File Info" group, as numbers and as the texts shown.
struct TRunSummary {
    int CalmRecords = 0;
    double CalmFrequency = 0; // percent
    int RecordsUsed = 0;
    int Incomplete = 0;
    int Hours = 0;           // FHours
    int HoursAndRecords = 0; // records used + incomplete
    double Availability = 0; // percent
    double AverageSpeed = 0; // in Unit
    double MaximumSpeed = 0;
    std::string Unit; // "Knots", "m/s" or "mm/hr"
    double AverageRainRate = 0;
    double MaximumRainRate = 0;
    int RainDays = 0;

    std::string CalmFrequencyText; // "6.53%"
    std::string HoursLabel;        // "Total No. of Hours:" or "Total No. of Hours / Records:"
    std::string HoursText;         // "8760" or "9000 / 9010"
    std::string AvailabilityText;
    std::string AverageSpeedText; // "4.12 m/s"
    std::string MaximumSpeedText;
};

class TProcessingRun {
public:
    TProcessingRun(WRData& aData, TRunMessages& aMessages);
    ~TProcessingRun();
    TProcessingRun(const TProcessingRun&) = delete;
    TProcessingRun& operator=(const TProcessingRun&) = delete;

    // Counting by period beside the whole period (pkNone: none); takes effect with the next read.
    void SetPeriods(TPeriodKind aKind);
    // The periods of the last run, or null; call TakeModes on it once the display modes of the whole
    // period are set.
    TPeriodSplit* Periods() const { return fPeriods.get(); }
    // Gives the periods the format, station, loaded kinds and display modes of the whole period.
    void SyncPeriodModes();

    // Observers told of every hour read (not owned; remove before it goes). The completeness is always
    // told, so that hours read twice and stations mixed are known after every read.
    void AddHourObserver(THourObserver* aObserver);
    void RemoveHourObserver(THourObserver* aObserver);
    const TCompleteness& Completeness() const { return fCompleteness; }

    // Options that decide what is counted; change them, then Reprocess.
    TDateFilter Filter;
    TYearFilter YearFilter; // list logic of the year filter frame, refreshed with the file list
    bool RainUse = false;
    // Units of the next HUSWO file added; each listed file keeps its own (TMetFileEntry::MetricHuswo).
    bool UseMetricHuswoUnits = false;
    int SelectedDispersionClass = 7; // I, II, III1, III2, IV, V, Unknown, Total -> 0..7
    // Precipitation choice of a statistics file: its block labels and a final "Total", filled when the
    // file is added; SelectedPrecipitation indexes them, -1 (or the last) is "Total".
    std::vector<std::string> PrecipitationChoices;
    int SelectedPrecipitation = -1;

    // State of the run.
    bool FChekingErrors = false; // read only to collect errors, count nothing
    std::vector<std::string> ErrList;
    TDateRangeContainer fCurrentDateRange;
    int CntSamson = 0;
    int CntTotal = 0;
    bool SamsonOnly = false;
    int FLineCount = 0;
    TMetRandomFlowVector fRandomVector;
    TRunStation Station;
    TExportLocation Location;
    // Rain-day bookkeeping of rain-bearing dispersion series: the rain of the day being read.
    double fDayRain = 0;
    int fCurYear = 0;
    int fCurMon = 0;
    int fCurDay = 0;
    std::string AKSDateRange; // date range text of the statistics file read last

    // Adds one file and reads it on top of the current statistics. False when it is already listed, when
    // no reader takes it or when its read fails; the file is then not listed and counts for nothing.
    bool AddMetFile(const std::string& aFileName);
    // Resets the statistics and re-reads every listed file in list order. A file that can no longer be read
    // is taken off the list (all years shown again, as when a file is removed) with its error and
    // FileTakenOffMessage; the others are then counted afresh.
    void Reprocess();
    void RemoveMetFile(std::size_t aIndex);
    // Changes the units of one listed HUSWO file and re-reads everything.
    void SetFileMetricHuswo(std::size_t aIndex, bool aMetric);
    void ClearAll();

    // The date call-back given to every reader: widens the span of the file being read, applies the
    // filters and widens the accepted span.
    bool CheckRecordDate(int aYear, int aMonth, int aDay, int aHour);
    // The opening every record handler shares: a record whose direction is beyond 360 degrees or whose
    // speed is 500 or more (the missing codes of the formats) counts nothing; otherwise its date and hour
    // (the record's first four integers) go through CheckRecordDate. Layouts whose direction needs no
    // limit (999 is a rotating hour in AKTerm files) pass 0.
    bool AcceptHour(std::span<const std::int32_t> aIntegers, double aDirection, double aSpeed);

    // The year filter's choice (indexes into YearFilter.Years()); re-reads everything.
    void SelectYears(int aStartIndex, int aEndIndex);

    const std::vector<TMetFileEntry>& Files() const { return fFiles; }
    // (start year, end year) of each listed file, in list order.
    std::vector<std::pair<int, int>> YearSpans() const;
    // Sum of the error counts of the files whose years overlap the selected years; stored in the
    // accumulator, which makes it part of the base of every frequency.
    void UpdateTotalErrorCount();
    // The unit choice the window switches to after the last added file (SCRAM, SAMSON, MET-ONE, metric
    // HUSWO read in m/s).
    bool MetresPerSecondSuggested() const { return fMetresSuggested; }
    // The kind of data read last, which decides what the window offers; the window asks these rather
    // than looking at format codes.
    bool StatisticsReadLast() const; // a dispersion-class statistics file
    bool
    DispersionSeriesReadLast() const; // a dispersion-class time series, with or without rain, or AUSTAL Z
    bool PreprocessedISCReadLast() const;
    // Format label of the last file read.
    const std::string& LastFormatLabel() const { return fLastLabel; }

    TRunSummary Summary(bool aKnots, char aDecimalSeparator = '.') const;
    // The same figures of another accumulator (a period's).
    TRunSummary SummaryOf(const WRData& aData, bool aKnots, char aDecimalSeparator = '.') const;

    // The record handler of a reader's record layout; throws std::logic_error for a layout without one.
    TOnProcessing RecordHandler(TRecordLayout aLayout);

    // Error records in a reader's report: lines holding "  Line " followed later by ":".
    static int CountErrorLines(const std::vector<std::string>& aLines);

private:
    // Tells the observers of the record just counted (the accumulator's LastEntry).
    // aReport: the integers carry the report the hour was built from (TReportSlot).
    void NoteCounted(std::span<const std::int32_t> aIntegers, bool aNewHour, bool aReport = false);
    void NoteIncomplete(const TRecordDate* aHour, std::string_view aReason);
    void NotifyRunStarts();
    // Record handlers of the delimited text formats (ProcessingRunOther.cpp).
    TOnProcessing TimeSeriesTRCRecordHandler();
    TOnProcessing GenericCSVRecordHandler();
    TOnProcessing NewHourRecordHandler();

    // Reads one file through the first reader that accepts it, on top of what is counted; out: the year text,
    // station id, years text. Raises the error of a file that cannot be read (EMetFileUnusable when no reader
    // can use it); aReadStarted tells whether hours may already have been counted.
    void ReadDataFile(const std::string& aFileName, std::string& aYear, std::string& aStation,
                      std::string& aYears, bool& aReadStarted);
    void RefreshYearFilter();
    void OfferPosition(double aLatitude, double aLongitude);
    void LookupStationOf(const TKavrelReader& aReader);
    // Dispersion-class data (ProcessingRunDispersion.cpp): record handlers, what the runner copies into
    // the reader before Execute and takes from it after, and what adding such a file sets up.
    TOnProcessing DispersionRecordHandler(TRecordLayout aLayout);
    void BeforeDispersionRead(const TMetReaderEntry& aEntry, TKavrelReader& aReader);
    void AfterDispersionRead(const TMetReaderEntry& aEntry, TKavrelReader& aReader);
    void DispersionFileAdded();
    void CountRainDay(int aYear, int aMonth, int aDay, double aRain);
    void EndRainDay();
    std::string fDispersionWarning; // shown once when the file is added
    void UpdateSamsonOnly() { SamsonOnly = CntTotal > 0 && CntSamson == CntTotal; }
    // Record handlers of the hourly preprocessor and archive formats (ProcessingRunHourly.cpp).
    TOnProcessing PreProcessRecordHandler();
    TOnProcessing SpeedDirRecordHandler();
    TOnProcessing TD3505RecordHandler();
    TOnProcessing GHCNhRecordHandler();
    // CheckRecordDate for an hour not just asked about.
    bool CheckNewRecordDate(int aYear, int aMonth, int aDay, int aHour);

    WRData& fData;
    TRunMessages& fMessages;
    std::unique_ptr<TPeriodSplit> fPeriods;
    TCompleteness fCompleteness;
    std::vector<THourObserver*> fObservers;
    struct TLastDateCheck {
        TRecordDate Hour;
        bool Accepted = false;
    };
    std::optional<TLastDateCheck> fLastCheck; // the last answer of CheckRecordDate in this read
    std::size_t fReadingIndex = 0;             // place in the list of the file being read
    const TKavrelReader* fReader = nullptr;    // the reader at work, for its line number
    int fUndatedInRead = 0;                    // lines of the file being read without a readable date
    std::vector<TMetFileEntry> fFiles;
    std::string fLastLabel;
    TUnitHint fLastUnit = uhNone; // of the last file read
    bool fMetresSuggested = false;
    bool fReadMetricHuswo = false; // units of the file being read
    int fErrorsNotKept = 0;        // error records of the file read last that ErrList does not list
};

// Fixed notation with two decimals and the given decimal separator, whatever the process locale.
std::string FormatFixed2(double aValue, char aDecimalSeparator = '.');
