/*
 * Tests the sheet-book reader: column letter conversion, number formatting, loading the first
 * sheet of CSV, OpenDocument, SpreadsheetML, 97-2003 binary and XLSX books, and refusing damaged
 * or impossible input. Most tests write books into a TempDir with the writers from SheetFiles.h,
 * load them through LoadFirstSheet and compare each cell's Type, Number, Shown and IsDate. A
 * refused book must raise ESheetError, and its message must name both the file path and the cause.
 * The last test calls RunInChildProcess directly, with child functions that write to a descriptor,
 * exit, crash or hang.
 */
#include "readers/sheets/ChildProcess.h"
#include "readers/sheets/ImportExcel2Samson.h"
#include "readers/sheets/SheetBook.h"

#include "SheetFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

TEST(SheetBook, ColumnLettersBothWays) {
    // Letters count in base 26 with no zero digit. For example "XFD" is 24*676 + 6*26 + 4 - 1 =
    // 16383, the last column, and "ZZ" is 26*26 + 26 - 1 = 701. The lowercase "ab" shows that
    // ColumnIndex accepts lowercase.
    const std::pair<const char*, int> cases[] = {{"A", 0},   {"Z", 25},   {"AA", 26},  {"ab", 27},
                                                 {"AZ", 51}, {"ZZ", 701}, {"ABC", 730}, {"XFD", 16383}};
    for (const auto& [letters, index] : cases) {
        EXPECT_EQ(ColumnIndex(letters), index) << letters;
        // ColumnLetters writes capitals, so the expected text is the case's letters uppercased:
        // "ab" comes back as "AB".
        std::string upper = letters;
        for (char& c : upper)
            c = char(std::toupper(c));
        EXPECT_EQ(ColumnLetters(index), upper);
    }
    // An empty text gives -1 instead of throwing, unlike the bad texts below.
    EXPECT_EQ(ColumnIndex(""), -1);
    // A digit, a non-ASCII letter, a leading space and a trailing dash each throw, all with the
    // same message.
    for (const char* bad : {"A1", "Ä", " A", "A-"}) {
        try {
            ColumnIndex(bad);
            ADD_FAILURE() << bad;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Invalid index");
        }
    }
    // A negative index has no letters and is refused with its own message.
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
    // Dates are day serials: 45000 shows as 2023-03-15, its half day .5 as 12:00, and 0.75 as
    // 18:00. A format's second section serves negatives, so -5 shows as (5.0) with no minus sign.
    // A quoted literal is copied as it stands ahead of the zero-padded digits.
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
        // The flag starts false for every case, so a format that never sets it is checked as
        // giving no date.
        bool date = false;
        EXPECT_EQ(FormatSheetNumber(c.value, c.format, &date), c.shown) << c.value << " " << c.format;
        EXPECT_EQ(date, c.date) << c.format;
    }
}

namespace {
// A header of texts, then rows that mix numbers with an empty cell and with texts among numbers
// ("calm", "M"). Every book kind must load exactly this grid.
const TGrid kBook = {
    {"Year", "Month", "Day", "Hour", "Dir", "Speed", "Rain"},
    {"1990", "1", "1", "1", "250", "5.5", "0"},
    {"1990", "1", "1", "2", "", "calm", "0.125"},
    {"1990", "1", "1", "3", "270.4", "-1", "M"},
};
} // namespace

