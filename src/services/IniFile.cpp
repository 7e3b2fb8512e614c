/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of lines, so
 * that saving writes comments, blank lines and line order back unchanged. The constructor reads
 * the whole file and hands it to SetText, which rebuilds the sections. Every lookup goes through
 * FindSection and FindLine, which ignore letter case and take the first match. Writes change only
 * the in-memory lines, and UpdateFile turns them into text with GetText and writes that out.
 */
#include "services/IniFile.h"

#include "base/TextHelpers.h"
#include "services/Errlog.h"
#include "services/filehelper.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Lengths are compared first, then each pair of characters after tolower, so "Main" and "MAIN"
// match.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TIniFile::TIniFile(std::string fileName) : fFileName(std::move(fileName)) {
    // With an empty name nothing is read and fSections stays empty, without even the leading
    // unnamed section; a file that cannot be opened is treated the same way.
    if (fFileName.empty())
        return;
    // Binary mode passes CR bytes through unchanged; SetText strips them itself.
    std::ifstream in(fFileName, std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SetText(text);
}

void TIniFile::SetText(std::string_view text) {
    // Each call starts over with one unnamed section for the lines before the first header, so
    // fSections.back() always exists when a line is added.
    fSections.clear();
    fSections.push_back({});
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // One trailing CR is dropped, so CR LF and LF files parse alike; the raw text is kept
        // untrimmed for comment lines.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // Moves past the LF; after a last line without LF, pos becomes size()+1 and the loop ends.
        // Text ending in "\n" adds no extra empty line, because pos then equals size().
        pos = end + 1;
        const std::string_view line = Trim(raw);
        // A header is a trimmed line in brackets, and its inner name is trimmed: "[ Main ]" gives
        // "Main". Every header starts a new section, so a repeated header gives a second section
        // that FindSection never reaches.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            fSections.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        Line entry;
        entry.raw = std::string(raw);
        const std::size_t eq = line.find('=');
        // The key must not be empty before '='. Lines starting with ';' or '#' stay comments even
        // if they contain '='. Key and value are trimmed, so " Size = 10 " gives "Size" and "10".
        if (eq != std::string_view::npos && eq > 0 && line.front() != ';' && line.front() != '#') {
            entry.key = std::string(Trim(line.substr(0, eq)));
            entry.value = std::string(Trim(line.substr(eq + 1)));
        }
        fSections.back().lines.push_back(std::move(entry));
    }
}

std::string TIniFile::GetText() const {
    std::string out;
    for (const Section& s : fSections) {
        // Only the leading unnamed section goes without a header; a later section named "[]" is
        // written with one.
        if (!s.name.empty() || &s != &fSections.front())
            out += "[" + s.name + "]\r\n";
        for (const Line& l : s.lines)
            out += (l.key.empty() ? l.raw : l.key + "=" + l.value) + "\r\n";
    }
    return out;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    for (const Section& s : fSections)
        if (!s.name.empty() && SameText(s.name, name))
            return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::FindSection(std::string_view name) {
    // Delegates to the const lookup so there is only one search to keep.
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

const TIniFile::Line* TIniFile::FindLine(std::string_view section, std::string_view key) const {
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.empty() && SameText(l.key, key))
                return &l;
    return nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindLine(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.empty())
                keys.push_back(l.key);
    return keys;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* l = FindLine(section, key);
    // A key with an empty value gives "", not `def`.
    return l ? l->value : std::string(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const Line* l = FindLine(section, key);
    if (!l)
        return def;
    const std::string v = ToLowerAscii(l->value);
    if (v == "true" || v == "yes" || v == "on")
        return true;
    if (v == "false" || v == "no" || v == "off")
        return false;
    int n = 0;
    // Other text must parse whole as an int: "2" and "-1" are true, while "1x" and "" give `def`.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size())
        return def;
    return n != 0;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const Line* l = FindLine(section, key);
    if (!l)
        return def;
    std::string_view v = l->value;
    // from_chars does not accept '+', so one is stripped: "+12" gives 12. Out-of-range numbers and
    // a lone "+" give `def`.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc() && p == v.data() + v.size() && !v.empty() ? n : def;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const Line* l = FindLine(section, key);
    if (!l)
        return def;
    std::string_view v = l->value;
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    // from_chars parses with "." whatever the locale: "1,5" stops at ',' and gives `def`.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return ec == std::errc() && p == v.data() + v.size() && !v.empty() ? d : def;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = FindSection(section);
    // A missing section is appended at the end under the name exactly as passed.
    if (!s) {
        fSections.push_back({std::string(section), {}});
        s = &fSections.back();
    }
    for (Line& l : s->lines)
        if (!l.key.empty() && SameText(l.key, key)) {
            // An existing key keeps its spelling and place; only the value changes, and it is not
            // trimmed.
            l.value = std::string(value);
            return;
        }
    // New keys go after the last key of the section, before trailing blank lines.
    auto at = s->lines.end();
    // Walks back over blank lines only, so a trailing comment stops the walk. For lines [a=1, "",
    // ""], the new key goes at index 1.
    while (at != s->lines.begin() && std::prev(at)->key.empty() && Trim(std::prev(at)->raw).empty())
        --at;
    s->lines.insert(at, Line{std::string(key), std::string(value), {}});
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    char buf[64];
    // The shortest text that reads back to the same double (0.1 gives "0.1"), which is far below
    // 64 bytes.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    WriteString(section, key, std::string_view(buf, static_cast<std::size_t>(p - buf)));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (Section* s = FindSection(section))
        std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && SameText(l.key, key); });
}

void TIniFile::UpdateFile() const {
    try {
        // The text is built by GetText at the time of the call, so only writes made before it are
        // saved.
        WriteFileSafely(fFileName, GetText());
    }
    KAVREL_WRAP("TIniFile.UpdateFile")
}

bool TIniFile::CanWrite(const std::string& fileName) {
    namespace fs = std::filesystem;
    if (fileName.empty())
        return false;
    std::error_code ec;
    if (fs::exists(fileName, ec)) {
        // Saving replaces the file through its folder, so both must be writable.
        fs::path folder = fs::path(fileName).parent_path();
        if (folder.empty())
            folder = ".";
        // Search permission on the folder is needed as well as write permission, for the
        // replacement to be created there.
        return ::access(fileName.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    // Try to create it, then remove it again.
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    std::remove(fileName.c_str());
    return true;
}
