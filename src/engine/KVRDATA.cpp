/*
 * Counts met-file records into WRData's per-sector tables: speed class, stability, dispersion
 * class and rain rate. It also gives the totals, averages and ring spacing that the tables and
 * charts read. When a period split is set, each entry method first repeats itself on the current
 * period's accumulator. It then finds the sector through a cached whole-degree table, rebuilt when
 * the global sector count changes, picks a class, raises the counts and notes how the hour was
 * counted in fLastEntry. Statistics-file rows are stored by AKSEntry in FAKSArray and become hours
 * only when AKSPrepare is called for a dispersion class. The global accumulator is owned by a
 * function-local unique pointer, with GlobalWindData as its raw alias.
 */
#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "services/Errlog.h"

// Inclusive m/s ranges per class, scanned by AKTClassMS from index 1. Index 0's range is never
// tested: anything below 1.4 is class 0.
const std::array<TSpeedRange, MaxWindClasses> AKTSpeedClasses = {{{0.5, 1.4},
                                                                  {1.4, 1.85},
                                                                  {1.85, 2.35},
                                                                  {2.35, 3.85},
                                                                  {3.85, 5.45},
                                                                  {5.45, 6.95},
                                                                  {6.95, 8.45},
                                                                  {8.45, 10.0},
                                                                  {10.0, 999.0}}};

// Inclusive whole-knot ranges with no gaps from 2 to 999, so AKTClassKnots finds exactly one class
// for any k in that span.
const std::array<std::array<int, 2>, MaxWindClasses> AKTKnotClasses = {
    {{2, 2}, {3, 3}, {4, 4}, {5, 7}, {8, 10}, {11, 13}, {14, 16}, {17, 19}, {20, 999}}};

namespace {

inline int ClampSectorCount(int N) {
    // Keeping N at least 1 means the width 360/N never divides by zero.
    return N < 1 ? 1 : (N > MaxWindSectors ? MaxWindSectors : N);
}

// Puts an angle that the callers' range promise does not cover back onto the circle, so that a
// negative or oversized direction cannot index outside the sector arrays.
float WrapOntoCircle(double x) {
    // fmod keeps the sign of x, so a negative remainder is lifted: -30 becomes 330.
    double y = std::fmod(x, 360.0);
    if (y < 0.0)
        y += 360.0;
    // NaN and infinity fail both tests and fall back to 0 degrees.
    if (!(y >= 0.0 && y < 360.0))
        y = 0.0;
    return static_cast<float>(y);
}

// Sector 0 is centred on north because half a width is added before dividing. With N=16 (w=22.5),
// 12 degrees gives 23.25 and sector 1. 350 degrees gives 361.25, past a full turn, and ends in
// sector 0.
inline int SectorIndexW(double angle, int Rand, int N, double w) {
    const double sum = w / 2.0 + (angle + Rand);
    float x = static_cast<float>(sum);
    // The float sum is used as it is within 0..720; anything else, NaN included, is wrapped onto
    // the circle first.
    if (!(x >= 0.0f && x < 720.0f))
        x = WrapOntoCircle(sum);
    x = static_cast<float>(NormalizeAngle(x));
    // Truncation acts as floor here because x is not negative.
    int s = static_cast<int>(x / w);
    // Rounding to two decimals can lift 359.996 to 360.00, which is north.
    if (s >= N)
        s -= N;
    return s;
}

// Whole knots from a speed that is not guaranteed to be in the int range.
inline int RoundKnots(double v) {
    const double r = RoundHalfEven(v);
    // NaN fails this test and is pinned like a huge negative value. Without these limits the int
    // cast of an out-of-range double would be undefined.
    if (!(r > -1e6))
        return -1000000;
    if (r > 1e6)
        return 1000000;
    return static_cast<int>(r);
}

} // namespace

// This overload recomputes the width on every call; WRData::Sector uses the same SectorIndexW with
// a cached width and table.
int SectorIndex(double angle, int Rand, int N) {
    N = ClampSectorCount(N);
    return SectorIndexW(angle, Rand, N, 360.0 / N);
}

int SectorIndex(double angle, int Rand) {
    // N comes from the global direction set and is clamped by the overload above.
    return SectorIndex(angle, Rand, GlobalWindDirections->Count());
}

