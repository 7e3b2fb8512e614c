// KML writer: document structure, polygon assembly, styles, escaping, errors and safe writing.

#include "kml/kmlWriter.h"
#include "services/Errlog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <pugixml.hpp>

#include <clocale>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

// Builds one TGeometry from the points in the given order and marks it connected and closed, which
// is what makes a TPlacemark built from it a polygon. The first point is not repeated at the end,
// so the closed rings checked later come from the writer.
std::unique_ptr<TGeometry> Ring(std::initializer_list<point3d> pts) {
    auto g = std::make_unique<TGeometry>();
    for (const point3d& p : pts)
        g->AddPoint(p);
    g->SetConnected(true);
    g->SetClosed(true);
    return g;
}

// Clockwise square (x east, y north) from (x0, y0) with side s.
std::unique_ptr<TGeometry> CwSquare(double x0, double y0, double s) {
    // Going up first and then right traces the square clockwise when y is north. For example,
    // CwSquare(0, 0, 1) gives (0,0),(0,1),(1,1),(1,0), whose shoelace area is -1.
    return Ring({{x0, y0}, {x0, y0 + s}, {x0 + s, y0 + s}, {x0 + s, y0}});
}
// Traces the same square right first and then up, so its signed area is +s². The multi-part cases
// use these rings as holes.
std::unique_ptr<TGeometry> CcwSquare(double x0, double y0, double s) {
    return Ring({{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}});
}

// Writes a document with `body` between header and footer and returns the file's text.
std::string WriteDoc(const std::function<void(TKMLWriter&)>& body, const std::string& scene = "Rose Plot",
                     const std::string& name = "Doc") {
    TempDir dir;
    // The scene name feeds the style ids, so "Rose Plot" gives "#Rose_Plot_Default". The last
    // argument becomes the Document's name element.
    TKMLWriter w(dir.File("out.kml"), scene, name);
    // The file is read back only after EndFile, because WritesSafely shows the target file is
    // replaced only at that step.
    w.StartFile();
    w.WriteHeader();
    body(w);
    w.WriteFooter();
    w.EndFile();
    return TempDir::Read(dir.File("out.kml"));
}

pugi::xml_node ParseDocument(const std::string& text, pugi::xml_document& doc) {
    pugi::xml_parse_result r = doc.load_string(text.c_str());
    // A failed parse is reported with pugixml's description and the full text, but the test keeps
    // going. The returned node is then empty, and lookups on an empty pugixml node yield empty
    // nodes rather than crashing.
    EXPECT_TRUE(r) << r.description() << "\n" << text;
    return doc.child("kml").child("Document");
}

// Text of an element without the line ends around it.
std::string Trimmed(pugi::xml_node n) {
    // The writer puts each text between CR LF lines, so element text reads as "\r\nvalue\r\n".
    // Only CR and LF are stripped, so spaces inside the value survive.
    std::string t = n.text().get();
    t.erase(0, t.find_first_not_of("\r\n"));
    // When the text is all line ends, the previous line has already emptied it. Here npos + 1
    // wraps to 0 and nothing more is erased.
    t.erase(t.find_last_not_of("\r\n") + 1);
    return t;
}

// Splits the text at whitespace into "x,y,z" tuples and reads each one with the commas taken as
// single chars. Only x and y are kept; a tuple without z still yields x and y.
std::vector<std::pair<double, double>> Coordinates(pugi::xml_node coords) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(coords.text().get());
    std::string line;
    while (in >> line) {
        double x, y, z;
        char c1, c2;
        std::istringstream l(line);
        l >> x >> c1 >> y >> c2 >> z;
        out.emplace_back(x, y);
    }
    return out;
}

// Applies the shoelace sum to consecutive pairs only, without wrapping from the last point to the
// first, so it expects a closed ring whose last point repeats the first. For the closed ring
// (0,0),(1,0),(1,1),(0,1),(0,0) the terms are 0+1+1+0 = 2, giving +1, which means
// counter-clockwise.
double SignedArea(const std::vector<std::pair<double, double>>& ring) {
    double s = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        s += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return s / 2;
}

