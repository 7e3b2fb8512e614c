// Small workbooks written by the tests themselves: the same grid as .xlsx (libxlsxwriter), .ods (a stored
// zip of a content.xml) and .csv. A cell text that reads whole as a number becomes a number cell.
#pragma once

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifdef KAVREL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

using TGrid = std::vector<std::vector<std::string>>;

inline bool GridNumber(const std::string& s, double& x) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Number formats by cell, "row,col" -> format code (xlsx only).
using TGridFormats = std::map<std::pair<int, int>, std::string>;

// aInlineStrings: libxlsxwriter's constant-memory mode, which writes every text as an inline string.
inline bool WriteXlsx(const std::filesystem::path& p, const TGrid& g, const TGridFormats& formats = {},
                      bool aInlineStrings = false) {
#ifdef KAVREL_HAVE_XLSXWRITER
    lxw_workbook_options options = {};
    options.constant_memory = aInlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(p.string().c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hourly");
    // Holds one format object per distinct format code, shared by every cell that uses the code.
    // Without this cache, each formatted cell would add its own format to the workbook.
    std::map<std::string, lxw_format*> made;
    // Rows and columns are written in ascending order. Constant-memory mode needs this, because it
    // flushes a row once a later row is written.
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[r].size(); ++c) {
            const std::string& s = g[r][c];
            lxw_format* f = nullptr;
            // Format keys are zero-based (row, column) pairs, the same indices as the grid. For
            // example, {{1, 2}, "0.00"} formats the third cell of the second row.
            if (auto it = formats.find({int(r), int(c)}); it != formats.end()) {
                if (!made.count(it->second)) {
                    made[it->second] = workbook_add_format(book);
                    format_set_num_format(made[it->second], it->second.c_str());
                }
                f = made[it->second];
            }
            double x = 0;
            // Empty cells are not written, so they stay blank rather than holding an empty string.
            // A format keyed to an empty cell is still created, but no cell uses it.
            if (GridNumber(s, x))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), x, f);
            else if (!s.empty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.c_str(), f);
        }
    // A second sheet that the import must not read.
    lxw_worksheet* other = workbook_add_worksheet(book, "Notes");
    // The grid sheet was added first, so it stays the workbook's first sheet and "Notes" is the
    // second.
    worksheet_write_string(other, 0, 0, "not this sheet", nullptr);
    // The file is produced by workbook_close, so success is only known here.
    return workbook_close(book) == LXW_NO_ERROR;
#else
    // Without libxlsxwriter, nothing is written and the result is false.
    return false;
#endif
}

inline void WriteCsv(const std::filesystem::path& p, const TGrid& g) {
    // Binary mode keeps the "\r\n" line ends byte for byte on every platform.
    std::ofstream out(p, std::ios::binary);
    for (const auto& row : g) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out << (c ? "," : "") << row[c];
        // Every row ends with CRLF, the last one included, and an empty row gives a bare CRLF
        // line.
        out << "\r\n";
    }
}

// A zip archive with stored (uncompressed) members, enough for an OpenDocument file.
inline void WriteStoredZip(const std::filesystem::path& p,
                           const std::vector<std::pair<std::string, std::string>>& members) {
    // Local headers and data build up in out, while the matching central-directory entries build
    // up in central. Central is appended once the last member's end is known.
    std::string out, central;
    // Little-endian writers, as zip stores its integers low byte first. u16 keeps only the low 16
    // bits, so a name or count above 65535 does not fit.
    auto u16 = [](std::string& s, unsigned v) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const auto& [name, data] : members) {
        // zlib's CRC-32 of the member bytes, starting from 0. Members are stored uncompressed, so
        // these are also the bytes the archive holds.
        const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        // Offset of this member's local header, which is repeated in its central entry. Offsets
        // are 32-bit.
        const std::uint32_t offset = std::uint32_t(out.size());
        // Local header: signature, version 10, zero flags and method, then fixed time and date
        // words.
        u32(out, 0x04034b50);
        u16(out, 10), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0x21);
        // Compressed and uncompressed sizes are equal because nothing is compressed.
        u32(out, crc), u32(out, std::uint32_t(data.size())), u32(out, std::uint32_t(data.size()));
        u16(out, unsigned(name.size())), u16(out, 0);
        // The extra-field length is 0, so the name is followed directly by the raw data.
        out += name + data;
        u32(central, 0x02014b50);
        // The central entry repeats the local fields and adds a version-made-by word. Its comment
        // length, disk number and attributes are zero.
        u16(central, 20), u16(central, 10), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0x21);
        u32(central, crc), u32(central, std::uint32_t(data.size())), u32(central, std::uint32_t(data.size()));
        u16(central, unsigned(name.size())), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
        // External attributes are 0, followed by the local header offset captured before this
        // member was written.
        u32(central, 0), u32(central, offset);
        central += name;
    }
    // The central directory starts where the last member's data ends.
    const std::uint32_t cdOffset = std::uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50);
    // End record: zero disk numbers, the member count twice, the directory's size and offset, and
    // an empty comment. An empty member list gives an archive holding only this record.
    u16(out, 0), u16(out, 0), u16(out, unsigned(members.size())), u16(out, unsigned(members.size()));
    u32(out, std::uint32_t(central.size())), u32(out, cdOffset), u16(out, 0);
    std::ofstream(p, std::ios::binary) << out;
}