// The highest class whose bound is reached. Scanning every bound without an early exit gives the
// same answer as searching down from the top, without a mispredicted branch per record.
int SpeedClassMS(double v) {
    const auto& wc = CurrentWindClasses;
    // The count is clamped so the scan stays inside Values. Values[0], the calm bound, is not
    // tested here. Example: bounds 0.5, 1, 2 and v=1.5 give class 1.
    const int n = std::clamp(wc.Count, 1, MaxWindClasses);
    int c = 0;
    for (int i = 1; i < n; ++i)
        c = wc.Values[i] <= v ? i : c;
    return c;
}

// Same scan as SpeedClassMS, with each m/s bound turned into knots by dividing by KnotsPerMS.
// Whole knots are compared with fractional bounds.
int SpeedClassKnots(int k) {
    const auto& wc = CurrentWindClasses;
    const int n = std::clamp(wc.Count, 1, MaxWindClasses);
    int c = 0;
    for (int i = 1; i < n; ++i)
        c = k >= wc.Values[i] / KnotsPerMS ? i : c;
    return c;
}

// A speed on a bound shared by classes i and i+1 (i from 1) goes to class i. For example, 1.85 is
// class 1 and 1.4 is class 1.
int AKTClassMS(double v) {
    if (v < AKTSpeedClasses[1].Lower)
        return 0;
    for (int i = 1; i < MaxWindClasses; ++i)
        if (AKTSpeedClasses[i].Lower <= v && v <= AKTSpeedClasses[i].Upper)
            return i;
    return MaxWindClasses - 1;
}

int AKTClassKnots(int k) {
    // Below the first knot class (1 knot, or a fraction rounded to 0) is the lowest class, as in
    // m/s, not the open top class.
    if (k < AKTKnotClasses[0][0])
        return 0;
    for (int i = 0; i < MaxWindClasses; ++i)
        if (AKTKnotClasses[i][0] <= k && k <= AKTKnotClasses[i][1])
            return i;
    // Only k above 999 reaches this point.
    return MaxWindClasses - 1;
}

// Class i is captioned from bound i-1 to bound i, and the last class is open-ended. Example:
// Values 0.5, 1.5 with Count 2 give "0.50 - 1.50" for i=1 and ">= 1.50" for i=2.
std::string WindClassCaption(int i, bool inKnots) {
    const auto& wc = CurrentWindClasses;
    if (i < 1 || i > MaxWindClasses)
        return {};
    const double lower = wc.Values[i - 1];
    const double upper = i >= wc.Count ? MissingClassBound : wc.Values[i];
    // A lower bound of 1000 marks an unused class, which gets an empty caption.
    if (lower == MissingClassBound)
        return {};
    char buf[64];
    if (upper == MissingClassBound)
        std::snprintf(buf, sizeof buf, ">= %4.2f", inKnots ? lower / KnotsPerMS : lower);
    else if (inKnots)
        std::snprintf(buf, sizeof buf, "%4.2f - %4.2f", lower / KnotsPerMS, upper / KnotsPerMS);
    else
        std::snprintf(buf, sizeof buf, "%4.2f - %4.2f", lower, upper);
    return buf;
}

// ---------------------------------------------------------------------------------------------

WRData::WRData() {
    Reset();
    // Reset leaves RainUse, FUseStabClass, fIsRainRateMode and fOnlyRainHours alone, so they are
    // set once here and keep their values through later Resets.
    RainUse = false;
    FUseStabClass = false;
    FStabClassData = false;
    fIsRainRateMode = false;
    fOnlyRainHours = false;
    // The rain classes are loaded here and not in Reset, so classes that AKSEntry adds stay until
    // they are reloaded.
    LoadDefaultRainClasses();
}

WRData* WRData::PeriodOfEntry() const {
    // Null when no split is set; the entry methods then count only in this object.
    return fPeriods != nullptr ? fPeriods->Current() : nullptr;
}

