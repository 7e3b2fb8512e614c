#pragma once
// kavrel --import-sheet BOOK --columns year=A,... --out FILE.sam: the spreadsheet import without a window,
// with the same checks, messages and file as the import dialog.

#include "readers/ImportExcel2Samson.h"

#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments ask for the import.
bool IsImportSheetCommand(const std::vector<std::string>& aArgs);

struct TCliImportSheet {
    std::string Book;
    std::string Out;
    TImportSettings Settings;
    bool LastRowGiven = false;
};

// Parses the import's options; false with aError (for the user) when something is wrong or missing.
bool ParseImportSheetOptions(const std::vector<std::string>& aArgs, TCliImportSheet& aResult, std::string& aError);

int RunImportSheet(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);

std::string ImportSheetUsage();
