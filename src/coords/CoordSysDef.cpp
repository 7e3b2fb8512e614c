/*
 * Constructs the coordinate system definitions; each definition owns a datum parameter provider of
 * its own.
 */
#include "coords/CoordSysDef.h"

TCoordinateSystemDef_Base::TCoordinateSystemDef_Base(TDatumEnum aDatum)
    : fDatumParamProvider(std::make_unique<TBaseDatumParamProvider>(aDatum)) {}

TCoordinateSystemDef_Base::TCoordinateSystemDef_Base(const TCoordinateSystemDef_Base& aOther)
    : fDecimals(aOther.fDecimals), fDatumParamProvider(aOther.fDatumParamProvider->Clone()) {}

void TCoordinateSystemDef_Base::SetDatum(TDatumEnum aDatum) {
    // This replaces the provider, so any reference previously returned by DatumParamProvider no
    // longer refers to a live object.
    fDatumParamProvider = std::make_unique<TBaseDatumParamProvider>(aDatum);
}

TCoordinateSystemDef_GEO::TCoordinateSystemDef_GEO(TDatumEnum aDatum, TAngleUnits AnAngleUnits)
    : TCoordinateSystemDef_Base(aDatum), fAngleUnits(AnAngleUnits) {}

TCoordinateSystemDef_Cartesian::TCoordinateSystemDef_Cartesian(TDatumEnum aDatum, TLengthUnits aLengthUnits)
    : TCoordinateSystemDef_Base(aDatum), fLengthUnits(aLengthUnits) {}

TCoordinateSystemDef_UTM::TCoordinateSystemDef_UTM(TDatumEnum aDatum, TLengthUnits aLengthUnits, int aZone)
    : TCoordinateSystemDef_Cartesian(aDatum, aLengthUnits), fZone(aZone) {}