// Passes only if f throws and the text matches. EStackTrace is tried first and compared through
// ErrorMessage(); other Exception types are compared through Message(). Any other exception type
// propagates out of the helper.
void ExpectRaises(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const EStackTrace& e) {
        EXPECT_EQ(e.ErrorMessage(), message);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

} // namespace

TEST(KMLWriter, DocumentLayoutAndLineEnds) {
    std::string text =
        WriteDoc([](TKMLWriter& w) { w.WriteNetworkLink("Rose", "Rose Plot.kml"); }, "", "Kavrel View");
    // rfind with start 0 can only match at position 0, so comparing the result to 0 is a
    // starts-with check on the declaration, the namespace and the Document name.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<kml "
                         "xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
                         "<Document>\r\n<name>\r\nKavrel View\r\n</name>\r\n",
                         0),
              0u)
        << text;
    // The space in the link target must come out percent-encoded in the href.
    EXPECT_NE(
        text.find(
            "<NetworkLink>\r\n<name>\r\nRose\r\n</name>\r\n<Link>\r\n<href>\r\nRose%20Plot.kml\r\n</href>\r\n"
            "</Link>\r\n</NetworkLink>\r\n"),
        std::string::npos);
    EXPECT_TRUE(text.ends_with("</Document>\r\n</kml>\r\n"));
    // Every line ends with CR LF and nothing is indented.
    for (std::size_t pos = 0; (pos = text.find('\n', pos)) != std::string::npos; ++pos) {
        // Fatal, because text[pos - 1] would read before the string if the file began with a bare
        // LF.
        ASSERT_GT(pos, 0u);
        EXPECT_EQ(text[pos - 1], '\r');
        if (pos + 1 < text.size()) {
            EXPECT_NE(text[pos + 1], ' ');
        }
    }
}

