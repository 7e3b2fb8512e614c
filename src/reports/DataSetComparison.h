#pragma once
// Comparing two data sets (A: the files named, B: the files of --versus or "Compare with..."): is one
// station's wind representative of the other site, does a year look like the long term? Both sets are
// counted with the same options into their own accumulators; what is compared here is what their count
// tables and their hours give. The command-line tool, its pictures and the window's Comparison tab all
// show these figures.
//
// Frequencies are percent of each set's non-calm hours (the count table's Sub-Total), so that the two
// sets compare whatever their calms and missing hours, and a row of differences adds up to the
// difference of its sector.

#include "engine/HourNotes.h"
#include "engine/ProcessingRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TFrequencyTable;

// The hours of one set that the comparison needs beyond its count table: the unit vectors of its
// non-calm hours (the vector-mean direction) and, by date-hour, every hour that was counted (the hours
// both sets share).
class TSetHours {
public:
    struct THour {
        std::int64_t Key = 0;     // AvailableHourKey of the hour in time: hour 24 is 0 of the next day
        std::int64_t ListKey = 0; // the key the run's hour list knows it by (hour 24: 0 of the same day)
        int Sector = -1;          // counted sector, -1 for a calm hour
        double Direction = 0;     // degrees as counted
    };

    void Clear();
    // A counted hour; aSector < 0 for a calm one. A further record of an hour already added counts
    // in the vector sum but gives the hour no second key.
    void Add(std::int64_t aKey, int aSector, double aDirection, std::int64_t aListKey = -1);

    // Mean of the unit vectors of the non-calm hours, in degrees 0 <= d < 360; none without such hours or
    // when they cancel out (as many from north as from south).
    std::optional<double> VectorMeanDirection() const;
    long DirectedHours() const { return fDirected; }
    // The counted hours in date-hour order, one per key (the first record of an hour).
    const std::vector<THour>& Hours() const;

private:
    double fEast = 0;
    double fNorth = 0;
    long fDirected = 0;
    mutable std::vector<THour> fHours;
    mutable bool fSorted = true;
};

// Notes the hours of a run into a TSetHours: what every file read adds, afresh at each re-read.
class TSetHoursObserver : public THourObserver {
public:
    explicit TSetHoursObserver(TSetHours& aHours) : fHours(aHours) {}
    void RunStarts() override;
    void FileStarts(std::size_t aIndex, const std::string& aPath) override;
    void Hour(const THourNote& aNote) override;
    void FileFailed(std::size_t aIndex) override;

private:
    TSetHours& fHours;
    TSetHours fBeforeFile; // what a failed read goes back to
};

// The hours of aSet that aOther counted too, as the sorted keys of the run's hour list: the list that
// restricts aSet's run to the hours both sets share.
std::vector<std::int64_t> CommonHourList(const TSetHours& aSet, const TSetHours& aOther);

// Hour-by-hour agreement over the common hours that have a direction in both sets.
struct THourAgreement {
    long CommonHours = 0;              // counted in both, calm or not
    long DirectedHours = 0;            // with a direction in both
    double WithinOneSector = 0;        // percent of DirectedHours whose sectors are the same or neighbours
    double MeanAbsoluteDifference = 0; // degrees, the shorter way round the circle
};
THourAgreement CompareHours(const TSetHours& aA, const TSetHours& aB, int aSectors);

// The figures of one set.
struct TComparedSet {
    std::string Label;
    std::vector<std::string> Files; // paths, in list order
    std::string Start, End;         // first and last date-hour counted, "YYYY-MM-DD HH"
    TRunSummary Summary;
    int NonCalmHours = 0; // Sub-Total of the count table
    int Calms = 0;
    double CalmFrequency = 0; // percent, as the summary gives it
    double MeanSpeed = 0;     // in Unit
    std::string Unit;
    std::vector<double> DirectionFrequency;          // per sector row, percent of NonCalmHours
    std::vector<std::vector<double>> ClassFrequency; // [sector row][class], percent of NonCalmHours
    int PrevailingSector = -1;                       // row with the most hours; -1 without any
    std::string PrevailingLabel;
    std::optional<double> VectorMeanDirection; // degrees
};

struct TDataSetComparison {
    TComparedSet A;
    TComparedSet B;
    std::vector<std::string> Sectors;                    // row labels of the count table
    std::vector<std::pair<double, double>> SectorAngles; // start and end angle of each row, degrees
    std::vector<std::string> Classes;                    // class captions
    std::vector<bool> BlankClass;                        // classes with a missing bound: no figures
    bool Concurrent = false;
    long HoursCompared = 0; // date-hours counted in both sets
    // B - A in percentage points.
    std::vector<double> DirectionDifference;     // per sector row
    std::vector<std::vector<double>> Difference; // [sector row][class]
    double DirectionOverlap = 0; // sum over the sectors of the smaller direction frequency; 100: the same
    std::optional<THourAgreement> Agreement; // only when counted over the common hours
};

// A set's name where none is given: its station's, or its first file's name ("+2" for two more files).
std::string DefaultSetLabel(const TProcessingRun& aRun);

// Both tables must have been made with the same sectors, classes and view.
TComparedSet CompareFigures(const std::string& aLabel, const TFrequencyTable& aTable,
                            const TRunSummary& aSummary, const TSetHours& aHours);
TDataSetComparison CompareDataSets(const TComparedSet& aA, const TComparedSet& aB,
                                   const TFrequencyTable& aTableA, const TSetHours& aHoursA,
                                   const TSetHours& aHoursB, bool aConcurrent);

// Sum over the sectors of the smaller of the two frequencies.
double DirectionOverlap(const std::vector<double>& aA, const std::vector<double>& aB);

// The "comparison" object of the JSON output.
std::string ComparisonJson(const TDataSetComparison& aComparison);
// The text table: the figures of both sets side by side, then the sectors with both direction
// frequencies and their difference.
std::string ComparisonText(const TDataSetComparison& aComparison);
// "12.3" with one decimal, "-" for none: the figures as the tables and pictures show them.
std::string ComparisonNumber(std::optional<double> aValue, int aDecimals = 1);
