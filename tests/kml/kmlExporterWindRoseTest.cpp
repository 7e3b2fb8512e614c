// Wind rose export to Google Earth: both files, placement from the saved location, styles, names and
// balloons, the look-at, and what happens when a position cannot be converted.

#include "kavrel_version.h"
#include "kml/kmlExporter_WindRose.h"
#include "support/ScopedAppFolders.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "support/TempDir.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A settings document of its own, so the user's settings are never touched.
struct TSettings {
    // Each TSettings gets its own hive instance, so every test and every loop case writes into
    // settings of its own.
    std::unique_ptr<TDataHive> hive = HiveFactory().GetHiveInstanceForStream();

    // Creates and then opens the key, so the Write calls that follow go into it until the next Key
    // call. Tests that write both style and location values call Key before each group.
    TSettings& Key(const char* key) {
        const std::string path = hive->MakeKeyPath({key});
        EXPECT_TRUE(hive->CreateKey(path));
        EXPECT_TRUE(hive->OpenKey(path));
        return *this;
    }
    // Selects geographic input for the rose location and stores the station's latitude and
    // longitude in degrees.
    TSettings& LatLong(double lat, double lon) {
        Key(kRosePlotLocationKey);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->WriteFloat("Lat", lat);
        hive->WriteFloat("Long", lon);
        return *this;
    }
};

// 16 sectors centred on north; classes 0.5-2.1, 2.1-3.6 and >= 3.6 m/s shown in knots. Class 0 has
// records in 16 sectors, class 1 in 5, class 2 in 1.
TWindRoseData SampleRose() {
    TWindRoseData d;
    // Sector s spans s * 22.5 ± 11.25, so sector 0 crosses north (348.75 to 11.25) and sector 4 is
    // the east sector, 78.75 to 101.25.
    for (int s = 0; s < 16; ++s)
        d.AddSector(std::fmod(s * 22.5 - 11.25 + 360, 360), std::fmod(s * 22.5 + 11.25, 360));
    d.AddVelocity(0.5, 2.1, 0x0000FF, 7, "");
    d.AddVelocity(2.1, 3.6, 0x00FF00, 7, "");
    // An upper bound of 100 m/s shows as an open class: the export names it ">= 7".
    d.AddVelocity(3.6, 100, 0xFF0000, 7, "");
    for (int s = 0; s < 16; ++s) {
        d.SetFrequencyValue(0, s, 10 + s);
        // s % 3 == 0 holds for sectors 0, 3, 6, 9, 12 and 15, giving six petals for class 1, the
        // number the first export test expects.
        d.SetFrequencyValue(1, s, s % 3 == 0 ? 4 : 0);
    }
    // Class 2 has hours only in the east sector.
    d.SetFrequencyValue(2, 4, 7);
    return d;
}

struct TExported {
    pugi::xml_document link, rose;
    std::string linkText, roseText;
};

// Exports the rose, reads back both files and stops the calling test if either fails to parse as
// XML. The raw texts are kept for checks on escaping.
void ExportSample(const std::string& folder, TSettings& settings, TExported& out,
                  const std::string& title = "", TWindRoseData data = SampleRose()) {
    TKavrel_KML kml;
    kml.RoseData() = data;
    kml.Export(folder, settings.hive.get(), title);
    out.linkText = TempDir::Read((fs::path(folder) / "KML Exports.kml").string());
    out.roseText = TempDir::Read((fs::path(folder) / "Rose Plot.kml").string());
    ASSERT_TRUE(out.link.load_string(out.linkText.c_str())) << out.linkText;
    ASSERT_TRUE(out.rose.load_string(out.roseText.c_str())) << out.roseText;
}

// Trims spaces, CR and LF at both ends. An element holding only whitespace becomes empty:
// find_first_not_of returns npos, which erases everything, and on the empty string npos + 1 wraps
// to 0.
std::string Text(pugi::xml_node n) {
    std::string t = n.text().get();
    t.erase(0, t.find_first_not_of("\r\n "));
    t.erase(t.find_last_not_of("\r\n ") + 1);
    return t;
}

