#pragma once
// The first sheet of a workbook as the spreadsheet import sees it: cell types, numbers, texts and the text
// each number shows through its number format, with the sheet's row and column range. The workbook
// libraries stay in the loaders' source files; everything else works on this in-memory sheet.

#include "services/Errlog.h"

#include <filesystem>
#include <string>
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

class TWorkSheet {
public:
    // Rows and columns count from 0. An empty sheet has no rows (RowCount() == 0).
    int RowCount() const { return int(fRows.size()); }
    int ColCount() const { return fColCount; }
    const TSheetCell& Cell(int aRow, int aCol) const;
    // Rows up to the last one that holds a cell with content.
    int ContentRowCount() const;

    // For the loaders and the tests: cells outside the present range widen the sheet.
    TSheetCell& At(int aRow, int aCol);
    void SetNumber(int aRow, int aCol, double aValue, const std::string& aFormatCode = {});
    void SetString(int aRow, int aCol, const std::string& aText);
    void SetBoolean(int aRow, int aCol, bool aValue);

    std::string Name; // the sheet's name in its book

private:
    std::vector<std::vector<TSheetCell>> fRows;
    int fColCount = 0;
};

enum TSheetBookKind { sbkUnknown, sbkXlsx, sbkOds, sbkXmlSpreadsheet, sbkXls, sbkCsv };

// The kind of book by its content; the file name only decides between text kinds (a ".csv" name) and
// when the content says nothing.
TSheetBookKind DetectSheetBookKind(const std::filesystem::path& aFileName);

// Reads the first sheet of the book. ESheetError names the file when it cannot be read.
TWorkSheet LoadFirstSheet(const std::filesystem::path& aFileName);

// The text a number shows through an Excel number format code ("General", "0", "0.00", "#,##0.0", "0%",
// "0.00E+00", dates and times). Numbers are written with "." whatever the locale.
std::string FormatSheetNumber(double aValue, const std::string& aFormatCode, bool* aIsDate = nullptr);
// Format code of one of the built-in number formats of Excel books (0 General, 1 "0", 2 "0.00", ...).
std::string BuiltInNumberFormat(int aId);

// Column letters: "A" is 0, "Z" 25, "AA" 26, "ABC" 730; lower case counts as upper case. An empty text
// gives -1 (no column). Any other character fails with "Invalid index".
int ColumnIndex(const std::string& aLetters);
// The reverse; a negative number fails with "Index out of range".
std::string ColumnLetters(int aIndex);

// The loaders behind LoadFirstSheet, one per library.
TWorkSheet LoadSheetWithOrcus(const std::filesystem::path& aFileName, TSheetBookKind aKind);
TWorkSheet LoadSheetWithFreeXL(const std::filesystem::path& aFileName);