// Each case's geometry is written as one placemark, and the test checks the Polygon elements
// produced, whether a MultiGeometry wraps them, and how many holes each Polygon gets, in output
// order. Outer rings must come out counter-clockwise and holes clockwise, whatever the input
// winding.
TEST(KMLWriter, PolygonAssembly) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TGeometry>()> make;
        bool multi;
        // Has one entry per expected Polygon in output order, so its size is also the expected
        // Polygon count.
        std::vector<int> holesPerPolygon;
    };
    const Case cases[] = {
        {"one clockwise part", [] { return CwSquare(0, 0, 1); }, false, {0}},
        {"one counter-clockwise part", [] { return CcwSquare(0, 0, 1); }, false, {0}},
        {"two clockwise parts",
         [] {
             auto g = std::make_unique<TPolyGeometry>();
             g->AddPart(CwSquare(0, 0, 1));
             g->AddPart(CwSquare(5, 5, 1));
             return g;
         },
         true,
         {0, 0}},
        {"hole inside the second contour, stray ring dropped",
         [] {
             // The second square spans 10 to 20, so the ring at 12 to 14 lies inside it. The ring
             // at 50 to 52 lies in no clockwise part and must not appear anywhere, which keeps the
             // counts at {0, 1}.
             auto g = std::make_unique<TPolyGeometry>();
             g->AddPart(CwSquare(0, 0, 1));
             g->AddPart(CwSquare(10, 10, 10));
             g->AddPart(CcwSquare(12, 12, 2)); // inside the second
             g->AddPart(CcwSquare(50, 50, 2)); // inside nothing
             return g;
         },
         true,
         {0, 1}},
        {"hole goes to the smallest containing contour",
         [] {
             // Both the 0 to 100 and the 10 to 30 squares contain the 12 to 14 ring. It must
             // attach only to the smaller, second one.
             auto g = std::make_unique<TPolyGeometry>();
             g->AddPart(CwSquare(0, 0, 100));
             g->AddPart(CwSquare(10, 10, 20));
             g->AddPart(CcwSquare(12, 12, 2));
             return g;
         },
         true,
         {0, 1}},
        {"empty petals of zero area stay polygons",
         [] {
             auto g = std::make_unique<TPolyGeometry>();
             // Out along an arc and back along the same points, as a petal with no hours.
             g->AddPart(
                 Ring({{100, 100}, {103.3, 99.2}, {106.1, 97.7}, {106.1, 97.7}, {103.3, 99.2}, {100, 100}}));
             // The zero-area petal is neither clockwise nor counter-clockwise. This case requires
             // it to be kept as its own hole-free Polygon beside the unit square.
             g->AddPart(CwSquare(0, 0, 1));
             return g;
         },
         true,
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = WriteDoc([&](TKMLWriter& w) {
            auto geometry = c.make();
            // Sets the outer geometry too, so a TPolyGeometry container is itself connected and
            // closed. Every case must then report PT_Polygon.
            geometry->SetConnected(true);
            geometry->SetClosed(true);
            TPlacemark pm(std::move(geometry));
            EXPECT_EQ(pm.PlacemarkType(), PT_Polygon);
            w.WritePlacemark(pm);
        });
        pugi::xml_document doc;
        pugi::xml_node placemark = ParseDocument(text, doc).child("Placemark");
        pugi::xml_node container = placemark.child("MultiGeometry");
        EXPECT_EQ(bool(container), c.multi);
        // A lone polygon is written directly under the Placemark, so the same loop reads Polygon
        // children from either node.
        if (!container)
            container = placemark;
        std::size_t n = 0;
        for (pugi::xml_node poly : container.children("Polygon")) {
            // Asserts before indexing, so an extra Polygon fails the case instead of reading past
            // the vector.
            ASSERT_LT(n, c.holesPerPolygon.size());
            auto outer = Coordinates(poly.child("outerBoundaryIs").child("LinearRing").child("coordinates"));
            ASSERT_GE(outer.size(), 2u);
            EXPECT_EQ(outer.front(), outer.back()) << "ring not closed";
            // Uses GE rather than GT so that the zero-area petal passes as an outer ring.
            EXPECT_GE(SignedArea(outer), 0) << "outer ring must be counter-clockwise";
            int holes = 0;
            for (pugi::xml_node inner : poly.children("innerBoundaryIs")) {
                auto ring = Coordinates(inner.child("LinearRing").child("coordinates"));
                EXPECT_LT(SignedArea(ring), 0) << "inner ring must be clockwise";
                ++holes;
            }
            EXPECT_EQ(holes, c.holesPerPolygon[n]);
            ++n;
        }
        EXPECT_EQ(n, c.holesPerPolygon.size());
    }
}

// For each mode and flag pair, the test looks for the lines that lead into altitudeMode inside the
// Polygon. With absolute and tessellate set, the expected text has altitudeMode directly after the
// Polygon tag, so no tessellate comes before it there.
TEST(KMLWriter, PlacemarkElementsAndAltitude) {
    struct Case {
        AltitudeMode_enum mode;
        bool extrude, tessellate;
        const char* expected; // the altitude lines inside the Polygon
    };
    const Case cases[] = {
        {AM_clampToGround, true, true,
         "<tessellate>\r\n1\r\n</tessellate>\r\n<altitudeMode>\r\nclampToGround\r\n"},
        {AM_clampToGround, false, false, "<Polygon>\r\n<altitudeMode>\r\nclampToGround\r\n"},
        {AM_relativeToGround, true, true,
         "<extrude>\r\n1\r\n</extrude>\r\n<altitudeMode>\r\nrelativeToGround\r\n"},
        {AM_absolute, false, true, "<Polygon>\r\n<altitudeMode>\r\nabsolute\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = WriteDoc([&](TKMLWriter& w) {
            TPlacemark pm(CwSquare(0, 0, 1));
            pm.fName = "Calm";
            pm.fAltitudeMode = c.mode;
            pm.fExtrude = c.extrude;
            pm.fTessellate = c.tessellate;
            w.WritePlacemark(pm);
        });
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // No description was set, so none may be written. The Snippet is still written, empty with
        // maxLines 0, and is followed by the default style link built from the scene name.
        EXPECT_EQ(text.find("<description>"), std::string::npos);
        EXPECT_NE(
            text.find("<Snippet maxLines=\"0\">\r\n\r\n</Snippet>\r\n<styleUrl>\r\n#Rose_Plot_Default\r\n"),
            std::string::npos);
        // clampToGround must never produce extrude, even in the first case where fExtrude is true.
        if (c.mode == AM_clampToGround) {
            EXPECT_EQ(text.find("<extrude>"), std::string::npos);
        }
    }
}

