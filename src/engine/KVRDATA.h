#pragma once

#include "base/UnitFactors.h"
// The wind statistics accumulator: every accepted record of every met file is counted here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DateRangeContainer.h"
#include "engine/kvrRainClasses.h"
#include "engine/kvrWindClasses.h"

constexpr double KnotsPerMS = MetresPerSecondPerKnot;
constexpr double MissingClassBound = 1000.0;
constexpr int MaxStabClasses = 7;
constexpr int AKSDispersionClasses = 6; // slot 6 of FAKSArray is their sum

struct TSpeedRange {
    double Lower;
    double Upper;
};
// Dispersion-class speed classes, m/s; the first lower bound is WindSpeedCalm at run time.
extern const std::array<TSpeedRange, MaxWindClasses> AKTSpeedClasses;
// Dispersion-class speed classes in whole knots.
extern const std::array<std::array<int, 2>, MaxWindClasses> AKTKnotClasses;

// Sector of a direction for counting, with N uniform sectors (single-precision steps as the
// tables have always been made). Out-of-range angles are wrapped onto the circle first.
int SectorIndex(double angle, int Rand, int N);
int SectorIndex(double angle, int Rand); // N of GlobalWindDirections
int SpeedClassMS(double v);              // on CurrentWindClasses
int SpeedClassKnots(int k);
int AKTClassMS(double v);
int AKTClassKnots(int k);

// Caption of speed class i (1-based) of CurrentWindClasses.
std::string WindClassCaption(int i, bool inKnots);

class TPeriodSplit;

// How the last entry was counted: what the listing of the hours behind the tables says of each hour.
struct TEntryNote {
    double Direction = 0; // degrees as counted: offset, flow-vector turn applied
    double Speed = 0;     // m/s as counted (mm/h in precipitation-intensity mode)
    int Sector = -1;      // 0-based; -1: none (a calm or rotating hour without a direction)
    int SpeedClass = -1;  // 0-based column of the speed table; -1: calm
    int StabClass = -1;   // 1..7 as counted in the stability table; -1: none
    int RainClass = -1;   // 0-based rain-rate class; -1: dry or no rain value
    bool Calm = false;
    bool Rotating = false; // dispersion-class series: wind below the calm limit with a direction, or 999
    bool Counted = false;  // false: left out of the table (another dispersion class, a dry hour left out)
};

class WRData {
public:
    WRData();
    virtual ~WRData() = default;
    WRData(const WRData&) = delete;
    WRData& operator=(const WRData&) = delete;

    void Reset();

    // Counting by period: while a split is set, each entry is counted again in the accumulator of the
    // split's current period (Reset empties the periods too). The split is not owned.
    void SetPeriodSplit(TPeriodSplit* aSplit) { fPeriods = aSplit; }
    TPeriodSplit* PeriodSplit() const { return fPeriods; }

    // Entry operations: a few array increments each, nothing allocated.
    void METEntry(int WindDir, int WindSpeedKnots, int Rand);
    void SEntry(int WindDir, double WindSpeedMPS, int Rand);
    void PEntry(int WindDir, double WindSpeedMPS, int StabClass, int Rand, bool aIsFlowVector);
    void MetOneEntry(double WindDir, double WindSpeedMPS, int Rand, bool IsInc);
    void AKTEntry(int ClassNeeded, int StabClass, int WindDir, int Rand, double aWindSpeed, double aRainRate,
                  int aRainFlag, bool aIsKnots);
    void GenericSCVEntry(int aWindDir, int aRand, double aWindSpeedMPS, double aRainRateMM);
    // Precipitation-intensity mode, an hour whose wind was calm: it has no direction, so its rain is counted
    // apart (CalmWindRainHours) and in no sector; without rain it is a dry hour like any other.
    void CalmWindRainEntry(double aRainRateMM);
    // A row of a statistics file lands in its slot (dispersion class 0..5, speed class 0..8) when the
    // reader names it, so that a row that could not be read leaves its slot empty instead of shifting
    // the rows after it; without a slot (-1) rows fill the table in arrival order.
    // The rain part of GenericSCVEntry alone: the rain-rate class of an hour already counted (9000 and
    // more: no rain value).
    void RainEntry(double aWindDir, int aRand, double aRainRateMM);
    void AKSEntry(const std::array<int, MaxWindSectors>& aValues, double aMinRain, double aMaxRain,
                  const std::string& aPrecipitation, int aDispersionClass = -1, int aVelocityClass = -1);
    void AKSPrepare(int aClass);

