/*
 * Keeps the wind rose's display settings and the helpers its options dialog uses. Pen styles,
 * petal size and grid sector count are held as indices into small fixed tables: setters search the
 * table, getters map the index back, and only the index is stored. One reading template is fed
 * either by a hive source or by an INI source, while saving writes only to the hive, under the
 * same names. GlobalWindRoseOptions is the shared instance, filled at start-up by
 * LoadGlobalWindRoseOptions. Free functions supply the class palettes and their matching, colour
 * interpolation over class rows, default ring scaling values and a sector start angle check.
 */
#include "graphics/RosePlotOptions.h"

#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/IniFile.h"
#include "services/dataHive.h"

#include <algorithm>
#include <cmath>

TWindRoseOptions GlobalWindRoseOptions;

namespace {
// Stored pen style indices point into this table, so its order is part of the settings format:
// index 2, the grid default, is dotted and index 0, the resultant vector default, is solid.
constexpr Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                       Qt::DashDotDotLine};
constexpr double kPetalSizes[] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5};
constexpr int kGridSectors[] = {4, 8, 16};
} // namespace

TWindRoseOptions::TWindRoseOptions() {
    SetPetalsSize(1.0);
    fPetalsUniform = false;
    FResultantVectorShow = false;
    SetGridDefault();
    SetResultantVectorDefault();
}

Qt::PenStyle TWindRoseOptions::PenStyleOfIndex(int index) {
    // An unknown index draws solid rather than reading outside the table.
    return index >= 0 && index < 5 ? kPenStyles[index] : Qt::SolidLine;
}

// Styles outside the table, such as Qt::NoPen, give -1, which PenStyleOfIndex later reads as
// solid.
int TWindRoseOptions::IndexOfPenStyle(Qt::PenStyle style) {
    for (int i = 0; i < 5; ++i)
        if (kPenStyles[i] == style)
            return i;
    return -1;
}

double TWindRoseOptions::PetalsSize() const {
    return FPetalsSize >= 0 && FPetalsSize < 6 ? kPetalSizes[FPetalsSize] : 1.0;
}

// The 0.01 tolerance lets a size computed in floating point, say 0.7000001, still find index 3;
// 0.75 matches nothing and leaves -1, which PetalsSize reads back as 1.0.
void TWindRoseOptions::SetPetalsSize(double v) {
    FPetalsSize = -1;
    for (int i = 0; i < 6; ++i)
        if (std::fabs(kPetalSizes[i] - v) < 0.01) {
            FPetalsSize = i;
            return;
        }
}

int TWindRoseOptions::GridSectors() const {
    return FGridSectors >= 0 && FGridSectors < 3 ? kGridSectors[FGridSectors] : 4;
}

// The three values are distinct, so at most one index matches; 12, for instance, leaves -1 and
// GridSectors then reports 4.
void TWindRoseOptions::SetGridSectors(int v) {
    FGridSectors = -1;
    for (int i = 0; i < 3; ++i)
        if (kGridSectors[i] == v)
            FGridSectors = i;
}

// Resets more than the grid: the label font, label visibility and ring scaling (auto, 25 percent,
// 100 records) too.
void TWindRoseOptions::SetGridDefault() {
    FGridShow = true;
    FGridColor = clGraphNavy;
    FGridPenWidth = 1;
    FGridPenStyle = 2;
    FFontName = "Arial";
    FFontSize = 8;
    FFontStyles = rfsNormal;
    FFontColor = clGraphBlack;
    FLabelShow = true;
    FGridSectors = 0;
    fScaling = rsAuto;
    fScalingPerc = 25;
    fScalingCount = 100;
}

void TWindRoseOptions::SetResultantVectorDefault() {
    FResultantVectorColor = clGraphRed;
    FResultantVectorPenWidth = 2;
    FResultantVectorPenStyle = 0;
}

