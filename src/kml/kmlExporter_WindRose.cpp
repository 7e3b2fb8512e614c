/*
 * Writes the wind rose to Google Earth KML: plot options from settings, UTM and geographic
 * conversion, a scene model, a render engine and the exporters that drive it. TKavrel_KML::Export
 * checks the converter, the counts, the stored options and the grid convergence before any file is
 * written, then runs the link exporter. The link exporter sorts its items, writes a look-at from
 * their extents, and runs each scene exporter. Each scene exporter puts a fresh TRE_KML_WindRose
 * into its scene, generates the scene and restores it. For every rose the engine reloads the
 * options, sets the shared converter's zone, writes class styles once per file and emits one
 * placemark per class.
 */
#include "kml/kmlExporter_WindRose.h"

#include "base/Rounding.h"
#include "base/TextHelpers.h"
#include "kavrel_version.h"
#include "reports/FrequencyTable.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "services/filehelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

namespace {

// Also caps the look-at range at four radii.
constexpr double kEarthRadius = 6378100; // the look-at's sphere, not the WGS 84 axis
constexpr double kKnot = 0.51444;        // of the class names in knots

// Runs f on the given settings, or on the user settings (the handle goes back afterwards).
template <class F> void WithSettings(TDataHive* aSettings, F&& f) {
    if (aSettings) {
        f(*aSettings);
        return;
    }
    THiveHandle hive = GetUserHive();
    f(*hive);
}

// The search resumes after the inserted text, so the replacement is never scanned again. For
// example, "." → "," turns "1.5.2" into "1,5,2".
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
}

// Values go into HTML inside the balloon.
std::string Html(const std::string& s) {
    // Only these three characters are escaped; all other characters pass through unchanged.
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

bool OnGlobe(double aLatitude, double aLongitude) {
    // NaN or infinity fails isfinite, so such a position is never on the globe.
    return std::isfinite(aLatitude) && std::isfinite(aLongitude) && std::abs(aLatitude) <= 90 &&
           std::abs(aLongitude) <= 180;
}

std::string FormatDouble(double v) {
    return KmlFormatReal(v);
}

// The knots bounds of a speed class: a rounded half to even, b cut.
int KnotsLow(double aLow) {
    // The 0.01 nudge keeps a bound just under a whole knot count from losing one when truncated.
    // For example, 5.14 m/s gives 5.14/0.51444 = 9.99, which truncates to 9, but (5.14 +
    // 0.01)/0.51444 = 10.01 gives 10.
    return RoundInt((aLow + 0.01) / kKnot);
}
int KnotsHigh(double aHigh) {
    return static_cast<int>(std::trunc((aHigh + 0.01) / kKnot));
}

} // namespace

// ---- plot options ----

void TRosePlotOptions::Reset() {
    // These defaults stay in force whenever a settings key is absent, since both loaders return
    // without reading then.
    fStationID.clear();
    fLongitude = 0;
    fLatitude = 0;
    fScale = 1000;
    fUTMNorth = true;
    fUTMZone = 30;
    fPolygonHeight = 10;
    fExtruded = false;
    fOpacity = 100;
    fBorderThickness = 1;
}

void TRosePlotOptions::LoadAndSetProperties(TDataHive* aSettings) {
    try {
        WithSettings(aSettings, [this](TDataHive& hive) {
            LoadPlotStyle(hive);
            LoadPlotLocation(hive);
        });
    }
    KAVREL_WRAP("TRosePlotOptions.LoadAndSetProperties")
}

namespace {
// A hand-edited settings file can hold anything; a value outside [aMin, aMax] (or not a number) would be
// written into the KML as it is, so it is refused with its name.
double CheckedOption(double aValue, const char* aKey, const char* aName, double aMin, double aMax) {
    if (!std::isfinite(aValue) || aValue < aMin || aValue > aMax)
        throw EKMLPlotOption("The stored Google Earth option \"" + std::string(aName) + "\" (" + aKey +
                             ") is " + FormatDouble(aValue) + "; it must be a number from " +
                             FormatDouble(aMin) + " to " + FormatDouble(aMax) + ".");
    return aValue;
}
} // namespace

void TRosePlotOptions::LoadPlotStyle(TDataHive& aHive) {
    try {
        // A missing key leaves the current values as they are.
        if (!aHive.OpenKey(aHive.MakeKeyPath({kRosePlotStyleKey})))
            return;
        const char* key = kRosePlotStyleKey;
        // Above a few thousand kilometres a rose no longer lies on a plane around its station.
        fScale = CheckedOption(aHive.ReadFloat("MaxRadius", 1000), key, "MaxRadius", 1e-3, 5e6);
        fPolygonHeight = CheckedOption(aHive.ReadFloat("Height", 10), key, "Height", 0, 1e6);
        // The stored flag is inverted: Flat true means not extruded.
        fExtruded = !aHive.ReadBoolean("Flat", true);
        // Opacity is kept as a percentage; WriteClassStyles divides it by 100.
        fOpacity =
            static_cast<int32_t>(CheckedOption(aHive.ReadInteger("Opacity", 100), key, "Opacity", 0, 100));
        // With border lines off the thickness becomes 0, and BorderThickness is not read or
        // checked.
        fBorderThickness = aHive.ReadBoolean("BorderLines", true)
                               ? static_cast<int32_t>(CheckedOption(aHive.ReadInteger("BorderThickness", 1),
                                                                    key, "BorderThickness", 0, 100))
                               : 0;
    }
    KAVREL_WRAP("TRosePlotOptions.LoadPlotStyle")
}

