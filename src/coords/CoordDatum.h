#pragma once
// Geodetic datums and ellipsoids. Every conversion the program makes is WGS 84 to WGS 84, so the
// tables hold WGS 84 and a few datums that show how the records are meant to be filled.

#include <memory>
#include <string>

enum TDatumEnum {
    deAdindan_Burkina_Faso,
    deWGS_1984_Global_Definition,
    deZanderij_Suriname,
    deSphere_6370000,
    deSphere_6370997,
    deUnknown,
    dePotsdamDHDN,
    deETRS89,
    deCustom,
};

enum TEllipsoidEnum {
    elWGS84,
    elWGS72,
    elGRS80,
    elClarke1866,
    elClarke1880,
    elInternational1924,
    elBessel1841,
    elSphere6370000,
    elSphere6370997,
};

struct TEllipsoidRecord {
    const char* Name;
    const char* Code;     // two letters
    double a;             // semi-major axis, metres
    double InvFlattening; // 1/f, 0 for a sphere
    double Flattening() const { return InvFlattening == 0 ? 0.0 : 1.0 / InvFlattening; }
};

struct TGeoDatumRecord {
    const char* DatumName;
    const char* DatumShortName;
    TEllipsoidEnum EllipsoidID;
    double dX, dY, dZ; // shift to WGS 84, metres
    const char* RegionOfUse;
    double eX, eY, eZ; // accuracies, -1 unknown
    int SNm;           // number of stations
    TDatumEnum ID;
    double rX, rY, rZ; // rotations, arc seconds
    double Sd;         // scale difference, ppm
};

enum TDatumTransformation { dtrNone, dtrMolodensky, dtrBursaWolf };

const TEllipsoidRecord& EllipsoidRecord(TEllipsoidEnum aEllipsoid);
const TGeoDatumRecord& DatumRecord(TDatumEnum aDatum);

// Gives a converter the parameters of its datum.
class TBaseDatumParamProvider {
public:
    explicit TBaseDatumParamProvider(TDatumEnum aDatum) : fDatum(aDatum) {}
    virtual ~TBaseDatumParamProvider() = default;

    TDatumEnum Datum() const { return fDatum; }
    // Semi-major axis (metres) and flattening; the custom datum has none.
    virtual void GetEllipsoidParam(double& aRadius, double& aFlattening) const;
    virtual void GetShiftsD(double& dX, double& dY, double& dZ) const;
    virtual void GetRotation(double& rX, double& rY, double& rZ) const;
    virtual bool IsSame(const TBaseDatumParamProvider& aComp) const;
    virtual std::unique_ptr<TBaseDatumParamProvider> Clone() const;
    virtual bool IsWGS84Ref() const;
    virtual bool CanTransform() const;
    virtual TDatumTransformation Transformation() const;

private:
    TDatumEnum fDatum;
};

// Moves geographic coordinates from one datum to another. Only equal datums are supported, where
// it only changes the angle unit.
class TDatumConverter {
public:
    bool Convert(const TBaseDatumParamProvider& aFrom, const TBaseDatumParamProvider& aTo, double& aLat,
                 double& aLon) const;
};
