#include "coords/CoordSysDef.h"

TCoordinateSystemDef_Base::TCoordinateSystemDef_Base(TDatumEnum ADatum)
    : fDatumParamProvider(std::make_unique<TBaseDatumParamProvider>(ADatum)) {}

TCoordinateSystemDef_Base::TCoordinateSystemDef_Base(const TCoordinateSystemDef_Base& aOther)
    : fDecimals(aOther.fDecimals), fDatumParamProvider(aOther.fDatumParamProvider->Clone()) {}

void TCoordinateSystemDef_Base::SetDatum(TDatumEnum aDatum) {
    fDatumParamProvider = std::make_unique<TBaseDatumParamProvider>(aDatum);
}

TCoordinateSystemDef_GEO::TCoordinateSystemDef_GEO(TDatumEnum ADatum, TAngleUnits AnAngleUnits)
    : TCoordinateSystemDef_Base(ADatum), fAngleUnits(AnAngleUnits) {}

TCoordinateSystemDef_Cartesian::TCoordinateSystemDef_Cartesian(TDatumEnum ADatum, TLengthUnits ALengthUnits)
    : TCoordinateSystemDef_Base(ADatum), fLengthUnits(ALengthUnits) {}

TCoordinateSystemDef_UTM::TCoordinateSystemDef_UTM(TDatumEnum ADatum, TLengthUnits ALengthUnits, int AZone)
    : TCoordinateSystemDef_Cartesian(ADatum, ALengthUnits), fZone(AZone) {}