TEST(SheetBook, EveryBookKindGivesTheSameCells) {
    TempDir dir;
    // Put with empty contents makes the path, WriteCsv fills it, and every other book goes into
    // the same folder.
    const auto csv = dir.Put("book.csv", "");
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
    // The order of this list must match kinds below. The renamed copy must be detected as
    // OpenDocument from its contents alone.
    std::vector<std::filesystem::path> books = {csv, ods, renamed, xml, xls};
    const auto xlsx = std::filesystem::path(csv).parent_path() / "book.xlsx";
    // Texts as shared strings, and as inline strings (which liborcus alone reads as empty cells).
    const auto inlineXlsx = std::filesystem::path(csv).parent_path() / "inline.xlsx";
    // WriteXlsx returns false when it cannot write a book. Then both XLSX files are left out, and
    // the loop covers only the first five kinds.
    if (WriteXlsx(xlsx, kBook) && WriteXlsx(inlineXlsx, kBook, {}, true)) {
        books.push_back(xlsx);
        books.push_back(inlineXlsx);
    }
    // The last two kinds are used only when both XLSX books were written.
    const TSheetBookKind kinds[] = {sbkCsv, sbkOds, sbkOds, sbkXmlSpreadsheet, sbkXls, sbkXlsx, sbkXlsx};
    for (std::size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(books[i].filename().string());
        EXPECT_EQ(DetectSheetBookKind(books[i]), kinds[i]);
        const TWorkSheet s = LoadFirstSheet(books[i]);
        ASSERT_EQ(s.RowCount(), 4);
        EXPECT_EQ(s.ColCount(), 7);
        // Every row of kBook has content, so the content row count equals the row count.
        EXPECT_EQ(s.ContentRowCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c) {
                const TSheetCell& cell = s.Cell(r, c);
                double x = 0;
                // GridNumber decides from the grid text what the cell must be. For example "5.5"
                // must be the number 5.5, "calm" a string, and "" an empty cell.
                if (GridNumber(kBook[r][c], x)) {
                    EXPECT_EQ(cell.Type, sctNumber) << r << "," << c;
                    EXPECT_EQ(cell.Number, x);
                } else {
                    EXPECT_EQ(cell.Type, kBook[r][c].empty() ? sctEmpty : sctString) << r << "," << c;
                }
                // The shown text must equal the grid text for every kind, so "270.4" and "-1" are
                // not reformatted.
                EXPECT_EQ(cell.Shown, kBook[r][c]) << r << "," << c;
            }
    }
}

TEST(SheetBook, XlsxNumberFormatsDecideTheShownText) {
    TempDir dir;
    const auto xlsx = std::filesystem::path(dir.Put("f.xlsx", "")).replace_extension(".xlsx");
    const TGrid g = {{"23.04", "2.5", "45000", "3.14159", "12"}};
    // Formats are keyed by (row, column). Column 4 has none, so "12" shows under the default
    // format.
    const TGridFormats f = {{{0, 0}, "0"}, {{0, 1}, "0.00"}, {{0, 2}, "yyyy-mm-dd"}, {{0, 3}, "0.0"}};
    if (!WriteXlsx(xlsx, g, f))
        GTEST_SKIP() << "built without libxlsxwriter";
    const TWorkSheet s = LoadFirstSheet(xlsx);
    // "0" rounds 23.04 to 23, "0.00" pads 2.5 to 2.50, the date format turns 45000 into a day, and
    // "0.0" cuts 3.14159 to 3.1.
    EXPECT_EQ(s.Cell(0, 0).Shown, "23");
    EXPECT_EQ(s.Cell(0, 1).Shown, "2.50");
    EXPECT_EQ(s.Cell(0, 2).Shown, "2023-03-15");
    EXPECT_TRUE(s.Cell(0, 2).IsDate);
    EXPECT_EQ(s.Cell(0, 3).Shown, "3.1");
    EXPECT_EQ(s.Cell(0, 4).Shown, "12");
}

TEST(SheetBook, FilesThatAreNoWorkbookNameTheFile) {
    TempDir dir;
    // The explicit lengths keep the embedded zero bytes that a plain C string would stop at.
    const std::string cases[] = {
        dir.Put("empty.xlsx", ""),
        dir.Put("broken.xlsx", std::string("PK\x03\x04 truncated", 14)),
        dir.Put("binary.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not really", 20)),
        dir.Put("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)),
        dir.Put("missing-dir/none.xlsx", ""), // not written: the folder does not exist
    };
    for (const std::string& p : cases) {
        try {
            LoadFirstSheet(p);
            ADD_FAILURE() << p;
        } catch (const ESheetError& e) {
            // The message must contain the path exactly as it was given.
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
    }
}

namespace {
// Two rows as every package variant below holds them: a header of shared and inline strings, then numbers.
const char* const kTwoRows =
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Speed</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>2010</v></c><c r="B2" t="n"><v>6.7</v></c></row>)";
} // namespace

