// kavrel: the command-line tool. Reads met files through the same processing run as the window.
// Built three times: as kavrel without Qt and the workbook libraries, which hands runs that draw and the
// spreadsheet import to its twins; as kavrel-pictures (KAVREL_PICTURE_HELPER) with the Qt side and the
// import linked in; and as kavrel-sheets with the import only, which starts without loading Qt
// (see cli/CliPictureEntry.h).
#include "cli/CliApp.h"
#include "cli/CliImportSheet.h"
#include "cli/CliPictureEntry.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifndef KAVREL_PICTURE_HELPER
    if (ImportSheetEntry() == nullptr && IsImportSheetCommand(args))
        return ExecImportHelper(argc, argv, std::cerr);
    if (PictureOutputs() == nullptr && NeedsPictureOutputs(args))
        return ExecPictureHelper(argc, argv, std::cerr);
#endif
    return RunKavrelCli(args);
}
