// .xlsx and .xlsm books (and their templates). The parts are found through the package's relationships,
// as the package format defines part names: a target may be absolute ("/xl/worksheets/sheet1.xml", as
// openpyxl and so pandas write it) or relative to the part that names it. The first sheet's part is parsed
// in pieces while it inflates, so that neither a large sheet nor a bomb is ever held whole.

#include "base/PlainDecimal.h"
#include "readers/sheets/SheetBook.h"
#include "readers/sheets/SheetZip.h"

#include <expat.h>
#include <pugixml.hpp>

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Drops any namespace prefix: "x:sheet" gives "sheet", and "r:id" gives "id".
std::string_view LocalName(std::string_view aName) {
    const auto colon = aName.rfind(':');
    return colon == std::string_view::npos ? aName : aName.substr(colon + 1);
}

// Returns -1 for a character that is not a hex digit.
int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The part a relationship's target names, seen from the part whose relationships hold it.
std::string ResolvePart(const std::string& aSource, const std::string& aTarget) {
    // Percent escapes are decoded and backslashes turned into slashes first, so "a%20b\c" becomes
    // "a b/c". A '%' not followed by two hex digits is kept as it is.
    std::string target;
    for (std::size_t i = 0; i < aTarget.size(); ++i) {
        if (aTarget[i] == '%' && i + 2 < aTarget.size() && HexDigit(aTarget[i + 1]) >= 0 && HexDigit(aTarget[i + 2]) >= 0) {
            target += char(HexDigit(aTarget[i + 1]) * 16 + HexDigit(aTarget[i + 2]));
            i += 2;
        } else
            target += aTarget[i] == '\\' ? '/' : aTarget[i];
    }
    // A target with a leading slash is taken from the package root; any other is appended to the
    // folder of aSource. For example, "worksheets/sheet1.xml" from "xl/workbook.xml" gives
    // "xl/worksheets/sheet1.xml".
    std::string joined;
    if (!target.empty() && target.front() == '/')
        joined = target;
    else {
        const auto slash = aSource.rfind('/');
        joined = (slash == std::string::npos ? std::string() : aSource.substr(0, slash + 1)) + target;
    }
    // The joined path is rebuilt segment by segment. ".." drops the previous segment but never
    // climbs above the root, and "." and empty segments vanish, so
    // "xl/drawings/../media/./img.png" becomes "xl/media/img.png".
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".")
            segments.push_back(segment);
        start = end + 1;
    }
    std::string part;
    for (const std::string& s : segments)
        part += (part.empty() ? "" : "/") + s;
    // The part name carries no leading slash, so "/xl/workbook.xml" resolves to "xl/workbook.xml".
    return part;
}

// The relationships of a part sit in a _rels folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string RelationshipsPart(const std::string& aPart) {
    const auto slash = aPart.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : aPart.substr(0, slash + 1);
    return folder + "_rels/" + aPart.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct TRelationship {
    std::string Id, Type, Part;
};

// True when the type's last path segment is exactly aKind. A type ending in "/styles" matches
// "styles", but a type ending in "stylesWithEffects", or a type that is just "styles", does not.
bool TypeIs(const TRelationship& r, std::string_view aKind) {
    const std::string& t = r.Type;
    return t.size() > aKind.size() && t.compare(t.size() - aKind.size(), aKind.size(), aKind) == 0 &&
           t[t.size() - aKind.size() - 1] == '/';
}

// Parses the whole text into a pugixml tree; this is used for the small parts, not for the sheet.
pugi::xml_document ParsePart(const std::string& aText, const std::string& aPart) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(aText.data(), aText.size());
    if (!r)
        throw ESheetError("part " + aPart + " is not well-formed XML (" + r.description() + ")");
    return doc;
}

// The relationships of a part ("" for the package itself); external targets are left out.
std::vector<TRelationship> Relationships(TSheetZip& aZip, const std::string& aPart) {
    // The package's own relationships are in _rels/.rels. A part without a relationships part has
    // no relationships.
    const std::string relsPart = aPart.empty() ? "_rels/.rels" : RelationshipsPart(aPart);
    const auto text = aZip.Read(relsPart);
    if (!text)
        return {};
    const pugi::xml_document doc = ParsePart(*text, relsPart);
    std::vector<TRelationship> out;
    for (const pugi::xml_node r : doc.document_element().children()) {
        if (LocalName(r.name()) != "Relationship" || std::string_view(r.attribute("TargetMode").value()) == "External")
            continue;
        // Targets resolve from the part. For the package itself, "/" stands as the source, so
        // relative targets start at the root.
        out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                       ResolvePart(aPart.empty() ? "/" : aPart, r.attribute("Target").value())});
    }
    return out;
}