// Writers name the parts of a package in different ways; all of them name the same sheet.
TEST(SheetBook, XlsxPartsAreFoundHoweverThePackageNamesThem) {
    struct Case {
        const char* what;
        std::function<void(TXlsxPackage&)> change;
    };
    // Each case changes only how the package names its parts. In every variant the loader must
    // still reach sheet "Hourly" and the cells of kTwoRows.
    const Case cases[] = {
        {"relative target", [](TXlsxPackage&) {}},
        {"absolute target (openpyxl, pandas)", [](TXlsxPackage& k) { k.SheetTarget = "/xl/worksheets/sheet1.xml"; }},
        {"target with ./ and ../", [](TXlsxPackage& k) { k.SheetTarget = "./../xl/worksheets/sheet1.xml"; }},
        {"escaped target", [](TXlsxPackage& k) {
             // The target is percent-escaped, while the part itself carries the unescaped name
             // with a space.
             k.SheetTarget = "worksheets/hourly%20data.xml";
             k.SheetPart = "xl/worksheets/hourly data.xml";
         }},
        {"workbook in a folder of its own",
         [](TXlsxPackage& k) {
             // A relative target resolves against the workbook's own folder: "book/" +
             // "sheets/first.xml".
             k.WorkbookPart = "book/main.xml";
             k.SheetTarget = "sheets/first.xml";
             k.SheetPart = "book/sheets/first.xml";
         }},
        {"part name in other case", [](TXlsxPackage& k) { k.SheetTarget = "/XL/Worksheets/Sheet1.xml"; }},
        {"macro-enabled book (.xlsm)",
         [](TXlsxPackage& k) { k.ContentType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml"; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXlsxPackage k;
        // A1 of kTwoRows refers to shared string 0, so it must show "Year".
        k.SharedStrings = {"Year"};
        k.SheetData = kTwoRows;
        c.change(k);
        // The same file is overwritten for each case, always with the .xlsm name.
        const std::filesystem::path p = dir.Folder() / "book.xlsm";
        WriteXlsxPackage(p, k);
        EXPECT_EQ(DetectSheetBookKind(p), sbkXlsx);
        const TWorkSheet s = LoadFirstSheet(p);
        EXPECT_EQ(s.Name, "Hourly");
        EXPECT_EQ(s.Cell(0, 0).Shown, "Year");
        EXPECT_EQ(s.Cell(0, 1).Shown, "Speed");
        EXPECT_EQ(s.Cell(1, 0).Number, 2010);
        EXPECT_EQ(s.Cell(1, 1).Shown, "6.7");
    }
}

// A cell's <v> is a number only where it reads whole as one, to the last bit; texts (shared, inline or
// formula results) stay texts however they look. The sheet may name its elements with a prefix.
TEST(SheetBook, XlsxCellValuesAreNumbersOnlyWhereTheyReadWhole) {
    struct Case {
        const char* cell; // the <c> of A1, without its reference
        double number;    // NAN: a text
        const char* shown;
    };
    // NaN marks the text cases. It is tested with isnan, because NaN compares equal to nothing.
    const double text = std::nan("");
    // Shown numbers keep ten significant digits, so 123456789.012345 shows as 123456789. Spaces,
    // leading zeros, exponents, a character reference and CDATA are read before the number. The
    // inline runs "4" and ".5" join into "4.5", and the phonetic rPh text is left out.
    const Case cases[] = {
        {"<c><v>2010</v></c>", 2010, "2010"},
        {"<c t=\"n\"><v>4.35</v></c>", 4.35, "4.35"},
        {"<c><v>0.1</v></c>", 0.1, "0.1"},
        {"<c><v>-273.15</v></c>", -273.15, "-273.15"},
        {"<c><v>123456789.012345</v></c>", 123456789.012345, "123456789"},
        {"<c><v>9007199254740993</v></c>", 9007199254740993.0, "9.007199255e+15"}, // beyond 15 digits
        {"<c><v>0.30000000000000004</v></c>", 0.30000000000000004, "0.3"},
        {"<c><v> 12 </v></c>", 12, "12"},
        {"<c><v>007</v></c>", 7, "7"},
        {"<c><v>1e3</v></c>", 1000, "1000"},
        {"<c><v>2.5E-1</v></c>", 0.25, "0.25"},
        {"<c><v>5.</v></c>", 5, "5"},
        {"<c><v>.5</v></c>", 0.5, "0.5"},
        {"<c><v>1&#50;</v></c>", 12, "12"},
        {"<c><v><![CDATA[6.5]]></v></c>", 6.5, "6.5"},
        {"<c><v>12,5</v></c>", text, "12,5"},
        {"<c><v>+5</v></c>", text, "+5"},
        {"<c><v>1.2.3</v></c>", text, "1.2.3"},
        {"<c><v>-</v></c>", text, "-"},
        {"<c t=\"s\"><v>0</v></c>", text, "2010"},
        {"<c t=\"inlineStr\"><is><t>12</t></is></c>", text, "12"},
        {"<c t=\"inlineStr\"><is><r><t>4</t></r><r><t>.5</t></r><rPh><t>x</t></rPh></is></c>", text, "4.5"},
        {"<c t=\"str\"><f>B1</f><v>7</v></c>", text, "7"},
    };
    TempDir dir;
    // Each case runs twice. The second run prefixes every element with x: and declares that prefix
    // on the row.
    for (const bool prefixed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.cell) + (prefixed ? " (prefixed)" : ""));
            // A second cell with no r attribute follows A1, to check that the column count carries
            // on from A1.
            std::string row = std::string("<row r=\"1\">") + c.cell + "<c><v>1</v></c></row>";
            if (prefixed)
                for (const char* name : {"row", "c", "v", "f", "is", "r", "t", "rPh"})
                    for (const char* open : {"<", "</"}) {
                        // The search resumes past the inserted text, so "x:" is never prefixed
                        // twice. A name counts only when '>' or a space follows it, which keeps
                        // "<r" from matching "<row" or "<rPh".
                        const std::string from = std::string(open) + name, to = std::string(open) + "x:" + name;
                        for (std::size_t at = row.find(from); at != std::string::npos; at = row.find(from, at + to.size()))
                            if (row[at + from.size()] == '>' || row[at + from.size()] == ' ')
                                row.replace(at, from.size(), to);
                    }
            TXlsxPackage k;
            k.SharedStrings = {"2010"};
            // Right after "<x:row" lies the row's start tag, where the namespace declaration must
            // go, since the row encloses every other element.
            if (prefixed)
                row.insert(std::string("<x:row").size(), " xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
            k.SheetData = row;
            const auto p = dir.Folder() / "values.xlsx";
            WriteXlsxPackage(p, k);
            const TWorkSheet s = LoadFirstSheet(p);
            const TSheetCell a1 = s.Cell(0, 0);
            if (std::isnan(c.number)) {
                EXPECT_EQ(a1.Type, sctString);
            } else {
                EXPECT_EQ(a1.Type, sctNumber);
                EXPECT_EQ(a1.Number, c.number);
            }
            EXPECT_EQ(a1.Shown, c.shown);
            EXPECT_EQ(s.Cell(0, 1).Number, 1); // the next cell, without a reference, is B1
        }
    }
}

