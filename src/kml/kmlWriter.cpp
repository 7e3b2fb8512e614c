/*
 * Builds an XML document in memory and turns KML values such as styles, placemarks, folders and
 * overlays into it. TXMLWriter keeps a stack of tags whose start tags are written late, so
 * attributes can still be added until something is written inside the tag or the tag is closed. It
 * appends CRLF-ended lines to one string that EndFile writes out in one go. TKMLWriter drives it
 * in a fixed order: StartFile, WriteHeader, styles and content, WriteFooter, then EndFile.
 */
#include "kml/kmlWriter.h"

#include "base/Rounding.h"
#include "base/XmlText.h"

#include <cctype>
#include <cstring>

#include "services/Errlog.h"
#include "services/filehelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// ---- TTag ----

TTag::TTag(std::string aName) : fName(std::move(aName)) {
    // An empty name would give a start tag of just "<".
    if (fName.empty())
        throw Exception("aName is empty string");
}

// A name that is already present gets its value replaced in place, so attributes keep the order in
// which each was first added.
void TTag::AddAttribute(const std::string& aName, const std::string& aValue) {
    if (aName.empty())
        throw Exception("aName is an empty string");
    for (auto& attr : fAttributes) {
        if (attr.first == aName) {
            attr.second = aValue;
            return;
        }
    }
    fAttributes.emplace_back(aName, aValue);
}

// ---- escaping ----

namespace {

// Characters go through ToXmlChars first. '&', '<', '>' and CR are always escaped. Quotes, LF and
// tab are escaped only in attribute values, where an XML reader would otherwise change LF and tab
// into spaces. Example: a"b becomes a&quot;b as an attribute and stays a"b as text.
std::string Escape(std::string_view aText, bool aAttribute) {
    std::string clean = TConvert_TextToXml::ToXmlChars(aText);
    std::string out;
    out.reserve(clean.size() + 16);
    for (char c : clean) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;"; // a bare CR would be folded into the line end by readers
            break;
        case '"':
            out += aAttribute ? "&quot;" : "\"";
            break;
        case '\'':
            out += aAttribute ? "&apos;" : "'";
            break;
        case '\n':
            out += aAttribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += aAttribute ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Decodes the five named entities and decimal or hex character references. Unknown names and
// malformed numbers such as "&#x;" are copied verbatim with their ';'. An '&' with no later ';'
// copies the rest of the input and stops.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        if (semi == std::string_view::npos) {
            out += s.substr(i);
            break;
        }
        const std::string_view ent = s.substr(i + 1, semi - i - 1);
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            uint32_t cp = 0;
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            // The whole of digits must parse, so "&#12a;" stays as it is; "&#x41;" gives the code
            // point 0x41 for AppendUtf8.
            auto res = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) {
                out += s.substr(i, semi - i + 1);
            } else {
                AppendUtf8(out, cp);
            }
        } else {
            out += s.substr(i, semi - i + 1);
        }
        // Jumps to the ';', so the loop's increment resumes just after the entity.
        i = semi;
    }
    return out;
}

} // namespace

std::string TConvert_TextToXml::ToXmlChars(std::string_view aText) {
    return XmlChars(aText);
}

std::string TConvert_TextToXml::InnerTextToXml(std::string_view aText) {
    return aText.empty() ? std::string() : Escape(aText, false);
}

std::string TConvert_TextToXml::AttributeToXml(std::string_view aText) {
    return aText.empty() ? std::string() : Escape(aText, true);
}

std::string TConvert_TextToXml::InnerTextFromXml(std::string_view aText) {
    return aText.empty() ? std::string() : Unescape(aText);
}

std::string TConvert_TextToXml::AttributeFromXml(std::string_view aText) {
    return aText.empty() ? std::string() : Unescape(aText);
}

// Each "]]>" is split after "]]" into two CDATA sections. Example: "a]]>b" becomes
// "a]]]]><![CDATA[>b", which the caller wraps as "<![CDATA[a]]]]><![CDATA[>b]]>" and a reader
// joins back to "a]]>b".
std::string TConvert_TextToXml::CDataToXml(std::string_view aText) {
    std::string clean = ToXmlChars(aText);
    std::string out;
    out.reserve(clean.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = clean.find("]]>", pos)) != std::string::npos; pos = hit + 2) {
        out.append(clean, pos, hit + 2 - pos);
        out += "]]><![CDATA[";
    }
    out.append(clean, pos, std::string::npos);
    return out;
}

