#include "stations/StationFiles.h"

#include "base/XmlText.h"

#include "base/GzipStream.h"
#include "base/Rounding.h"
#include "base/TextHelpers.h"
#include "services/filehelper.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

const char* const StationInvalidFormatText =
    "Invalid File Format.\n\nPlease see Help file for the supported formats.";

namespace {

constexpr std::size_t kNameWidth = 100;
constexpr std::size_t kStateWidth = 2;
constexpr std::size_t kDescriptionWidth = 100;
constexpr std::size_t kMaxListedErrors = 10;

std::optional<int> ParseInt(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// "." is the only decimal point here; the callers repair other separators first where they may occur.
std::optional<double> ParseReal(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80           ? 0
                              : (c >> 5) == 0x6  ? 1
                              : (c >> 4) == 0xE  ? 2
                              : (c >> 3) == 0x1E ? 3
                                                 : 4;
        if (n == 4 || i + n >= s.size() + (n == 0 ? 1 : 0))
            return n == 0;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += n + 1;
    }
    return true;
}

// Station files from older tools are in a single-byte code page; the lists are kept as UTF-8.
std::string ToUtf8(std::string_view s) {
    if (IsValidUtf8(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The first `width` characters (not bytes) of a UTF-8 text.
std::string Truncate(std::string_view s, std::size_t width) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == width)
                return std::string(s.substr(0, i));
            ++chars;
        }
    }
    return std::string(s);
}

// A gzip file (the shipped default list) is read through zlib; anything else as it is.
std::string ReadWholeFile(const std::string& fileName) {
    std::error_code ec;
    if (!fs::exists(fileName, ec))
        throw EStationFile("Cannot find file: " + fileName);
    std::string bytes = ReadFileToString(fileName);
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1F ||
        static_cast<unsigned char>(bytes[1]) != 0x8B)
        return bytes;
    // Inflated straight into the text, sized once from the length the gzip trailer records (the shipped list
    // is 5 MB of text: growing it step by step copied it over and over).
    const std::size_t n = bytes.size();
    const std::size_t recorded = n >= 18 ? std::size_t(static_cast<unsigned char>(bytes[n - 4])) |
                                               std::size_t(static_cast<unsigned char>(bytes[n - 3])) << 8 |
                                               std::size_t(static_cast<unsigned char>(bytes[n - 2])) << 16 |
                                               std::size_t(static_cast<unsigned char>(bytes[n - 1])) << 24
                                         : 0;
    std::size_t taken = 0;
    std::unique_ptr<TGzipStream> gz;
    try {
        gz = std::make_unique<TGzipStream>([&](unsigned char* aBuffer, std::size_t aSize, std::string&) {
            const std::size_t k = std::min(aSize, n - taken);
            std::memcpy(aBuffer, bytes.data() + taken, k);
            taken += k;
            return static_cast<long long>(k);
        });
    } catch (const std::bad_alloc&) {
        throw EStationFile(fileName + ": cannot start reading the compressed file");
    }
    std::string out;
    // One byte more than recorded, so that a complete stream never ends with the output full.
    out.resize(recorded > 0 && recorded < (std::size_t(1) << 30) ? recorded + 1 : n * 6 + 1);
    std::size_t used = 0;
    while (!gz->Finished()) {
        if (used == out.size())
            out.resize(out.size() * 2);
        used += gz->Produce(out.data() + used, out.size() - used);
    }
    if (gz->CutShort())
        throw EStationFile(fileName + ": the compressed file is cut short");
    if (!gz->Error().empty())
        throw EStationFile(fileName + ": the compressed file is damaged (" + gz->Error() + ")");
    out.resize(used);
    return out;
}

// Control characters are not allowed in XML 1.0, not even as references: a name that holds one (a tab
// pasted in, a stray byte of an old file) keeps a blank in its place.
std::string CleanText(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return s;
}

// Bad lines of one file, reported together so that the user can mend them in one go.
class TLineErrors {
public:
    explicit TLineErrors(std::string fileName) : fFileName(std::move(fileName)) {}

