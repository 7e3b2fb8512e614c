#pragma once
// Geographic coordinates: the converter whose coordinates are (longitude, latitude), and the
// degree-minute-second helpers.

#include "coords/CoordConvBase.h"

#include <string>

class TGEOCoordinateConverter : public TBaseCoordinateConverter {
public:
    // x is the longitude and y the latitude, both in fAngleUnits.
    bool CartesianToGeo(double x, double y, double& lat, double& lon) override;
    bool GeoToCartesian(double lat, double lon, double& x, double& y) override;
    void ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) override;
    void WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const override;
    std::string GetID() const override { return TCoordinateSystemDef_GEO::Identifier; }
    double ConvertUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                         double aValue) const override;

    TAngleUnits AngleUnits() const { return fAngleUnits; }
    void SetAngleUnits(TAngleUnits aUnits) { fAngleUnits = aUnits; }

private:
    TAngleUnits fAngleUnits = auDecDegrees;
};

// One angle as degrees, minutes and seconds with a hemisphere flag, or as decimal degrees; setting
// either side recomputes the other (integer seconds, rounded).
class TLatLongConvertor {
public:
    // North_Or_East is true only for a value above 0, so 0 counts as south or west.
    // Integer seconds are rounded half to even and carried into minutes and degrees.
    static void DecimalToDiscrete(double aDegrees, int& Deg, int& Min, int& Sec, bool& North_Or_East);
    static void DecimalToDiscrete(double aDegrees, int& Deg, int& Min, double& Sec, bool& North_Or_East);
    static void DiscreteToDecimal(int Deg, int Min, int Sec, bool North_Or_East, double& aDegrees);
    static void DiscreteToDecimal(int Deg, int Min, double Sec, bool North_Or_East, double& aDegrees);

    // Absolute value; the sign lives in North_Or_East.
    double DecimalDegrees() const { return FDecimalDegrees; }
    // A negative value sets the flag to south/west, a positive one to north/east, 0 keeps it.
    void SetDecimalDegrees(double aValue);
    int Degrees() const { return FDegrees; }
    int Minutes() const { return FMinutes; }
    int Seconds() const { return FSeconds; }
    bool North_Or_East() const { return FNorth_Or_East; }
    void SetDegrees(int aValue);
    void SetMinutes(int aValue);
    void SetSeconds(int aValue);
    void SetNorth_Or_East(bool aValue) { FNorth_Or_East = aValue; }
    // Signed decimal degrees.
    double SignedDegrees() const { return FNorth_Or_East ? FDecimalDegrees : -FDecimalDegrees; }

private:
    void PartsChanged();

    int FDegrees = 0;
    int FMinutes = 0;
    int FSeconds = 0;
    double FDecimalDegrees = 0;
    bool FNorth_Or_East = true;
};

// For example 12° 30' 0.00" S; UTF-8.
std::string FormatDegrees(bool isLatitude, double aDegrees);