void WRData::Reset() {
    fPrecipitations.clear();
    StationID.clear();
    FStabClassData = false;
    FAKTLoaded = false;
    FAKSLoaded = false;
    fGenericCSVLoaded = false;
    TypeFlag = 0;
    CalmWinds = 0;
    Total = 0;
    Valid = 0;
    WSPDTotal = 0.0;
    WSPDMax = 0.0;
    FHours = 0;
    fRainRateMax = 0.0;
    fRainRateTotal = 0.0;
    fRotatedHours = 0;
    fTotalErrorCount = 0;
    TotalRainCalmHours = 0;
    CalmWindRainHours = 0;
    fRainDaysCount = 0;
    FAKTTotal = 0;
    FDispersionClass = 0;
    FVelocityClass = 0;
    fRainUseDryHours = 0;
    // The count arrays have no initializers, so these memsets are what zero them at construction
    // too.
    std::memset(TotByDir, 0, sizeof TotByDir);
    std::memset(CalmByDir, 0, sizeof CalmByDir);
    std::memset(DataArray, 0, sizeof DataArray);
    std::memset(StabArray, 0, sizeof StabArray);
    std::memset(AKTStabArray, 0, sizeof AKTStabArray);
    std::memset(AKTStabArrayTotal, 0, sizeof AKTStabArrayTotal);
    std::memset(AKTCalmStabArray, 0, sizeof AKTCalmStabArray);
    std::memset(fAKTRotatedStabArray, 0, sizeof fAKTRotatedStabArray);
    std::memset(fRainDataArray, 0, sizeof fRainDataArray);
    std::memset(fTotalRainByDir, 0, sizeof fTotalRainByDir);
    std::memset(fDryRainByDir, 0, sizeof fDryRainByDir);
    std::memset(FAKSArray, 0, sizeof FAKSArray);
    fDateRange.Reset();
    // The periods are emptied through the split, which is passed this accumulator.
    if (fPeriods != nullptr)
        fPeriods->Reset(*this);
}

inline void WRData::CheckSectorCount() {
    // The first call always builds the table, because fSectorCount starts at 0 and a clamped count
    // is never 0. Later calls cost one compare unless the global count changed.
    const int n = ClampSectorCount(GlobalWindDirections->Count());
    if (n == fSectorCount)
        return;
    fSectorCount = n;
    fSectorWidth = 360.0 / n;
    for (int i = 0; i < SectorTableSize; ++i)
        fSectorTable[i] = static_cast<std::int8_t>(SectorIndexW(i + SectorTableFirst, 0, n, fSectorWidth));
}

inline int WRData::Sector(double angle, int Rand) {
    CheckSectorCount();
    // Fractional angles skip the table and compute the sector directly.
    return SectorIndexW(angle, Rand, fSectorCount, fSectorWidth);
}

// Whole degrees are looked up: the table holds what SectorIndex gives for each of them.
inline int WRData::Sector(int angle, int Rand) {
    CheckSectorCount();
    // The unsigned cast turns an angle below -180 into a huge value, so one comparison rejects
    // both ends. Example: angle 350 with Rand 5 gives idx 535, which is inside; angle 540 gives
    // 720, which is outside.
    const unsigned idx = static_cast<unsigned>(angle + Rand - SectorTableFirst);
    if (idx < SectorTableSize)
        return fSectorTable[idx];
    // Angles outside the table take the arithmetic path, which wraps them.
    return SectorIndexW(angle, Rand, fSectorCount, fSectorWidth);
}

// Knot bounds of the speed classes, recomputed only when the classes changed.
inline const double* WRData::KnotBounds() {
    const auto& wc = CurrentWindClasses;
    // The cache key is the count plus a byte copy of the m/s bounds. A change to either recomputes
    // every knot bound. fKnotBoundsCount starts at -1, so the first call always fills the cache.
    if (wc.Count != fKnotBoundsCount ||
        std::memcmp(wc.Values.data(), fKnotBoundsValues, sizeof fKnotBoundsValues)) {
        fKnotBoundsCount = wc.Count;
        std::memcpy(fKnotBoundsValues, wc.Values.data(), sizeof fKnotBoundsValues);
        for (int i = 0; i < MaxWindClasses; ++i)
            fKnotBounds[i] = wc.Values[i] / KnotsPerMS;
    }
    return fKnotBounds;
}

inline void WRData::CountValid(int c, int s, double knots) {
    // Shared by the wind entries: it raises one speed/sector cell, the sector total and Valid, and
    // the knot sum and peak behind the average and maximum speed.
    ++DataArray[c][s];
    ++TotByDir[s];
    ++Valid;
    WSPDTotal += knots;
    if (knots > WSPDMax)
        WSPDMax = knots;
}