    void Add(std::size_t line, const std::string& reason) {
        if (fCount++ < kMaxListedErrors)
            fText += "\n" + fFileName + ", line " + std::to_string(line) + ": " + reason;
    }
    void ThrowIfAny() const {
        if (fCount == 0)
            return;
        std::string message = std::string(StationInvalidFormatText) + "\n" + fText;
        if (fCount > kMaxListedErrors)
            message += "\n... and " + std::to_string(fCount - kMaxListedErrors) + " more bad lines";
        throw EStationFile(message);
    }

private:
    std::string fFileName;
    std::string fText;
    std::size_t fCount = 0;
};

// Line numbers of offsets into a text, from where its line feeds stood when it was taken (the XML parser
// works on the text in place and changes it).
class TLineCounter {
public:
    explicit TLineCounter(std::string_view text) {
        for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            fFeeds.push_back(i);
    }

    std::size_t LineOf(std::ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        return 1 + static_cast<std::size_t>(
                       std::lower_bound(fFeeds.begin(), fFeeds.end(), static_cast<std::size_t>(offset)) -
                       fFeeds.begin());
    }

private:
    std::vector<std::size_t> fFeeds;
};

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Splits lines on LF, dropping a CR before it; the callback gets the 1-based line number.
template <class F> void ForEachLine(std::string_view text, F&& f) {
    std::size_t lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(++lineNo, line);
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
}

std::string_view StripBom(std::string_view s) {
    if (s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    return s;
}

// --- XML data packet -------------------------------------------------------------------------------

struct TFieldDef {
    const char* Name;
    const char* Type;
    int Width; // strings only
};

constexpr TFieldDef kFields[] = {
    {"PKey", "i4", 0},
    {"StationNo", "i4", 0},
    {"StationName", "string", static_cast<int>(kNameWidth)},
    {"State", "string", static_cast<int>(kStateWidth)},
    {"Description", "string", static_cast<int>(kDescriptionWidth)},
    {"Latitude", "r8", 0},
    {"Longitude", "r8", 0},
    {"Height", "i4", 0},
    {"AnemographHeight", "i4", 0},
    {"TimeZone", "i4", 0},
    {"USAF", "i4", 0},
    {"WBAN", "i4", 0},
};

} // namespace

