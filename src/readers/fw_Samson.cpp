/*
 * Writes SAMSON-style fixed-column weather files through a safe file that is committed at
 * ProcessFinish. ProcessBegin writes the "~" station header line, and the column header line
 * follows lazily before the first data line. ProcessRecord builds a data line from named attribute
 * values through the kFields table, with each field right-aligned behind at least one blank.
 * ProcessWindHour first patches a cached template line and falls back to the general path, which
 * names any field that does not fit. File failures become ESamsonWriteError; other errors gain
 * context naming the step.
 */
#include "readers/fw_Samson.h"

#include "base/TextHelpers.h"
#include "services/Errlog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Adds a context line to an error on its way out, the way every layer of the program does.
[[noreturn]] void Rethrow(const std::exception& e, const std::string& aContext) {
    throw EStackTrace::CreateTrace(e, aContext);
}

// The text is never truncated: one already aWidth or wider comes back unchanged, and FormatField
// then refuses it.
std::string PadLeft(const std::string& s, int aWidth) {
    return int(s.size()) >= aWidth ? s : std::string(aWidth - s.size(), ' ') + s;
}

std::string FormatInt(const char* aFormat, long long aValue) {
    char buf[64];
    std::snprintf(buf, sizeof buf, aFormat, aValue);
    return buf;
}

// Fixed notation with a point, whatever the process locale.
std::string FixedText(double aValue, int aDecimals) {
    // 400 characters hold any double in fixed notation with the few decimals kFields uses. A
    // failed conversion throws.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, aDecimals);
    if (r.ec != std::errc())
        throw std::runtime_error("value out of range");
    return std::string(buf, r.ptr);
}