void TRosePlotOptions::LoadPlotLocation(TDataHive& aHive) {
    try {
        if (!aHive.OpenKey(aHive.MakeKeyPath({kRosePlotLocationKey})))
            return;
        // This value is kept only for a position given in UTM; a latitude and longitude replace it
        // with the sign of the zone chosen.
        fUTMNorth = aHive.ReadBoolean("UMTNorth", true);
        if (aHive.ReadBoolean("LatLongCoordinates", true)) {
            // A position off the globe (nan included) fails the conversion below, which names both.
            const double lat = aHive.ReadFloat("Lat", 0);
            const double lon = aHive.ReadFloat("Long", 0);
            int zone = 0;
            // fLongitude receives the easting and fLatitude the northing, in metres.
            if (!GeoToUTM(lat, lon, fLongitude, fLatitude, zone))
                throw EStackTrace::CreateTrace(
                    EKMLCoordinateConversion("The position cannot be placed in a UTM zone."),
                    "TRosePlotOptions.ConvertToUTM [Latitude = " + FormatDouble(lat) +
                        ", Longitude = " + FormatDouble(lon) + "]");
            // The signed zone is positive north of the equator and negative south of it. For
            // example, -33 gives zone 33 with fUTMNorth false.
            fUTMZone = std::abs(zone);
            fUTMNorth = zone > 0;
        } else {
            const char* key = kRosePlotLocationKey;
            // For a position given in UTM the zone is taken as stored, from 1 to 60, and the
            // coordinates are checked only for being within ±1e9 m.
            fUTMZone =
                static_cast<int32_t>(CheckedOption(aHive.ReadInteger("UMTZone", 30), key, "UMTZone", 1, 60));
            fLongitude = CheckedOption(aHive.ReadFloat("UTMX", 0), key, "UTMX", -1e9, 1e9);
            fLatitude = CheckedOption(aHive.ReadFloat("UTMY", 0), key, "UTMY", -1e9, 1e9);
        }
    }
    KAVREL_WRAP("TRosePlotOptions.LoadPlotLocation")
}

// ---- coordinates ----

bool GeoToUTM(double aLatitude, double aLongitude, double& aEasting, double& aNorthing, int& aSignedZone) {
    // Positions off the globe are refused before any conversion object is built.
    if (!OnGlobe(aLatitude, aLongitude))
        return false;
    try {
        TCoordinateSystemConversion conversion(
            std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees),
            std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 0));
        TCoordConvProcessor processor;
        double x = 0, y = 0;
        if (!processor.Convert(conversion, aLongitude, aLatitude, x, y) || !std::isfinite(x) ||
            !std::isfinite(y))
            return false;
        // The target UTM definition was built with zone 0; the zone the conversion settled on is
        // read back from it, and a zone still 0 counts as failure.
        aSignedZone = static_cast<const TCoordinateSystemDef_UTM*>(conversion.ToCoordinateSystem())->Zone();
        aEasting = x;
        aNorthing = y;
        return aSignedZone != 0;
    } catch (const std::exception&) {
        // Any exception from the conversion library is turned into a false result.
        return false;
    }
}

// Finds the grid bearing of true north at a UTM point. The point is converted to latitude and
// longitude, moved 0.001° along its meridian and converted back in the same zone. The grid
// direction of that short step is the result.
double NorthGridBearing(double aEasting, double aNorthing, int aSignedZone) {
    TKMLCoordinateConverter_UTM toGeo(aSignedZone, deWGS_1984_Global_Definition);
    const point3d geo = toGeo.Convert({aEasting, aNorthing, 0});
    // A step of about 100 m along the meridian, taken towards the equator so that it stays in the zone's
    // band, and brought back into the same zone.
    const double step = geo.y > 0 ? -0.001 : 0.001;
    TCoordinateSystemConversion conversion(
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees),
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, aSignedZone));
    TCoordConvProcessor processor;
    double x = 0, y = 0;
    if (!processor.Convert(conversion, geo.x, geo.y + step, x, y) || !std::isfinite(x) || !std::isfinite(y))
        throw EKMLCoordinateConversion("The grid convergence at (" + FormatDouble(aEasting) + ", " +
                                       FormatDouble(aNorthing) + ") of zone " + std::to_string(aSignedZone) +
                                       " cannot be computed.");
    // atan2 of (east, north) is the grid bearing clockwise from grid north; a step straight up the
    // grid gives 0.
    double bearing = std::atan2(x - aEasting, y - aNorthing) * 180.0 / std::numbers::pi;
    if (step < 0)
        bearing += 180.0; // the step went south
    // remainder maps the bearing into -180..180. For example, a southward step at grid bearing
    // 180.5 becomes 360.5 and then 0.5.
    return std::remainder(bearing, 360.0);
}

// Converts from UTM of the given zone and datum to WGS 84 decimal degrees.
TKMLCoordinateConverter_UTM::TKMLCoordinateConverter_UTM(int aUtmZone, TDatumEnum aDatum)
    : fUtmZone(aUtmZone), fDatum(aDatum) {
    fCoordConversion.SetFromCoordinateSystem(
        std::make_unique<TCoordinateSystemDef_UTM>(aDatum, luMeters, aUtmZone));
    fCoordConversion.SetToCoordinateSystem(
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees));
}

