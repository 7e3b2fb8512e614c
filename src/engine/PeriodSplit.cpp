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

std::size_t FixedCount(TPeriodKind AKind) {
    switch (AKind) {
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

std::optional<TPeriodKind> PeriodKindFromName(std::string_view AName) {
    if (AName == "season")
        return pkSeason;
    if (AName == "month")
        return pkMonth;
    if (AName == "hour")
        return pkHour;
    if (AName == "year")
        return pkYear;
    if (AName == "none")
        return pkNone;
    return std::nullopt;
}

std::string PeriodKindCaption(TPeriodKind AKind) {
    switch (AKind) {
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

TPeriodSplit::TPeriodSplit(TPeriodKind AKind) : fKind(AKind), fUndated(std::make_unique<WRData>()) {
    CreateFixed();
}

TPeriodSplit::~TPeriodSplit() = default;

void TPeriodSplit::CreateFixed() {
    fData.clear();
    fYears.clear();
    for (std::size_t i = 0; i < FixedCount(fKind); ++i)
        fData.push_back(std::make_unique<WRData>());
}

void TPeriodSplit::CopyModes(const WRData& AWhole, WRData& APeriod) const {
    APeriod.RainUse = AWhole.RainUse;
    APeriod.fIsRainRateMode = AWhole.fIsRainRateMode;
    APeriod.FUseStabClass = AWhole.FUseStabClass;
    APeriod.fOnlyRainHours = AWhole.fOnlyRainHours;
    APeriod.fRainClasses = AWhole.fRainClasses;
    APeriod.TypeFlag = AWhole.TypeFlag;
    APeriod.StationID = AWhole.StationID;
    APeriod.FAKTLoaded = AWhole.FAKTLoaded;
    APeriod.FAKSLoaded = AWhole.FAKSLoaded;
    APeriod.fGenericCSVLoaded = AWhole.fGenericCSVLoaded;
}

void TPeriodSplit::Reset(const WRData& AWhole) {
    fWhole = &AWhole;
    fCurrent = nullptr;
    if (fKind == pkYear) {
        fData.clear();
        fYears.clear();
    }
    for (auto& d : fData) {
        d->Reset();
        CopyModes(AWhole, *d);
    }
    fUndated->Reset();
    CopyModes(AWhole, *fUndated);
}

void TPeriodSplit::CountIncomplete(int AYear, int AMonth, int ADay, int AHour) {
    WRData* const before = fCurrent;
    Select(AYear, AMonth, ADay, AHour);
    if (fCurrent != nullptr)
        fCurrent->SetTotalErrorCount(fCurrent->TotalErrorCount() + 1);
    fCurrent = before;
}

std::size_t TPeriodSplit::Count() const {
    return fData.size() + (fUndated->TotalErrorCount() > 0 ? 1 : 0);
}

void TPeriodSplit::SetUndated(int ACount) {
    fUndated->SetTotalErrorCount(ACount);
}

int TPeriodSplit::Hours(std::size_t AIndex) const {
    const WRData& d = Data(AIndex);
    return d.GetTotalHours() + d.TotalErrorCount();
}

void TPeriodSplit::TakeModes(const WRData& AWhole) {
    for (auto& d : fData)
        CopyModes(AWhole, *d);
    CopyModes(AWhole, *fUndated);
}

void TPeriodSplit::Select(int AYear, int AMonth, int ADay, int AHour) {
    std::size_t index = 0;
    switch (fKind) {
    case pkSeason:
        index = static_cast<std::size_t>((AMonth % 12) / 3);
        break;
    case pkMonth:
        index = static_cast<std::size_t>(AMonth - 1);
        break;
    case pkHour:
        index = static_cast<std::size_t>((AHour % 24) / 6);
        break;
    case pkYear: {
        const auto it = std::lower_bound(fYears.begin(), fYears.end(), AYear);
        index = static_cast<std::size_t>(it - fYears.begin());
        if (it == fYears.end() || *it != AYear) {
            fYears.insert(it, AYear);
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
    fCurrent->DateRange().SetDate(AYear, AMonth, ADay, AHour);
}

std::string TPeriodSplit::Label(std::size_t AIndex) const {
    if (IsUndated(AIndex))
        return "Undated";
    switch (fKind) {
    case pkSeason:
        return kSeasons.at(AIndex);
    case pkMonth:
        return kMonths.at(AIndex);
    case pkHour: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d-%02d", int(AIndex) * 6, int(AIndex) * 6 + 5);
        return buf;
    }
    case pkYear:
        return std::to_string(fYears.at(AIndex));
    default:
        return {};
    }
}
