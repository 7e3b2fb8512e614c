/*
 * Builds the number and text strings of the reports. Every number is first made with '.' by
 * std::to_chars and then localized by LocalizeDecimal. FormatFrequency rounds large values through
 * a scientific round trip before fixed formatting, and StrFormat and Pad cover printf texts and
 * alignment.
 */
#include "reports/ReportFormat.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

std::string StrFormat(const char* aFormat, ...) {
    va_list args;
    va_start(args, aFormat);
    va_list copy;
    va_copy(copy, args);
    // A first call with no buffer measures the length. The copy is needed because a va_list may be
    // consumed only once. The second call writes n characters plus a terminating null, which the
    // final resize drops.
    const int n = std::vsnprintf(nullptr, 0, aFormat, copy);
    va_end(copy);
    std::string result;
    if (n > 0) {
        result.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(result.data(), result.size(), aFormat, args);
        result.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return result;
}

std::string LocalizeDecimal(std::string aText, std::string_view aDecimalSeparator) {
    // Other separators may be longer than one character, which the reserve margin allows for.
    if (aDecimalSeparator == ".")
        return aText;
    std::string result;
    result.reserve(aText.size() + 4);
    for (char ch : aText) {
        if (ch == '.')
            result += aDecimalSeparator;
        else
            result += ch;
    }
    return result;
}

namespace {
// std::to_chars ignores the process locale (a Qt program switches it to the user's), so every number is
// made with "." and the separator is swapped afterwards.
std::string ToChars(double aValue, std::chars_format aFormat, int aPrecision) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue, aFormat, aPrecision);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string FormatFixed(double aValue, int aDecimals, std::string_view aDecimalSeparator) {
    return LocalizeDecimal(ToChars(aValue, std::chars_format::fixed, aDecimals), aDecimalSeparator);
}

std::string FormatFrequency(double aValue, std::string_view aDecimalSeparator) {
    // The negated test also sends NaN to the five-decimal branch. Example: 12.3456789 prints as
    // 1.23457e+01, reads back as 12.3457 and is shown as 12.345700.
    if (!(std::fabs(aValue) >= 10.0))
        return FormatFixed(aValue, 5, aDecimalSeparator);
    // Six significant digits, rounded in decimal by printf, then shown with six decimals.
    const std::string text = ToChars(aValue, std::chars_format::scientific, 5);
    double rounded = aValue;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return FormatFixed(rounded, 6, aDecimalSeparator);
}

std::string FormatGeneral(double aValue, std::string_view aDecimalSeparator) {
    return LocalizeDecimal(ToChars(aValue, std::chars_format::general, 6), aDecimalSeparator);
}

std::string Pad(std::string_view aText, int aWidth) {
    // The sign picks the alignment and the magnitude is the field width, so Pad("ab", -4) gives
    // "ab  " and Pad("ab", 4) gives "  ab".
    const size_t width = static_cast<size_t>(aWidth < 0 ? -aWidth : aWidth);
    if (aText.size() >= width)
        return std::string(aText);
    const std::string fill(width - aText.size(), ' ');
    return aWidth < 0 ? std::string(aText) + fill : fill + std::string(aText);
}
