/*
 * Recognises meteorological file formats from the head of a file. Each format that has a test gets
 * a case in RunTest, which rewinds a TStringFile over the head's text and checks column
 * characters, line lengths or keywords. DetectMeteoFormat tries the formats in enum order from 1
 * and returns the first whose test passes, so where two tests could both match, the lower value
 * wins. HasMeteoFormatTest decides which formats are tried, and IsMeteoFormat runs a single test.
 * MeteoFormatName maps a value to its display name through kFormatNames.
 */
#include "readers/typ_meteoFormat.h"

#include "readers/KVRConvert.h"

#include <array>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

// MeteoFormatName indexes this table by the enum's integer value, so the entries must stay in the
// order of TMeteoFormat, with index 0 as the fallback.
constexpr std::array<const char*, MeteoFormatCount> kFormatNames = {
    "Unknown Format",
    "SAMSON",
    "CD-144",
    "SCRAM (MET 144)",
    "ISCST3 Pre-Processed",
    "Meteo-One",
    "CARB",
    "NCDC",
    "HUSWO",
    "NCDC TD-6201 Fixed",
    "NCDC TD-6201 Variable",
    "NCDC TD-3505",
    "FSL",
    "SCRAM (Mixing Height)",
    "ISCST3 Pre-Processed (Dry Deposition)",
    "ISCST3 Pre-Processed (Wet Deposition)",
    "TAMSEL Format",
    "TD-3280",
    "Aermet Surface",
    "TD-3280 Variable",
    "TD-3240 Fixed",
    "TD-3240 Variable",
    "AKT (Old)",
    "AKT (New)",
    "Aermet Profile",
    "Canberra",
    "NCDC TD-3505 Old",
    "AKS",
    "Z-File (Austal)",
    "Monin-Obukhov Length",
    "MM4",
    "MM5",
    "M3D",
    "AKTERM (Rain Rate)",
    "AKS (Rain Rate)",
    "NCDC TD-9956",
    "Generic CSV",
    "NDBC",
    "NODC-F291",
    "Time Series File",
    "DSI-6405",
    "ASOS Hourly Wind Data",
    "SCIPUFF 30A8 Surface",
    "SCIPUFF 30A8 Profile",
    "DSI-6401",
};

// 1-based character of a line, NUL past its end.
char Ch(std::string_view s, std::size_t aPos) {
    // Positions follow the fixed-column formats' 1-based numbering: Ch("abc", 1) is 'a', while
    // Ch("abc", 4) and Ch("abc", 0) are both NUL, so a short line fails column tests without any
    // bounds check.
    return aPos >= 1 && aPos <= s.size() ? s[aPos - 1] : '\0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsInt(std::string_view s, int& aValue) {
    std::int32_t v = 0;
    // aValue is left untouched when the text is not an integer.
    if (!TryStrToInt(s, v)) {
        return false;
    }
    aValue = v;
    return true;
}

// Shared start of the SCRAM-like tests: a digit first, no "/" at 5, no blank at 6.
bool ScramLike(std::string_view s) {
    // The '/' test at 5 keeps Meteo-One lines, which have '/' there, from passing as SCRAM.
    return IsDigit(Ch(s, 1)) && Ch(s, 5) != '/' && Ch(s, 6) != ' ';
}

// The preprocessed ISC header: line 1 names the stations and years, line 2 is the first hour.
bool IscHeaderRule(TStringFile& f, std::size_t aLo, std::size_t aHi, std::string& aLine2) {
    f.Rewind();
    const auto items = SplitAtBlanks(f.ReadLine());
    bool header = false;
    // A header is either four names of at most 10 characters each, or three items whose first is a
    // year from 1801 to 2499.
    if (items.size() == 4) {
        header = true;
        for (auto item : items) {
            header = header && item.size() <= 10;
        }
    } else if (items.size() == 3) {
        int year = 0;
        header = IsInt(items[0], year) && year >= 1801 && year <= 2499;
    }
    if (!header) {
        return false;
    }
    aLine2.assign(f.ReadLine());
    // The length range is half-open [aLo, aHi), so mfPreProcess, which passes 48 and 85, takes
    // second lines of 48 to 84 characters.
    return aLine2.size() >= aLo && aLine2.size() < aHi && (Ch(aLine2, 1) == ' ' || IsDigit(Ch(aLine2, 1))) &&
           IsDigit(Ch(aLine2, 2));
}