void TKMLCoordinateConverter_UTM::SetUtmZone(int aUtmZone) {
    fUtmZone = aUtmZone;
    // The zone is changed on the existing UTM definition, so later conversions use it without
    // rebuilding the conversion.
    static_cast<TCoordinateSystemDef_UTM*>(fCoordConversion.FromCoordinateSystem())->SetZone(aUtmZone);
}

void TKMLCoordinateConverter_UTM::SetDatum(TDatumEnum aDatum) {
    fDatum = aDatum;
    fCoordConversion.FromCoordinateSystem()->SetDatum(aDatum);
}

point3d TKMLCoordinateConverter_UTM::Convert(const point3d& aPoint) {
    // x and y are replaced by longitude and latitude; z is kept. Any failure throws instead of
    // returning the input.
    point3d out = aPoint;
    bool ok = false;
    try {
        // A zone given as 0 would be chosen again for every point: the rose's zone must be set.
        ok = fUtmZone != 0 && fCoordProcessor.Convert(fCoordConversion, aPoint.x, aPoint.y, out.x, out.y) &&
             OnGlobe(out.y, out.x);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        throw EKMLCoordinateConversion("UTM coordinates (" + FormatDouble(aPoint.x) + ", " +
                                       FormatDouble(aPoint.y) + ") of zone " + std::to_string(fUtmZone) +
                                       " do not convert to a geographic position.");
    return out;
}

// ---- scene model ----

bool TRWE_WindRoseEntity::GetExtents(point3d& aMin, point3d& aMax, TDataHive* aSettings) const {
    // The options are reloaded on each call, so the extents follow the current settings. The
    // result is a square of side fScale in UTM metres centred on the station, at the polygon
    // height.
    TRosePlotOptions options;
    options.LoadAndSetProperties(aSettings);
    const double half = options.fScale / 2;
    aMin = {options.fLongitude - half, options.fLatitude - half, options.fPolygonHeight};
    aMax = {options.fLongitude + half, options.fLatitude + half, options.fPolygonHeight};
    return aMin.x <= aMax.x && aMin.y <= aMax.y;
}

TRWEntity& BaseSceneDescriptor2D::AddEntity(std::unique_ptr<TRWEntity> aEntity) {
    fEntities.push_back(std::move(aEntity));
    return *fEntities.back();
}

void BaseSceneDescriptor2D::Generate() {
    // A hidden scene only marks that it needs generating and writes nothing.
    if (!fVisible) {
        fNeedsGeneration = true;
        return;
    }
    fNeedsGeneration = false;
    if (!fRenderEngine)
        return;
    fRenderEngine->StartList();
    // The writer keeps the document in memory until EndList: a failed entity leaves no half
    // file behind, and the file it would replace stays as it was.
    for (const auto& entity : fEntities)
        fRenderEngine->Generate(*entity);
    fRenderEngine->EndList();
}

BaseSceneDescriptor2D& BaseRWManager::AddScene(std::unique_ptr<BaseSceneDescriptor2D> aScene) {
    fScenes.push_back(std::move(aScene));
    return *fScenes.back();
}

// Returns the first scene with the ID, or nullptr if none has it.
BaseSceneDescriptor2D* BaseRWManager::FindScene(const std::string& aSceneID) const {
    for (const auto& s : fScenes)
        if (s->SceneID() == aSceneID)
            return s.get();
    return nullptr;
}

// Returns -1 for a scene that is not held; GetOrder turns that into 0.
int BaseRWManager::IndexOf(const BaseSceneDescriptor2D* aScene) const {
    for (std::size_t i = 0; i < fScenes.size(); ++i)
        if (fScenes[i].get() == aScene)
            return static_cast<int>(i);
    return -1;
}

// ---- render engines ----

BaseRenderEngineKML::BaseRenderEngineKML(const std::string& aFileName, const std::string& aSceneID,
                                         const std::string& aDisplayName)
    : fWriter(std::make_unique<TKMLWriter>(aFileName, aSceneID, aDisplayName)), fFileName(aFileName),
      fSceneID(aSceneID), fDisplayName(aDisplayName) {}

void BaseRenderEngineKML::StartList() {
    // The converter is passed to the writer before the header and styles are written.
    fWriter->fCoordConverter = fCoordConverter;
    fWriter->StartFile();
    fWriter->WriteHeader();
    WriteStyles();
}

void BaseRenderEngineKML::EndList() {
    fWriter->WriteFooter();
    fWriter->EndFile();
}

void TRE_KML_WindRose::StartList() {
    // Clearing the flag makes the first rose of this file write the class styles.
    fWroteStyles = false;
    BaseRenderEngineKML::StartList();
}

std::string TRE_KML_WindRose::Number(double aValue) const {
    std::string s = KmlFormatReal(aValue);
    // For example, with "," as separator, 2.5 is written as "2,5".
    if (fDecimalSeparator != ".")
        ReplaceAll(s, ".", fDecimalSeparator);
    return s;
}

std::string TRE_KML_WindRose::ClassDescription(const TWindRoseData& aData, int aClass) const {
    try {
        const TVelocity& v = aData.GetVelocity(aClass);
        // Classes with a name of their own (stability and dispersion classes, the fixed speed classes of
        // dispersion-class files) are called what the tables and the legend call them.
        if (aData.fDisplayType == 1 || !v.fAlternateDescription.empty())
            return v.fAlternateDescription;
        // Knot names are whole numbers. For example, a class from 5.14 to 10.29 m/s is named "10 -
        // 20", and an open last class from 5.14 is named ">= 10".
        if (aData.fDisplayType == 0 && aData.fUnitsOfMeasure == 0) {
            if (v.IsOpen())
                return ">= " + std::to_string(KnotsLow(v.fLowValue));
            char buf[48];
            std::snprintf(buf, sizeof buf, "%d - %d", KnotsLow(v.fLowValue), KnotsHigh(v.fHighValue));
            return buf;
        }
        // Rain rates and m/s bounds are written in their stored units with this engine's decimal
        // separator.
        return v.IsOpen() ? ">= " + Number(v.fLowValue) : Number(v.fLowValue) + " - " + Number(v.fHighValue);
    }
    KAVREL_WRAP("TRE_KML_WindRose.GetVelocityDescription")
}

std::vector<std::pair<std::string, std::string>> TRE_KML_WindRose::GetTableEntries(const TWindRoseData& aData,
                                                                                   int aClass) const {
    try {
        const TVelocity& v = aData.GetVelocity(aClass);
        std::vector<std::pair<std::string, std::string>> rows;
        // The rows follow the same rules as ClassDescription, so the balloon agrees with the
        // placemark name; the orientation row is always last.
        if (aData.fDisplayType == 1) {
            rows.emplace_back("Class", v.fAlternateDescription);
        } else if (aData.fDisplayType == 0 && aData.fUnitsOfMeasure == 0) {
            rows.emplace_back("Min Level", std::to_string(KnotsLow(v.fLowValue)));
            if (!v.IsOpen())
                rows.emplace_back("Max Level", std::to_string(KnotsHigh(v.fHighValue)));
            rows.emplace_back("Unit", "knots");
        } else {
            rows.emplace_back("Min Level", Number(v.fLowValue));
            if (!v.IsOpen())
                rows.emplace_back("Max Level", Number(v.fHighValue));
            rows.emplace_back("Unit", aData.fDisplayType == 2 ? "mm/h" : "m/s");
        }
        rows.emplace_back("Orientation", aData.fBlowingTo ? "blowing to" : "blowing from");
        return rows;
    }
    KAVREL_WRAP("TRE_KML_WindRose.GetTableEntries")
}

std::vector<std::string> BalloonTemplateLines() {
    const std::string file = AppName().ReferenceAppPath(kBalloonTemplateFileName);
    std::error_code ec;
    // The template file is split on '\n' with a trailing '\r' removed. A final newline yields one
    // empty last line; for example, "a\r\nb\n" gives "a", "b", "".
    if (fs::is_regular_file(file, ec)) {
        std::vector<std::string> lines;
        const std::string text = ReadFileToString(file);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            start = end + 1;
        }
        return lines;
    }
    // The built-in template holds the four markers GetDescription looks for.
    return {"<table width=\"300\" border=\"0\" cellspacing=\"3\" cellpadding=\"3\">",
            "<tr>",
            "<td colspan=\"2\" align=\"left\">",
            "<font size=\"+2\"><b>",
            "#Layer Name: Layer ID",
            "</b></font>",
            "<hr>",
            "</td>",
            "</tr>",
            "<tr>",
            "<td height=\"119\" colspan=\"2\">",
            "<table width=\"100%\" align=\"center\" cellpadding=\"3\" cellspacing=\"4\">",
            "<!--startTableEntry-->",
            "<tr bgcolor=\"#DCE8EE\">",
            "<td width=\"50%\" align=\"right\"><b>",
            "#Parameter",
            "</b></td>",
            "<td width=\"50%\">",
            "#Value",
            "</td>",
            "</tr>",
            "<!--endTableEntry-->",
            "</table>",
            "</td>",
            "</tr>",
            "<tr>",
            "<td>",
            "<b>Tamsel</b>",
            "</td>",
            "<td width=\"200\" align=\"right\">",
            "<font color=\"#666666\" size=\"3\">",
            "#Application Name",
            "<br>",
            std::string(kAppMakerName),
            "</font>",
            "</td>",
            "</tr>",
            "</table>"};
}

