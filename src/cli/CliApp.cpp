#include "cli/CliApp.h"

#include "cli/CliOptions.h"
#include "kavrel_version.h"

#include <iostream>

int RunKavrelCli(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr) {
    const TCliParseResult parsed = ParseCommandLine(aArgs);
    switch (parsed.Action) {
    case TCliAction::caError:
        aErr << "kavrel: " << parsed.Error << "\nTry 'kavrel --help'.\n";
        return kExitBadArguments;
    case TCliAction::caHelp:
        aOut << UsageText();
        return kExitOk;
    case TCliAction::caVersion:
        aOut << "kavrel " << KAVREL_VERSION << "\n";
        return kExitOk;
    default:
        break;
    }
    aErr << "kavrel: reading met files is not available in this build\n";
    return kExitUnreadable;
}

int RunKavrelCli(const std::vector<std::string>& aArgs) {
    return RunKavrelCli(aArgs, std::cout, std::cerr);
}
