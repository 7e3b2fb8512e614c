/*
 * Keeps a registry of converter creators keyed by system identifier, and a processor that holds
 * one converter for the source system and one for the target between calls. Convert prepares both
 * from the conversion's definitions, then either only converts units when the two converters match
 * or goes through latitude and longitude with a datum conversion, and finally writes each
 * converter's state back into its definition.
 */
#include "coords/CoordConvProcessor.h"

#include "coords/CoordConvGEO.h"
#include "coords/CoordConvUTM.h"
#include "services/Errlog.h"

const TCoordConvFactory_Container& TCoordConvFactory_Container::Instance() {
    // Built once, on first use, by a function-local static; geographic gets order 10 and UTM 20.
    static const TCoordConvFactory_Container container = [] {
        TCoordConvFactory_Container c;
        c.Register(TCoordinateSystemDef_GEO::Identifier, 10,
                   [] { return std::make_unique<TGEOCoordinateConverter>(); });
        c.Register(TCoordinateSystemDef_UTM::Identifier, 20,
                   [] { return std::make_unique<TUTMCoordinateConverter>(); });
        return c;
    }();
    return container;
}

void TCoordConvFactory_Container::Register(const std::string& aID, int aOrder, TCreator aCreator) {
    // Registering an identifier again replaces its earlier entry.
    fEntries[aID] = TEntry{aOrder, std::move(aCreator)};
}

std::unique_ptr<TBaseCoordinateConverter>
TCoordConvFactory_Container::CreateConverter(const std::string& aID) const {
    auto it = fEntries.find(aID);
    return it == fEntries.end() ? nullptr : it->second.Creator();
}

int TCoordConvFactory_Container::Order(const std::string& aID) const {
    auto it = fEntries.find(aID);
    return it == fEntries.end() ? -1 : it->second.Order;
}

bool TCoordConvProcessor::Prepare(std::unique_ptr<TBaseCoordinateConverter>& aConverter,
                                  const TCoordinateSystemDef_Base* aDef) {
    if (!aDef)
        return false;
    // A converter is reused only while its identifier matches the definition, and it is reread
    // from the definition on every call.
    if (aConverter && aConverter->GetID() != aDef->GetIdentifier())
        aConverter.reset();
    if (!aConverter)
        aConverter = TCoordConvFactory_Container::Instance().CreateConverter(aDef->GetIdentifier());
    if (!aConverter)
        return false;
    aConverter->ReadCoordinateSystemDef(*aDef);
    return true;
}

bool TCoordConvProcessor::Convert(TCoordinateSystemConversion& aCoordinateSystemConversion,
                                  double aFromCoord1, double aFromCoord2, double& aToCoord1,
                                  double& aToCoord2) {
    try {
        TCoordinateSystemDef_Base* fromDef = aCoordinateSystemConversion.FromCoordinateSystem();
        TCoordinateSystemDef_Base* toDef = aCoordinateSystemConversion.ToCoordinateSystem();
        bool ok;
        try {
            ok = Prepare(fCurrentFromCoordConv, fromDef);
        }
        KAVREL_WRAP("TCoordConvProcessor.prepare FROM convertor")
        if (!ok)
            return false;
        try {
            ok = Prepare(fCurrentToCoordConv, toDef);
        }
        KAVREL_WRAP("TCoordConvProcessor.prepare TO convertor")
        if (!ok)
            return false;

        TBaseCoordinateConverter& from = *fCurrentFromCoordConv;
        TBaseCoordinateConverter& to = *fCurrentToCoordConv;
        double c1, c2;
        // Same class, datum and projection: only the units differ, so no trip through latitude and
        // longitude is needed.
        if (from.IsSame(to)) {
            c1 = from.ConvertUnitTo(to, aFromCoord1);
            c2 = from.ConvertUnitTo(to, aFromCoord2);
        } else {
            double lat, lon;
            if (!from.CartesianToGeo(aFromCoord1, aFromCoord2, lat, lon))
                return false;
            if (!fDatumConvertor)
                fDatumConvertor = std::make_unique<TDatumConverter>();
            if (!fDatumConvertor->Convert(from.DatumParamProvider(), to.DatumParamProvider(), lat, lon))
                return false;
            // The target must read latitude and longitude in the angle unit the source produced
            // them in.
            to.SetLLUnits(from.LLUnits());
            if (!to.GeoToCartesian(lat, lon, c1, c2))
                return false;
        }
        aToCoord1 = c1;
        aToCoord2 = c2;
        // Writing back lets a UTM target of zone 0 record the zone chosen for this point, and the
        // next Prepare on that definition reads it.
        from.WriteCoordinateSystemDef(*fromDef);
        to.WriteCoordinateSystemDef(*toDef);
        return true;
    }
    KAVREL_WRAP("TCoordConvProcessor.Convert")
}
