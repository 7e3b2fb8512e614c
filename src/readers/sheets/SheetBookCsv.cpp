// Text books (.csv, .txt) through liborcus' CSV parser. Spreadsheet programs write them with the list
// separator and decimal mark of the user's locale, so both are found from the file, as their text import
// finds them: "2010;1;1;1;350;6,7" is six cells, the last one the number 6.7.

#include "readers/sheets/SheetBook.h"
#include "readers/sheets/SheetZip.h"

#include <orcus/csv_parser.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Lines of the file's head, for finding its separator and decimal mark.
std::vector<std::string_view> HeadLines(std::string_view aText) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // At most 200 nonempty lines are taken, and none that begins past 256 KiB, so a huge file is
    // only sampled. A line begun before that point is still taken whole. Blank lines are skipped
    // so that they do not count as lines without separators.
    while (start < aText.size() && lines.size() < 200 && start < 256 * 1024) {
        auto end = aText.find('\n', start);
        if (end == std::string_view::npos)
            end = aText.size();
        std::string_view line = aText.substr(start, end - start);
        // A CRLF line ending leaves '\r' at the end of the line; dropping it keeps it out of the
        // last cell's number test.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The separator that splits the most lines into the same number of cells.
char FindSeparator(const std::vector<std::string_view>& aLines) {
    // When no line holds any candidate, ',' stands.
    char best = ',';
    std::size_t bestScore = 0, bestCells = 0;
    for (const char sep : {',', ';', '\t', '|'}) {
        std::map<std::size_t, std::size_t> linesWith; // separators a line -> lines
        for (const std::string_view line : aLines) {
            std::size_t n = 0;
            bool quoted = false;
            // Each double quote toggles quoting, so separators inside quoted cells are not
            // counted. A doubled quote toggles twice and leaves the state as it was.
            for (const char c : line) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == sep && !quoted)
                    ++n;
            }
            if (n > 0)
                ++linesWith[n];
        }
        // A separator scores the size of its largest group of lines that agree on one count. A tie
        // goes to more cells, and across separators the earlier one in the list keeps the win. For
        // three lines "2010;1;1;1;350;6,7", ',' scores 3 with 1 each, then ';' also scores 3, with
        // 5 each, and takes over.
        for (const auto& [count, lines] : linesWith)
            if (lines > bestScore || (lines == bestScore && count > bestCells)) {
                best = sep;
                bestScore = lines;
                bestCells = count;
            }
    }
    return best;
}

// "6,7", "-0,5", "1e3": a number written with the given decimal mark.
bool ReadNumber(std::string_view t, char aDecimal, double& x) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    // from_chars takes no leading '+', so one is dropped here; a second one still fails.
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty() || t.size() > 64)
        return false;
    std::string s(t);
    // With a decimal comma, a point or a second comma means the text is not one number, so
    // "1.000,5" stays a string. The comma then becomes the point that from_chars expects.
    if (aDecimal == ',') {
        if (s.find('.') != std::string::npos || std::count(s.begin(), s.end(), ',') > 1)
            return false;
        std::replace(s.begin(), s.end(), ',', '.');
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    // The whole text must be the number. from_chars also reads "inf" and "nan", which isfinite
    // turns away.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(x);
}

// Decimal commas when numbers with a comma show up and none with a point.
bool FindDecimalComma(const std::vector<std::string_view>& aLines, char aSeparator) {
    // A comma separator cannot also be the decimal mark.
    if (aSeparator == ',')
        return false;
    std::size_t comma = 0, point = 0;
    for (const std::string_view line : aLines) {
        std::size_t start = 0;
        // Using '<=' lets a trailing empty cell be visited; after the last cell, start becomes
        // size + 1 and the loop ends. Cells are split here without regard to quotes.
        while (start <= line.size()) {
            auto end = line.find(aSeparator, start);
            if (end == std::string_view::npos)
                end = line.size();
            const std::string_view cell = line.substr(start, end - start);
            double x = 0;
            if (cell.find(',') != std::string_view::npos && ReadNumber(cell, ',', x))
                ++comma;
            else if (cell.find('.') != std::string_view::npos && ReadNumber(cell, '.', x))
                ++point;
            start = end + 1;
        }
    }
    // A single number written with a point rules commas out, so "6,7" next to "2.5" keeps the
    // point.
    return comma > 0 && point == 0;
}

class TCsvCells {
public:
    TCsvCells(TWorkSheet& aSheet, char aDecimal) : fSheet(aSheet), fDecimal(aDecimal) {}
    void begin_parse() {}
    void end_parse() {}
    // Rows and columns count from 0, as the sheet's do.
    void begin_row() { fCol = 0; }
    void end_row() { ++fRow; }
    void cell(const char* p, std::size_t n, bool) {
        std::string_view s(p, n);
        if (!s.empty() && s.back() == '\r')
            s.remove_suffix(1);
        // An empty field stores nothing but still moves on to the next column.
        if (!s.empty()) {
            double x = 0;
            if (ReadNumber(s, fDecimal, x))
                fSheet.SetNumberFormatted(fRow, fCol, x, 0);
            else
                fSheet.SetString(fRow, fCol, std::string(s));
        }
        ++fCol;
    }

private:
    TWorkSheet& fSheet;
    char fDecimal;
    int fRow = 0, fCol = 0;
};

} // namespace

char SeparatorOfCsv(std::string_view aHead) {
    // The same detection the loader uses, for a caller that has only the file's beginning.
    return FindSeparator(HeadLines(aHead));
}

TWorkSheet LoadSheetFromCsv(const std::filesystem::path& aFileName, const TSheetLoadOptions& aOptions) {
    std::error_code ec;
    if (std::filesystem::file_size(aFileName, ec) > kMaxInflatedBookBytes)
        throw ESheetError(InflatedBoundMessage());
    std::ifstream in(aFileName, std::ios::binary);
    if (!in)
        throw ESheetError("Cannot open file \"" + aFileName.string() + "\"");
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::string_view body = text;
    // A UTF-8 byte order mark would otherwise become part of the first cell.
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    const std::vector<std::string_view> head = HeadLines(body);
    // Given options win over detection, and the decimal mark is looked for with the separator
    // chosen here.
    const char separator = aOptions.CsvSeparator ? aOptions.CsvSeparator : FindSeparator(head);
    const bool decimalComma =
        aOptions.DecimalComma ? *aOptions.DecimalComma : FindDecimalComma(head, separator);
    if (decimalComma && separator == ',')
        throw ESheetError("decimal commas need a separator other than ','");
    TWorkSheet sheet;
    sheet.Name = aFileName.stem().string();
    TCsvCells cells(sheet, decimalComma ? ',' : '.');
    orcus::csv::parser_config config;
    config.delimiters = std::string(1, separator);
    // Quoted fields may hold the separator. Cells are not trimmed, since ReadNumber trims numbers
    // itself and strings keep their spaces.
    config.text_qualifier = '"';
    config.trim_cell_value = false;
    // The parser reads body in place; text stays alive until parse returns.
    orcus::csv_parser<TCsvCells> parser(body.data(), body.size(), cells, config);
    try {
        parser.parse();
    } catch (const orcus::csv::parse_error& e) {
        throw ESheetError(std::string("not a text book of cells (") + e.what() + ")");
    }
    return sheet;
}
