/*
 * Builds a wind rose snapshot from what the program shows, then turns it into petal polygons
 * around the station. TWindRoseDataFill::Populate resets a TWindRoseData and fills it in a fixed
 * order: sectors, then class bounds, colours and names, then the counts, then the station fields.
 * The counts must come after the sectors and classes because the first SetFrequencyValue sizes the
 * count array from them. TWindRosePolygonCalculator reads the finished snapshot and scales the
 * counts so that the largest sector total reaches fScale metres. It appends one TPolyGeometry per
 * class with one ring per sector, and each class is stacked outward on the classes below it
 * through fSectorTotal.
 */
#include "kml/WindRosePolygonCalculator.h"

#include "engine/DisplayedSectors.h"
#include "reports/FrequencyTable.h"

#include "services/Errlog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr double DegToRad = std::numbers::pi / 180.0;
}

// Middle bearing of the sector. For a sector that crosses north, e.g. 350..10, it gives
// (350+10+360)/2 = 360 rather than 180.
double TSector::GetUniformAngle() const {
    return fStartAngle > fEndAngle ? (fStartAngle + fEndAngle + 360) / 2 : (fStartAngle + fEndAngle) / 2;
}

// Width in degrees. For 350..10 it gives 10+360-350 = 20; for 0..22.5 it gives 22.5.
double TSector::Width() const {
    return fStartAngle > fEndAngle ? fEndAngle + 360 - fStartAngle : fEndAngle - fStartAngle;
}

// ---- snapshot ----

void TWindRoseData::Reset() {
    // Clearing fDataArray lets the next SetFrequencyValue size the array again from the current
    // sector and class counts.
    fStationID.clear();
    fLongitude = 0;
    fLatitude = 0;
    fBlowingTo = false;
    fScale = 1000;
    fDisplayType = 0;
    fUnitsOfMeasure = 0;
    fPolygonHeight = 0;
    fNorthGridBearing = 0;
    fSectors.clear();
    fVelocitys.clear();
    fDataArray.clear();
}

void TWindRoseData::AddSector(double aStartAngle, double aEndAngle) {
    fSectors.push_back({aStartAngle, aEndAngle});
}

void TWindRoseData::AddVelocity(double aLowValue, double aHighValue, TColor aColor, int aBrush,
                                const std::string& aAlternateDescription) {
    fVelocitys.push_back({aLowValue, aHighValue, aColor, aBrush, aAlternateDescription});
}

void TWindRoseData::SetFrequencyValue(int iVelocity, int iWindDirection, int32_t aValue) {
    // Any sector or class added after this first set gets no cell, so its counts are dropped on
    // set and read as 0. While there are no classes the array stays empty and this assign runs
    // again on every call.
    if (fDataArray.empty())
        fDataArray.assign(fVelocitys.size(), std::vector<int32_t>(fSectors.size(), 0));
    if (iVelocity < 0 || iVelocity >= static_cast<int>(fDataArray.size()))
        return;
    auto& row = fDataArray[iVelocity];
    if (iWindDirection < 0 || iWindDirection >= static_cast<int>(row.size()))
        return;
    row[iWindDirection] = aValue;
}

int32_t TWindRoseData::GetFrequencyValue(int iVelocity, int iWindDirection) const {
    if (iVelocity < 0 || iVelocity >= static_cast<int>(fDataArray.size()))
        return 0;
    const auto& row = fDataArray[iVelocity];
    if (iWindDirection < 0 || iWindDirection >= static_cast<int>(row.size()))
        return 0;
    return row[iWindDirection];
}

// ---- filling the snapshot ----

int TWindRoseDataFill::DisplayTypeOf(const TWindRoseFillSource& aSource) {
    // Rain mode overrides the main window's display type with 2.
    return aSource.RainMode ? 2 : aSource.DisplayType;
}

