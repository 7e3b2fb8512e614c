/*
 * Projects between latitude/longitude and transverse Mercator grid coordinates, with UTM built on
 * top and the UTM zone rules alongside. The TM base derives ellipsoid coefficients whenever the
 * datum changes and uses them in the forward and inverse series. UTM fixes scale 0.9996 and false
 * easting 500000, takes the central meridian from the zone and the false northing from its sign,
 * and can pack the zone into the easting's leading digits. Inside the series lengths are meters
 * and angles radians; units are converted only at the edges.
 */
#include "coords/CoordConvUTM.h"

#include "services/Errlog.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;

bool AllFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// ---- transverse Mercator ----

TBaseTMCoordinateConverter::TBaseTMCoordinateConverter() {
    // The base constructor installs its default datum provider without calling DatumChanged, so
    // the coefficients for that default are computed here.
    DatumChanged();
}

void TBaseTMCoordinateConverter::DatumChanged() {
    double a, f;
    fDatumParamProvider->GetEllipsoidParam(a, f);
    radiusOfEllipsoid = a;
    // e2 is the first eccentricity squared, derived from the flattening, and eccentrSqPr the
    // second; the coefM terms form the meridian-arc series in e2 and the coefL1 terms the
    // footpoint-latitude series in e1.
    const double e2 = 2 * f - f * f;
    const double e4 = e2 * e2, e6 = e4 * e2;
    eccentrSq = e2;
    eccentrSqPr = e2 / (1 - e2);
    coefM_1 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    coefM_2 = -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024);
    coefM_3 = 15 * e4 / 256 + 45 * e6 / 1024;
    coefM_4 = -35 * e6 / 3072;
    const double r = std::sqrt(1 - e2);
    e1 = (1 - r) / (1 + r);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
    coefL1_1 = 3 * e1 / 2 - 27 * e1_3 / 32;
    coefL1_2 = 21 * e1_2 / 16 - 55 * e1_4 / 32;
    coefL1_3 = 151 * e1_3 / 96;
    coefL1_4 = 1097 * e1_4 / 512;
}

double TBaseTMCoordinateConverter::MeridianArc(double phi) const {
    return radiusOfEllipsoid * (coefM_1 * phi + coefM_2 * std::sin(2 * phi) + coefM_3 * std::sin(4 * phi) +
                                coefM_4 * std::sin(6 * phi));
}

bool TBaseTMCoordinateConverter::SameProjection(const TBaseCoordinateConverter& aOther) const {
    auto* o = dynamic_cast<const TBaseTMCoordinateConverter*>(&aOther);
    // The ellipsoid is compared through eccentrSq alone, and the central meridian and origin
    // through the virtual accessors, so two UTM converters in different zones differ.
    return o && kScale == o->kScale && FE == o->FE && FN == o->FN &&
           CentralMeridian() == o->CentralMeridian() && LatitudeOfOrigin() == o->LatitudeOfOrigin() &&
           eccentrSq == o->eccentrSq;
}

void TBaseTMCoordinateConverter::ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) {
    TBaseCoordinateConverter::ReadCoordinateSystemDef(aSource);
    if (auto* cart = dynamic_cast<const TCoordinateSystemDef_Cartesian*>(&aSource)) {
        fXYUnits = cart->LengthUnits();
        // Only cartesian definitions carry a length unit and a longitude limit; any other
        // definition leaves the current values.
        fValidLongitudeOffset = cart->ValidLongitudeOffset();
    }
}

void TBaseTMCoordinateConverter::WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const {
    TBaseCoordinateConverter::WriteCoordinateSystemDef(aDestination);
    if (auto* cart = dynamic_cast<TCoordinateSystemDef_Cartesian*>(&aDestination)) {
        cart->SetLengthUnits(fXYUnits);
        cart->SetValidLongitudeOffset(fValidLongitudeOffset);
    }
}

double TBaseTMCoordinateConverter::ConvertUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                                                 double aValue) const {
    if (dynamic_cast<const TBaseTMCoordinateConverter*>(&aCoordinateConverterTo))
        return ConvertLength(aValue, fXYUnits, aCoordinateConverterTo.XYUnits());
    return aValue;
}

