// kavrel: the command-line tool. Reads met files through the same processing run as the window.
#include "cli/CliApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return RunKavrelCli(std::vector<std::string>(argv + 1, argv + argc));
}
