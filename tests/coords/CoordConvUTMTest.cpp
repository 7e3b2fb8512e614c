// UTM on WGS 84, checked against GeographicLib as an independent implementation.

#include "coords/CoordConvUTM.h"
#include "coords/CoordConvGEO.h"
#include "coords/CoordConvProcessor.h"
#include "services/Errlog.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Used as an input that every range check must reject.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Reference easting and northing, false offsets included.
struct TRef {
    double x, y;
};

// GeographicLib's UTM for an explicit signed zone.
TRef ReferenceUTM(int zone, double lat, double lon) {
    double x, y;
    // The central meridian is 6·|zone| - 183 (zone 18 gives -75). GeographicLib returns x relative
    // to that meridian, so the 500000 false easting is added, plus a 10,000,000 false northing for
    // negative (southern) zones.
    GeographicLib::TransverseMercator::UTM().Forward(6.0 * std::abs(zone) - 183.0, lat, lon, x, y);
    return {x + 500000.0, y + (zone < 0 ? 10000000.0 : 0.0)};
}

void ReferenceGeo(int zone, double x, double y, double& lat, double& lon) {
    // The same offsets are removed before the inverse projection.
    GeographicLib::TransverseMercator::UTM().Reverse(6.0 * std::abs(zone) - 183.0, x - 500000.0,
                                                     y - (zone < 0 ? 10000000.0 : 0.0), lat, lon);
}

// Ground distance in metres between two nearby geographic points.
double GroundDistance(double lat1, double lon1, double lat2, double lon2) {
    // remainder folds the longitude difference into [-180, 180], so points on either side of the
    // antimeridian come out close together. The flat-earth scale of about 111320 m per degree is
    // only good for nearby points.
    double dLon = std::remainder(lon1 - lon2, 360.0);
    return std::hypot(lat1 - lat2, dLon * std::cos(lat1 * M_PI / 180)) * 111320.0;
}

// Zone 0 leaves the zone to the processor, which writes its choice back into the target definition
// (see TargetZone below).
TCoordinateSystemConversion GeoToUtm(int zone, TLengthUnits units = luMeters) {
    return TCoordinateSystemConversion(
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, units, zone));
}

TCoordinateSystemConversion UtmToGeo(int zone, TAngleUnits units = auDecDegrees) {
    return TCoordinateSystemConversion(
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, zone),
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, units));
}

int TargetZone(const TCoordinateSystemConversion& c) {
    // The reference form of dynamic_cast throws std::bad_cast if the target is not a UTM
    // definition.
    return dynamic_cast<const TCoordinateSystemDef_UTM&>(*c.ToCoordinateSystem()).Zone();
}

} // namespace

