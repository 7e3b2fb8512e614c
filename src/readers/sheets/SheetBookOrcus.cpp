// .ods and SpreadsheetML .xml books through liborcus. The parsers hand the cells to an import factory of
// ours, which keeps the first sheet's values and the number formats that decide what each number shows;
// nothing else of the book is kept.

#include "readers/sheets/SheetBook.h"

#include <expat.h>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include "readers/sheets/SheetZip.h"

#include <cctype>
#include <fstream>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// Keeps every text the parsers hand over, in arrival order. The position in fItems is the string
// id that set_string later receives, so ids must stay stable and nothing is ever removed.
class TStrings : public iface::import_shared_strings {
public:
    // Adds without looking for an equal text, so two appends of "a" give two ids, 0 and 1.
    std::size_t append(std::string_view s) override {
        fItems.emplace_back(s);
        return fItems.size() - 1;
    }
    // Returns the id of an equal text stored earlier through add. Texts stored only through append
    // or commit_segments are not in fIndex, so they are not found here, and a later add of the
    // same text stores it again.
    std::size_t add(std::string_view s) override {
        const auto it = fIndex.find(std::string(s));
        if (it != fIndex.end())
            return it->second;
        const std::size_t i = append(s);
        fIndex.emplace(std::string(s), i);
        return i;
    }
    // Run formatting is dropped; only the characters of the runs reach the text.
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
    // The runs of one rich text are joined in fSegments until commit_segments stores them.
    void append_segment(std::string_view s) override { fSegments += s; }
    // Stores the joined runs as one new text, never shared with an equal one, and empties
    // fSegments for the next rich text. For example, runs "ab" and "c" give one text "abc".
    std::size_t commit_segments() override {
        const std::size_t i = append(fSegments);
        fSegments.clear();
        return i;
    }
    // An id the book never defined reads as an empty text, which set_string then skips.
    std::string Get(std::size_t i) const { return i < fItems.size() ? fItems[i] : std::string(); }

private:
    std::vector<std::string> fItems;
    // Keyed by a copy of the text, since the string_view handed to add need not outlive the call.
    std::map<std::string, std::size_t> fIndex;
    std::string fSegments;
};

// Only number formats and the cell formats that point at them matter here.
class TStyles : public iface::import_styles {
public:
    using color = orcus::spreadsheet::color_elem_t;
    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(orcus::spreadsheet::underline_t) override {}
    void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
    void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
    void set_font_underline_type(orcus::spreadsheet::underline_type_t) override {}
    void set_font_underline_color(color, color, color, color) override {}
    void set_font_color(color, color, color, color) override {}
    void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t) override {}
    void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t) override {}
    void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
    void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
    // Fonts, fills, borders, protections, style formats, difference formats and cell styles are
    // only counted, so that each commit still returns the running number the parser expects.
    std::size_t commit_font() override { return fFonts++; }
    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t) override {}
    void set_fill_fg_color(color, color, color, color) override {}
    void set_fill_bg_color(color, color, color, color) override {}
    std::size_t commit_fill() override { return fFills++; }
    void set_border_count(std::size_t) override {}
    void set_border_style(orcus::spreadsheet::border_direction_t, orcus::spreadsheet::border_style_t) override {}
    void set_border_color(orcus::spreadsheet::border_direction_t, color, color, color, color) override {}
    void set_border_width(orcus::spreadsheet::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return fBorders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return fProtections++; }

    void set_number_format_count(std::size_t) override {}
    // A number format is built up in fFormat, with the id when the book gives one and the code,
    // until commit_number_format stores it.
    void set_number_format_identifier(std::size_t id) override { fFormat.Id = id; }
    void set_number_format_code(std::string_view s) override { fFormat.Code = std::string(s); }
    // Stores the pending format at the next place in fFormats and clears it, so a format given
    // without an identifier keeps an empty Id. That place is what a cell format may refer to by
    // position.
    std::size_t commit_number_format() override {
        fFormats.push_back(fFormat);
        fFormat = {};
        return fFormats.size() - 1;
    }

    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    // This is the only part of a cell format that is kept: the number format it points at, held in
    // fXf until the commit.
    void set_xf_number_format(std::size_t index) override { fXf = index; }
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t) override {}
    void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t) override {}
    // Stores the number format of the next cell format. The returned position is the xf index that
    // set_format later receives for a cell, and a cell format without a number format stores 0.
    std::size_t commit_cell_xf() override {
        fCellXfs.push_back(fXf);
        fXf = 0;
        return fCellXfs.size() - 1;
    }
    // Style and difference formats are counted but not stored. fXf is cleared so that their number
    // format does not carry into the next cell format.
    std::size_t commit_cell_style_xf() override {
        fXf = 0;
        return fStyleXfs++;
    }
    std::size_t commit_dxf() override {
        fXf = 0;
        return fDxfs++;
    }
    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return fCellStyles++; }

    // The format code of a cell format. Books refer to a number format by its number in the book
    // (xlsx: numFmtId, where numbers below 164 are the built-in formats) or by its place in the list.
    std::string CodeOfXf(std::size_t aXf) const {
        // An xf index beyond the stored cell formats has no code, and LoadSheetWithOrcus then
        // hands AddFormat an empty code.
        if (aXf >= fCellXfs.size())
            return {};
        const std::size_t n = fCellXfs[aXf];
        // Formats are matched by identifier first: with a stored format {Id 164, "0.0%"}, n = 164
        // gives "0.0%". A matching format with an empty code is passed over.
        for (const auto& f : fFormats)
            if (f.Id && *f.Id == n && !f.Code.empty())
                return f.Code;
        // Below 164, a number counts as built-in when no stored format sits at that place, or when
        // the one there has its own identifier. For example, n = 14 with two stored formats gives
        // built-in 14, while n = 1, with formats stored without identifiers, falls through to the
        // lookup by position.
        if (n < 164 && (n >= fFormats.size() || fFormats[n].Id))
            return BuiltInNumberFormat(int(n));
        // Otherwise the number is a place in fFormats, as it is for formats committed without an
        // identifier.
        if (n < fFormats.size())
            return fFormats[n].Code;
        return {};
    }

