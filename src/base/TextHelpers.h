#pragma once
// Text helpers of the whole program. Met files, settings and lists are ASCII in practice: letter case is
// folded for A-Z only, whatever the user's locale.

#include <string>
#include <string_view>
#include <vector>

// What Trim takes off both ends unless told otherwise: blanks, tabs, line ends, vertical tabs, form feeds.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
// Blanks and tabs only, where line ends are part of a value.
inline constexpr std::string_view kBlanksAndTabs = " \t";
// The one trim: aChars stripped from both ends. The view points into s: keep s alive while it is used.
std::string_view Trim(std::string_view s, std::string_view aChars = kWhiteSpace);
// The same as a string of its own.
std::string Trimmed(std::string_view s, std::string_view aChars = kWhiteSpace);
// Characters at or below the blank (blanks, tabs, control characters) are stripped from both ends.
std::string_view TrimBlanks(std::string_view s);
bool StartsWithNoCase(std::string_view s, std::string_view aPrefix);
bool SameNoCase(std::string_view a, std::string_view b);
bool ContainsNoCase(std::string_view s, std::string_view aText);
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// s holds the letter (either case) given in lower case: "N39" is north, "W084" west.
bool ContainsLetter(std::string_view s, char aLower);
// The fields between separators, as SplitLine cuts them without AddEmpty: empty fields are dropped.
std::vector<std::string_view> SplitAt(std::string_view s, char aSeparator);
// The words of s between runs of characters at or below the blank.
std::vector<std::string_view> SplitAtBlanks(std::string_view s);

// The substring of s at 1-based column aPos with aLength characters, cut short (or empty) where s ends.
// In line: fixed-column readers cut every field of every line with it.
inline std::string_view CopyColumns(std::string_view s, int aPos, int aLength) {
    // The usual field lies wholly within the line.
    if (aPos >= 1 && aLength > 0 && std::size_t(aPos) - 1 + std::size_t(aLength) <= s.size()) {
        return std::string_view(s.data() + (aPos - 1), std::size_t(aLength));
    }
    if (aLength <= 0) {
        return {};
    }
    // Columns before the first one are simply not there, as with a copy that starts before the text.
    const long long first = aPos < 1 ? 1 : aPos;
    long long last = static_cast<long long>(aPos) + aLength - 1;
    if (last < first || first > static_cast<long long>(s.size())) {
        return {};
    }
    last = last < static_cast<long long>(s.size()) ? last : static_cast<long long>(s.size());
    return s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}