// A cell far out costs what a near one does: the sheet is not held as a grid up to its furthest cell.
TEST(SheetBook, FarCellsAreHeldSparsely) {
    TempDir dir;
    TXlsxPackage k;
    // Each of 2000 rows holds its number in A and a 1 in XFD, index 16383. One more cell sits at B
    // of the last row, 1048576, so the XLSX sheet has 2000*2 + 1 = 4001 cells.
    for (int r = 1; r <= 2000; ++r)
        k.SheetData += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                       std::to_string(r) + "</v></c><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
    k.SheetData += R"(<row r="1048576"><c r="B1048576"><v>7</v></c></row>)";
    const auto xlsx = dir.Folder() / "far.xlsx";
    WriteXlsxPackage(xlsx, k);
    std::string csv;
    // The first 300 lines reach the last column through 16383 commas. The rest end in a comma that
    // leaves an empty field.
    for (int r = 1; r <= 2000; ++r)
        csv += std::to_string(r) + (r <= 300 ? std::string(16383, ',') + "1\n" : ",\n");
    const auto text = dir.Put("far.csv", csv);
    for (const std::filesystem::path& p : {xlsx, std::filesystem::path(text)}) {
        SCOPED_TRACE(p.filename().string());
        const TWorkSheet s = LoadFirstSheet(p);
        // The column count follows the furthest cell, even though each row holds only one or two.
        EXPECT_EQ(s.ColCount(), 16384);
        // The CSV count is 300*2 + 1700 = 2300: empty fields are not held as cells.
        EXPECT_EQ(s.CellCount(), p == xlsx ? 4001u : 2300u);
        // Row index 299 is the last row with a far cell in both books.
        EXPECT_EQ(s.Cell(299, 16383).Number, 1);
        EXPECT_EQ(s.Cell(1999, 0).Number, 2000);
        EXPECT_EQ(s.Cell(1999, 1).Type, sctEmpty);
    }
}