namespace {
constexpr const char* kOptionsKey = "WindRoseOptions";

// The same reads from the hive or the INI file.
template <class Source> void ReadOptions(TWindRoseOptions& o, Source&& source) {
    // A freshly constructed object supplies the default for every value the source lacks. Indices
    // are copied as read; the getters fall back for ones outside their tables.
    const TWindRoseOptions d; // defaults
    auto color = [&](const char* name, TGraphColor def) {
        return static_cast<TGraphColor>(source.Integer(name, static_cast<int>(def)));
    };
    o.FGridShow = source.Boolean("GridShow", d.FGridShow);
    o.FGridColor = color("GridColor", d.FGridColor);
    o.FGridPenWidth = source.Integer("GridPenWidth", d.FGridPenWidth);
    o.FGridPenStyle = source.Integer("GridPenStyle", d.FGridPenStyle);
    o.FPetalsSize = source.Integer("PetalsSize", d.FPetalsSize);
    o.fPetalsUniform = source.Boolean("PetalsUniform", d.fPetalsUniform);
    o.FResultantVectorShow = source.Boolean("ResultantVectorShow", d.FResultantVectorShow);
    o.FResultantVectorColor = color("ResultantVectorColor", d.FResultantVectorColor);
    o.FResultantVectorPenWidth = source.Integer("ResultantVectorPenWidth", d.FResultantVectorPenWidth);
    o.FResultantVectorPenStyle = source.Integer("ResultantVectorPenStyle", d.FResultantVectorPenStyle);
    o.FFontName = source.String("FontName", d.FFontName);
    o.FFontSize = source.Integer("FontSize", d.FFontSize);
    o.FFontStyles = source.Integer("FontStyles", d.FFontStyles);
    o.FFontColor = color("FontColor", d.FFontColor);
    o.FLabelShow = source.Boolean("LabelShow", d.FLabelShow);
    o.FGridSectors = source.Integer("GridSectors", d.FGridSectors);
    // These go through their setters, so a stored percentage of 0 or below becomes 25 and a count
    // below 10 becomes 100; the scaling type is taken as read.
    o.SetScaling(source.Integer("scaletype", 0));
    o.SetScalingPerc(source.Integer("scalepercent", 25));
    o.SetScalingCount(source.Integer("scalecount", 100));
}

// Reads names relative to the key the hive has open, so LoadFromFile opens the options key before
// handing the hive over.
struct HiveSource {
    TDataHive& hive;
    bool Boolean(const char* n, bool def) { return hive.ReadBoolean(n, def); }
    int Integer(const char* n, int def) { return hive.ReadInteger(n, def); }
    std::string String(const char* n, const std::string& def) { return hive.ReadString(n, def); }
};

struct IniSource {
    const TIniFile& ini;
    bool Boolean(const char* n, bool def) { return ini.ReadBool(kOptionsKey, n, def); }
    int Integer(const char* n, int def) { return ini.ReadInteger(kOptionsKey, n, def); }
    std::string String(const char* n, const std::string& def) { return ini.ReadString(kOptionsKey, n, def); }
};
} // namespace

// The hive is used only when a hive name is given and its options key opens; otherwise every
// value, defaults included, comes from the INI file's section.
void TWindRoseOptions::LoadFromFile(const std::string& aFileName, const std::string& aHiveName) try {
    THiveHandle hive = HiveFactory().GetHiveInstanceByName(aHiveName);
    if (!aHiveName.empty() && hive->OpenKey(hive->MakeKeyPath({kOptionsKey}))) {
        ReadOptions(*this, HiveSource{*hive});
        return;
    }
    const TIniFile ini(aFileName);
    ReadOptions(*this, IniSource{ini});
}
KAVREL_WRAP("TWindRoseOptions.LoadFromFile")

