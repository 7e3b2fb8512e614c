// The import command as kavrel sees it: no workbook code here (see CliImportSheet.h).
#include "cli/CliImportSheet.h"

#include "cli/CliOptionTable.h"

namespace {

TImportSheetFunc gImportSheet = nullptr;

} // namespace

bool IsImportSheetCommand(const std::vector<std::string>& aArgs) {
    return CommandOf(aArgs) == ccImportSheet;
}

TImportSheetFunc ImportSheetEntry() {
    return gImportSheet;
}

void SetImportSheetEntry(TImportSheetFunc aFunc) {
    gImportSheet = aFunc;
}
