#pragma once
// Converts coordinate pairs between two coordinate systems.

#include "coords/CoordConvBase.h"
#include "coords/CoordDatum.h"
#include "coords/CoordSysDef.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// Creates converters from a system identifier.
class TCoordConvFactory_Container {
public:
    using TCreator = std::function<std::unique_ptr<TBaseCoordinateConverter>()>;

    // The container of the program, filled with the geographic and UTM converters.
    static const TCoordConvFactory_Container& Instance();

    void Register(const std::string& aID, int aOrder, TCreator aCreator);
    // Null when the identifier is unknown.
    std::unique_ptr<TBaseCoordinateConverter> CreateConverter(const std::string& aID) const;
    int Order(const std::string& aID) const;

private:
    struct TEntry {
        int Order;
        TCreator Creator;
    };
    std::map<std::string, TEntry> fEntries;
};

class TCoordConvProcessor {
public:
    // Coordinate 1 is the longitude or the easting, coordinate 2 the latitude or the northing. On
    // success both definitions are updated from the converters (a UTM target of zone 0 then holds
    // the zone used, negative in the south).
    bool Convert(TCoordinateSystemConversion& aCoordinateSystemConversion, double aFromCoord1,
                 double aFromCoord2, double& aToCoord1, double& aToCoord2);

    TBaseCoordinateConverter* CurrentFromCoordConv() const { return fCurrentFromCoordConv.get(); }
    TBaseCoordinateConverter* CurrentToCoordConv() const { return fCurrentToCoordConv.get(); }

private:
    bool Prepare(std::unique_ptr<TBaseCoordinateConverter>& aConverter,
                 const TCoordinateSystemDef_Base* aDef);

    std::unique_ptr<TBaseCoordinateConverter> fCurrentFromCoordConv;
    std::unique_ptr<TBaseCoordinateConverter> fCurrentToCoordConv;
    std::unique_ptr<TDatumConverter> fDatumConvertor;
};