TEST(UTMConversion, ForwardAndInverseAgreeWithGeographicLib) {
    // Central meridians, zone edges (3 degrees off, and a little beyond), both hemispheres,
    // the equator, the usual latitude limits and the pole.
    struct Case {
        double lat, lon;
        int zone;
    };
    // A negative zone means the southern hemisphere. The cases include 3 degrees either side of a
    // central meridian, -0.0001 latitude counted as south, and the pole.
    const Case cases[] = {
        {45.5, -73.6, 18},   {0.0, 3.0, 31},     {0.0, 6.0, 31},     {0.0, 0.0, 31},       {-33.9, 18.4, -34},
        {-33.9, 15.0, -33},  {-45.0, 21.0, -34}, {60.0, -123.0, 10}, {60.0, -120.0, 10},   {84.0, 179.9, 60},
        {-80.0, -179.9, -1}, {51.5, -0.1, 30},   {10.0, 105.0, 48},  {-0.0001, 33.0, -36}, {90.0, 3.0, 31},
        {-60.0, 140.5, -54}, {35.0, 141.0, 54},  {20.0, -159.5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lat " << c.lat << " lon " << c.lon << " zone " << c.zone);
        TUTMCoordinateConverter conv;
        conv.SetZoneCode(c.zone);
        double x, y;
        ASSERT_TRUE(conv.GeoToCartesian(c.lat, c.lon, x, y));
        TRef ref = ReferenceUTM(c.zone, c.lat, c.lon);
        EXPECT_NEAR(x, ref.x, 0.002);
        EXPECT_NEAR(y, ref.y, 0.002);

        // Only the forward value is checked at the pole.
        if (std::fabs(c.lat) == 90.0)
            continue; // the longitude of the pole is undefined
        double lat, lon, refLat, refLon;
        // The inverse is fed the reference easting and northing, so forward errors do not add to
        // the inverse error.
        ASSERT_TRUE(conv.CartesianToGeo(ref.x, ref.y, lat, lon));
        ReferenceGeo(c.zone, ref.x, ref.y, refLat, refLon);
        EXPECT_LT(GroundDistance(lat, lon, refLat, refLon), 0.005);
    }
}

TEST(UTMConversion, ChosenZoneMatchesStandardZoneAwayFromExceptions) {
    // Latitudes run -79, -69.5, … 80.5 and longitudes step 7.25 from -179.3, so the grid never
    // lands exactly on a zone edge or the equator.
    for (double lat = -79.0; lat <= 83.0; lat += 9.5) {
        for (double lon = -179.3; lon < 180.0; lon += 7.25) {
            // Skip Norway and Svalbard: they are UTM exceptions that the program does not apply.
            if (lat >= 56 && lon >= 0 && lon < 42)
                continue;
            SCOPED_TRACE(testing::Message() << "lat " << lat << " lon " << lon);
            int expected = GeographicLib::UTMUPS::StandardZone(lat, lon, GeographicLib::UTMUPS::UTM);
            // GeographicLib's StandardZone is unsigned, so the sign is applied here for southern
            // latitudes.
            EXPECT_EQ(TUTMZoneCalculator::CalculateZone(lat, lon), lat < 0 ? -expected : expected);
        }
    }
}

TEST(UTMConversion, ZoneRuleAtBoundariesAndRegionalExceptions) {
    struct Case {
        double lat, lon;
        int zone;
    };
    // 180 belongs to zone 60 and -180 to zone 1. Longitude 6 goes east to zone 32, and -0.5 goes
    // to zone 30 (and -30 when south).
    const Case cases[] = {
        {10, 180, 60},
        {10, -180, 1},
        {10, 0, 31},
        {10, -0.5, 30},
        {-10, -0.5, -30},
        {10, 6, 32},
        // A longitude on a zone boundary goes to the eastern zone when positive and to the western
        // one when negative (truncation toward zero); the point is 3 degrees from either meridian.
        {10, -174, 1},
        {10, 174, 60},
        {10, -78, 17},
        {10, 78, 44},
        {0, 3, 31},
        {-0.0001, 3, -31},
        // No regional exceptions: Bergen stays in 31 and Svalbard in 33 as on the plain 6-degree grid.
        {60.4, 5.3, 31},
        {78.2, 15.6, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUTMZoneCalculator::CalculateZone(c.lat, c.lon), c.zone) << c.lat << ", " << c.lon;
}

// Out-of-range or NaN input is reported by an exception whose text holds the range and the method
// name.
TEST(UTMConversion, ZoneRuleRejectsPositionsOutOfRange) {
    struct Case {
        double lat, lon;
        const char* message;
    };
    const Case cases[] = {
        {90.5, 0, "Latitude is out of range: [-90, 90]"},
        {-91, 0, "Latitude is out of range: [-90, 90]"},
        {NaN, 0, "Latitude is out of range: [-90, 90]"},
        {0, 180.01, "Longitude is out of range: [-180, 180]"},
        {0, NaN, "Longitude is out of range: [-180, 180]"},
    };
    for (const Case& c : cases) {
        try {
            TUTMZoneCalculator::CalculateZone(c.lat, c.lon);
            // Reached only if CalculateZone returned normally.
            ADD_FAILURE() << "no error for " << c.lat << ", " << c.lon;
        } catch (const std::exception& e) {
            std::string text = e.what();
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
            EXPECT_NE(text.find("TUTMZoneCalculator.CalculateZone"), std::string::npos) << text;
        }
    }
}

TEST(UTMConversion, ProcessorExamplesAndZoneWrittenBack) {
    struct Case {
        double lat, lon;
        int zone;
        double x, y, tol;
    };
    // 45.5 N 73.6 W lies in zone 18 at 609377.35 E, 5039449.71 N. Longitude 3 on the equator is
    // the central meridian of zone 31 (6·31 - 183 = 3), which gives exactly 500000, 0.
    const Case cases[] = {
        {45.5, -73.6, 18, 609377.35, 5039449.71, 0.01},
        {0.0, 3.0, 31, 500000.0, 0.0, 1e-6},
        {-33.9, 18.4, -34, 259583.22, 6245888.05, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        TCoordConvProcessor proc;
        auto conv = GeoToUtm(0);
        double x = 0, y = 0;
        // The processor takes x before y, so a geographic source is given longitude first, then
        // latitude.
        ASSERT_TRUE(proc.Convert(conv, c.lon, c.lat, x, y));
        EXPECT_EQ(TargetZone(conv), c.zone);
        EXPECT_NEAR(x, c.x, c.tol);
        EXPECT_NEAR(y, c.y, c.tol);

        // And back, with the zone that was chosen.
        auto back = UtmToGeo(c.zone);
        double lon, lat;
        ASSERT_TRUE(proc.Convert(back, x, y, lon, lat));
        EXPECT_LT(GroundDistance(lat, lon, c.lat, c.lon), 0.0005);
    }
}

// Covers latitudes -80 to 84 in steps of 8 and longitudes in steps of 13.7, through the zone the
// processor picked each time.
TEST(UTMConversion, RoundTripsStayWithinAFewMillimetres) {
    TCoordConvProcessor proc;
    for (double lat = -80; lat <= 84; lat += 8) {
        for (double lon = -180; lon <= 180; lon += 13.7) {
            // A new conversion is built for every point, because the chosen zone stays in the
            // target definition and would be reused.
            auto conv = GeoToUtm(0);
            double x, y;
            ASSERT_TRUE(proc.Convert(conv, lon, lat, x, y));
            int zone = TargetZone(conv);
            auto back = UtmToGeo(zone);
            double lon2, lat2;
            ASSERT_TRUE(proc.Convert(back, x, y, lon2, lat2)) << lat << ", " << lon;
            EXPECT_LT(GroundDistance(lat, lon, lat2, lon2), 0.003) << lat << ", " << lon << " zone " << zone;
        }
    }
}

TEST(UTMConversion, KeptZoneIsReusedUntilResetAndFalseNorthingFollowsIt) {
    TCoordConvProcessor proc;
    auto conv = GeoToUtm(0);
    double x, y;
    ASSERT_TRUE(proc.Convert(conv, -73.6, 45.5, x, y));
    // 73.6 W gives zone 18, which is now stored in the definition.
    ASSERT_EQ(TargetZone(conv), 18);

    // A point in zone 19 is still projected in the zone the definition now holds.
    ASSERT_TRUE(proc.Convert(conv, -71.0, 45.5, x, y));
    EXPECT_EQ(TargetZone(conv), 18);
    EXPECT_NEAR(x, ReferenceUTM(18, 45.5, -71.0).x, 0.01);

    // Reset to 0 and go south with the same processor: zone and false northing both follow.
    dynamic_cast<TCoordinateSystemDef_UTM&>(*conv.ToCoordinateSystem()).SetZone(0);
    ASSERT_TRUE(proc.Convert(conv, 18.4, -33.9, x, y));
    EXPECT_EQ(TargetZone(conv), -34);
    EXPECT_NEAR(y, ReferenceUTM(-34, -33.9, 18.4).y, 0.01);

    // And north again after the south.
    dynamic_cast<TCoordinateSystemDef_UTM&>(*conv.ToCoordinateSystem()).SetZone(0);
    ASSERT_TRUE(proc.Convert(conv, -73.6, 45.5, x, y));
    EXPECT_NEAR(y, 5039449.71, 0.01);
}

// Each failure must return false and leave both outputs at their -1 sentinels.
TEST(UTMConversion, FailuresReturnFalseAndLeaveOutputs) {
    struct Case {
        const char* what;
        bool utmSource;
        int zone;
        double c1, c2;
    };
    const Case cases[] = {
        {"UTM zone 0 as source", true, 0, 500000, 5000000},
        {"UTM zone 61 as source", true, 61, 500000, 5000000},
        {"UTM zone -61 as source", true, -61, 500000, 5000000},
        {"UTM NaN easting", true, 18, NaN, 5000000},
        {"northing far beyond the pole", true, 18, 500000, 25000000},
        {"easting so large the series overflows", true, 18, 1e300, 5000000},
        {"point on the pole off the meridian", true, 18, 600000, 9997964.943},
        {"latitude above 90", false, 0, 3, 90.5},
        {"longitude beyond 180", false, 0, 181, 10},
        {"NaN latitude", false, 0, 3, NaN},
        {"explicit target zone out of range", false, 75, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCoordConvProcessor proc;
        auto conv = c.utmSource ? UtmToGeo(c.zone) : GeoToUtm(c.zone);
        double o1 = -1, o2 = -1;
        EXPECT_FALSE(proc.Convert(conv, c.c1, c.c2, o1, o2));
        EXPECT_EQ(o1, -1);
        EXPECT_EQ(o2, -1);
    }

    // The converter itself must not hand out NaN as a result, whoever checks after it.
    TUTMCoordinateConverter utm;
    utm.SetZoneCode(18);
    double lat = -1, lon = -1;
    // The series overflows for an easting of 1e300, and the converter reports this as false rather
    // than returning NaN.
    EXPECT_FALSE(utm.CartesianToGeo(1e300, 5000000, lat, lon));
    EXPECT_EQ(lat, -1);
}

// Zone 1's central meridian is 6 - 183 = -177. 179.5 E is -180.5, so it lies 3.5 degrees west of
// the meridian and its easting is below 500000.
TEST(UTMConversion, LongitudeAcrossTheAntimeridianWrapsToTheZone) {
    // 179.5 E projected in zone 1 (central meridian 177 W) lies 3.5 degrees west of it.
    TUTMCoordinateConverter conv;
    conv.SetZoneCode(1);
    double x, y;
    ASSERT_TRUE(conv.GeoToCartesian(10, 179.5, x, y));
    TRef ref = ReferenceUTM(1, 10, 179.5);
    EXPECT_NEAR(x, ref.x, 0.002);
    EXPECT_LT(x, 500000);
    double lat, lon;
    ASSERT_TRUE(conv.CartesianToGeo(x, y, lat, lon));
    // The inverse wraps the longitude back to 179.5 rather than -180.5.
    EXPECT_NEAR(lon, 179.5, 1e-7);
}

TEST(UTMConversion, UnitsOfBothSides) {
    TCoordConvProcessor proc;
    double xm, ym;
    auto metres = GeoToUtm(18);
    ASSERT_TRUE(proc.Convert(metres, -73.6, 45.5, xm, ym));

    struct Case {
        TLengthUnits unit;
        double metresPer;
    };
    const Case cases[] = {
        {luSIFeet, 0.3048}, {luKiloMeters, 1000}, {luUSSurveyFeet, 0.3048006096}, {luMiles, 1609.265}};
    // A value in each unit times the metres per unit must match the metre result to 1e-6.
    for (const Case& c : cases) {
        auto conv = GeoToUtm(18, c.unit);
        double x, y;
        ASSERT_TRUE(proc.Convert(conv, -73.6, 45.5, x, y));
        EXPECT_NEAR(x * c.metresPer, xm, 1e-6);
        EXPECT_NEAR(y * c.metresPer, ym, 1e-6);
    }

    // Geographic side in radians and in seconds.
    auto rad = UtmToGeo(18, auRadians);
    double lonR, latR;
    ASSERT_TRUE(proc.Convert(rad, xm, ym, lonR, latR));
    EXPECT_NEAR(latR, 45.5 * M_PI / 180, 1e-10);
    EXPECT_NEAR(lonR, -73.6 * M_PI / 180, 1e-10);
    auto sec = UtmToGeo(18, auDecSeconds);
    double lonS, latS;
    ASSERT_TRUE(proc.Convert(sec, xm, ym, lonS, latS));
    EXPECT_NEAR(latS, 45.5 * 3600, 1e-5);
    EXPECT_NEAR(lonS, -73.6 * 3600, 1e-5);
}

// With the same zone on both sides only the length unit changes: 123456 m is 123.456 km and -42 m
// is -0.042 km, with no range check.
TEST(UTMConversion, SameSystemOnlyConvertsUnitsAndZoneToZoneReprojects) {
    TCoordConvProcessor proc;
    TCoordinateSystemConversion sameZone(
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 18),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luKiloMeters, 18));
    double x, y;
    // Even a point outside any sensible UTM area converts: only the unit changes.
    ASSERT_TRUE(proc.Convert(sameZone, 123456.0, -42.0, x, y));
    EXPECT_DOUBLE_EQ(x, 123.456);
    EXPECT_DOUBLE_EQ(y, -0.042);

    // Zone 18 to zone 19 re-projects the same ground point, so the result must match the zone 19
    // reference for that position.
    TCoordinateSystemConversion otherZone(
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 18),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 19));
    TRef in18 = ReferenceUTM(18, 45.5, -72.0);
    ASSERT_TRUE(proc.Convert(otherZone, in18.x, in18.y, x, y));
    TRef in19 = ReferenceUTM(19, 45.5, -72.0);
    EXPECT_NEAR(x, in19.x, 0.01);
    EXPECT_NEAR(y, in19.y, 0.01);
}

