#pragma once
// The CSV export of the frequency grids. Files are written with WriteFileSafely (services/filehelper.h):
// a failed write never damages the file it would replace.

#include <string>
#include <string_view>
#include <vector>

// The cells of one grid, row by row (header row first), exactly as they are displayed.
using TGridTexts = std::vector<std::vector<std::string>>;

// ";" when the user's decimal separator is ",", otherwise ",".
char CSVSeparator(std::string_view aDecimalSeparator);

// One CSV line (without its line end). A cell holding the separator, a double quote or a line break is
// enclosed in double quotes, with quotes inside doubled; empty cells give empty fields.
std::string FormatLineCSV(const std::vector<std::string>& aCells, char aSeparator);

// Every row of the grid as one line ended by CR LF.
std::string GridToCSV(const TGridTexts& aGrid, std::string_view aDecimalSeparator);

// GridToCSV written safely to aFileName; raises Exception naming the file when it cannot be written.
void ExportGridToCSV(const TGridTexts& aGrid, const std::string& aFileName,
                     std::string_view aDecimalSeparator);