inline void WriteOds(const std::filesystem::path& p, const TGrid& g) {
    // Cell text goes into the XML unescaped, so grids used here must not contain <, & or quote
    // characters.
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">)"
                      R"(<office:body><office:spreadsheet><table:table table:name="Hourly">)";
    for (const auto& row : g) {
        xml += "<table:table-row>";
        for (const std::string& s : row) {
            double x = 0;
            // A numeric cell keeps its original text as both office:value and the displayed
            // paragraph; "4.6" gives value "4.6" and text 4.6.
            if (GridNumber(s, x))
                xml += R"(<table:table-cell office:value-type="float" office:value=")" + s + R"("><text:p>)" + s +
                       "</text:p></table:table-cell>";
            else if (!s.empty())
                xml += R"(<table:table-cell office:value-type="string"><text:p>)" + s + "</text:p></table:table-cell>";
            else
                xml += "<table:table-cell/>";
        }
        xml += "</table:table-row>";
    }
    // A second table after the grid mirrors the xlsx "Notes" sheet, so the grid stays the first
    // table.
    xml += R"(</table:table><table:table table:name="Notes"><table:table-row><table:table-cell )"
           R"(office:value-type="string"><text:p>not this sheet</text:p></table:table-cell></table:table-row>)"
           R"(</table:table></office:spreadsheet></office:body></office:document-content>)";
    const std::string manifest =
        R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest )"
        R"(xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
        R"(<manifest:file-entry manifest:full-path="/" )"
        R"(manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        R"(</manifest:manifest>)";
    // mimetype is the first member and is stored uncompressed, as OpenDocument packages expect.
    // Its content matches the root media type in the manifest.
    WriteStoredZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", xml},
                       {"META-INF/manifest.xml", manifest}});
}

// The XML spreadsheet of Excel 2003 ("SpreadsheetML").
inline void WriteSpreadsheetML(const std::filesystem::path& p, const TGrid& g) {
    std::ofstream out(p, std::ios::binary);
    // The default and ss namespaces share one URI, so both plain and ss: prefixed names resolve to
    // the spreadsheet schema.
    out << "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           "<Worksheet ss:Name=\"Hourly\"><Table>\n";
    for (const auto& row : g) {
        out << "<Row>";
        for (const std::string& s : row) {
            double x = 0;
            // Uses the same three-way split as the other writers. An empty <Cell/> still takes its
            // column's place, and text is again unescaped.
            if (GridNumber(s, x))
                out << "<Cell><Data ss:Type=\"Number\">" << s << "</Data></Cell>";
            else if (!s.empty())
                out << "<Cell><Data ss:Type=\"String\">" << s << "</Data></Cell>";
            else
                out << "<Cell/>";
        }
        out << "</Row>\n";
    }
    out << "</Table></Worksheet>\n<Worksheet ss:Name=\"Notes\"><Table><Row><Cell><Data ss:Type=\"String\">"
           "not this sheet</Data></Cell></Row></Table></Worksheet>\n</Workbook>\n";
}

