#include "engine/kvrWindClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

const std::array<const char*, 128> CompassPointNames = {
    "N",           "N 1/4 E",     "N 1/2 E",     "N 3/4 E",     "N by E",      "NNE 3/4 N",   "NNE 1/2 N",
    "NNE 1/4 N",   "NNE",         "NNE 1/4 E",   "NNE 1/2 E",   "NNE 3/4 E",   "NE by N",     "NE by 3/4 N",
    "NE by 1/2 N", "NE by 1/4 N", "NE",          "NE by 1/4 E", "NE by 1/2 E", "NE by 3/4 E", "NE by E",
    "ENE 3/4 N",   "ENE 1/2 N",   "ENE 1/4 N",   "ENE",         "ENE 1/4 E",   "ENE 1/2 E",   "ENE 3/4 E",
    "E by N",      "E by 3/4 N",  "E by 1/2 N",  "E by 1/4 N",  "E",           "E by 1/4 S",  "E by 1/2 S",
    "E by 3/4 S",  "E by S",      "ESE 3/4 E",   "ESE 1/2 E",   "ESE 1/4 E",   "ESE",         "ESE 1/4 S",
    "ESE 1/2 S",   "ESE 3/4 S",   "SE by E",     "SE by 3/4 E", "SE by 1/2 E", "SE by 1/4 E", "SE",
    "SE by 1/4 S", "SE by 1/2 S", "SE by 3/4 S", "SE by S",     "SSE 3/4 E",   "SSE 1/2 E",   "SSE 1/4 E",
    "SSE",         "SSE 1/4 S",   "SSE 1/2 S",   "SSE 3/4 S",   "S by E",      "S 3/4 E",     "S 1/2 E",
    "S 1/4 E",     "S",           "S 1/4 W",     "S 1/2 W",     "S 3/4 W",     "S by W",      "SSW 3/4 S",
    "SSW 1/2 S",   "SSW 1/4 S",   "SSW",         "SSW 1/4 W",   "SSW 1/2 W",   "SSW 3/4 W",   "SW by S",
    "SW by 3/4 S", "SW by 1/2 S", "SW by 1/4 S", "SW",          "SW by 1/4 W", "SW by 1/2 W", "SW by 3/4 W",
    "SW by W",     "WSW 3/4 S",   "WSW 1/2 S",   "WSW 1/4 S",   "WSW",         "WSW 1/4 W",   "WSW 1/2 W",
    "WSW 3/4 W",   "W by S",      "W by 3/4 S",  "W by 1/2 S",  "W by 1/4 S",  "W",           "W by 1/4 N",
    "W by 1/2 N",  "W by 3/4 N",  "W by N",      "WNW 3/4 W",   "WNW 1/2 W",   "WNW 1/4 W",   "WNW",
    "WNW 1/4 N",   "WNW 1/2 N",   "WNW 3/4 N",   "NW by W",     "NW by 3/4 W", "NW by 1/2 W", "NW by 1/4 W",
    "NW",          "NW by 1/4 N", "NW by 1/2 N", "NW by 3/4 N", "NW by N",     "NNW 3/4 W",   "NNW 1/2 W",
    "NNW 1/4 W",   "NNW",         "NNW 1/4 N",   "NNW 1/2 N",   "NNW 3/4 N",   "N by W",      "N 3/4 W",
    "N 1/2 W",     "N 1/4 W",
};

// ---------------------------------------------------------------------------------------------
// TWindDirections

TWindDirections::TWindDirections(int ACount) {
    SetCount(ACount);
}

void TWindDirections::SetCount(int Value) {
    if (Value == Count())
        return;
    FList.clear();
    if (Value >= 1) {
        FList.resize(static_cast<size_t>(Value));
        SetDefault();
    }
}

void TWindDirections::SetDefault() {
    const int n = Count();
    if (n < 1)
        return;
    fDefaultStartAngle = NormalizeAngle(360.0 - 180.0 / n);
    double a = fDefaultStartAngle;
    for (auto& sector : FList) {
        sector.StartAngle = NormalizeAngle(a);
        sector.EndAngle = NormalizeAngle(sector.StartAngle + 360.0 / n);
        a = sector.EndAngle;
    }
}

TWindSector* TWindDirections::GetWindSector(int i) {
    if (i < 0 || i >= Count())
        throw std::out_of_range("Sector index out of range (" + std::to_string(i) + ")");
    return &FList[static_cast<size_t>(i)];
}

const TWindSector* TWindDirections::GetWindSector(int i) const {
    return const_cast<TWindDirections*>(this)->GetWindSector(i);
}

double TWindDirections::GetWindSectorUniform(int i) const {
    const TWindSector* s = GetWindSector(i);
    if (s->EndAngle >= s->StartAngle)
        return (s->StartAngle + s->EndAngle) / 2.0;
    return (s->StartAngle + s->EndAngle + 360.0) / 2.0;
}

