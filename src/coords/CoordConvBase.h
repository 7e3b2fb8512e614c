#pragma once
// Base of the converters: one coordinate system that can turn its own coordinates into geographic
// ones and back.

#include "coords/CoordDatum.h"
#include "coords/CoordSysDef.h"
#include "coords/CoordUnits.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBaseCoordinateConverter {
public:
    TBaseCoordinateConverter();
    virtual ~TBaseCoordinateConverter() = default;
    TBaseCoordinateConverter(const TBaseCoordinateConverter&) = delete;
    TBaseCoordinateConverter& operator=(const TBaseCoordinateConverter&) = delete;

    // (x, y) in the converter's own units to (lat, lon) in fLLUnits; false when it cannot.
    virtual bool CartesianToGeo(double x, double y, double& lat, double& lon) = 0;
    virtual bool GeoToCartesian(double lat, double lon, double& x, double& y) = 0;
    virtual bool ValidZone() const { return true; }
    virtual void ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource);
    virtual void WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const;
    virtual std::string GetID() const = 0;
    // A value in this converter's coordinate unit expressed in the unit of aCoordinateConverterTo.
    virtual double ConvertUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                                 double aValue) const = 0;
    virtual void ConvertPointsUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                                     std::vector<std::pair<double, double>>& aPoints) const;

    // Same converter class, same datum and the same projection parameters.
    bool IsSame(const TBaseCoordinateConverter& aCoordinateConverter) const;
    void RegisterDatumProvider(std::unique_ptr<TBaseDatumParamProvider> aProvider);
    void SetDatum(TDatumEnum aDatum);
    void SetLLUnits(TAngleUnits aUnits) { fLLUnits = aUnits; }
    void SetXYUnits(TLengthUnits aUnits) { fXYUnits = aUnits; }
    void SetZoneCode(int aZone);

    TDatumEnum Datum() const { return fDatumParamProvider->Datum(); }
    const TBaseDatumParamProvider& DatumParamProvider() const { return *fDatumParamProvider; }
    TAngleUnits LLUnits() const { return fLLUnits; }
    TLengthUnits XYUnits() const { return fXYUnits; }
    int ZoneCode() const { return fZoneCode; }
    bool CartesianValidate() const { return fCartesianValidate; }
    void SetCartesianValidate(bool aValue) { fCartesianValidate = aValue; }
    // Why the last conversions failed, one line each.
    const std::vector<std::string>& MessageLog() const { return fMessageLog; }

protected:
    virtual void DatumChanged() {}
    virtual void ZoneChanged() {}
    virtual bool SameProjection(const TBaseCoordinateConverter& aOther) const { return true; }
    bool Fail(const std::string& aReason);

    bool fCartesianValidate = false;
    std::vector<std::string> fMessageLog;
    TLengthUnits fXYUnits = luMeters;
    TAngleUnits fLLUnits = auDecDegrees;
    int fZoneCode = 0;
    std::unique_ptr<TBaseDatumParamProvider> fDatumParamProvider;
};