// Positions and values that no sheet can hold are refused with a message, never wrapped around.
TEST(SheetBook, ImpossibleCellsAreRefusedWithAMessage) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string sheetData;
        const char* message;
    };
    // 2147483647 is far past row 1048576. An unnumbered row after row 1048576 would count on to
    // 1048577. ZZZ is column index 26*676 + 26*26 + 26 - 1 = 18277, past XFD's 16383.
    const Case cases[] = {
        {"row beyond the last", R"(<row r="2147483647"><c t="inlineStr"><is><t>x</t></is></c></row><row/><row/>)",
         "row \"2147483647\" of sheet part xl/worksheets/sheet1.xml is no row of a sheet"},
        {"rows counted on past the last",
         R"(<row r="1048576"><c><v>1</v></c></row><row><c t="inlineStr"><is><t>x</t></is></c></row>)",
         "has more than 1048576 rows"},
        {"column beyond XFD", R"(<row r="3"><c r="ZZZ3"><v>1</v></c></row>)", "cell ZZZ3 lies outside the sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXlsxPackage k;
        k.SheetData = c.sheetData;
        const auto p = dir.Folder() / "bad.xlsx";
        WriteXlsxPackage(p, k);
        try {
            LoadFirstSheet(p);
            ADD_FAILURE() << "loaded";
        } catch (const ESheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The file path must appear in the message as well as the cause.
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
    // An OpenDocument date at hour 2147483647 is no date (hours * 3600 would overflow into 2020-12-31 23:00).
    const std::string content =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.2"><office:body><office:spreadsheet>)"
        R"(<table:table table:name="S"><table:table-row><table:table-cell office:value-type="date" )"
        R"(office:date-value="2021-01-01T2147483647:00:00"/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";
    const auto ods = dir.Folder() / "date.ods";
    // The mimetype part comes first, then content.xml with its impossible hour.
    WriteStoredZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    try {
        const TWorkSheet s = LoadFirstSheet(ods);
        ADD_FAILURE() << "loaded as " << s.Cell(0, 0).Shown;
    } catch (const ESheetError& e) {
        EXPECT_NE(std::string(e.what()).find("cell A1 holds a date or time that does not exist"), std::string::npos)
            << e.what();
    }
}

// liborcus aborts the program on some malformed XML (an assertion of its parser, on in the system library):
// the XML of an OpenDocument book and of a SpreadsheetML book is read by expat first.
TEST(SheetBook, MalformedXmlIsRefusedBeforeTheParserSeesIt) {
    TempDir dir;
    // The text ends inside an attribute value, in the middle of an entity, with its elements never
    // closed.
    const std::string cut = R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
                            R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"><office:body><a b="norm&l c)";
    const auto ods = dir.Folder() / "cut.ods";
    WriteStoredZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", cut}});
    const auto xml = dir.Folder() / "cut.xml";
    // This SpreadsheetML text ends in the middle of an attribute name.
    std::ofstream(xml, std::ios::binary) << R"(<?xml version="1.0"?><?mso-application progid="Excel.Sheet"?>)"
                                         << R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Na)";
    // For the OpenDocument book the bad part is content.xml inside the archive; for the plain XML
    // book it is the file itself.
    for (const auto& [book, part] : {std::pair{ods, std::string("content.xml")}, std::pair{xml, std::string("cut.xml")}}) {
        SCOPED_TRACE(book.string());
        try {
            LoadFirstSheet(book);
            ADD_FAILURE() << "loaded";
        } catch (const ESheetError& e) {
            EXPECT_NE(std::string(e.what()).find("its part " + part + " is not well-formed XML (line 1: "),
                      std::string::npos)
                << e.what();
        }
    }
}