// A legacy Excel 97-2003 book: a BIFF8 workbook stream in a compound file of 512-byte sectors, with the
// records a reader needs (BOF, CODEPAGE, XF, SST, BOUNDSHEET, DIMENSIONS, NUMBER, LABELSST, EOF).
inline void WriteXls(const std::filesystem::path& p, const TGrid& g) {
    auto u8 = [](std::string& s, unsigned v) { s += char(v & 0xFF); };
    auto u16 = [&](std::string& s, unsigned v) {
        u8(s, v);
        u8(s, v >> 8);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    // A record is a 16-bit type, a 16-bit body length, then the body, so a body must stay under
    // 65536 bytes.
    auto record = [&](std::string& s, unsigned type, const std::string& body) {
        u16(s, type);
        u16(s, unsigned(body.size()));
        s += body;
    };
    // The BOF body is fixed except for dt, which is 0x0005 for the globals substream and 0x0010
    // for the sheet.
    auto bof = [&](unsigned dt) {
        std::string b;
        u16(b, 0x0600), u16(b, dt), u16(b, 0x0DBB), u16(b, 0x07CC), u32(b, 0), u32(b, 6);
        return b;
    };
    // Strings of the sheet, in order of first use.
    std::vector<std::string> strings;
    // Maps each distinct text to its SST index, so repeated texts share one entry. For example,
    // the row {"a", "1", "a"} gives strings {"a"}, and both "a" cells refer to index 0.
    std::map<std::string, unsigned> index;
    // Width of the widest row, used for DIMENSIONS; rows may differ in length.
    std::size_t cols = 0;
    for (const auto& row : g) {
        cols = std::max(cols, row.size());
        for (const std::string& s : row) {
            double x = 0;
            // Numbers and empty cells get no SST entry. This matches the cell loop below, which
            // writes numbers directly and skips empty cells.
            if (!s.empty() && !GridNumber(s, x) && !index.count(s)) {
                index[s] = unsigned(strings.size());
                strings.push_back(s);
            }
        }
    }
    std::string globals;
    record(globals, 0x0809, bof(0x0005));
    record(globals, 0x0042, std::string("\xE4\x04", 2)); // code page 1252
    // Sixteen 20-byte XF records. Index 15, the last, is the format that every cell record below
    // names.
    for (int i = 0; i < 16; ++i) {
        std::string xf(20, '\0');
        xf[4] = i < 15 ? char(0xF5) : char(0x01); // 15 style formats, then the cell format
        // Only bytes 4 and 5 differ between the style records and the cell record; all other bytes
        // stay zero.
        xf[5] = i < 15 ? char(0xFF) : char(0x00);
        record(globals, 0x00E0, xf);
    }
    std::string sst;
    // Both SST counts are set to the number of distinct strings, even when a text is used more
    // than once.
    u32(sst, std::uint32_t(strings.size())), u32(sst, std::uint32_t(strings.size()));
    for (const std::string& s : strings) {
        // Each string is its length, a zero option byte, then its bytes. Because the length is
        // s.size(), each character must be one byte, and the whole SST must fit in one record.
        u16(sst, unsigned(s.size())), u8(sst, 0);
        sst += s;
    }
    record(globals, 0x00FC, sst);
    // The sheet's stream offset is unknown until every globals record is written, so this position
    // lets the BOUNDSHEET be patched later.
    const std::size_t boundsheetAt = globals.size();
    std::string bs;
    // A zero placeholder for the offset, two zero bytes, the name length 6 and a zero option byte,
    // followed by the 8-bit name "Hourly".
    u32(bs, 0), u8(bs, 0), u8(bs, 0), u8(bs, 6), u8(bs, 0);
    bs += "Hourly";
    record(globals, 0x0085, bs);
    // This EOF closes the globals substream; the sheet's BOF follows it directly in the stream.
    record(globals, 0x000A, "");

    std::string sheet;
    record(sheet, 0x0809, bof(0x0010));
    std::string dim;
    // First row, one past the last row, first column, one past the last column, then a reserved
    // zero. A grid of 3 rows and at most 4 columns gives rows 0 to 3 and columns 0 to 4.
    u32(dim, 0), u32(dim, std::uint32_t(g.size())), u16(dim, 0), u16(dim, unsigned(cols)), u16(dim, 0);
    record(sheet, 0x0200, dim);
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[r].size(); ++c) {
            const std::string& s = g[r][c];
            // Empty cells get no record, so they read back as blank.
            if (s.empty())
                continue;
            std::string b;
            // Row, column and XF index 15, all 16-bit values.
            u16(b, unsigned(r)), u16(b, unsigned(c)), u16(b, 15);
            double x = 0;
            if (GridNumber(s, x)) {
                // The NUMBER value is the double's 8 bytes, copied as they lie in memory.
                b.append(reinterpret_cast<const char*>(&x), 8);
                record(sheet, 0x0203, b);
            } else {
                // index holds every non-empty, non-number text, because the first pass added each
                // one.
                u32(b, index[s]);
                record(sheet, 0x00FD, b);
            }
        }
    record(sheet, 0x000A, "");
    // The sheet's place in the stream goes into BOUNDSHEET.
    const std::uint32_t sheetAt = std::uint32_t(globals.size());
    // boundsheetAt points at the record header, so +4 skips the type and length and lands on the
    // placeholder. The offset is written low byte first; globals of 1200 bytes give 1200.
    for (int k = 0; k < 4; ++k)
        globals[boundsheetAt + 4 + k] = char((sheetAt >> (8 * k)) & 0xFF);
    std::string stream = globals + sheet;
    // Streams under 4096 bytes would live in the mini stream; keep this one in ordinary sectors.
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    // Rounds up to whole 512-byte sectors. A 5000-byte stream becomes 10 sectors, and a short one
    // becomes 8 sectors after padding to 4096.
    const std::size_t sectors = (stream.size() + 511) / 512;
    stream.resize(sectors * 512, '\0');

    std::string header;
    header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0');
    u16(header, 0x3E), u16(header, 3), u16(header, 0xFFFE), u16(header, 9), u16(header, 6);
    header += std::string(6, '\0');
    u32(header, 0), u32(header, 1), u32(header, 1), u32(header, 0), u32(header, 0x1000);
    u32(header, 0xFFFFFFFE), u32(header, 0), u32(header, 0xFFFFFFFE), u32(header, 0);
    u32(header, 0); // the FAT is sector 0
    // The other 108 slots of the header's FAT-sector list are marked unused. This brings the
    // header to exactly 512 bytes (80 + 432), so file sector 0 starts right after it.
    for (int i = 1; i < 109; ++i)
        u32(header, 0xFFFFFFFF);
    std::string fat;
    // FAT entries 0 and 1 cover the FAT's own sector and the single directory sector; the stream
    // starts at sector 2.
    u32(fat, 0xFFFFFFFD), u32(fat, 0xFFFFFFFE);
    for (std::size_t i = 0; i < sectors; ++i)
        u32(fat, i + 1 < sectors ? std::uint32_t(3 + i) : 0xFFFFFFFE);
    // The one FAT sector holds 128 entries, so the stream fits only while it has at most 126
    // sectors. Any remaining entries are filled as unused.
    while (fat.size() < 512)
        u32(fat, 0xFFFFFFFF);
    // Each directory entry is 128 bytes: the UTF-16 name padded to 64 bytes, the name length in
    // bytes including its terminator ("Workbook" gives 18), the type, a color byte, two empty
    // sibling links, the child link, 36 zero bytes, the start sector, the size and a zero word.
    auto entry = [&](const std::string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        std::string e;
        for (char c : name)
            u16(e, unsigned(c));
        e.resize(64, '\0');
        u16(e, name.empty() ? 0 : unsigned(name.size() + 1) * 2), u8(e, type), u8(e, 1);
        u32(e, 0xFFFFFFFF), u32(e, 0xFFFFFFFF), u32(e, child);
        e += std::string(16 + 4 + 16, '\0');
        u32(e, start), u32(e, size), u32(e, 0);
        return e;
    };
    // The root has no stream of its own; its child is entry 1, the Workbook stream starting at
    // sector 2. The stream's size is never below 4096, matching the padding above, and
    // sector-rounding bytes beyond that are not counted.
    std::string dir = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) +
                      entry("Workbook", 2, 0xFFFFFFFF, 2, std::uint32_t(globals.size() + sheet.size() < 4096
                                                                              ? 4096
                                                                              : globals.size() + sheet.size()));
    // Two empty entries fill the directory sector to 512 bytes (4 × 128).
    dir += entry("", 0, 0xFFFFFFFF, 0, 0) + entry("", 0, 0xFFFFFFFF, 0, 0);
    // File layout: the 512-byte header, the FAT sector, the directory sector, then the stream.
    std::ofstream(p, std::ios::binary) << header << fat << dir << stream;
}

