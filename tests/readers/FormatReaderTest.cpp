/*
 * Tests TFormatTextReader through a probe subclass whose CheckFormat and ReadHeader are lambdas
 * set by each test. Create opens the file, runs the check and then the header step, and reports
 * failures as exceptions. After that, NewLine reads the file line by line into FLine and
 * FLineNumber and keeps LineCount. SplitLine and ReadFormatted split FLine into StrParams, either
 * at a separator or by a fixed-width descriptor. Plain and gzip files must read alike.
 */
#include "readers/FormatReader.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A reader whose format check and header step are set by the test.
class TProbeReader : public TFormatTextReader {
public:
    // The defaults accept every file and do nothing for the header, so a test that sets neither
    // gets a reader that only cuts lines.
    std::function<bool(TProbeReader&)> OnCheck = [](TProbeReader&) { return true; };
    std::function<void(TProbeReader&)> OnHeader = [](TProbeReader&) {};
    bool CheckFormat() override { return OnCheck(*this); }
    void ReadHeader() override { OnHeader(*this); }
};

std::vector<std::string> AllLines(TProbeReader& r) {
    std::vector<std::string> lines;
    while (r.NewLine()) {
        lines.push_back(r.FLine);
    }
    return lines;
}

// Gives back the message of a thrown std::exception so the tests can compare exact text, or "(no
// error)" if the call returns normally.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(FormatTextReader, CreationFailures) {
    TempDir dir;
    const auto empty = dir.Put("empty.dat", "");
    TProbeReader r1;
    // An empty file fails with its path in the message.
    EXPECT_EQ(ErrorOf([&] { r1.Create(empty); }), "File is empty: " + empty);

    const auto text = dir.Put("text.dat", "one\ntwo\n");
    TProbeReader r2;
    r2.OnCheck = [](TProbeReader&) { return false; };
    // A check that returns false becomes "Invalid File Format" with the path.
    EXPECT_EQ(ErrorOf([&] { r2.Create(text); }), "Invalid File Format: " + text);

    TProbeReader r3;
    r3.OnHeader = [](TProbeReader&) { throw EReaderError("header broke"); };
    // An exception from ReadHeader leaves Create with its own message unchanged.
    EXPECT_EQ(ErrorOf([&] { r3.Create(text); }), "header broke");

    TProbeReader r4;
    // A missing file throws EInOutError instead of a message-only error.
    EXPECT_THROW(r4.Create((dir.Folder() / "missing.dat").string()), EInOutError);
}

// Creation reads only the head and what the check reads; the line count comes with the head of a small
// file or with reading to the end.
TEST(FormatTextReader, CheckAndHeaderRunDuringCreationLinesCountedByTheReading) {
    TempDir dir;
    const auto path = dir.Put("f.dat", "first\nsecond\nthird");
    TProbeReader r;
    std::string seenInCheck;
    // The check may read lines itself, and that reading stays consumed, so FLineNumber is 1 once
    // Create returns.
    r.OnCheck = [&](TProbeReader& self) {
        self.NewLine();
        seenInCheck = self.FLine;
        return true;
    };
    r.Create(path);
    EXPECT_EQ(seenInCheck, "first");
    EXPECT_EQ(r.FLineNumber, 1);
    EXPECT_EQ(r.FileName(), path);
    while (r.NewLine()) {
    }
    // The count is 3 even though "third" has no line end.
    EXPECT_EQ(r.LineCount, 3);
    EXPECT_EQ(r.PercentRead(), 100);
    r.CountLines(); // on demand, and the reading starts again at the first line
    EXPECT_EQ(r.LineCount, 3);
    // Any lines NewLine read before CountLines are given again.
    ASSERT_TRUE(r.NewLine());
    EXPECT_EQ(r.FLine, "first");
}

TEST(FormatTextReader, LineEndsAndByteOrderMarks) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    // A lone CR is removed without ending a line. A byte-order mark is stripped wherever a line
    // starts with one. Bytes above 127 pass through unchanged.
    const std::vector<Case> cases = {
        {"lf", "a\nb\n", {"a", "b"}},
        {"crlf without final end", "a\r\nb", {"a", "b"}},
        {"lone cr is dropped", "a\rb\r\n", {"ab"}},
        {"empty lines count", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"bom first line keeps last char", "\xEF\xBB\xBFx\r\ny\n", {"x", "y"}},
        {"bom on a later line",
         "a\n\xEF\xBB\xBF"
         "bc\n",
         {"a", "bc"}},
        {"bytes above 127 kept", "\xE9t\xE9\n", {"\xE9t\xE9"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool gz : {false, true}) {
            const auto path = gz ? dir.PutGz("f.dat.gz", c.content) : dir.Put("f.dat", c.content);
            TProbeReader r;
            r.Create(path);
            EXPECT_EQ(AllLines(r), c.lines);
            // LineCount counts empty lines and a final line without an end.
            EXPECT_EQ(r.LineCount, static_cast<int>(c.lines.size()));
        }
    }
}

TEST(FormatTextReader, NewLineAfterLastLine) {
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", "one\ntwo\n"));
    ASSERT_TRUE(r.NewLine());
    // EndOfData is already true after the last line is read, before NewLine returns false.
    EXPECT_FALSE(r.EndOfData());
    ASSERT_TRUE(r.NewLine());
    EXPECT_TRUE(r.EndOfData());
    EXPECT_FALSE(r.NewLine());
    // A failed NewLine empties FLine but keeps the last line's number.
    EXPECT_EQ(r.FLine, "");
    EXPECT_EQ(r.FLineNumber, 2);
}