// The name of an element without its prefix ("x:row" is "row"), without measuring it first: a sheet has
// millions of them.
const char* LocalPart(const char* aName) {
    // Keeps the text after the last colon, in a single scan.
    const char* local = aName;
    for (const char* p = aName; *p; ++p)
        if (*p == ':')
            local = p + 1;
    return local;
}

bool Named(const char* aName, const char* aWanted) {
    return std::strcmp(aName, aWanted) == 0;
}

// Expat with C++ handlers: an exception thrown in a handler stops the parser and is thrown again by Parse.
class TXmlStream {
public:
    // The object registers itself as expat's user data, so each callback reaches the derived
    // class's handlers through the thunks.
    explicit TXmlStream(std::string aPart) : fPart(std::move(aPart)), fParser(XML_ParserCreate(nullptr)) {
        if (!fParser)
            throw std::bad_alloc();
        XML_SetUserData(fParser, this);
        XML_SetElementHandler(fParser, &TXmlStream::StartThunk, &TXmlStream::EndThunk);
        XML_SetCharacterDataHandler(fParser, &TXmlStream::TextThunk);
    }
    virtual ~TXmlStream() { XML_ParserFree(fParser); }
    TXmlStream(const TXmlStream&) = delete;
    TXmlStream& operator=(const TXmlStream&) = delete;

    // Parses the part as it inflates, into expat's own buffer. False when the package has no such part.
    bool Parse(TSheetZip& aZip) {
        // StreamInto takes its buffer from expat, inflates into it, and then has expat parse the
        // bytes written, so no copy of the part is kept. If expat cannot give a buffer, parsing
        // fails with expat's error.
        return aZip.StreamInto(
            fPart, kPieceBytes,
            [this](std::size_t n) {
                void* buffer = XML_GetBuffer(fParser, int(n));
                if (!buffer)
                    Fail();
                return static_cast<char*>(buffer);
            },
            [this](std::size_t n) { Check(XML_ParseBuffer(fParser, int(n), XML_FALSE)); });
    }
    // The end of the part: what is still open is an error.
    void Finish() { Check(XML_ParseBuffer(fParser, 0, XML_TRUE)); }

protected:
    // Names without their prefix.
    virtual void Start(const char* aName, const char** aAttributes) = 0;
    virtual void End(const char* aName) = 0;
    virtual void Text(const char* p, int n) = 0;

    // Expat's attributes come as a null-terminated array of name and value pairs. Names are
    // compared whole, prefix included, and the result is nullptr when the name is absent.
    static const char* Attribute(const char** aAttributes, std::string_view aName) {
        for (const char** a = aAttributes; *a; a += 2)
            if (aName == a[0])
                return a[1];
        return nullptr;
    }
    std::string fPart;

private:
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    // On error, Fail rethrows an exception thrown by a handler, which is what stopped the parser,
    // in preference to expat's own message.
    void Check(XML_Status aStatus) {
        if (aStatus == XML_STATUS_ERROR)
            Fail();
    }
    [[noreturn]] void Fail() {
        if (fError)
            std::rethrow_exception(fError);
        throw ESheetError("part " + fPart + " is not well-formed XML (line " +
                          std::to_string(XML_GetCurrentLineNumber(fParser)) + ": " +
                          XML_ErrorString(XML_GetErrorCode(fParser)) + ")");
    }
    // After the first exception, every later callback is skipped. The exception is stored rather
    // than let through expat's C frames, and the parser is stopped, so the current ParseBuffer
    // returns an error that Fail turns back into the stored exception.
    template <class F> static void Guard(void* aSelf, F f) {
        auto* self = static_cast<TXmlStream*>(aSelf);
        if (self->fError)
            return;
        try {
            f(*self);
        } catch (...) {
            self->fError = std::current_exception();
            XML_StopParser(self->fParser, XML_FALSE);
        }
    }
    static void StartThunk(void* aSelf, const XML_Char* aName, const XML_Char** aAttributes) {
        Guard(aSelf, [&](TXmlStream& s) { s.Start(LocalPart(aName), aAttributes); });
    }
    static void EndThunk(void* aSelf, const XML_Char* aName) {
        Guard(aSelf, [&](TXmlStream& s) { s.End(LocalPart(aName)); });
    }
    static void TextThunk(void* aSelf, const XML_Char* p, int n) {
        Guard(aSelf, [&](TXmlStream& s) { s.Text(p, n); });
    }

