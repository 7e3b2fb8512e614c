/*
 * Supplies the field conversions every reader uses and the shared behaviour of TKavrelReader.
 * Create resets the reader before the text reader opens the file, and Execute, which derived
 * readers call first, starts the error report and moves into it any cut lines met while the header
 * was read. During the read, NewLine passes over lines that are too long, each as an error record.
 * Readers decode fields through DecodeDateHour, screen the hour with AllowDateTime and the wind
 * with WindInRange, and hand good records to Deliver, which also keeps the Years list. LineError
 * builds every error record: the first KeptErrorRecords go to ErrorList as text, and the rest are
 * counted by kind in NotKeptErrors.
 */
#include "readers/KVRConvert.h"

#include "base/PlainDecimal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------------------
// Conversions

bool TryLongStrToInt(std::string_view aDigits, bool aNegative, std::int32_t& aValue) {
    // A field of only blanks and a sign leaves no digits, and that is no integer.
    if (aDigits.empty()) {
        return false;
    }
    std::int64_t value = 0;
    for (const char c : aDigits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        // The magnitude may reach one past the int32 maximum so that -2147483648 can still be
        // read. Stopping here also keeps a long run of digits from overflowing the 64-bit sum.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            return false;
        }
    }
    if (aNegative) {
        value = -value;
    }
    // Only a positive 2147483648 can reach this check; its negative fits in int32.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    aValue = static_cast<std::int32_t>(value);
    return true;
}

bool TryStrToFloat(std::string_view s, double& aValue) {
    s = TrimBlanks(s);
    bool negative = false;
    // The sign is taken off first, so the next check sees a digit or a point.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", which are no numbers in a met file.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) {
        return false;
    }
    // When ReadPlainDecimal does not take the text, from_chars in general format reads it instead,
    // which also accepts an exponent.
    if (ReadPlainDecimal(s, aValue)) {
        aValue = negative ? -aValue : aValue;
        return true;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // An error, characters left after the number, or a result that is not finite all refuse the
    // field.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) {
        return false;
    }
    aValue = negative ? -value : value;
    return true;
}

void ThrowNotAnInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

double StrToFloat(std::string_view s) {
    double value = 0;
    if (!TryStrToFloat(s, value)) {
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    }
    return value;
}

// For example, 7 becomes 2007, 50 becomes 2050, 51 becomes 1951 and 99 becomes 1999. 1999 itself
// stays 1999.
int ExpandYear(int aValue) {
    if (aValue >= 100) {
        return aValue;
    }
    if (aValue >= 0 && aValue <= 50) {
        return 2000 + aValue;
    }
    if (aValue >= 51) {
        return 1900 + aValue;
    }
    return aValue; // negative years are left for the date check to refuse
}

// Speed is tested before direction, so direction 999 with speed -1 gives "Wind speed out of
// range". A speed of 500 or more and a direction above 360 are reported as missing values, not as
// out of range.
const char* WindRangeFault(double aDirection, double aSpeed) {
    if (aSpeed < 0) {
        return "Wind speed out of range";
    }
    if (aSpeed >= 500) {
        return "Missing wind speed";
    }
    if (aDirection < 0) {
        return "Wind direction out of range";
    }
    if (aDirection > 360) {
        return "Missing wind direction";
    }
    return nullptr;
}

void CheckWindRange(double aDirection, double aSpeed) {
    if (const char* fault = WindRangeFault(aDirection, aSpeed)) {
        throw EReaderError(fault);
    }
}

EStabilityClass::EStabilityClass(int aStabClass)
    : Exception("'" + std::to_string(aStabClass) + "' - Wrong Stability Class"), StabClass(aStabClass) {}

// ---------------------------------------------------------------------------------------------------------
// TKavrelReader

TKavrelReader::TKavrelReader() = default;

TKavrelReader::~TKavrelReader() = default;

void TKavrelReader::Create(const std::string& aFileName) {
    fExecuting = false;
    fHeaderErrors.clear();
    Years.clear();
    FormatName = "UNKNOWN";
    fRaiseExceptionAtNoData = true;
    fValidData = true;
    TFormatTextReader::Create(aFileName);
    ErrorList.clear();
}

void TKavrelReader::Execute() {
    ErrorList.clear();
    ErrorRecords = 0;
    NotKeptErrors.clear();
    fExecuting = true;
    // A cut line met while the header was read belongs to the report all the same.
    if (!fHeaderErrors.empty()) {
        // Each held record is three lines (message, line, blank), so 6 held lines make 2 error
        // records.
        ErrorRecords = static_cast<long long>(fHeaderErrors.size() / 3);
        const std::string rule(59, '=');
        ErrorList = {rule, "File: " + FFileName + " (TYPE = " + FormatName + ")", rule};
        ErrorList.insert(ErrorList.end(), fHeaderErrors.begin(), fHeaderErrors.end());
        fHeaderErrors.clear();
    }
}

