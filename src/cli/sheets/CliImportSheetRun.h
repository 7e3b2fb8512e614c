#pragma once
// The spreadsheet import of kavrel --import-sheet, with the same checks, messages and file as the import
// dialog. Linked only where workbooks are read (kavrel-pictures, the tests): it registers itself as the
// import entry (cli/CliImportSheet.h).

#include "readers/sheets/ImportExcel2Samson.h"

#include <iosfwd>
#include <string>
#include <vector>

struct TCliImportSheet {
    std::string Book;
    std::string Out;
    TImportSettings Settings;
    TSheetLoadOptions Load; // how a text book is split
    bool LastRowGiven = false;
};

// Parses the import's options; false with aError (for the user) when something is wrong or missing.
bool ParseImportSheetOptions(const std::vector<std::string>& aArgs, TCliImportSheet& aResult, std::string& aError);

int RunImportSheet(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);