void WRData::METEntry(int WindDir, int WindSpeedKnots, int Rand) {
    if (WRData* p = PeriodOfEntry())
        p->METEntry(WindDir, WindSpeedKnots, Rand);
    // WindDir is in tens of degrees (27 is 270) and the speed is in whole knots; the note keeps
    // the speed in m/s.
    const int s = Sector(WindDir * 10, Rand);
    const double* bounds = KnotBounds();
    fLastEntry = {double(WindDir * 10 + Rand), WindSpeedKnots * KnotsPerMS, s, -1, -1, -1, false, false, true};
    // Speeds below bounds[0] are calm in their sector. The class scan matches SpeedClassKnots but
    // uses the cached bounds.
    if (WindSpeedKnots >= bounds[0]) {
        const int n = std::clamp(CurrentWindClasses.Count, 1, MaxWindClasses);
        int c = 0;
        for (int i = 1; i < n; ++i)
            c = WindSpeedKnots >= bounds[i] ? i : c;
        CountValid(c, s, WindSpeedKnots);
        fLastEntry.SpeedClass = c;
    } else {
        ++CalmWinds;
        ++CalmByDir[s];
        fLastEntry.Calm = true;
    }
    ++Total;
    FHours = Total;
}

void WRData::SEntry(int WindDir, double WindSpeedMPS, int Rand) {
    if (WRData* p = PeriodOfEntry())
        p->SEntry(WindDir, WindSpeedMPS, Rand);
    // A whole-degree direction, so the int Sector overload uses the lookup table.
    const int s = Sector(WindDir, Rand);
    fLastEntry = {double(WindDir + Rand), WindSpeedMPS, s, -1, -1, -1, false, false, true};
    if (WindSpeedMPS >= CurrentWindClasses.Values[0]) {
        fLastEntry.SpeedClass = SpeedClassMS(WindSpeedMPS);
        CountValid(fLastEntry.SpeedClass, s, WindSpeedMPS / KnotsPerMS);
    } else {
        ++CalmWinds;
        // In rain mode a calm hour is also a valid dry hour. fRainUseDryHours remembers it so
        // GetAvgWindSpeed does not count it twice.
        if (RainUse) {
            ++Valid;
            ++fRainUseDryHours;
        }
        ++CalmByDir[s];
        fLastEntry.Calm = true;
    }
    ++Total;
    FHours = Total;
}

void WRData::CalmWindRainEntry(double aRainRateMM) {
    // Rates below the calm bound go through SEntry with direction 0 as a calm hour. Returning
    // before the period call matters, because SEntry forwards to the period itself.
    if (aRainRateMM < CurrentWindClasses.Values[0]) {
        SEntry(0, aRainRateMM, 0);
        return;
    }
    if (WRData* p = PeriodOfEntry())
        p->CalmWindRainEntry(aRainRateMM);
    // Rain with a calm wind: no sector, its own row of the rain table.
    fLastEntry = {0, aRainRateMM, -1, SpeedClassMS(aRainRateMM), -1, -1, true, false, true};
    // No sector, speed cell or CalmWinds count is touched; only CalmWindRainHours, Valid and Total
    // rise.
    ++CalmWindRainHours;
    ++Valid;
    // The intensity is kept where the speeds usually are (see SEntry): the average and maximum include it.
    const double scaled = aRainRateMM / KnotsPerMS;
    WSPDTotal += scaled;
    if (scaled > WSPDMax)
        WSPDMax = scaled;
    ++Total;
    FHours = Total;
}

void WRData::PEntry(int WindDir, double WindSpeedMPS, int StabClass, int Rand, bool aIsFlowVector) {
    if (WRData* p = PeriodOfEntry())
        p->PEntry(WindDir, WindSpeedMPS, StabClass, Rand, aIsFlowVector);
    FStabClassData = true;
    // Flow vector: the direction turns by 180, and 360 stays as north. For example, 200 becomes 20
    // and 180 becomes 360.
    if (aIsFlowVector) {
        WindDir += 180;
        if (WindDir > 360)
            WindDir -= 360;
    }
    const int s = Sector(WindDir, Rand);
    fLastEntry = {double(WindDir + Rand), WindSpeedMPS, s, -1, -1, -1, false, false, true};
    if (WindSpeedMPS >= CurrentWindClasses.Values[0]) {
        fLastEntry.SpeedClass = SpeedClassMS(WindSpeedMPS);
        CountValid(fLastEntry.SpeedClass, s, WindSpeedMPS / KnotsPerMS);
        // A class outside 1..7 has no row; the wind itself still counts.
        if (StabClass >= 1 && StabClass <= MaxStabClasses) {
            // Stability rows are 0-based, so class 1 is row 0.
            ++StabArray[StabClass - 1][s];
            fLastEntry.StabClass = StabClass;
        }
    } else {
        ++CalmWinds;
        if (RainUse) {
            ++Valid;
            ++fRainUseDryHours;
        }
        ++CalmByDir[s];
        fLastEntry.Calm = true;
    }
    ++Total;
    FHours = Total;
}

