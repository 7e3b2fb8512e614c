#include "readers/FormatReader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Enough lines for the reading to go past the head and into the blocks inflated on the second thread.
std::string ManyLines(int aCount, const char* aPrefix = "line ") {
    std::string text;
    for (int i = 1; i <= aCount; ++i) {
        text += aPrefix + std::to_string(i) + "\n";
    }
    return text;
}

std::vector<std::string> Lines(const std::string& aText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < aText.size()) {
        const std::size_t lf = aText.find('\n', start);
        lines.push_back(aText.substr(start, lf - start));
        start = lf == std::string::npos ? aText.size() : lf + 1;
    }
    return lines;
}

std::string Bytes(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ReadAll(TFormatTextReader& r) {
    std::vector<std::string> lines;
    while (r.NewLine()) {
        lines.push_back(r.FLine);
    }
    return lines;
}

} // namespace

// A gzip file is known by its bytes, not its name, and reads as the text it holds, however many blocks.
TEST(GzInput, CompressedFilesReadAsTheirText) {
    TempDir dir;
    const std::string big = ManyLines(300000);
    const std::string first = ManyLines(1000, "first ");
    const std::string second = ManyLines(200000, "second ");
    const std::string gzFirst = Bytes(dir.PutGz("a.gz", first));
    const std::string gzSecond = Bytes(dir.PutGz("b.gz", second));
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"plain, many blocks", big, big},
        {"gzip under a plain name", Bytes(dir.PutGz("c.gz", big)), big},
        {"members one after the other", gzFirst + gzSecond, first + second},
        {"bytes after the last member are no data", gzSecond + "trailing text\n", second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFormatTextReader r;
        r.Create(dir.Put("f.dat", c.bytes));
        EXPECT_EQ(r.LineCount, 0); // not counted before the reading
        const auto lines = ReadAll(r);
        EXPECT_EQ(lines, Lines(c.text));
        EXPECT_EQ(r.LineCount, static_cast<int>(lines.size()));
        EXPECT_EQ(r.PercentRead(), 100);
    }
}

// Damaged or cut-short compressed data is a read error naming the file, after the lines before the damage;
// a cut-short file must not just end early, which would drop its later hours without a word.
TEST(GzInput, DamagedOrCutShortCompressedDataIsAReadErrorNamingTheFile) {
    TempDir dir;
    const std::string whole = Bytes(dir.PutGz("a.gz", ManyLines(300000)));
    std::string overwritten = whole;
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 64; ++i) {
        overwritten[i] = static_cast<char>(0xFF);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"bytes overwritten", overwritten},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"last bytes missing", whole.substr(0, whole.size() - 4)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto path = dir.Put("damaged.dat", bytes);
        TFormatTextReader r;
        r.Create(path);
        int lines = 0;
        try {
            while (r.NewLine()) {
                ++lines;
            }
            ADD_FAILURE() << "no error after " << lines << " lines";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Error reading file \"" + path + "\": ", 0), 0u) << e.what();
        }
        EXPECT_GT(lines, 1000); // the lines before the damage were read
    }
}

// Going back to the start while the reading thread is ahead of the reader, and reading again: a gzip file
// and a plain one.
TEST(GzInput, RewindInTheMiddleOfAFile) {
    TempDir dir;
    const std::string text = ManyLines(300000);
    for (const std::string& path : {dir.PutGz("a.dat.gz", text), dir.Put("b.dat", text)}) {
        SCOPED_TRACE(path);
        TFormatTextReader r;
        r.Create(path);
        for (int i = 0; i < 200000; ++i) {
            ASSERT_TRUE(r.NewLine());
        }
        EXPECT_GT(r.PercentRead(), 0);
        r.CountLines();
        EXPECT_EQ(r.LineCount, 300000);
        EXPECT_EQ(ReadAll(r), Lines(text));
    }
}