TEST(FormatTextReader, LongLinesAcrossBufferBoundariesAndTheLengthCap) {
    // Lines that straddle the read buffers are whole up to the cap; a longer one holds only its first
    // MaxLineLength characters, says so, and the reading goes on after it.
    const std::size_t cap = TFormatTextReader::MaxLineLength;
    const std::vector<std::pair<std::string, bool>> lines = {
        {std::string(60000, 'a'), false},     {std::string(cap, 'b'), false},
        {std::string(cap + 1, 'c'), true},    {std::string(3 * 1024 * 1024, 'd'), true},
        {"tail", false},
    };
    std::string content;
    for (const auto& [line, cut] : lines)
        content += line + (line[0] == 'b' ? "\r\n" : "\n");
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", content));
    for (const auto& [line, cut] : lines) {
        ASSERT_TRUE(r.NewLine());
        EXPECT_EQ(r.LineCut, cut) << line[0];
        EXPECT_EQ(r.FLine, cut ? line.substr(0, cap) : line) << line[0];
    }
    // The line after the 3 MiB cut line still comes whole, so the reader skipped the rest of the
    // cut line, and each cut line counts once.
    EXPECT_FALSE(r.NewLine());
    EXPECT_EQ(r.LineCount, 5);
}

TEST(FormatTextReader, ProgressCallbackCanCancel) {
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", "one\ntwo\n"));
    int steps = 0;
    // The callback adds up the steps it receives and asks to stop when they reach 2. The
    // expectations require that to happen on the second NewLine, which then throws instead of
    // returning.
    r.SetProgressing([&](int step, bool& stop) {
        steps += step;
        stop = steps == 2;
    });
    EXPECT_TRUE(r.NewLine());
    EXPECT_EQ(ErrorOf([&] { r.NewLine(); }), "User canceled convertion");
}

TEST(FormatTextReader, SplitLine) {
    struct Case {
        char separator;
        bool addEmpty;
        std::string line;
        std::vector<std::string> fields;
    };
    // Without AddEmpty, repeated and trailing separators give no field. With AddEmpty, an empty
    // field before or between separators is kept, but a trailing one is not: "a,,b," gives "a",
    // "", "b". Fields are not trimmed, quotes do not group, and a tab does not split when the
    // separator is a space.
    const std::vector<Case> cases = {
        {' ', false, "  a  b ", {"a", "b"}},
        {',', false, "a,,b,", {"a", "b"}},
        {',', true, "a,,b,", {"a", "", "b"}},
        {',', true, ",a", {"", "a"}},
        {',', false, " a , b", {" a ", " b"}},
        {',', false, "\"x,y\"", {"\"x", "y\""}},
        {' ', false, "", {}},
        {' ', false, "a\tb", {"a\tb"}},
    };
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", "x\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        r.Separator = c.separator;
        r.AddEmpty = c.addEmpty;
        r.FLine = c.line;
        r.SplitLine();
        EXPECT_EQ(r.StrParams, c.fields);
    }
}

TEST(FormatTextReader, ReadFormattedFields) {
    struct Case {
        std::string format;
        std::string line;
        std::vector<std::string> fields;
    };
    // The first case, traced: 3x skips "AK ", a5 takes "10490", x skips a blank, i4 takes "1995",
    // and 3i3 takes " 01", " 01" and " 00", which are trimmed. A field past the end of the line is
    // empty, as in "2i3" on "12", and 0x skips nothing.
    const std::vector<Case> cases = {
        {"3x,a5,x,i4,3i3", "AK 10490 1995 01 01 00", {"10490", "1995", "01", "01", "00"}},
        {"2i3", "12", {"12", ""}},
        {"I4,i4", "1234 567", {"1234", "567"}},
        {"3X,a2", "abcdef", {"de"}},
        {"x,f6.1", " 12.5  7", {"12.5"}},    // characters after the width are ignored
        {",,a2,,a2,", "abcd", {"ab", "cd"}}, // empty terms are skipped
        {"a4", " \t1\x01", {"1"}},           // control characters are stripped like blanks
        {"10x,a3", "short", {""}},
        {"0x,2a1", "ab", {"a", "b"}},
    };
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", "x\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        r.FLine = c.line;
        r.ReadFormatted(c.format);
        EXPECT_EQ(r.StrParams, c.fields);
    }
}

TEST(FormatTextReader, ReadFormattedDescriptorErrors) {
    struct Case {
        std::string format;
        std::string message;
    };
    // Messages show the term in lower case and are compared as exact text. A count followed by no
    // letter ends the term early. A count before 'a' and a missing or fractional width are
    // rejected.
    const std::vector<Case> cases = {
        {"5", "Unexpacted end of term: 5"},        {"a2,12", "Unexpacted end of term: 12"},
        {"I", "Incorrect term definition: i"},     {"a2,3A", "Incorrect term definition: 3a"},
        {"a.5", "Incorrect term definition: a.5"},
    };
    TempDir dir;
    TProbeReader r;
    r.Create(dir.Put("f.dat", "x\n"));
    r.FLine = "abcdef";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Twice: the parsed descriptor is reused, and must fail again on the next line.
        EXPECT_EQ(ErrorOf([&] { r.ReadFormatted(c.format); }), c.message);
        EXPECT_EQ(ErrorOf([&] { r.ReadFormatted(c.format); }), c.message);
    }
}

TEST(FormatTextReader, CopyColumnsNeverReadsPastTheText) {
    // The start is 1-based, so start 2 with count 3 on "abcdef" gives "bcd". A count past the end
    // is clipped, and a start past the end or a count of zero gives an empty string.
    EXPECT_EQ(CopyColumns("abcdef", 2, 3), "bcd");
    EXPECT_EQ(CopyColumns("abcdef", 5, 10), "ef");
    EXPECT_EQ(CopyColumns("abc", 4, 2), "");
    EXPECT_EQ(CopyColumns("abc", 1, 0), "");
}