void WRData::MetOneEntry(double WindDir, double WindSpeedMPS, int Rand, bool IsInc) {
    if (WRData* p = PeriodOfEntry())
        p->MetOneEntry(WindDir, WindSpeedMPS, Rand, IsInc);
    // The direction may be fractional, so the arithmetic Sector overload is used.
    const int s = Sector(WindDir, Rand);
    fLastEntry = {WindDir + Rand, WindSpeedMPS, s, -1, -1, -1, false, false, true};
    if (WindSpeedMPS >= CurrentWindClasses.Values[0]) {
        fLastEntry.SpeedClass = SpeedClassMS(WindSpeedMPS);
        CountValid(fLastEntry.SpeedClass, s, WindSpeedMPS / KnotsPerMS);
    } else {
        ++CalmWinds;
        ++CalmByDir[s];
        fLastEntry.Calm = true;
    }
    ++Total;
    // Total counts every record, but FHours only advances when IsInc is set.
    if (IsInc)
        ++FHours;
}

void WRData::AKTEntry(int ClassNeeded, int StabClass, int WindDir, int Rand, double aWindSpeed,
                      double aRainRate, int aRainFlag, bool aIsKnots) {
    if (WRData* p = PeriodOfEntry())
        p->AKTEntry(ClassNeeded, StabClass, WindDir, Rand, aWindSpeed, aRainRate, aRainFlag, aIsKnots);
    // Counted starts false, so a record that is filtered out or belongs to another class stays
    // uncounted in the note.
    fLastEntry = {double(WindDir + Rand), aIsKnots ? aWindSpeed * KnotsPerMS : aWindSpeed, -1, -1, -1, -1,
                  false, false, false};
    // With fOnlyRainHours, a dry record leaves every array untouched, FAKTTotal included.
    if (fOnlyRainHours && aRainRate <= 0.0)
        return;
    // Out-of-range stability classes are clamped, not dropped: 0 becomes row 1's class and 9
    // becomes class 7.
    StabClass = std::clamp(StabClass, 1, MaxStabClasses);
    const int row = StabClass - 1;
    // ClassNeeded 8 selects every stability class.
    const bool selected = ClassNeeded == 8 || ClassNeeded == StabClass;

    int c;
    double knots;
    bool belowCalm;
    if (aIsKnots) {
        // Knot speeds are rounded to whole knots only for the class; the calm test converts the
        // unrounded speed to m/s.
        c = AKTClassKnots(RoundKnots(aWindSpeed));
        knots = aWindSpeed;
        belowCalm = aWindSpeed * KnotsPerMS < WindSpeedCalm;
    } else {
        c = AKTClassMS(aWindSpeed);
        knots = aWindSpeed / KnotsPerMS;
        belowCalm = aWindSpeed < WindSpeedCalm;
    }
    // The three cases exclude each other. Zero speed is calm. A nonzero speed below WindSpeedCalm,
    // or a direction beyond 360, is rotating. Anything else is normal.
    const bool zero = std::fabs(aWindSpeed) < 1E-12;
    const bool rotating = !zero && (belowCalm || WindDir > 360);
    const bool normal = !zero && !rotating;

    // A calm reported with a direction beyond 360 has no sector: it counts as calm only.
    const bool hasSector = normal || (zero && WindDir <= 360);
    // -1 marks a rotating hour or a calm beyond 360; such hours never index the sector arrays
    // below.
    const int s = hasSector ? Sector(WindDir, Rand) : -1;

    // The all-class tables count every record that passed the rain filter, selected or not.
    if (normal)
        ++AKTStabArrayTotal[row][s];
    else if (zero)
        ++AKTCalmStabArray[row];
    else
        ++fAKTRotatedStabArray[row];

    if (selected) {
        fLastEntry.Counted = true;
        fLastEntry.Sector = s;
        if (normal) {
            ++AKTStabArray[row][s];
            CountValid(c, s, knots);
            fLastEntry.SpeedClass = c;
            fLastEntry.StabClass = StabClass;
        } else if (zero) {
            ++CalmWinds;
            if (s >= 0)
                ++CalmByDir[s];
            fLastEntry.Calm = true;
        } else {
            ++fRotatedHours;
            fLastEntry.Rotating = true;
        }

        // Calm and rotating hours become rain-calm hours whatever their rain. Only normal hours
        // enter the rain-by-sector tables.
        if (!normal) {
            ++TotalRainCalmHours;
        } else {
            const int r = RainClassOf(aRainRate);
            // A rate with no rain class, or rain flag 9, counts as dry in its sector.
            if (r == -1 || aRainFlag == 9) {
                ++fDryRainByDir[s];
            } else {
                fLastEntry.RainClass = r;
                ++fRainDataArray[r][s];
                ++fTotalRainByDir[s];
                if (aRainRate > fRainRateMax)
                    fRainRateMax = aRainRate;
                fRainRateTotal += aRainRate;
            }
        }
        ++Total;
        FHours = Total;
    }
    // FAKTTotal counts selected and unselected records alike.
    ++FAKTTotal;
    FAKTLoaded = true;
}

