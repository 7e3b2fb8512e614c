/*
 * ASCII-only text helpers. Trims and splits return views into the caller's text. Case-insensitive
 * checks fold a-z to A-Z by hand, so the locale plays no part. Both splitters drop empty fields.
 */
#include "base/TextHelpers.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(char c) {
    // The unsigned cast makes bytes from 0x80 up (UTF-8, Latin-1) count as text, not as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string_view Trim(std::string_view s, std::string_view aChars) {
    const std::size_t b = s.find_first_not_of(aChars);
    // Text made only of aChars, or empty text, trims to an empty view.
    if (b == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot miss here, since the character at b is outside aChars: "  ab " gives
    // b = 2, last = 3 and length 2.
    return s.substr(b, s.find_last_not_of(aChars) - b + 1);
}

std::string Trimmed(std::string_view s, std::string_view aChars) {
    return std::string(Trim(s, aChars));
}

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlankOrControl(s[b])) {
        ++b;
    }
    while (e > b && IsBlankOrControl(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

bool StartsWithNoCase(std::string_view s, std::string_view aPrefix) {
    return s.size() >= aPrefix.size() && SameNoCase(s.substr(0, aPrefix.size()), aPrefix);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool ContainsNoCase(std::string_view s, std::string_view aText) {
    // Both sides are uppercased copies, and find of an empty string succeeds, so an empty aText
    // always matches.
    return ToUpperAscii(s).find(ToUpperAscii(aText)) != std::string::npos;
}

std::string ToUpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        c = UpperAscii(c);
    }
    return r;
}

bool ContainsLetter(std::string_view s, char aLower) {
    for (char c : s) {
        // aLower - 'a' + 'A' is the capital only when aLower is a lowercase letter.
        if (c == aLower || c == aLower - 'a' + 'A') {
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> SplitAt(std::string_view s, char aSeparator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Running i up to s.size() itself closes the last field when no separator follows it: "a,,b,"
    // gives "a" and "b".
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == aSeparator) {
            if (i > start) {
                fields.push_back(s.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return fields;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlankOrControl(s[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && !IsBlankOrControl(s[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

std::string ToLowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        c = LowerAscii(c);
    }
    return r;
}