    XML_Parser fParser;
    // The first exception a handler threw; it stays empty while parsing goes well.
    std::exception_ptr fError;
};

// Shared strings: each <si> is one text, its <t> or the <t> of its runs; phonetic guides (<rPh>) are no text.
class TSharedStrings : public TXmlStream {
public:
    // Each text goes into aSheet's text list as it ends, and only the numbers AddText returns are
    // kept.
    TSharedStrings(std::string aPart, TWorkSheet& aSheet) : TXmlStream(std::move(aPart)), fSheet(aSheet) {}
    std::vector<int> Texts; // text numbers in the sheet

private:
    // A new <si> starts an empty text. <rPh> may nest, so it is counted rather than flagged.
    void Start(const char* n, const char**) override {
        if (Named(n, "si"))
            fText.clear();
        else if (Named(n, "rPh"))
            ++fPhonetic;
        else if (Named(n, "t") && fPhonetic == 0)
            fCollect = true;
    }
    void End(const char* n) override {
        if (Named(n, "t"))
            fCollect = false;
        else if (Named(n, "rPh"))
            --fPhonetic;
        else if (Named(n, "si")) {
            // The number of texts is bounded like the number of cells, and the bound is checked
            // before each text is added.
            if (Texts.size() >= kMaxSheetCells)
                throw ESheetError("part " + fPart + " holds more than " + std::to_string(kMaxSheetCells) +
                                  " texts, the most this program imports");
            // Texts[i] is the sheet's number for shared string i, which is the v of an s cell.
            Texts.push_back(fSheet.AddText(fText));
        }
    }
    void Text(const char* p, int n) override {
        if (fCollect)
            fText.append(p, std::size_t(n));
    }
    TWorkSheet& fSheet;
    std::string fText;
    int fPhonetic = 0;
    bool fCollect = false;
};

struct TCellFormats {
    // Format and Date run parallel and are indexed by the s of a cell.
    std::vector<int> Format; // by cell format (the s of a cell): the sheet's format number
    // Whether the cell format's code shows a date, as FormatSheetNumber reports it.
    std::vector<bool> Date;
    int DateTime = 0; // for t="d" cells without a date format
};

// The whole text must be a finite number: "1e3" passes, while "12 " and "inf" do not.
bool ReadDouble(std::string_view s, double& aValue) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), aValue);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(aValue);
}

// A whole number of at most nine digits; false for anything else.
bool SmallNumber(std::string_view s, long& aValue) {
    // Nine digits keep any value below 10^9, well within long. from_chars refuses a leading plus
    // and the final check refuses a minus, so both "+5" and "-5" give false.
    if (s.empty() || s.size() > 9)
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), aValue);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && aValue >= 0;
}

