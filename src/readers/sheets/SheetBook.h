#pragma once
// The first sheet of a workbook as the spreadsheet import sees it: cell types, numbers, texts and the text
// each number shows through its number format, with the sheet's row and column range. The workbook
// libraries stay in the loaders' source files; everything else works on this in-memory sheet.

#include "services/Errlog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A workbook that cannot be opened or read.
class ESheetError : public Exception {
public:
    using Exception::Exception;
};

enum TSheetCellType { sctEmpty, sctNumber, sctString, sctBoolean, sctOther };

struct TSheetCell {
    TSheetCellType Type = sctEmpty;
    double Number = 0;     // numbers, and booleans as 0 or 1
    std::string Text;      // strings as they are (UTF-8)
    std::string Shown;     // what the cell shows: a number through its format, a string, TRUE/FALSE
    bool IsDate = false;   // a number shown through a date or time format
};

// The sheet keeps its cells sparsely, a few bytes each and in (row, column) order, so that a far cell (XFD, or
// row 1,048,576) costs what a near one does; number texts are made when a cell is asked for.
class TWorkSheet {
public:
    // Rows and columns count from 0. An empty sheet has no rows (RowCount() == 0).
    int RowCount() const;
    int ColCount() const;
    // The cell as the import and the view see it, made on request.
    TSheetCell Cell(int aRow, int aCol) const;
    // A number shown in the General format, without making the cell's texts (the import reads most cells so);
    // false for any other cell.
    bool GeneralNumber(int aRow, int aCol, double& aValue) const;
    // Rows up to the last one that holds a cell with content.
    int ContentRowCount() const;
    std::size_t CellCount() const { return fCells.size(); }

    // For the loaders and the tests. A later cell at the same place replaces the earlier one.
    void SetNumber(int aRow, int aCol, double aValue, const std::string& aFormatCode = {});
    // A number through a format added before with AddFormat (0 is "General"); the fast way for loaders.
    void SetNumberFormatted(int aRow, int aCol, double aValue, int aFormat);
    int AddFormat(const std::string& aFormatCode);
    void SetString(int aRow, int aCol, const std::string& aText);
    // A text kept once for many cells (a book's shared strings): AddText, then SetText for each cell.
    int AddText(std::string aText);
    void SetText(int aRow, int aCol, int aText);
    // A text the book gives for a date or a time (FreeXL writes them so).
    void SetDateText(int aRow, int aCol, const std::string& aText);
    void SetBoolean(int aRow, int aCol, bool aValue);
    // Room for this many cells (at most the bound), so that a big sheet is not moved while it grows.
    void ReserveCells(std::size_t aCount);
    // The sheet is at least this big, also where it has no cells (the book's own dimension).
    void Reserve(int aRowCount, int aColCount);

    std::string Name; // the sheet's name in its book

private:
    struct TStoredCell {
        std::uint32_t Row;
        std::uint16_t Col;
        std::uint8_t Type;  // TSheetCellType
        std::uint8_t Flags; // date text
        std::uint32_t Format;
        union {
            double Number;
            std::uint32_t Text; // index into fTexts
        };
    };
    void Add(int aRow, int aCol, TStoredCell aCell);
    void Normalize() const;
    const TStoredCell* Find(int aRow, int aCol) const;

    mutable std::vector<TStoredCell> fCells;
    mutable bool fSorted = true;
    mutable std::size_t fRowHint = 0; // first cell of the row asked for last
    std::vector<std::string> fTexts;
    std::vector<std::string> fFormats{std::string()};
    std::vector<bool> fFormatIsDate{false};
    int fRowCount = 0, fColCount = 0;
};

// The most a book may ask of the import. A book beyond them is refused with a message naming the bound,
// before it is read further: its parts may inflate to 1 GiB in all, and its first sheet may hold
// 10,000,000 cells with content (a full sheet of 1,048,576 rows has room for 9 columns).
constexpr std::uint64_t kMaxInflatedBookBytes = std::uint64_t(1) << 30;
constexpr std::size_t kMaxSheetCells = 10000000;
constexpr int kMaxSheetRows = 1048576, kMaxSheetCols = 16384;

enum TSheetBookKind { sbkUnknown, sbkXlsx, sbkOds, sbkXmlSpreadsheet, sbkXls, sbkCsv };

// The kind of book by its content; the file name only decides between text kinds (a ".csv" name) and
// when the content says nothing.
TSheetBookKind DetectSheetBookKind(const std::filesystem::path& aFileName);

// How text books are split; by default both are found from the file's first lines.
struct TSheetLoadOptions {
    char CsvSeparator = 0;            // ',', ';', '\t' or '|'
    std::optional<bool> DecimalComma; // numbers written "6,7"
};

// Reads the first sheet of the book. ESheetError names the file when it cannot be read.
TWorkSheet LoadFirstSheet(const std::filesystem::path& aFileName, const TSheetLoadOptions& aOptions = {});

// The text a number shows through an Excel number format code ("General", "0", "0.00", "#,##0.0", "0%",
// "0.00E+00", dates and times). Numbers are written with "." whatever the locale.
std::string FormatSheetNumber(double aValue, const std::string& aFormatCode, bool* aIsDate = nullptr);
// Format code of one of the built-in number formats of Excel books (0 General, 1 "0", 2 "0.00", ...).
std::string BuiltInNumberFormat(int aId);

// A date and time of day as books write them.
struct TCivilTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    double Second = 0;
};
// "2010-01-01", "2010-01-01 13:00", "2010-01-01T13:00:00", "2010-01-01T13:00:00.000Z" (ISO 8601, as books
// and their text exports write them); false for anything else or a date that does not exist.
bool ParseDateTimeText(std::string_view aText, TCivilTime& aTime);
// Serial day numbers of the 1900 date system (days since 1899-12-30, with the day fraction), both ways;
// the reverse takes the time to the nearest second.
double SerialFromCivil(const TCivilTime& aTime);
TCivilTime CivilFromSerial(double aSerial);

// Column letters: "A" is 0, "Z" 25, "AA" 26, "ABC" 730; lower case counts as upper case. An empty text
// gives -1 (no column). Any other character fails with "Invalid index".
int ColumnIndex(const std::string& aLetters);
// The reverse; a negative number fails with "Index out of range".
std::string ColumnLetters(int aIndex);

// The loaders behind LoadFirstSheet, one per library.
TWorkSheet LoadSheetWithOrcus(const std::filesystem::path& aFileName, TSheetBookKind aKind);
TWorkSheet LoadSheetWithFreeXL(const std::filesystem::path& aFileName);
TWorkSheet LoadSheetFromXlsx(const std::filesystem::path& aFileName);
TWorkSheet LoadSheetFromCsv(const std::filesystem::path& aFileName, const TSheetLoadOptions& aOptions);
// The separator the text import would take for a file that begins so.
char SeparatorOfCsv(std::string_view aHead);