bool TBaseTMCoordinateConverter::GeoToCartesian(double lat, double lon, double& x, double& y) {
    const double latDeg = ConvertAngle(lat, fLLUnits, auDecDegrees);
    const double lonDeg = ConvertAngle(lon, fLLUnits, auDecDegrees);
    if (!AllFinite({latDeg, lonDeg}))
        return Fail("Latitude or longitude is not a number");
    if (std::fabs(latDeg) > 90 || std::fabs(lonDeg) > 180)
        return Fail("Latitude or longitude is out of range");
    // Example: zone 0 with latitude -33 and longitude 18 picks zone -34, whose false northing
    // becomes 10000000 and central meridian 21.
    if (!ValidZone()) {
        // Zone 0 asks for the zone of the position; any other invalid zone is an error of the
        // caller and must not be replaced silently.
        if (fZoneCode != 0)
            return Fail("Invalid zone " + std::to_string(fZoneCode));
        SetZoneCode(ZoneFromPosition(latDeg, lonDeg));
    }

    const double phi = latDeg * DegToRad;
    double lambda = lonDeg * DegToRad;
    const double lambda0 = CentralMeridian() * DegToRad;
    // Moves the longitude to the near side of the central meridian: 179 in zone 1 (central -177)
    // is 356 degrees away, so it becomes -181, only 4 away.
    if (std::fabs(lambda - lambda0) > Pi)
        lambda += lambda <= 0 ? 2 * Pi : -2 * Pi;
    // A limit of 0 or less turns this check off.
    if (fValidLongitudeOffset > 0 && std::fabs(lambda - lambda0) > fValidLongitudeOffset * DegToRad)
        return Fail("Longitude is too far from the central meridian");

    const double a = radiusOfEllipsoid, e2 = eccentrSq, ep2 = eccentrSqPr;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
    const double T = tanPhi * tanPhi;
    const double C = ep2 * cosPhi * cosPhi;
    // A is the longitude offset from the central meridian scaled by cos(phi), the variable of the
    // easting and northing series below.
    const double A = (lambda - lambda0) * cosPhi;
    const double N = a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    const double M = MeridianArc(phi);
    const double M0 = MeridianArc(LatitudeOfOrigin() * DegToRad);
    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;

    const double xm =
        kScale * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A5 / 120) + FE;
    const double ym = kScale * (M - M0 +
                                N * tanPhi *
                                    (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                                     (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A6 / 720)) +
                      FN;
    if (!AllFinite({xm, ym}))
        return Fail("Arithmetic error in the forward projection");
    x = ConvertLength(xm, luMeters, fXYUnits);
    y = ConvertLength(ym, luMeters, fXYUnits);
    return true;
}

bool TBaseTMCoordinateConverter::CartesianToGeo(double x, double y, double& lat, double& lon) {
    // Grid coordinates give no position to choose a zone from, so any invalid zone fails here.
    if (!ValidZone())
        return Fail("Invalid zone " + std::to_string(fZoneCode));
    const double xm = ConvertLength(x, fXYUnits, luMeters);
    const double ym = ConvertLength(y, fXYUnits, luMeters);
    if (!AllFinite({xm, ym}))
        return Fail("Coordinate is not a number");

    const double a = radiusOfEllipsoid, e2 = eccentrSq, ep2 = eccentrSqPr;
    const double M0 = MeridianArc(LatitudeOfOrigin() * DegToRad);
    // The meridian distance of the origin plus the unscaled northing offset, divided by a *
    // coefM_1, gives mu; the series then turns it into the footpoint latitude phi1.
    const double mu = (M0 + (ym - FN) / kScale) / (a * coefM_1);
    const double phi1 = mu + coefL1_1 * std::sin(2 * mu) + coefL1_2 * std::sin(4 * mu) +
                        coefL1_3 * std::sin(6 * mu) + coefL1_4 * std::sin(8 * mu);
    const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1), tanPhi1 = std::tan(phi1);
    const double C1 = ep2 * cosPhi1 * cosPhi1;
    const double T1 = tanPhi1 * tanPhi1;
    const double w = 1 - e2 * sinPhi1 * sinPhi1;
    const double N1 = a / std::sqrt(w);
    const double R1 = a * (1 - e2) / std::pow(w, 1.5);
    // D is the easting offset from FE measured in the scaled prime-vertical radius at the
    // footpoint, the variable of the latitude and longitude series.
    const double D = (xm - FE) / (N1 * kScale);
    const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;

    const double phi =
        phi1 -
        (N1 * tanPhi1 / R1) * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24 +
                               (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D6 / 720);
    double lambda = CentralMeridian() * DegToRad +
                    (D - (1 + 2 * T1 + C1) * D3 / 6 +
                     (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D5 / 120) /
                        cosPhi1;
    // Near the poles cos(phi1) reaches 0 and the series gives infinities or NaN, which no range
    // test below would catch.
    if (!AllFinite({phi, lambda}))
        return Fail("Arithmetic error in the inverse projection");
    // Wraps the longitude once into [-pi, pi]; for example 190 degrees becomes -170.
    if (lambda > Pi)
        lambda -= 2 * Pi;
    else if (lambda < -Pi)
        lambda += 2 * Pi;
    if (std::fabs(phi) > Pi / 2 || std::fabs(lambda) > Pi)
        return Fail("Result is out of range");
    if (fValidLongitudeOffset > 0) {
        // Takes the shorter way round, so 179 and -179 degrees are 2 degrees apart.
        double d = std::fabs(lambda - CentralMeridian() * DegToRad);
        if (d > Pi)
            d = 2 * Pi - d;
        if (d > fValidLongitudeOffset * DegToRad)
            return Fail("Longitude is too far from the central meridian");
    }
    lat = ConvertAngle(phi, auRadians, fLLUnits);
    lon = ConvertAngle(lambda, auRadians, fLLUnits);
    return true;
}