bool IsStationXmlName(const std::string& fileName) {
    std::string name = fs::path(fileName).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto endsWith = [&](std::string_view tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(".xml") || endsWith(".xml.gz");
}

std::string StationRealText(double value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::string RepairRealText(std::string_view text) {
    std::string s(Trim(text));
    const char* localePoint = std::localeconv()->decimal_point;
    const char userSep = localePoint && localePoint[0] ? localePoint[0] : '.';
    const std::size_t sep = s.find_first_of(std::string(",._") + userSep);
    if (sep != std::string::npos)
        s[sep] = '.';
    const auto value = ParseReal(s);
    if (!value)
        return std::string(text);
    if (*value == 0)
        return "0";
    // The shortest digits that read back to the same double (16 would lose the last bit of some
    // values), as an integer mantissa with trailing zeros moved into the exponent.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *value, std::chars_format::scientific);
    const std::string_view sci(buf, end - buf);
    const std::size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    int exponent = 0;
    std::string_view expText = sci.substr(e + 1);
    if (!expText.empty() && expText.front() == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    exponent -= static_cast<int>(digits.size()) - 1;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return std::string(*value < 0 ? "-" : "") + digits + "E" + std::to_string(exponent);
}

std::vector<TStationRecord> ReadStationXml(const std::string& fileName) {
    std::vector<TStationRecord> records;
    ForEachStationXmlRow(fileName, [&](TStationRecord&& r) { records.push_back(std::move(r)); });
    return records;
}

namespace {

// The stations of the ROW elements under parent, each checked as the list format asks; a bad row is an error
// of its line (from lines, the text as it was before the parser took it) and is not handed on.
void DecodeStationRows(const pugi::xml_node parent, const TLineCounter& lines, TLineErrors& errors,
                       const std::function<void(TStationRecord&&)>& onRow) {
    for (const pugi::xml_node row : parent.children("ROW")) {
        const std::size_t line = lines.LineOf(row.offset_debug());
        TStationRecord r;
        bool ok = true;
        const auto readInt = [&](const char* name, std::optional<int>& out) {
            const pugi::xml_attribute a = row.attribute(name);
            if (!a || Trim(a.value()).empty())
                return;
            out = ParseInt(a.value());
            if (!out) {
                errors.Add(line, std::string(name) + " " + Quoted(a.value()) + " is not a whole number");
                ok = false;
            }
        };
        const auto readReal = [&](const char* name, std::optional<double>& out) {
            const pugi::xml_attribute a = row.attribute(name);
            if (!a || Trim(a.value()).empty())
                return;
            // Lists written under a locale with a decimal comma carry "35,05": read those as 35.05.
            out = ParseReal(RepairRealText(a.value()));
            if (!out) {
                errors.Add(line, std::string(name) + " " + Quoted(a.value()) + " is not a number");
                ok = false;
            }
        };
        std::optional<int> key, number;
        readInt("PKey", key);
        readInt("StationNo", number);
        if (ok && !number) {
            errors.Add(line, "the station has no StationNo");
            ok = false;
        }
        readReal("Latitude", r.Latitude);
        readReal("Longitude", r.Longitude);
        readInt("Height", r.Height);
        readInt("AnemographHeight", r.AnemographHeight);
        readInt("TimeZone", r.TimeZone);
        readInt("USAF", r.USAF);
        readInt("WBAN", r.WBAN);
        if (!ok)
            continue;
        r.PKey = key.value_or(0);
        r.StationNo = *number;
        r.StationName = CleanText(Truncate(row.attribute("StationName").value(), kNameWidth));
        r.State = CleanText(Truncate(row.attribute("State").value(), kStateWidth));
        r.Description = CleanText(Truncate(row.attribute("Description").value(), kDescriptionWidth));
        onRow(std::move(r));
    }
}

void AppendStationRow(pugi::xml_node rowdata, const TStationRecord& r) {
    pugi::xml_node row = rowdata.append_child("ROW");
    // Written with "." (to_chars), so the list reads back the same under any locale.
    const auto setInt = [&](const char* name, std::optional<int> v) {
        if (v)
            row.append_attribute(name) = std::to_string(*v).c_str();
    };
    const auto setText = [&](const char* name, const std::string& v) {
        if (!v.empty())
            row.append_attribute(name) = CleanText(v).c_str();
    };
    setInt("PKey", r.PKey);
    setInt("StationNo", r.StationNo);
    setText("StationName", r.StationName);
    setText("State", r.State);
    setText("Description", r.Description);
    if (r.Latitude)
        row.append_attribute("Latitude") = StationRealText(*r.Latitude).c_str();
    if (r.Longitude)
        row.append_attribute("Longitude") = StationRealText(*r.Longitude).c_str();
    setInt("Height", r.Height);
    setInt("AnemographHeight", r.AnemographHeight);
    setInt("TimeZone", r.TimeZone);
    setInt("USAF", r.USAF);
    setInt("WBAN", r.WBAN);
}

} // namespace

void ForEachStationXmlRow(const std::string& fileName, const std::function<void(TStationRecord&&)>& onRow) {
    std::string buffer = ReadWholeFile(fileName);
    const TLineCounter lines(buffer);
    pugi::xml_document doc;
    // Parsed in place: the shipped list is some 5 MB of text, and a copy of it would be memory for nothing.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(buffer.data(), buffer.size());
    if (!parsed)
        throw EStationFile(std::string(StationInvalidFormatText) + "\n\n" + fileName + ", line " +
                           std::to_string(lines.LineOf(parsed.offset)) + ": " + parsed.description());
    const pugi::xml_node packet = doc.child("DATAPACKET");
    const pugi::xml_node fields = packet.child("METADATA").child("FIELDS");
    bool hasStationNo = false;
    for (const pugi::xml_node field : fields.children("FIELD"))
        hasStationNo = hasStationNo || std::string_view(field.attribute("attrname").value()) == "StationNo";
    if (!packet || !hasStationNo)
        throw EStationFile(std::string(StationInvalidFormatText) + "\n\n" + fileName +
                           ": not a station list (no DATAPACKET with a StationNo field)");

    TLineErrors errors(fileName);
    DecodeStationRows(packet.child("ROWDATA"), lines, errors, onRow);
    errors.ThrowIfAny();
}

std::string StationRowXml(const TStationRecord& record) {
    pugi::xml_document doc;
    AppendStationRow(doc, record);
    std::ostringstream out;
    SaveXml(doc, out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

std::vector<TStationRecord> ReadStationRowsXml(std::string text, const std::string& sourceName) {
    const TLineCounter lines(text);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment);
    if (!parsed)
        throw EStationFile(std::string(StationInvalidFormatText) + "\n\n" + sourceName + ", line " +
                           std::to_string(lines.LineOf(parsed.offset)) + ": " + parsed.description());
    TLineErrors errors(sourceName);
    std::vector<TStationRecord> records;
    DecodeStationRows(doc, lines, errors, [&](TStationRecord&& r) { records.push_back(std::move(r)); });
    errors.ThrowIfAny();
    return records;
}

void WriteStationXml(const std::string& fileName, const std::vector<TStationRecord>& records) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node packet = doc.append_child("DATAPACKET");
    packet.append_attribute("Version") = "2.0";
    pugi::xml_node metadata = packet.append_child("METADATA");
    pugi::xml_node fields = metadata.append_child("FIELDS");
    for (const TFieldDef& def : kFields) {
        pugi::xml_node field = fields.append_child("FIELD");
        field.append_attribute("attrname") = def.Name;
        field.append_attribute("fieldtype") = def.Type;
        if (def.Width > 0)
            field.append_attribute("WIDTH") = def.Width;
    }
    metadata.append_child("PARAMS");
    pugi::xml_node rowdata = packet.append_child("ROWDATA");
    for (const TStationRecord& r : records)
        AppendStationRow(rowdata, r);
    std::ostringstream out;
    // One element per line and no indentation: small files, and errors point at a useful line.
    SaveXml(doc, out, "", pugi::format_indent);
    WriteFileSafely(fileName, out.str());
}

// --- Semicolon text --------------------------------------------------------------------------------

std::vector<TStationRecord> ReadStationText(const std::string& fileName) {
    const std::string buffer = ReadWholeFile(fileName);
    TLineErrors errors(fileName);
    std::vector<TStationRecord> records;
    ForEachLine(StripBom(buffer), [&](std::size_t lineNo, std::string_view raw) {
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (Trim(line).empty())
            return;
        const std::string text = ToUtf8(line);
        // With ";" appended every item is ended by one: "a;b" has two items, "a;b;" three (the last empty).
        std::vector<std::string_view> items;
        const std::string ended = text + ";";
        std::string_view rest = ended;
        for (std::size_t semi = rest.find(';'); semi != std::string_view::npos; semi = rest.find(';')) {
            items.push_back(Trim(rest.substr(0, semi)));
            rest.remove_prefix(semi + 1);
        }
        if (text.front() < '0' || text.front() > '9' || items.size() < 7) {
            errors.Add(lineNo, "expected number;name;state;latitude;longitude;time zone;elevation");
            return;
        }
        TStationRecord r;
        const auto number = ParseInt(items[0]);
        if (!number) {
            errors.Add(lineNo, "station number " + Quoted(items[0]) + " is not a whole number");
            return;
        }
        r.StationNo = *number;
        // "012920" is a USAF number (six digits): it keeps that meaning through an export and import.
        if (items[0].size() == 6 && *number >= 0 && *number < 100000)
            r.USAF = *number;
        r.StationName = CleanText(Truncate(items[1], kNameWidth));
        r.State = CleanText(Truncate(items[2], kStateWidth));
        bool ok = true;
        const auto real = [&](std::string_view item, const char* what, double limit,
                              std::optional<double>& out) {
            if (item.empty())
                return;
            out = ParseReal(item);
            if (!out || std::fabs(*out) > limit) {
                errors.Add(lineNo,
                           std::string(what) + " " + Quoted(item) +
                               (out ? " is out of range" : " is not a number with \".\" as decimal point"));
                ok = false;
            }
        };
        const auto integer = [&](std::string_view item, const char* what, std::optional<int>& out) {
            if (item.empty())
                return;
            out = ParseInt(item);
            if (!out) {
                errors.Add(lineNo, std::string(what) + " " + Quoted(item) + " is not a whole number");
                ok = false;
            }
        };
        real(items[3], "latitude", 90, r.Latitude);
        real(items[4], "longitude", 180, r.Longitude);
        integer(items[5], "time zone", r.TimeZone);
        integer(items[6], "elevation", r.Height);
        if (ok)
            records.push_back(std::move(r));
    });
    errors.ThrowIfAny();
    return records;
}

void WriteStationText(const std::string& fileName, const std::vector<TStationRecord>& records) {
    // A ";" inside a name would split it into two items when read back.
    const auto item = [](std::string s) {
        std::replace(s.begin(), s.end(), ';', ',');
        return CleanText(std::move(s));
    };
    const auto optInt = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string(); };
    const auto optReal = [](std::optional<double> v) { return v ? StationRealText(*v) : std::string(); };
    std::string out;
    out.reserve(records.size() * 64);
    for (const TStationRecord& r : records) {
        out += StationKey(r) + ";" + item(r.StationName) + ";" + item(r.State) + ";" + optReal(r.Latitude) +
               ";" + optReal(r.Longitude) + ";" + optInt(r.TimeZone) + ";" + optInt(r.Height) + "\r\n";
    }
    WriteFileSafely(fileName, out);
}

// --- NOAA station history --------------------------------------------------------------------------

namespace {

constexpr std::string_view kNoaaHeader =
    R"x("USAF","WBAN","STATION NAME","CTRY","STATE","ICAO","LAT","LON","ELEV(M)","BEGIN","END")x";

// Splits one CSV line with double-quoted fields ("" inside quotes is a quote).
bool SplitCsv(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return false; // unterminated quote
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',')
                return false;
        } else {
            const std::size_t comma = line.find(',', i);
            field = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
            i = comma == std::string_view::npos ? line.size() : comma;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            return true;
        ++i; // the comma
    }
}

} // namespace