TEST(KMLWriter, LineStringsPointsAndMixedGeometry) {
    // Builds a two-point segment from (0,y) to (1,y) that is connected but not closed.
    auto line = [](double y) {
        auto g = std::make_unique<TGeometry>();
        g->AddPoint(0, y);
        g->AddPoint(1, y);
        g->SetConnected(true);
        return g;
    };
    std::string text = WriteDoc([&](TKMLWriter& w) {
        auto lines = std::make_unique<TPolyGeometry>();
        lines->AddPart(line(0));
        lines->AddPart(line(1));
        lines->SetConnected(true);
        TPlacemark pmLines(std::move(lines));
        // Open connected parts give PT_LineString, and an unconnected geometry below gives
        // PT_Point.
        EXPECT_EQ(pmLines.PlacemarkType(), PT_LineString);
        w.WritePlacemark(pmLines);

        auto pts = std::make_unique<TGeometry>();
        pts->AddPoint(3, 4);
        pts->AddPoint(5, 6);
        TPlacemark pmPoints(std::move(pts));
        EXPECT_EQ(pmPoints.PlacemarkType(), PT_Point);
        w.WritePlacemark(pmPoints);

        auto mixed = std::make_unique<TPolyGeometry>();
        mixed->AddPart(CwSquare(0, 0, 1));
        mixed->AddPart(line(2));
        auto single = std::make_unique<TGeometry>();
        single->AddPoint(7, 8);
        mixed->AddPart(std::move(single));
        TPlacemark pmMixed(std::move(mixed), true);
        w.WritePlacemark(pmMixed);
    });
    pugi::xml_document doc;
    auto placemarks = ParseDocument(text, doc).children("Placemark");
    // Placemarks are read in write order, so the iterator steps through lines, points and then the
    // mixed placemark.
    auto it = placemarks.begin();
    pugi::xml_node lines = it->child("MultiGeometry");
    ASSERT_TRUE(lines);
    EXPECT_EQ(std::distance(lines.children("LineString").begin(), lines.children("LineString").end()), 2);
    // An open line keeps exactly its two points; only closed rings get their first point repeated.
    EXPECT_EQ(Coordinates(lines.child("LineString").child("coordinates")).size(), 2u)
        << "no closing repetition";

    pugi::xml_node points = (++it)->child("MultiGeometry");
    ASSERT_TRUE(points);
    EXPECT_EQ(std::distance(points.children("Point").begin(), points.children("Point").end()), 2);

    pugi::xml_node mixed = (++it)->child("MultiGeometry");
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(mixed.child("Polygon"));
    EXPECT_TRUE(mixed.child("LineString"));
    EXPECT_TRUE(mixed.child("Point"));
    // Polygon, LineString and Point must sit side by side in one flat MultiGeometry.
    EXPECT_FALSE(mixed.child("MultiGeometry"));
}