// Every "lon,lat,alt" triple of a coordinates element.
std::vector<std::array<double, 3>> Coordinates(pugi::xml_node coords) {
    std::vector<std::array<double, 3>> out;
    std::istringstream in(coords.text().get());
    std::string line;
    // Tokens are split on whitespace, one coordinate triple each.
    while (in >> line) {
        // Zero-initialised, so a token missing its latitude or altitude leaves those fields at 0.
        std::array<double, 3> v{};
        char c1, c2;
        std::istringstream item(line);
        // The two char reads consume the commas between the numbers.
        item >> v[0] >> c1 >> v[1] >> c2 >> v[2];
        out.push_back(v);
    }
    return out;
}

} // namespace

TEST(WindRoseExport, WritesLinkAndRoseFilesAroundTheStation) {
    TempDir dir;
    TSettings settings;
    settings.LatLong(45.5, -73.6);
    TExported x;
    // Exports below a nested path inside the temporary folder.
    ExportSample(dir.Path() + "out/sub", settings, x);

    // The top file: named after the program, looking at the rose, linking the rose file.
    pugi::xml_node doc = x.link.child("kml").child("Document");
    EXPECT_EQ(Text(doc.child("name")), "Kavrel View");
    pugi::xml_node lookAt = doc.child("LookAt");
    EXPECT_NEAR(std::stod(Text(lookAt.child("longitude"))), -73.6, 1e-6);
    EXPECT_NEAR(std::stod(Text(lookAt.child("latitude"))), 45.5, 1e-6);
    EXPECT_EQ(Text(lookAt.child("tilt")), "65");
    EXPECT_NEAR(std::stod(Text(lookAt.child("range"))), 1500, 30); // 1000 m square (UTM scale), 1.5 times
    pugi::xml_node link = doc.child("NetworkLink");
    // Units index 0, the default of the sample, is shown as knots.
    EXPECT_EQ(Text(link.child("name")), "Rose Plot - Wind (knots)");
    // The space in the rose file name is percent-encoded in the link.
    EXPECT_EQ(Text(link.child("Link").child("href")), "Rose%20Plot.kml");

    // The rose: default style then one per class, one placemark per class, one polygon per petal
    // with records, every point lon,lat within the 1000 m radius of the station.
    pugi::xml_node rose = x.rose.child("kml").child("Document");
    EXPECT_EQ(Text(rose.child("name")), "Rose Plot");
    std::vector<std::string> styleIds;
    for (pugi::xml_node s : rose.children("Style"))
        styleIds.push_back(s.attribute("id").value());
    // The default style comes first, then one style per class in class order.
    EXPECT_EQ(styleIds,
              (std::vector<std::string>{"Rose_Plot_Default", "Rose_Plot_0", "Rose_Plot_1", "Rose_Plot_2"}));

    // Petal counts per class follow SampleRose: 16, 6 and 1 sectors with hours.
    const std::vector<int> petals = {16, 6, 1};
    // The m/s bounds are named in whole knots. For example, 0.5 m/s is about 0.97 knots and is
    // shown as 1, while 2.1 gives 4.08, shown as 4. Then 3.6 gives 7.0, so the open class becomes
    // ">= 7".
    const std::vector<std::string> names = {"1 - 4", "4 - 7", ">= 7"};
    int i = 0;
    for (pugi::xml_node pm : rose.children("Placemark")) {
        ASSERT_LT(i, 3);
        EXPECT_EQ(Text(pm.child("name")), names[i]);
        EXPECT_EQ(Text(pm.child("styleUrl")), "#Rose_Plot_" + std::to_string(i));
        pugi::xpath_node_set polys = pm.select_nodes(".//Polygon");
        EXPECT_EQ(static_cast<int>(polys.size()), petals[i]) << "class " << i;
        for (const pugi::xpath_node& p : polys) {
            EXPECT_EQ(Text(p.node().child("tessellate")), "1");
            EXPECT_EQ(Text(p.node().child("altitudeMode")), "clampToGround");
            for (const auto& c : Coordinates(p.node().select_node(".//coordinates").node())) {
                // Degrees become metres at about 111320 m per degree of longitude, scaled by
                // cos(latitude), and 111132 m per degree of latitude; the 1% slack absorbs this
                // approximation.
                const double dx = (c[0] + 73.6) * 111320 * std::cos(45.5 * M_PI / 180);
                const double dy = (c[1] - 45.5) * 111132;
                EXPECT_LT(std::hypot(dx, dy), 1000 * 1.01) << c[0] << "," << c[1];
                // With no style keys written, every vertex gets altitude 10.
                EXPECT_DOUBLE_EQ(c[2], 10);
            }
        }
        ++i;
    }
    EXPECT_EQ(i, 3);
}