// The bound on what a book inflates to is named before anything is inflated.
TEST(SheetBook, ABookThatInflatesBeyondTheBoundIsRefused) {
    TempDir dir;
    TXlsxPackage k;
    k.SheetData = kTwoRows;
    k.SharedStrings = {"Year"};
    const auto p = dir.Folder() / "bomb.xlsx";
    WriteXlsxPackage(p, k);
    // The central directory claims 3 GiB for the sheet part.
    std::string bytes;
    {
        std::ifstream in(p, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string name = "xl/worksheets/sheet1.xml";
    // The loop visits each central directory entry signature. The entry's file name begins 46
    // bytes in, and its uncompressed size is the 4 bytes at offset 24. That size becomes
    // 0xC0000000, written low byte first, which is 3 GiB.
    for (auto at = bytes.find(std::string("PK\x01\x02", 4)); at != std::string::npos;
         at = bytes.find(std::string("PK\x01\x02", 4), at + 4))
        if (bytes.compare(at + 46, name.size(), name) == 0)
            for (int i = 0; i < 4; ++i)
                bytes[at + 24 + i] = char((0xC0000000u >> (8 * i)) & 0xFF);
    std::ofstream(p, std::ios::binary) << bytes;
    try {
        LoadFirstSheet(p);
        ADD_FAILURE() << "loaded";
    } catch (const ESheetError& e) {
        // The claimed size alone must be enough for refusal, against a bound of 1024 MiB.
        EXPECT_NE(std::string(e.what()).find("inflate to more than 1024 MiB"), std::string::npos) << e.what();
    }
}

// Text books as spreadsheet programs write them in any locale: the separator and the decimal mark are
// found from the file, and the user's choice overrides them.
TEST(SheetBook, TextBooksOfEveryLocale) {
    struct Case {
        const char* what;
        std::string text;
        TSheetLoadOptions options;
        std::vector<std::string> shown; // cells of the second row
    };
    // With ';' as separator, "6,7" is read as 6.7 and shown with a point. When ',' separates, the
    // quoted "1,5" stays text. A given separator ',' splits "1;2,5" into "1;2" and "5", and
    // turning the decimal comma off keeps "2,5" as text.
    const Case cases[] = {
        {"comma, decimal point", "Year,Speed,Dir\r\n2010,6.7,350\r\n", {}, {"2010", "6.7", "350"}},
        {"semicolon, decimal comma", "Year;Speed;Dir\r\n2010;6,7;350\r\n2010;5;340\r\n", {}, {"2010", "6.7", "350"}},
        {"tab, decimal comma", "Year\tSpeed\n2010\t-0,5\n", {}, {"2010", "-0.5"}},
        {"semicolon, decimal point", "a;b\n1;6.7\n", {}, {"1", "6.7"}},
        {"quoted separators", "\"a;b\",c\n\"1,5\",2\n", {}, {"1,5", "2"}},
        {"byte order mark", "\xEF\xBB\xBFYear;Speed\n2010;6,7\n", {}, {"2010", "6.7"}},
        {"separator given", "a;b,c\n1;2,5\n", {',', std::nullopt}, {"1;2", "5"}},
        {"decimal comma given", "a;b\n1;2,5\n", {';', false}, {"1", "2,5"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // book.csv is overwritten for each case.
        const TWorkSheet s = LoadFirstSheet(dir.Put("book.csv", c.text), c.options);
        ASSERT_EQ(s.ColCount(), int(c.shown.size()));
        for (int col = 0; col < int(c.shown.size()); ++col)
            EXPECT_EQ(s.Cell(1, col).Shown, c.shown[col]) << col;
    }
    // A detected decimal comma gives a real number, not only a changed shown text.
    EXPECT_EQ(LoadFirstSheet(dir.Put("b.csv", "a;b\n1;6,7\n")).Cell(1, 1).Number, 6.7);
}

// Every real workbook of the shared data opens, and the Dallas books hold the same cells as the ',' CSV.
TEST(SheetBook, RealWorkbooksOpen) {
    // KAVREL_SHARED_DATA is a path supplied at build time. Without its sheets folder the test is
    // skipped.
    const std::filesystem::path root = std::filesystem::path(KAVREL_SHARED_DATA) / "sheets";
    if (!std::filesystem::exists(root))
        GTEST_SKIP() << "no shared data";
    const TWorkSheet reference = LoadFirstSheet(root / "DAL2010.comma.csv");
    ASSERT_EQ(reference.ContentRowCount(), 5089);
    for (const char* name : {"DAL2010.openpyxl.xlsx", "DAL2010.libreoffice.xlsx", "DAL2010.libreoffice.ods",
                             "DAL2010.libreoffice.xls", "DAL2010.semicolon.csv"}) {
        SCOPED_TRACE(name);
        const TWorkSheet s = LoadFirstSheet(root / name);
        ASSERT_EQ(s.ContentRowCount(), reference.ContentRowCount());
        // Every seventh row of the first six columns is compared through ImportCellText. Books
        // that store a cell differently must still give the same import text.
        for (int r = 0; r < reference.ContentRowCount(); r += 7)
            for (int c = 0; c < 6; ++c)
                ASSERT_EQ(ImportCellText(s.Cell(r, c)), ImportCellText(reference.Cell(r, c)))
                    << r << "," << c;
    }
    const TWorkSheet stamped = LoadFirstSheet(root / "DAL2010.datetime.xlsx");
    EXPECT_EQ(stamped.Cell(1, 0).Shown, "2010-01-01 01:00");
    EXPECT_TRUE(stamped.Cell(1, 0).IsDate);
    // Only .xls, .xlsx and .ods samples are read. Each either loads, with up to 50 by 30 cells
    // read, or throws ESheetError naming its path. Any other exception fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(root / "xlrd-samples")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".xls" && ext != ".xlsx" && ext != ".ods")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        try {
            const TWorkSheet s = LoadFirstSheet(entry.path());
            for (int r = 0; r < std::min(s.RowCount(), 50); ++r)
                for (int c = 0; c < std::min(s.ColCount(), 30); ++c)
                    (void)s.Cell(r, c);
        } catch (const ESheetError& e) {
            // A damaged book may be refused, with its name.
            EXPECT_NE(std::string(e.what()).find(entry.path().string()), std::string::npos) << e.what();
        }
    }
}

// A damaged directory in an Excel 97-2003 book is refused before FreeXL reads it: FreeXL takes an entry's
// name length as given (and reads past a 64-byte buffer on its stack), a stream's size as given, and a
// sector number past the end of the file as another sector.
TEST(SheetBook, DamagedExcel97DirectoriesAreRefused) {
    TempDir dir;
    const auto good = dir.Folder() / "good.xls";
    WriteXls(good, kBook);
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The unpatched book must load, so each failure below comes from its patch alone.
    ASSERT_EQ(LoadFirstSheet(good).Cell(1, 0).Number, 1990);
    // The directory is sector 1 (at 1024); its second entry is the workbook stream.
    const std::size_t workbook = 1024 + 128;
    struct Case {
        const char* what;
        std::size_t at;
        std::string patch;
        const char* message;
    };
    // Patches are read low byte first. 0x16,0x40 is 16406. 0x74,0,0,0xFF is 0xFF000074 =
    // 4278190196. 0x00,0x16 is 5632. 0x00800000 is 8388608 and 0x01000000 is 16777216.
    const Case cases[] = {
        {"name of 16406 bytes", workbook + 64, std::string("\x16\x40", 2), "gives its name as 16406 bytes long"},
        {"stream of 4 GB", workbook + 120, std::string("\x74\x00\x00\xFF", 4), "claims 4278190196 bytes"},
        // FreeXL converts the names of unused entries too.
        {"unused entry, name of 5632 bytes", 1024 + 3 * 128 + 64, std::string("\x00\x16\x00", 3),
         "gives its name as 5632 bytes long"},
        // Sector numbers past the end: FreeXL's 32-bit offset of 0x7FFFFF is 512, the allocation table,
        // which it would read as the directory.
        {"directory at sector 0x7FFFFF", 0x30, std::string("\xFF\xFF\x7F\x00", 4),
         "its directory goes on past the end of the file, at sector 8388607"},
        {"directory chain leaving the file", 512 + 4 * 1, std::string("\x00\x00\x80\x00", 4),
         "its directory goes on past the end of the file, at sector 8388608"},
        {"allocation table past the end", 0x4C, std::string("\x00\x00\x80\x00", 4),
         "a sector of its allocation table (8388608) lies past the end"},
        {"16 million allocation sectors", 0x2C, std::string("\x00\x00\x00\x01", 4),
         "gives 16777216 sectors of allocation table"},
        {"small-stream table past the end", 0x3C, std::string("\x00\x00\x00\x3C", 4),
         "small-stream table begins past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = bytes;
        // Each case patches a fresh copy of the good book, so only one damage is present at a
        // time.
        b.replace(c.at, c.patch.size(), c.patch);
        const std::string p = dir.Put("damaged.xls", b);
        try {
            LoadFirstSheet(p);
            ADD_FAILURE() << "loaded";
        } catch (const ESheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
    }
}

// The Excel 97-2003 reader runs in a child process: whatever the child does, this process goes on, hears
// all the child said, and is told why the reading failed.
TEST(SheetBook, AReaderInAChildProcessFailsWithoutEndingThisOne) {
    struct Case {
        const char* what;
        std::function<int(int)> child;
        const char* failure; // null: no failure
    };
    // The child writes through the given descriptor. "says all" writes in two calls, and the
    // parent must join them. An exception escaping the child is expected to surface as exit status
    // 1. The silent child outlasts the one-second wait.
    const Case cases[] = {
        {"says all", [](int fd) { return WriteAll(fd, "ab") && WriteAll(fd, "c") ? 0 : 1; }, nullptr},
        {"dies of a fault", [](int fd) { WriteAll(fd, "abc"); std::raise(SIGSEGV); return 0; }, "(signal 11)"},
        {"ends with a failure", [](int fd) { WriteAll(fd, "abc"); return 3; }, "(exit status 3)"},
        {"throws", [](int fd) -> int { WriteAll(fd, "abc"); throw std::runtime_error("x"); }, "(exit status 1)"},
        {"says nothing", [](int) { ::sleep(30); return 0; }, "gave nothing for 1 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string heard;
        try {
            // Each chunk the child sends is appended to heard, and the name "book.xls" must open
            // any failure message.
            RunInChildProcess(c.child, [&](std::string_view aBytes) { heard += aBytes; }, std::chrono::seconds(1),
                              "book.xls");
            EXPECT_EQ(c.failure, nullptr) << "no failure";
            EXPECT_EQ(heard, "abc");
        } catch (const ESheetError& e) {
            ASSERT_NE(c.failure, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.failure), std::string::npos) << e.what();
            // rfind from position 0 finds only a match at the very start, so this checks that the
            // message begins with the name.
            EXPECT_EQ(std::string(e.what()).rfind("book.xls: ", 0), 0u) << e.what();
            // Only failures reported in parentheses, which come after the child wrote "abc", check
            // what was heard. The silent child wrote nothing.
            if (c.failure[0] == '(') {
                EXPECT_EQ(heard, "abc") << "what the child said before it failed";
            }
        }
    }
}