void TWindRoseDataFill::LoadWindDirectionsToContainer(TWindRoseData& aData,
                                                      const TWindRoseFillSource& aSource) {
    // Without directions no sectors are added, so LoadDataToContainer later stores no counts.
    if (!aSource.Directions)
        return;
    // The counts come shifted as the Wind Rose tab shows them; the flow vector's sectors are turned by
    // half a circle with them.
    for (int i = 0; i < aSource.Directions->Count(); ++i) {
        const TWindSector s = DisplayedSector(*aSource.Directions, i, aSource.BlowingTo);
        aData.AddSector(s.StartAngle, s.EndAngle);
    }
}

void TWindRoseDataFill::LoadVelocitiesToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource) {
    // Both tables hold 7 names, matching the fixed count of 7 for display type 1, so indexing with
    // i stays in range.
    static const std::array<const char*, 7> dispersion = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};
    static const std::array<const char*, 7> stability = {"A", "B", "C", "D", "E", "F", "G"};
    const int type = DisplayTypeOf(aSource);

    // Bounds come from the class set that is displayed: the speed classes, the rain-rate classes,
    // or for stability classes just their numbers (only their names are ever shown).
    int count;
    if (type == 1)
        count = 7;
    else if (type == 2)
        count = aSource.RainClasses ? aSource.RainClasses->Count() : 0;
    else
        count = aSource.Classes ? std::clamp(aSource.Classes->Count, 0, MaxWindClasses) : 0;

    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        double low, high;
        if (type == 2) {
            low = aSource.RainClasses->GetClassStart(i);
            high = aSource.RainClasses->GetClassEnd(i);
        } else if (type == 1) {
            low = i;
            high = i + 1;
        } else {
            low = aSource.Classes->Values[i];
            high = last ? 100 : aSource.Classes->Values[i + 1];
        }
        // In all three display types the last class's high is set to 100, the value
        // TVelocity::IsOpen treats as open-ended. For example, the seventh stability class becomes
        // 6..100 and the last rain class's own end is replaced.
        if (last)
            high = 100;

        TColor colour = 0;
        int brush = DefaultWindClassBrush;
        // Colours and brushes come from the plot options first, then from the speed classes for
        // indexes below MaxWindClasses, and otherwise stay 0 or DefaultWindClassBrush.
        if (i < static_cast<int>(aSource.Colors.size()))
            colour = aSource.Colors[i];
        else if (aSource.Classes && i < MaxWindClasses)
            colour = aSource.Classes->Colors[i];
        if (i < static_cast<int>(aSource.Brushes.size()))
            brush = aSource.Brushes[i];
        else if (aSource.Classes && i < MaxWindClasses)
            brush = aSource.Classes->Brushes[i];

        std::string alternate;
        if (type == 1) {
            alternate = aSource.DispersionClassesLoaded ? dispersion[i] : stability[i];
        } else if (type == 0 && aSource.DispersionClassesLoaded && i < MaxWindClasses) {
            alternate = aSource.UnitsIndex == 0 ? AKTKnotCaptions[i] : AKTSpeedCaptions[i];
            // Leading spaces of the caption are removed so that names match however the caption
            // tables pad them.
            alternate.erase(0, alternate.find_first_not_of(' '));
        }
        aData.AddVelocity(low, high, colour, brush, alternate);
    }
}

void TWindRoseDataFill::LoadDataToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource) {
    // Without a value source the count array stays empty, so every count reads as 0 and no petal
    // gets any length.
    if (!aSource.GetValue)
        return;
    // This must run after both Load calls above, since the first SetFrequencyValue fixes the array
    // size.
    for (int d = 0; d < aData.GetSectorCount(); ++d)
        for (int v = 0; v < aData.GetVelocityCount(); ++v)
            aData.SetFrequencyValue(v, d, aSource.GetValue(v, d));
}