TEST(WindRoseExport, ExtrudedPetalsOpacityBorderAndSouthernUtmLocation) {
    TempDir dir;
    TSettings settings;
    // These style values go into the style key; the location values below go in only after the
    // location key is opened.
    settings.Key(kRosePlotStyleKey);
    settings.hive->WriteBoolean("Flat", false);
    settings.hive->WriteFloat("Height", 25);
    settings.hive->WriteInteger("Opacity", 50);
    settings.hive->WriteBoolean("BorderLines", false);
    settings.hive->WriteFloat("MaxRadius", 4);
    settings.Key(kRosePlotLocationKey);
    settings.hive->WriteBoolean("LatLongCoordinates", false);
    settings.hive->WriteInteger("UMTZone", 23);
    settings.hive->WriteBoolean("UMTNorth", false);
    settings.hive->WriteFloat("UTMX", 500000);
    settings.hive->WriteFloat("UTMY", 7000000);
    TExported x;
    ExportSample(dir.Path(), settings, x);

    // Zone 23 south: central meridian 45 W, 3000 km north of the false origin (about 27.1 S).
    pugi::xml_node lookAt = x.link.child("kml").child("Document").child("LookAt");
    EXPECT_NEAR(std::stod(Text(lookAt.child("longitude"))), -45, 1e-6);
    EXPECT_NEAR(std::stod(Text(lookAt.child("latitude"))), -27.1, 0.05);
    EXPECT_EQ(Text(lookAt.child("range")), "200") << "a tiny rose is seen from 200 m";

    pugi::xml_node rose = x.rose.child("kml").child("Document");
    pugi::xml_node style0 = rose.find_child_by_attribute("Style", "id", "Rose_Plot_0");
    // 50% opacity becomes the alpha byte 80 hex (128 of 255), written before the class colour
    // value 0000FF.
    EXPECT_EQ(Text(style0.child("PolyStyle").child("color")), "800000FF");
    // BorderLines false gives a line width of 0.
    EXPECT_EQ(Text(style0.child("LineStyle").child("width")), "0");
    pugi::xml_node poly = rose.select_node(".//Polygon").node();
    // Non-flat petals are extruded relative to the ground and, unlike flat ones, carry no
    // tessellate element.
    EXPECT_EQ(Text(poly.child("extrude")), "1");
    EXPECT_EQ(Text(poly.child("altitudeMode")), "relativeToGround");
    EXPECT_FALSE(poly.child("tessellate"));
    for (const auto& c : Coordinates(poly.select_node(".//coordinates").node())) {
        // Every vertex stays within 0.001 degrees of the central meridian, and each takes the
        // Height of 25 as its altitude.
        EXPECT_NEAR(c[0], -45, 0.001);
        EXPECT_DOUBLE_EQ(c[2], 25);
    }
}

TEST(WindRoseExport, TitleAndNamesAreEscaped) {
    TempDir dir;
    TSettings settings;
    settings.LatLong(38.5, -98);
    TExported x;
    // The title contains '#', '&', '<', '>' and a comma.
    ExportSample(dir.Path(), settings, x, "Station #1 - A&B <FIELD>, KS");
    // After parsing, the name reads back exactly as given, after the program name and " - ".
    EXPECT_EQ(Text(x.link.child("kml").child("Document").child("name")),
              "Kavrel View - Station #1 - A&B <FIELD>, KS");
    // The raw file holds the entities, not the bare characters.
    EXPECT_NE(x.linkText.find("A&amp;B &lt;FIELD&gt;"), std::string::npos);
}