private:
    // One committed number format; Id is empty when the book gave no identifier.
    struct TFormat {
        std::optional<std::size_t> Id;
        std::string Code;
    };
    TFormat fFormat;
    std::vector<TFormat> fFormats;
    std::size_t fXf = 0;
    // Indexed by xf index: the number format index that each cell format pointed at.
    std::vector<std::size_t> fCellXfs;
    std::size_t fFonts = 0, fFills = 0, fBorders = 0, fProtections = 0, fStyleXfs = 0, fDxfs = 0, fCellStyles = 0;
};

// Declared ahead because TFormula hands its results to the sheet sink, which in turn owns the
// TFormula.
class TSheetSink;

// Results of formula cells, as the book stored them.
class TFormula : public iface::import_formula {
public:
    explicit TFormula(TSheetSink& aSheet) : fSheet(aSheet) {}
    // A new formula cell starts without a result, so a formula whose result never arrives leaves
    // no cell behind.
    void set_position(row_t row, col_t col) override {
        fRow = row;
        fCol = col;
        fKind = 0;
    }
    // The formula text itself is dropped; only its stored result becomes the cell.
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override {
        fKind = 1;
        fText = std::string(value);
    }
    void set_result_value(double value) override {
        fKind = 2;
        fValue = value;
    }
    void set_result_bool(bool value) override {
        fKind = 3;
        // Booleans travel as 1 or 0 and regain the sctBoolean type at commit.
        fValue = value ? 1 : 0;
    }
    void set_result_empty() override { fKind = 0; }
    void commit() override;

private:
    TSheetSink& fSheet;
    row_t fRow = 0;
    col_t fCol = 0;
    // The kind of the pending result: 0 none, 1 text in fText, 2 number in fValue, 3 boolean in
    // fValue.
    int fKind = 0;
    double fValue = 0;
    std::string fText;
};

// Collects one sheet's cells in arrival order into Values, with their text in Texts and cell
// formats in Formats and RangeFormats. The conversion into the worksheet happens afterwards, in
// LoadSheetWithOrcus.
class TSheetSink : public iface::import_sheet {
public:
    explicit TSheetSink(const TStrings& aStrings) : fStrings(aStrings), fFormula(*this) {}