void TWindRoseDataFill::LoadStationDataToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource) {
    aData.fStationID = aSource.StationID;
    aData.fBlowingTo = aSource.BlowingTo;
    aData.fPetalSize = aSource.PetalSize;
    aData.fPetalUniform = aSource.PetalUniform;
    // In rain mode the units (mm/h) and display type are forced regardless of UnitsIndex.
    // Otherwise UnitsIndex 1 means m/s and any other value means knots.
    if (aSource.RainMode) {
        aData.fUnitsOfMeasure = 2;
        aData.fDisplayType = 2;
    } else {
        aData.fUnitsOfMeasure = aSource.UnitsIndex == 1 ? 1 : 0;
        aData.fDisplayType = aSource.DisplayType;
    }
}

void TWindRoseDataFill::Populate(TWindRoseData& aData, const TWindRoseFillSource& aSource) {
    try {
        // The Reset comes first so that the count array is sized from the sectors and classes
        // loaded below, not from an earlier snapshot.
        aData.Reset();
        LoadWindDirectionsToContainer(aData, aSource);
        LoadVelocitiesToContainer(aData, aSource);
        LoadDataToContainer(aData, aSource);
        LoadStationDataToContainer(aData, aSource);
    }
    KAVREL_WRAP("TWindRoseDataFill.Populate")
}

// ---- polygons ----

TWindRosePolygonCalculator::TWindRosePolygonCalculator(
    std::vector<std::unique_ptr<TPolyGeometry>>& aGeometryList, const TWindRoseData& aData)
    : fData(aData), fGeometryList(aGeometryList) {}

// Moves r metres from P along compass bearing t turned by the grid bearing: sin gives the easting
// offset, cos the northing. For example, t = 90 with bearing 0 gives (P.x + r, P.y). The height is
// always fPolygonHeight.
point3d TWindRosePolygonCalculator::getPoint(const point3d& P, double r, double t) const {
    const double grid = (t + fData.fNorthGridBearing) * DegToRad;
    return {P.x + r * std::sin(grid), P.y + r * std::cos(grid), fData.fPolygonHeight};
}

void TWindRosePolygonCalculator::AddPointsBy(TGeometry& aRing, const TSector& aSector, double R,
                                             double L) const {
    // Each side of the sector is trimmed by fAngleScaleFactor so neighbouring petals leave a gap.
    double t0 = aSector.fStartAngle + fAngleScaleFactor;
    double t1 = aSector.fEndAngle - fAngleScaleFactor;
    // For a sector that crosses north, e.g. 350..10 with no trim, t1 becomes 370 so the loop below
    // runs forward.
    if (t0 > t1)
        t1 += 360;
    std::vector<double> bearings;
    // There is a point every BearingStep degrees plus t1 itself, so the last gap can be shorter.
    // For 0..30 this gives 0, 3, ..., 27 and then 30, which is 11 points.
    for (double t = t0; t < t1; t += BearingStep)
        bearings.push_back(t);
    bearings.push_back(t1);

    const point3d centre{fData.fLongitude, fData.fLatitude, fData.fPolygonHeight};
    std::vector<point3d> inner;
    inner.reserve(bearings.size());
    for (double t : bearings)
        inner.push_back(getPoint(centre, R, t));
    // The outer arc lies at radius R + L along the same bearings. The ring runs out along the
    // outer arc and back along the inner one, which for the first class (R = 0) collapses to the
    // centre.
    for (std::size_t j = 0; j < bearings.size(); ++j)
        aRing.AddPoint(getPoint(inner[j], L, bearings[j]));
    for (std::size_t j = bearings.size(); j-- > 0;)
        aRing.AddPoint(inner[j]);
}

void TWindRosePolygonCalculator::AddUniformPetalPoints(TGeometry& aRing, const TSector& aSector, double R,
                                                       double L) const {
    const double m = aSector.GetUniformAngle() + fData.fNorthGridBearing;
    // A 2h-wide bar runs from radius r1 to r2, pushed outward by fUniformShift.
    const double r1 = R + fUniformShift, r2 = R + L + fUniformShift;
    const double cx = fData.fLongitude, cy = fData.fLatitude, h = fUniformPetalHalf;
    // Laid out pointing north, then turned clockwise by m about the centre.
    const double a = (360 - m) * DegToRad, c = std::cos(a), s = std::sin(a);
    auto rotated = [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return point3d{cx + dx * c - dy * s, cy + dx * s + dy * c, fData.fPolygonHeight};
    };
    aRing.AddPoint(rotated(cx - h, cy + r1)); // A
    aRing.AddPoint(rotated(cx - h, cy + r2)); // C
    aRing.AddPoint(rotated(cx + h, cy + r2)); // D
    aRing.AddPoint(rotated(cx + h, cy + r1)); // B
}

