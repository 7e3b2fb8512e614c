// kavrel: the command-line tool. Reads met files through the same processing run as the window.
// Built twice: as kavrel without Qt, which hands runs that draw to its twin, and as kavrel-pictures
// (KAVREL_PICTURE_HELPER) with the Qt side linked in (see cli/CliPictureEntry.h).
#include "cli/CliApp.h"
#include "cli/CliPictureEntry.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifndef KAVREL_PICTURE_HELPER
    if (PictureOutputs() == nullptr && NeedsPictureOutputs(args))
        return ExecPictureHelper(argc, argv, std::cerr);
#endif
    return RunKavrelCli(args);
}