bool PreProcessDeposition(TStringFile& f, bool aWet) {
    constexpr std::size_t open = std::numeric_limits<std::size_t>::max();
    std::string line2;
    // Each IscHeaderRule call rewinds, so the second try parses the header again from the start.
    if (!IscHeaderRule(f, 113, open, line2) && !IscHeaderRule(f, 86, open, line2)) {
        return false;
    }
    // Character 85 of the first hour decides: a digit means wet deposition and a blank means dry.
    return aWet ? IsDigit(Ch(line2, 85)) : Ch(line2, 85) == ' ';
}

// TD-6201: every non-empty line carries its element count n in columns 30-32 and is long enough for it.
// Returns 0 when the rule fails, 1 when all counts agree, 2 when they differ.
int TD6201Rule(TStringFile& f) {
    int first = -1;
    bool differ = false;
    while (!f.Eof()) {
        const std::string_view line = f.ReadLine();
        if (line.empty()) {
            continue;
        }
        int n = 0;
        if (line.size() < 34 || (Ch(line, 13) != 'N' && Ch(line, 13) != 'S') ||
            (Ch(line, 19) != 'E' && Ch(line, 19) != 'W') || !IsInt(TrimBlanks(line.substr(29, 3)), n) ||
            n <= 0 || line.size() < 36u * static_cast<unsigned>(n) + 32u) {
            // A single line that does not fit rejects the whole file, because the loop reads to
            // the end of the head.
            return 0;
        }
        if (first < 0) {
            first = n;
        } else if (n != first) {
            differ = true;
        }
    }
    if (first < 0) {
        return 0; // no line at all is no TD-6201 file
    }
    return differ ? 2 : 1;
}

// AKTerm: after the comment lines ("*") a "+" line, then the first "AK " record. Returns the length of
// that record line, or -1.
// The first "AK " record lines of an AKTerm file (after its "*" comments and the "+" line), at most
// aMax; none when the file does not have that opening.
std::vector<std::string> AKTermRecordLines(TStringFile& f, std::size_t aMax = 24) {
    auto next = [&f]() {
        std::string_view line = f.ReadLine();
        // A three-byte prefix is stripped from each line so that the '*', '+' and "AK " tests see
        // the line's own first characters.
        if (line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
        }
        return std::string(line);
    };
    std::string line = next();
    // Comment lines are skipped until the first line that does not start with '*'; an empty line
    // ends the opening and fails the test.
    while (!line.empty() && line[0] == '*') {
        line = next();
    }
    if (line.empty() || line[0] != '+') {
        return {};
    }
    std::vector<std::string> records;
    // Collection stops at aMax records or at the first line that does not begin with "AK ".
    for (line = next(); records.size() < aMax && line.compare(0, 3, "AK ") == 0; line = next()) {
        records.push_back(line);
    }
    return records;
}

std::size_t ItemCount(std::string_view aLine) {
    std::size_t items = 0;
    for (std::size_t i = 0; i < aLine.size();) {
        // Any byte up to a space, tabs and control characters included, separates items: "  a bc\t
        // d" has 3 items.
        while (i < aLine.size() && static_cast<unsigned char>(aLine[i]) <= ' ') {
            ++i;
        }
        if (i < aLine.size()) {
            ++items;
        }
        while (i < aLine.size() && static_cast<unsigned char>(aLine[i]) > ' ') {
            ++i;
        }
    }
    return items;
}