TEST(KMLWriter, StylesAndColours) {
    struct ColourCase {
        uint32_t colour;
        double opacity;
        const char* text;
    };
    // Each result is eight hex digits, alpha first. Opacity is clamped to [0, 1], so 1.5 gives FF,
    // -0.2 gives 00 and 0.5 gives 80. The other six digits are the low 24 bits of the colour as
    // given, so 0x1FFFFFFF loses its top bits.
    const ColourCase colours[] = {
        {0xFF0000, 0.5, "80FF0000"},  {0x0000FF, 1.0, "FF0000FF"}, {0x123456, 1.5, "FF123456"},
        {0x123456, -0.2, "00123456"}, {0xABCDEF, 0.0, "00ABCDEF"}, {0x1FFFFFFF, 1.0, "FFFFFFFF"},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(TKMLColorFormatter::FormatColor(c.colour, c.opacity), c.text) << c.opacity;
    // With no opacity argument, the alpha is full.
    EXPECT_EQ(TKMLColorFormatter::FormatColor(0x00FF00), "FF00FF00");

    TAttributeMapper mapper;
    // The default decorator is written first as Rose_Plot_Default. The decorators added after it
    // get ids ending in 0, 1 and 2, in the order they were added.
    mapper.DefaultDecorator()->fFillColor = 0xFFFFFF;
    for (int i = 0; i < 2; ++i) {
        auto d = std::make_unique<TMapDecoratorBase>();
        d->fFillColor = i == 0 ? 0x00FF00 : 0x0000FF;
        d->fFillOpacity = 0.5;
        // i serves as both the line width and the index. Decorator 0 keeps width 0 with no clear
        // style, while decorator 1 gets clear line and fill styles.
        d->fLineWidth = i;
        d->fLineStyle = i == 1 ? TMapDecoratorBase::LineStyleClear : 0;
        d->fFillStyle = i == 1 ? TMapDecoratorBase::FillStyleClear : 0;
        mapper.Add(std::move(d), i, i + 1);
    }
    auto icon = std::make_unique<TMapDecorator_KML>();
    icon->fIconPath = "icons/a&b.png";
    icon->fIconScale = 1.5;
    mapper.Add(std::move(icon), 2, 3);

    std::string text = WriteDoc([&](TKMLWriter& w) { w.WriteStyles(&mapper); });
    pugi::xml_document doc;
    pugi::xml_node document = ParseDocument(text, doc);
    std::vector<std::string> ids;
    for (pugi::xml_node style : document.children("Style"))
        ids.push_back(style.attribute("id").value());
    EXPECT_EQ(ids,
              (std::vector<std::string>{"Rose_Plot_Default", "Rose_Plot_0", "Rose_Plot_1", "Rose_Plot_2"}));

    pugi::xml_node s0 = document.find_child_by_attribute("Style", "id", "Rose_Plot_0");
    EXPECT_EQ(Trimmed(s0.child("PolyStyle").child("color")), "8000FF00");
    EXPECT_EQ(Trimmed(s0.child("LineStyle").child("width")), "0");
    // Without a clear fill style no fill element is written. The clear styles in style 1 instead
    // write fill 0 and outline 0.
    EXPECT_FALSE(s0.child("PolyStyle").child("fill"));
    EXPECT_FALSE(s0.child("IconStyle"));
    pugi::xml_node s1 = document.find_child_by_attribute("Style", "id", "Rose_Plot_1");
    EXPECT_EQ(Trimmed(s1.child("PolyStyle").child("fill")), "0");
    EXPECT_EQ(Trimmed(s1.child("PolyStyle").child("outline")), "0");
    pugi::xml_node s2 = document.find_child_by_attribute("Style", "id", "Rose_Plot_2");
    EXPECT_EQ(Trimmed(s2.child("IconStyle").child("scale")), "1.5");
    EXPECT_FALSE(s2.child("IconStyle").child("color")) << "icon colour not set";
    // The parsed href equals the path with its '&', so the writer escaped it for XML and left it
    // unencoded.
    EXPECT_EQ(Trimmed(s2.child("IconStyle").child("Icon").child("href")), "icons/a&b.png");
    // The balloon text is compared after parsing, so its markup must be stored escaped or as CDATA
    // in the file.
    EXPECT_EQ(Trimmed(s2.child("BalloonStyle").child("text")),
              "<font size=\"+1\" color=\"#000000\">$[description]</font>");
}

TEST(KMLWriter, EveryTextFromDataIsEscaped) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected; // as an XML reader sees it
    };
    // Each input must read back as the expected value. The stray byte in the third case must come
    // back in the UTF-8 form shown, while valid UTF-8 is kept. The control characters shown are
    // dropped, and text that looks like entities stays literal, so its ampersands must be escaped.
    const Case cases[] = {
        {"markup", "A&B <x> \"q\" 'a'", "A&B <x> \"q\" 'a'"},
        {"CDATA end inside", "a]]>b", "a]]>b"},
        {"Latin-1 byte from a met file", "M\xFCnchen", "M\xC3\xBCnchen"},
        {"UTF-8 kept", "S\xC3\xA3o Paulo", "S\xC3\xA3o Paulo"},
        {"control characters dropped", std::string("a\x01\x1b") + "b", "ab"},
        {"entity look-alike", "&amp; &#60;", "&amp; &#60;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = WriteDoc(
            [&](TKMLWriter& w) {
                w.OpenFolder(c.input, c.input);
                TPlacemark pm(CwSquare(0, 0, 1));
                pm.fName = c.input;
                pm.fDescription = c.input;
                pm.fSnippet = c.input;
                w.WritePlacemark(pm);
                w.WriteNetworkLink(c.input, c.input);
                w.CloseFolder();
                TAttributeMapper mapper;
                w.WriteStyles(&mapper);
            },
            c.input, c.input);
        pugi::xml_document doc;
        pugi::xml_node document = ParseDocument(text, doc);
        // Fatal, because a case whose output fails to parse has no nodes to compare.
        ASSERT_TRUE(document);
        pugi::xml_node folder = document.child("Folder");
        EXPECT_EQ(Trimmed(document.child("name")), c.expected);
        EXPECT_EQ(Trimmed(folder.child("name")), c.expected);
        EXPECT_EQ(Trimmed(folder.child("description")), c.expected);
        pugi::xml_node pm = folder.child("Placemark");
        EXPECT_EQ(Trimmed(pm.child("name")), c.expected);
        EXPECT_EQ(Trimmed(pm.child("Snippet")), c.expected);
        // CDATA may be split in sections; a reader joins them.
        std::string description;
        // Joins the values of every child node, CDATA or plain text, in document order.
        for (pugi::xml_node part : pm.child("description").children())
            description += part.value();
        EXPECT_EQ(description, c.expected);
        // A link is a URI: percent-encoded bytes that decode to the name given; an id is an XML name.
        const std::string href = Trimmed(folder.child("NetworkLink").child("Link").child("href"));
        // Only URI characters and uppercase %XX escapes are allowed, so a space, quote, '<', ']',
        // control character or non-ASCII byte must be percent-encoded.
        EXPECT_TRUE(std::regex_match(href, std::regex("([A-Za-z0-9\\-._~/:!$&'()*+,;=@]|%[0-9A-F]{2})*"))) << href;
        std::string decoded;
        for (size_t i = 0; i < href.size(); ++i)
            if (href[i] == '%') {
                // Decodes a %XX triple into one byte; for example "%5D" is 93, which is ']'.
                decoded += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += href[i];
            }
        // The href must decode to the raw input, not to the UTF-8-converted or filtered text.
        // Control characters dropped from names therefore still appear in the link as escapes.
        EXPECT_EQ(decoded, c.input);
        EXPECT_TRUE(std::regex_match(std::string(document.child("Style").attribute("id").value()),
                                     std::regex("[A-Za-z_][A-Za-z0-9_.\\-]*")));
    }

    // Checks round trips through the converter, including a quote and a newline in an attribute.
    // An empty string must stay empty.
    EXPECT_EQ(TConvert_TextToXml::InnerTextFromXml(TConvert_TextToXml::InnerTextToXml("a<&>b")), "a<&>b");
    EXPECT_EQ(TConvert_TextToXml::AttributeFromXml(TConvert_TextToXml::AttributeToXml("x\"y\nz")), "x\"y\nz");
    EXPECT_EQ(TConvert_TextToXml::InnerTextToXml(""), "");
}