std::string TRE_KML_WindRose::GetDescription(const TWindRoseData& aData, const std::string& aEntityID,
                                             int aClass) const {
    try {
        std::vector<std::string> lines = BalloonTemplateLines();
        // Markers match on trimmed, lower-cased lines, so indentation and letter case in a
        // template file do not matter.
        auto find = [&](const char* marker) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (ToLowerAscii(Trim(lines[i])) == ToLowerAscii(marker))
                    return static_cast<std::ptrdiff_t>(i);
            return std::ptrdiff_t(-1);
        };
        const auto layer = find("#Layer Name: Layer ID");
        const auto start = find("<!--startTableEntry-->");
        const auto end = find("<!--endTableEntry-->");
        const auto app = find("#Application Name");
        // Every marker must be present and the entry block must not end before it starts;
        // otherwise no balloon can be built.
        if (layer < 0 || start < 0 || end < 0 || app < 0 || end < start)
            throw Exception("Description template is not formatted correctly.");

        static const char* const kinds[] = {"Wind", "Dispersion Class", "Rain Rate"};
        // Clamping keeps the kinds index in range for any stored display type.
        const int type = std::clamp(aData.fDisplayType, 0, 2);
        std::string heading = fDisplayName;
        // The entity ID is added only when it differs. For example, display name "X" with ID "Y"
        // gives "X: Y- Wind".
        if (fDisplayName != aEntityID)
            heading += ": " + aEntityID;
        lines[layer] = Html(heading) + "- " + kinds[type];
        lines[app] = std::string(kAppDisplayName) + " " + KAVREL_VERSION;

        std::string out;
        for (std::ptrdiff_t i = 0; i < start; ++i)
            out += Trim(lines[i]);
        std::string entry;
        // The lines between the entry markers are kept untrimmed as the row pattern, repeated once
        // per table row with escaped name and value.
        for (std::ptrdiff_t i = start + 1; i < end; ++i)
            entry += lines[i];
        for (const auto& [name, value] : GetTableEntries(aData, aClass)) {
            std::string row = entry;
            ReplaceAll(row, "#Parameter", Html(name));
            ReplaceAll(row, "#Value", Html(value));
            out += row;
        }
        for (std::size_t i = end + 1; i < lines.size(); ++i)
            out += Trim(lines[i]);
        return out;
    }
    KAVREL_WRAP("TRE_KML_WindRose.GetDescription")
}

