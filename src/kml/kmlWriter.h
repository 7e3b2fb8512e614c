#pragma once
// KML 2.0 documents: an XML writer with a stack of open tags, and the KML vocabulary on top of it.
// The document is built in memory and written in one go by EndFile, safely (temporary file, then
// rename), so a failure half-way never leaves a damaged file behind.

#include "kml/kmlGeometry.h"
#include "kml/kmlStyles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum AltitudeMode_enum { AM_clampToGround, AM_relativeToGround, AM_absolute };
enum PlacemarkType_enum { PT_Point, PT_Polygon, PT_LineString, PT_Complex };
enum UnitsXY_enum { units_fraction, units_pixels, units_insetPixels };

// One open element.
class TTag {
public:
    explicit TTag(std::string aName);
    // Adding a name again replaces its value in place; a pair with an empty value is not written.
    void AddAttribute(const std::string& aName, const std::string& aValue);

    const std::string& Name() const { return fName; }
    const std::vector<std::pair<std::string, std::string>>& Attributes() const { return fAttributes; }
    bool fWritten = false;
    bool fSolo = false;

private:
    std::string fName;
    std::vector<std::pair<std::string, std::string>> fAttributes;
};

// Escapes text for element content and attribute values, and back. Text that comes in as anything
// but valid UTF-8 is read as Latin-1 (met files are), and characters XML cannot hold are dropped,
// so that the output is always well-formed.
class TConvert_TextToXml {
public:
    static std::string InnerTextToXml(std::string_view aText);
    static std::string InnerTextFromXml(std::string_view aText);
    static std::string AttributeToXml(std::string_view aText);
    static std::string AttributeFromXml(std::string_view aText);
    // Content of a CDATA section: not escaped, but "]]>" is split so that it cannot end the section.
    static std::string CDataToXml(std::string_view aText);
    // Valid UTF-8 without the characters XML 1.0 forbids.
    static std::string ToXmlChars(std::string_view aText);
};

class TXMLWriter {
public:
    explicit TXMLWriter(std::string aFileName);

    void StartFile();
    // Writes the document to the file (replacing it safely) and closes it.
    void EndFile();
    bool FileIsOpen() const { return fFileIsOpen; }
    const std::string& FileName() const { return fFileName; }
    // The text built so far.
    const std::string& Document() const { return fDocument; }

    void WriteHeader();
    void OpenTag(const std::string& aTag);
    void AddAttribute(const std::string& aName, const std::string& aValue);
    void WriteText(std::string_view aText);
    void CloseTag();
    void WriteSoloTag(const std::string& aTag);
    void WriteTagWithText(const std::string& aTag, std::string_view aText);
    void WriteTagWithCDATAText(const std::string& aTag, std::string_view aText);

    TTag& PeekTag();
    TTag PopTag();
    void WriteCurrentTag();
    std::string TextToXMLText(std::string_view aText) const;

private:
    void WriteLine(std::string_view aLine);

    std::string fFileName;
    bool fFileIsOpen = false;
    std::vector<TTag> fTags;
    std::string fDocument;
};

// Turns the export's coordinates into longitude (x), latitude (y) in degrees and altitude (z) in m.
class TKMLCoordinateConverter {
public:
    virtual ~TKMLCoordinateConverter() = default;
    virtual point3d Convert(const point3d& aPoint) = 0;
};

class TPlacemark {
public:
    // Owns the geometry. The type follows its flags unless isComplexGeometry is set.
    TPlacemark(std::unique_ptr<TGeometry> aGeometry, bool isComplexGeometry = false);

    TGeometry& Geometry() const { return *fGeometry; }
    PlacemarkType_enum PlacemarkType() const { return fPlacemarkType; }

    std::string fName;
    std::string fDescription;
    std::string fSnippet;
    int32_t fStyleIndex = -1;
    int32_t fNumSnippetLines = 0;
    AltitudeMode_enum fAltitudeMode = AM_relativeToGround;
    bool fExtrude = false;
    bool fTessellate = false;
    bool fOpen = false;

private:
    std::unique_ptr<TGeometry> fGeometry;
    PlacemarkType_enum fPlacemarkType;
};

