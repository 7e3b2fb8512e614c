#pragma once
// Direction sectors and speed classes: the two axes of every frequency table.

#include "base/CalmThreshold.h"
#include "base/Rounding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TColor = std::uint32_t; // 0x00BBGGRR

constexpr int MaxWindSectors = 36;
constexpr int MinStoredWindSectors = 4;
constexpr int MaxWindClasses = 9;
constexpr int MaxWindClassIDLength = 30;

// Rounds to two decimals, half to even, after taking 360 off once (only once); the sector layout
// and the counting share it so that a boundary lands in the same sector in both. Inline because
// every counted record goes through it.
inline double NormalizeAngle(double x) {
    if (x >= 360.0)
        x -= 360.0;
    return RoundHalfEven(x * 100.0) / 100.0;
}

struct TWindSector {
    double StartAngle = 0.0;
    double EndAngle = 0.0;
};

class TWindDirections {
public:
    explicit TWindDirections(int aCount);
    virtual ~TWindDirections() = default;

    int Count() const { return static_cast<int>(FList.size()); }
    // Same count: nothing changes (custom angles stay); otherwise the default layout.
    void SetCount(int Value);
    void SetDefault();

    TWindSector* GetWindSector(int i);
    const TWindSector* GetWindSector(int i) const;
    TWindSector* WindSectors(int i) { return GetWindSector(i); }
    std::string GetWindSectorName(int i) const;
    std::string WindSectorNames(int i) const { return GetWindSectorName(i); }
    double GetWindSectorUniform(int i) const;
    double WindSectorUniform(int i) const { return GetWindSectorUniform(i); }
    double GetPetalsSize(double aScale) const;
    double DefaultStartAngle() const { return fDefaultStartAngle; }

    // Per-user hive, key "WindSectors". A stored count outside 4..36 is clamped.
    void LoadFromHive();
    void SaveToHive() const;

    // Compass name of the arc start..end (degrees), as used for sector names.
    static std::string CompassName(double aStart, double aEnd);

private:
    std::vector<TWindSector> FList;
    double fDefaultStartAngle = 0.0;
};

// The 128-point compass: entry i lies at i * 2.8125 degrees.
extern const std::array<const char*, 128> CompassPointNames;

// One speed-class group. Class k holds Values[k] <= v < Values[k+1]; below Values[0] is calm.
struct TWindClasses {
    std::string ID;
    int Count = 0;
    std::array<double, MaxWindClasses> Values{};
    std::array<TColor, MaxWindClasses> Colors{};
    std::array<int, MaxWindClasses> Brushes{};
};

extern const std::array<double, 6> DefaultWindClassValues;
extern const std::array<double, MaxWindClasses> DispersionWindClassValues;
extern const std::array<TColor, MaxWindClasses> DefaultWindClassColors;
constexpr int DefaultWindClassBrush = 7;   // solid
extern const char* const DefaultGroupName; // "6 Classes (Default)"

TWindClasses MakeWindClasses(const std::string& AID, std::span<const double> aValues,
                             std::span<const TColor> aColors = {}, std::span<const int> aBrushes = {});
TWindClasses DefaultWindClasses();    // the six defaults, ID "DefaultWindClasses"
TWindClasses DispersionWindClasses(); // the nine classes used for dispersion-class data

class TGroupWindClasses {
public:
    // Group 0 is always the built-in default; stored groups follow.
    TGroupWindClasses(const std::string& aFileName, const std::string& aHiveName);
    virtual ~TGroupWindClasses() = default;

    int Count() const { return static_cast<int>(FList.size()); }
    TWindClasses* GetGroup(int Index);
    TWindClasses* Groups(int Index) { return GetGroup(Index); }
    void AddGroup(const std::string& AID, std::span<const double> aValues, std::span<const TColor> aColors,
                  std::span<const int> aBrushes);
    void DeleteGroup(int aIndex);

    // Hive key "WindClasses" first; the INI file only when the hive has no such key.
    void LoadFromFile(const std::string& aFileName, const std::string& aHiveName);
    // Writes the hive only; group 0 is never stored.
    void SaveToFileFile(const std::string& aHiveName) const;

private:
    std::vector<TWindClasses> FList;
};

// Process-wide state. GlobalWindDirections is never null.
extern TWindClasses CurrentWindClasses;
extern TWindDirections* GlobalWindDirections;

// Back to the start-up state (36 sectors, six default classes, calm limit 0.5); for tests.
void ResetGlobalWindDirections(int aCount = MaxWindSectors);
void ResetCurrentWindClasses();

bool LoadDefaultWindClasses(const std::string& iniFile, const std::string& hiveName);
void SaveDefaultWindClasses(const std::string& hiveName);
void SetCurrentWindClasses(std::span<const double> values, std::span<const TColor> colours,
                           std::span<const int> patterns);
