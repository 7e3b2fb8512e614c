/*
 * Holds compile-time factor tables and the helpers over them. Length conversions come from an 8 x
 * 8 table built from metres per unit. Angle conversions come from seconds per unit, except that
 * degrees and radians convert directly through pi. Unit names and display patterns are lookups by
 * enum value. FormatWithPattern renders a value under one of the display patterns: the count of
 * zeros gives the required decimals and the count of all characters after the point gives the most
 * decimals.
 */
#include "coords/CoordUnits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Entries must follow the order of TLengthUnits. The inch is the survey inch, a twelfth of the
// survey foot: 0.3048006096 / 12 = 0.0254000508.
constexpr std::array<double, LengthUnitsCount> MetresPer = {
    0.3048006096, // US survey foot
    0.3048,       // foot
    1.0,          // metre
    1000.0,       // kilometre
    1609.265,     // mile as the program has always used it (not the international 1609.344)
    0.9144,       // British yard
    0.0254000508, // inch
    0.01,         // centimetre
};

// Entry t[to][from] is metres per source unit over metres per target unit. For example,
// t[luMeters][luKiloMeters] = 1000 / 1 = 1000. The diagonal is set to exactly 1 so that converting
// a unit to itself introduces no rounding.
constexpr auto MakeLengthTable() {
    std::array<std::array<double, LengthUnitsCount>, LengthUnitsCount> t{};
    for (int to = 0; to < LengthUnitsCount; ++to)
        for (int from = 0; from < LengthUnitsCount; ++from)
            t[to][from] = to == from ? 1.0 : MetresPer[from] / MetresPer[to];
    return t;
}
constexpr auto LengthTable = MakeLengthTable();

// Seconds per unit, in TAngleUnits order; the radian entry is 180 * 3600 / pi.
constexpr std::array<double, AngleUnitsCount> SecondsPer = {1.0, 3600.0, 206264.806247096};

} // namespace

const char* LengthUnitName(TLengthUnits aUnit) {
    static const char* names[] = {"US Survey Feet", "Feet",         "Meters", "Kilometers",
                                  "Miles",          "British Yard", "Inch",   "Centimeter"};
    // There is no range check; aUnit must be one of the 8 enum values. The same holds for the
    // other name lookups.
    return names[aUnit];
}

const char* LengthUnitShortName(TLengthUnits aUnit) {
    static const char* names[] = {"us ft", "ft", "m", "km", "ml", "by", "in", "cm"};
    return names[aUnit];
}

const char* AngleUnitName(TAngleUnits aUnit) {
    static const char* names[] = {"Seconds", "Degrees", "Radians"};
    return names[aUnit];
}

const char* AngleUnitShortName(TAngleUnits aUnit) {
    static const char* names[] = {"sec", "deg", "rad"};
    return names[aUnit];
}

double LengthUnitFactor(TLengthUnits aTo, TLengthUnits aFrom) {
    return LengthTable[aTo][aFrom];
}

double ConvertLength(double aValue, TLengthUnits aFrom, TLengthUnits aTo) {
    return aFrom == aTo ? aValue : aValue * LengthTable[aTo][aFrom];
}

double AngleUnitFactor(TAngleUnits aTo, TAngleUnits aFrom) {
    // For example, degrees to seconds is SecondsPer[degrees] / SecondsPer[seconds] = 3600 / 1 =
    // 3600.
    return aTo == aFrom ? 1.0 : SecondsPer[aFrom] / SecondsPer[aTo];
}

double ConvertAngle(double aValue, TAngleUnits aFrom, TAngleUnits aTo) {
    if (aFrom == aTo)
        return aValue;
    // Radians to degrees and back use the exact constant so that round trips stay exact.
    if (aFrom == auRadians && aTo == auDecDegrees)
        return aValue * 180.0 / std::numbers::pi;
    if (aFrom == auDecDegrees && aTo == auRadians)
        return aValue * std::numbers::pi / 180.0;
    // Seconds to or from degrees and radians go through the table, so the radian cases use the
    // rounded constant.
    return aValue * AngleUnitFactor(aTo, aFrom);
}

// Feet and metres show one decimal, and kilometres and miles three. Yards, inches and centimetres
// show one to five decimals.
const char* LengthDisplayFormat(TLengthUnits aUnit) {
    switch (aUnit) {
    case luUSSurveyFeet:
    case luSIFeet:
    case luMeters:
        return "0.0";
    case luKiloMeters:
    case luMiles:
        return "0.000";
    default:
        return "0.0####";
    }
}

const char* GeoDisplayFormat() {
    return "0.0####";
}

// Only what follows the first '.' matters; the integer part of the pattern is ignored. For
// "0.0####", minDec is 1 and maxDec is 5, so 12.5 gives "12.50000", which is trimmed to "12.5".
std::string FormatWithPattern(double aValue, const char* aPattern) {
    const char* dot = std::strchr(aPattern, '.');
    int minDec = 0, maxDec = 0;
    if (dot) {
        // A '0' is a required decimal; any character after the point counts toward the maximum.
        for (const char* p = dot + 1; *p; ++p) {
            if (*p == '0')
                ++minDec;
            ++maxDec;
        }
    }
    char buf[64];
    // Rounds to maxDec decimals in fixed notation; a pattern without a point gives an integer
    // string.
    auto res = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, maxDec);
    std::string s(buf, res.ptr);
    // Trimming happens only when the pattern has optional decimals; otherwise the fixed width
    // stays, as in "0.000" giving "2.500".
    if (maxDec > minDec) {
        // Optional decimals: drop trailing zeros down to the required ones.
        std::size_t point = s.find('.');
        if (point != std::string::npos) {
            std::size_t keep = point + 1 + minDec;
            while (s.size() > keep && s.back() == '0')
                s.pop_back();
            // With no required decimals, a value whose decimals are all zero loses the point too:
            // pattern "0.#" turns 4.0 into "4.0", then "4.", then "4".
            if (s.back() == '.')
                s.pop_back();
        }
    }
    // A result made only of '-', '0' and '.' is a rounded negative zero: "-0.00" becomes "0.00".
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) {
        if (s[0] == '-')
            s.erase(0, 1); // no negative zero on screen
    }
    return s;
}