class TSheetPart : public TXmlStream {
public:
    TSheetPart(std::string aPart, TWorkSheet& aSheet, const std::vector<int>& aStrings, const TCellFormats& aFormats,
               bool aDate1904)
        : TXmlStream(std::move(aPart)), fSheet(aSheet), fStrings(aStrings), fFormats(aFormats), fDate1904(aDate1904) {}

private:
    // A sheet has few element names (row, c, v, f, is, t): they are told apart by their first letters.
    void Start(const char* n, const char** a) override {
        // Everything before <sheetData>, such as columns and views, is passed over.
        if (!fInData) {
            if (Named(n, "sheetData"))
                fInData = true;
            return;
        }
        switch (n[0]) {
        case 'c':
            if (n[1] == '\0')
                StartCell(a);
            break;
        case 'v':
            // A <v> outside a cell is not collected.
            if (n[1] == '\0' && fInCell) {
                fText.clear();
                fCollect = true;
            }
            break;
        case 'r':
            if (Named(n, "row"))
                StartRow(a);
            else if (fInline && Named(n, "rPh"))
                ++fPhonetic;
            break;
        case 'i':
            // <is> starts an inline string, and its <t> pieces are joined in fText.
            if (n[1] == 's' && n[2] == '\0' && fInCell) {
                fText.clear();
                fInline = true;
            }
            break;
        case 't':
            if (n[1] == '\0' && fInline && fPhonetic == 0)
                fCollect = true;
            break;
        case 's':
            if (Named(n, "sheetData"))
                fInData = true;
            break;
        default:
            break;
        }
    }
    void StartRow(const char** a) {
        long r = 0;
        // A row usually gives its 1-based number in r; a row without one is taken as the row after
        // the last.
        const char* given = Attribute(a, "r");
        if (given) {
            // The number is checked against the sheet's bounds: r="0", r="abc" or more than nine
            // digits throw, and the message quotes at most 20 characters of it.
            if (!SmallNumber(given, r) || r < 1 || r > kMaxSheetRows)
                throw ESheetError("row \"" + std::string(given).substr(0, 20) + "\" of sheet part " + fPart +
                                  " is no row of a sheet (1 to " + std::to_string(kMaxSheetRows) + ")");
            fRow = r - 1;
        } else if (++fRow >= kMaxSheetRows)
            throw ESheetError("sheet part " + fPart + " has more than " + std::to_string(kMaxSheetRows) + " rows");
        // Columns start again before A, so a first cell without a reference lands in column A.
        fCol = -1;
    }
    void StartCell(const char** a) {
        // A sheet is mostly cells: their attributes are looked at in one pass.
        fInCell = true;
        fHaveValue = false;
        fKind = ckNumber;
        fStyle = 0;
        const char *ref = nullptr, *type = nullptr, *style = nullptr;
        // Only one-letter attribute names are looked at; a longer name never matches, whatever its
        // first letter.
        for (const char** at = a; *at; at += 2)
            if ((*at)[0] != '\0' && (*at)[1] == '\0') {
                if ((*at)[0] == 'r')
                    ref = at[1];
                else if ((*at)[0] == 't')
                    type = at[1];
                else if ((*at)[0] == 's')
                    style = at[1];
            }
        // The column of the reference's letters ("B7"); the next column without them.
        int letters = 0, col = 0;
        // Up to four leading letters are read, and a digit ends the loop. "B7" gives one letter
        // and col 2, so column index 1; "AB12" gives 1*26 + 2 = 28, so column 27.
        for (const char* p = ref; p && letters < 4; ++p, ++letters) {
            const auto c = static_cast<unsigned char>(*p);
            int u;
            if (c >= 'A' && c <= 'Z')
                u = c;
            else if (c >= 'a' && c <= 'z')
                u = c - 'a' + 'A';
            else if (c < 0x80 || !std::isalpha(c))
                break;
            else
                u = std::toupper(c); // a letter of the locale beyond ASCII
            // A locale letter that does not upper-case into A to Z throws.
            if (u < 'A' || u > 'Z')
                throw std::invalid_argument("Invalid index"); // as ColumnIndex says it
            col = col * 26 + (u - 'A' + 1);
        }
        // Only one to three letters make a column. With no reference, no letters or four of them,
        // the cell takes the column after the last one.
        fCol = letters >= 1 && letters <= 3 ? col - 1 : fCol + 1;
        if (type)
            fKind = CellKind(type);
        if (style) {
            long v = 0;
            // A style that is not a small whole number falls back to cell format 0.
            fStyle = SmallNumber(style, v) ? v : 0;
        }
    }
    void End(const char* n) override {
        switch (n[0]) {
        case 'c':
            // A cell is written only when it had a value and lies in a row, so empty cells and
            // cells before any <row> store nothing.
            if (n[1] == '\0' && fInCell) {
                fInCell = false;
                if (fHaveValue && fRow >= 0)
                    Commit();
            }
            break;
        case 'v':
        case 't':
            if (n[1] == '\0') {
                // Only a <v> that was being collected, which means one inside a cell, gives a
                // value. The </t> of an inline string just stops collecting.
                if (fCollect && n[0] == 'v')
                    fHaveValue = true;
                fCollect = false;
            }
            break;
        case 'r':
            if (Named(n, "rPh"))
                --fPhonetic;
            break;
        case 'i':
            // An inline string counts as a value even when it is empty.
            if (n[1] == 's' && n[2] == '\0') {
                fInline = false;
                fHaveValue = true;
            }
            break;
        case 's':
            if (Named(n, "sheetData"))
                fInData = false;
            break;
        default:
            break;
        }
    }
    void Text(const char* p, int n) override {
        if (fCollect)
            fText.append(p, std::size_t(n));
    }