bool SameValue(double a, double b) {
    // The usual tolerance of comparing reals: relative 1E-12, at least 1E-12.
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

enum class Kind { Int, Float, Str };

// Describes one column group of a data line. Its width includes the leading blank that separates
// it from the field before; a width of 0 means the text is appended unchecked.
struct Field {
    const char* name;
    Kind kind;
    int width;           // of the format
    int decimals;        // "f" only
    double defNum;       // default number ("d" and "f")
    const char* defText; // default text ("s", and "d" fields whose default is a text); nullptr for none
};

// The data line after the year, in column order.
const Field kFields[] = {
    {"Month", Kind::Int, 3, 0, 99999, nullptr},
    {"Day", Kind::Int, 3, 0, 99999, nullptr},
    {"Hour", Kind::Int, 3, 0, 99999, nullptr},
    {"Observation", Kind::Str, 2, 0, 0, ""},
    {"ExtraHorzRadiation", Kind::Int, 5, 0, 9999, nullptr},
    {"ExtraNormRadiation", Kind::Int, 5, 0, 9999, nullptr},
    {"GlobHorzRadiation", Kind::Str, 8, 0, 0, "9999 ?0"},
    {"DirNormRadiation", Kind::Str, 8, 0, 0, "9999 ?0"},
    {"DiffHorzRadiation", Kind::Str, 8, 0, 0, "9999 ?0"},
    {"TotalCover", Kind::Int, 3, 0, 99, nullptr},
    {"OpaqueCover", Kind::Int, 3, 0, 99, nullptr},
    {"BulbTemperature", Kind::Float, 6, 1, 9999, nullptr},
    {"DewTemperature", Kind::Float, 6, 1, 9999, nullptr},
    {"RelHumidity", Kind::Int, 4, 0, 999, nullptr},
    {"Pressure", Kind::Int, 5, 0, 9999, nullptr},
    {"WindDir", Kind::Int, 4, 0, 999, nullptr},
    {"WindSpeed", Kind::Float, 6, 1, 9999, nullptr},
    {"Visibility", Kind::Float, 7, 1, 99999, nullptr},
    {"CeilingHeight", Kind::Int, 7, 0, 999999, nullptr},
    {"Weather", Kind::Str, 10, 0, 0, "999999999"},
    {"PrecipWater", Kind::Int, 5, 0, 9999, nullptr},
    {"OpticalDepth", Kind::Float, 7, 3, 99999, nullptr},
    {"SnowDepth", Kind::Int, 5, 0, 9999, nullptr},
    {"LastSnow", Kind::Int, 4, 0, 999, nullptr},
    {"Precipitation", Kind::Int, 7, 0, 0, "       "},
    {"PrecipitationFlag", Kind::Str, 0, 0, 0, ""},
};

std::string FormatFieldText(const Field& f, const TWriterAttributes::TValue* v) {
    switch (f.kind) {
    case Kind::Int:
        // An integer field with no value and a text default, which only Precipitation has, writes
        // that text: seven blanks.
        if (!v && f.defText)
            return f.defText;
        return PadLeft(std::to_string(v ? TWriterAttributes::AsInteger(*v) : (long long)f.defNum), f.width);
    case Kind::Float: {
        const double x = v ? TWriterAttributes::AsFloat(*v) : f.defNum;
        // The comparison uses a tolerance, so a supplied value equal to the missing marker is
        // written the same way as an absent one. For BulbTemperature, "1.1" fits in 6 columns, so
        // 9999 becomes " 9999" plus ".", giving " 9999.".
        if (SameValue(x, f.defNum)) {
            // A missing value is written as a whole number and a point: " 9999." rather than " 9999.0".
            const int width11 = int(FixedText(1.1, f.decimals).size()) > f.width
                                    ? int(FixedText(1.1, f.decimals).size())
                                    : f.width;
            return PadLeft(std::to_string((long long)std::llround(x)), width11 - 1) + ".";
        }
        return PadLeft(FixedText(x, f.decimals), f.width);
    }
    case Kind::Str:
        // Text is padded, never cut; for example, Observation with no value becomes two blanks.
        return PadLeft(v ? TWriterAttributes::AsString(*v) : std::string(f.defText), f.width);
    }
    return {};
}

// Every group of columns begins with a blank, which is what keeps the reader's fixed columns apart: a
// value that fills its columns (or more) would move or merge the fields after it, so it is refused.
std::string FormatField(const Field& f, const TWriterAttributes::TValue* v, int aFirstColumn) {
    std::string text = FormatFieldText(f, v);
    // Since PadLeft pads to at least the width, text is never empty here. For example, WindDir
    // 1000 gives "1000", four characters with no leading blank, and is refused, while 999 gives "
    // 999".
    if (f.width > 0 && (int(text.size()) > f.width || text[0] != ' '))
        throw std::runtime_error("Value " + Trimmed(text, " ") + " is too wide for columns " +
                                 std::to_string(aFirstColumn) + "-" +
                                 std::to_string(aFirstColumn + f.width - 1) + " of a SAMSON data line");
    return text;
}

const TWriterAttributes::TValue& Required(const TWriterAttributes& a, const char* aName) {
    if (const auto* v = a.ByName(aName))
        return *v;
    throw std::runtime_error(std::string("Value '") + aName + "' is missing");
}

// Where a field begins on the data line (from 0): every field before it has its fixed width.
std::size_t FieldStart(const char* aName) {
    // The year takes a blank and two digits, so Month starts at 3, Day at 6 and Hour at 9.
    std::size_t at = 3; // the year
    for (const Field& f : kFields) {
        if (std::strcmp(f.name, aName) == 0)
            return at;
        at += std::size_t(f.width);
    }
    throw std::logic_error(std::string("no field ") + aName + " on a SAMSON data line");
}

// aText right-aligned in aWidth columns from aAt, behind at least one blank, as FormatField writes it;
// false when it would not fit.
bool PutRight(std::string& aLine, std::size_t aAt, std::size_t aWidth, std::string_view aText) {
    // The text must be shorter than the field, so at least one blank precedes it, the same rule
    // FormatField enforces. aLine must already reach aAt + aWidth, because nothing is appended.
    if (aText.size() >= aWidth)
        return false;
    const std::size_t blanks = aWidth - aText.size();
    std::memset(aLine.data() + aAt, ' ', blanks);
    std::memcpy(aLine.data() + aAt + blanks, aText.data(), aText.size());
    return true;
}

bool PutInteger(std::string& aLine, std::size_t aAt, std::size_t aWidth, long long aValue) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue);
    return PutRight(aLine, aAt, aWidth, std::string_view(buf, std::size_t(r.ptr - buf)));
}

