// Collects what a reader delivers and what it reports, for the reader tests.
#pragma once

#include "readers/KVRConvert.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Holds one delivered record copied out of the reader's spans. The defaulted == lets tests compare
// whole records.
struct TCapturedRecord {
    std::vector<std::int32_t> Integers;
    std::vector<double> Floats;
    std::vector<std::string> Strings;
    bool operator==(const TCapturedRecord&) const = default;
};

// Prints the integers, floats and quoted strings, separated by slashes, so a gtest failure shows
// the record.
inline std::ostream& operator<<(std::ostream& os, const TCapturedRecord& r) {
    os << "{";
    for (auto i : r.Integers) {
        os << i << " ";
    }
    os << "/ ";
    for (auto f : r.Floats) {
        os << f << " ";
    }
    os << "/ ";
    for (const auto& s : r.Strings) {
        os << "'" << s << "' ";
    }
    return os << "}";
}

// Executes the reader and returns every delivered record.
inline std::vector<TCapturedRecord> ReadRecords(TKavrelReader& aReader) {
    std::vector<TCapturedRecord> records;
    // The callback copies each span into owned vectors before the next record arrives.
    aReader.SetProcessing(
        [&](std::span<const std::int32_t> i, std::span<const double> f, std::span<const std::string> s) {
            records.push_back({{i.begin(), i.end()}, {f.begin(), f.end()}, {s.begin(), s.end()}});
        });
    aReader.Execute();
    return records;
}

// The error records as "wording|line number|line text".
inline std::vector<std::string> ErrorRecords(const std::vector<std::string>& aErrors) {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < aErrors.size(); ++i) {
        // An error record is a wording line followed by "  Line n: text", so for each such line
        // the one before it is the wording.
        if (aErrors[i].rfind("  Line ", 0) == 0) {
            const std::size_t colon = aErrors[i].find(':');
            texts.push_back(aErrors[i - 1] + "|" + aErrors[i].substr(7, colon - 7) + "|" +
                            aErrors[i].substr(colon + 2));
        }
    }
    return texts;
}

// Returns the message of an exception thrown by f, or "(no error)" so that a missing throw shows
// up as a mismatched string.
inline std::string CreationError(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}
