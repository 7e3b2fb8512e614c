/*
 * Implements the geographic converter, whose cartesian pair is just (longitude, latitude) rescaled
 * between its own angle unit and the lat/lon unit, plus degree-minute-second splitting, joining
 * and formatting. TLatLongConvertor keeps the magnitude in FDecimalDegrees and the parts in
 * FDegrees, FMinutes and FSeconds, with the sign held only in FNorth_Or_East, and each setter
 * recomputes the other side.
 */
#include "coords/CoordConvGEO.h"

#include "base/Rounding.h"

#include <charconv>
#include <cmath>

bool TGEOCoordinateConverter::CartesianToGeo(double x, double y, double& lat, double& lon) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return Fail("Coordinate is not a number");
    lon = ConvertAngle(x, fAngleUnits, fLLUnits);
    lat = ConvertAngle(y, fAngleUnits, fLLUnits);
    return true;
}

bool TGEOCoordinateConverter::GeoToCartesian(double lat, double lon, double& x, double& y) {
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return Fail("Coordinate is not a number");
    x = ConvertAngle(lon, fLLUnits, fAngleUnits);
    y = ConvertAngle(lat, fLLUnits, fAngleUnits);
    return true;
}

void TGEOCoordinateConverter::ReadCoordinateSystemDef(const TCoordinateSystemDef_Base& aSource) {
    TBaseCoordinateConverter::ReadCoordinateSystemDef(aSource);
    if (auto* geo = dynamic_cast<const TCoordinateSystemDef_GEO*>(&aSource)) {
        fAngleUnits = geo->AngleUnits();
        // Both units are set to the definition's angle unit, so after a read the two conversions
        // only pass values through until SetLLUnits changes fLLUnits.
        fLLUnits = geo->AngleUnits();
    }
}

void TGEOCoordinateConverter::WriteCoordinateSystemDef(TCoordinateSystemDef_Base& aDestination) const {
    TBaseCoordinateConverter::WriteCoordinateSystemDef(aDestination);
    if (auto* geo = dynamic_cast<TCoordinateSystemDef_GEO*>(&aDestination))
        geo->SetAngleUnits(fAngleUnits);
}

double TGEOCoordinateConverter::ConvertUnitTo(const TBaseCoordinateConverter& aCoordinateConverterTo,
                                              double aValue) const {
    // Only another geographic converter has an angle unit to convert to; for any other target the
    // value comes back unchanged.
    if (auto* geo = dynamic_cast<const TGEOCoordinateConverter*>(&aCoordinateConverterTo))
        return ConvertAngle(aValue, fAngleUnits, geo->fAngleUnits);
    return aValue;
}

namespace {

void SplitDegrees(double aDegrees, int& Deg, int& Min, double& Sec, bool& North_Or_East) {
    // Works on the magnitude and truncates each part; for -12.5 this gives 12, 30, 0.0 and a false
    // flag.
    North_Or_East = aDegrees > 0;
    double v = std::fabs(aDegrees);
    Deg = static_cast<int>(std::trunc(v));
    double minutes = (v - Deg) * 60.0;
    Min = static_cast<int>(std::trunc(minutes));
    Sec = (minutes - Min) * 60.0;
}

} // namespace

void TLatLongConvertor::DecimalToDiscrete(double aDegrees, int& Deg, int& Min, double& Sec,
                                          bool& North_Or_East) {
    SplitDegrees(aDegrees, Deg, Min, Sec, North_Or_East);
}

void TLatLongConvertor::DecimalToDiscrete(double aDegrees, int& Deg, int& Min, int& Sec,
                                          bool& North_Or_East) {
    double s;
    SplitDegrees(aDegrees, Deg, Min, s, North_Or_East);
    // Rounding can carry twice: 10.999999 splits to 10, 59, 59.9964, rounds to 60 seconds, becomes
    // 10, 60, 0 and finally 11, 0, 0.
    Sec = RoundInt(s);
    if (Sec == 60) {
        Sec = 0;
        ++Min;
    }
    if (Min == 60) {
        Min = 0;
        ++Deg;
    }
}

void TLatLongConvertor::DiscreteToDecimal(int Deg, int Min, double Sec, bool North_Or_East,
                                          double& aDegrees) {
    // The signs of the parts are dropped and only the flag sets the sign, so (12, 30, 0, false)
    // gives -12.5.
    aDegrees = std::abs(Deg) + std::abs(Min) / 60.0 + std::fabs(Sec) / 3600.0;
    if (!North_Or_East)
        aDegrees = -aDegrees;
}

void TLatLongConvertor::DiscreteToDecimal(int Deg, int Min, int Sec, bool North_Or_East, double& aDegrees) {
    DiscreteToDecimal(Deg, Min, static_cast<double>(Sec), North_Or_East, aDegrees);
}

void TLatLongConvertor::SetDecimalDegrees(double aValue) {
    if (aValue < 0)
        FNorth_Or_East = false;
    else if (aValue > 0)
        FNorth_Or_East = true;
    // Only the magnitude is split, so the flag from the split is not used and the hemisphere stays
    // as set above.
    FDecimalDegrees = std::fabs(aValue);
    bool ignored;
    DecimalToDiscrete(FDecimalDegrees, FDegrees, FMinutes, FSeconds, ignored);
}

void TLatLongConvertor::SetDegrees(int aValue) {
    FDegrees = aValue;
    PartsChanged();
}

void TLatLongConvertor::SetMinutes(int aValue) {
    FMinutes = aValue;
    PartsChanged();
}

void TLatLongConvertor::SetSeconds(int aValue) {
    FSeconds = aValue;
    PartsChanged();
}

void TLatLongConvertor::PartsChanged() {
    double v;
    // Passing true keeps the result a magnitude; the hemisphere stays in FNorth_Or_East.
    DiscreteToDecimal(FDegrees, FMinutes, FSeconds, true, v);
    FDecimalDegrees = v;
}

std::string FormatDegrees(bool isLatitude, double aDegrees) {
    int d, m;
    double s;
    bool northOrEast;
    TLatLongConvertor::DecimalToDiscrete(aDegrees, d, m, s, northOrEast);
    // Two decimals with "." whatever the process locale.
    auto twoDecimals = [](double v) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
        return std::string(buf, res.ptr);
    };
    std::string secText = twoDecimals(s);
    // Seconds just below 60 would print as "60.00"; carry them as the integer split does.
    if (secText == "60.00") {
        secText = "0.00";
        if (++m == 60) {
            m = 0;
            ++d;
        }
    }
    // The hemisphere comes from the split, so a value of 0 prints as S or W.
    const char* hemisphere = isLatitude ? (northOrEast ? "N" : "S") : (northOrEast ? "E" : "W");
    return std::to_string(d) + "\u00B0 " + std::to_string(m) + "' " + secText + "\" " + hemisphere;
}