bool IsNoaaStationHistory(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first))
        return false;
    std::string_view head = Trim(StripBom(first));
    return head.substr(0, kNoaaHeader.size()) == kNoaaHeader;
}

std::vector<TStationRecord> ReadNoaaStationHistory(const std::string& fileName, TNoaaHistoryStats* stats) {
    const std::string buffer = ReadWholeFile(fileName);
    TLineErrors errors(fileName);
    TNoaaHistoryStats counts;
    std::vector<TStationRecord> records;
    struct TSource {
        std::size_t Line;
        int End;
    };
    std::vector<TSource> sources; // the row each record came from
    std::unordered_map<std::string, std::size_t> byKey;
    records.reserve(buffer.size() / 90);
    sources.reserve(buffer.size() / 90);
    byKey.reserve(buffer.size() / 90);
    std::vector<std::string> f;
    ForEachLine(StripBom(buffer), [&](std::size_t lineNo, std::string_view line) {
        if (lineNo == 1) {
            if (Trim(line).substr(0, kNoaaHeader.size()) != kNoaaHeader)
                errors.Add(lineNo, "not a NOAA station history header");
            return;
        }
        if (Trim(line).empty())
            return;
        ++counts.Rows;
        if (!SplitCsv(line, f) || f.size() < 11) {
            errors.Add(lineNo, "expected 11 comma-separated fields");
            return;
        }
        const auto usaf = ParseInt(f[0]);
        const auto wban = ParseInt(f[1]);
        if (!usaf || !wban) {
            errors.Add(lineNo, "USAF " + Quoted(f[0]) + " or WBAN " + Quoted(f[1]) + " is not a number");
            return;
        }
        TStationRecord r;
        // Both numbers are kept; the station is found by its WBAN number, or by its six-digit USAF number
        // when it has none, so that USAF 012920 (Norway) never takes the place of WBAN 12920 (Texas).
        r.USAF = *usaf;
        if (*wban != 99999)
            r.WBAN = *wban;
        r.StationNo = r.WBAN ? *r.WBAN : *usaf;
        r.StationName = CleanText(Truncate(ToUtf8(Trim(f[2])), kNameWidth));
        r.State = CleanText(Truncate(Trim(f[4]), kStateWidth));
        std::string description;
        const auto describe = [&](const char* label, std::string_view value) {
            value = Trim(value);
            if (!value.empty())
                description +=
                    (description.empty() ? "" : " ") + std::string(label) + " " + std::string(value);
        };
        describe("USAF", f[0]);
        describe("WBAN", f[1]);
        describe("ICAO", f[5]);
        describe("CTRY", f[3]);
        r.Description = CleanText(Truncate(ToUtf8(description), kDescriptionWidth));
        bool ok = true;
        const auto real = [&](const std::string& item, const char* what, std::optional<double>& out) {
            if (Trim(item).empty())
                return;
            out = ParseReal(item);
            if (!out) {
                errors.Add(lineNo, std::string(what) + " " + Quoted(item) + " is not a number");
                ok = false;
            }
        };
        std::optional<double> elevation;
        real(f[6], "LAT", r.Latitude);
        real(f[7], "LON", r.Longitude);
        real(f[8], "ELEV(M)", elevation);
        // A height beyond any on earth is no height (and would not fit the whole metres kept).
        if (elevation && std::abs(*elevation) > 100000) {
            errors.Add(lineNo, "ELEV(M) " + Quoted(f[8]) + " is no height in metres");
            ok = false;
        }
        if (!ok)
            return;
        // NOAA marks an unknown position with 0, 0 and an unknown elevation with -999 or -99999.
        if (r.Latitude && r.Longitude && *r.Latitude == 0 && *r.Longitude == 0)
            r.Latitude = r.Longitude = std::nullopt;
        if (elevation && *elevation > -999)
            r.Height = RoundInt(*elevation);
        const int end = ParseInt(f[10]).value_or(0);
        // A station is its pair of numbers: one WBAN number can name stations a continent apart.
        const std::string key = StationIdentity(r);
        const auto [it, inserted] = byKey.try_emplace(key, records.size());
        if (inserted) {
            records.push_back(std::move(r));
            sources.push_back({lineNo, end});
            return;
        }
        // One station, several rows (a new USAF number, a renamed field): the row used last is kept, and
        // the merge is reported.
        ++counts.Duplicates;
        TStationRecord& kept = records[it->second];
        TSource& source = sources[it->second];
        const bool replace = end >= source.End;
        const std::string label = kept.WBAN ? "USAF " + UsafKey(*kept.USAF) + " WBAN " + StationKeyOfNumber(*kept.WBAN)
                                            : "USAF " + key;
        const std::string& older = replace ? kept.StationName : r.StationName;
        const std::string& newer = replace ? r.StationName : kept.StationName;
        const std::size_t olderLine = replace ? source.Line : lineNo;
        const std::size_t newerLine = replace ? lineNo : source.Line;
        counts.Merged.push_back(label + ": line " + std::to_string(olderLine) + " (" + older +
                                ") merged into line " + std::to_string(newerLine) + " (" + newer + ")");
        if (replace) {
            kept = std::move(r);
            source = {lineNo, end};
        }
    });
    errors.ThrowIfAny();
    // Stations that share a number come one after the other, the one used last first: a look-up by that
    // number alone (a SAMSON file's WBAN number) finds the first station with it.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (records[a].StationNo != records[b].StationNo)
            return records[a].StationNo < records[b].StationNo;
        return sources[a].End > sources[b].End;
    });
    std::vector<TStationRecord> sorted;
    sorted.reserve(records.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(records[i]));
    if (stats)
        *stats = std::move(counts);
    return sorted;
}

std::vector<TStationRecord> ReadAnyStationFile(const std::string& fileName) {
    std::error_code ec;
    if (!fs::exists(fileName, ec))
        throw EStationFile("Cannot find file: " + fileName);
    if (IsNoaaStationHistory(fileName))
        return ReadNoaaStationHistory(fileName);
    if (IsStationXmlName(fileName))
        return ReadStationXml(fileName);
    return ReadStationText(fileName);
}