    void set_auto(row_t row, col_t col, std::string_view s) override {
        // Text cells of SpreadsheetML: a cell that reads whole as a number is a number.
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
            s.remove_suffix(1);
        // Line breaks are cut from the end of the text itself. Spaces and a leading plus are cut
        // only from the copy that is tried as a number, because from_chars accepts neither. So "
        // +12.5 " becomes the number 12.5, while "a " stays the text "a ".
        std::string_view t = s;
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        double x = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
        // The whole copy must parse and be finite: "12abc" stops early, and "nan" or "inf" are not
        // finite, so both stay text. A text of spaces only is still kept as text; only an empty
        // one stores nothing.
        if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(x))
            Put(row, col, sctNumber, x);
        else if (!s.empty())
            PutText(row, col, std::string(s));
    }
    // An empty shared text makes no cell.
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t sindex) override {
        std::string s = fStrings.Get(sindex);
        if (!s.empty())
            PutText(row, col, std::move(s));
    }
    void set_value(row_t row, col_t col, double value) override { Put(row, col, sctNumber, value); }
    void set_bool(row_t row, col_t col, bool value) override { Put(row, col, sctBoolean, value ? 1.0 : 0.0); }
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        // Serial number of the 1900 date system, as the other books store dates (days since 1899-12-30).
        namespace cr = std::chrono;
        // The calendar check of year_month_day rejects days such as February 30, while hour 24 and
        // seconds just below 61 still pass. Any failure throws, naming the cell by its column
        // letters and 1-based row, so the whole load fails.
        const cr::year_month_day date{cr::year{year}, cr::month{unsigned(month)}, cr::day{unsigned(day)}};
        if (year < 1 || year > 9999 || !date.ok() || hour < 0 || hour > 24 || minute < 0 || minute > 59 ||
            !(second >= 0 && second < 61))
            throw ESheetError("cell " + ColumnLetters(std::max(col, 0)) + std::to_string(std::int64_t(row) + 1) +
                              " holds a date or time that does not exist");
        TCivilTime t;
        t.Year = year;
        t.Month = month;
        t.Day = day;
        t.Hour = hour;
        t.Minute = minute;
        t.Second = second;
        // Marked as a date so that a cell without a cell format still shows as a date and time in
        // LoadSheetWithOrcus.
        Put(row, col, sctNumber, SerialFromCivil(t), true);
    }
    // A format for a cell outside the sheet's bounds is ignored rather than refused.
    void set_format(row_t row, col_t col, std::size_t xf_index) override {
        if (Inside(row, col))
            Formats[Key(row, col)] = xf_index;
    }
    void set_format(row_t row_start, col_t col_start, row_t row_end, col_t col_end, std::size_t xf_index) override {
        // Whole-row or whole-column formats can be huge ranges: keep them as ranges.
        RangeFormats.push_back({row_start, col_start, row_end, col_end, xf_index});
    }
    void fill_down_cells(row_t src_row, col_t src_col, row_t range_size) override {
        // The cell repeated below itself (table:number-rows-repeated); only a cell with content is kept.
        const TValue* source = nullptr;
        // The search runs from the newest value backwards, so the cell's latest value is the one
        // repeated.
        for (auto it = Values.rbegin(); it != Values.rend(); ++it)
            if (it->Row == src_row && it->Col == src_col) {
                source = &*it;
                break;
            }
        // A cell without a value, one with only a format for instance, is not repeated, so empty
        // repeated rows cost nothing.
        if (!source || !Inside(src_row, src_col))
            return;
        // Copied out first, because Push may grow Values and move its elements, which would leave
        // source dangling.
        const TValue v = *source;
        // The repeat is cut at the sheet's last row. For example, src_row 3 with range_size 2
        // fills rows 4 and 5, while a repeat reaching past kMaxSheetRows - 1 stops there instead
        // of throwing.
        const row_t last = row_t(std::min<std::int64_t>(std::int64_t(src_row) + range_size, kMaxSheetRows - 1));
        for (row_t r = src_row + 1; r <= last; ++r) {
            TValue copy = v;
            copy.Row = r;
            // Each copy counts against kMaxSheetCells, so a huge repeat of a filled cell fails
            // with the cell-count error. Copies of a text all share its one entry in Texts.
            Push(copy);
        }
    }
    // The parser is told this program's bounds as the sheet size, the same bounds that Inside and
    // Push enforce.
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {kMaxSheetRows, kMaxSheetCols}; }
    iface::import_formula* get_formula() override { return &fFormula; }

    struct TValue {
        row_t Row;
        col_t Col;
        // A TSheetCellType value, narrowed to a byte.
        std::uint8_t Type;
        // Set only for cells that arrived through set_date_time.
        bool Date;
        double Number; // or the text's number in Texts
    };
    struct TRangeFormat {
        row_t r0;
        col_t c0;
        row_t r1;
        col_t c1;
        std::size_t xf;
    };
    std::vector<TValue> Values;
    std::vector<std::string> Texts;
    // Per-cell formats by Key, with the row in the upper 32 bits and the column in the lower: row
    // 2, column 3 gives 0x0000000200000003.
    std::unordered_map<std::uint64_t, std::size_t> Formats;
    // Ranges are kept in arrival order; XfOf lets a later range win over an earlier one.
    std::vector<TRangeFormat> RangeFormats;

    static std::uint64_t Key(row_t r, col_t c) { return (std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c); }
    static bool Inside(row_t r, col_t c) { return r >= 0 && c >= 0 && r < kMaxSheetRows && c < kMaxSheetCols; }

    // A cell's own format wins over any range, and among ranges the last one given that covers the
    // cell wins. Returns nullopt when nothing covers the cell.
    std::optional<std::size_t> XfOf(row_t r, col_t c) const {
        const auto it = Formats.find(Key(r, c));
        if (it != Formats.end())
            return it->second;
        for (auto k = RangeFormats.rbegin(); k != RangeFormats.rend(); ++k)
            if (r >= k->r0 && r <= k->r1 && c >= k->c0 && c <= k->c1)
                return k->xf;
        return std::nullopt;
    }

    void Put(row_t r, col_t c, TSheetCellType aType, double aNumber, bool aDate = false) {
        Push({r, c, std::uint8_t(aType), aDate, aNumber});
    }
    // The text's index in Texts is stored in Number before the text is appended, so that index is
    // the text's position.
    void PutText(row_t r, col_t c, std::string aText) {
        Push({r, c, std::uint8_t(sctString), false, double(Texts.size())});
        Texts.push_back(std::move(aText));
    }

