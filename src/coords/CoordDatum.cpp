/*
 * Holds the ellipsoid and datum tables and the lookups over them, and answers datum questions for
 * a TBaseDatumParamProvider. A provider stores only its TDatumEnum, and every query goes enum to
 * datum row, then for ellipsoid parameters datum row to ellipsoid row. Datum conversion succeeds
 * only when nothing has to move.
 */
#include "coords/CoordDatum.h"

#include "services/Errlog.h"

#include <array>

namespace {

// Row order must follow TEllipsoidEnum, because EllipsoidRecord indexes this array by the enum
// value. The two sphere rows have inverse flattening 0, which Flattening turns into flattening 0.
const std::array<TEllipsoidRecord, 9> Ellipsoids = {{
    {"WGS 1984", "WE", 6378137.0, 298.257223563},
    {"WGS 1972", "WD", 6378135.0, 298.26},
    {"GRS 1980", "RF", 6378137.0, 298.257222101},
    {"Clarke 1866", "CC", 6378206.4, 294.9786982},
    {"Clarke 1880", "CD", 6378249.145, 293.465},
    {"International 1924", "IN", 6378388.0, 297.0},
    {"Bessel 1841", "BR", 6377397.155, 299.1528128},
    {"Sphere 6370000", "SA", 6370000.0, 0.0},
    {"Sphere 6370997", "SB", 6370997.0, 0.0},
}};

// Row order must follow TDatumEnum, and each row's ID field repeats its own index. DHDN is the
// only row with non-zero rotations and scale difference.
const std::array<TGeoDatumRecord, 9> Datums = {{
    {"Adindan, Burkina Faso", "ADI-E", elClarke1880, -118, -14, 218, "Burkina Faso", 25, 25, 25, 1,
     deAdindan_Burkina_Faso, 0, 0, 0, 0},
    {"World Geodetic System 1984", "WGS84", elWGS84, 0, 0, 0, "Global Definition", 0, 0, 0, 0,
     deWGS_1984_Global_Definition, 0, 0, 0, 0},
    {"Zanderij, Suriname", "ZAN", elInternational1924, -265, 120, -358, "Suriname", 5, 5, 8, 20,
     deZanderij_Suriname, 0, 0, 0, 0},
    {"Sphere, radius 6370000 m", "SPH1", elSphere6370000, 0, 0, 0, "", -1, -1, -1, 0, deSphere_6370000, 0, 0,
     0, 0},
    {"Sphere, radius 6370997 m", "SPH2", elSphere6370997, 0, 0, 0, "", -1, -1, -1, 0, deSphere_6370997, 0, 0,
     0, 0},
    {"Unknown (WGS-84 will be used)", "UNK", elWGS84, 0, 0, 0, "", -1, -1, -1, 0, deUnknown, 0, 0, 0, 0},
    {"Potsdam Datum / DHDN", "DHDN", elBessel1841, 582, 105, 414, "Germany", -1, -1, -1, 0, dePotsdamDHDN,
     1.04, 0.35, -3.08, 8.3},
    {"European Terrestrial Reference System 1989", "ETRS89", elGRS80, 0, 0, 0, "Europe", -1, -1, -1, 0,
     deETRS89, 0, 0, 0, 0},
    {"Custom", "CUST", elWGS84, 0, 0, 0, "", -1, -1, -1, 0, deCustom, 0, 0, 0, 0},
}};

} // namespace

const TEllipsoidRecord& EllipsoidRecord(TEllipsoidEnum aEllipsoid) {
    // at() throws std::out_of_range for any value outside 0..8 instead of reading past the table.
    return Ellipsoids.at(aEllipsoid);
}

const TGeoDatumRecord& DatumRecord(TDatumEnum aDatum) {
    return Datums.at(aDatum);
}

void TBaseDatumParamProvider::GetEllipsoidParam(double& aRadius, double& aFlattening) const {
    // The custom datum is refused here; its table row would otherwise hand out WGS 84 values.
    CheckAssertion(fDatum != deCustom, "Custom datum cannot be used");
    // This is a two-step lookup. For example, dePotsdamDHDN leads to elBessel1841, giving a =
    // 6377397.155 and flattening 1/299.1528128.
    const TEllipsoidRecord& e = EllipsoidRecord(DatumRecord(fDatum).EllipsoidID);
    aRadius = e.a;
    aFlattening = e.Flattening();
}

// The shifts are returned as stored, in metres; WGS 84, unknown and the spheres give 0, 0, 0.
void TBaseDatumParamProvider::GetShiftsD(double& dX, double& dY, double& dZ) const {
    const TGeoDatumRecord& d = DatumRecord(fDatum);
    dX = d.dX;
    dY = d.dY;
    dZ = d.dZ;
}

void TBaseDatumParamProvider::GetRotation(double& rX, double& rY, double& rZ) const {
    const TGeoDatumRecord& d = DatumRecord(fDatum);
    rX = d.rX;
    rY = d.rY;
    rZ = d.rZ;
}

// Only the enum values are compared, so two providers of the same datum are always the same.
bool TBaseDatumParamProvider::IsSame(const TBaseDatumParamProvider& aComp) const {
    return fDatum == aComp.fDatum;
}

std::unique_ptr<TBaseDatumParamProvider> TBaseDatumParamProvider::Clone() const {
    // The clone is a new base provider of the same datum, owned by the caller.
    return std::make_unique<TBaseDatumParamProvider>(fDatum);
}

bool TBaseDatumParamProvider::IsWGS84Ref() const {
    // Unknown counts as WGS 84 because its row uses the WGS 84 ellipsoid with zero shifts.
    return fDatum == deWGS_1984_Global_Definition || fDatum == deUnknown;
}

bool TBaseDatumParamProvider::CanTransform() const {
    return fDatum != deCustom;
}

TDatumTransformation TBaseDatumParamProvider::Transformation() const {
    // Every datum that is not WGS 84 or unknown reports Molodensky, the custom datum included;
    // Bursa-Wolf is never returned here.
    return IsWGS84Ref() ? dtrNone : dtrMolodensky;
}

bool TDatumConverter::Convert(const TBaseDatumParamProvider& aFrom, const TBaseDatumParamProvider& aTo,
                              double& aLat, double& aLon) const {
    // WGS 84 and "unknown" share the ellipsoid and need no shift; anything else would need a
    // datum transformation, which the program never asks for.
    if (aFrom.IsSame(aTo) || (aFrom.IsWGS84Ref() && aTo.IsWGS84Ref()))
        return true;
    // Every other pair fails and leaves aLat and aLon as they were.
    return false;
}
