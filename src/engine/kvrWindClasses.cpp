/*
 * Builds the two axes of the frequency tables: direction sectors (TWindDirections) and groups of
 * wind-speed classes (TWindClasses, collected in TGroupWindClasses), and names sectors on a
 * 128-point compass. Sectors are laid out evenly, with sector 0 centred on north; a group list
 * always starts with a built-in default group, followed by the stored ones. CurrentWindClasses,
 * WindSpeedCalm and GlobalWindDirections are process-wide state. The load, save and reset
 * functions here replace that state, reading the per-user hive or, as a read-only fallback, an INI
 * file.
 */
#include "engine/kvrWindClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "services/Errlog.h"
#include "services/IniFile.h"
#include "services/dataHive.h"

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

TWindDirections::TWindDirections(int aCount) {
    // FList starts empty, so any count of 1 or more gets the default layout, and 0 or less leaves
    // no sectors.
    SetCount(aCount);
}

void TWindDirections::SetCount(int Value) {
    if (Value == Count())
        return;
    // Every count change rebuilds all sectors, so custom angles are lost.
    FList.clear();
    if (Value >= 1) {
        FList.resize(static_cast<size_t>(Value));
        SetDefault();
    }
}

void TWindDirections::SetDefault() try {
    const int n = Count();
    if (n < 1)
        return;
    // Starts half a sector before north so that sector 0 straddles it. For n = 4 this gives
    // 315-45, 45-135, 135-225 and 225-315; for n = 36 it gives 355-5, 5-15 and so on. Each end is
    // rounded to two decimals and becomes the next start, so sectors always join. With one sector,
    // start and end are both 180.
    fDefaultStartAngle = NormalizeAngle(360.0 - 180.0 / n);
    double a = fDefaultStartAngle;
    for (auto& sector : FList) {
        sector.StartAngle = NormalizeAngle(a);
        sector.EndAngle = NormalizeAngle(sector.StartAngle + 360.0 / n);
        a = sector.EndAngle;
    }
}
KAVREL_WRAP("TWindDirections.SetDefault")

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
    // A sector that wraps past north has its end below its start, so 360 is added. For 355-5 this
    // gives (355 + 5 + 360) / 2 = 360, not 0.
    if (s->EndAngle >= s->StartAngle)
        return (s->StartAngle + s->EndAngle) / 2.0;
    return (s->StartAngle + s->EndAngle + 360.0) / 2.0;
}

std::string TWindDirections::CompassName(double aStart, double aEnd) {
    // Wrapping arcs such as 355-5 and empty arcs are all named "N".
    if (aStart >= aEnd)
        return "N";
    const char* best = nullptr;
    size_t bestLen = 0;
    // Takes the shortest name among the compass points strictly inside the arc; on a tie the
    // earliest point wins. For 5-15 the points at 5.625, 8.4375, 11.25 and 14.0625 qualify, and "N
    // by E" (6 characters) wins.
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
    // No compass point falls strictly inside the arc, so the angles themselves are used, e.g.
    // "1.5-2.5".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g-%g", aStart, aEnd);
    return buf;
}

std::string TWindDirections::GetWindSectorName(int i) const {
    const TWindSector* s = GetWindSector(i);
    return CompassName(s->StartAngle, s->EndAngle);
}

double TWindDirections::GetPetalsSize(double aScale) const try {
    double narrowest = 360.0;
    for (const auto& s : FList) {
        // Wrapping sectors measure through north, so 355-5 is 10 degrees wide.
        const double width =
            s.StartAngle > s.EndAngle ? s.EndAngle + 360.0 - s.StartAngle : s.EndAngle - s.StartAngle;
        narrowest = std::min(narrowest, width);
    }
    // Half the narrowest sector, shrunk by aScale. For 36 default sectors and aScale 0.2 this is
    // 10 / 2 * 0.8 = 4. With no sectors the width stays 360, giving 180 * (1 - aScale).
    return narrowest / 2.0 * (1.0 - aScale);
}
KAVREL_WRAP("TWindDirections.GetPetalsSize")

// ---------------------------------------------------------------------------------------------
// Speed classes

const std::array<double, 6> DefaultWindClassValues = {0.5, 2.1, 3.6, 5.7, 8.8, 11.1};
const std::array<double, MaxWindClasses> DispersionWindClassValues = {1.0, 1.4, 1.9, 2.4, 3.9,
                                                                      5.5, 7.0, 8.5, 10.1};