private:
    // Every value passes through here. A cell outside the sheet throws, and so does going past
    // kMaxSheetCells values, where repeats and rewrites of the same cell all count.
    void Push(const TValue& v) {
        if (!Inside(v.Row, v.Col))
            throw ESheetError("cell " + ColumnLetters(std::max(v.Col, 0)) + std::to_string(std::int64_t(v.Row) + 1) +
                              " lies outside the sheet (" + std::to_string(kMaxSheetRows) + " rows, " +
                              std::to_string(kMaxSheetCols) + " columns)");
        if (Values.size() >= kMaxSheetCells)
            throw ESheetError("the sheet holds more than " + std::to_string(kMaxSheetCells) +
                              " cells, the most this program imports");
        Values.push_back(v);
    }

    const TStrings& fStrings;
    // Shared by all formula cells of this sheet, so it holds one pending result at a time.
    TFormula fFormula;
};

// Hands the pending result to the sheet; a formula without a result adds nothing. Number results
// are not marked as dates.
void TFormula::commit() {
    switch (fKind) {
    case 1:
        fSheet.PutText(fRow, fCol, fText);
        break;
    case 2:
        fSheet.Put(fRow, fCol, sctNumber, fValue);
        break;
    case 3:
        fSheet.Put(fRow, fCol, sctBoolean, fValue);
        break;
    default:
        break;
    }
}