TEST(UTMConversion, DatumsAndMissingDefinitions) {
    TCoordConvProcessor proc;
    double x, y;

    // A datum shift is never needed by the program and is not supported.
    TCoordinateSystemConversion shifted(
        std::make_unique<TCoordinateSystemDef_GEO>(dePotsdamDHDN, auDecDegrees),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 0));
    // A geographic source on DHDN needs a datum shift to WGS 84, so Convert returns false.
    EXPECT_FALSE(proc.Convert(shifted, 10, 50, x, y));

    // "Unknown" uses WGS 84 as it is.
    TCoordinateSystemConversion unknown(
        std::make_unique<TCoordinateSystemDef_GEO>(deUnknown, auDecDegrees),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 0));
    // On an unknown datum the point at longitude 3 on the equator still lands on zone 31's central
    // meridian.
    ASSERT_TRUE(proc.Convert(unknown, 3, 0, x, y));
    EXPECT_NEAR(x, 500000, 1e-6);

    TCoordinateSystemConversion half;
    half.SetFromCoordinateSystem(
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees));
    // A conversion with only a source definition fails with false instead of throwing.
    EXPECT_FALSE(proc.Convert(half, 3, 0, x, y));

    TCoordinateSystemConversion custom(
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees),
        std::make_unique<TCoordinateSystemDef_UTM>(deCustom, luMeters, 0));
    // A custom datum is rejected by an EStackTrace. Its what() text joins the message and the call
    // path with CRLF.
    try {
        proc.Convert(custom, 3, 0, x, y);
        ADD_FAILURE() << "custom datum accepted";
    } catch (const EStackTrace& e) {
        EXPECT_EQ(e.ErrorMessage(), "Assertion Failed: Custom datum cannot be used");
        EXPECT_EQ(std::string(e.what()),
                  "Exception: Assertion Failed: Custom datum cannot be used\r\n"
                  "TCoordConvProcessor.prepare TO convertor\r\nTCoordConvProcessor.Convert");
    }
}

