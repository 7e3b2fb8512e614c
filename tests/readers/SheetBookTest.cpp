#include "readers/sheets/SheetBook.h"

#include "SheetFiles.h"
#include "TempFiles.h"

#include <gtest/gtest.h>

TEST(SheetBook, ColumnLettersBothWays) {
    const std::pair<const char*, int> cases[] = {{"A", 0},   {"Z", 25},   {"AA", 26},  {"ab", 27},
                                                 {"AZ", 51}, {"ZZ", 701}, {"ABC", 730}, {"XFD", 16383}};
    for (const auto& [letters, index] : cases) {
        EXPECT_EQ(ColumnIndex(letters), index) << letters;
        std::string upper = letters;
        for (char& c : upper)
            c = char(std::toupper(c));
        EXPECT_EQ(ColumnLetters(index), upper);
    }
    EXPECT_EQ(ColumnIndex(""), -1);
    for (const char* bad : {"A1", "Ä", " A", "A-"}) {
        try {
            ColumnIndex(bad);
            ADD_FAILURE() << bad;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Invalid index");
        }
    }
    try {
        ColumnLetters(-1);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Index out of range");
    }
}

TEST(SheetBook, NumbersShowThroughTheirFormat) {
    struct Case {
        double value;
        const char* format;
        const char* shown;
        bool date;
    };
    const Case cases[] = {
        {2.54, "General", "2.54", false},
        {1990, "", "1990", false},
        {1.0 / 3, "General", "0.3333333333", false},
        {23.4, "0", "23", false},
        {2.5, "0", "3", false}, // halves away from zero, as spreadsheets round
        {-0.2, "0", "0", false},
        {3.14159, "0.00", "3.14", false},
        {1234567.891, "#,##0.0", "1,234,567.9", false},
        {0.125, "0.0%", "12.5%", false},
        {-5, "0.0;(0.0)", "(5.0)", false},
        {7, "\"h\"00", "h07", false},
        {45000, "yyyy-mm-dd", "2023-03-15", true},
        {45000.5, "m/d/yyyy h:mm", "3/15/2023 12:00", true},
        {0.75, "hh:mm", "18:00", true},
        {1, "yyyy-mm-dd", "1900-01-01", true},
        {61, "yyyy-mm-dd", "1900-03-01", true},
    };
    for (const Case& c : cases) {
        bool date = false;
        EXPECT_EQ(FormatSheetNumber(c.value, c.format, &date), c.shown) << c.value << " " << c.format;
        EXPECT_EQ(date, c.date) << c.format;
    }
}

namespace {
const TGrid kBook = {
    {"Year", "Month", "Day", "Hour", "Dir", "Speed", "Rain"},
    {"1990", "1", "1", "1", "250", "5.5", "0"},
    {"1990", "1", "1", "2", "", "calm", "0.125"},
    {"1990", "1", "1", "3", "270.4", "-1", "M"},
};
} // namespace

TEST(SheetBook, EveryBookKindGivesTheSameCells) {
    TempDir dir;
    const auto csv = dir.Write("book.csv", "");
    WriteCsv(csv, kBook);
    const std::filesystem::path ods = std::filesystem::path(csv).parent_path() / "book.ods";
    WriteOds(ods, kBook);
    // A name that says nothing: the content decides. Names are Unicode.
    const auto renamed = std::filesystem::path(csv).parent_path() / "Zürich wind ☂.dat";
    std::filesystem::copy_file(ods, renamed);
    const auto xml = std::filesystem::path(csv).parent_path() / "book.xml";
    WriteSpreadsheetML(xml, kBook);
    const auto xls = std::filesystem::path(csv).parent_path() / "book.xls";
    WriteXls(xls, kBook);
    std::vector<std::filesystem::path> books = {csv, ods, renamed, xml, xls};
    const auto xlsx = std::filesystem::path(csv).parent_path() / "book.xlsx";
    // Texts as shared strings, and as inline strings (which liborcus alone reads as empty cells).
    const auto inlineXlsx = std::filesystem::path(csv).parent_path() / "inline.xlsx";
    if (WriteXlsx(xlsx, kBook) && WriteXlsx(inlineXlsx, kBook, {}, true)) {
        books.push_back(xlsx);
        books.push_back(inlineXlsx);
    }
    const TSheetBookKind kinds[] = {sbkCsv, sbkOds, sbkOds, sbkXmlSpreadsheet, sbkXls, sbkXlsx, sbkXlsx};
    for (std::size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(books[i].filename().string());
        EXPECT_EQ(DetectSheetBookKind(books[i]), kinds[i]);
        const TWorkSheet s = LoadFirstSheet(books[i]);
        ASSERT_EQ(s.RowCount(), 4);
        EXPECT_EQ(s.ColCount(), 7);
        EXPECT_EQ(s.ContentRowCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c) {
                const TSheetCell& cell = s.Cell(r, c);
                double x = 0;
                if (GridNumber(kBook[r][c], x)) {
                    EXPECT_EQ(cell.Type, sctNumber) << r << "," << c;
                    EXPECT_EQ(cell.Number, x);
                } else {
                    EXPECT_EQ(cell.Type, kBook[r][c].empty() ? sctEmpty : sctString) << r << "," << c;
                }
                EXPECT_EQ(cell.Shown, kBook[r][c]) << r << "," << c;
            }
    }
}

TEST(SheetBook, XlsxNumberFormatsDecideTheShownText) {
    TempDir dir;
    const auto xlsx = std::filesystem::path(dir.Write("f.xlsx", "")).replace_extension(".xlsx");
    const TGrid g = {{"23.04", "2.5", "45000", "3.14159", "12"}};
    const TGridFormats f = {{{0, 0}, "0"}, {{0, 1}, "0.00"}, {{0, 2}, "yyyy-mm-dd"}, {{0, 3}, "0.0"}};
    if (!WriteXlsx(xlsx, g, f))
        GTEST_SKIP() << "built without libxlsxwriter";
    const TWorkSheet s = LoadFirstSheet(xlsx);
    EXPECT_EQ(s.Cell(0, 0).Shown, "23");
    EXPECT_EQ(s.Cell(0, 1).Shown, "2.50");
    EXPECT_EQ(s.Cell(0, 2).Shown, "2023-03-15");
    EXPECT_TRUE(s.Cell(0, 2).IsDate);
    EXPECT_EQ(s.Cell(0, 3).Shown, "3.1");
    EXPECT_EQ(s.Cell(0, 4).Shown, "12");
}

TEST(SheetBook, FilesThatAreNoWorkbookNameTheFile) {
    TempDir dir;
    const std::string cases[] = {
        dir.Write("empty.xlsx", ""),
        dir.Write("broken.xlsx", std::string("PK\x03\x04 truncated", 14)),
        dir.Write("binary.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not really", 20)),
        dir.Write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)),
        dir.Write("missing-dir/none.xlsx", ""), // not written: the folder does not exist
    };
    for (const std::string& p : cases) {
        try {
            LoadFirstSheet(p);
            ADD_FAILURE() << p;
        } catch (const ESheetError& e) {
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
    }
}