void WRData::GenericSCVEntry(int aWindDir, int aRand, double aWindSpeedMPS, double aRainRateMM) try {
    // Wind comes first, then rain: RainEntry writes its class onto the note SEntry just made. Both
    // forward to the period themselves, so nothing is forwarded here.
    SEntry(aWindDir, aWindSpeedMPS, aRand);
    RainEntry(aWindDir, aRand, aRainRateMM);
}
KAVREL_WRAP("WRData.GenericSCVEntry")

void WRData::RainEntry(double aWindDir, int aRand, double aRainRateMM) {
    if (WRData* p = PeriodOfEntry())
        p->RainEntry(aWindDir, aRand, aRainRateMM);
    if (aRainRateMM >= 9000.0) // no rain value in this record
        return;
    // RainEntry recomputes the sector from the same direction. The table holds SectorIndexW
    // results, so the rain lands in the sector where the wind was counted.
    const int s = Sector(aWindDir, aRand);
    const int r = RainClassOf(aRainRateMM);
    fLastEntry.RainClass = r;
    if (r != -1) {
        ++fRainDataArray[r][s];
        ++fTotalRainByDir[s];
        if (aRainRateMM > fRainRateMax)
            fRainRateMax = aRainRateMM;
        fRainRateTotal += aRainRateMM;
    } else {
        ++fDryRainByDir[s];
    }
}

void WRData::AKSEntry(const std::array<int, MaxWindSectors>& aValues, double aMinRain, double aMaxRain,
                      const std::string& aPrecipitation, int aDispersionClass, int aVelocityClass) {
    // A valid slot pair moves the fill cursor there; otherwise the cursor left by the previous row
    // is used.
    if (aDispersionClass >= 0 && aDispersionClass < AKSDispersionClasses && aVelocityClass >= 0 &&
        aVelocityClass < MaxWindClasses) {
        FDispersionClass = aDispersionClass;
        FVelocityClass = aVelocityClass;
    }
    int sectors[MaxWindSectors];
    // Column i holds direction (i+1)*10 degrees. Its sector comes from the current sector set, so
    // with fewer sectors several columns add into one.
    for (int i = 1; i < MaxWindSectors; ++i)
        sectors[i - 1] = Sector(i * 10, 0);
    sectors[MaxWindSectors - 1] = 0; // the 360 degrees column is north

    if (aMaxRain <= 0.0) {
        // After the last slot the cursor can stand on the sum slot; it wraps to 0 instead of
        // writing there.
        if (FDispersionClass >= AKSDispersionClasses)
            FDispersionClass = 0;
        for (int i = 0; i < MaxWindSectors; ++i)
            FAKSArray[FDispersionClass][FVelocityClass][sectors[i]] += aValues[i];
        // The cursor steps through speed classes first, then moves to class 0 of the next
        // dispersion class.
        if (++FVelocityClass >= MaxWindClasses) {
            FVelocityClass = 0;
            ++FDispersionClass;
        }
        return;
    }

    if (!aPrecipitation.empty())
        fPrecipitations.push_back(aPrecipitation);
    int cls = -1;
    if (aMinRain > 0.0) {
        // The arrays keep eight rain classes; a further block is folded into the last one, whose
        // end moves up, so that no hour is lost and the captions stay true.
        if (fRainClasses.Count() < MaxRainRateClasses) {
            cls = fRainClasses.AddClass(aMaxRain);
        } else {
            fRainClasses.ExtendLastClass(aMaxRain);
            cls = fRainClasses.Count() - 1;
        }
        fRainClasses.SetUseDefaultMax(false);
    }
    bool anyHours = false;
    for (int i = 0; i < MaxWindSectors; ++i) {
        const int n = aValues[i];
        const int s = sectors[i];
        // A block without a positive lower bound is dry: its hours go only to fDryRainByDir.
        if (cls < 0) {
            fDryRainByDir[s] += n;
        } else {
            fRainDataArray[cls][s] += n;
            fTotalRainByDir[s] += n;
            // Each hour adds the block's lower bound to the rate total, so 5 hours of a 2..4 block
            // add 10.
            fRainRateTotal += n * aMinRain;
            anyHours = anyHours || n > 0;
        }
    }
    // The hours of a block are known only to exceed its lower bound: that is the largest rate
    // the file proves.
    if (anyHours && aMinRain > fRainRateMax)
        fRainRateMax = aMinRain;
}

