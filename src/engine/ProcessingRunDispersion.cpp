// The processing run's side of dispersion-class data: AKTerm series (old, new, with rain), AUSTAL time
// series, Monin-Obukhov files and AKS statistics files.

#include "base/Rounding.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/MetStatReader.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Index of "Unknown" among the SelectedDispersionClass values (0 to 7); choices 0 to 5 are single
// classes, while 6 and 7 both count every class of a statistics file.
constexpr int kUnknownDispersionClass = 6;
// A day counts as a rain day once its summed rain reaches this amount.
constexpr double kRainDayMinimum = 0.3; // mm in a day

// Dispersion-class data are counted in their own nine speed classes; a set of another size is replaced.
void UseDispersionClasses(bool aAlways) {
    // With aAlways false, a set that already has MaxWindClasses classes is kept; the rain layout
    // passes true, so it always gets the dispersion set.
    if (aAlways || CurrentWindClasses.Count != MaxWindClasses)
        CurrentWindClasses = DispersionWindClasses();
}

} // namespace

// Records must come in date order: a change of date closes the previous day first. For example,
// 0.1 mm in each of three hours of 1 January gives 0.3 mm, and the first record of 2 January
// counts one rain day. On the first call the date is 0/0/0 and the sum is 0, so nothing is
// counted.
void TProcessingRun::CountRainDay(int aYear, int aMonth, int aDay, double aRain) {
    if (aYear != fCurYear || aMonth != fCurMon || aDay != fCurDay) {
        EndRainDay();
        fCurYear = aYear;
        fCurMon = aMonth;
        fCurDay = aDay;
    }
    fDayRain += aRain;
}

// Also called once after the read, so that the last day of the file is judged too.
void TProcessingRun::EndRainDay() {
    // Tenths of millimetres summed in binary can land a hair below 0.3.
    if (fDayRain >= kRainDayMinimum - 1E-9)
        fData.SetRainDaysCount(fData.RainDaysCount() + 1);
    fDayRain = 0;
}

// Each handler but rlMetStat passes its record through AcceptHour first. The AKTerm layouts give a
// direction of 0 so that 999 is not rejected. AKTEntry gets the selected class plus one (1 to 8).
TOnProcessing TProcessingRun::DispersionRecordHandler(TRecordLayout aLayout) {
    using TInts = std::span<const std::int32_t>;
    using TFloats = std::span<const double>;
    using TStrings = std::span<const std::string>;
    switch (aLayout) {
    case rlAKTOld:
        // Whole knots and tens of degrees.
        return [this](TInts I, TFloats F, TStrings) {
            const double speed = F[wsSpeed];
            if (!AcceptHour(I, 0, speed))
                return;
            // The file's direction is in tens of degrees, so 27 becomes 270.
            fData.AKTEntry(SelectedDispersionClass + 1, I[ksClass], RoundInt(F[wsDirection] * 10), 0, speed,
                           0, 0, true);
            NoteCounted(I, true);
        };
    case rlAKTNew:
    case rlAustalZ:
        // m/s and degrees; 999 is a rotating hour.
        return [this](TInts I, TFloats F, TStrings) {
            const double speed = F[wsSpeed];
            if (!AcceptHour(I, 0, speed))
                return;
            fData.AKTEntry(SelectedDispersionClass + 1, I[ksClass], RoundInt(F[wsDirection]), 0, speed, 0, 0,
                           false);
            NoteCounted(I, true);
        };
    case rlAKTRain:
        return [this](TInts I, TFloats F, TStrings) {
            const double speed = F[wsSpeed];
            if (!AcceptHour(I, 0, speed))
                return;
            const double rain = F[wsRain];
            fData.AKTEntry(SelectedDispersionClass + 1, I[ksClass], RoundInt(F[wsDirection]), 0, speed, rain,
                           I[ksFlag], false);
            NoteCounted(I, true);
            // Only accepted hours add to the day's rain, so a filtered-out hour never makes a rain
            // day.
            CountRainDay(I[dsYear], I[dsMonth], I[dsDay], rain);
        };
    case rlMoninObukhov:
        // Fractional degrees, plain wind observations.
        return [this](TInts I, TFloats F, TStrings) {
            const double speed = F[wsSpeed];
            const double direction = F[wsDirection];
            // The real direction goes in here, so a direction beyond 360 rejects the record.
            if (!AcceptHour(I, direction, speed))
                return;
            fData.MetOneEntry(direction, speed, 0, I[hsNewHour] != 0);
            NoteCounted(I, I[hsNewHour] != 0);
        };
    case rlMetStat:
        // A row of 36 counts, or a precipitation block's sums with its bounds and label.
        return [this](TInts I, TFloats F, TStrings S) {
            // Statistics rows have no date and skip AcceptHour. Sectors a short row lacks stay 0,
            // and integers past MaxWindSectors are read only as the slot.
            std::array<int, MaxWindSectors> counts{};
            for (std::size_t i = 0; i < counts.size() && i < I.size(); ++i)
                counts[i] = I[i];
            // A row names its slot after the counts (dispersion class, speed class).
            const bool slot = I.size() >= AKSRowSlotInts;
            // A precipitation block has no slot, so both class indexes are -1.
            fData.AKSEntry(counts, F[0], F[1], S.empty() ? std::string() : S[0],
                           slot ? I[AKSSectorColumns] : -1, slot ? I[AKSSectorColumns + 1] : -1);
        };
    default:
        throw std::logic_error("No record handler for record layout " + std::to_string(int(aLayout)));
    }
}