void TWindRosePolygonCalculator::CalculateGeometry() {
    const int sectors = fData.GetSectorCount();
    const int classes = fData.GetVelocityCount();

    fHighestSectorTotal = 0;
    for (int s = 0; s < sectors; ++s) {
        int64_t sum = 0;
        for (int v = 0; v < classes; ++v)
            sum += fData.GetFrequencyValue(v, s);
        // Sums are taken in 64 bits so that adding many large class counts does not overflow
        // before the maximum is narrowed.
        fHighestSectorTotal = static_cast<int32_t>(std::max<int64_t>(fHighestSectorTotal, sum));
    }

    // Petal sizes outside 0.5..1 would make petals overlap or wrap round the whole circle.
    const double petalSize = std::clamp(std::isfinite(fData.fPetalSize) ? fData.fPetalSize : 1.0, 0.5, 1.0);
    fAngleScaleFactor = 0;
    if (sectors > 0) {
        double narrowest = 360;
        for (int s = 0; s < sectors; ++s)
            narrowest = std::min(narrowest, fData.GetSector(s).Width());
        // For example, 16 sectors of 22.5° with petal size 0.8 give 22.5 × 0.5 × 0.2 = 2.25° off
        // each side, a 4.5° gap between petals.
        fAngleScaleFactor = narrowest * 0.5 * (1 - petalSize);
    }

    // Running outer radius per sector; each class's petal starts where the classes below it ended.
    fSectorTotal.assign(sectors, 0.0);

    // Metres per count. For example, fScale 1000 with a highest total of 250 gives 4 m per count.
    // When every count is 0 the scale is 1 and all layers are 0.
    const double scale = fHighestSectorTotal > 0 ? fData.fScale / fHighestSectorTotal : 1.0;
    fUniformPetalHalf = 20;
    // sectors × 20 / π is the radius whose circumference equals sectors × 40 m, the total width of
    // the bars placed side by side. For 16 sectors that is about 101.9 m.
    fUniformShift = fData.fPetalUniform ? sectors * 20 / std::numbers::pi : 0;
    for (int v = 0; v < classes; ++v) {
        auto geometry = std::make_unique<TPolyGeometry>();
        geometry->SetConnected(true);
        geometry->SetClosed(true);
        // A ring is added for every sector even when its count is 0, so part index equals sector
        // index; RWEToGeometry relies on this.
        for (int s = 0; s < sectors; ++s) {
            const double layer = scale * fData.GetFrequencyValue(v, s);
            auto ring = std::make_unique<TGeometry>();
            ring->SetConnected(true);
            ring->SetClosed(true);
            if (fData.fPetalUniform)
                AddUniformPetalPoints(*ring, fData.GetSector(s), fSectorTotal[s], layer);
            else
                AddPointsBy(*ring, fData.GetSector(s), fSectorTotal[s], layer);
            geometry->AddPart(std::move(ring));
            // Adding the layer after drawing moves the next class's petal outward by this one's
            // length.
            fSectorTotal[s] += layer;
        }
        fGeometryList.push_back(std::move(geometry));
    }
}

void CalculateWindRoseGeometry(std::vector<std::unique_ptr<TPolyGeometry>>& aGeometryList,
                               const TWindRoseData& aData) {
    try {
        // Geometries are appended to aGeometryList; the list is not cleared first.
        TWindRosePolygonCalculator calc(aGeometryList, aData);
        calc.CalculateGeometry();
    }
    KAVREL_WRAP("TWindRosePolygonCalculator.CalculateGeometry")
}