// "A1", "$B$7", "Sheet1!C3", "A1:D9": the cell references the xlsx parser asks us to read.
class TResolver : public iface::import_reference_resolver {
public:
    // Only a single-sheet A1 reference is read: everything up to the last '!' is dropped, and the
    // sheet index returned is always 0. Letters count in base 26 without a zero, so "$AB$7" gives
    // column 1*26 + 2 = 28 and row 7, returned as row 6, column 27.
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override {
        const auto bang = address.rfind('!');
        if (bang != std::string_view::npos)
            address.remove_prefix(bang + 1);
        long col = 0, row = 0;
        std::size_t i = 0;
        if (i < address.size() && address[i] == '$')
            ++i;
        const std::size_t letters = i;
        for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
        if (i < address.size() && address[i] == '$')
            ++i;
        const std::size_t digits = i;
        for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i)
            row = row * 10 + (address[i] - '0');
        // A reference is refused when it has no letters, no digits, anything after the digits, or
        // a zero row such as "A0".
        if (i == letters || i == digits || i != address.size() || col == 0 || row == 0)
            throw ESheetError("invalid cell reference \"" + std::string(address) + "\"");
        return {0, row_t(row - 1), col_t(col - 1)};
    }
    // A reference without a colon is a range of one cell. Otherwise the part before the colon is
    // the first corner and the rest is the last.
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override {
        const auto colon = range.find(':');
        if (colon == std::string_view::npos) {
            const auto a = resolve_address(range);
            return {a, a};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

class TGlobalSettings : public iface::import_global_settings {
public:
    // The origin is not kept, because dates arrive as calendar fields through set_date_time, which
    // converts them itself.
    void set_origin_date(int, int, int) override {}
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t g) override { fGrammar = g; }
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override { return fGrammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    // Holds the grammar the book declares so that the parser can read it back; it is xlsx until
    // the book sets one.
    orcus::spreadsheet::formula_grammar_t fGrammar = orcus::spreadsheet::formula_grammar_t::xlsx;
};

// Keeps the first sheet; later sheets are parsed into a sink that is thrown away.
class TFactory : public iface::import_factory {
public:
    // aSheet receives only the first sheet's name here; its cells are filled from First() after
    // parsing.
    explicit TFactory(TWorkSheet& aSheet) : fSheet(aSheet) {}
    iface::import_shared_strings* get_shared_strings() override { return &Strings; }
    iface::import_styles* get_styles() override { return &Styles; }
    iface::import_global_settings* get_global_settings() override { return &fSettings; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
        return &fResolver;
    }
    // Every sheet gets its own sink, and all sinks read texts from the one Strings. fNames runs
    // parallel to fSinks, so a sheet can be found by name or by position.
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index, std::string_view name) override {
        fSinks.push_back(std::make_unique<TSheetSink>(Strings));
        fNames.emplace_back(name);
        if (fSinks.size() == 1)
            fSheet.Name = std::string(name);
        return fSinks.back().get();
    }
    // Returns nullptr when no sheet has that name.
    iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < fNames.size(); ++i)
            if (fNames[i] == name)
                return fSinks[i].get();
        return nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override {
        return index >= 0 && std::size_t(index) < fSinks.size() ? fSinks[index].get() : nullptr;
    }
    void finalize() override {}

    // The sink of the first appended sheet, or nullptr for a book with no sheets.
    TSheetSink* First() { return fSinks.empty() ? nullptr : fSinks.front().get(); }

    // Shared by all sheets, since string ids and xf indices hold for the whole book.
    TStrings Strings;
    TStyles Styles;

private:
    TWorkSheet& fSheet;
    TResolver fResolver;
    TGlobalSettings fSettings;
    std::vector<std::unique_ptr<TSheetSink>> fSinks;
    std::vector<std::string> fNames;
};

// liborcus's XML parser asserts on some malformed XML (a name cut by the end of its buffer aborts the
// program, assertions being on in the system library): the XML it would parse is first read by expat, and
// a part that is not well-formed is refused with expat's reason.
class TWellFormedCheck {
public:
    // The part's name is kept only for the error message. A parser that cannot be created throws
    // bad_alloc.
    explicit TWellFormedCheck(std::string aPart) : fPart(std::move(aPart)), fParser(XML_ParserCreate(nullptr)) {
        if (!fParser)
            throw std::bad_alloc();
    }
    ~TWellFormedCheck() { XML_ParserFree(fParser); }
    // Copies are refused because each object frees its one parser.
    TWellFormedCheck(const TWellFormedCheck&) = delete;
    TWellFormedCheck& operator=(const TWellFormedCheck&) = delete;

    // Feeds one piece. Expat keeps its place between pieces, so a name split across two pieces is
    // still read whole. The size is cast to int, so callers keep each piece small.
    void Piece(const char* aData, std::size_t aSize, bool aLast = false) {
        if (XML_Parse(fParser, aData, int(aSize), aLast) == XML_STATUS_ERROR)
            throw ESheetError("the workbook is damaged: its part " + fPart + " is not well-formed XML (line " +
                              std::to_string(XML_GetCurrentLineNumber(fParser)) + ": " +
                              XML_ErrorString(XML_GetErrorCode(fParser)) + ")");
    }
    // The last piece is empty; an element still open or a missing root element is reported here.
    void End() { Piece("", 0, true); }

private:
    std::string fPart;
    XML_Parser fParser;
};