// n pseudo-hours of k knots in sector s, added at once: the same sums as one hour at a time.
void WRData::AKSAddHours(int s, int k, int n) {
    // Speeds below 2 knots count as calm. The midpoints that AKSPrepare passes are at least 2.
    if (k < 2) {
        CalmWinds += n;
        CalmByDir[s] += n;
    } else {
        DataArray[AKTClassKnots(k)][s] += n;
        TotByDir[s] += n;
        Valid += n;
        WSPDTotal += static_cast<double>(k) * n;
    }
    Total += n;
    FHours = Total;
}

void WRData::AKSPrepare(int aClass) {
    // aClass 0..5 prepares one dispersion class; AKSDispersionClasses prepares their sum, rebuilt
    // just below.
    if (aClass < 0 || aClass > AKSDispersionClasses)
        throw std::out_of_range("Dispersion class " + std::to_string(aClass) + " does not exist");
    // The sum slot is rewritten from the six classes on each call.
    for (int v = 0; v < MaxWindClasses; ++v)
        for (int s = 0; s < MaxWindSectors; ++s) {
            int sum = 0;
            for (int d = 0; d < AKSDispersionClasses; ++d)
                sum += FAKSArray[d][v][s];
            FAKSArray[AKSDispersionClasses][v][s] = sum;
        }

    for (int v = 0; v < MaxWindClasses; ++v) {
        // Each speed class becomes hours at its knot midpoint, capped at 20. The range 5..7 gives
        // 6; the open top range 20..999 gives 20.
        const int k = std::min((AKTKnotClasses[v][0] + AKTKnotClasses[v][1]) / 2, 20);
        for (int s = 0; s < MaxWindSectors; ++s) {
            const int n = FAKSArray[aClass][v][s];
            if (n > 0)
                AKSAddHours(s, k, n);
        }
    }

    // The stability rows get the per-sector sums of the prepared class, or of every class for the
    // sum slot. They are added to, not replaced.
    const int first = aClass == AKSDispersionClasses ? 0 : aClass;
    const int last = aClass == AKSDispersionClasses ? AKSDispersionClasses - 1 : aClass;
    for (int d = first; d <= last; ++d)
        for (int s = 0; s < MaxWindSectors; ++s) {
            int sum = 0;
            for (int v = 0; v < MaxWindClasses; ++v)
                sum += FAKSArray[d][v][s];
            AKTStabArray[d][s] += sum;
        }
    FAKSLoaded = true;
}

int WRData::GetMaxAllDir() const {
    // Goes through GetTotByDir, so in rain mode the maximum is taken over the rain totals.
    int m = 0;
    for (int d = 0; d < MaxWindSectors; ++d)
        m = std::max(m, GetTotByDir(d));
    return m;
}

int WRData::GetDryHours() const {
    int sum = 0;
    for (int v : fDryRainByDir)
        sum += v;
    return sum;
}

