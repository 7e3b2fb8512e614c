#pragma once
// Length and angle units of the coordinate systems, with their names, factors and display formats.

#include <string>

enum TLengthUnits {
    luUSSurveyFeet,
    luSIFeet,
    luMeters,
    luKiloMeters,
    luMiles,
    luBritYard,
    luInch,
    luCentimeter
};
constexpr int LengthUnitsCount = 8;

enum TAngleUnits { auDecSeconds, auDecDegrees, auRadians };
constexpr int AngleUnitsCount = 3;

const char* LengthUnitName(TLengthUnits aUnit);
const char* LengthUnitShortName(TLengthUnits aUnit);
const char* AngleUnitName(TAngleUnits aUnit);
const char* AngleUnitShortName(TAngleUnits aUnit);

// Factor that turns a value in aFrom into aTo (from the 8 x 8 table indexed by target, source).
double LengthUnitFactor(TLengthUnits aTo, TLengthUnits aFrom);
double ConvertLength(double aValue, TLengthUnits aFrom, TLengthUnits aTo);
double AngleUnitFactor(TAngleUnits aTo, TAngleUnits aFrom);
double ConvertAngle(double aValue, TAngleUnits aFrom, TAngleUnits aTo);

// Display patterns: "0.0", "0.000" or "0.0####" (at least the zeros, up to the hashes as decimals).
const char* LengthDisplayFormat(TLengthUnits aUnit);
const char* GeoDisplayFormat();
// Applies such a pattern with "." as the decimal separator.
std::string FormatWithPattern(double aValue, const char* aPattern);
