#pragma once
// A small INI file reader and writer ("debug_log.ini", "kavrel.ini"): sections and keys are found with
// letter case ignored, comments and the order of lines are kept, and saving is safe (temp file + rename).

#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
    // Reads `fileName` when it exists; a missing or unreadable file reads as empty.
    explicit TIniFile(std::string fileName = {});

    const std::string& FileName() const { return fFileName; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const; // key names in file order

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // "1", "true", "yes", "on" are true; "0", "false", "no", "off" false; anything else gives `def`.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // "." is the decimal separator whatever the locale.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteBool(std::string_view section, std::string_view key, bool value); // "1" / "0"
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteFloat(std::string_view section, std::string_view key, double value);

    void DeleteKey(std::string_view section, std::string_view key);

    // Parses INI text, replacing the content.
    void SetText(std::string_view text);
    // The content as INI text, CR LF line ends.
    std::string GetText() const;
    // Writes the content to FileName() safely; errors are raised wrapped.
    void UpdateFile() const;

    // Whether `fileName` could be written: an existing file opens for writing, or one can be created
    // (and is removed again) in its folder.
    static bool CanWrite(const std::string& fileName);

private:
    struct Line {
        std::string key; // empty for comments and blank lines
        std::string value;
        std::string raw; // the line as read, for comments
    };
    struct Section {
        std::string name; // empty for lines before the first section header
        std::vector<Line> lines;
    };
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    const Line* FindLine(std::string_view section, std::string_view key) const;

    std::string fFileName;
    std::vector<Section> fSections;
};
