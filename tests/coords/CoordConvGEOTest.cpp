// Degree-minute-second helpers, degree formatting and unit tables.

#include "coords/CoordConvGEO.h"
#include "coords/CoordUnits.h"

#include <gtest/gtest.h>

#include <clocale>

// Each value is split twice: once into whole seconds that are rounded and then carried, and once
// into unrounded fractional seconds. For example, 10.999999 degrees is 10° 59' 59.9964", and
// rounding the seconds to 60 carries them up to 11° 0' 0".
TEST(DegreesMinutesSeconds, DecimalToDiscrete) {
    struct Case {
        double value;
        int d, m, s; // integer seconds, rounded and carried
        int fd, fm;
        double fs; // fractional seconds
        // True only for positive input; the degree, minute and second parts always come back
        // without a sign.
        bool northOrEast;
    };
    const Case cases[] = {
        {10.999999, 11, 0, 0, 10, 59, 59.9964, true},
        {-12.5, 12, 30, 0, 12, 30, 0.0, false},
        {0.0, 0, 0, 0, 0, 0, 0.0, false}, // zero counts as south or west
        {45.508333333, 45, 30, 30, 45, 30, 30.0, true},
        {-73.99999, 74, 0, 0, 73, 59, 59.964, false}, // carried into the degrees
        {5.7416805556, 5, 44, 30, 5, 44, 30.05, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int d, m, s;
        bool ne;
        TLatLongConvertor::DecimalToDiscrete(c.value, d, m, s, ne);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ne, c.northOrEast);

        double fs;
        // The overload with double seconds does no rounding, so -73.99999 stays 73° 59' 59.964"
        // instead of carrying to 74°.
        TLatLongConvertor::DecimalToDiscrete(c.value, d, m, fs, ne);
        EXPECT_EQ(d, c.fd);
        EXPECT_EQ(m, c.fm);
        EXPECT_NEAR(fs, c.fs, 1e-3);
    }

    // 12° 30' 36" is 12 + 0.5 + 0.01 = 12.51. The hemisphere flag sets the sign, and even negative
    // degree and minute parts with true give +12.51.
    double back;
    TLatLongConvertor::DiscreteToDecimal(12, 30, 36, false, back);
    EXPECT_DOUBLE_EQ(back, -12.51);
    TLatLongConvertor::DiscreteToDecimal(-12, -30, 36.0, true, back);
    EXPECT_DOUBLE_EQ(back, 12.51);
}

// Setting the decimal value recomputes the parts: -33.925 is 33° 55' 30" south. DecimalDegrees
// then reports the magnitude, and SignedDegrees reports the sign.
TEST(DegreesMinutesSeconds, ObjectRecomputesTheOtherSide) {
    TLatLongConvertor c;
    c.SetDecimalDegrees(-33.925);
    EXPECT_EQ(c.Degrees(), 33);
    EXPECT_EQ(c.Minutes(), 55);
    EXPECT_EQ(c.Seconds(), 30);
    EXPECT_FALSE(c.North_Or_East());
    EXPECT_DOUBLE_EQ(c.DecimalDegrees(), 33.925);

    // Changing only the minutes keeps the degrees, seconds and hemisphere, which leaves 33 +
    // 30/3600 in magnitude and a negative signed value.
    c.SetMinutes(0);
    EXPECT_NEAR(c.DecimalDegrees(), 33.0 + 30.0 / 3600, 1e-12);
    EXPECT_NEAR(c.SignedDegrees(), -(33.0 + 30.0 / 3600), 1e-12);
    c.SetDecimalDegrees(10);
    EXPECT_TRUE(c.North_Or_East());
}

// The hemisphere letter comes from the sign (N/S for latitude, E/W for longitude), and the seconds
// are printed with two decimals after the same carry as DecimalToDiscrete.
TEST(DegreesMinutesSeconds, FormatDegrees) {
    struct Case {
        bool latitude;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {true, -12.5, "12\u00B0 30' 0.00\" S"},
        {false, -73.6, "73\u00B0 36' 0.00\" W"},
        {false, 18.4, "18\u00B0 24' 0.00\" E"},
        {true, 45.508333333, "45\u00B0 30' 30.00\" N"},
        // Seconds that round up to 60.00 carry into the minutes and degrees.
        {true, 10.999999, "11\u00B0 0' 0.00\" N"},
        {true, 10.4999999, "10\u00B0 30' 0.00\" N"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDegrees(c.latitude, c.value), c.text) << c.value;
}

TEST(DegreesMinutesSeconds, FormatDegreesIgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string text = FormatDegrees(true, 45.508472222);
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Even under a decimal-comma locale the seconds must print with a point: 0.508472222 degrees
    // is 30' 30.50".
    EXPECT_EQ(text, "45\u00B0 30' 30.50\" N");
}

TEST(CoordinateUnits, LengthAndAngleFactors) {
    // The first argument is the target unit: one metre is 3.2808 SI feet, and one mile is 1609.265
    // metres.
    EXPECT_NEAR(LengthUnitFactor(luSIFeet, luMeters), 3.280839895, 1e-9);
    EXPECT_DOUBLE_EQ(LengthUnitFactor(luMeters, luMiles), 1609.265);
    EXPECT_DOUBLE_EQ(LengthUnitFactor(luUSSurveyFeet, luUSSurveyFeet), 1.0);
    // The inch here is 0.0254000508 m, so there are 0.01 / 0.0254000508 inches in a centimetre.
    EXPECT_NEAR(LengthUnitFactor(luInch, luCentimeter), 0.01 / 0.0254000508, 1e-12);
    // Every pair of the table is consistent with going through metres.
    for (int to = 0; to < LengthUnitsCount; ++to)
        for (int from = 0; from < LengthUnitsCount; ++from)
            EXPECT_NEAR(LengthUnitFactor(TLengthUnits(to), TLengthUnits(from)) *
                            LengthUnitFactor(TLengthUnits(from), TLengthUnits(to)),
                        1.0, 1e-12);

    // ConvertAngle takes (value, from, to): one degree is 3600 seconds, and one radian is
    // 180·3600/π ≈ 206264.806 seconds.
    EXPECT_DOUBLE_EQ(ConvertAngle(1, auDecDegrees, auDecSeconds), 3600);
    EXPECT_NEAR(ConvertAngle(1, auRadians, auDecSeconds), 206264.806247096, 1e-6);
    EXPECT_NEAR(ConvertAngle(ConvertAngle(-73.6, auDecDegrees, auRadians), auRadians, auDecDegrees), -73.6,
                1e-13);
    EXPECT_STREQ(LengthUnitShortName(luBritYard), "by");
    EXPECT_STREQ(AngleUnitName(auRadians), "Radians");
}

// Decimals depend on the unit: one for metres and centimetres, three for kilometres and miles,
// five for inches. A tiny negative such as -0.01 m prints as "0.0" with no sign.
TEST(CoordinateUnits, DisplayPatterns) {
    struct Case {
        double value;
        TLengthUnits unit;
        const char* text;
    };
    const Case cases[] = {
        {609377.347, luMeters, "609377.3"}, {1.5, luKiloMeters, "1.500"}, {0.1234567, luInch, "0.12346"},
        {2.0, luCentimeter, "2.0"},         {-0.01, luMeters, "0.0"},     {12.25, luMiles, "12.250"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWithPattern(c.value, LengthDisplayFormat(c.unit)), c.text) << c.value;
    EXPECT_EQ(FormatWithPattern(-73.6, GeoDisplayFormat()), "-73.6");
}