// An AKTerm file carries precipitation when its records have the three fields of the rain layout (18
// items rather than 16), whatever the spacing of the writer; the first records are asked, so that one
// damaged record does not decide. Only when none has either count does the first one's length decide.
bool AKTermWithRain(const std::vector<std::string>& aRecords) {
    bool without = false;
    for (const std::string& r : aRecords) {
        const std::size_t n = ItemCount(r);
        if (n == 18) {
            return true;
        }
        // Counts other than 16 and 18 are neither evidence for nor against rain.
        without = without || n == 16;
    }
    // Records of 17 and 16 items give false through the 16; records that all have 17 items leave
    // the first record's length to decide, so 53 characters or more mean rain. Callers pass a
    // non-empty list, which front() needs.
    return !without && aRecords.front().size() > 52;
}

bool ValidDate(int aYear, int aMonth, int aDay);

// Characters 6 to 15 of an old AKTerm record: year, month, day and hour as digits, a date that exists.
bool OldAKTermDate(std::string_view aText) {
    if (aText.size() != 10) {
        return false;
    }
    for (char c : aText) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    auto number = [&](std::size_t i, std::size_t n) {
        int v = 0;
        for (std::size_t k = i; k < i + n; ++k) {
            v = v * 10 + (aText[k] - '0');
        }
        return v;
    };
    // "1995063024" is 1995-06-30, hour 24, and passes; hour 25 or 31 June fail.
    return ValidDate(number(0, 4), number(4, 2), number(6, 2)) && number(8, 2) <= 24;
}

bool ValidDate(int aYear, int aMonth, int aDay) {
    // The month is passed to DaysInMonth as it stands; the day must lie between 1 and that
    // function's result.
    return aDay >= 1 && aDay <= DaysInMonth(aYear, aMonth);
}