std::string TWindDirections::CompassName(double aStart, double aEnd) {
    if (aStart >= aEnd)
        return "N";
    const char* best = nullptr;
    size_t bestLen = 0;
    for (size_t i = 0; i < CompassPointNames.size(); ++i) {
        const double angle = static_cast<double>(i) * 2.8125;
        if (angle > aStart && angle < aEnd) {
            const size_t len = std::strlen(CompassPointNames[i]);
            if (best == nullptr || len < bestLen) {
                best = CompassPointNames[i];
                bestLen = len;
            }
        }
    }
    if (best != nullptr)
        return best;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g-%g", aStart, aEnd);
    return buf;
}

std::string TWindDirections::GetWindSectorName(int i) const {
    const TWindSector* s = GetWindSector(i);
    return CompassName(s->StartAngle, s->EndAngle);
}

double TWindDirections::GetPetalsSize(double aScale) const {
    double narrowest = 360.0;
    for (const auto& s : FList) {
        const double width =
            s.StartAngle > s.EndAngle ? s.EndAngle + 360.0 - s.StartAngle : s.EndAngle - s.StartAngle;
        narrowest = std::min(narrowest, width);
    }
    return narrowest / 2.0 * (1.0 - aScale);
}

// ---------------------------------------------------------------------------------------------
// Speed classes

const std::array<double, 6> DefaultWindClassValues = {0.5, 2.1, 3.6, 5.7, 8.8, 11.1};
const std::array<double, MaxWindClasses> DispersionWindClassValues = {1.0, 1.4, 1.9, 2.4, 3.9,
                                                                      5.5, 7.0, 8.5, 10.1};

namespace {
constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}
} // namespace

const std::array<TColor, MaxWindClasses> DefaultWindClassColors = {
    RGBColor(192, 220, 192), // money green
    RGBColor(255, 255, 0),   // yellow
    RGBColor(255, 0, 0),     // red
    RGBColor(0, 0, 255),     // blue
    RGBColor(0, 128, 0),     // green
    RGBColor(0, 255, 255),   // aqua
    RGBColor(255, 0, 255),   // fuchsia
    RGBColor(0, 255, 0),     // lime
    RGBColor(192, 192, 192), // silver
};

const char* const DefaultGroupName = "6 Classes (Default)";

TWindClasses MakeWindClasses(const std::string& AID, std::span<const double> AValues,
                             std::span<const TColor> AColors, std::span<const int> ABrushes) {
    TWindClasses wc;
    wc.ID = AID.substr(0, MaxWindClassIDLength);
    wc.Count = static_cast<int>(std::min<size_t>(AValues.size(), MaxWindClasses));
    wc.Colors = DefaultWindClassColors;
    wc.Brushes.fill(DefaultWindClassBrush);
    for (int i = 0; i < wc.Count; ++i) {
        wc.Values[i] = AValues[i];
        if (static_cast<size_t>(i) < AColors.size())
            wc.Colors[i] = AColors[i];
        if (static_cast<size_t>(i) < ABrushes.size())
            wc.Brushes[i] = ABrushes[i];
    }
    return wc;
}

TWindClasses DefaultWindClasses() {
    return MakeWindClasses("DefaultWindClasses", DefaultWindClassValues);
}

TWindClasses DispersionWindClasses() {
    return MakeWindClasses("DefaultWindClasses", DispersionWindClassValues);
}

// ---------------------------------------------------------------------------------------------
// TGroupWindClasses

TWindClasses* TGroupWindClasses::GetGroup(int Index) {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Class group index out of range (" + std::to_string(Index) + ")");
    return &FList[static_cast<size_t>(Index)];
}

void TGroupWindClasses::AddGroup(const std::string& AID, std::span<const double> AValues,
                                 std::span<const TColor> AColors, std::span<const int> ABrushes) {
    FList.push_back(MakeWindClasses(AID, AValues, AColors, ABrushes));
}

void TGroupWindClasses::DeleteGroup(int AIndex) {
    GetGroup(AIndex);
    FList.erase(FList.begin() + AIndex);
}

// ---------------------------------------------------------------------------------------------
// Process-wide state

TWindClasses CurrentWindClasses = DefaultWindClasses();
double WindSpeedCalm = DefaultWindSpeedCalm;

namespace {
TWindDirections& DirectionsInstance() {
    static TWindDirections instance(MaxWindSectors);
    return instance;
}
} // namespace

TWindDirections* GlobalWindDirections = &DirectionsInstance();

void ResetGlobalWindDirections(int ACount) {
    GlobalWindDirections = &DirectionsInstance();
    GlobalWindDirections->SetCount(0);
    GlobalWindDirections->SetCount(ACount);
}

void ResetCurrentWindClasses() {
    CurrentWindClasses = DefaultWindClasses();
    WindSpeedCalm = DefaultWindSpeedCalm;
}

void SetCurrentWindClasses(std::span<const double> values, std::span<const TColor> colours,
                           std::span<const int> patterns) {
    CurrentWindClasses = MakeWindClasses("DefaultWindClasses", values, colours, patterns);
}