    // The t of a cell; any other is read as a number.
    enum TCellKind { ckNumber, ckShared, ckText, ckBoolean, ckDate };
    // "inlineStr", "str" and "e" are all kept as text, while "n" and any unknown type are read as
    // numbers.
    static TCellKind CellKind(std::string_view t) {
        if (t == "s")
            return ckShared;
        if (t == "inlineStr" || t == "str" || t == "e")
            return ckText;
        if (t == "b")
            return ckBoolean;
        if (t == "d")
            return ckDate;
        return ckNumber;
    }

    void Commit() {
        std::string_view v = fText;
        // Leading spaces are cut for every kind except text, which is stored with its spaces.
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())) && fKind != ckText)
            v.remove_prefix(1);
        const int row = int(fRow);
        // A style outside the cell formats read from the styles part counts as unknown, and a
        // number in such a cell gets format 0.
        const bool known = fStyle >= 0 && std::size_t(fStyle) < fFormats.Format.size();
        if (fKind == ckShared) {
            long i = 0;
            // The v of a shared-string cell is its index; an index beyond the shared strings
            // leaves the cell empty.
            if (SmallNumber(v, i) && std::size_t(i) < fStrings.size())
                fSheet.SetText(row, fCol, fStrings[std::size_t(i)]);
        } else if (fKind == ckText) {
            fSheet.SetString(row, fCol, fText);
        } else if (fKind == ckBoolean) {
            // Any other v, "0" and "false" among them, reads as false.
            fSheet.SetBoolean(row, fCol, v == "1" || v == "true");
        } else if (fKind == ckDate) {
            TCivilTime t;
            // A date cell's text is parsed as a date and time. It takes its cell format only when
            // that format shows a date, and the date-time format otherwise. A text that is no date
            // is kept as text.
            if (ParseDateTimeText(v, t))
                fSheet.SetNumberFormatted(row, fCol, SerialFromCivil(t),
                                          known && fFormats.Date[fStyle] ? fFormats.Format[fStyle] : fFormats.DateTime);
            else
                fSheet.SetString(row, fCol, fText);
        } else {
            double x = 0;
            while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
                v.remove_suffix(1);
            // Trailing spaces are cut as well, and ReadPlainDecimal is tried before from_chars. A
            // non-empty text that is neither is kept as text, with its spaces.
            if (ReadPlainDecimal(v, x) || ReadDouble(v, x)) {
                // Books of the 1904 date system count their dates from 1904-01-01.
                if (fDate1904 && known && fFormats.Date[fStyle])
                    x += 1462;
                fSheet.SetNumberFormatted(row, fCol, x, known ? fFormats.Format[fStyle] : 0);
            } else if (!v.empty())
                fSheet.SetString(row, fCol, fText);
        }
    }

    TWorkSheet& fSheet;
    const std::vector<int>& fStrings;
    const TCellFormats& fFormats;
    bool fDate1904;
    bool fInData = false, fInCell = false, fInline = false, fCollect = false, fHaveValue = false;
    int fPhonetic = 0;
    // Stays -1 until the first <row>, which keeps cells before it from being stored.
    long fRow = -1;
    int fCol = -1;
    long fStyle = 0;
    TCellKind fKind = ckNumber;
    std::string fText;
};

TCellFormats ReadStyles(TSheetZip& aZip, const std::string& aPart, TWorkSheet& aSheet) {
    TCellFormats f;
    // The date-time format is added in every case, even for a book without styles.
    f.DateTime = aSheet.AddFormat("yyyy-mm-dd hh:mm:ss");
    if (aPart.empty())
        return f;
    const auto text = aZip.Read(aPart);
    if (!text)
        return f;
    const pugi::xml_document doc = ParsePart(*text, aPart);
    std::map<unsigned, std::string> custom;
    pugi::xml_node cellXfs;
    for (const pugi::xml_node n : doc.document_element().children()) {
        // Custom formats are stored by numFmtId, and a later one with the same id replaces an
        // earlier one.
        if (LocalName(n.name()) == "numFmts") {
            for (const pugi::xml_node m : n.children())
                custom[m.attribute("numFmtId").as_uint()] = m.attribute("formatCode").value();
        } else if (LocalName(n.name()) == "cellXfs")
            cellXfs = n;
    }
    // The cell formats are read in order, so the nth <xf> is cell format n, the s of a cell. A
    // styles part without cellXfs gives none, and every style is then unknown.
    for (const pugi::xml_node xf : cellXfs.children()) {
        if (LocalName(xf.name()) != "xf")
            continue;
        const unsigned id = xf.attribute("numFmtId").as_uint();
        const auto it = custom.find(id);
        // A custom code wins over the built-in of the same id, and the id is capped at 1000 before
        // it is passed as an int.
        const std::string code = it != custom.end() ? it->second : BuiltInNumberFormat(int(std::min(id, 1000u)));
        bool date = false;
        // Formatting 0 with the code serves only to learn whether the code shows a date.
        FormatSheetNumber(0, code, &date);
        f.Format.push_back(aSheet.AddFormat(code));
        f.Date.push_back(date);
    }
    return f;
}

} // namespace