TEST(KMLWriter, NumbersUseADotAndTheConverter) {
    struct Shift : TKMLCoordinateConverter {
        // Maps local metres to degrees: x/1000 - 73.6 and y/1000 + 45.5. The placemark point
        // (0,0,10) becomes -73.6, 45.5 with z unchanged.
        point3d Convert(const point3d& p) override { return {p.x / 1000 - 73.6, p.y / 1000 + 45.5, p.z}; }
    } shift;
    std::string text = WriteDoc([&](TKMLWriter& w) {
        // The writer holds only a pointer to the converter, and shift outlives every call that
        // uses it.
        w.fCoordConverter = &shift;
        TPlacemark pm(Ring({{0, 0, 10}, {0, 1, 10}, {1, 1, 10}}));
        w.WritePlacemark(pm);
        TKMLLookAt look;
        look.fPoint = {500, 500, 0};
        look.fTilt = 65;
        look.fRange = 1500.25;
        w.WriteLookAt(look);
    });
    // Coordinates use six fixed decimals, but the altitude 10 is written without them.
    EXPECT_NE(text.find("-73.600000,45.500000,10\r\n"), std::string::npos) << text;
    // The look-at point (500,500) converts to -73.1 and 46, written in shortest form, without
    // trailing zeros.
    EXPECT_NE(text.find("<longitude>\r\n-73.1\r\n</longitude>\r\n<latitude>\r\n46\r\n</latitude>"),
              std::string::npos);
    EXPECT_NE(text.find("<range>\r\n1500.25\r\n</range>\r\n<altitudeMode>\r\nrelativeToGround\r\n"),
              std::string::npos);

    // No converter: the look-at point is written as it is rather than failing.
    std::string plain = WriteDoc([](TKMLWriter& w) { w.WriteLookAt(TKMLLookAt{}); });
    // A default TKMLLookAt writes a range of 1000000.
    EXPECT_NE(plain.find("<range>\r\n1000000\r\n</range>"), std::string::npos);

    // A process locale with a decimal comma changes nothing.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Runs only when this locale is installed. A null return leaves the locale unchanged, and the
    // checks are skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(KmlFormatCoordinate(-73.6), "-73.600000");
        EXPECT_EQ(KmlFormatReal(0.5), "0.5");
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
    // Real numbers keep 15 significant digits, so 1/3 gives fifteen threes, while 0.5 keeps just
    // one digit.
    EXPECT_EQ(KmlFormatReal(1.0 / 3), "0.333333333333333");
}

