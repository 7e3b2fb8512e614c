// kavrel: the command-line tool. Reads met files through the same processing run as the window.
#include "kavrel_version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kavrel %s\n", KAVREL_VERSION);
            return 0;
        }
    }
    std::printf("%s %s\n", KAVREL_APP_TITLE, KAVREL_VERSION);
    return 0;
}