int WRData::GetRainHours() const {
    int sum = 0;
    for (int v : fTotalRainByDir)
        sum += v;
    return sum;
}

double WRData::GetAvgWindSpeed(bool knots) const {
    // Rain-mode dry hours sit in both Valid and CalmWinds, so they are subtracted once. Example:
    // 90 valid and 10 calm, 4 of them rain-mode dry, give 96 hours.
    const int hours = Valid + CalmWinds - fRainUseDryHours;
    if (hours <= 0)
        return 0.0;
    const double avg = WSPDTotal / hours;
    // WSPDTotal is kept in knots, so m/s is the average times KnotsPerMS.
    return knots ? avg : avg * KnotsPerMS;
}

double WRData::GetAvgRainRate() const {
    // Averaged over dry and rainy sector hours; calm-wind rain hours are in neither sum.
    const int hours = GetDryHours() + GetRainHours();
    if (hours <= 0)
        return 0.0;
    return fRainRateTotal / hours;
}

double WRData::NormalizeValue(double aValue, bool aIsPercent) const {
    // Error records are part of the divisor; with no records the value comes back unchanged.
    const int total = GetTotalRecords(true);
    if (total <= 0)
        return aValue;
    const double v = aValue / total;
    return aIsPercent ? v * 100.0 : v;
}

double WRData::GetIntervals(double aResultantSize) const {
    double m = aResultantSize;
    for (int d = 0; d < MaxWindSectors; ++d)
        m = std::max(m, static_cast<double>(GetTotByDir(d)));
    double v = NormalizeValue(m, false) / 4.9;
    // The floor keeps log10 defined when every total is zero.
    if (v < 0.0001)
        v = 0.0001;
    const double scale = std::pow(10.0, std::ceil(std::log10(std::fabs(v))));
    return RoundHalfEven(v / scale * 1000.0) / 1000.0 * scale;
}

// aClass AKSDispersionClasses reads the sum slot as AKSPrepare last built it.
int WRData::AKSGetTotal(int aClass) const {
    int sum = 0;
    for (int v = 0; v < MaxWindClasses; ++v)
        for (int s = 0; s < MaxWindSectors; ++s)
            sum += FAKSArray[aClass][v][s];
    return sum;
}

std::string WRData::GetFlag() const {
    switch (TypeFlag) {
    case 0:
        return "UNKNOWN";
    case 1:
        return "ISC FORMAT";
    case 2:
        return "SCRAM";
    case 3:
        return "SAMSON";
    case 4:
        return "EXCEL";
    case 5:
        return "MET-ONE";
    case 6:
        return "CARB";
    case 7:
        return "NCDC";
    case 8:
        return "HUSWO";
    case 9:
        return "Aermet Surface";
    case 10:
        return "Aermet Profile";
    case 11:
        return "USWX Decoded OBS";
    case 12:
        return "TD-3505";
    case 13:
        return "Tamsel Format";
    case 14:
        return "AKT";
    case 15:
        return "AKS";
    case 16:
        return "CD-144";
    case 19:
        return "AKT (Rain)";
    case 20:
        return "Calpuff Generic CSV";
    case 21:
        return "Time Series File";
    case 22:
        return "AERMINUTE File";
    case 23:
        return "GHCNh";
    default:
        return {}; // 17, 18 (AUSTAL series, Monin-Obukhov) have no name
    }
}

void WRData::LoadDefaultRainClasses() {
    fRainClasses.LoadFromHive();
}

// ---------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<WRData>& GlobalWindDataOwner() {
    // A function-local static owns the accumulator, so it lives until it is freed or the program
    // ends.
    static std::unique_ptr<WRData> owner;
    return owner;
}
} // namespace

WRData* GlobalWindData = nullptr;

WRData& CreateGlobalWindData() {
    // The previous instance is freed first, then GlobalWindData is pointed at the new one.
    FreeGlobalWindData();
    GlobalWindDataOwner() = std::make_unique<WRData>();
    GlobalWindData = GlobalWindDataOwner().get();
    return *GlobalWindData;
}

void FreeGlobalWindData() {
    // The raw alias is cleared before the object is destroyed, so it is null while the destructor
    // runs.
    GlobalWindData = nullptr;
    GlobalWindDataOwner().reset();
}