TEST(KMLWriter, ScreenOverlay) {
    std::string text = WriteDoc([](TKMLWriter& w) {
        TKMLScreenOverlay o("legend.png");
        o.fName = "Legend";
        o.fVisible = false;
        o.fOpacity = 0.5;
        o.fScreenX = 10;
        o.fScreenUnitsX = units_pixels;
        o.fRotationAngle = 12.5;
        w.WriteScreenOverlay(o);
    });
    pugi::xml_document doc;
    pugi::xml_node o = ParseDocument(text, doc).child("ScreenOverlay");
    EXPECT_FALSE(o.child("description"));
    EXPECT_EQ(Trimmed(o.child("visibility")), "0");
    // The overlay colour is white with an alpha taken from opacity 0.5.
    EXPECT_EQ(Trimmed(o.child("color")), "80FFFFFF");
    EXPECT_EQ(Trimmed(o.child("Icon").child("href")), "legend.png");
    EXPECT_EQ(Trimmed(o.child("rotation")), "12.5");
    // x takes the pixel units that were set. y keeps its default of 0 in fraction units, and size
    // defaults to -1 by -1.
    EXPECT_NE(text.find("<screenXY x=\"10\" y=\"0\" xunits=\"pixels\" yunits=\"fraction\"/>\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("<size x=\"-1\" y=\"-1\" xunits=\"fraction\" yunits=\"fraction\"/>\r\n"),
              std::string::npos);
}