void TRE_KML_WindRose::WriteClassStyles(const TWindRoseData& aData) {
    fStyles.Clear();
    auto def = std::make_unique<TMapDecoratorBase>();
    // The default style is white with a 1-wide line, for anything that matches no class.
    def->fColor = def->fLineColor = def->fFillColor = 0xFFFFFF;
    def->fLineWidth = 1;
    fStyles.SetDefaultDecorator(std::move(def));
    for (int i = 0; i < aData.GetVelocityCount(); ++i) {
        const TVelocity& v = aData.GetVelocity(i);
        auto d = std::make_unique<TMapDecoratorBase>();
        d->fColor = v.fColor;
        d->fFillColor = v.fColor;
        d->fFillOpacity = fRosePlotOptions.fOpacity / 100.0;
        d->fLineColor = 0x000000;
        d->fLineOpacity = 1;
        d->fLineWidth = fRosePlotOptions.fBorderThickness;
        d->fLineStyle = 0;
        // Each class's style is registered under its bounds, in class order, so style index i
        // belongs to class i as Generate assumes.
        fStyles.Add(std::move(d), v.fLowValue, v.fHighValue);
    }
    fWriter->WriteStyles(&fStyles);
    fWroteStyles = true;
}

// Only petals with records: an empty petal is a ring of no area that Google Earth draws as a line.
std::unique_ptr<TPolyGeometry> TRE_KML_WindRose::RWEToGeometry(const TPolyGeometry& aGeometry,
                                                               const TWindRoseData& aData, int aClass) const {
    try {
        auto out = std::make_unique<TPolyGeometry>();
        out->SetConnected(true);
        out->SetClosed(true);
        // Both counts bound the loop, and part s is the petal of sector s because
        // CalculateGeometry adds a ring for every sector.
        for (int s = 0; s < aGeometry.GetPartCount() && s < aData.GetSectorCount(); ++s) {
            if (aData.GetFrequencyValue(aClass, s) <= 0)
                continue;
            const TGeometry& petal = aGeometry.GetPart(s);
            auto ring = std::make_unique<TGeometry>();
            ring->SetConnected(true);
            ring->SetClosed(true);
            for (const point3d& p : petal.Points())
                ring->AddPoint(p);
            out->AddPart(std::move(ring));
        }
        return out;
    }
    KAVREL_WRAP("TRE_KML_WindRose.RWEToGeometry")
}

void TRE_KML_WindRose::Generate(TRWEntity& aEntity) {
    try {
        auto* rose = dynamic_cast<TRWE_WindRoseEntity*>(&aEntity);
        // Entities other than wind roses are skipped without writing anything.
        if (!rose)
            return;
        TWindRoseData& data = rose->fData;
        fRosePlotOptions.Reset();
        // The options are reloaded for each rose, and their position, scale and height replace the
        // snapshot's before the polygons are calculated.
        fRosePlotOptions.LoadAndSetProperties(fSettings);
        data.fLongitude = fRosePlotOptions.fLongitude;
        data.fLatitude = fRosePlotOptions.fLatitude;
        data.fScale = fRosePlotOptions.fScale;
        data.fPolygonHeight = fRosePlotOptions.fPolygonHeight;
        // This throws if the convergence cannot be computed, before any placemark of this rose is
        // written.
        data.fNorthGridBearing = NorthGridBearing(fRosePlotOptions.fLongitude, fRosePlotOptions.fLatitude,
                                                  fRosePlotOptions.GetUTMZone());
        if (fCoordConverter)
            fCoordConverter->SetUtmZone(fRosePlotOptions.GetUTMZone());
        if (!fWroteStyles)
            WriteClassStyles(data);

        // The geometries are computed again for each generation and live only for this call.
        std::vector<std::unique_ptr<TPolyGeometry>> classes;
        CalculateWindRoseGeometry(classes, data);
        for (int i = 0; i < static_cast<int>(classes.size()); ++i) {
            try {
                TPlacemark placemark(RWEToGeometry(*classes[i], data, i));
                placemark.fName = ClassDescription(data, i);
                placemark.fStyleIndex = i;
                placemark.fSnippet.clear();
                placemark.fNumSnippetLines = 0;
                placemark.fDescription = GetDescription(data, rose->ID(), i);
                placemark.fTessellate = true;
                placemark.fExtrude = fRosePlotOptions.fExtruded;
                // Extruded petals stand at their height above the ground; flat ones are clamped to
                // it.
                placemark.fAltitudeMode = fRosePlotOptions.fExtruded ? AM_relativeToGround : AM_clampToGround;
                fWriter->WritePlacemark(placemark);
            }
            KAVREL_WRAP("TRE_KML_WindRose.MakePlacemark")
        }
    }
    KAVREL_WRAP("TRE_KML_WindRose.Generate")
}

