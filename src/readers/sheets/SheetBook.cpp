/*
 * Stores a worksheet as a flat vector of cells kept in row-then-column order, and turns stored
 * numbers into the text a spreadsheet would show for their format codes. It also converts
 * date-times between civil form and 1900-system serial days, maps column letters to indexes and
 * back, and picks a loader by looking at a file's first bytes. Every Set* method goes through Add;
 * a cell that arrives out of order clears fSorted, and Find or ContentRowCount later call
 * Normalize to sort once. Cell resolves a cell's format index through fFormats, while AddFormat
 * records once per code whether that code formats dates. LoadFirstSheet is the entry point, and it
 * reports each failure as an ESheetError that names the file.
 */
#include "readers/sheets/SheetBook.h"

#include "readers/sheets/SheetZip.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The extension with its dot, lower-cased, so "Data.CSV" gives ".csv"; DetectSheetBookKind uses it
// to accept text files.
std::string LowerExtension(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

// "General" as a spreadsheet shows it: whole numbers as they are, others with up to ten significant digits.
std::string GeneralText(double x) {
    if (x == 0)
        return "0";
    char buf[64];
    // Whole values below 1e11 in magnitude print through long long, so 42.0 shows as "42" with no
    // ".0" or exponent; 1e11 itself takes the general path and shows as "1e+11".
    if (std::fabs(x) < 1e11 && x == std::trunc(x)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
        return std::string(buf, r.ptr);
    }
    // Ten significant digits in the shorter of fixed and exponent form: 1/3 gives "0.3333333333".
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 10);
    return std::string(buf, r.ptr);
}