bool RunTest(TStringFile& f, TMeteoFormat aFormat) {
    // Each test starts at the first line, whichever test ran before it on the same file object.
    f.Rewind();
    switch (aFormat) {
    case mfSamson: {
        const auto line = f.ReadLine();
        return line.size() >= 2 && line[0] == '~';
    }
    case mfMET144: {
        const auto line = f.ReadLine();
        return (line.size() == 27 || line.size() == 28) && ScramLike(line);
    }
    case mfPreProcess: {
        std::string line2;
        return IscHeaderRule(f, 48, 85, line2);
    }
    case mfMeteoOne: {
        const auto line = f.ReadLine();
        return line.size() >= 6 && IsDigit(Ch(line, 1)) && Ch(line, 5) == '/';
    }
    case mfCARB:
        return StartsWithNoCase(f.ReadLine(), "EXPORT");
    case mfNCDC:
        for (int i = 0; i < 3; ++i) {
            // Only the first three lines are searched, and both phrasings are matched in upper
            // case.
            const std::string line = ToUpperAscii(f.ReadLine());
            if (line.find("PERIOD RECORD") != std::string::npos ||
                line.find("PERIOD OF RECORD") != std::string::npos) {
                return true;
            }
        }
        return false;
    case mfHUSWO: {
        const auto items = SplitAtBlanks(f.ReadLine());
        // The first line must hold more than three items, each an integer from 1 to 20.
        if (items.size() <= 3) {
            return false;
        }
        for (auto item : items) {
            int v = 0;
            if (!IsInt(item, v) || v < 1 || v > 20) {
                return false;
            }
        }
        return true;
    }
    case mfTD6201F:
        return TD6201Rule(f) == 1;
    case mfTD6201V:
        return TD6201Rule(f) == 2;
    case mfTD3505: {
        const auto line = f.ReadLine();
        auto sign = [](char c) { return c == '+' || c == '-'; };
        return line.size() >= 105 && sign(Ch(line, 29)) && sign(Ch(line, 35));
    }
    case mfFSL: {
        static constexpr const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        while (!f.Eof()) {
            const auto line = TrimBlanks(f.ReadLine());
            // The whole head is scanned for a trimmed line that starts with "254" and names a
            // month in capitals.
            if (line.substr(0, 3) != "254") {
                continue;
            }
            for (const char* m : months) {
                if (line.find(m) != std::string_view::npos) {
                    return true;
                }
            }
        }
        return false;
    }
    case mfMixSCRAM: {
        const auto line = f.ReadLine();
        int station = 0;
        // Lines that start with "254" after trimming are left to the FSL test; the first five
        // characters must hold a nonzero station number.
        return line.size() >= 35 && line.size() <= 49 && Ch(line, 5) != '/' && Ch(line, 6) != ' ' &&
               TrimBlanks(line).substr(0, 3) != "254" && IsInt(TrimBlanks(line.substr(0, 5)), station) &&
               station != 0;
    }
    case mfPreProcessDry:
        return PreProcessDeposition(f, false);
    case mfPreProcessWet:
        return PreProcessDeposition(f, true);
    case mfAKTOld: {
        int nonEmpty = 0;
        // Up to 50 non-empty lines are scanned, and the first one whose first five characters form
        // an integer decides the result on its own.
        while (!f.Eof() && nonEmpty < 50) {
            const auto line = f.ReadLine();
            if (line.empty()) {
                continue;
            }
            ++nonEmpty;
            int v = 0;
            if (IsInt(line.substr(0, 5), v)) {
                // Also the record's own shape: the station, then year, month, day and hour of a date that
                // exists, so that another format's short header line is not taken.
                return line.size() >= 21 && line.size() <= 24 && OldAKTermDate(line.substr(5, 10));
            }
        }
        return false;
    }
    case mfAKTNew: {
        const auto records = AKTermRecordLines(f);
        // AKTNew and AKTRain share the record lines and split on AKTermWithRain, so a file with an
        // AKTerm opening matches exactly one of them.
        return !records.empty() && !AKTermWithRain(records);
    }
    case mfAKTRain: {
        const auto records = AKTermRecordLines(f);
        return !records.empty() && AKTermWithRain(records);
    }
    case mfAustalZ: {
        static constexpr std::string_view needed[] = {"form", "mode", "ha", "z0", "hghb"};
        bool found[5] = {};
        while (!f.Eof()) {
            const auto line = f.ReadLine();
            // A keyword alone on a line, with no blank or tab after it, is not counted.
            const std::size_t cut = line.find_first_of(" \t");
            if (cut == std::string_view::npos) {
                continue; // no blank or tab: the line has no first word
            }
            const auto word = line.substr(0, cut);
            // A "*" word ends the scan, so keywords after it do not count.
            if (word == "*") {
                break;
            }
            bool all = true;
            for (int i = 0; i < 5; ++i) {
                found[i] = found[i] || word == needed[i];
                all = all && found[i];
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    case mfMoninObukhov:
        return ContainsNoCase(f.ReadLine(), "Monin-Obukhov Length");
    case mfGenericCSV: {
        const auto line = f.ReadLine();
        return line.size() >= 7 && StartsWithNoCase(line, "GENERIC");
    }
    case mfTimeSeriesTRC: {
        const auto line = TrimBlanks(f.ReadLine());
        constexpr std::string_view text = "Timeseries at gridpoint";
        return line.size() >= text.size() && StartsWithNoCase(line, text);
    }
    case mfASOSWindHour: {
        const std::string line1 = ToUpperAscii(f.ReadLine());
        if (line1.find("AERMINUTE") == std::string::npos || line1.find("WBAN") == std::string::npos ||
            line1.find("IFW") == std::string::npos) {
            return false;
        }
        const auto line2 = f.ReadLine();
        int yy = 0, month = 0, day = 0, hour = 0;
        if (!IsInt(CopyColumns(line2, 1, 2), yy) || !IsInt(CopyColumns(line2, 4, 2), month) ||
            !IsInt(CopyColumns(line2, 7, 2), day) || !IsInt(CopyColumns(line2, 10, 2), hour)) {
            return false;
        }
        if (yy < 0 || yy > 99) {
            return false;
        }
        // Two-digit years pivot at 49: 49 gives 2049 and 50 gives 1950.
        const int year = yy <= 49 ? 2000 + yy : 1900 + yy;
        return ValidDate(year, month, day) && hour >= 1 && hour <= 24;
    }
    default:
        // Only formats listed in HasMeteoFormatTest reach RunTest through the public functions.
        return false; // members no reader asks for have no test
    }
}

} // namespace

const char* MeteoFormatName(TMeteoFormat aFormat) {
    const int i = static_cast<int>(aFormat);
    // Any value outside the table, negative or past the count, gets the name at index 0.
    return i >= 0 && i < MeteoFormatCount ? kFormatNames[static_cast<std::size_t>(i)] : kFormatNames[0];
}

// ---------------------------------------------------------------------------------------------------------
// TStringFile

std::string_view TStringFile::ReadLine() {
    const std::size_t start = fPos;
    // A line ends at CR, LF or NUL, and the text before the end is returned without it.
    while (fPos < fText.size() && fText[fPos] != '\r' && fText[fPos] != '\n' && fText[fPos] != '\0') {
        ++fPos;
    }
    const std::string_view line = fText.substr(start, fPos - start);
    if (fPos < fText.size()) {
        const char end = fText[fPos++];
        // CR LF and LF CR are one line end.
        if ((end == '\r' || end == '\n') && fPos < fText.size()) {
            const char next = fText[fPos];
            // CR LF and LF CR each count as one line end, while CR CR gives an empty line:
            // "a\r\n\nb" yields "a", "", "b".
            if ((end == '\r' && next == '\n') || (end == '\n' && next == '\r')) {
                ++fPos;
            }
        }
    }
    return line;
}

// ---------------------------------------------------------------------------------------------------------

bool HasMeteoFormatTest(TMeteoFormat aFormat) {
    // A format listed here without a case in RunTest would be reported as testable but would never
    // match.
    switch (aFormat) {
    case mfSamson:
    case mfMET144:
    case mfPreProcess:
    case mfMeteoOne:
    case mfCARB:
    case mfNCDC:
    case mfHUSWO:
    case mfTD6201F:
    case mfTD6201V:
    case mfTD3505:
    case mfFSL:
    case mfMixSCRAM:
    case mfPreProcessDry:
    case mfPreProcessWet:
    case mfAKTOld:
    case mfAKTNew:
    case mfAustalZ:
    case mfMoninObukhov:
    case mfAKTRain:
    case mfGenericCSV:
    case mfTimeSeriesTRC:
    case mfASOSWindHour:
        return true;
    default:
        return false;
    }
}

TMeteoFormat DetectMeteoFormat(const TFileHead& aHead) {
    TStringFile file(aHead.Text());
    // Index 0 is skipped, so a file that no test accepts gives mfUnknown.
    for (int i = 1; i < MeteoFormatCount; ++i) {
        const auto format = static_cast<TMeteoFormat>(i);
        if (HasMeteoFormatTest(format) && RunTest(file, format)) {
            return format;
        }
    }
    return mfUnknown;
}

TMeteoFormat DetectMeteoFormat(const std::string& aFileName) {
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing, and a missing
    // file is unknown.
    if (!std::filesystem::exists(aFileName, ec)) {
        return mfUnknown;
    }
    try {
        return DetectMeteoFormat(TFileHead(aFileName));
    } catch (const std::exception&) {
        return mfUnknown; // a file that cannot be read matches no format
    }
}

bool IsMeteoFormat(const TFileHead& aHead, TMeteoFormat aFormat) {
    // An untested format is refused before the head is read.
    if (!HasMeteoFormatTest(aFormat)) {
        return false;
    }
    TStringFile file(aHead.Text());
    return RunTest(file, aFormat);
}

bool IsMeteoFormat(const std::string& aFileName, TMeteoFormat aFormat) {
    std::error_code ec;
    if (!std::filesystem::exists(aFileName, ec) || !HasMeteoFormatTest(aFormat)) {
        return false;
    }
    return IsMeteoFormat(TFileHead(aFileName), aFormat);
}