// ---- exporters ----

void TKMLExporter_Base::Execute() {
    if (!fRWM)
        throw Exception("RWM is nil.");
    // The list is cleared first so it names only the files of this run.
    ClearFileNames();
    DoExecute();
}

void TKMLExporter_Base::AddFileName(const TKMLExporter_FileName& aFile) {
    // A file already listed, by equality of the entry, is not added again.
    if (std::find(fFileNames.begin(), fFileNames.end(), aFile) == fFileNames.end())
        fFileNames.push_back(aFile);
}

TKMLExporter_Base& TKMLExporters::Add(std::unique_ptr<TKMLExporter_Base> aExporter) {
    fItems.push_back(std::move(aExporter));
    return *fItems.back();
}

void TKMLExporters::Sort() {
    // The sort is stable, so items with equal order keep the order they were added in.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto& a, const auto& b) { return a->GetOrder() < b->GetOrder(); });
}

void TKMLExporters::SetCoordConverter(TKMLCoordinateConverter_UTM* aConverter) {
    for (auto& item : fItems)
        item->SetCoordConverter(aConverter);
}

void TKMLExporters::SetRWM(BaseRWManager* aRWM) {
    for (auto& item : fItems)
        item->SetRWM(aRWM);
}

void TKMLExporters::SetOutputDir(const std::string& aDir) {
    for (auto& item : fItems)
        item->SetOutputDir(aDir);
}

void TKMLExporters::SetSettings(TDataHive* aSettings) {
    for (auto& item : fItems)
        item->SetSettings(aSettings);
}

std::string TKMLExporter_Link::GetFileName() const {
    return (fs::path(fOutputDir) / kKmlExportsFileName).string();
}

void TKMLExporter_Link::SetCoordConverter(TKMLCoordinateConverter_UTM* aConverter) {
    // Each setter sets the link itself and passes the value on to every child exporter.
    TKMLExporter_Base::SetCoordConverter(aConverter);
    fItems.SetCoordConverter(aConverter);
}

void TKMLExporter_Link::SetRWM(BaseRWManager* aRWM) {
    TKMLExporter_Base::SetRWM(aRWM);
    fItems.SetRWM(aRWM);
}

void TKMLExporter_Link::SetOutputDir(const std::string& aDir) {
    TKMLExporter_Base::SetOutputDir(aDir);
    fItems.SetOutputDir(aDir);
}

void TKMLExporter_Link::SetSettings(TDataHive* aSettings) {
    TKMLExporter_Base::SetSettings(aSettings);
    fItems.SetSettings(aSettings);
}

double TKMLExporter_Link::CalculateRange(const point3d& aMin, const point3d& aMax) {
    try {
        point3d lo = aMin, hi = aMax;
        // The corners are UTM metres and become degrees here. Without a converter they are taken
        // as degrees already.
        if (fCoordConverter) {
            lo = fCoordConverter->Convert(aMin);
            hi = fCoordConverter->Convert(aMax);
        }
        constexpr double rad = std::numbers::pi / 180;
        double dLon = std::abs(hi.x - lo.x);
        // The longitude span takes the short way round; for example, 350° becomes 10°.
        if (dLon > 180)
            dLon = 360 - dLon;
        dLon *= rad;
        const double dLat = std::abs(hi.y - lo.y) * rad;
        const double midLat = (hi.y + lo.y) / 2 * rad;
        // These are chord lengths on the sphere. For example, a latitude span of 0.018° gives 2 ×
        // 6378100 × sin(0.009°) ≈ 2004 m, so the range is about 3006 m.
        const double eastWest = 2 * std::abs(kEarthRadius * std::cos(midLat)) * std::sin(dLon / 2);
        const double northSouth = 2 * kEarthRadius * std::sin(dLat / 2);
        const double range = std::max(1.5 * eastWest, 1.5 * northSouth);
        return std::clamp(range, 200.0, 4 * kEarthRadius);
    }
    KAVREL_WRAP_METHOD("CalculateRange")
}

