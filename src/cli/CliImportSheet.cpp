// The import command as kavrel sees it: no workbook code here (see CliImportSheet.h).
#include "cli/CliImportSheet.h"

#include <algorithm>

namespace {

TImportSheetFunc gImportSheet = nullptr;

} // namespace

bool IsImportSheetCommand(const std::vector<std::string>& aArgs) {
    return std::find(aArgs.begin(), aArgs.end(), "--import-sheet") != aArgs.end();
}

TImportSheetFunc ImportSheetEntry() {
    return gImportSheet;
}

void SetImportSheetEntry(TImportSheetFunc aFunc) {
    gImportSheet = aFunc;
}

std::string ImportSheetUsage() {
    return "  --import-sheet BOOK    hourly data of the first sheet of BOOK (.xlsx .xlsm .ods .xml .xls .csv)\n"
           "                         into a SAMSON file:\n"
           "      --columns year=A,month=B,day=C,hour=D[,direction=E,speed=F,precipitation=G]\n"
           "        or --columns datetime=A,... (one time-stamp cell; 00:00 is hour 24 of the day before)\n"
           "      [--missing FIELD=TEXT,...] [--speed-unit ms|knots|mph|kmh|fts]\n"
           "      [--precipitation-unit hundredths|inches|mm] [--first-row N] [--last-row N] [--hours-00-23]\n"
           "      [--csv-separator comma|semicolon|tab|pipe] [--decimal-comma]  (text books; found from the file by default)\n"
           "      --station ID --name CITY --state ST --lat D --lon D --tz H [--elevation M] --out FILE.sam\n"
           "      (a book may inflate to 1 GiB and its first sheet hold 10,000,000 cells)\n";
}