    // How the last METEntry, SEntry, PEntry, MetOneEntry or AKTEntry (and RainEntry after it) counted.
    const TEntryNote& LastEntry() const { return fLastEntry; }

    // Read operations.
    int Retrieve(int WindSpeed, int WindDir) const { return DataArray[WindSpeed][WindDir]; }
    int RetStab(int StabClass, int WindDir) const { return StabArray[StabClass][WindDir]; }
    int RetAKTStab(int StabClass, int WindDir) const { return AKTStabArray[StabClass][WindDir]; }
    int RetAKTStabTotal(int StabClass, int WindDir) const { return AKTStabArrayTotal[StabClass][WindDir]; }
    int RetAKTCalmStab(int StabClass) const { return AKTCalmStabArray[StabClass]; }
    int RetAKTRotatedStab(int StabClass) const { return fAKTRotatedStabArray[StabClass]; }
    int RetrieveRain(int aRainRateClass, int aWindDir) const {
        return fRainDataArray[aRainRateClass][aWindDir];
    }
    int GetTotByDir(int dir) const { return fIsRainRateMode ? fTotalRainByDir[dir] : TotByDir[dir]; }
    int GetCalmByDir(int Dir) const { return fIsRainRateMode ? fDryRainByDir[Dir] : CalmByDir[Dir]; }
    int GetMaxAllDir() const;
    int GetDryHours() const;
    int GetRainHours() const;
    int GetCalmWindsDryRain() const { return fIsRainRateMode ? GetDryHours() : CalmWinds; }
    int GetTotalRecords(bool aIncludeError) const { return Total + (aIncludeError ? fTotalErrorCount : 0); }
    int GetTotalHours() const { return FHours; }
    double GetAvgWindSpeed(bool knots) const;
    double GetMaxWindSpeed(bool Knots) const { return Knots ? WSPDMax : WSPDMax * KnotsPerMS; }
    double GetAvgRainRate() const;
    double GetMaxRainRate() const { return fRainRateMax; }
    double NormalizeValue(double aValue, bool aIsPercent) const;
    double GetRainCalmPercent() const { return NormalizeValue(TotalRainCalmHours, true); }
    double RainCalmPercent() const { return GetRainCalmPercent(); }
    double GetIntervals(double aResultantSize) const;
    int AKSGetTotal(int aClass) const;
    int AKTGetTotal() const { return FAKTTotal; }
    void SetStationId(const std::string& AID) { StationID = AID; }
    const std::string& GetStationId() const { return StationID; }
    std::string GetFlag() const;
    void LoadDefaultRainClasses();
    int GetRainClassesCount() const { return fRainClasses.Count(); }
    int RainClassesCount() const { return fRainClasses.Count(); }
    int RainClassOf(double rate) const { return fRainClasses.GetRainClass(rate); }

