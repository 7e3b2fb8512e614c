/*
 * Keeps one WRData accumulator per period, plus one for undated lines, and sends each accepted
 * date-hour to its period's accumulator through Select, which sets Current for the entries that
 * follow. Season, month and hour-band accumulators are created up front in a fixed number. Year
 * accumulators are created as years are met, with fYears sorted ascending and kept parallel to
 * fData. Reset records the whole accumulator whose modes a newly met year copies; before any Reset
 * a new year's accumulator gets no modes copied.
 */
#include "engine/PeriodSplit.h"

#include "engine/KVRDATA.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 4> kSeasons = {"DJF", "MAM", "JJA", "SON"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kHourBands = 4; // 00-05, 06-11, 12-17, 18-23

// The number of accumulators made up front: 0 for pkYear, whose accumulators come from Select, and
// for pkNone, which never gets any.
std::size_t FixedCount(TPeriodKind aKind) {
    switch (aKind) {
    case pkSeason:
        return kSeasons.size();
    case pkMonth:
        return kMonths.size();
    case pkHour:
        return kHourBands;
    default:
        return 0;
    }
}

} // namespace

std::optional<TPeriodKind> PeriodKindFromName(std::string_view aName) {
    if (aName == "season")
        return pkSeason;
    if (aName == "month")
        return pkMonth;
    if (aName == "hour")
        return pkHour;
    if (aName == "year")
        return pkYear;
    if (aName == "none")
        return pkNone;
    return std::nullopt;
}

std::string PeriodKindCaption(TPeriodKind aKind) {
    switch (aKind) {
    case pkSeason:
        return "Seasons: DJF (Dec-Feb), MAM (Mar-May), JJA (Jun-Aug), SON (Sep-Nov)";
    case pkMonth:
        return "Months";
    case pkHour:
        return "Hours of the day as the file gives them";
    case pkYear:
        return "Years";
    default:
        return {};
    }
}

TPeriodSplit::TPeriodSplit(TPeriodKind aKind) : fKind(aKind), fUndated(std::make_unique<WRData>()) {
    CreateFixed();
}

TPeriodSplit::~TPeriodSplit() = default;

void TPeriodSplit::CreateFixed() {
    fData.clear();
    fYears.clear();
    for (std::size_t i = 0; i < FixedCount(fKind); ++i)
        fData.push_back(std::make_unique<WRData>());
}

void TPeriodSplit::CopyModes(const WRData& aWhole, WRData& aPeriod) const {
    aPeriod.RainUse = aWhole.RainUse;
    aPeriod.fIsRainRateMode = aWhole.fIsRainRateMode;
    aPeriod.FUseStabClass = aWhole.FUseStabClass;
    aPeriod.fOnlyRainHours = aWhole.fOnlyRainHours;
    aPeriod.fRainClasses = aWhole.fRainClasses;
    aPeriod.TypeFlag = aWhole.TypeFlag;
    aPeriod.StationID = aWhole.StationID;
    aPeriod.FAKTLoaded = aWhole.FAKTLoaded;
    aPeriod.FAKSLoaded = aWhole.FAKSLoaded;
    aPeriod.fGenericCSVLoaded = aWhole.fGenericCSVLoaded;
}

// Year accumulators are dropped rather than reset, so a new pass lists only the years it meets.
void TPeriodSplit::Reset(const WRData& aWhole) {
    fWhole = &aWhole;
    fCurrent = nullptr;
    if (fKind == pkYear) {
        fData.clear();
        fYears.clear();
    }
    for (auto& d : fData) {
        d->Reset();
        CopyModes(aWhole, *d);
    }
    fUndated->Reset();
    CopyModes(aWhole, *fUndated);
}

// Selects the hour's period only to add one error to it, then restores the earlier selection, so
// the entries of the record already selected keep going to their own period. For pkYear this can
// create the year's accumulator.
void TPeriodSplit::CountIncomplete(int aYear, int aMonth, int aDay, int aHour) {
    WRData* const before = fCurrent;
    Select(aYear, aMonth, aDay, aHour);
    if (fCurrent != nullptr)
        fCurrent->SetTotalErrorCount(fCurrent->TotalErrorCount() + 1);
    fCurrent = before;
}

std::size_t TPeriodSplit::Count() const {
    return fData.size() + (fUndated->TotalErrorCount() > 0 ? 1 : 0);
}

void TPeriodSplit::SetUndated(int aCount) {
    fUndated->SetTotalErrorCount(aCount);
}

int TPeriodSplit::Hours(std::size_t aIndex) const {
    const WRData& d = Data(aIndex);
    return d.GetTotalHours() + d.TotalErrorCount();
}

void TPeriodSplit::TakeModes(const WRData& aWhole) {
    for (auto& d : fData)
        CopyModes(aWhole, *d);
    CopyModes(aWhole, *fUndated);
}

void TPeriodSplit::Select(int aYear, int aMonth, int aDay, int aHour) {
    std::size_t index = 0;
    switch (fKind) {
    case pkSeason:
        // Month 12 gives 12 % 12 / 3 = 0 (DJF), month 2 gives 0, and month 3 gives 1 (MAM).
        index = static_cast<std::size_t>((aMonth % 12) / 3);
        break;
    case pkMonth:
        index = static_cast<std::size_t>(aMonth - 1);
        break;
    case pkHour:
        // Hour 24 wraps to 0 and falls in band 0; hour 17 gives 17 / 6 = 2 (12-17).
        index = static_cast<std::size_t>((aHour % 24) / 6);
        break;
    case pkYear: {
        // A new year is inserted at the same index in fYears and in fData, so both stay sorted and
        // parallel.
        const auto it = std::lower_bound(fYears.begin(), fYears.end(), aYear);
        index = static_cast<std::size_t>(it - fYears.begin());
        if (it == fYears.end() || *it != aYear) {
            fYears.insert(it, aYear);
            auto data = std::make_unique<WRData>();
            if (fWhole != nullptr)
                CopyModes(*fWhole, *data);
            fData.insert(fData.begin() + static_cast<std::ptrdiff_t>(index), std::move(data));
        }
        break;
    }
    default:
        fCurrent = nullptr;
        return;
    }
    if (index >= fData.size()) { // a month outside 1..12 never gets this far; kept safe all the same
        fCurrent = nullptr;
        return;
    }
    fCurrent = fData[index].get();
    fCurrent->DateRange().SetDate(aYear, aMonth, aDay, aHour);
}

std::string TPeriodSplit::Label(std::size_t aIndex) const {
    if (IsUndated(aIndex))
        return "Undated";
    switch (fKind) {
    case pkSeason:
        return kSeasons.at(aIndex);
    case pkMonth:
        return kMonths.at(aIndex);
    case pkHour: {
        char buf[16];
        // Band index 2 gives "12-17".
        std::snprintf(buf, sizeof buf, "%02d-%02d", int(aIndex) * 6, int(aIndex) * 6 + 5);
        return buf;
    }
    case pkYear:
        return std::to_string(fYears.at(aIndex));
    default:
        return {};
    }
}
