/*
 * Declares a Transverse Mercator converter that leaves its zone rules (zone check, zone from a
 * position, central meridian, latitude of origin) to subclasses, a UTM converter that supplies
 * them, and static UTM zone helpers. The base converter holds the projection constants: scale
 * factor, false easting and northing, and ellipsoid values with the series coefficients. The UTM
 * converter also carries a zone-in-X flag that matches the one in the UTM system definition.
 */
#pragma once
// Transverse Mercator (series of Snyder, USGS Professional Paper 1395) and UTM on top of it.

#include "coords/CoordConvBase.h"

#include <string>

class TBaseTMCoordinateConverter : public TBaseCoordinateConverter {
public:
    TBaseTMCoordinateConverter();

    bool CartesianToGeo(double x, double y, double& lat, double& lon) override;
    bool GeoToCartesian(double lat, double lon, double& x, double& y) override;
    // fZoneCode is inherited from TBaseCoordinateConverter, so whether the zone is valid is
    // decided by the subclass's CheckZone.
    bool ValidZone() const override { return CheckZone(fZoneCode); }
    void ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) override;
    void WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const override;
    double ConvertUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                         double aValue) const override;

    virtual bool CheckZone(int aZone) const = 0;
    virtual int ZoneFromPosition(double aLatDeg, double aLonDeg) const = 0;
    virtual double CentralMeridian() const = 0; // degrees
    // The default is 0 degrees, the equator; subclasses may override it.
    virtual double LatitudeOfOrigin() const { return 0.0; }

    // The offset is in degrees, and the setter stores it as given. It is the converter's copy of
    // the same setting that TCoordinateSystemDef_Cartesian holds.
    double ValidLongitudeOffset() const { return fValidLongitudeOffset; }
    void SetValidLongitudeOffset(double aDegrees) { fValidLongitudeOffset = aDegrees; }
    double ScaleFactor() const { return kScale; }
    double FalseEasting() const { return FE; }
    double FalseNorthing() const { return FN; }

protected:
    void DatumChanged() override;
    bool SameProjection(const TBaseCoordinateConverter& aOther) const override;
    double MeridianArc(double phi) const;

    // Degrees, set through SetValidLongitudeOffset.
    double fValidLongitudeOffset = 0;
    // Despite the k prefix this is a mutable field; 1.0 holds until a subclass or setup code
    // changes it.
    double kScale = 1.0;
    double FE = 0;
    double FN = 0;
    // These fields and the coefficients below are per-converter ellipsoid and series constants;
    // they start at 0 and are not set in this header.
    double radiusOfEllipsoid = 0;
    double eccentrSq = 0;
    double eccentrSqPr = 0;
    double coefM_1 = 0, coefM_2 = 0, coefM_3 = 0, coefM_4 = 0;
    double e1 = 0;
    double coefL1_1 = 0, coefL1_2 = 0, coefL1_3 = 0, coefL1_4 = 0;
};

class TUTMCoordinateConverter : public TBaseTMCoordinateConverter {
public:
    TUTMCoordinateConverter();

    bool CartesianToGeo(double x, double y, double& lat, double& lon) override;
    bool GeoToCartesian(double lat, double lon, double& x, double& y) override;
    void ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) override;
    void WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const override;
    // Returns the same identifier string as TCoordinateSystemDef_UTM::GetIdentifier.
    std::string GetID() const override { return TCoordinateSystemDef_UTM::Identifier; }

    bool CheckZone(int aZone) const override;
    int ZoneFromPosition(double aLatDeg, double aLonDeg) const override;
    double CentralMeridian() const override;

    // A per-converter flag with the same name and default (false) as
    // TCoordinateSystemDef_UTM::ZoneInX.
    bool ZoneInX() const { return fZoneInX; }
    void SetZoneInX(bool aValue) { fZoneInX = aValue; }

protected:
    void ZoneChanged() override;
    bool SameProjection(const TBaseCoordinateConverter& aOther) const override;

private:
    bool fZoneInX = false;
};

// Zone rules of UTM (no regional exceptions).
class TUTMZoneCalculator {
public:
    // Zone 1..60 from the longitude, negative south of the equator; raises outside the ranges.
    static int CalculateZone(double aLatitude, double aLongitude);
    // The zone range is given by the CalculateZone comment: 1..60 north, negative south.
    static bool CheckZone(int Value);
    static int NextUTMZone(int Value);
    static int PreviousUTMZone(int Value);
    static bool ValidXYCoordinate(double aX, double aY);
    static void CorrectGeoCoordinates(int aZone, double& aLat, double& aLong);
    static double CorrectXCoordinate(int aZone, double aX);
};