TEST(WindRoseExport, InactiveLayerLeavesOnlyTheDefaultLookAt) {
    TempDir dir;
    TSettings settings;
    settings.LatLong(45.5, -73.6);
    TKavrel_KML kml;
    kml.RoseData() = SampleRose();
    // With the layer turned off, the export still writes the top file, but with no link and no
    // rose file.
    kml.WindRoseExporter().fActive = false;
    kml.Export(dir.Path(), settings.hive.get());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dir.File("KML Exports.kml").c_str()));
    pugi::xml_node d = doc.child("kml").child("Document");
    EXPECT_FALSE(d.child("NetworkLink"));
    // The look-at falls back to longitude 0 and a range of 1000000 instead of the station.
    EXPECT_EQ(Text(d.child("LookAt").child("longitude")), "0");
    EXPECT_EQ(Text(d.child("LookAt").child("range")), "1000000");
    EXPECT_FALSE(fs::exists(dir.File("Rose Plot.kml")));
}

// A position that does not convert must not end up as metres written where degrees belong.
TEST(WindRoseExport, UnconvertiblePositionWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(TSettings&)> set;
        std::string message;
    };
    // Each case sets up settings that must make the export throw with a message containing the
    // given text.
    const Case cases[] = {
        {"latitude beyond the pole", [](TSettings& s) { s.LatLong(95, 10); },
         "ConvertToUTM [Latitude = 95, Longitude = 10]"},
        {"easting far outside its zone",
         [](TSettings& s) {
             s.Key(kRosePlotLocationKey);
             s.hive->WriteBoolean("LatLongCoordinates", false);
             s.hive->WriteInteger("UMTZone", 18);
             // An easting of 5e8 m lies far beyond any zone, so no geographic position results.
             s.hive->WriteFloat("UTMX", 5e8);
             s.hive->WriteFloat("UTMY", 5e6);
         },
         "do not convert to a geographic position"},
        {"zone 0",
         [](TSettings& s) {
             s.Key(kRosePlotLocationKey);
             s.hive->WriteBoolean("LatLongCoordinates", false);
             s.hive->WriteInteger("UMTZone", 0);
             s.hive->WriteFloat("UTMX", 500000);
             s.hive->WriteFloat("UTMY", 5e6);
         },
         "\"UMTZone\" (RosePlotLocation) is 0"},
        // Hand-edited settings: every value that would reach the file is refused by name.
        {"height not a number",
         [](TSettings& s) {
             s.LatLong(45.5, -73.6);
             s.Key(kRosePlotStyleKey);
             // Written as a string, so the export meets a value that a numeric write would not
             // store.
             s.hive->WriteString("Height", "nan");
         },
         "\"Height\" (RosePlotStyle) is nan"},
        {"negative border width",
         [](TSettings& s) {
             s.LatLong(45.5, -73.6);
             s.Key(kRosePlotStyleKey);
             s.hive->WriteInteger("BorderThickness", -3);
         },
         "\"BorderThickness\" (RosePlotStyle) is -3"},
        {"opacity above 100",
         [](TSettings& s) {
             s.LatLong(45.5, -73.6);
             s.Key(kRosePlotStyleKey);
             s.hive->WriteInteger("Opacity", 150);
         },
         "\"Opacity\""},
        {"infinite radius",
         [](TSettings& s) {
             s.LatLong(45.5, -73.6);
             s.Key(kRosePlotStyleKey);
             s.hive->WriteString("MaxRadius", "inf");
         },
         "\"MaxRadius\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The old rose file exists before the export, so the last check shows that a refused
        // export leaves it unchanged.
        TempDir::Write(dir.File("Rose Plot.kml"), "old rose");
        TSettings settings;
        c.set(settings);
        TKavrel_KML kml;
        kml.RoseData() = SampleRose();
        // A case fails if Export returns normally, and also if the thrown message lacks the case's
        // text.
        try {
            kml.Export(dir.Path(), settings.hive.get());
            ADD_FAILURE() << "exported";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The top file is not created either.
        EXPECT_FALSE(fs::exists(dir.File("KML Exports.kml")));
        EXPECT_EQ(TempDir::Read(dir.File("Rose Plot.kml")), "old rose");
    }
}

TEST(WindRoseExport, ClassNamesAndBalloonRows) {
    using Rows = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        int display, units;
        double low, high;
        std::string alternate;
        bool blowingTo;
        std::string name;
        Rows rows;
    };
    // The cases, in order, are: knots with a closed class, and knots with an open class (11.1 m/s
    // is 21.6 knots, shown as 22, with no Max Level row) and "blowing to". Next come m/s closed
    // and open, then rain rates in mm/h. Last is a stability class that uses its alternate
    // description as both its name and its Class row.
    const Case cases[] = {
        {0,
         0,
         0.5,
         2.1,
         "",
         false,
         "1 - 4",
         {{"Min Level", "1"}, {"Max Level", "4"}, {"Unit", "knots"}, {"Orientation", "blowing from"}}},
        {0,
         0,
         11.1,
         100,
         "",
         true,
         ">= 22",
         {{"Min Level", "22"}, {"Unit", "knots"}, {"Orientation", "blowing to"}}},
        {0,
         1,
         0.5,
         2.1,
         "",
         false,
         "0.5 - 2.1",
         {{"Min Level", "0.5"}, {"Max Level", "2.1"}, {"Unit", "m/s"}, {"Orientation", "blowing from"}}},
        {0,
         1,
         11.1,
         100,
         "",
         false,
         ">= 11.1",
         {{"Min Level", "11.1"}, {"Unit", "m/s"}, {"Orientation", "blowing from"}}},
        {2,
         2,
         2.5,
         7.5,
         "",
         false,
         "2.5 - 7.5",
         {{"Min Level", "2.5"}, {"Max Level", "7.5"}, {"Unit", "mm/h"}, {"Orientation", "blowing from"}}},
        {1, 0, 2, 3, "III1", false, "III1", {{"Class", "III1"}, {"Orientation", "blowing from"}}},
    };
    // None of the calls below need the engine's file path to exist.
    TRE_KML_WindRose engine("/nonexistent/Rose Plot.kml", "Rose Plot", "Rose Plot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWindRoseData d;
        d.fDisplayType = c.display;
        d.fUnitsOfMeasure = c.units;
        d.fBlowingTo = c.blowingTo;
        d.AddVelocity(c.low, c.high, 0, 7, c.alternate);
        // The name and balloon rows come from the class at index 0 together with the snapshot's
        // display type, units and orientation.
        EXPECT_EQ(engine.ClassDescription(d, 0), c.name);
        EXPECT_EQ(engine.GetTableEntries(d, 0), c.rows);
    }

    TWindRoseData d;
    d.AddVelocity(0.5, 2.1, 0, 7, "");
    // The layer name passed here appears in the description, followed by "- Wind".
    const std::string html = engine.GetDescription(d, "Rose Plot", 0);
    EXPECT_NE(html.find("Rose Plot- Wind"), std::string::npos) << html;
    EXPECT_NE(html.find("Kavrel View " KAVREL_VERSION), std::string::npos) << html;
    // The description carries this colour and has no template placeholder or table marker left
    // over.
    EXPECT_NE(html.find("#DCE8EE"), std::string::npos);
    EXPECT_EQ(html.find("#Parameter"), std::string::npos);
    EXPECT_EQ(html.find("startTableEntry"), std::string::npos);
}