bool TKavrelReader::NewLine() {
    fHourAccepted = false; // a new line has no accepted hour yet
    while (TFormatTextReader::NewLine()) {
        // The loop goes on past every cut line. It returns false only when the text reader has no
        // more lines.
        if (!LineCut) {
            return true;
        }
        // Not worded "Line ...": the report marks the records of lines by that word.
        const EReaderError tooLong("Too long: more than " + std::to_string(MaxLineLength) + " characters");
        // With erUnknown, LineError shows this message as written rather than quoting a value.
        FErrorType = erUnknown;
        if (fExecuting) {
            ProcessException(tooLong);
        } else if (fHeaderErrors.size() < 3 * std::size_t(KeptErrorRecords)) {
            fHeaderErrors.push_back("  " + std::string(tooLong.what()));
            fHeaderErrors.push_back("  Line " + std::to_string(FLineNumber) + ": " + FLine.substr(0, ShownLineLength) +
                                    "...");
            fHeaderErrors.emplace_back();
        }
    }
    return false;
}

std::vector<std::string> TKavrelReader::NotKeptReport() const {
    if (NotKeptCount() == 0) {
        return {};
    }
    std::vector<std::string> lines = {"  " + std::to_string(NotKeptCount()) + " more records not kept (only the first " +
                                      std::to_string(KeptErrorRecords) + " are listed), by kind:"};
    for (const auto& [kind, count] : NotKeptErrors) {
        lines.push_back("    " + std::to_string(count) + " x " + kind);
    }
    lines.emplace_back();
    return lines;
}

TRecordDate TKavrelReader::DecodeDateHour(std::string_view aYear, std::string_view aMonth,
                                          std::string_view aDay, std::string_view aHour,
                                          int (*aExpandYear)(int)) {
    TRecordDate d;
    // FErrorType is set before each field is read, so a StrToInt throw is worded by LineError. For
    // example, month "ab" becomes "'ab' - Incorrect Date Value".
    FErrorType = erDate;
    d.Year = StrToInt(aYear);
    if (aExpandYear != nullptr) {
        d.Year = aExpandYear(d.Year);
    }
    d.Month = StrToInt(aMonth);
    d.Day = StrToInt(aDay);
    FErrorType = erHour;
    d.Hour = StrToInt(aHour);
    return d;
}

bool TKavrelReader::AllowDateTime(int aYear, int aMonth, int aDay, int aHour) {
    // Every record passes here before it is delivered, so a date that does not exist is refused once,
    // as an error of its line, and never reaches the filters, the spans or the counts.
    if (!IsValidDateHour(aYear, aMonth, aDay, 0)) {
        char text[64];
        std::snprintf(text, sizeof text, "'%04d-%02d-%02d' is not a valid date", aYear, aMonth, aDay);
        FErrorType = erDate;
        throw EConvertError(text);
    }
    if (aHour < 0 || aHour > 24) {
        FErrorType = erHour;
        throw EConvertError("'" + std::to_string(aHour) + "' is not a valid hour");
    }
    // Without a filter, every valid hour is accepted and remembered for fOnLineError.
    if (!fCheckDateFunc) {
        fHourAccepted = true;
        fAcceptedHour = {aYear, aMonth, aDay, aHour};
        return true;
    }
    try {
        const bool accepted = fCheckDateFunc(aYear, aMonth, aDay, aHour);
        if (accepted) {
            fHourAccepted = true;
            fAcceptedHour = {aYear, aMonth, aDay, aHour};
        }
        return accepted;
    } catch (const std::exception& e) {
        // The filter's exception leaves wrapped with this method's name. The hour is then not
        // marked accepted.
        throw EStackTrace::CreateMethodTrace(e, *this, "AllowDateTime");
    }
}

void TKavrelReader::ProcessException(const std::exception& aExcept) {
    LineError(aExcept.what());
}

bool TKavrelReader::WindInRange(double aDirection, double aSpeed) {
    if (const char* fault = WindRangeFault(aDirection, aSpeed)) {
        LineError(fault);
        return false;
    }
    return true;
}