void CheckWellFormedPart(TSheetZip& aZip, const std::string& aPart) {
    TWellFormedCheck check(aPart);
    // Parts inflate in pieces of any size, and each piece is fed in slices of at most 1 MiB so
    // that the int size expat takes cannot overflow.
    if (!aZip.Stream(aPart, [&](const char* aData, std::size_t aSize) {
            for (std::size_t at = 0; at < aSize; at += std::size_t(1) << 20)
                check.Piece(aData + at, std::min(aSize - at, std::size_t(1) << 20));
        }))
        return; // a part the book lacks: liborcus says what is missing
    // Only a part that was found is closed.
    check.End();
}

// The file is read and fed in 64 KiB blocks.
void CheckWellFormedFile(const std::filesystem::path& aFileName) {
    TWellFormedCheck check(aFileName.filename().string());
    std::ifstream in(aFileName, std::ios::binary);
    std::vector<char> buffer(std::size_t(1) << 16);
    // The read of the last, short block fails yet still fills gcount bytes, and the second
    // condition feeds that block. A file that cannot be opened feeds nothing, and End then reports
    // expat's error for a document without an element.
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
        check.Piece(buffer.data(), std::size_t(in.gcount()));
    check.End();
}

} // namespace

// Reads the book through liborcus into TFactory, then converts the first sheet's collected values,
// in the order they arrived, into the returned TWorkSheet.
TWorkSheet LoadSheetWithOrcus(const std::filesystem::path& aFileName, TSheetBookKind aKind) {
    TWorkSheet result;
    TFactory factory(result);
    std::unique_ptr<orcus::iface::import_filter> filter;
    switch (aKind) {
    case sbkOds: {
        // liborcus inflates each part whole, into the size the archive claims for it: the claims are checked
        // against the bound first.
        TSheetZip zip(aFileName);
        // The book is refused when the sizes the archive claims pass kMaxInflatedBookBytes, before
        // any part is checked or parsed.
        if (zip.DeclaredSize() > kMaxInflatedBookBytes)
            throw ESheetError(InflatedBoundMessage());
        // Each part liborcus reads is checked first; a damaged one throws with expat's reason.
        for (const char* part : {"content.xml", "styles.xml", "settings.xml", "META-INF/manifest.xml"})
            CheckWellFormedPart(zip, part);
        filter = std::make_unique<orcus::orcus_ods>(&factory);
        break;
    }
    case sbkXmlSpreadsheet: {
        std::error_code ec;
        // The file is read as it stands, so its own size is checked against the same bound.
        if (std::filesystem::file_size(aFileName, ec) > kMaxInflatedBookBytes)
            throw ESheetError(InflatedBoundMessage());
        CheckWellFormedFile(aFileName);
        filter = std::make_unique<orcus::orcus_xls_xml>(&factory);
        break;
    }
    default:
        throw ESheetError("not a workbook this program reads");
    }
    // The factory fills its sinks during this call; nothing is converted until it returns.
    filter->read_file(aFileName.string());

    TSheetSink* sink = factory.First();
    // With no sheet the result stays empty, and no formats are added.
    if (!sink)
        return result;
    // Maps each xf index to its result format number, so each cell format's code is added once
    // however many cells use it.
    std::unordered_map<std::size_t, int> formatOfXf;
    const int dateTime = result.AddFormat("yyyy-mm-dd hh:mm:ss");
    for (const TSheetSink::TValue& v : sink->Values) {
        switch (v.Type) {
        case sctNumber: {
            const auto xf = sink->XfOf(v.Row, v.Col);
            // 0 stands for a cell with no cell format.
            int format = 0;
            if (xf) {
                auto it = formatOfXf.find(*xf);
                if (it == formatOfXf.end())
                    it = formatOfXf.emplace(*xf, result.AddFormat(factory.Styles.CodeOfXf(*xf))).first;
                format = it->second;
            }
            // Only a date cell left at format 0 gets the date-time format; a date cell with a
            // format of its own keeps it.
            if (format == 0 && v.Date)
                format = dateTime;
            result.SetNumberFormatted(v.Row, v.Col, v.Number, format);
            break;
        }
        case sctString:
            // Number holds the index into Texts that PutText stored.
            result.SetString(v.Row, v.Col, sink->Texts[std::size_t(v.Number)]);
            break;
        case sctBoolean:
            result.SetBoolean(v.Row, v.Col, v.Number != 0);
            break;
        // Values of any other type are skipped.
        default:
            break;
        }
    }
    return result;
}