void TWindRoseOptions::SaveToFile(const std::string& aHiveName) const try {
    THiveHandle hive = HiveFactory().GetHiveInstanceByName(aHiveName);
    const std::string key = hive->MakeKeyPath({kOptionsKey});
    hive->CreateKey(key);
    if (!hive->OpenKey(key))
        throw Exception("Cannot open the settings key " + key);
    hive->WriteBoolean("GridShow", FGridShow);
    hive->WriteInteger("GridColor", static_cast<int>(FGridColor));
    hive->WriteInteger("GridPenWidth", FGridPenWidth);
    hive->WriteInteger("GridPenStyle", FGridPenStyle);
    // Indices are written raw, the form ReadOptions reads back, so a -1 survives a save and a load
    // unchanged.
    hive->WriteInteger("PetalsSize", FPetalsSize);
    hive->WriteBoolean("PetalsUniform", fPetalsUniform);
    hive->WriteBoolean("ResultantVectorShow", FResultantVectorShow);
    hive->WriteInteger("ResultantVectorColor", static_cast<int>(FResultantVectorColor));
    hive->WriteInteger("ResultantVectorPenWidth", FResultantVectorPenWidth);
    hive->WriteInteger("ResultantVectorPenStyle", FResultantVectorPenStyle);
    hive->WriteString("FontName", FFontName);
    hive->WriteInteger("FontSize", FFontSize);
    hive->WriteInteger("FontStyles", FFontStyles);
    hive->WriteInteger("FontColor", static_cast<int>(FFontColor));
    hive->WriteBoolean("LabelShow", FLabelShow);
    hive->WriteInteger("GridSectors", FGridSectors);
    hive->WriteInteger("scaletype", fScaling);
    hive->WriteInteger("scalepercent", fScalingPerc);
    hive->WriteInteger("scalecount", fScalingCount);
    hive->UpdateChanges();
}
KAVREL_WRAP("TWindRoseOptions.SaveToFile")

void LoadGlobalWindRoseOptions() {
    // The application settings name serves as the INI file and the user settings name as the hive,
    // so user settings take precedence when present.
    GlobalWindRoseOptions.LoadFromFile(AppName().GetAppSettingsName(), AppName().GetUserSettingsName());
}

// ---------------------------------------------------------------------------------------------------