// ---- TXMLWriter ----

TXMLWriter::TXMLWriter(std::string aFileName) : fFileName(std::move(aFileName)) {}

// Starting clears any earlier buffer and tag stack; a second start without EndFile throws.
void TXMLWriter::StartFile() {
    if (fFileIsOpen)
        throw Exception("File is already open.");
    fDocument.clear();
    fTags.clear();
    fFileIsOpen = true;
}

void TXMLWriter::EndFile() {
    if (!fFileIsOpen)
        throw Exception("File is already closed.");
    // The flag is cleared before writing, so the writer counts as closed even when the write
    // fails.
    fFileIsOpen = false;
    try {
        WriteFileSafely(fFileName, fDocument);
    }
    KAVREL_WRAP("TXMLWriter.EndFile(" + fFileName + ")")
}

// Every line, including an empty one, ends with CRLF.
void TXMLWriter::WriteLine(std::string_view aLine) {
    if (!fFileIsOpen)
        throw Exception("File is not open.");
    fDocument.append(aLine);
    fDocument += "\r\n";
}

void TXMLWriter::WriteHeader() {
    WriteLine("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
}

// Writes the top tag's start line only once, then marks it written. Attributes with empty values
// are left out. A solo tag ends with "/>" and gets no end tag later.
void TXMLWriter::WriteCurrentTag() {
    if (fTags.empty() || fTags.back().fWritten)
        return;
    TTag& tag = fTags.back();
    std::string line = "<" + tag.Name();
    for (const auto& [name, value] : tag.Attributes()) {
        if (value.empty())
            continue;
        line += " " + name + "=\"" + TConvert_TextToXml::AttributeToXml(value) + "\"";
    }
    line += tag.fSolo ? "/>" : ">";
    WriteLine(line);
    tag.fWritten = true;
}

// The parent's start tag is written before the child is pushed, so the parent can take no more
// attributes.
void TXMLWriter::OpenTag(const std::string& aTag) {
    try {
        WriteCurrentTag();
        fTags.emplace_back(aTag);
    }
    KAVREL_WRAP("TXMLWriter.OpenTag(" + aTag + ")")
}

TTag& TXMLWriter::PeekTag() {
    if (fTags.empty())
        throw Exception("TagStack is empty");
    return fTags.back();
}

// Returns a copy, because the stack entry is gone once it is popped.
TTag TXMLWriter::PopTag() {
    TTag tag = PeekTag();
    fTags.pop_back();
    return tag;
}

void TXMLWriter::AddAttribute(const std::string& aName, const std::string& aValue) {
    try {
        TTag& tag = PeekTag();
        // Once its start line is in the buffer, a tag cannot change.
        if (tag.fWritten)
            throw Exception("Cannot add attribute to a written tag.");
        tag.AddAttribute(aName, aValue);
    }
    KAVREL_WRAP("TXMLWriter.AddAttribute(" + aName + "," + aValue + ")")
}

void TXMLWriter::WriteText(std::string_view aText) {
    WriteCurrentTag();
    WriteLine(TextToXMLText(aText));
}

// Pops past solo tags, which need no end tag, up to the first non-solo tag, and writes its end
// tag. Example: with [ScreenOverlay, size(solo)] on the stack, one call writes "<size .../>" and
// then "</ScreenOverlay>".
void TXMLWriter::CloseTag() {
    try {
        WriteCurrentTag();
        while (true) {
            TTag tag = PopTag();
            if (!tag.fSolo) {
                WriteLine("</" + tag.Name() + ">");
                break;
            }
        }
    }
    KAVREL_WRAP("TXMLWriter.CloseTag")
}

// The solo tag is left on the stack and not yet written so attributes can follow. Later tags are
// pushed above it, and it is popped only by the CloseTag of the tag around it.
void TXMLWriter::WriteSoloTag(const std::string& aTag) {
    OpenTag(aTag);
    fTags.back().fSolo = true;
}

// Gives three lines: the start tag, the text, and the end tag; empty text leaves an empty middle
// line.
void TXMLWriter::WriteTagWithText(const std::string& aTag, std::string_view aText) {
    OpenTag(aTag);
    WriteText(aText);
    CloseTag();
}

void TXMLWriter::WriteTagWithCDATAText(const std::string& aTag, std::string_view aText) {
    OpenTag(aTag);
    // WriteLine ignores the tag stack, so the pending start tag must be written first or the CDATA
    // would come before it.
    WriteCurrentTag();
    WriteLine("<![CDATA[" + TConvert_TextToXml::CDataToXml(aText) + "]]>");
    CloseTag();
}

std::string TXMLWriter::TextToXMLText(std::string_view aText) const {
    return TConvert_TextToXml::InnerTextToXml(aText);
}

// ---- values ----

TPlacemark::TPlacemark(std::unique_ptr<TGeometry> aGeometry, bool isComplexGeometry)
    : fGeometry(std::move(aGeometry)) {
    if (!fGeometry)
        throw Exception("aGeometry is not assigned");
    // The complex flag wins. Otherwise an unconnected geometry is a point set, and a connected one
    // is a polygon when closed and a line string when open.
    if (isComplexGeometry)
        fPlacemarkType = PT_Complex;
    else if (!fGeometry->Connected())
        fPlacemarkType = PT_Point;
    else
        fPlacemarkType = fGeometry->Closed() ? PT_Polygon : PT_LineString;
}

// KML colours are aabbggrr, and the input's low 24 bits are already in bbggrr order, so only the
// alpha byte is added in front. NaN opacity means opaque, and other values are clamped to [0,1].
// Example: 0x0000FF at opacity 1 gives "FF0000FF".
std::string TKMLColorFormatter::FormatColor(uint32_t aColor, double aOpacity) {
    if (std::isnan(aOpacity))
        aOpacity = 1.0;
    aOpacity = std::clamp(aOpacity, 0.0, 1.0);
    const int alpha = RoundInt(aOpacity * 255);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%06X", alpha, static_cast<unsigned>(aColor & 0xFFFFFF));
    return buf;
}

std::string TKMLColorFormatter::FormatColor(uint32_t aColor) {
    return FormatColor(aColor, 1.0);
}

std::string KmlFormatCoordinate(double aValue) {
    char buf[64];
    // Fixed notation with six decimals, always with '.'; 12.3456789 gives "12.345679".
    auto res = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

std::string KmlFormatReal(double aValue) {
    char buf[64];
    // Up to 15 significant digits with trailing zeros dropped: 1.0 gives "1" and 0.1 gives "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

// ---- TKMLWriter ----

namespace {

const char* AltitudeModeText(AltitudeMode_enum aMode) {
    switch (aMode) {
    case AM_clampToGround:
        return "clampToGround";
    case AM_absolute:
        return "absolute";
    // Any other mode value is written as relativeToGround.
    default:
        return "relativeToGround";
    }
}

const char* UnitsText(UnitsXY_enum aUnits) {
    switch (aUnits) {
    case units_pixels:
        return "pixels";
    case units_insetPixels:
        return "insetPixels";
    default:
        return "fraction";
    }
}

} // namespace

TKMLWriter::TKMLWriter(std::string aFileName, std::string aSceneID, std::string aDisplayName)
    : fFileName(std::move(aFileName)), fDisplayName(std::move(aDisplayName)), fSceneID(std::move(aSceneID)),
      fXMLWriter(std::make_unique<TXMLWriter>(fFileName)) {}

// Must come before WriteHeader; the XML writer throws on writes to a file that is not open.
void TKMLWriter::StartFile() {
    fXMLWriter->StartFile();
}

void TKMLWriter::EndFile() {
    fXMLWriter->EndFile();
}

// Leaves kml and Document open; WriteFooter closes exactly these two.
void TKMLWriter::WriteHeader() {
    try {
        fXMLWriter->WriteHeader();
        fXMLWriter->OpenTag("kml");
        fXMLWriter->AddAttribute("xmlns", KmlNamespace);
        fXMLWriter->OpenTag("Document");
        fXMLWriter->WriteTagWithText("name", fDisplayName);
    }
    KAVREL_WRAP("TKMLWriter.WriteHeader")
}

// Each CloseTag closes the nearest open non-solo tag, so any folder still open would be closed in
// place of Document.
void TKMLWriter::WriteFooter() {
    try {
        fXMLWriter->CloseTag();
        fXMLWriter->CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WriteFooter")
}

// Joins the scene ID with "_Default" for index -1 or "_N", turns every character other than
// letters, digits, '_', '-' and '.' into '_', and puts '_' in front of a leading digit, '-' or
// '.'. Example: scene "3D map", index 2 gives "_3D_map_2". The suffix means the ID is never empty.
std::string TKMLWriter::StyleId(int aStyleIndex) const {
    std::string id = fSceneID + (aStyleIndex < 0 ? "_Default" : "_" + std::to_string(aStyleIndex));
    for (char& c : id) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '-' && c != '.')
            c = '_';
    }
    if (std::isdigit(static_cast<unsigned char>(id.front())) || id.front() == '-' || id.front() == '.')
        id.insert(id.begin(), '_');
    return id;
}

// Keeps letters, digits and the listed URI characters, and percent-encodes every other byte, so a
// multi-byte UTF-8 character becomes several %XX. A space becomes "%20". '%' itself is encoded, so
// "%20" becomes "%2520".
std::string KmlEncodeHref(const std::string& aLink) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : aLink) {
        const unsigned char u = static_cast<unsigned char>(c);
        // && binds tighter than ||. The NUL check is needed because strchr also matches the
        // string's terminator.
        if (std::isalnum(u) || std::strchr("-._~/:!$&'()*+,;=@", c) != nullptr && c != '\0')
            out += c;
        else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// The indices given here are the ones WritePlacemark passes to StyleId, so each styleUrl points at
// one of these Style ids.
void TKMLWriter::WriteStyles(const TAttributeMapper* aMapper) {
    try {
        if (!aMapper)
            return;
        WriteStyle(aMapper->DefaultDecorator(), -1);
        for (int i = 0; i < aMapper->Count(); ++i)
            WriteStyle(aMapper->GetMap(i).fDecorator.get(), i);
    }
    KAVREL_WRAP("TKMLWriter.WriteStyles")
}

void TKMLWriter::WriteStyle(const TMapDecoratorBase* aDecorator, int aStyleIndex) {
    try {
        // Style tags are built on the open buffer; without it every write would throw further
        // down.
        if (!fXMLWriter->FileIsOpen())
            throw Exception("Cannot write style. File is not open.");
        if (!aDecorator)
            throw Exception("aDecorator is not assigned");
        TXMLWriter& w = *fXMLWriter;
        w.OpenTag("Style");
        w.AddAttribute("id", StyleId(aStyleIndex));

        // Only KML decorators carry icon and text-scale data, so IconStyle and the label scale are
        // written only for them.
        auto* kml = dynamic_cast<const TMapDecorator_KML*>(aDecorator);
        if (kml) {
            // Colour before scale: the order the schema gives.
            w.OpenTag("IconStyle");
            // The ColorNotSet marker leaves out the colour tag, so the default icon colour
            // applies.
            if (kml->fIconColor != TMapDecorator_KML::ColorNotSet)
                w.WriteTagWithText("color", TKMLColorFormatter::FormatColor(kml->fIconColor));
            w.WriteTagWithText("scale", KmlFormatReal(kml->fIconScale));
            if (!kml->fIconPath.empty()) {
                w.OpenTag("Icon");
                w.WriteTagWithText("href", KmlEncodeHref(kml->fIconPath));
                w.CloseTag();
            }
            w.CloseTag();
        }

        w.OpenTag("LabelStyle");
        // The label colour is always written fully opaque.
        w.WriteTagWithText("color", TKMLColorFormatter::FormatColor(aDecorator->fColor));
        if (kml)
            w.WriteTagWithText("scale", KmlFormatReal(kml->fTextScale));
        w.CloseTag();

        w.OpenTag("LineStyle");
        w.WriteTagWithText("color",
                           TKMLColorFormatter::FormatColor(aDecorator->fLineColor, aDecorator->fLineOpacity));
        w.WriteTagWithText("width", std::to_string(aDecorator->fLineWidth));
        w.CloseTag();

        w.OpenTag("PolyStyle");
        w.WriteTagWithText("color",
                           TKMLColorFormatter::FormatColor(aDecorator->fFillColor, aDecorator->fFillOpacity));
        // fill and outline are written only to turn them off; left out, both stay on.
        if (aDecorator->fFillStyle == TMapDecoratorBase::FillStyleClear)
            w.WriteTagWithText("fill", "0");
        if (aDecorator->fLineStyle == TMapDecoratorBase::LineStyleClear)
            w.WriteTagWithText("outline", "0");
        w.CloseTag();

        w.OpenTag("BalloonStyle");
        w.WriteTagWithText("bgColor", "ffffffff");
        // The CDATA lets the HTML markup pass unescaped; $[description] is KML's placeholder for
        // the placemark's description.
        w.WriteTagWithCDATAText("text", "<font size=\"+1\" color=\"#000000\">$[description]</font>");
        w.CloseTag();

        w.CloseTag(); // Style
    }
    KAVREL_WRAP("TKMLWriter.WriteStyle")
}

point3d TKMLWriter::ConvertPoint(const point3d& p) const {
    // Without a converter, points are written in their own coordinates.
    return fCoordConverter ? fCoordConverter->Convert(p) : p;
}

// Each point goes on its own line as x,y with six decimals, then z in general notation. A closed
// ring repeats its first point at the end; an empty list writes no points even then.
void TKMLWriter::WriteCoordinates(const std::vector<point3d>& aPoints, bool aCloseRing) {
    TXMLWriter& w = *fXMLWriter;
    w.OpenTag("coordinates");
    auto line = [&](const point3d& p) {
        const point3d g = ConvertPoint(p);
        w.WriteText(KmlFormatCoordinate(g.x) + "," + KmlFormatCoordinate(g.y) + "," + KmlFormatReal(g.z));
    };
    for (const point3d& p : aPoints)
        line(p);
    if (aCloseRing && !aPoints.empty())
        line(aPoints.front());
    w.CloseTag();
}

void TKMLWriter::WriteAltitude(const TPlacemark& aPlacemark) {
    TXMLWriter& w = *fXMLWriter;
    // tessellate is written only for clamped non-point placemarks, and extrude only for the other
    // modes; altitudeMode is always written.
    switch (aPlacemark.fAltitudeMode) {
    case AM_clampToGround:
        if (aPlacemark.PlacemarkType() != PT_Point && aPlacemark.fTessellate)
            w.WriteTagWithText("tessellate", "1");
        break;
    default:
        if (aPlacemark.fExtrude)
            w.WriteTagWithText("extrude", "1");
        break;
    }
    w.WriteTagWithText("altitudeMode", AltitudeModeText(aPlacemark.fAltitudeMode));
}

// Reads through the virtual GetPoint, so a part that has parts of its own is flattened in part
// order.
std::vector<point3d> TKMLWriter::PartPoints(const TGeometry& aPart) const {
    std::vector<point3d> pts;
    pts.reserve(aPart.GetPointCount());
    for (int i = 0; i < aPart.GetPointCount(); ++i)
        pts.push_back(aPart.GetPoint(i));
    return pts;
}

void TKMLWriter::WritePoints(const TPlacemark& aPlacemark, const TGeometry& aGeometry, bool aAllowMulti) {
    try {
        TXMLWriter& w = *fXMLWriter;
        // The MultiGeometry depends on the total point count, not the part count, because every
        // point becomes its own Point element.
        const bool multi = aAllowMulti && aGeometry.GetPointCount() > 1;
        if (multi)
            w.OpenTag("MultiGeometry");
        for (int part = 0; part < aGeometry.GetPartCount(); ++part) {
            const TGeometry& g = aGeometry.GetPart(part);
            for (int i = 0; i < g.GetPointCount(); ++i) {
                w.OpenTag("Point");
                WriteAltitude(aPlacemark);
                WriteCoordinates({g.GetPoint(i)}, false);
                w.CloseTag();
            }
        }
        if (multi)
            w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WritePoints")
}

// Takes a non-const geometry because ProcessIslands sets the parts' flags and this loop reverses
// rings in place.
void TKMLWriter::WritePolygon(const TPlacemark& aPlacemark, TGeometry& aGeometry, bool aAllowMulti) {
    try {
        TXMLWriter& w = *fXMLWriter;
        TKMLMultiGeometry islands;
        islands.ProcessIslands(aGeometry);
        const bool multi = aAllowMulti && islands.Islands().size() > 1;
        if (multi)
            w.OpenTag("MultiGeometry");
        for (const TIsland& island : islands.Islands()) {
            // KML wants outer rings counter-clockwise and inner rings clockwise.
            if (island.Contour->GetWinding() < 0)
                island.Contour->ReversePoints();
            for (TGeometry* hole : island.Holes)
                if (hole->GetWinding() > 0)
                    hole->ReversePoints();
            w.OpenTag("Polygon");
            WriteAltitude(aPlacemark);
            w.OpenTag("outerBoundaryIs");
            w.OpenTag("LinearRing");
            WriteCoordinates(PartPoints(*island.Contour), true);
            w.CloseTag();
            w.CloseTag();
            for (TGeometry* hole : island.Holes) {
                w.OpenTag("innerBoundaryIs");
                w.OpenTag("LinearRing");
                WriteCoordinates(PartPoints(*hole), true);
                w.CloseTag();
                w.CloseTag();
            }
            w.CloseTag(); // Polygon
        }
        if (multi)
            w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WritePolygon")
}

void TKMLWriter::WriteLineString(const TPlacemark& aPlacemark, const TGeometry& aGeometry, bool aAllowMulti) {
    try {
        TXMLWriter& w = *fXMLWriter;
        // One LineString per part, so the MultiGeometry wraps them only when there are two or more
        // parts.
        const bool multi = aAllowMulti && aGeometry.GetPartCount() > 1;
        if (multi)
            w.OpenTag("MultiGeometry");
        for (int part = 0; part < aGeometry.GetPartCount(); ++part) {
            w.OpenTag("LineString");
            WriteAltitude(aPlacemark);
            WriteCoordinates(PartPoints(aGeometry.GetPart(part)), false);
            w.CloseTag();
        }
        if (multi)
            w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WriteLineString")
}

void TKMLWriter::WritePlacemark(TPlacemark& aPlacemark) {
    try {
        TXMLWriter& w = *fXMLWriter;
        // The schema's order: name, open, Snippet, description, styleUrl, geometry.
        w.OpenTag("Placemark");
        w.WriteTagWithText("name", aPlacemark.fName);
        if (aPlacemark.fOpen)
            w.WriteTagWithText("open", "1");
        // The Snippet is always written, even with empty text; maxLines comes from the placemark.
        w.OpenTag("Snippet");
        w.AddAttribute("maxLines", std::to_string(aPlacemark.fNumSnippetLines));
        w.WriteText(aPlacemark.fSnippet);
        w.CloseTag();
        if (!aPlacemark.fDescription.empty())
            w.WriteTagWithCDATAText("description", aPlacemark.fDescription);
        w.WriteTagWithText("styleUrl", "#" + StyleId(aPlacemark.fStyleIndex));

        TGeometry& g = aPlacemark.Geometry();
        switch (aPlacemark.PlacemarkType()) {
        case PT_Point:
            WritePoints(aPlacemark, g, true);
            break;
        case PT_Polygon:
            WritePolygon(aPlacemark, g, true);
            break;
        case PT_LineString:
            WriteLineString(aPlacemark, g, true);
            break;
        // Each part is written according to its own flags. Nested multi wrappers are off because
        // this MultiGeometry already holds them all.
        case PT_Complex:
            w.OpenTag("MultiGeometry");
            for (int i = 0; i < g.GetPartCount(); ++i) {
                TGeometry& part = g.GetPart(i);
                if (part.Connected() && part.Closed())
                    WritePolygon(aPlacemark, part, false);
                else if (part.Connected())
                    WriteLineString(aPlacemark, part, false);
                else
                    WritePoints(aPlacemark, part, false);
            }
            w.CloseTag();
            break;
        }
        w.CloseTag(); // Placemark
    }
    KAVREL_WRAP("TKMLWriter.WritePlacemark")
}

void TKMLWriter::OpenFolder(const std::string& aName) {
    try {
        fXMLWriter->OpenTag("Folder");
        fXMLWriter->WriteTagWithText("name", aName);
    }
    KAVREL_WRAP("TKMLWriter.OpenFolder")
}

void TKMLWriter::OpenFolder(const std::string& aName, const std::string& aDescription) {
    try {
        OpenFolder(aName);
        fXMLWriter->WriteTagWithText("description", aDescription);
    }
    KAVREL_WRAP("TKMLWriter.OpenFolder")
}

void TKMLWriter::CloseFolder() {
    try {
        // PeekTag also throws when no tag is open. A folder with open child tags cannot be closed,
        // so CloseTag cannot end up closing a child by mistake.
        if (fXMLWriter->PeekTag().Name() != "Folder")
            throw Exception("Cannot close Folder while subtags are open.");
        fXMLWriter->CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.CloseFolder")
}

void TKMLWriter::WriteNetworkLink(const std::string& aName, const std::string& aLink) {
    try {
        TXMLWriter& w = *fXMLWriter;
        w.OpenTag("NetworkLink");
        w.WriteTagWithText("name", aName);
        w.OpenTag("Link");
        w.WriteTagWithText("href", KmlEncodeHref(aLink));
        w.CloseTag();
        w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WriteNetworkLink")
}

void TKMLWriter::WriteLookAt(const TKMLLookAt& aLookAt) {
    try {
        TXMLWriter& w = *fXMLWriter;
        // The view point is converted like geometry but written with KmlFormatReal rather than six
        // fixed decimals.
        const point3d p = ConvertPoint(aLookAt.fPoint);
        w.OpenTag("LookAt");
        w.WriteTagWithText("longitude", KmlFormatReal(p.x));
        w.WriteTagWithText("latitude", KmlFormatReal(p.y));
        w.WriteTagWithText("altitude", KmlFormatReal(p.z));
        w.WriteTagWithText("heading", KmlFormatReal(aLookAt.fHeading));
        w.WriteTagWithText("tilt", KmlFormatReal(aLookAt.fTilt));
        w.WriteTagWithText("range", KmlFormatReal(aLookAt.fRange));
        w.WriteTagWithText("altitudeMode", AltitudeModeText(aLookAt.fAltitudeMode));
        w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WriteLookAt")
}

void TKMLWriter::WriteScreenOverlay(const TKMLScreenOverlay& o) {
    try {
        TXMLWriter& w = *fXMLWriter;
        w.OpenTag("ScreenOverlay");
        w.WriteTagWithText("name", o.fName);
        // visibility and open are written only when they differ from their KML defaults.
        if (!o.fVisible)
            w.WriteTagWithText("visibility", "0");
        if (o.fOpen)
            w.WriteTagWithText("open", "1");
        if (!o.fDescription.empty())
            w.WriteTagWithText("description", o.fDescription);
        w.WriteTagWithText("color", TKMLColorFormatter::FormatColor(o.fColor, o.fOpacity));
        w.WriteTagWithText("drawOrder", std::to_string(o.fDrawOrder));
        w.OpenTag("Icon");
        w.WriteTagWithText("href", KmlEncodeHref(o.fFileName));
        w.CloseTag();
        // Each xy tag is solo, with x, y and their units as attributes. These tags stay on the
        // stack until the final CloseTag pops through them.
        auto xy = [&](const char* tag, double x, double y, UnitsXY_enum ux, UnitsXY_enum uy) {
            w.WriteSoloTag(tag);
            w.AddAttribute("x", KmlFormatReal(x));
            w.AddAttribute("y", KmlFormatReal(y));
            w.AddAttribute("xunits", UnitsText(ux));
            w.AddAttribute("yunits", UnitsText(uy));
        };
        xy("overlayXY", o.fOverlayX, o.fOverlayY, o.fOverlayUnitsX, o.fOverlayUnitsY);
        xy("screenXY", o.fScreenX, o.fScreenY, o.fScreenUnitsX, o.fScreenUnitsY);
        xy("rotationXY", o.fRotationX, o.fRotationY, o.fRotationUnitsX, o.fRotationUnitsY);
        xy("size", o.fSizeX, o.fSizeY, o.fSizeUnitsX, o.fSizeUnitsY);
        // KML numbers always take ".", also here.
        w.WriteTagWithText("rotation", KmlFormatReal(o.fRotationAngle));
        w.CloseTag();
    }
    KAVREL_WRAP("TKMLWriter.WriteScreenOverlay")
}
