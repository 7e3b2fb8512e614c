#pragma once
// kavrel --import-sheet BOOK --columns year=A,... --out FILE.sam: the spreadsheet import without a window.
// kavrel itself only knows the command and its options (cli/CliOptionTable.cpp): the import links the workbook libraries (liborcus with
// boost and its compressors, FreeXL), whose loading would slow every start, so the import runs in the twin
// kavrel-pictures (see cli/CliPictureEntry.h). The import itself is in cli/sheets/CliImportSheetRun.cpp.

#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments ask for the import.
bool IsImportSheetCommand(const std::vector<std::string>& aArgs);

// Runs the whole import command and returns the tool's exit code.
using TImportSheetFunc = int (*)(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);

// Set by the import when it is linked in (kavrel-pictures, the tests); null in kavrel.
TImportSheetFunc ImportSheetEntry();
void SetImportSheetEntry(TImportSheetFunc aFunc);