// The line of an hour without wind and precipitation, and the columns of what an hour gives.
struct TWindHourLayout {
    std::string Line;
    std::size_t Month, Day, Hour, WindDir, WindSpeed, Precipitation;
};

const TWindHourLayout& WindHourLayout() {
    // The template is built once, on first use, from a dummy date with no wind and no
    // precipitation. Date and wind are overwritten for each hour, so only the template's missing
    // markers carry over.
    static const TWindHourLayout layout = [] {
        TWindHourLayout l;
        TSamsonWindHour h;
        h.Year = 1990;
        h.Month = h.Day = h.Hour = 1;
        l.Line = TSamsonWriter::FormatDataLine(TSamsonWriter::WindHourValues(h));
        l.Month = FieldStart("Month");
        l.Day = FieldStart("Day");
        l.Hour = FieldStart("Hour");
        l.WindDir = FieldStart("WindDir");
        l.WindSpeed = FieldStart("WindSpeed");
        l.Precipitation = FieldStart("Precipitation");
        return l;
    }();
    return layout;
}

} // namespace

const TWriterAttributes::TValue* TWriterAttributes::ByName(const std::string& aName) const {
    // A linear search by exact name. Define keeps names unique, so the first match is the only
    // one.
    for (const auto& [name, value] : fItems)
        if (name == aName)
            return &value;
    return nullptr;
}

// Redefining a name replaces its value in place and keeps its position.
void TWriterAttributes::Define(const std::string& aName, TValue aValue) {
    for (auto& [name, value] : fItems)
        if (name == aName) {
            value = std::move(aValue);
            return;
        }
    fItems.emplace_back(aName, std::move(aValue));
}

std::string TWriterAttributes::AsString(const TValue& aValue) {
    if (const auto* s = std::get_if<std::string>(&aValue))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&aValue))
        return std::to_string(*i);
    char buf[64];
    // A double is written in the shortest text that reads back as the same value, so 9999.0 gives
    // "9999".
    const auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(aValue));
    return std::string(buf, r.ptr);
}

std::int64_t TWriterAttributes::AsInteger(const TValue& aValue) {
    if (const auto* i = std::get_if<std::int64_t>(&aValue))
        return *i;
    // nearbyint follows the current rounding mode, which by default rounds halves to even, so 2.5
    // gives 2.
    if (const auto* d = std::get_if<double>(&aValue))
        return std::int64_t(std::nearbyint(*d));
    const std::string& s = std::get<std::string>(aValue);
    // Leading blanks are skipped but trailing ones are not: " 42" gives 42, while "42 " and an
    // all-blank text throw. from_chars also refuses a leading '+'.
    const auto first = s.find_first_not_of(' ');
    std::int64_t x = 0;
    const char* b = s.data() + (first == std::string::npos ? s.size() : first);
    const auto r = std::from_chars(b, s.data() + s.size(), x);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw std::runtime_error("'" + s + "' is not a valid integer value");
    return x;
}

double TWriterAttributes::AsFloat(const TValue& aValue) {
    if (const auto* d = std::get_if<double>(&aValue))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&aValue))
        return double(*i);
    const std::string& s = std::get<std::string>(aValue);
    // Blanks are trimmed on both sides and one '+' is skipped. The parse must consume the whole
    // rest, so "1.5x" and an all-blank text throw; from_chars reads with a point whatever the
    // locale.
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    double x = 0;
    if (first != std::string::npos) {
        const char* b = s.data() + first;
        const char* e = s.data() + last + 1;
        if (*b == '+')
            ++b;
        const auto r = std::from_chars(b, e, x);
        if (r.ec == std::errc() && r.ptr == e)
            return x;
    }
    throw std::runtime_error("'" + s + "' is not a valid floating point value");
}