TEST(UTMZoneHelpers, NextPreviousAndCorrections) {
    struct Step {
        int zone, next, previous;
    };
    // Next and previous wrap within the hemisphere: 60 goes to 1 and -60 to -1. Zones 0 and 61 are
    // not valid and give 0.
    const Step steps[] = {{1, 2, 60},   {60, 1, 59}, {-1, -2, -60}, {-60, -1, -59},
                          {30, 31, 29}, {0, 0, 0},   {61, 0, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(TUTMZoneCalculator::NextUTMZone(s.zone), s.next) << s.zone;
        EXPECT_EQ(TUTMZoneCalculator::PreviousUTMZone(s.zone), s.previous) << s.zone;
    }

    struct Geo {
        int zone;
        double lat, lon, expLat, expLon;
    };
    // The zone supplies the signs. Zone 18 makes the longitude west (-73.6), zone -34 makes the
    // latitude south, zone 0 changes nothing, and zone 31 keeps both positive.
    const Geo geos[] = {{18, 45.5, 73.6, 45.5, -73.6},
                        {-34, 33.9, 18.4, -33.9, 18.4},
                        {0, 33.9, 18.4, 33.9, 18.4},
                        {31, 45, 3, 45, 3}};
    for (const Geo& g : geos) {
        double lat = g.lat, lon = g.lon;
        TUTMZoneCalculator::CorrectGeoCoordinates(g.zone, lat, lon);
        EXPECT_EQ(lat, g.expLat) << g.zone;
        EXPECT_EQ(lon, g.expLon) << g.zone;
    }

    // For zone 18, the leading zone digits are removed: 18609377.35 becomes 609377.35. A plain
    // easting, or zone 0, is left as it is.
    EXPECT_NEAR(TUTMZoneCalculator::CorrectXCoordinate(18, 18609377.35), 609377.35, 1e-6);
    EXPECT_DOUBLE_EQ(TUTMZoneCalculator::CorrectXCoordinate(18, 609377.35), 609377.35);
    EXPECT_DOUBLE_EQ(TUTMZoneCalculator::CorrectXCoordinate(0, 18609377.35), 18609377.35);

    // The edges shown are accepted: easting 150000 to 850000 and northing 0 to 10,000,000; just
    // outside either range fails.
    EXPECT_TRUE(TUTMZoneCalculator::ValidXYCoordinate(150000, 0));
    EXPECT_TRUE(TUTMZoneCalculator::ValidXYCoordinate(850000, 10000000));
    EXPECT_FALSE(TUTMZoneCalculator::ValidXYCoordinate(149999, 5000000));
    EXPECT_FALSE(TUTMZoneCalculator::ValidXYCoordinate(500000, -1));
}

TEST(UTMZoneHelpers, ZoneCarriedInEastingRoundTrips) {
    struct Case {
        int zone;
        double lat, lon;
    };
    const Case cases[] = {
        {18, 45.5, -73.6}, {-34, -33.9, 18.4}, {1, 10, -179}, {60, 10, 177.5}, {9, 0.5, -127.4}};
    for (const Case& c : cases) {
        TUTMCoordinateConverter conv;
        // With the zone carried in the easting, CartesianToGeo must read the prefixed value back
        // to the same point within 1e-7 degrees.
        conv.SetZoneInX(true);
        conv.SetZoneCode(c.zone);
        double x, y, lat, lon;
        ASSERT_TRUE(conv.GeoToCartesian(c.lat, c.lon, x, y));
        TRef ref = ReferenceUTM(c.zone, c.lat, c.lon);
        // The easting carries the zone number in front of its digits.
        double plain = TUTMZoneCalculator::CorrectXCoordinate(c.zone, x);
        EXPECT_NEAR(plain, ref.x, 0.01) << c.zone;
        ASSERT_TRUE(conv.CartesianToGeo(x, y, lat, lon));
        EXPECT_NEAR(lat, c.lat, 1e-7);
        EXPECT_NEAR(lon, c.lon, 1e-7);
    }
}