void TKavrelReader::LineError(std::string_view aMessage) {
    const std::string_view message = aMessage;
    std::string_view value = message;
    // The value is the text between the first two single quotes. "'12x' is not a valid integer
    // value" gives 12x; with no quote, the whole message is used.
    if (const std::size_t q = message.find('\''); q != std::string_view::npos) {
        value = message.substr(q + 1);
        if (const std::size_t q2 = value.find('\''); q2 != std::string_view::npos) {
            value = value.substr(0, q2);
        }
    }
    const char* wording = nullptr;
    switch (FErrorType) {
    case erDate:
        wording = "' - Incorrect Date Value";
        break;
    case erHour:
        wording = "' - Incorrect Hour Value";
        break;
    case erWindSpeed:
        wording = "' - Incorrect Wind Speed Value";
        break;
    case erWindDir:
        wording = "' - Incorrect Wind Direction Value";
        break;
    case erRainSpeed:
        wording = "' - Incorrect Precipitation Intensity Value";
        break;
    case erUnknown:
        break;
    }
    std::string text;
    // With erUnknown, the message is kept whole. With a wording but no quoted value, text stays
    // empty.
    if (wording == nullptr) {
        text = message;
    } else if (!value.empty()) {
        text = "'" + std::string(value) + wording;
    }
    if (fOnLineError) {
        fOnLineError(fHourAccepted ? &fAcceptedHour : nullptr, FErrorType, message);
    }
    // The wording belongs to this error only; a reader that does not set it for the next line must not
    // have that line's error worded as this one's.
    FErrorType = erUnknown;
    ++ErrorRecords;
    if (ErrorRecords > KeptErrorRecords) {
        // The kind: the wording, or the message without the values it quotes and the line it shows.
        std::string kind;
        if (wording != nullptr) {
            // Adding 4 skips "' - ", so the kind reads, for example, "Incorrect Date Value".
            kind = wording + 4;
        } else {
            // Everything from " : " on (the line CorruptData appends) and every quoted part are
            // dropped, up to 80 characters. "'12x' is not a valid integer value" gives "is not a
            // valid integer value".
            const std::string_view shown = message.substr(0, message.find(" : "));
            char quote = 0;
            for (char c : shown) {
                if (quote == 0 && (c == '\'' || c == '"')) {
                    quote = c;
                } else if (c == quote) {
                    quote = 0;
                } else if (quote == 0 && kind.size() < 80) {
                    kind += c;
                }
            }
            kind = std::string(TrimBlanks(kind));
        }
        if (kind.empty()) {
            kind = "Other errors";
        }
        auto it = std::find_if(NotKeptErrors.begin(), NotKeptErrors.end(),
                               [&](const auto& k) { return k.first == kind; });
        // Once 40 kinds are listed, any new kind is counted under "Other errors".
        if (it == NotKeptErrors.end() && NotKeptErrors.size() >= 40) {
            kind = "Other errors";
            it = std::find_if(NotKeptErrors.begin(), NotKeptErrors.end(),
                              [&](const auto& k) { return k.first == kind; });
        }
        if (it == NotKeptErrors.end()) {
            NotKeptErrors.emplace_back(kind, 1);
        } else {
            ++it->second;
        }
        return;
    }
    // The file heading is written before the first kept record only.
    if (ErrorList.empty()) {
        const std::string rule(59, '=');
        ErrorList.push_back(rule);
        ErrorList.push_back("File: " + FFileName + " (TYPE = " + FormatName + ")");
        ErrorList.push_back(rule);
    }
    const auto shown = [](std::string_view aText) {
        return aText.size() > ShownLineLength ? std::string(aText.substr(0, ShownLineLength)) + "..." : std::string(aText);
    };
    ErrorList.push_back("  " + shown(text));
    ErrorList.push_back("  Line " + std::to_string(FLineNumber) + ": " + shown(FLine));
    ErrorList.emplace_back();
}

void TKavrelReader::Deliver(std::span<const std::int32_t> aIntegers, std::span<const double> aFloats,
                            std::span<const std::string> aStrings) {
    if (FProcessing) {
        FProcessing(aIntegers, aFloats, aStrings);
    }
    // The first integer is taken as the record's year.
    if (!aIntegers.empty()) {
        UpdateYears(aIntegers[0]);
    }
}

void TKavrelReader::SetFirstYear(int aYear) {
    Year = aYear;
    Years = std::to_string(aYear);
}

void TKavrelReader::UpdateYears(int aYear) {
    // A year is appended only when it differs from the last one. A file going 2019, 2020, 2019
    // gives "2019 2020 2019".
    if (aYear == Year && !Years.empty()) {
        return;
    }
    if (!Years.empty()) {
        Years += ' ';
    }
    Years += std::to_string(aYear);
    Year = aYear;
}

void TKavrelReader::CorruptData() const {
    throw EReaderError(FormatName + " - Corrupt Data : " + FLine);
}
