#pragma once
// The wind rose as real-world polygons: a snapshot of what the Wind Rose tab shows, and the
// calculator that turns it into one multi-polygon per class around the station (UTM metres).

#include "engine/kvrRainClasses.h"
#include "engine/kvrWindClasses.h"
#include "kml/kmlGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compass degrees clockwise from north; a sector that crosses north has start > end.
struct TSector {
    double fStartAngle = 0;
    double fEndAngle = 0;
    double GetUniformAngle() const;
    double Width() const;
};

struct TVelocity {
    double fLowValue = 0;
    double fHighValue = 0; // exactly 100 marks the open-ended last class
    TColor fColor = 0;
    int fBrush = 0;
    std::string fAlternateDescription;
    bool IsOpen() const { return fHighValue == 100; }
};

class TWindRoseData {
public:
    TWindRoseData() { Reset(); }
    void Reset();

    void AddSector(double aStartAngle, double aEndAngle);
    void AddVelocity(double aLowValue, double aHighValue, TColor aColor, int aBrush,
                     const std::string& aAlternateDescription);
    const TSector& GetSector(int Index) const { return fSectors.at(Index); }
    int GetSectorCount() const { return static_cast<int>(fSectors.size()); }
    const TVelocity& GetVelocity(int Index) const { return fVelocitys.at(Index); }
    int GetVelocityCount() const { return static_cast<int>(fVelocitys.size()); }
    // The first set sizes the array from the counts at that moment; indexes outside it are ignored
    // on set and read as 0.
    void SetFrequencyValue(int iVelocity, int iWindDirection, int32_t aValue);
    int32_t GetFrequencyValue(int iVelocity, int iWindDirection) const;

    std::string fStationID;
    double fLongitude = 0; // centre, UTM easting (m)
    double fLatitude = 0;  // centre, UTM northing (m)
    bool fBlowingTo = false;
    double fPetalSize = 1.0;
    bool fPetalUniform = false;
    double fScale = 1000;
    int32_t fDisplayType = 0;    // 0 speed, 1 stability or dispersion class, 2 rain rate
    int32_t fUnitsOfMeasure = 0; // 0 knots, 1 m/s, 2 mm/h
    double fPolygonHeight = 0;
    // Grid bearing of true north at the centre (degrees clockwise from grid north): petals are laid out
    // on true bearings, which a map grid turns by its convergence away from the central meridian.
    double fNorthGridBearing = 0;

private:
    std::vector<TSector> fSectors;
    std::vector<TVelocity> fVelocitys;
    std::vector<std::vector<int32_t>> fDataArray; // [class][sector]
};

// What the program shows at the moment of the export.
struct TWindRoseFillSource {
    const TWindDirections* Directions = nullptr;
    const TWindClasses* Classes = nullptr;         // speed classes (m/s)
    const TRainRateClasses* RainClasses = nullptr; // rain-rate classes (mm/h)
    int DisplayType = 0;                           // of the main window
    bool RainMode = false;
    int UnitsIndex = 0; // 0 knots, 1 m/s
    bool BlowingTo = false;
    bool DispersionClassesLoaded = false;
    double PetalSize = 1.0;
    bool PetalUniform = false;
    std::string StationID;
    // Class colours and fill patterns of the plot options; the speed classes' own when empty.
    std::vector<TColor> Colors;
    std::vector<int> Brushes;
    // The count the Wind Rose tab shows for a class in a displayed sector.
    std::function<int(int aClass, int aSector)> GetValue;
};

class TWindRoseDataFill {
public:
    static void LoadWindDirectionsToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource);
    static void LoadVelocitiesToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource);
    static void LoadDataToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource);
    static void LoadStationDataToContainer(TWindRoseData& aData, const TWindRoseFillSource& aSource);
    // The four steps in order, on a reset snapshot.
    static void Populate(TWindRoseData& aData, const TWindRoseFillSource& aSource);
    static int DisplayTypeOf(const TWindRoseFillSource& aSource);
};

class TWindRosePolygonCalculator {
public:
    static constexpr double BearingStep = 3.0; // degrees between points along an arc

    // aGeometryList receives one TPolyGeometry per class, in class order.
    TWindRosePolygonCalculator(std::vector<std::unique_ptr<TPolyGeometry>>& aGeometryList,
                               const TWindRoseData& aData);
    void CalculateGeometry();

    int32_t HighestSectorTotal() const { return fHighestSectorTotal; }
    double AngleScaleFactor() const { return fAngleScaleFactor; }
    double UniformShift() const { return fUniformShift; }

private:
    point3d getPoint(const point3d& P, double r, double t) const;
    void AddPointsBy(TGeometry& aRing, const TSector& aSector, double R, double L) const;
    void AddUniformPetalPoints(TGeometry& aRing, const TSector& aSector, double R, double L) const;

    const TWindRoseData& fData;
    std::vector<std::unique_ptr<TPolyGeometry>>& fGeometryList;
    int32_t fHighestSectorTotal = 0;
    std::vector<double> fSectorTotal;
    double fAngleScaleFactor = 0;
    double fUniformShift = 0;
    double fUniformPetalHalf = 20;
};

// Runs the calculator on a snapshot.
void CalculateWindRoseGeometry(std::vector<std::unique_ptr<TPolyGeometry>>& aGeometryList,
                               const TWindRoseData& aData);