namespace {
constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) {
    // Packs red into the low byte, matching the 0x00BBGGRR layout of TColor.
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

// The ID is cut to MaxWindClassIDLength characters and the count to MaxWindClasses. Colours and
// brushes start at the defaults, and only the first Count slots take the supplied ones; values
// past the count stay 0.
TWindClasses MakeWindClasses(const std::string& AID, std::span<const double> aValues,
                             std::span<const TColor> aColors, std::span<const int> aBrushes) {
    TWindClasses wc;
    wc.ID = AID.substr(0, MaxWindClassIDLength);
    wc.Count = static_cast<int>(std::min<size_t>(aValues.size(), MaxWindClasses));
    wc.Colors = DefaultWindClassColors;
    wc.Brushes.fill(DefaultWindClassBrush);
    for (int i = 0; i < wc.Count; ++i) {
        wc.Values[i] = aValues[i];
        if (static_cast<size_t>(i) < aColors.size())
            wc.Colors[i] = aColors[i];
        if (static_cast<size_t>(i) < aBrushes.size())
            wc.Brushes[i] = aBrushes[i];
    }
    return wc;
}

TWindClasses DefaultWindClasses() {
    // The default and dispersion sets share this ID; only their values differ.
    return MakeWindClasses("DefaultWindClasses", DefaultWindClassValues);
}

TWindClasses DispersionWindClasses() {
    return MakeWindClasses("DefaultWindClasses", DispersionWindClassValues);
}

// ---------------------------------------------------------------------------------------------
// TGroupWindClasses

TGroupWindClasses::TGroupWindClasses(const std::string& aFileName, const std::string& aHiveName) {
    // The built-in group goes in first, so loaded groups start at index 1, as SaveToFileFile
    // expects.
    FList.push_back(MakeWindClasses(DefaultGroupName, DefaultWindClassValues));
    LoadFromFile(aFileName, aHiveName);
}

TWindClasses* TGroupWindClasses::GetGroup(int Index) {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Class group index out of range (" + std::to_string(Index) + ")");
    return &FList[static_cast<size_t>(Index)];
}

void TGroupWindClasses::AddGroup(const std::string& AID, std::span<const double> aValues,
                                 std::span<const TColor> aColors, std::span<const int> aBrushes) {
    FList.push_back(MakeWindClasses(AID, aValues, aColors, aBrushes));
}

void TGroupWindClasses::DeleteGroup(int aIndex) {
    // Called for its range check, which throws out_of_range before erase is reached.
    GetGroup(aIndex);
    FList.erase(FList.begin() + aIndex);
}

// ---------------------------------------------------------------------------------------------
// Process-wide state

TWindClasses CurrentWindClasses = DefaultWindClasses();

namespace {
TWindDirections& DirectionsInstance() {
    // Built on first use with 36 sectors; GlobalWindDirections takes its address during static
    // initialisation and never points anywhere else.
    static TWindDirections instance(MaxWindSectors);
    return instance;
}
} // namespace

TWindDirections* GlobalWindDirections = &DirectionsInstance();

void ResetGlobalWindDirections(int aCount) {
    GlobalWindDirections = &DirectionsInstance();
    // Clearing first forces a rebuild: SetCount with the current count would keep any custom
    // angles.
    GlobalWindDirections->SetCount(0);
    GlobalWindDirections->SetCount(aCount);
}

void ResetCurrentWindClasses() {
    CurrentWindClasses = DefaultWindClasses();
    WindSpeedCalm = DefaultWindSpeedCalm;
}

void SetCurrentWindClasses(std::span<const double> values, std::span<const TColor> colours,
                           std::span<const int> patterns) {
    // Passes through MakeWindClasses, so more than nine values are cut and missing colours or
    // patterns take the defaults.
    CurrentWindClasses = MakeWindClasses("DefaultWindClasses", values, colours, patterns);
}

// ---------------------------------------------------------------------------------------------
// Storage: the per-user hive, and the program-folder INI file as a read-only fallback.

namespace {

// Key names such as "Value3" or "GroupWindClasses0".
std::string Indexed(const char* name, int i) {
    return name + std::to_string(i);
}

// Reads "Count" classes named "Value%d", "Color%d", "Brush%d" from either store; missing entries are 0.
template <class ReadInt, class ReadFloat>
void ReadClassValues(TWindClasses& wc, int count, ReadInt readInt, ReadFloat readFloat) {
    // The count is clamped to 0..9; slots past it keep whatever wc already held.
    wc.Count = std::clamp(count, 0, MaxWindClasses);
    for (int i = 0; i < wc.Count; ++i) {
        wc.Values[i] = readFloat(Indexed("Value", i));
        wc.Colors[i] = static_cast<TColor>(readInt(Indexed("Color", i)));
        wc.Brushes[i] = readInt(Indexed("Brush", i));
    }
}

void ReadClassesFromHive(TDataHive& hive, TWindClasses& wc, int count) {
    ReadClassValues(
        wc, count, [&](const std::string& n) { return hive.ReadInteger(n, 0); },
        [&](const std::string& n) { return hive.ReadFloat(n, 0.0); });
}

void ReadClassesFromIni(const TIniFile& ini, const std::string& section, TWindClasses& wc, int count) {
    ReadClassValues(
        wc, count, [&](const std::string& n) { return ini.ReadInteger(section, n, 0); },
        [&](const std::string& n) { return ini.ReadFloat(section, n, 0.0); });
}

void WriteClassesToHive(TDataHive& hive, const TWindClasses& wc) {
    hive.WriteInteger("Count", wc.Count);
    // The count is written as it stands, but at most nine class entries follow.
    for (int i = 0; i < std::clamp(wc.Count, 0, MaxWindClasses); ++i) {
        hive.WriteFloat(Indexed("Value", i), wc.Values[i], wffGeneral, 15, 7);
        hive.WriteInteger(Indexed("Color", i), static_cast<int>(wc.Colors[i]));
        hive.WriteInteger(Indexed("Brush", i), wc.Brushes[i]);
    }
}

void FillDefaultLooks(TWindClasses& wc) {
    // Slots from Count up to the ninth get the default colour and brush. With 6 classes, slots 6
    // to 8 are reset.
    for (int i = std::max(wc.Count, 0); i < MaxWindClasses; ++i) {
        wc.Colors[i] = DefaultWindClassColors[i];
        wc.Brushes[i] = DefaultWindClassBrush;
    }
}

THiveHandle HiveByName(const std::string& aHiveName) {
    return HiveFactory().GetHiveInstanceByName(aHiveName);
}

} // namespace

void TGroupWindClasses::LoadFromFile(const std::string& aFileName, const std::string& aHiveName) {
    // Groups without a name or without classes are dropped.
    auto addIfUsable = [this](TWindClasses& wc) {
        if (!wc.ID.empty() && wc.Count > 0) {
            FillDefaultLooks(wc);
            AddGroup(wc.ID, std::span(wc.Values.data(), wc.Count), std::span(wc.Colors.data(), wc.Count),
                     std::span(wc.Brushes.data(), wc.Count));
        }
    };

    if (!aHiveName.empty()) {
        THiveHandle hive = HiveByName(aHiveName);
        const std::string root = hive->MakeKeyPath({"WindClasses"});
        if (hive->OpenKey(root)) {
            // The hive holds the user's groups: the INI file is not read, even when no group is stored.
            const int n = hive->ReadInteger("Count", 0);
            for (int g = 0; g < n; ++g) {
                // A missing group key is skipped without shifting the numbering of the ones after
                // it.
                if (!hive->OpenKey(hive->MakeKeyPath({"WindClasses", Indexed("GroupWindClasses", g)})))
                    continue;
                TWindClasses wc;
                wc.ID = hive->ReadString("Name", "");
                // After OpenKey switches to the group's key, "Count" is that group's class count,
                // not the group count read from the root.
                ReadClassesFromHive(*hive, wc, hive->ReadInteger("Count", 0));
                addIfUsable(wc);
            }
            return;
        }
    }

    // INI fallback: the group count comes from section "WindClasses" and each group from its own
    // section "GroupWindClasses<g>".
    if (aFileName.empty())
        return;
    const TIniFile ini(aFileName);
    const int n = ini.ReadInteger("WindClasses", "Count", 0);
    for (int g = 0; g < n; ++g) {
        const std::string section = Indexed("GroupWindClasses", g);
        TWindClasses wc;
        wc.ID = ini.ReadString(section, "Name", "");
        ReadClassesFromIni(ini, section, wc, ini.ReadInteger(section, "Count", 0));
        addIfUsable(wc);
    }
}

void TGroupWindClasses::SaveToFileFile(const std::string& aHiveName) const {
    THiveHandle hive = HiveByName(aHiveName);
    const std::string root = hive->MakeKeyPath({"WindClasses"});
    // Deleting the whole key first keeps groups removed since the last save from coming back on
    // the next load.
    hive->DeleteKey(root);
    hive->CreateKey(root);
    hive->OpenKey(root);
    hive->WriteInteger("Count", Count() - 1); // group 0 is built in
    for (int g = 1; g < Count(); ++g) {
        // List entry g is stored as group g-1, which LoadFromFile appends after the built-in group
        // so that it lands at g again.
        const std::string path = hive->MakeKeyPath({"WindClasses", Indexed("GroupWindClasses", g - 1)});
        hive->CreateKey(path);
        hive->OpenKey(path);
        const TWindClasses& wc = FList[static_cast<size_t>(g)];
        hive->WriteString("Name", wc.ID);
        WriteClassesToHive(*hive, wc);
    }
    hive->UpdateChanges();
}

bool LoadDefaultWindClasses(const std::string& iniFile, const std::string& hiveName) {
    bool supplied = false;
    // Starts from the current classes, so with no stored count the values stay as they are.
    TWindClasses wc = CurrentWindClasses;
    wc.ID = "DefaultWindClasses";

    if (!iniFile.empty()) {
        const TIniFile ini(iniFile);
        const int n = ini.ReadInteger("DefaultWindClasses", "Count", 0);
        if (n > 0) {
            ReadClassesFromIni(ini, "DefaultWindClasses", wc, n);
            supplied = true;
        }
    }
    // Read after the INI file, so when both hold a positive count the hive's classes win.
    if (!hiveName.empty()) {
        THiveHandle hive = HiveByName(hiveName);
        if (hive->OpenKey(hive->MakeKeyPath({"DefaultWindClasses"}))) {
            const int n = hive->ReadInteger("Count", 0);
            if (n > 0) {
                ReadClassesFromHive(*hive, wc, n);
                supplied = true;
            }
        }
        // The calm limit is read whether or not classes were found; a missing value gives
        // DefaultWindSpeedCalm.
        if (hive->OpenKey(hive->MakeKeyPath({"WindSpeeds"})))
            WindSpeedCalm = hive->ReadFloat("WindSpeedCalm", DefaultWindSpeedCalm);
    }
    FillDefaultLooks(wc);
    // The ID is always "DefaultWindClasses", whatever was loaded.
    CurrentWindClasses = wc;
    return supplied;
}

void SaveDefaultWindClasses(const std::string& hiveName) {
    THiveHandle hive = HiveByName(hiveName);
    const std::string classes = hive->MakeKeyPath({"DefaultWindClasses"});
    hive->CreateKey(classes);
    hive->OpenKey(classes);
    // Written without a name, unlike the groups under "WindClasses".
    WriteClassesToHive(*hive, CurrentWindClasses);
    const std::string speeds = hive->MakeKeyPath({"WindSpeeds"});
    hive->CreateKey(speeds);
    hive->OpenKey(speeds);
    hive->WriteFloat("WindSpeedCalm", WindSpeedCalm, wffGeneral, 15, 7);
    hive->UpdateChanges();
}

void TWindDirections::LoadFromHive() {
    THiveHandle hive = GetUserHive();
    if (!hive->OpenKey(hive->MakeKeyPath({"WindSectors"})))
        return;
    // Counting needs 1..36 sectors and the main window offers 4..36: a count outside that (or a
    // key without one) must not leave an empty or oversized set.
    const int stored = hive->ReadInteger("Count", Count());
    const int n = std::clamp(stored, MinStoredWindSectors, MaxWindSectors);
    SetCount(n);
    if (n != stored)
        return; // the stored angles belong to another layout: keep the default one
    for (int i = 0; i < n; ++i) {
        TWindSector& s = FList[static_cast<size_t>(i)];
        // A missing angle keeps the sector's current value, which is the default layout unless the
        // stored count equals the count already set.
        s.StartAngle = hive->ReadFloat(Indexed("AngleStart", i), s.StartAngle);
        s.EndAngle = hive->ReadFloat(Indexed("AngleEnd", i), s.EndAngle);
    }
}

// Stores the count and both angles of every sector, so LoadFromHive can restore a custom layout
// exactly.
void TWindDirections::SaveToHive() const {
    THiveHandle hive = GetUserHive();
    const std::string path = hive->MakeKeyPath({"WindSectors"});
    hive->CreateKey(path);
    hive->OpenKey(path);
    hive->WriteInteger("Count", Count());
    for (int i = 0; i < Count(); ++i) {
        hive->WriteFloat(Indexed("AngleStart", i), FList[static_cast<size_t>(i)].StartAngle, wffGeneral, 15,
                         7);
        hive->WriteFloat(Indexed("AngleEnd", i), FList[static_cast<size_t>(i)].EndAngle, wffGeneral, 15, 7);
    }
    hive->UpdateChanges();
}