struct TKMLLookAt {
    point3d fPoint;
    double fHeading = 0;
    double fTilt = 0;
    double fRange = 1000000;
    AltitudeMode_enum fAltitudeMode = AM_relativeToGround;
};

struct TKMLScreenOverlay {
    explicit TKMLScreenOverlay(std::string aFileName) : fFileName(std::move(aFileName)) {}

    std::string fName;
    std::string fDescription;
    std::string fFileName;
    bool fOpen = false;
    bool fVisible = true;
    uint32_t fColor = 0xFFFFFF;
    double fOpacity = 1.0;
    int32_t fDrawOrder = 0;
    double fOverlayX = 0, fOverlayY = 0, fScreenX = 0, fScreenY = 0;
    double fSizeX = -1, fSizeY = -1;
    double fRotationX = 0, fRotationY = 0, fRotationAngle = 0;
    UnitsXY_enum fOverlayUnitsX = units_fraction, fOverlayUnitsY = units_fraction;
    UnitsXY_enum fScreenUnitsX = units_fraction, fScreenUnitsY = units_fraction;
    UnitsXY_enum fSizeUnitsX = units_fraction, fSizeUnitsY = units_fraction;
    UnitsXY_enum fRotationUnitsX = units_fraction, fRotationUnitsY = units_fraction;
};

class TKMLColorFormatter {
public:
    // aabbggrr in upper-case hexadecimal; the opacity (clamped to 0..1) gives the alpha.
    static std::string FormatColor(uint32_t aColor, double aOpacity);
    static std::string FormatColor(uint32_t aColor);
};

// A file name or path as a URI reference for href: every byte outside the unreserved and path
// characters is percent-encoded ("Rose Plot.kml" gives "Rose%20Plot.kml").
std::string KmlEncodeHref(const std::string& aLink);

// Numbers as KML needs them, with "." whatever the locale.
std::string KmlFormatCoordinate(double aValue); // six decimals
std::string KmlFormatReal(double aValue);       // shortest form, up to 15 significant digits

class TKMLWriter {
public:
    // KML 2.2 (OGC 07-147r2), which strict validators check and Google Earth reads.
    static constexpr const char* KmlNamespace = "http://www.opengis.net/kml/2.2";

    TKMLWriter(std::string aFileName, std::string aSceneID, std::string aDisplayName);

    void StartFile();
    void EndFile();
    void WriteHeader();
    void WriteFooter();
    void WriteStyles(const TAttributeMapper* aMapper);
    void WritePlacemark(TPlacemark& aPlacemark);
    void OpenFolder(const std::string& aName);
    void OpenFolder(const std::string& aName, const std::string& aDescription);
    void CloseFolder();
    void WriteNetworkLink(const std::string& aName, const std::string& aLink);
    void WriteLookAt(const TKMLLookAt& aLookAt);
    void WriteScreenOverlay(const TKMLScreenOverlay& aScreenOverlay);

    // "<scene>_Default" for -1, "<scene>_<n>" otherwise, made a valid XML id (NCName): every character
    // other than a letter, digit, "_", "-" or "." becomes "_", and an id cannot start with a digit.
    std::string StyleId(int aStyleIndex) const;
    TXMLWriter& XMLWriter() { return *fXMLWriter; }
    const std::string& FileName() const { return fFileName; }

    // Not owned; may be absent, then coordinates are written as they are.
    TKMLCoordinateConverter* fCoordConverter = nullptr;

private:
    void WriteStyle(const TMapDecoratorBase* aDecorator, int aStyleIndex);
    void WriteAltitude(const TPlacemark& aPlacemark);
    void WriteCoordinates(const std::vector<point3d>& aPoints, bool aCloseRing);
    point3d ConvertPoint(const point3d& p) const;
    void WritePoints(const TPlacemark& aPlacemark, const TGeometry& aGeometry, bool aAllowMulti);
    void WritePolygon(const TPlacemark& aPlacemark, TGeometry& aGeometry, bool aAllowMulti);
    void WriteLineString(const TPlacemark& aPlacemark, const TGeometry& aGeometry, bool aAllowMulti);
    std::vector<point3d> PartPoints(const TGeometry& aPart) const;

    std::string fFileName;
    std::string fDisplayName;
    std::string fSceneID;
    std::unique_ptr<TXMLWriter> fXMLWriter;
};