TWorkSheet LoadSheetFromXlsx(const std::filesystem::path& aFileName) {
    TSheetZip zip(aFileName);
    // The sizes the archive claims are bounded before any part is inflated.
    if (zip.DeclaredSize() > kMaxInflatedBookBytes)
        throw ESheetError(InflatedBoundMessage());
    // The main part: the package's office document, whatever its content type (.xlsx, .xlsm, .xltx, ...).
    std::string workbookPart;
    // The first officeDocument relationship whose part the package holds names the workbook. A
    // package without one is tried at xl/workbook.xml.
    for (const TRelationship& r : Relationships(zip, ""))
        if (TypeIs(r, "officeDocument") && zip.Has(r.Part)) {
            workbookPart = r.Part;
            break;
        }
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    const auto workbookText = zip.Read(workbookPart);
    if (!workbookText)
        throw ESheetError("the package holds no workbook");
    const pugi::xml_document workbook = ParsePart(*workbookText, workbookPart);
    std::string sheetId, sheetName;
    bool date1904 = false;
    // date1904 is set by "1" or "true". Only the first <sheets> is read, and within it only the
    // first <sheet>.
    for (const pugi::xml_node n : workbook.document_element().children()) {
        if (LocalName(n.name()) == "workbookPr") {
            const std::string_view v = n.attribute("date1904").value();
            date1904 = v == "1" || v == "true";
        } else if (LocalName(n.name()) == "sheets" && sheetId.empty()) {
            for (const pugi::xml_node s : n.children()) {
                if (LocalName(s.name()) != "sheet")
                    continue;
                // The sheet's relationship id is a prefixed id attribute, whatever the prefix, so
                // a plain id attribute is not taken; when there are several, the last prefixed id
                // wins.
                for (const pugi::xml_attribute a : s.attributes())
                    if (std::string_view(a.name()).find(':') != std::string_view::npos && LocalName(a.name()) == "id")
                        sheetId = a.value();
                sheetName = s.attribute("name").value();
                break;
            }
        }
    }
    TWorkSheet sheet;
    if (sheetId.empty())
        return sheet; // a book without sheets
    sheet.Name = sheetName;
    std::string sheetPart, stringsPart, stylesPart;
    // The workbook's relationships give the sheet's part by id, and the shared strings and styles
    // by type. When several relationships have the same type, the last one wins.
    for (const TRelationship& r : Relationships(zip, workbookPart)) {
        if (r.Id == sheetId)
            sheetPart = r.Part;
        else if (TypeIs(r, "sharedStrings"))
            stringsPart = r.Part;
        else if (TypeIs(r, "styles"))
            stylesPart = r.Part;
    }
    if (sheetPart.empty() || !zip.Has(sheetPart))
        throw ESheetError("the workbook names a first sheet (" + sheetId + ") that the package does not hold");

    // Styles and shared strings are read first, because both add to the sheet's formats and texts,
    // and the sheet's cells need their numbers.
    const TCellFormats formats = ReadStyles(zip, stylesPart, sheet);
    std::vector<int> strings;
    if (!stringsPart.empty()) {
        TSharedStrings sst(stringsPart, sheet);
        // An absent shared-strings part is skipped, and Finish runs only after a part was parsed.
        if (sst.Parse(zip))
            sst.Finish();
        strings = std::move(sst.Texts);
    }
    // A cell takes some 35 bytes of XML (<c r="A2" t="n"><v>2010</v></c>): room for what the part may hold.
    sheet.ReserveCells(std::size_t(zip.DeclaredSize(sheetPart) / 32));
    // The sheet part is parsed piece by piece. Its presence was checked above, so Parse's result
    // is not needed.
    TSheetPart parser(sheetPart, sheet, strings, formats, date1904);
    parser.Parse(zip);
    // Finish reports a sheet part that was cut off before its end.
    parser.Finish();
    return sheet;
}