// A package of parts as spreadsheet writers lay it out, written by hand so that a test chooses what the
// writers differ in: where the workbook part lives, how relationships name their targets, the main part's
// content type. aSheetData is the <sheetData> of the first sheet; aStyles the cellXfs' numFmtIds.
struct TXlsxPackage {
    // Path inside the zip without a leading slash. The content-type override and the root
    // relationship each prepend one.
    std::string WorkbookPart = "xl/workbook.xml";
    std::string SheetTarget = "worksheets/sheet1.xml"; // as the workbook's relationship names it
    std::string SheetPart = "xl/worksheets/sheet1.xml"; // where the part really is
    std::string ContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    // Inserted verbatim between the <sheetData> tags, so it must be well-formed row markup.
    std::string SheetData;
    std::vector<std::string> SharedStrings;
    std::string NumFmts;                   // <numFmt .../> elements
    // Each entry becomes one <xf> in cellXfs, in order; the default gives a single xf with
    // numFmtId 0.
    std::vector<unsigned> CellFormats{0}; // numFmtId of each cell format
    bool Date1904 = false;
};

inline void WriteXlsxPackage(const std::filesystem::path& p, const TXlsxPackage& k) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The defaults cover every .rels and .xml part. Only the workbook part gets an override with
    // the chosen content type.
    std::string types = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                        R"(<Default Extension="xml" ContentType="application/xml"/>)"
                        R"(<Override PartName="/)" + k.WorkbookPart + R"(" ContentType=")" + k.ContentType + R"("/></Types>)";
    // The root relationship's target is absolute, so it resolves to WorkbookPart wherever that
    // part lives.
    const std::string rootRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                 R"(<Relationship Id="rId1" Type=")" + rel + R"(/officeDocument" Target="/)" +
                                 k.WorkbookPart + R"("/></Relationships>)";
    // The sheet's r:id rId7 must match the worksheet relationship written in wbRels.
    const std::string workbook = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
                                 rel + R"(">)" + (k.Date1904 ? R"(<workbookPr date1904="1"/>)" : "") +
                                 R"(<sheets><sheet name="Hourly" sheetId="1" r:id="rId7"/></sheets></workbook>)";
    // The workbook's relationships sit in a _rels folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels". With no slash, npos + 1 wraps to 0, so "book.xml" gives
    // "_rels/book.xml.rels".
    const auto slash = k.WorkbookPart.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : k.WorkbookPart.substr(0, slash + 1);
    const std::string wbRelsPart = folder + "_rels/" + k.WorkbookPart.substr(slash + 1) + ".rels";
    // SheetTarget is written as given, so a test can name the sheet relatively or absolutely,
    // independently of SheetPart. Shared strings and styles always use absolute targets.
    const std::string wbRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                               R"(<Relationship Id="rId7" Type=")" + rel + R"(/worksheet" Target=")" + k.SheetTarget + R"("/>)"
                               R"(<Relationship Id="rId8" Type=")" + rel + R"(/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
                               R"(<Relationship Id="rId9" Type=")" + rel + R"(/styles" Target="/xl/styles.xml"/>)"
                               R"(</Relationships>)";
    std::string sst = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (const std::string& s : k.SharedStrings)
        sst += "<si><t>" + s + "</t></si>";
    sst += "</sst>";
    std::string styles = R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                         "<numFmts>" + k.NumFmts + "</numFmts><cellXfs>";
    for (unsigned id : k.CellFormats)
        styles += R"(<xf numFmtId=")" + std::to_string(id) + R"("/>)";
    styles += "</cellXfs></styleSheet>";
    const std::string sheet = R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                              k.SheetData + "</sheetData></worksheet>";
    // Only the workbook, its rels and the sheet take their paths from the package; the other parts
    // are fixed.
    WriteStoredZip(p, {{"[Content_Types].xml", types},
                       {"_rels/.rels", rootRels},
                       {k.WorkbookPart, workbook},
                       {wbRelsPart, wbRels},
                       {k.SheetPart, sheet},
                       {"xl/sharedStrings.xml", sst},
                       {"xl/styles.xml", styles}});
}
