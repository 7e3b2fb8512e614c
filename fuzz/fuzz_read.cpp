// The whole reading path on arbitrary bytes: recognition, the read through whichever reader takes the
// file, the counts, the frequency table, the text report and the JSON, as `kavrel` runs them.
#include "FuzzSupport.h"
#include "cli/CliApp.h"

#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string file = WriteFuzzInput("input.met", aData, aSize);
    const std::string report = (FuzzFolder() / "report.txt").string();
    // The size picks one of the displays, so every record handler and table layout gets its turn.
    static const std::vector<std::vector<std::string>> kOptions = {
        {"--json", "--report", report, "--csv-count", (FuzzFolder() / "count.csv").string()},
        {"--json", "--display", "stability", "--sectors", "36", "--orientation", "to"},
        {"--display", "rain", "--percent", "--report", report},
        {"--json", "--precipitation-intensity", "--units", "ms", "--hours", "22-3", "--days", "2/28-3/1"},
    };
    std::vector<std::string> args = kOptions[aSize % kOptions.size()];
    args.push_back(file);
    std::ostringstream out, err;
    RunKavrelCli(args, out, err);
    return 0;
}