// WriteDataLine writes this line once after ProcessBegin, before the first data line.
const char* const TSamsonWriter::kColumnHeaderLine = "~YR MO DA HR I    1    2       3       4       5  6  7 "
                                                     "    8     9  10   11  12    13     14     15        "
                                                     "16   17     18   19  20      21";

namespace {

// The shared safe file raises Exception; the import tells a write failure apart from a bad value.
template <typename F>
void AsWriteError(F&& aStep) {
    try {
        aStep();
    } catch (const ESamsonWriteError&) {
        throw;
    } catch (const Exception& e) {
        throw ESamsonWriteError(e.what());
    }
}

} // namespace

TSamsonWriter::TSamsonWriter(const std::filesystem::path& aFileName)
    : fFile([&]() -> TSafeFileWriter {
          try {
              return TSafeFileWriter(aFileName.string());
          } catch (const ESamsonWriteError&) {
              throw;
          } catch (const Exception& e) {
              throw ESamsonWriteError(e.what());
          }
      }()) {}

TSamsonWriter::~TSamsonWriter() = default;

void TSamsonWriter::WriteLine(const std::string& aLine) {
    AsWriteError([&] {
        fFile.Write(aLine);
        // Lines end in CR LF on every platform.
        fFile.Write("\r\n");
    });
}

std::string TSamsonWriter::FormatHeaderLine(const TAttributeCollectionRef& header) {
    auto s = [&](const char* n) { return TWriterAttributes::AsString(Required(header, n)); };
    auto i = [&](const char* n) { return (int)TWriterAttributes::AsInteger(Required(header, n)); };
    // The reader finds the position by its items, but the station number is cut at fixed columns and the
    // header of a SAMSON file has fixed widths: refuse what would not fit them.
    auto within = [](const char* aName, long long aValue, long long aMin, long long aMax) {
        if (aValue < aMin || aValue > aMax)
            throw std::runtime_error(std::string(aName) + " " + std::to_string(aValue) + " is outside " +
                                     std::to_string(aMin) + " to " + std::to_string(aMax));
    };
    auto fits = [](const char* aName, const std::string& aText, std::size_t aWidth) {
        if (aText.size() > aWidth)
            throw std::runtime_error(std::string(aName) + " \"" + aText + "\" is longer than " +
                                     std::to_string(aWidth) + " characters");
    };
    // Each check runs before snprintf, so no value overflows its fixed width: the station ID is
    // right-aligned in 5 columns and the city left-aligned in 22.
    fits("Station ID", s("StationID"), 5);
    fits("City", s("City"), 22);
    fits("State", s("State"), 2);
    within("Time zone", i("TimeZone"), -12, 12);
    within("Latitude degrees", i("LatDeg"), 0, 90);
    within("Latitude minutes", i("LatMin"), 0, 59);
    within("Longitude degrees", i("LongDeg"), 0, 180);
    within("Longitude minutes", i("LongMin"), 0, 59);
    // -999 to 9999 is what %4d holds in four columns, and the degree ranges match the zero-padded
    // two- and three-digit formats.
    within("Elevation", i("Elevation"), -999, 9999);
    char buf[512];
    // Each position is a direction text followed by zero-padded degrees and minutes; for example,
    // N, 40 and 7 give "N40 07". A missing item throws through Required.
    std::snprintf(buf, sizeof buf, "~%5s %-22s %2s %3d  %s%.2d %.2d  %s%.3d %.2d  %4d",
                  s("StationID").c_str(), s("City").c_str(), s("State").c_str(), i("TimeZone"),
                  s("LatDir").c_str(), i("LatDeg"), i("LatMin"), s("LongDir").c_str(), i("LongDeg"),
                  i("LongMin"), i("Elevation"));
    return buf;
}

