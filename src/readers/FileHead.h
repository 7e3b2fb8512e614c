// TFileHead: the first part of a met file, read once (inflated for ".gz") and handed to every reader's
// recognition test, so that trying twenty readers on a file neither opens nor counts it twenty times.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TFileHead {
public:
    // Enough for the header and the first records of every format; a line that crosses the limit is read
    // to its end (up to MaxBytes), so that the head never ends inside a line.
    static constexpr std::size_t Bytes = 64 * 1024;
    static constexpr std::size_t MaxBytes = 1024 * 1024;

    // Raises EInOutError when the file cannot be opened or read.
    explicit TFileHead(const std::string& aFileName);

    const std::string& FileName() const { return fFileName; }
    // The head's text: whole lines, or the whole file when it is shorter than the head.
    std::string_view Text() const { return fText; }
    // The whole file is in the head.
    bool WholeFile() const { return fWholeFile; }
    // No byte at all: the file is empty.
    bool Empty() const { return fText.empty(); }

    // Line i (0-based) as a reader's NewLine gives it (cut at line feeds, carriage returns dropped, a
    // leading UTF-8 byte-order mark removed); empty past the head.
    std::string_view Line(std::size_t i) const {
        return i < fLines.size() ? std::string_view(fLines[i]) : std::string_view();
    }
    std::size_t LineCount() const { return fLines.size(); }

private:
    std::string fFileName;
    std::string fText;
    bool fWholeFile = false;
    std::vector<std::string> fLines;
};