    // Properties.
    bool AKSLoaded() const { return FAKSLoaded; }
    bool AKTLoaded() const { return FAKTLoaded; }
    bool GenericCSVLoaded() const { return fGenericCSVLoaded; }
    void SetGenericCSVLoaded(bool aValue) { fGenericCSVLoaded = aValue; }
    bool UseStabClass() const { return FUseStabClass; }
    void SetUseStabClass(bool aValue) { FUseStabClass = aValue; }
    bool StabClassData() const { return FStabClassData; }
    bool IsRainRateMode() const { return fIsRainRateMode; }
    void SetIsRainRateMode(bool aValue) { fIsRainRateMode = aValue; }
    double RainRateTotal() const { return fRainRateTotal; }
    const std::vector<std::string>& Precipitations() const { return fPrecipitations; }
    TDateRangeContainer& DateRange() { return fDateRange; }
    const TDateRangeContainer& DateRange() const { return fDateRange; }
    int RotatedHours() const { return fRotatedHours; }
    int TotalErrorCount() const { return fTotalErrorCount; }
    void SetTotalErrorCount(int aValue) { fTotalErrorCount = aValue; }
    TRainRateClasses& RainClasses() { return fRainClasses; }
    const TRainRateClasses& RainClasses() const { return fRainClasses; }
    bool OnlyRainHours() const { return fOnlyRainHours; }
    void SetOnlyRainHours(bool aValue) { fOnlyRainHours = aValue; }
    int RainDaysCount() const { return fRainDaysCount; }
    void SetRainDaysCount(int aValue) { fRainDaysCount = aValue; }

    // Fields, in the order the rest of the program knows them.
    int TypeFlag = 0;
    bool RainUse = false;
    bool fIsRainRateMode = false;
    std::string StationID;
    int CalmWinds = 0;
    double WSPDTotal = 0.0; // knots
    double WSPDMax = 0.0;   // knots
    int Valid = 0;
    int Total = 0;
    int FHours = 0;
    int fTotalErrorCount = 0;
    int TotByDir[MaxWindSectors];
    int CalmByDir[MaxWindSectors];
    int DataArray[MaxWindClasses][MaxWindSectors];
    int StabArray[MaxStabClasses][MaxWindSectors];
    int AKTStabArray[MaxStabClasses][MaxWindSectors];
    int AKTStabArrayTotal[MaxStabClasses][MaxWindSectors];
    int AKTCalmStabArray[MaxStabClasses];
    int fAKTRotatedStabArray[MaxStabClasses];
    int fRainDataArray[MaxRainRateClasses][MaxWindSectors];
    int fTotalRainByDir[MaxWindSectors];
    int fDryRainByDir[MaxWindSectors];
    double fRainRateMax = 0.0;
    double fRainRateTotal = 0.0;
    int FAKTTotal = 0;
    bool FAKTLoaded = false;
    int fRotatedHours = 0;
    TDateRangeContainer fDateRange;
    bool FAKSLoaded = false;
    bool fGenericCSVLoaded = false;
    int FDispersionClass = 0;
    int FVelocityClass = 0;
    int FAKSArray[MaxStabClasses][MaxWindClasses][MaxWindSectors];
    bool FUseStabClass = false;
    bool FStabClassData = false;
    TRainRateClasses fRainClasses;
    std::vector<std::string> fPrecipitations;
    bool fOnlyRainHours = false;
    int fRainDaysCount = 0;
    int TotalRainCalmHours = 0;
    // Precipitation-intensity mode: hours with rain and a calm wind (valid, in no sector).
    int CalmWindRainHours = 0;
    // Dry hours that precipitation-intensity mode counted as valid as well as calm; the average
    // intensity counts each hour once.
    int fRainUseDryHours = 0;

private:
    WRData* PeriodOfEntry() const;
    TPeriodSplit* fPeriods = nullptr;
    TEntryNote fLastEntry;
    static constexpr int SectorTableFirst = -180;
    static constexpr int SectorTableSize = 720;
    void CheckSectorCount();
    int Sector(double angle, int Rand);
    int Sector(int angle, int Rand);
    const double* KnotBounds();
    void CountValid(int c, int s, double knots);
    void AKSAddHours(int s, int k, int n);

    int fSectorCount = 0; // N the sector table was built for
    double fSectorWidth = 0.0;
    std::int8_t fSectorTable[SectorTableSize];
    int fKnotBoundsCount = -1;
    double fKnotBoundsValues[MaxWindClasses] = {};
    double fKnotBounds[MaxWindClasses] = {};
};

// The one accumulator of the program; created by the main window (or a test) and freed with it.
extern WRData* GlobalWindData;
WRData& CreateGlobalWindData(); // frees any previous instance
void FreeGlobalWindData();