// Fixed notation as a spreadsheet shows it: the number taken to 15 significant digits, then rounded
// half away from zero, so that 2.5 shows as 3 and 2.675 as 2.68.
std::string FixedText(double x, int aDecimals) {
    // The 15-digit string below cannot carry non-finite values or magnitudes of 1e15 and above, so
    // those keep the General form.
    if (!std::isfinite(x) || std::fabs(x) >= 1e15)
        return GeneralText(x);
    char buf[64];
    // %.14e gives 15 significant digits, one before the point and 14 after. 2.675, stored just
    // below itself in binary, prints as "2.67500000000000e+00", so the half-up step below sees a
    // clean 5.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    // buf: d.dddddddddddddde[+-]xx
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Digits before the point: exponent + 1 (may be <= 0).
    int point = exponent + 1;
    // Below 0.1 the point lies left of the first digit, so zeros are put in front and point
    // becomes 0. Example: 0.00123 has exponent -3, so point is -2, and digits becomes "00123…".
    if (point < 0) {
        digits.insert(0, std::string(-point, '0'));
        point = 0;
    }
    // keep is the count of digits that survive. For 2.675 with 2 decimals it is 3 ("267"), and the
    // fourth digit '5' rounds that up to "268".
    const int keep = point + aDecimals;
    if (keep < int(digits.size())) {
        const bool up = keep >= 0 && digits[keep] >= '5';
        digits.resize(std::max(keep, 0));
        if (up) {
            int k = keep - 1;
            // Carry through trailing nines; if every kept digit was 9, a leading 1 is added and
            // the point moves right. Example: 9.996 with 2 decimals keeps "999", becomes "1000"
            // with point 2, and shows "10.00".
            for (; k >= 0 && digits[k] == '9'; --k)
                digits[k] = '0';
            if (k >= 0)
                ++digits[k];
            else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    // Pads with zeros when more places are asked for than the 15 digits hold.
    while (int(digits.size()) < point + aDecimals)
        digits += '0';
    // Values below 1 have point 0 and show a leading "0".
    std::string ip = point > 0 ? digits.substr(0, point) : "0";
    const std::string fp = digits.substr(std::size_t(std::max(point, 0)), aDecimals);
    std::string out = ip + (aDecimals > 0 ? "." + fp : "");
    // The sign goes on after rounding the absolute value, so halves round away from zero both
    // ways: -2.5 with no decimals gives "-3".
    if (x < 0)
        out.insert(out.begin(), '-');
    return out;
}

// The first section of a format code (the one for positive numbers), without colour or locale tags.
std::string FormatSection(const std::string& aCode, int aSection) {
    std::string out;
    int section = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < aCode.size(); ++i) {
        const char c = aCode[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            // Stops once past the wanted section, so a code with fewer sections gives an empty
            // string.
            if (++section > aSection)
                break;
            continue;
        } else if (c == '\\' && !quoted && i + 1 < aCode.size()) {
            // An escaped pair is copied whole and its second character skipped, so "\;" stays in
            // the section.
            if (section == aSection)
                out += aCode.substr(i, 2);
            ++i;
            continue;
        }
        if (section == aSection)
            out += c;
    }
    return out;
}

// "0.00" has no section 1, so FormatSheetNumber formats a negative value with section 0 and
// NumberText adds the minus.
bool HasSection(const std::string& aCode, int aSection) {
    return !FormatSection(aCode, aSection).empty();
}

// Drops quoted texts, escaped characters and bracket tags, so that what remains shows what the code does.
std::string Skeleton(const std::string& aSection) {
    // Lower-cases what remains. A '_' or '*' drops the character that follows it, as '\' does.
    // "[Red]#,##0.00_)" gives "#,##0.00", and "[h]:mm:ss" gives "h:mm:ss".
    std::string s;
    bool quoted = false;
    for (std::size_t i = 0; i < aSection.size(); ++i) {
        const char c = aSection[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const auto end = aSection.find(']', i);
            const std::string tag = aSection.substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
            if (!tag.empty() && std::string("hms").find(char(std::tolower(tag[0]))) != std::string::npos)
                s += tag; // elapsed time, e.g. [h]
            // A '[' with no closing ']' drops the rest of the section.
            i = end == std::string::npos ? aSection.size() : end;
            continue;
        }
        s += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool IsDateSkeleton(const std::string& s) {
    // Any y, m, d, h or s left in the skeleton makes a date or time format: "m/d/yyyy" counts,
    // "0.00%" does not.
    return s.find_first_of("ymdhs") != std::string::npos && s.find("general") == std::string::npos;
}

// Serial day numbers of the 1900 date system: day 1 is 1900-01-01 and day 60 the 29 February 1900 that
// never was, so from day 61 on the serial counts days since 1899-12-30.
void SerialToDate(double aSerial, int& y, int& m, int& d) {
    // The time of day is dropped by the floor. Serials below 61 move one day forward, so serial 1
    // lands on 1900-01-01 and serial 59 on 1900-02-28. Serial 60 then shows as 1 March, the same
    // day as serial 61.
    long n = long(std::floor(aSerial));
    if (n < 61)
        ++n;
    using namespace std::chrono;
    const year_month_day ymd{sys_days{year{1899} / December / 30} + days{n}};
    y = int(ymd.year());
    m = int(unsigned(ymd.month()));
    d = int(unsigned(ymd.day()));
}

// Two digits with a leading zero: 7 gives "07".
std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Walks the section one run of letters at a time; the run's length picks the form, such as yy or
// yyyy, or m, mm, mmm or mmmm.
std::string DateText(double aValue, const std::string& aSection) {
    int y = 0, mo = 0, d = 0;
    SerialToDate(aValue, y, mo, d);
    double frac = aValue - std::floor(aValue);
    // The time is rounded to whole seconds. A fraction that rounds to a full day is held at
    // 23:59:59, because the date was already taken from the floor and must not move to the next
    // day.
    long secs = std::lround(frac * 86400);
    if (secs >= 86400)
        secs = 86399;
    const int h = int(secs / 3600), mi = int(secs / 60 % 60), s = int(secs % 60);
    const std::string sk = Skeleton(aSection);
    // "AM/PM" anywhere in the section switches every hour in it to 12-hour form.
    const bool ampm = sk.find("am/pm") != std::string::npos;
    std::string out;
    bool quoted = false;
    bool afterHour = false;
    for (std::size_t i = 0; i < aSection.size();) {
        const char c = aSection[i];
        if (c == '"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < aSection.size()) {
            out += aSection[i + 1];
            i += 2;
            continue;
        }
        if (c == '[') {
            const auto end = aSection.find(']', i);
            if (end == std::string::npos)
                break;
            const std::string tag = aSection.substr(i + 1, end - i - 1);
            // [h] writes the total hours since serial 0, so 1.5 gives "36"; other tags, such as
            // colours, write nothing. The 1e-9 keeps a product that lands just under a whole hour
            // from losing that hour.
            if (!tag.empty() && std::tolower(tag[0]) == 'h')
                out += std::to_string(long(std::floor(aValue * 24 + 1e-9)));
            i = end + 1;
            continue;
        }
        const char l = char(std::tolower(static_cast<unsigned char>(c)));
        std::size_t n = 1;
        // n counts the run of the same letter, ignoring case, so "yyyy" is one token with n 4.
        while (i + n < aSection.size() && std::tolower(static_cast<unsigned char>(aSection[i + n])) == l)
            ++n;
        if (l == 'y') {
            // "y" and "yy" give two-digit years: 2010 shows as "10".
            out += n <= 2 ? Two(y % 100) : std::to_string(y);
        } else if (l == 'm') {
            // "m" after an hour or before seconds is minutes.
            const std::string rest = Skeleton(aSection.substr(i + n));
            // Minutes when the m follows an hour, or when the first thing after the run, apart
            // from spaces and colons, is seconds. "mm:ss" gives minutes; in "m/d/yyyy" the "/"
            // comes first, so m is the month.
            const bool minutes = afterHour || rest.find_first_not_of(" :") == rest.find('s');
            if (minutes)
                out += n >= 2 ? Two(mi) : std::to_string(mi);
            else if (n <= 2)
                out += n == 2 ? Two(mo) : std::to_string(mo);
            else {
                static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
                // (mo + 11) % 12 maps months 1..12 to indexes 0..11; "mmm" gives "Jan" and longer
                // runs give "January".
                const std::string name = names[(mo + 11) % 12];
                out += n == 3 ? name.substr(0, 3) : name;
            }
            afterHour = false;
        } else if (l == 'd') {
            // "ddd" and longer runs write the day number, not a weekday name.
            if (n <= 2)
                out += n == 2 ? Two(d) : std::to_string(d);
            else
                out += std::to_string(d);
        } else if (l == 'h') {
            // 12-hour form: 0 and 12 show as 12, and 13 as 1.
            const int hh = ampm ? (h % 12 == 0 ? 12 : h % 12) : h;
            out += n >= 2 ? Two(hh) : std::to_string(hh);
            afterHour = true;
        } else if (l == 's') {
            out += n >= 2 ? Two(s) : std::to_string(s);
        } else if (l == 'a' && Skeleton(aSection.substr(i, 5)) == "am/pm") {
            out += h < 12 ? "AM" : "PM";
            n = 5;
        } else {
            // Other characters are copied as they stand. Only colons and spaces keep the
            // after-hour state, so in "h:mm" the mm means minutes.
            out.append(aSection, i, n);
            if (l != ':' && l != ' ')
                afterHour = false;
        }
        i += n;
    }
    return out;
}

// Numbers through a format such as "0", "0.00", "#,##0.0", "0%", "0.00E+00", with literal text around.
std::string NumberText(double aValue, const std::string& aSection) {
    // Split into literal prefix, the number's pattern and literal suffix.
    std::size_t first = std::string::npos, last = 0;
    // first and last mark the span of digit placeholders outside quotes; what lies around that
    // span is literal. "$#,##0.00 \"kg\"" splits into "$", "#,##0.00" and " kg".
    bool quoted = false;
    for (std::size_t i = 0; i < aSection.size(); ++i) {
        const char c = aSection[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
            ++i;
        else if (!quoted && (c == '0' || c == '#' || c == '?')) {
            if (first == std::string::npos)
                first = i;
            last = i;
        }
    }
    // Removes quotes and escapes, and drops '_' or '*' together with the character that follows.
    auto literal = [](const std::string& s) {
        std::string out;
        bool q = false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"')
                q = !q;
            else if (s[i] == '\\' && i + 1 < s.size())
                out += s[++i];
            else if (!q && (s[i] == '_' || s[i] == '*'))
                ++i; // spacing characters
            else
                out += s[i];
        }
        return out;
    };
    // With no placeholders the section is all text, so "\"n/a\"" shows "n/a" for any value.
    if (first == std::string::npos)
        return literal(aSection);
    const std::string prefix = literal(aSection.substr(0, first));
    const std::string pattern = aSection.substr(first, last - first + 1);
    std::string suffix = literal(aSection.substr(last + 1));
    // A '%' in the literal parts multiplies by 100: 0.125 with "0.0%" gives "12.5%".
    const bool percent = (prefix + suffix).find('%') != std::string::npos;
    double x = percent ? aValue * 100 : aValue;

    const auto e = pattern.find_first_of("eE");
    // Scientific form: the 0 and # between the point and the E set the decimals, and %E does the
    // rest. 12345 with "0.00E+00" gives "1.23E+04".
    if (e != std::string::npos) {
        const auto dot = pattern.find('.');
        const int decimals =
            dot == std::string::npos || dot > e ? 0 : int(std::count_if(pattern.begin() + dot, pattern.begin() + e,
                                                                        [](char c) { return c == '0' || c == '#'; }));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*E", decimals, x);
        std::string t = buf;
        // C writes at least two exponent digits, as the code "E+00" does.
        return prefix + t + suffix;
    }
    const auto dot = pattern.find('.');
    const std::string intPart = pattern.substr(0, dot);
    const std::string fracPart = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
    // decimals is the most decimal places shown, minFrac the number the code requires, and minInt
    // the required integer digits. "#,##0.0#" gives 2, 1 and 1, with grouping.
    const int decimals = int(std::count_if(fracPart.begin(), fracPart.end(), [](char c) { return c == '0' || c == '#' || c == '?'; }));
    const int minFrac = int(std::count(fracPart.begin(), fracPart.end(), '0'));
    const int minInt = int(std::count(intPart.begin(), intPart.end(), '0'));
    const bool grouping = intPart.find(',') != std::string::npos;
    // Commas after the last digit scale by thousands.
    for (std::size_t k = pattern.size(); k > 0 && pattern[k - 1] == ','; --k)
        x /= 1000;

    // Rounds the absolute value to at most decimals places; the sign is added at the end.
    std::string t = FixedText(std::fabs(x), decimals);
    std::string ip = t.substr(0, t.find('.'));
    std::string fp = t.find('.') == std::string::npos ? std::string() : t.substr(t.find('.') + 1);
    // Trailing zeros past the required count are dropped, so 2.5 with "0.0#" gives "2.5", not
    // "2.50".
    while (int(fp.size()) > minFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // A zero integer part vanishes when no '0' requires it: 0.5 with "#.00" gives ".50".
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (int(ip.size()) < minInt)
        ip.insert(ip.begin(), '0');
    // Commas are put in from the right: "1234567" becomes "1,234,567".
    if (grouping)
        for (int k = int(ip.size()) - 3; k > 0; k -= 3)
            ip.insert(std::size_t(k), ",");
    std::string out = ip;
    // The point stays when decimals remain or are required; a code such as "0." with no decimal
    // places keeps a bare point.
    if (dot != std::string::npos && (!fp.empty() || minFrac > 0))
        out += "." + fp;
    else if (dot != std::string::npos && decimals == 0)
        out += ".";
    // A value that rounds to zero shows no sign.
    if (x < 0 && out.find_first_of("123456789") != std::string::npos)
        out.insert(out.begin(), '-');
    return prefix + out + suffix;
}

} // namespace

// ------------------------------------------------------------------------------------------------- sheet

namespace {
// Marks string cells stored by SetDateText, which Cell then reports with IsDate.
enum { cfDateText = 1 };
}

// Each setter stores its cell through here. A cell at the same place as the last one added
// replaces it at once. Any other cell that comes out of order only clears fSorted, and Normalize
// sorts later. The int64 sum keeps the message's row number from overflowing.
void TWorkSheet::Add(int aRow, int aCol, TStoredCell aCell) {
    if (aRow < 0 || aCol < 0 || aRow >= kMaxSheetRows || aCol >= kMaxSheetCols)
        throw ESheetError("cell " + ColumnLetters(std::max(aCol, 0)) + std::to_string(std::int64_t(aRow) + 1) +
                          " lies outside the sheet (" + std::to_string(kMaxSheetRows) + " rows, " +
                          std::to_string(kMaxSheetCols) + " columns)");
    aCell.Row = std::uint32_t(aRow);
    aCell.Col = std::uint16_t(aCol);
    if (!fCells.empty()) {
        const TStoredCell& last = fCells.back();
        if (last.Row == aCell.Row && last.Col == aCell.Col) {
            fCells.back() = aCell;
            return;
        }
        if (last.Row > aCell.Row || (last.Row == aCell.Row && last.Col > aCell.Col))
            fSorted = false;
    }
    // The cell cap counts only new cells, so replacing the last cell never throws.
    if (fCells.size() >= kMaxSheetCells)
        throw ESheetError("the sheet holds more than " + std::to_string(kMaxSheetCells) +
                          " cells, the most this program imports");
    fCells.push_back(aCell);
    // RowCount and ColCount only grow here, and they also count cells that a later cell replaces.
    fRowCount = std::max(fRowCount, aRow + 1);
    fColCount = std::max(fColCount, aCol + 1);
}

// Cells that came out of order (formula results, filled ranges) are put in place once, the later of two at
// the same place winning.
void TWorkSheet::Normalize() const {
    if (fSorted)
        return;
    // stable_sort keeps arrival order among cells at the same place, so the loop below keeps the
    // later one.
    std::stable_sort(fCells.begin(), fCells.end(), [](const TStoredCell& a, const TStoredCell& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    std::vector<TStoredCell> kept;
    kept.reserve(fCells.size());
    for (const TStoredCell& c : fCells) {
        if (!kept.empty() && kept.back().Row == c.Row && kept.back().Col == c.Col)
            kept.back() = c;
        else
            kept.push_back(c);
    }
    fCells.swap(kept);
    fSorted = true;
    // Indexes changed, so the row hint starts over.
    fRowHint = 0;
}

const TWorkSheet::TStoredCell* TWorkSheet::Find(int aRow, int aCol) const {
    // Negative positions never match.
    if (aRow < 0 || aCol < 0)
        return nullptr;
    Normalize();
    const std::uint32_t row = std::uint32_t(aRow);
    // The import and the view ask for the cells of one row after another: look in the row of the last
    // question first.
    if (fRowHint < fCells.size() && fCells[fRowHint].Row == row) {
        // Cells of a row are sorted by column, so the first column at or past aCol decides, and
        // the search stops there. fRowHint always points at the first cell of its row.
        for (std::size_t i = fRowHint; i < fCells.size() && fCells[i].Row == row; ++i)
            if (fCells[i].Col >= aCol)
                return fCells[i].Col == aCol ? &fCells[i] : nullptr;
        return nullptr;
    }
    // Otherwise a binary search finds the row's first cell, which becomes the new hint.
    const auto first = std::lower_bound(fCells.begin(), fCells.end(), row,
                                        [](const TStoredCell& c, std::uint32_t r) { return c.Row < r; });
    if (first == fCells.end() || first->Row != row)
        return nullptr;
    fRowHint = std::size_t(first - fCells.begin());
    for (auto it = first; it != fCells.end() && it->Row == row; ++it)
        if (it->Col >= aCol)
            return it->Col == aCol ? &*it : nullptr;
    return nullptr;
}

int TWorkSheet::RowCount() const {
    return fRowCount;
}

int TWorkSheet::ColCount() const {
    return fColCount;
}

// An empty position gives a default TSheetCell. Format index 0 is General, and strings are the
// default branch.
TSheetCell TWorkSheet::Cell(int aRow, int aCol) const {
    TSheetCell out;
    const TStoredCell* c = Find(aRow, aCol);
    if (!c)
        return out;
    out.Type = TSheetCellType(c->Type);
    switch (out.Type) {
    case sctNumber:
        out.Number = c->Number;
        out.Shown = c->Format == 0 ? GeneralText(c->Number) : FormatSheetNumber(c->Number, fFormats[c->Format]);
        out.IsDate = fFormatIsDate[c->Format];
        break;
    case sctBoolean:
        out.Number = c->Number;
        out.Shown = c->Number != 0 ? "TRUE" : "FALSE";
        break;
    default:
        out.Text = fTexts[c->Text];
        out.Shown = out.Text;
        out.IsDate = (c->Flags & cfDateText) != 0;
        break;
    }
    return out;
}

// Gives a value only for number cells in General format (index 0); dates, formatted numbers and
// text return false.
bool TWorkSheet::GeneralNumber(int aRow, int aCol, double& aValue) const {
    const TStoredCell* c = Find(aRow, aCol);
    if (!c || c->Type != sctNumber || c->Format != 0)
        return false;
    aValue = c->Number;
    return true;
}

// The last stored row plus one, after sorting. This can be below RowCount, which Reserve can
// raise.
int TWorkSheet::ContentRowCount() const {
    Normalize();
    return fCells.empty() ? 0 : int(fCells.back().Row) + 1;
}

// Empty and General codes get 0, and an existing code gets its old index, so each code is kept
// once. A new code is formatted once with value 0 only to learn whether it formats dates.
int TWorkSheet::AddFormat(const std::string& aFormatCode) {
    if (aFormatCode.empty() || aFormatCode == "General" || aFormatCode == "general")
        return 0;
    for (std::size_t i = 0; i < fFormats.size(); ++i)
        if (fFormats[i] == aFormatCode)
            return int(i);
    bool date = false;
    FormatSheetNumber(0, aFormatCode, &date);
    fFormats.push_back(aFormatCode);
    fFormatIsDate.push_back(date);
    return int(fFormats.size() - 1);
}

void TWorkSheet::SetNumberFormatted(int aRow, int aCol, double aValue, int aFormat) {
    TStoredCell c{};
    c.Type = sctNumber;
    // An index that is not in fFormats falls back to 0, General.
    c.Format = std::uint32_t(aFormat >= 0 && aFormat < int(fFormats.size()) ? aFormat : 0);
    c.Number = aValue;
    Add(aRow, aCol, c);
}

void TWorkSheet::SetNumber(int aRow, int aCol, double aValue, const std::string& aFormatCode) {
    SetNumberFormatted(aRow, aCol, aValue, aFormatCode.empty() ? 0 : AddFormat(aFormatCode));
}

void TWorkSheet::SetString(int aRow, int aCol, const std::string& aText) {
    // An empty text stores no cell, and it does not replace an earlier cell at that place.
    if (aText.empty())
        return;
    TStoredCell c{};
    c.Type = sctString;
    // The text index is taken first and the text pushed only after Add succeeds, so a rejected
    // cell adds nothing to fTexts.
    c.Text = std::uint32_t(fTexts.size());
    Add(aRow, aCol, c);
    fTexts.push_back(aText);
}

// Adds a text to the shared pool; its index can then be given to SetText for many cells.
int TWorkSheet::AddText(std::string aText) {
    fTexts.push_back(std::move(aText));
    return int(fTexts.size() - 1);
}

void TWorkSheet::SetText(int aRow, int aCol, int aText) {
    // Indexes outside the pool, and empty texts, store nothing.
    if (aText < 0 || aText >= int(fTexts.size()) || fTexts[aText].empty())
        return;
    TStoredCell c{};
    c.Type = sctString;
    c.Text = std::uint32_t(aText);
    Add(aRow, aCol, c);
}

void TWorkSheet::SetDateText(int aRow, int aCol, const std::string& aText) {
    if (aText.empty())
        return;
    TStoredCell c{};
    c.Type = sctString;
    c.Flags = cfDateText;
    c.Text = std::uint32_t(fTexts.size());
    Add(aRow, aCol, c);
    fTexts.push_back(aText);
}

void TWorkSheet::SetBoolean(int aRow, int aCol, bool aValue) {
    TStoredCell c{};
    c.Type = sctBoolean;
    c.Number = aValue ? 1 : 0;
    Add(aRow, aCol, c);
}

void TWorkSheet::ReserveCells(std::size_t aCount) {
    // Asks for no more than kMaxSheetCells, whatever the caller wants.
    fCells.reserve(std::min(aCount, kMaxSheetCells));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The cells of a big sheet are filled page by page as the book is read: in huge pages that is one page
    // fault where it would be 512 (the kernel may decline, and then nothing changes).
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(fCells.data());
    const auto end = reinterpret_cast<std::uintptr_t>(fCells.data() + fCells.capacity());
    // first rounds the start up to 2 MiB and last rounds the end down, so only whole huge pages
    // inside the buffer are advised. A 3 MiB buffer starting at 1.5 MiB advises the 2 MiB from 2
    // to 4 MiB.
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1), last = end & ~(kHuge - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

void TWorkSheet::Reserve(int aRowCount, int aColCount) {
    // Raises the counts, clamped to the sheet limits, and never lowers them.
    fRowCount = std::max(fRowCount, std::min(aRowCount, kMaxSheetRows));
    fColCount = std::max(fColCount, std::min(aColCount, kMaxSheetCols));
}

// ------------------------------------------------------------------------------------------ number texts

std::string BuiltInNumberFormat(int aId) {
    // Format codes for built-in format ids; any id not listed gives "General".
    switch (aId) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "m/d/yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yyyy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "General";
    }
}

std::string FormatSheetNumber(double aValue, const std::string& aFormatCode, bool* aIsDate) {
    if (aIsDate)
        *aIsDate = false;
    if (!std::isfinite(aValue))
        return GeneralText(aValue);
    // A negative value uses section 1 when there is one, without its sign, because that section
    // writes its own: -1234.5 with "#,##0.00;(#,##0.00)" gives "(1,234.50)".
    const bool useNegative = aValue < 0 && HasSection(aFormatCode, 1);
    std::string section = FormatSection(aFormatCode, useNegative ? 1 : 0);
    const double value = useNegative ? -aValue : aValue;
    const std::string sk = Skeleton(section);
    if (sk.empty() || sk == "general" || sk == "@")
        return GeneralText(value);
    if (IsDateSkeleton(sk)) {
        if (aIsDate)
            *aIsDate = true;
        // aIsDate is already set, so a date format still reports true for a serial outside this
        // range, even though that serial is shown as a plain number.
        if (value < 0 || value > 2958465) // 9999-12-31
            return GeneralText(value);
        return DateText(value, section);
    }
    return NumberText(value, section);
}

// ------------------------------------------------------------------------------------------ date-times

namespace {
// Exactly aCount ASCII digits from aAt; false if the text is too short or has a non-digit, and no
// sign is taken.
bool Digits(std::string_view s, std::size_t aAt, std::size_t aCount, int& aValue) {
    if (aAt + aCount > s.size())
        return false;
    aValue = 0;
    for (std::size_t i = aAt; i < aAt + aCount; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        aValue = aValue * 10 + (s[i] - '0');
    }
    return true;
}
} // namespace

// Takes "YYYY-MM-DD", then optionally 'T' or a space with "hh:mm", an optional ":ss" with a
// fraction, and an optional 'Z'; spaces around it are ignored. "2010-01-01 13:00" gives hour 13.
bool ParseDateTimeText(std::string_view s, TCivilTime& t) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    t = {};
    // Digits makes sure there are four characters, and the size check comes before s[4] is read.
    if (!Digits(s, 0, 4, t.Year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, t.Month) || s[7] != '-' ||
        !Digits(s, 8, 2, t.Day))
        return false;
    using namespace std::chrono;
    // chrono checks the day against its month, so "2010-02-30" fails.
    if (!year_month_day{year{t.Year}, month{unsigned(t.Month)}, day{unsigned(t.Day)}}.ok())
        return false;
    std::size_t i = 10;
    if (i == s.size())
        return true;
    if ((s[i] != 'T' && s[i] != ' ') || !Digits(s, i + 1, 2, t.Hour) || i + 3 >= s.size() || s[i + 3] != ':' ||
        !Digits(s, i + 4, 2, t.Minute))
        return false;
    i += 6;
    if (i < s.size() && s[i] == ':') {
        int whole = 0;
        if (!Digits(s, i + 1, 2, whole))
            return false;
        t.Second = whole;
        i += 3;
        if (i < s.size() && s[i] == '.') {
            double scale = 0.1;
            for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
                t.Second += (s[i] - '0') * scale;
        }
    }
    if (i < s.size() && s[i] == 'Z')
        ++i;
    // 24:00 is the end of the day, as ISO 8601 allows.
    const bool endOfDay = t.Hour == 24 && t.Minute == 0 && t.Second == 0;
    // Hour 24 passes only as 24:00 with zero seconds. Seconds up to but not including 61 are
    // taken, so 60.x passes.
    return i == s.size() && (t.Hour < 24 || endOfDay) && t.Minute < 60 && t.Second < 61;
}

// Days since 1899-12-30 plus the fraction of the day: 2010-01-01 13:00 gives 40179 + 13/24, about
// 40179.5417, and 24:00 that day gives 40180.
double SerialFromCivil(const TCivilTime& t) {
    using namespace std::chrono;
    const sys_days date{year{t.Year} / t.Month / t.Day};
    return double((date - sys_days{year{1899} / December / 30}).count()) +
           (t.Hour * 3600.0 + t.Minute * 60.0 + t.Second) / 86400.0;
}

TCivilTime CivilFromSerial(double aSerial) {
    TCivilTime t;
    // Rounding to whole seconds first keeps a stored 13:00 from coming back as 12:59:59. The floor
    // puts days before the epoch on the right day.
    const double seconds = std::round(aSerial * 86400.0);
    const double days = std::floor(seconds / 86400.0);
    long rest = long(seconds - days * 86400.0);
    SerialToDate(days, t.Year, t.Month, t.Day);
    t.Hour = int(rest / 3600);
    t.Minute = int(rest / 60 % 60);
    t.Second = double(rest % 60);
    return t;
}

// -------------------------------------------------------------------------------------------- columns

int ColumnIndex(const std::string& aLetters) {
    // Letters count in base 26 with no zero digit, ignoring case: "A" is 0, "Z" 25, "AA" 26 and
    // "AB" 27. Empty gives -1. Any other character throws, and so does a run that is too long once
    // the value passes 100000000.
    if (aLetters.empty())
        return -1;
    long long index = 0;
    for (char c : aLetters) {
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        if (u < 'A' || u > 'Z' || index > 100000000)
            throw std::invalid_argument("Invalid index");
        index = index * 26 + (u - 'A' + 1);
    }
    return int(index - 1);
}

std::string ColumnLetters(int aIndex) {
    if (aIndex < 0)
        throw std::out_of_range("Index out of range");
    std::string s;
    // The reverse of ColumnIndex: 27 becomes n 28, which writes 'B', then n 1 writes 'A', giving
    // "AB".
    for (long long n = aIndex + 1LL; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

// --------------------------------------------------------------------------------------------- loading

TSheetBookKind DetectSheetBookKind(const std::filesystem::path& aFileName) {
    std::ifstream in(aFileName, std::ios::binary);
    if (!in)
        throw ESheetError("Cannot open file \"" + aFileName.string() + "\"");
    // Looks at no more than the first 64 KiB.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    static const char kOle2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // Only the first eight bytes are compared with kOle2.
    if (head.compare(0, 8, kOle2, 8) == 0)
        return sbkXls;
    if (TSheetZip::LooksLikeZip(head)) {
        try {
            // A zip that cannot be opened, or that has neither marker part, is unknown and never
            // tried as CSV; the ESheetError from opening is swallowed for that.
            const TSheetZip zip(aFileName);
            // A package of parts (.xlsx, .xlsm, templates) or an OpenDocument file.
            if (zip.Has("[Content_Types].xml"))
                return sbkXlsx;
            if (zip.Has("content.xml"))
                return sbkOds;
        } catch (const ESheetError&) {
        }
        return sbkUnknown;
    }
    // Text means the head holds no NUL byte.
    const bool text = !head.empty() && head.find('\0') == std::string::npos;
    if (text && head.find("urn:schemas-microsoft-com:office:spreadsheet") != std::string::npos &&
        head.find('<') != std::string::npos)
        return sbkXmlSpreadsheet;
    const std::string ext = LowerExtension(aFileName);
    // CSV by the extension, or by any comma, semicolon or tab in the head.
    if (text && (ext == ".csv" || ext == ".txt" || head.find_first_of(",;\t") != std::string::npos))
        return sbkCsv;
    return sbkUnknown;
}

TWorkSheet LoadFirstSheet(const std::filesystem::path& aFileName, const TSheetLoadOptions& aOptions) {
    std::error_code ec;
    // A missing file or a directory fails here, before any reader opens it.
    if (!std::filesystem::is_regular_file(aFileName, ec))
        throw ESheetError("File not found: \"" + aFileName.string() + "\"");
    try {
        switch (DetectSheetBookKind(aFileName)) {
        case sbkXls:
            return LoadSheetWithFreeXL(aFileName);
        case sbkXlsx:
            return LoadSheetFromXlsx(aFileName);
        case sbkCsv:
            return LoadSheetFromCsv(aFileName, aOptions);
        case sbkUnknown:
            throw ESheetError("not a workbook this program reads (.xlsx, .xlsm, .ods, .xml, .xls, .csv)");
        default:
            // The other kinds, such as sbkOds and sbkXmlSpreadsheet, go to LoadSheetWithOrcus, and
            // the kind is detected again from the file.
            return LoadSheetWithOrcus(aFileName, DetectSheetBookKind(aFileName));
        }
    } catch (const ESheetError& e) {
        // A message that already names the file is passed on as it is, so the name never appears
        // twice.
        if (e.Message().find(aFileName.string()) != std::string::npos)
            throw;
        throw ESheetError(aFileName.string() + ": " + e.Message());
    } catch (const std::bad_alloc&) {
        // A workbook too big for memory gets its own message instead of bad_alloc's text.
        throw ESheetError(aFileName.string() + ": not enough memory to read the workbook");
    } catch (const std::exception& e) {
        throw ESheetError(aFileName.string() + ": " + e.what());
    }
}