// ---- UTM ----

TUTMCoordinateConverter::TUTMCoordinateConverter() {
    // Fixed UTM constants; the central meridian and the false northing still depend on the zone.
    kScale = 0.9996;
    FE = 500000.0;
    FN = 0.0;
}

// A positive zone is northern and gets false northing 0, a negative one southern with 10000000.
void TUTMCoordinateConverter::ZoneChanged() {
    // Zone 0 keeps the false northing: the zone is chosen later, from the position.
    if (fZoneCode > 0)
        FN = 0.0;
    else if (fZoneCode < 0)
        FN = 10000000.0;
}

bool TUTMCoordinateConverter::CheckZone(int aZone) const {
    return TUTMZoneCalculator::CheckZone(aZone);
}

int TUTMCoordinateConverter::ZoneFromPosition(double aLatDeg, double aLonDeg) const {
    try {
        return TUTMZoneCalculator::CalculateZone(aLatDeg, aLonDeg);
    }
    KAVREL_WRAP("TUTMCoordinateConverter.FindZone")
}

double TUTMCoordinateConverter::CentralMeridian() const {
    // Zone 33 gives (33 - 30) * 6 - 3 = 15 and zone 1 gives -177; the zone's sign only chooses the
    // hemisphere.
    return (std::abs(fZoneCode) - 30) * 6.0 - 3.0;
}

bool TUTMCoordinateConverter::SameProjection(const TBaseCoordinateConverter& aOther) const {
    auto* o = dynamic_cast<const TUTMCoordinateConverter*>(&aOther);
    // Whether the zone is packed into the easting must match as well, on top of the TM parameters.
    return o && fZoneInX == o->fZoneInX && TBaseTMCoordinateConverter::SameProjection(aOther);
}

void TUTMCoordinateConverter::ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) {
    TBaseTMCoordinateConverter::ReadCoordinateSystemDef(aSource);
    if (auto* utm = dynamic_cast<const TCoordinateSystemDef_UTM*>(&aSource)) {
        // SetZoneCode rather than a plain store, so ZoneChanged sets the false northing for the
        // definition's zone.
        SetZoneCode(utm->Zone());
        fZoneInX = utm->ZoneInX();
    }
}

void TUTMCoordinateConverter::WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const {
    TBaseTMCoordinateConverter::WriteCoordinateSystemDef(aDestination);
    if (auto* utm = dynamic_cast<TCoordinateSystemDef_UTM*>(&aDestination)) {
        utm->SetZone(fZoneCode);
        utm->SetZoneInX(fZoneInX);
    }
}

bool TUTMCoordinateConverter::GeoToCartesian(double lat, double lon, double& x, double& y) {
    double xx, yy;
    if (!TBaseTMCoordinateConverter::GeoToCartesian(lat, lon, xx, yy))
        return false;
    // The check is in meters whatever fXYUnits is: eastings 150000 to 850000 and northings 0 to
    // 10000000.
    if (fCartesianValidate && !TUTMZoneCalculator::ValidXYCoordinate(ConvertLength(xx, fXYUnits, luMeters),
                                                                     ConvertLength(yy, fXYUnits, luMeters)))
        return Fail("UTM coordinate outside the valid area");
    if (fZoneInX) {
        // The logarithm below needs a positive easting.
        if (xx <= 0)
            return Fail("Easting cannot carry the zone");
        // Puts the zone above the easting's leading digit: 500000 has 6 digits, so zone 33 adds 33
        // * 10^6 and gives 33500000; a southern zone then negates it.
        xx += std::pow(10.0, std::floor(std::log10(std::fabs(xx))) + 1) * std::abs(fZoneCode);
        if (fZoneCode < 0)
            xx = -xx;
    }
    x = xx;
    y = yy;
    return true;
}

