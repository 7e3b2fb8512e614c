// The head recognition looks at: read once, cut into lines exactly as a reader cuts the file, never
// ending inside a line.
#include "readers/FileHead.h"
#include "readers/FormatReader.h"
#include "readers/MetReaderTable.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Every line a reader's NewLine gives for the file.
std::vector<std::string> ReaderLines(const std::string& aPath) {
    TFormatTextReader reader;
    reader.Create(aPath);
    std::vector<std::string> lines;
    while (reader.NewLine()) {
        lines.push_back(reader.FLine);
    }
    return lines;
}

std::vector<std::string> HeadLines(const TFileHead& aHead) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < aHead.LineCount(); ++i) {
        lines.emplace_back(aHead.Line(i));
    }
    return lines;
}

} // namespace

TEST(FileHead, CutsLinesAsTheReaderDoesPlainOrCompressed) {
    TempDir dir;
    std::string big;
    for (int i = 0; big.size() < 3 * TFileHead::Bytes; ++i) {
        big += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
    }
    struct Case {
        const char* Name;
        std::string Text;
        bool Whole;
    };
    const Case cases[] = {
        {"crlf", "a b\r\nc\r\n", true},
        {"byte-order marks and no last line end", "\xEF\xBB\xBFhead\n\xEF\xBB\xBFnext\nlast", true},
        {"blank lines", "\n\nx\n\n", true},
        {"a lone carriage return", "a\rb\nc\n", true},
        {"larger than the head", big, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (bool gz : {false, true}) {
            const std::string path = gz ? dir.PutGz("f.dat.gz", c.Text) : dir.Put("f.dat", c.Text);
            const TFileHead head(path);
            EXPECT_EQ(head.WholeFile(), c.Whole);
            const auto all = ReaderLines(path);
            auto lines = HeadLines(head);
            if (c.Whole) {
                EXPECT_EQ(lines, all);
            } else {
                // Whole lines only: the head is the file's first lines, and the line it ends in is complete.
                ASSERT_LT(lines.size(), all.size());
                EXPECT_GE(head.Text().size(), TFileHead::Bytes);
                EXPECT_EQ(head.Text().back(), '\n');
                EXPECT_EQ(lines, std::vector<std::string>(all.begin(), all.begin() + lines.size()));
            }
        }
    }
}

TEST(FileHead, EmptyOrMissingFileIsRefusedByEveryReaderWithItsReason) {
    TempDir dir;
    const std::string empty = dir.Put("empty.dat", "");
    EXPECT_TRUE(TFileHead(empty).Empty());
    std::vector<std::string> rejections;
    EXPECT_EQ(OpenMetReader(empty, &rejections).Reader, nullptr);
    ASSERT_EQ(rejections.size(), MetReaderOrder().size());
    EXPECT_THAT(rejections.front(), testing::HasSubstr("File is empty: " + empty));

    rejections.clear();
    const std::string missing = (dir.Folder() / "missing.dat").string();
    EXPECT_THROW(TFileHead{missing}, EInOutError);
    EXPECT_EQ(OpenMetReader(missing, &rejections).Reader, nullptr);
    ASSERT_EQ(rejections.size(), MetReaderOrder().size());
    EXPECT_THAT(rejections.back(), testing::HasSubstr("Cannot open file"));
}
