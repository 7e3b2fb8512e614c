/*
 * Holds what every converter shares: the datum provider, the angle and length units, the zone and
 * a failure log capped at 100 lines. Datum and zone changes go through RegisterDatumProvider and
 * SetZoneCode, which call the DatumChanged and ZoneChanged hooks so subclasses can recompute their
 * own parameters.
 */
#include "coords/CoordConvBase.h"

#include <typeinfo>

TBaseCoordinateConverter::TBaseCoordinateConverter()
    : fDatumParamProvider(std::make_unique<TBaseDatumParamProvider>(deWGS_1984_Global_Definition)) {}

void TBaseCoordinateConverter::ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) {
    // Clones the definition's provider so the converter owns its copy, and goes through
    // RegisterDatumProvider so subclasses refresh datum-dependent values.
    RegisterDatumProvider(aSource.DatumParamProvider().Clone());
}

void TBaseCoordinateConverter::WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const {
    aDestination.SetDatum(Datum());
}

void TBaseCoordinateConverter::ConvertPointsUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                                                   std::vector<std::pair<double, double>>& aPoints) const {
    for (auto& p : aPoints) {
        p.first = ConvertUnitTo(aCoordinateConverterTo, p.first);
        p.second = ConvertUnitTo(aCoordinateConverterTo, p.second);
    }
}

bool TBaseCoordinateConverter::IsSame(const TBaseCoordinateConverter& aCoordinateConverter) const {
    // The exact class is compared first, so converters of different classes never match even with
    // equal parameters; the base SameProjection answers true, leaving only the datum to compare.
    return typeid(*this) == typeid(aCoordinateConverter) &&
           fDatumParamProvider->IsSame(*aCoordinateConverter.fDatumParamProvider) &&
           SameProjection(aCoordinateConverter);
}

void TBaseCoordinateConverter::RegisterDatumProvider(std::unique_ptr<TBaseDatumParamProvider> aProvider) {
    fDatumParamProvider = std::move(aProvider);
    DatumChanged();
}

void TBaseCoordinateConverter::SetDatum(TDatumEnum aDatum) {
    RegisterDatumProvider(std::make_unique<TBaseDatumParamProvider>(aDatum));
}

void TBaseCoordinateConverter::SetZoneCode(int aZone) {
    fZoneCode = aZone;
    ZoneChanged();
}

bool TBaseCoordinateConverter::Fail(const std::string& aReason) {
    // Keep the log short: a converter lives as long as its processor.
    if (fMessageLog.size() >= 100)
        fMessageLog.erase(fMessageLog.begin());
    // Returns false in every case, so a failing conversion can end with return Fail(...).
    fMessageLog.push_back(aReason);
    return false;
}