std::string TSamsonWriter::FormatDataLine(const TAttributeCollectionRef& record) {
    std::string line;
    try {
        long long year = 0;
        try {
            year = TWriterAttributes::AsInteger(Required(record, "Year"));
            // For example, 1987 gives 87, 2023 gives 23 and 45 stays 45, while 1949, 2050 and 100
            // are refused.
            if (year >= 1950 && year <= 1999)
                year -= 1900;
            else if (year >= 2000 && year <= 2049)
                year -= 2000;
            else if (year < 0 || year > 99)
                throw std::runtime_error("year is either not [0..99] or [1950..2049]");
        } catch (const std::exception& e) {
            // Rethrow adds the step name, and the outer catch then adds "processRecord", so an
            // error carries both the field and the record context.
            Rethrow(e, "TSamsonWriter.writefield - Year");
        }
        line = FormatInt(" %.2lld", year);
        for (const Field& f : kFields) {
            try {
                // The defaults of the date fields would not fit their columns: a line needs its date.
                const auto* v = f.kind == Kind::Int && f.defNum == 99999 ? &Required(record, f.name)
                                                                         : record.ByName(f.name);
                // The column number is 1-based and is used only in the error text.
                line += FormatField(f, v, int(line.size()) + 1);
            } catch (const std::exception& e) {
                Rethrow(e, std::string("TSamsonWriter.writefield - ") + f.name);
            }
        }
    } catch (const std::exception& e) {
        Rethrow(e, "TSamsonWriter.processRecord");
    }
    return line;
}

TWriterAttributes TSamsonWriter::WindHourValues(const TSamsonWindHour& aHour) {
    TWriterAttributes r;
    r.DefineInteger("Year", aHour.Year);
    r.DefineInteger("Month", aHour.Month);
    r.DefineInteger("Day", aHour.Day);
    r.DefineInteger("Hour", aHour.Hour);
    // Text values carry their own leading blank so they fill the field's width, for example "
    // 999999999" in the 10 columns of Weather.
    r.DefineString("Observation", " 0");
    r.DefineString("GlobHorzRadiation", " 9999 ?0");
    r.DefineInteger("TotalCover", 99);
    r.DefineInteger("OpaqueCover", 99);
    r.DefineFloat("BulbTemperature", 9999);
    r.DefineFloat("DewTemperature", 9999);
    r.DefineInteger("RelHumidity", 999);
    r.DefineInteger("Pressure", 9999);
    r.DefineInteger("WindDir", aHour.WindDir.value_or(999));
    r.DefineFloat("WindSpeed", aHour.WindSpeed.value_or(9999));
    r.DefineFloat("Visibility", 99999);
    r.DefineInteger("CeilingHeight", 999999);
    r.DefineString("Weather", " 999999999");
    // Without precipitation, the Precipitation field defaults to seven blanks and
    // PrecipitationFlag adds seven more. With precipitation, the flag is left undefined and adds
    // nothing.
    if (aHour.Precipitation)
        r.DefineInteger("Precipitation", *aHour.Precipitation);
    else
        r.DefineString("PrecipitationFlag", "       ");
    return r;
}