TEST(KMLWriter, PreconditionsRaise) {
    TempDir dir;
    const std::string file = dir.File("x.kml");
    struct Case {
        const char* message;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"aName is empty string", [] { TTag t(""); }},
        {"aName is an empty string", [] { TTag("a").AddAttribute("", "v"); }},
        {"Cannot add attribute to a written tag.",
         [&] {
             TXMLWriter w(file);
             w.StartFile();
             w.OpenTag("a");
             w.WriteText("text");
             // Text has already been written into the open tag, so an attribute can no longer be
             // added to it.
             w.AddAttribute("late", "1");
         }},
        {"TagStack is empty",
         [&] {
             TXMLWriter w(file);
             w.StartFile();
             w.OpenTag("a");
             w.CloseTag();
             // The second close has no open tag left.
             w.CloseTag();
         }},
        {"TagStack is empty",
         [&] {
             TXMLWriter w(file);
             w.StartFile();
             w.AddAttribute("a", "1");
         }},
        {"File is already open.",
         [&] {
             TXMLWriter w(file);
             w.StartFile();
             w.StartFile();
         }},
        {"File is already closed.", [&] { TXMLWriter(file).EndFile(); }},
        {"Cannot write style. File is not open.",
         [&] {
             TAttributeMapper m;
             // WriteStyles is called before StartFile.
             TKMLWriter(file, "S", "D").WriteStyles(&m);
         }},
        {"aDecorator is not assigned",
         [&] {
             TAttributeMapper m;
             // A null decorator is accepted by the mapper and rejected only when styles are
             // written.
             m.Add(nullptr, 0, 1);
             TKMLWriter w(file, "S", "D");
             w.StartFile();
             w.WriteStyles(&m);
         }},
        {"Cannot close Folder while subtags are open.",
         [&] {
             TKMLWriter w(file, "S", "D");
             w.StartFile();
             w.OpenFolder("f");
             // Opening a tag through the underlying writer leaves it open inside the folder, which
             // blocks CloseFolder.
             w.XMLWriter().OpenTag("Placemark");
             w.CloseFolder();
         }},
        {"aGeometry is not assigned", [] { TPlacemark p(nullptr); }},
    };
    for (const Case& c : cases)
        ExpectRaises(c.run, c.message);
    // None of the failed documents reached the disk.
    EXPECT_FALSE(std::filesystem::exists(file));

    // Wrapped errors name the operations they passed.
    try {
        TKMLWriter w(file, "S", "D");
        w.StartFile();
        w.OpenFolder("f");
        w.XMLWriter().OpenTag("Placemark");
        w.CloseFolder();
    } catch (const EStackTrace& e) {
        // what() carries the chain of operations the error passed through, beyond the bare message
        // compared above.
        EXPECT_NE(std::string(e.what()).find("TKMLWriter.CloseFolder"), std::string::npos) << e.what();
    }
}

TEST(KMLWriter, WritesSafely) {
    TempDir dir;
    const std::string file = dir.File("Rose Plot.kml");
    // An existing file that each step below either keeps or replaces.
    TempDir::Write(file, "old contents");

    // A document abandoned half-way leaves the old file as it was.
    try {
        TKMLWriter w(file, "Rose Plot", "Rose Plot");
        w.StartFile();
        w.WriteHeader();
        w.WriteStyles(nullptr);
        TAttributeMapper m;
        m.Add(nullptr, 0, 1);
        w.WriteStyles(&m);
        FAIL() << "style without decorator accepted";
    } catch (const EStackTrace&) {
    }
    // The old text survives the exception, so nothing reached the target before EndFile.
    EXPECT_EQ(TempDir::Read(file), "old contents");

    // A finished one replaces it entirely, leaving no temporary file beside it.
    {
        TKMLWriter w(file, "Rose Plot", "Rose Plot");
        w.StartFile();
        w.WriteHeader();
        w.WriteFooter();
        w.EndFile();
    }
    EXPECT_TRUE(TempDir::Read(file).starts_with("<?xml"));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // Only the target itself remains in the folder, with no temporary file beside it.
    EXPECT_EQ(entries, 1);

    // A folder that does not exist raises with the file name.
    TKMLWriter w(dir.File("missing/out.kml"), "S", "D");
    w.StartFile();
    w.WriteHeader();
    w.WriteFooter();
    try {
        w.EndFile();
        FAIL() << "write into a missing folder reported success";
    } catch (const EStackTrace& e) {
        EXPECT_NE(std::string(e.what()).find("missing/out.kml"), std::string::npos) << e.what();
    }
    // After the failed EndFile, the writer reports its file as closed.
    EXPECT_FALSE(w.XMLWriter().FileIsOpen());
}