void TProcessingRun::BeforeDispersionRead(const TMetReaderEntry& aEntry, TKavrelReader& aReader) {
    // Cleared so that the warning of an earlier file is not shown again for this one.
    fDispersionWarning.clear();
    switch (aEntry.Layout) {
    case rlAKTOld:
    case rlAKTNew:
    case rlAustalZ:
        UseDispersionClasses(false);
        fData.LoadDefaultRainClasses();
        break;
    case rlAKTRain:
        UseDispersionClasses(true);
        fData.LoadDefaultRainClasses();
        // Resets the rain-day bookkeeping, so the last day of a previous file is not merged with
        // this file's first day.
        fDayRain = 0;
        fCurYear = 0;
        fCurMon = 0;
        fCurDay = 0;
        break;
    case rlMetStat:
        if (auto* stat = dynamic_cast<TMetStatReader*>(&aReader)) {
            UseDispersionClasses(false);
            // The file's precipitation blocks become the rain classes.
            fData.RainClasses().SetCount(0);
            // lastChoice is the index of "Total". With {A, B, Total}, a selection of 0 or 1 is
            // passed on, while 2 or -1 gives -1 (all blocks). An empty list gives -1, so every
            // selection becomes -1.
            const int lastChoice = static_cast<int>(PrecipitationChoices.size()) - 1;
            stat->fPrecipitationID =
                SelectedPrecipitation >= 0 && SelectedPrecipitation < lastChoice ? SelectedPrecipitation : -1;
            // A statistics file has no class "Unknown": that choice counts every class, as "Total" does.
            stat->fRainDispersionClass =
                SelectedDispersionClass >= 0 && SelectedDispersionClass < kUnknownDispersionClass
                    ? SelectedDispersionClass
                    : -1;
            stat->StationID = stat->FLocation;
        }
        break;
    default:
        break;
    }
}

void TProcessingRun::AfterDispersionRead(const TMetReaderEntry& aEntry, TKavrelReader& aReader) {
    switch (aEntry.Layout) {
    case rlAKTRain:
        // Closes the file's last day, which no later record would close.
        EndRainDay();
        break;
    case rlMoninObukhov:
        fData.SetStationId(aReader.StationID);
        break;
    case rlMetStat:
        if (auto* stat = dynamic_cast<TMetStatReader*>(&aReader)) {
            AKSDateRange = stat->FDateRange;
            const bool oneClass =
                SelectedDispersionClass >= 0 && SelectedDispersionClass < kUnknownDispersionClass;
            // A single class from 0 to 5 is passed as is; "Unknown" and "Total" prepare all
            // AKSDispersionClasses.
            fData.AKSPrepare(oneClass ? SelectedDispersionClass : AKSDispersionClasses);
            // Blocks beyond MaxRainRateClasses are folded into the last class. The warning waits
            // for DispersionFileAdded, and its "\r" is a line break in ShowError.
            if (stat->fRainBlocks > MaxRainRateClasses)
                fDispersionWarning =
                    "The file holds " + std::to_string(stat->fRainBlocks) +
                    " precipitation classes, more than the " + std::to_string(MaxRainRateClasses) +
                    " that can be kept.\rClasses " + std::to_string(MaxRainRateClasses) + " to " +
                    std::to_string(stat->fRainBlocks) + " are counted together in the last class.";
        }
        break;
    default:
        break;
    }
}

bool TMetFileEntry::CountsInDispersionClasses() const {
    // The kind comes from the entry's own format code, so each listed file answers for itself.
    const TDataKind kind = ReaderFormatOfCode(FormatCode).Kind;
    return kind == dkDispersionSeries || kind == dkDispersionStatistics;
}

bool TProcessingRun::StatisticsReadLast() const {
    // Decided by the accumulator's TypeFlag, that is, by the last file read rather than by the
    // file list.
    return ReaderFormatOfCode(fData.TypeFlag).Kind == dkDispersionStatistics;
}

bool TProcessingRun::DispersionSeriesReadLast() const {
    return ReaderFormatOfCode(fData.TypeFlag).Kind == dkDispersionSeries;
}

bool TProcessingRun::PreprocessedISCReadLast() const {
    return ReaderFormatOfCode(fData.TypeFlag).Kind == dkPreprocessedISC;
}

void TProcessingRun::DispersionFileAdded() {
    // Each statistics file added refills the choices from the accumulator's precipitation labels
    // and resets the selection to "Total".
    if (StatisticsReadLast()) {
        PrecipitationChoices = fData.Precipitations();
        PrecipitationChoices.push_back("Total");
        SelectedPrecipitation = -1;
    }
    if (!fDispersionWarning.empty()) {
        // Shown once, then cleared, so a re-read that sets no new warning does not repeat it.
        fMessages.ShowError(fDispersionWarning);
        fDispersionWarning.clear();
    }
}