TEST(WindRoseExport, BalloonTemplateFromTheProgramFolder) {
    TempDir dir;
    // Points the program folder at the temporary folder, so the template written below is the one
    // the engine finds.
    TScopedAppFolders folders(dir.Path());
    fs::create_directories(folders.ProgramFolder());
    const std::string templ = folders.ProgramFolder() + kBalloonTemplateFileName;

    // The template has CR LF line ends and indented placeholders. The expected result shows line
    // breaks and indentation dropped, placeholders matched regardless of case, and the block
    // between the table markers repeated for each row.
    TempDir::Write(templ,
                   "<b>\r\n  #LAYER NAME: LAYER ID\r\n</b>\r\n<!--startTableEntry-->\r\n"
                   "<i>#Parameter=</i>\r\n<u>#Value</u>\r\n<!--endTableEntry-->\r\n#Application Name\r\n");
    TRE_KML_WindRose engine("/nonexistent/x.kml", "Rose Plot", "Rose Plot");
    TWindRoseData d;
    d.fUnitsOfMeasure = 1;
    d.AddVelocity(3.6, 100, 0, 7, "");
    // An open m/s class gives three rows: Min Level, Unit and Orientation.
    EXPECT_EQ(engine.GetDescription(d, "Rose Plot", 0),
              "<b>Rose Plot- Wind</b><i>Min Level=</i><u>3.6</u><i>Unit=</i><u>m/s</u>"
              "<i>Orientation=</i><u>blowing from</u>Kavrel View " KAVREL_VERSION);

    // Without the application line the export stops and writes nothing.
    TempDir::Write(templ, "#Layer Name: Layer ID\n<!--startTableEntry-->\n#Value\n<!--endTableEntry-->\n");
    TSettings settings;
    settings.LatLong(45.5, -73.6);
    TKavrel_KML kml;
    kml.RoseData() = SampleRose();
    const std::string out = dir.Path() + "out";
    try {
        // The export reads the template and throws before it writes either file.
        kml.Export(out, settings.hive.get());
        ADD_FAILURE() << "exported";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Description template is not formatted correctly."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(out + "/Rose Plot.kml"));
    EXPECT_FALSE(fs::exists(out + "/KML Exports.kml"));
}

// Petals are laid out on true bearings: far from its zone's central meridian (Anchorage lies 3 degrees
// west of it, where grid north is turned by about 2.6 degrees) each petal edge must still point along
// the sector's angle from true north, as measured on the ellipsoid by an independent implementation.
TEST(WindRoseExport, PetalsPointAlongTrueBearings) {
    struct Case {
        double lat, lon;
    };
    // The four stations are Anchorage, far west of its central meridian; a point in the southern
    // hemisphere; the station of the other tests; and a point at 70 N close to 30 E.
    for (const Case c : {Case{61.17, -150.0}, Case{-54.8, -68.3}, Case{45.5, -73.6}, Case{70.0, 29.9}}) {
        SCOPED_TRACE(std::to_string(c.lat) + "," + std::to_string(c.lon));
        double e = 0, n = 0;
        int zone = 0;
        // Projects the station to UTM and returns its zone, the frame the calculator works in.
        ASSERT_TRUE(GeoToUTM(c.lat, c.lon, e, n, zone));
        TWindRoseData data = SampleRose();
        data.fLongitude = e;
        data.fLatitude = n;
        data.fScale = 1000;
        // The angle between grid north and true north at the station, which the calculator uses to
        // turn the petals onto true bearings.
        data.fNorthGridBearing = NorthGridBearing(e, n, zone);
        std::vector<std::unique_ptr<TPolyGeometry>> classes;
        CalculateWindRoseGeometry(classes, data);
        // Converts ring points back to longitude (x) and latitude (y) for the same zone.
        TKMLCoordinateConverter_UTM toGeo(zone, deWGS_1984_Global_Definition);
        const TGeometry& ring = classes[0]->GetPart(4); // class 0, the east sector 78.75 - 101.25
        // The outer arc runs from the sector's start to its end: its first and last points.
        const int outer = ring.GetPointCount() / 2;
        const point3d first = toGeo.Convert(ring.GetPoint(0));
        const point3d last = toGeo.Convert(ring.GetPoint(outer - 1));
        double azi1 = 0, azi2 = 0, s12 = 0;
        // Inverse gives the forward azimuth from the station to the point, in degrees clockwise
        // from true north on the WGS84 ellipsoid.
        GeographicLib::Geodesic::WGS84().Inverse(c.lat, c.lon, first.y, first.x, s12, azi1, azi2);
        // 78.75 and 101.25 are the east sector's own bounds, so no angular margin applies at the
        // sample's petal size.
        EXPECT_NEAR(azi1, 78.75, 0.01);
        GeographicLib::Geodesic::WGS84().Inverse(c.lat, c.lon, last.y, last.x, s12, azi1, azi2);
        EXPECT_NEAR(azi1, 101.25, 0.01);
    }
}

// An empty rose (the stability display of a file without stability classes) writes no file.
TEST(WindRoseExport, EmptyRoseWritesNothing) {
    TempDir dir;
    TSettings settings;
    settings.LatLong(45.5, -73.6);
    TWindRoseData data = SampleRose();
    for (int v = 0; v < data.GetVelocityCount(); ++v)
        for (int s = 0; s < data.GetSectorCount(); ++s)
            data.SetFrequencyValue(v, s, 0);
    // Display type 1 is the stability display.
    data.fDisplayType = 1;
    TKavrel_KML kml;
    kml.RoseData() = data;
    try {
        kml.Export(dir.Path(), settings.hive.get());
        ADD_FAILURE() << "exported";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("no record counted has a stability"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir.File("KML Exports.kml")));
    EXPECT_FALSE(fs::exists(dir.File("Rose Plot.kml")));
}

namespace {

// Child elements in the order the KML 2.2 schema (OGC 07-147r2) gives them, for every element the export
// writes. An element's children must be known and come in non-decreasing position; names on one
// position form a choice (geometries, features, view).
const std::map<std::string, std::vector<std::vector<std::string>>>& KmlSchemaOrder() {
    // Children that every feature may carry, in schema order; names sharing a slot are
    // alternatives.
    static const std::vector<std::vector<std::string>> feature = {
        {"name"}, {"visibility"}, {"open"}, {"atom:author"}, {"atom:link"}, {"address"}, {"xal:AddressDetails"},
        {"phoneNumber"}, {"Snippet", "snippet"}, {"description"}, {"LookAt", "Camera"}, {"TimeStamp", "TimeSpan"},
        {"styleUrl"}, {"Style", "StyleMap"}, {"Region"}, {"ExtendedData"}};
    // Appends an element's own slots after the feature slots.
    auto with = [](std::vector<std::vector<std::string>> base, std::vector<std::vector<std::string>> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    static const std::map<std::string, std::vector<std::vector<std::string>>> order = {
        {"kml", {{"NetworkLinkControl"}, {"Document", "Folder", "Placemark", "NetworkLink"}}},
        {"Document", with(feature, {{"Schema"}, {"Document", "Folder", "Placemark", "NetworkLink"}})},
        {"Folder", with(feature, {{"Document", "Folder", "Placemark", "NetworkLink"}})},
        {"Placemark", with(feature, {{"Point", "LineString", "LinearRing", "Polygon", "MultiGeometry", "Model"}})},
        {"NetworkLink", with(feature, {{"refreshVisibility"}, {"flyToView"}, {"Link"}})},
        {"Link", {{"href"}, {"refreshMode"}, {"refreshInterval"}, {"viewRefreshMode"}}},
        {"LookAt",
         {{"TimeStamp", "TimeSpan"}, {"longitude"}, {"latitude"}, {"altitude"}, {"heading"}, {"tilt"}, {"range"},
          {"altitudeMode"}}},
        {"Style", {{"IconStyle"}, {"LabelStyle"}, {"LineStyle"}, {"PolyStyle"}, {"BalloonStyle"}, {"ListStyle"}}},
        {"IconStyle", {{"color"}, {"colorMode"}, {"scale"}, {"heading"}, {"Icon"}, {"hotSpot"}}},
        {"LabelStyle", {{"color"}, {"colorMode"}, {"scale"}}},
        {"LineStyle", {{"color"}, {"colorMode"}, {"width"}}},
        {"PolyStyle", {{"color"}, {"colorMode"}, {"fill"}, {"outline"}}},
        {"BalloonStyle", {{"color", "bgColor"}, {"textColor"}, {"text"}, {"displayMode"}}},
        {"MultiGeometry", {{"Point", "LineString", "LinearRing", "Polygon", "MultiGeometry", "Model"}}},
        {"Polygon", {{"extrude"}, {"tessellate"}, {"altitudeMode"}, {"outerBoundaryIs"}, {"innerBoundaryIs"}}},
        {"outerBoundaryIs", {{"LinearRing"}}},
        {"innerBoundaryIs", {{"LinearRing"}}},
        {"LinearRing", {{"extrude"}, {"tessellate"}, {"altitudeMode"}, {"coordinates"}}},
    };
    // Built once on the first call and shared by every later call.
    return order;
}

// Every problem a strict validator would report for the parts checked: namespace, order, ids, links.
void ExpectValidKml22(const pugi::xml_document& doc, const fs::path& folder, const std::string& file) {
    SCOPED_TRACE(file);
    const pugi::xml_node kml = doc.child("kml");
    ASSERT_TRUE(kml);
    EXPECT_STREQ(kml.attribute("xmlns").value(), "http://www.opengis.net/kml/2.2");
    // An id must start with a letter or underscore and contain only letters, digits, '_', '.' and
    // '-'.
    const std::regex ncname("[A-Za-z_][A-Za-z0-9_.\\-]*");
    std::set<std::string> ids;
    std::vector<std::string> styleUrls;
    // Visits every element depth first, collecting ids and styleUrls and checking hrefs and child
    // order along the way.
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
        if (const pugi::xml_attribute id = n.attribute("id")) {
            EXPECT_TRUE(std::regex_match(id.value(), ncname)) << "id \"" << id.value() << "\"";
            // set::insert reports false in its second member for a repeated id.
            EXPECT_TRUE(ids.insert(id.value()).second) << "id used twice: " << id.value();
        }
        const std::string name = n.name();
        if (name == "styleUrl")
            styleUrls.push_back(Text(n));
        if (name == "href") {
            const std::string href = Text(n);
            // Only URI characters and percent escapes with upper-case hex digits pass, so a raw
            // space fails.
            EXPECT_TRUE(std::regex_match(href, std::regex("([A-Za-z0-9\\-._~/:!$&'()*+,;=@]|%[0-9A-F]{2})+")))
                << "href \"" << href << "\"";
            std::string decoded;
            // Percent escapes are decoded before the file is looked up, so "Rose%20Plot.kml"
            // becomes "Rose Plot.kml". A '%' among the last two characters is copied as it is.
            for (size_t i = 0; i < href.size(); ++i)
                if (href[i] == '%' && i + 2 < href.size()) {
                    decoded += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    decoded += href[i];
                }
            EXPECT_TRUE(fs::exists(folder / decoded)) << "href does not lead to a file: " << href;
        }
        // Elements without a rule have their children walked but not ordered.
        const auto rule = KmlSchemaOrder().find(name);
        int last = -1;
        for (pugi::xml_node c : n.children()) {
            // Text, comments and other non-element nodes are not checked.
            if (c.type() != pugi::node_element)
                continue;
            if (rule != KmlSchemaOrder().end()) {
                // Position stays -1 for a child not listed under this parent.
                int position = -1;
                for (size_t k = 0; k < rule->second.size(); ++k)
                    for (const std::string& allowed : rule->second[k])
                        if (allowed == c.name())
                            position = static_cast<int>(k);
                EXPECT_GE(position, 0) << "<" << c.name() << "> is not allowed in <" << name << ">";
                // Positions may repeat, as with several Placemarks or a choice slot, but must
                // never go back: a name after a Style in a Document would fail.
                EXPECT_GE(position, last) << "<" << c.name() << "> comes too late in <" << name << ">";
                last = std::max(last, position);
            }
            walk(c);
        }
    };
    walk(kml);
    // A styleUrl must be '#' followed by an id found once in the same document.
    for (const std::string& url : styleUrls)
        EXPECT_TRUE(url.size() > 1 && url[0] == '#' && ids.count(url.substr(1)) == 1) << "styleUrl " << url;
}

} // namespace

// What strict validators of KML 2.2 look at: the namespace, the schema's element order, id syntax and
// links that are URIs, in both files, flat and extruded, with a description template and a title that
// need escaping. Google Earth reads the same files.
TEST(WindRoseExport, FilesAreValidKml22) {
    // Flat and extruded petals write different Polygon children, so both are checked.
    for (bool flat : {true, false}) {
        TempDir dir;
        TSettings settings;
        // Anchorage, with a title containing characters that must be escaped.
        settings.LatLong(61.17, -150.0);
        settings.Key(kRosePlotStyleKey);
        settings.hive->WriteBoolean("Flat", flat);
        TExported x;
        ExportSample(dir.Path(), settings, x, "Anchorage <Intl> & Co");
        ExpectValidKml22(x.link, dir.Path(), "KML Exports.kml");
        ExpectValidKml22(x.rose, dir.Path(), "Rose Plot.kml");
        const pugi::xml_node doc = x.link.child("kml").child("Document");
        EXPECT_TRUE(doc.child("LookAt")) << "the camera of the top file is kept";
        // One placemark per class of the sample rose.
        EXPECT_EQ(x.rose.select_nodes("//Placemark").size(), 3u);
    }
}