bool TSamsonWriter::FormatWindHourLine(const TSamsonWindHour& aHour, std::string& aLine) {
    // This fast path patches the cached template instead of formatting every field. It returns
    // false when a value does not fit, leaving the caller to take the general path.
    const TWindHourLayout& l = WindHourLayout();
    long long year = aHour.Year;
    if (year >= 1950 && year <= 1999)
        year -= 1900;
    else if (year >= 2000 && year <= 2049)
        year -= 2000;
    else if (year < 0 || year > 99)
        return false;
    aLine.assign(l.Line);
    // The year fills columns 1 and 2 after the leading blank, as " %.2lld" writes it; here the
    // year is already 0 to 99.
    aLine[1] = char('0' + year / 10);
    aLine[2] = char('0' + year % 10);
    if (!PutInteger(aLine, l.Month, 3, aHour.Month) || !PutInteger(aLine, l.Day, 3, aHour.Day) ||
        !PutInteger(aLine, l.Hour, 3, aHour.Hour) || !PutInteger(aLine, l.WindDir, 4, aHour.WindDir.value_or(999)))
        return false;
    // The line of the layout has the wind speed missing.
    if (const double x = aHour.WindSpeed.value_or(9999); !SameValue(x, 9999)) {
        char buf[400];
        // Tenths as whole numbers where x is clear of a tie between two of them (all but a few speeds):
        // then they round as the general conversion below does.
        const double tenths = x * 10, near = std::nearbyint(tenths);
        std::to_chars_result r;
        // For example, 3.14 gives 31.4 tenths, nearest 31, off by 0.4, so the text is "3.1". 2.25
        // gives 22.5, a tie, and goes to to_chars. Negative values, including -0, and values of a
        // million or more take that route too.
        if (!std::signbit(x) && x < 1e6 && std::fabs(tenths - near) < 0.49) {
            const long long n = static_cast<long long>(near);
            // Two characters are kept free for the point and the final digit appended after it.
            r = std::to_chars(buf, buf + sizeof buf - 2, n / 10);
            *r.ptr++ = '.';
            *r.ptr++ = char('0' + n % 10);
        } else
            r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 1);
        // Width 6 leaves at most five characters: 123.4 fits, but 1234.5 does not and sends the
        // hour to the general path.
        if (r.ec != std::errc() || !PutRight(aLine, l.WindSpeed, 6, std::string_view(buf, std::size_t(r.ptr - buf))))
            return false;
    }
    if (aHour.Precipitation) {
        // Cutting the line at the end of Precipitation drops the seven blanks of
        // PrecipitationFlag. This matches the general path, where the flag is empty once
        // Precipitation is defined.
        aLine.resize(l.Precipitation + 7);
        return PutInteger(aLine, l.Precipitation, 7, *aHour.Precipitation);
    }
    return true;
}

void TSamsonWriter::ProcessBegin(const TAttributeCollectionRef& header,
                                 const TAttributeCollectionRef& fields) {
    // Resetting the flag makes the column header line follow this header before the next data
    // line.
    HeaderWritten = false;
    try {
        WriteLine(FormatHeaderLine(header));
    } catch (const ESamsonWriteError&) {
        throw;
    } catch (const std::exception& e) {
        Rethrow(e, "TSamsonWriter.processbegin");
    }
}

void TSamsonWriter::ProcessRecord(const TAttributeCollectionRef& newRecord) {
    WriteDataLine(FormatDataLine(newRecord));
}

void TSamsonWriter::ProcessWindHour(const TSamsonWindHour& aHour) {
    // fLine is a member buffer reused across hours.
    if (FormatWindHourLine(aHour, fLine))
        WriteDataLine(fLine);
    else
        ProcessRecord(WindHourValues(aHour)); // which names the value that does not fit
}

void TSamsonWriter::WriteDataLine(const std::string& aLine) {
    try {
        if (!HeaderWritten) {
            // HeaderWritten is set only after the write succeeds.
            WriteLine(kColumnHeaderLine);
            HeaderWritten = true;
        }
        WriteLine(aLine);
    } catch (const ESamsonWriteError&) {
        throw;
    } catch (const std::exception& e) {
        Rethrow(e, "TSamsonWriter.processRecord");
    }
}

void TSamsonWriter::ProcessFinish(const TAttributeCollectionRef& footer) {
    // Later calls return at once. fCommitted is set only after Commit succeeds, so a failed commit
    // leaves it false.
    if (fCommitted)
        return;
    // Every byte on the disk before the old file goes: a full disk shows here at the latest.
    AsWriteError([&] { fFile.Commit(); });
    fCommitted = true;
}
