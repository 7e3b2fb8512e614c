/*
 * Defines the settings a conversion reads and writes, in a small hierarchy. The base class holds
 * the output decimals and an owned datum provider that every constructor creates. GEO adds an
 * angle unit. Cartesian adds a length unit and a longitude limit. UTM adds a zone and a zone-in-X
 * flag. TCoordinateSystemConversion owns one source and one target definition, which stay
 * reachable through raw pointers until they are replaced.
 */
#pragma once
// Coordinate system definitions: what a conversion reads to set up its converters, and where it
// writes back what it used (for instance the UTM zone it chose).

#include "coords/CoordDatum.h"
#include "coords/CoordUnits.h"

#include <memory>
#include <string>

class TCoordinateSystemDef_Base {
public:
    explicit TCoordinateSystemDef_Base(TDatumEnum aDatum);
    // Copying is deep: the datum provider is cloned, not shared.
    TCoordinateSystemDef_Base(const TCoordinateSystemDef_Base& aOther);
    // Assignment is deleted, so a definition can be duplicated only by constructing a copy.
    // Because a copy constructor is declared, moves fall back to that copy.
    TCoordinateSystemDef_Base& operator=(const TCoordinateSystemDef_Base&) = delete;
    virtual ~TCoordinateSystemDef_Base() = default;

    // The identifier of the UTM definition is also what TUTMCoordinateConverter::GetID returns.
    virtual std::string GetIdentifier() const = 0;
    virtual std::string GetShortDescription() const = 0;
    virtual std::string GetLongDescription() const = 0;

    // Reads through the provider, which every constructor sets, so this is never a null
    // dereference on a constructed object.
    TDatumEnum Datum() const { return fDatumParamProvider->Datum(); }
    void SetDatum(TDatumEnum aDatum);
    // The reference stays valid only until the next SetDatum or until the definition is destroyed.
    const TBaseDatumParamProvider& DatumParamProvider() const { return *fDatumParamProvider; }
    int Decimals() const { return fDecimals; }
    void SetDecimals(int aDecimals) { fDecimals = aDecimals; }

protected:
    int fDecimals = 0;
    std::unique_ptr<TBaseDatumParamProvider> fDatumParamProvider;
};

class TCoordinateSystemDef_GEO : public TCoordinateSystemDef_Base {
public:
    static constexpr const char* Identifier = "CoordinateSystemGEO";
    TCoordinateSystemDef_GEO(TDatumEnum aDatum, TAngleUnits AnAngleUnits);

    std::string GetIdentifier() const override { return Identifier; }
    std::string GetShortDescription() const override { return "GEO"; }
    std::string GetLongDescription() const override { return "Geographical Coordinates"; }

    TAngleUnits AngleUnits() const { return fAngleUnits; }
    void SetAngleUnits(TAngleUnits aUnits) { fAngleUnits = aUnits; }

private:
    // There is no default value; the only constructor always sets it.
    TAngleUnits fAngleUnits;
};

class TCoordinateSystemDef_Cartesian : public TCoordinateSystemDef_Base {
public:
    TCoordinateSystemDef_Cartesian(TDatumEnum aDatum, TLengthUnits aLengthUnits);

    TLengthUnits LengthUnits() const { return fLengthUnits; }
    void SetLengthUnits(TLengthUnits aUnits) { fLengthUnits = aUnits; }
    // Largest distance from the central meridian in degrees that a conversion accepts; 0 = no limit.
    double ValidLongitudeOffset() const { return fValidLongitudeOffset; }
    void SetValidLongitudeOffset(double aOffset) { fValidLongitudeOffset = aOffset; }

protected:
    // Set by the constructor; derived classes read it directly.
    TLengthUnits fLengthUnits;
    double fValidLongitudeOffset = 0;
};

class TCoordinateSystemDef_UTM : public TCoordinateSystemDef_Cartesian {
public:
    static constexpr const char* Identifier = "CoordinateSystemUTM";
    // aZone: 1..60 north, -1..-60 south, 0 = choose from the position on conversion.
    TCoordinateSystemDef_UTM(TDatumEnum aDatum, TLengthUnits aLengthUnits, int aZone);

    std::string GetIdentifier() const override { return Identifier; }
    std::string GetShortDescription() const override { return "UTM"; }
    std::string GetLongDescription() const override { return "UTM Coordinates"; }

    int Zone() const { return fZone; }
    void SetZone(int aZone) { fZone = aZone; }
    // A per-definition flag with the same name and default as the UTM converter's own ZoneInX.
    bool ZoneInX() const { return fZoneInX; }
    void SetZoneInX(bool aValue) { fZoneInX = aValue; }

private:
    int fZone;
    bool fZoneInX = false;
};

// A source and a target system; owns both.
class TCoordinateSystemConversion {
public:
    // A default conversion has both systems null, and the accessors then return nullptr.
    TCoordinateSystemConversion() = default;
    TCoordinateSystemConversion(std::unique_ptr<TCoordinateSystemDef_Base> aFrom,
                                std::unique_ptr<TCoordinateSystemDef_Base> aTo)
        : fFromCoordinateSystem(std::move(aFrom)), fToCoordinateSystem(std::move(aTo)) {}

    // The pointer is non-owning and stays valid until the matching setter replaces the system or
    // the conversion is destroyed.
    TCoordinateSystemDef_Base* FromCoordinateSystem() const { return fFromCoordinateSystem.get(); }
    TCoordinateSystemDef_Base* ToCoordinateSystem() const { return fToCoordinateSystem.get(); }
    // Destroys the previous source system, so any pointer earlier obtained from
    // FromCoordinateSystem becomes invalid.
    void SetFromCoordinateSystem(std::unique_ptr<TCoordinateSystemDef_Base> a) {
        fFromCoordinateSystem = std::move(a);
    }
    void SetToCoordinateSystem(std::unique_ptr<TCoordinateSystemDef_Base> a) {
        fToCoordinateSystem = std::move(a);
    }

private:
    std::unique_ptr<TCoordinateSystemDef_Base> fFromCoordinateSystem;
    std::unique_ptr<TCoordinateSystemDef_Base> fToCoordinateSystem;
};