bool TUTMCoordinateConverter::CartesianToGeo(double x, double y, double& lat, double& lon) {
    // Undoes the packing: -33500000 in zone -33, divided by the zone, is about 1015152, so the
    // power is 10^6; -33500000 minus -33 * 10^6 is -500000, and fabs gives 500000.
    if (fZoneInX && ValidZone() && std::isfinite(x) && x != 0)
        x = std::fabs(x - std::pow(10.0, std::floor(std::log10(std::fabs(x / fZoneCode)))) * fZoneCode);
    if (fCartesianValidate && !TUTMZoneCalculator::ValidXYCoordinate(ConvertLength(x, fXYUnits, luMeters),
                                                                     ConvertLength(y, fXYUnits, luMeters)))
        return Fail("UTM coordinate outside the valid area");
    return TBaseTMCoordinateConverter::CartesianToGeo(x, y, lat, lon);
}

// ---- zone rules ----

int TUTMZoneCalculator::CalculateZone(double aLatitude, double aLongitude) {
    try {
        // Written so that NaN fails the checks too.
        CheckAssertion(aLatitude >= -90 && aLatitude <= 90, "Latitude is out of range: [-90, 90]");
        CheckAssertion(aLongitude >= -180 && aLongitude <= 180, "Longitude is out of range: [-180, 180]");
        // Six-degree bands counted from -180: longitude 15 gives trunc(2.5) + 31 = 33 and -177
        // gives -29 + 30 = 1; 180 would give 61 and -180 0, both clamped below.
        int z = static_cast<int>(std::trunc(aLongitude / 6)) + (aLongitude >= 0 ? 31 : 30);
        if (z == 61)
            z = 60;
        else if (z == 0)
            z = 1;
        // A southern latitude gives a negative zone; latitude 0 counts as northern.
        return aLatitude < 0 ? -z : z;
    }
    KAVREL_WRAP("TUTMZoneCalculator.CalculateZone")
}

bool TUTMZoneCalculator::CheckZone(int Value) {
    return (Value >= 1 && Value <= 60) || (Value >= -60 && Value <= -1);
}

int TUTMZoneCalculator::NextUTMZone(int Value) {
    if (!CheckZone(Value))
        return 0;
    // Wraps around within the same hemisphere; an invalid zone yields 0.
    if (Value == 60)
        return 1;
    if (Value == -60)
        return -1;
    return Value > 0 ? Value + 1 : Value - 1;
}

int TUTMZoneCalculator::PreviousUTMZone(int Value) {
    if (!CheckZone(Value))
        return 0;
    if (Value == 1)
        return 60;
    if (Value == -1)
        return -60;
    return Value > 0 ? Value - 1 : Value + 1;
}

bool TUTMZoneCalculator::ValidXYCoordinate(double aX, double aY) {
    return aX >= 150000 && aX <= 850000 && aY >= 0 && aY <= 10000000;
}

void TUTMZoneCalculator::CorrectGeoCoordinates(int aZone, double& aLat, double& aLong) {
    if (!CheckZone(aZone))
        return;
    // A southern zone forces a southern latitude, and zones 1 to 30, whose central meridians lie
    // west of 0, force a western longitude.
    if (aZone < 0)
        aLat = -std::fabs(aLat);
    if (std::abs(aZone) <= 30)
        aLong = -std::fabs(aLong);
}

double TUTMZoneCalculator::CorrectXCoordinate(int aZone, double aX) {
    if (!std::isfinite(aX) || aZone == 0 || aX == 0)
        return aX;
    // Strips a packed zone only when the quotient reaches 7 digits: 33500000 in zone 33 gives k =
    // 6 and returns 500000, while a plain 500000 gives k = 4 and comes back unchanged.
    const double k = std::floor(std::log10(std::fabs(aX / aZone)));
    if (k >= 6)
        aX = std::fabs(aX - aZone * std::pow(10.0, k));
    return aX;
}