bool TKMLExporter_Link::MakeLookAt(TKMLLookAt& aLookAt) {
    try {
        // The box starts inverted, so it stays inverted when no item has extents.
        point3d lo{1e20, 1e20, 1e20}, hi{-1e20, -1e20, -1e20};
        for (int i = 0; i < fItems.GetCount(); ++i) {
            TKMLExporter_Base& item = fItems.GetItem(i);
            point3d a, b;
            if (!item.fActive || !item.GetExportable() || !item.GetExtents(a, b))
                continue;
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        aLookAt = TKMLLookAt();
        // With no extents the default look-at is left as it is and false is returned.
        if (lo.x > hi.x || lo.y > hi.y)
            return false;
        // The centre is in the items' UTM metres; the writer converts it when given the converter.
        aLookAt.fPoint = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
        aLookAt.fAltitudeMode = AM_relativeToGround;
        aLookAt.fHeading = 0;
        aLookAt.fTilt = 65;
        aLookAt.fRange = CalculateRange(lo, hi);
        return true;
    }
    KAVREL_WRAP_METHOD("MakeLookAt")
}

void TKMLExporter_Link::DoExecute() {
    try {
        fItems.Sort();
        TKMLWriter writer(GetFileName(), "", GetName());
        writer.StartFile();
        writer.WriteHeader();
        TKMLLookAt lookAt;
        // The default look-at (no rose to look at) is in degrees already: the globe from afar.
        writer.fCoordConverter = MakeLookAt(lookAt) ? fCoordConverter : nullptr;
        writer.WriteLookAt(lookAt);
        // Every later write gets the converter again, whichever way the look-at went.
        writer.fCoordConverter = fCoordConverter;
        for (int i = 0; i < fItems.GetCount(); ++i) {
            TKMLExporter_Base& item = fItems.GetItem(i);
            if (!item.fActive || !item.GetExportable())
                continue;
            // Each item runs before its links are written, so its list of written files is known.
            item.Execute();
            const auto fileOnly = [](const std::string& f) { return fs::path(f).filename().string(); };
            if (item.FileNamesCount() == 1) {
                // Links hold only the file name, since every scene file is written in the same
                // folder as the link file.
                writer.WriteNetworkLink(item.GetDisplayName(), fileOnly(item.GetFileName(0).FileName));
            } else if (item.FileNamesCount() > 1) {
                writer.OpenFolder(item.GetDisplayName());
                for (int k = 0; k < item.FileNamesCount(); ++k)
                    writer.WriteNetworkLink(item.GetFileName(k).DisplayName,
                                            fileOnly(item.GetFileName(k).FileName));
                writer.CloseFolder();
            }
        }
        writer.WriteFooter();
        writer.EndFile();
        // The names are cleared once the links are written, so a later run starts with none.
        ClearFileNames();
    }
    KAVREL_WRAP_METHOD("DoExecute")
}

BaseSceneDescriptor2D* TKMLExporter_SceneBase::Scene() const {
    return fRWM ? fRWM->FindScene(fSceneID) : nullptr;
}

int TKMLExporter_SceneBase::GetOrder() const {
    // The order is the scene's position in the manager; a missing scene gets 0.
    return fRWM ? std::max(0, fRWM->IndexOf(Scene())) : 0;
}

void TKMLExporter_SceneBase::DoExecute() {
    try {
        BaseSceneDescriptor2D* scene = Scene();
        if (!scene)
            return;
        const bool wasVisible = scene->fVisible;
        BaseRenderEngineKML* previous = scene->fRenderEngine;
        struct TRestore {
            BaseSceneDescriptor2D* s;
            bool visible;
            BaseRenderEngineKML* engine;
            // The destructor puts back the previous engine and visibility on every exit, including
            // when Generate throws.
            ~TRestore() {
                s->fRenderEngine = engine;
                s->fVisible = visible;
            }
        } restore{scene, wasVisible, previous};

        const std::string fileName = (fs::path(fOutputDir) / (fSceneID + ".kml")).string();
        const std::string displayName = fSceneID; // no other name is registered for a scene
        std::unique_ptr<BaseRenderEngineKML> engine = CreateRenderEngine(fileName, displayName);
        engine->fCoordConverter = fCoordConverter;
        engine->fSettings = fSettings;
        scene->fRenderEngine = engine.get();
        // Visibility is forced on so that Generate writes now instead of only marking the scene.
        scene->fVisible = true;
        // The file is recorded before generation, so the link file names it even if generation
        // throws partway.
        AddFileName({fileName, displayName});
        scene->Generate();
    }
    KAVREL_WRAP_METHOD("ExportScene. SceneID: " + fSceneID)
}

const TRWE_WindRoseEntity* TKMLExporter_WindRose::FirstWindRose() const {
    const BaseSceneDescriptor2D* scene = Scene();
    if (!scene)
        return nullptr;
    // Only the first wind rose is used; GetExportable is true only when one exists.
    for (int i = 0; i < scene->EntityCount(); ++i)
        if (auto* rose = dynamic_cast<const TRWE_WindRoseEntity*>(&scene->GetEntity(i)))
            return rose;
    return nullptr;
}

bool TKMLExporter_WindRose::GetExportable() const {
    return FirstWindRose() != nullptr;
}

std::string TKMLExporter_WindRose::GetDisplayName() const {
    const TRWE_WindRoseEntity* rose = FirstWindRose();
    if (!rose)
        return fSceneID;
    switch (rose->fData.fDisplayType) {
    case 1:
        return fSceneID + " - Stability Class";
    case 2:
        return fSceneID + " - Rain (mm/h)";
    default:
        return fSceneID + " - Wind (" + (rose->fData.fUnitsOfMeasure == 0 ? "knots" : "m/s") + ")";
    }
}

bool TKMLExporter_WindRose::GetExtents(point3d& aMin, point3d& aMax) {
    try {
        if (!fRWM)
            throw Exception("RWM is nil");
        // The converter's zone is set from the options here, so the look-at conversion that
        // follows uses the rose's zone.
        if (fCoordConverter) {
            TRosePlotOptions options;
            options.LoadAndSetProperties(fSettings);
            fCoordConverter->SetUtmZone(options.GetUTMZone());
        }
        aMin = {1e20, 1e20, 1e20};
        aMax = {-1e20, -1e20, -1e20};
        if (const BaseSceneDescriptor2D* scene = Scene()) {
            for (int i = 0; i < scene->EntityCount(); ++i) {
                auto* rose = dynamic_cast<const TRWE_WindRoseEntity*>(&scene->GetEntity(i));
                point3d a, b;
                if (!rose || !rose->GetExtents(a, b, fSettings))
                    continue;
                aMin = {std::min(aMin.x, a.x), std::min(aMin.y, a.y), std::min(aMin.z, a.z)};
                aMax = {std::max(aMax.x, b.x), std::max(aMax.y, b.y), std::max(aMax.z, b.z)};
            }
        }
        return aMin.x <= aMax.x && aMin.y <= aMax.y;
    }
    KAVREL_WRAP_METHOD("DoGetExtents")
}

std::unique_ptr<BaseRenderEngineKML>
TKMLExporter_WindRose::CreateRenderEngine(const std::string& aFileName, const std::string& aDisplayName) {
    auto engine = std::make_unique<TRE_KML_WindRose>(aFileName, fSceneID, aDisplayName);
    // Each new engine takes the exporter's decimal separator for the numbers in names and
    // balloons.
    engine->fDecimalSeparator = fDecimalSeparator;
    return engine;
}

// ---- the export object ----

TKavrel_KML::TKavrel_KML() {
    try {
        // The broker answers a converter request with a zone-30 WGS 84 converter; Generate and
        // GetExtents later set the zone in use. One scene, one rose entity and one wind rose
        // exporter all share kRosePlotSceneID, and the casts use the reference AddEntity and Add
        // return for the object just added.
        fBroker.OnRequest = [](TObjectRequest& aRequest) {
            try {
                if (aRequest.msg_id != kRqstGetKmlCoordinateConverter)
                    return;
                if (auto* r = dynamic_cast<TKMLCoordinateConverterRequest*>(&aRequest))
                    r->fCoordinateConverter =
                        std::make_unique<TKMLCoordinateConverter_UTM>(30, deWGS_1984_Global_Definition);
            }
            KAVREL_WRAP("TKavrel_KML.RequestHandler")
        };
        fRWManager = std::make_unique<BaseRWManager>();
        fSceneDescriptor = &fRWManager->AddScene(std::make_unique<BaseSceneDescriptor2D>(kRosePlotSceneID));
        fWindRoseRWE = static_cast<TRWE_WindRoseEntity*>(
            &fSceneDescriptor->AddEntity(std::make_unique<TRWE_WindRoseEntity>(kRosePlotSceneID)));
        fkmlLink = std::make_unique<TKMLExporter_Link>();
        fkmlWindRoseExporter = static_cast<TKMLExporter_WindRose*>(
            &fkmlLink->fItems.Add(std::make_unique<TKMLExporter_WindRose>(kRosePlotSceneID)));
        fkmlLink->SetRWM(fRWManager.get());
    }
    KAVREL_WRAP("TKavrel_KML.Create")
}

void TKavrel_KML::PopulateWindRoseData(const TWindRoseFillSource& aSource) {
    try {
        // The snapshot lives in the rose entity, which the render engine reads at export time.
        TWindRoseDataFill::Populate(fWindRoseRWE->fData, aSource);
    }
    KAVREL_WRAP("TKavrel_KML.PopulateWindRoseData")
}

std::unique_ptr<TKMLCoordinateConverter_UTM> TKavrel_KML::GetCoordinateConverter() {
    try {
        TKMLCoordinateConverterRequest request;
        request.msg_src = this;
        fBroker.RequestObject(request);
        if (request.fIsFailed)
            return nullptr;
        // Ownership of the converter passes to the caller.
        return std::move(request.fCoordinateConverter);
    }
    KAVREL_WRAP("TKavrel_KML.GetCoordinateConverter")
}

bool HasCounts(const TWindRoseData& aData) {
    // Returns true at the first non-zero count in any class and sector.
    for (int v = 0; v < aData.GetVelocityCount(); ++v)
        for (int d = 0; d < aData.GetSectorCount(); ++d)
            if (aData.GetFrequencyValue(v, d) != 0)
                return true;
    return false;
}

std::string EmptyRoseText(const TWindRoseData& aData) {
    // Precipitation counted in place of speed is stored as the rain display with mm/h.
    const bool precipitation = aData.fUnitsOfMeasure == 2;
    return EmptyRoseMessage(precipitation ? dtWindSpeed : aData.fDisplayType, precipitation);
}

void TKavrel_KML::Export(const std::string& aFolder, TDataHive* aSettings, const std::string& aTitle) {
    try {
        std::unique_ptr<TKMLCoordinateConverter_UTM> converter = GetCoordinateConverter();
        if (!converter)
            throw Exception("No coordinate converter is available; nothing was written.");
        // Everything that can refuse the export does so before the first file is written.
        const TWindRoseData& data = fWindRoseRWE->fData;
        if (!HasCounts(data))
            throw EKMLEmptyRose(EmptyRoseText(data) + " Nothing was written.");
        TRosePlotOptions options;
        options.LoadAndSetProperties(aSettings);
        // The bearing is computed and discarded so that a position whose convergence fails throws
        // here, before the folder or any file is made.
        NorthGridBearing(options.fLongitude, options.fLatitude, options.GetUTMZone());
        fs::create_directories(aFolder);
        struct TDetach {
            TKMLExporter_Link& link;
            // The detach object is declared after the converter, so it is destroyed first. This
            // leaves the link and its items holding no pointer to the local converter or to the
            // caller's settings once Export returns or throws.
            ~TDetach() {
                link.SetCoordConverter(nullptr);
                link.SetSettings(nullptr);
            }
        } detach{*fkmlLink};
        // An empty title gives just the application name.
        fkmlLink->fName = aTitle.empty() ? kAppDisplayName : std::string(kAppDisplayName) + " - " + aTitle;
        fkmlLink->SetCoordConverter(converter.get());
        fkmlLink->SetOutputDir(aFolder);
        fkmlLink->SetSettings(aSettings);
        fkmlLink->Execute();
    }
    KAVREL_WRAP("TKavrel_KML.ExportToKML")
}
