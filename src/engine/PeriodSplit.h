#pragma once
// Counting by period (season, month, hour band or year) in the same pass as the whole period: every record
// the run counts in the whole-period accumulator is counted once more in the accumulator of its period, so
// the periods see the same filters and the same conversions, and their counts add up to the whole.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WRData;

enum TPeriodKind { pkNone, pkSeason, pkMonth, pkHour, pkYear };

// "season", "month", "hour", "year" (and "none"); nothing for another word.
std::optional<TPeriodKind> PeriodKindFromName(std::string_view aName);
// What the picture says about the periods: "Seasons: DJF, MAM, JJA, SON", "Hours of the file's day", ...
std::string PeriodKindCaption(TPeriodKind aKind);

class TPeriodSplit {
public:
    explicit TPeriodSplit(TPeriodKind aKind);
    ~TPeriodSplit();
    TPeriodSplit(const TPeriodSplit&) = delete;
    TPeriodSplit& operator=(const TPeriodSplit&) = delete;

    TPeriodKind Kind() const { return fKind; }

    // The accumulator the next entries go to: that of the period of an accepted date-hour. Hour 24 is the
    // midnight that ends the day, in the band of hour 0.
    void Select(int aYear, int aMonth, int aDay, int aHour);
    // No period: entries until the next Select count in the whole period only.
    void Unselect() { fCurrent = nullptr; }
    WRData* Current() const { return fCurrent; }

    // Empties every period (years are forgotten) and takes the counting modes of the whole period.
    void Reset(const WRData& aWhole);
    // Takes what the run and the display set on the whole period after counting: format, station, the
    // kinds of data loaded and the display modes.
    void TakeModes(const WRData& aWhole);

    // The periods, and last, when there are any, the lines whose date or hour could not be read: they
    // belong to no period, but are part of the whole's missing hours, so that the periods add up to it.
    std::size_t Count() const;
    WRData& Data(std::size_t aIndex) const { return aIndex < fData.size() ? *fData[aIndex] : *fUndated; }
    // "DJF", "Jan", "00-05", "2010"; "Undated" for those lines.
    std::string Label(std::size_t aIndex) const;
    // Hours of a period: those counted and those that could not be.
    int Hours(std::size_t aIndex) const;
    bool IsUndated(std::size_t aIndex) const { return aIndex >= fData.size(); }

    // An hour of the selected period that could not be counted (missing or out-of-range values).
    void CountIncomplete(int aYear, int aMonth, int aDay, int aHour);
    // Lines without a readable date or hour among the files counted.
    void SetUndated(int aCount);

private:
    void CopyModes(const WRData& aWhole, WRData& aPeriod) const;
    void CreateFixed();

    TPeriodKind fKind;
    std::vector<std::unique_ptr<WRData>> fData;
    std::unique_ptr<WRData> fUndated;
    std::vector<int> fYears; // pkYear: the year of each accumulator, ascending
    WRData* fCurrent = nullptr;
    const WRData* fWhole = nullptr; // for the modes of a year met for the first time
};
