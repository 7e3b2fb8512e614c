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

inline bool WriteXlsx(const std::filesystem::path& p, const TGrid& g, const TGridFormats& formats = {}) {
#ifdef KAVREL_HAVE_XLSXWRITER
    lxw_workbook* book = workbook_new(p.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hourly");
    std::map<std::string, lxw_format*> made;
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[r].size(); ++c) {
            const std::string& s = g[r][c];
            lxw_format* f = nullptr;
            if (auto it = formats.find({int(r), int(c)}); it != formats.end()) {
                if (!made.count(it->second)) {
                    made[it->second] = workbook_add_format(book);
                    format_set_num_format(made[it->second], it->second.c_str());
                }
                f = made[it->second];
            }
            double x = 0;
            if (GridNumber(s, x))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), x, f);
            else if (!s.empty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.c_str(), f);
        }
    // A second sheet that the import must not read.
    lxw_worksheet* other = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(other, 0, 0, "not this sheet", nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
#else
    return false;
#endif
}

inline void WriteCsv(const std::filesystem::path& p, const TGrid& g) {
    std::ofstream out(p, std::ios::binary);
    for (const auto& row : g) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out << (c ? "," : "") << row[c];
        out << "\r\n";
    }
}

// A zip archive with stored (uncompressed) members, enough for an OpenDocument file.
inline void WriteStoredZip(const std::filesystem::path& p,
                           const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, central;
    auto u16 = [](std::string& s, unsigned v) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const auto& [name, data] : members) {
        const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        const std::uint32_t offset = std::uint32_t(out.size());
        u32(out, 0x04034b50);
        u16(out, 10), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0x21);
        u32(out, crc), u32(out, std::uint32_t(data.size())), u32(out, std::uint32_t(data.size()));
        u16(out, unsigned(name.size())), u16(out, 0);
        out += name + data;
        u32(central, 0x02014b50);
        u16(central, 20), u16(central, 10), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0x21);
        u32(central, crc), u32(central, std::uint32_t(data.size())), u32(central, std::uint32_t(data.size()));
        u16(central, unsigned(name.size())), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
        u32(central, 0), u32(central, offset);
        central += name;
    }
    const std::uint32_t cdOffset = std::uint32_t(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0), u16(out, 0), u16(out, unsigned(members.size())), u16(out, unsigned(members.size()));
    u32(out, std::uint32_t(central.size())), u32(out, cdOffset), u16(out, 0);
    std::ofstream(p, std::ios::binary) << out;
}

inline void WriteOds(const std::filesystem::path& p, const TGrid& g) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">)"
                      R"(<office:body><office:spreadsheet><table:table table:name="Hourly">)";
    for (const auto& row : g) {
        xml += "<table:table-row>";
        for (const std::string& s : row) {
            double x = 0;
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
    WriteStoredZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", xml},
                       {"META-INF/manifest.xml", manifest}});
}