namespace {
// Swaps the red and blue bytes, turning 0xRRGGBB into the 0x00BBGGRR form the rows use: 0xFF9000
// becomes 0x0090FF.
constexpr TGraphColor Rgb(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
} // namespace

const std::vector<TRosePalette>& RosePalettes() {
    // Built once, on the first call, and shared by reference afterwards. Each palette has nine
    // colours and nine brush codes; only "Hatch" varies the code, 0 through 8.
    static const std::vector<TRosePalette> palettes = {
        {"Contrast",
         {Rgb(0xC0DCC0), Rgb(0xFFFF00), Rgb(0xFF0000), Rgb(0x0000FF), Rgb(0x008000), Rgb(0x00FFFF),
          Rgb(0xFF00FF), Rgb(0x00FF00), Rgb(0xC0C0C0)},
         {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"Earth",
         {Rgb(0x008000), Rgb(0x808000), Rgb(0x000080), Rgb(0x0000FF), Rgb(0x008080), Rgb(0x00FFFF),
          Rgb(0x800080), Rgb(0x800000), Rgb(0x808080)},
         {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"Rainbow",
         {Rgb(0xFF0000), Rgb(0xFF9000), Rgb(0xDFFF00), Rgb(0x50FF00), Rgb(0x00BF20), Rgb(0x0080B7),
          Rgb(0x0020FF), Rgb(0x000090), Rgb(0x400080)},
         {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"Peacock",
         {Rgb(0xFF8000), Rgb(0xFFFF00), Rgb(0x00FFFF), Rgb(0x8080FF), Rgb(0x0000C0), Rgb(0x00C000),
          Rgb(0x008040), Rgb(0x004000), Rgb(0xC2C2C2)},
         {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"Grayscale",
         {Rgb(0x464646), Rgb(0x5A5A5A), Rgb(0x6E6E6E), Rgb(0x828282), Rgb(0x969696), Rgb(0xAAAAAA),
          Rgb(0xBEBEBE), Rgb(0xD2D2D2), Rgb(0xE6E6E6)},
         {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"Hatch",
         {Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xFFFFFF),
          Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0xFFFFFF)},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    return palettes;
}

// Compares only as many rows as are given, up to nine, so a short list matches any palette whose
// beginning agrees and an empty list gives 0. The first matching palette in list order wins.
int FindRosePalette(const std::vector<TRoseClassRow>& rows) {
    const auto& palettes = RosePalettes();
    const std::size_t n = std::min<std::size_t>(rows.size(), 9);
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        bool same = true;
        for (std::size_t r = 0; r < n && same; ++r)
            same = rows[r].Color == palettes[p].Colors[r] && rows[r].Brush == palettes[p].Brushes[r];
        if (same)
            return static_cast<int>(p);
    }
    return -1;
}

void InterpolateRoseColors(std::vector<TRoseClassRow>& rows) {
    if (std::all_of(rows.begin(), rows.end(), [](const TRoseClassRow& r) { return r.IsSet; }))
        return;
    // The set colours keep their order but not their rows: they are spread evenly over all rows
    // afterwards, and set rows are overwritten too. With none set every row turns white.
    std::vector<TGraphColor> set;
    for (const TRoseClassRow& r : rows)
        if (r.IsSet)
            set.push_back(r.Color);
    const int R = static_cast<int>(rows.size());
    const int K = static_cast<int>(set.size());
    for (int r = 0; r < R; ++r) {
        TGraphColor c = clGraphWhite;
        if (K == 1) {
            c = set[0];
        } else if (K > 1) {
            // f is the row's position from 0 to 1, g the distance between neighbouring set
            // colours, s the segment holding f and t the fraction into it. With five rows and
            // three set colours g is 0.5: row 1 has f 0.25, s 0, t 0.5, halfway between the first
            // two; row 2 lands on the second colour; the last row's s is capped at 2, t 0.
            const double f = R == 1 ? 0.0 : double(r) / (R - 1);
            const double g = 1.0 / (K - 1);
            const int s = std::min(static_cast<int>(std::trunc(f / g)), K - 1);
            const TGraphColor a = set[static_cast<std::size_t>(s)];
            const TGraphColor b = set[static_cast<std::size_t>(std::min(s + 1, K - 1))];
            const double t = (f - g * s) / g;
            c = 0;
            // Only the three colour bytes are blended, so the top byte stays zero; the clamp keeps
            // each rounded channel within 0..255.
            for (int shift = 0; shift <= 16; shift += 8) {
                const int ca = static_cast<int>((a >> shift) & 0xFF);
                const int cb = static_cast<int>((b >> shift) & 0xFF);
                const int v = std::clamp(ca + RoundEvenInt((cb - ca) * t), 0, 255);
                c |= static_cast<TGraphColor>(v) << shift;
            }
        }
        rows[static_cast<std::size_t>(r)].Color = c;
        rows[static_cast<std::size_t>(r)].IsSet = true;
    }
}

int DefaultScalingPercent(int aTotal, int aMax, int currentPercent) {
    if (aMax <= 0 || aTotal < aMax)
        return currentPercent;
    // In integers: a share such as 7 of 100 must give 7, not the 8 a floating-point ceiling can give.
    const long long num = static_cast<long long>(aMax) * 100;
    // A ceiling of aMax * 100 / aTotal: 31 of 200 gives (3100 + 199) / 200 = 16, while 30 of 200
    // gives exactly 15. The 64-bit product keeps large maxima from overflowing.
    return static_cast<int>((num + aTotal - 1) / aTotal);
}

int DefaultScalingCount(int aTotal, int aMax, int currentCount) {
    if (aMax > 0)
        return aMax;
    if (aTotal > 0)
        return aTotal;
    return currentCount;
}

bool SectorStartAngleAccepted(double lo, double hi, double x) {
    if (lo < hi)
        return lo < x && x < hi;
    // A wrapped range such as lo 350, hi 10 accepts 355, 360, 0 and 5 but refuses 350 and 10;
    // equal ends refuse only that one angle.
    if (lo > hi)
        return (lo < x && x <= 360) || (0 <= x && x < hi);
    return x != lo;
}
