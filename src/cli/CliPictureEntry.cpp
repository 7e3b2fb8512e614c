// The way to the program that draws; no Qt here (see CliPictureEntry.h).
#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace {

TPictureOutputsFunc gPictureOutputs = nullptr;

std::string SelfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

bool IsExecutableFile(const std::string& aPath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(aPath, ec) && access(aPath.c_str(), X_OK) == 0;
}

} // namespace

TPictureOutputsFunc PictureOutputs() {
    return gPictureOutputs;
}

void SetPictureOutputs(TPictureOutputsFunc aFunc) {
    gPictureOutputs = aFunc;
}

bool NeedsPictureOutputs(const TCliOptions& o) {
    return o.NeedsPictures;
}

bool NeedsPictureOutputs(const std::vector<std::string>& aArgs) {
    const TCliParseResult parsed = ParseCommandLine(aArgs);
    return parsed.Action == TCliAction::caRun && NeedsPictureOutputs(parsed.Options);
}

std::vector<std::string> PictureHelperCandidates(const std::string& aSelfPath) {
    std::vector<std::string> candidates;
    if (const char* own = std::getenv("KAVREL_PICTURES"); own != nullptr && *own != '\0')
        candidates.emplace_back(own);
    const std::filesystem::path dir = std::filesystem::path(aSelfPath).parent_path();
    for (const char* rel : {"kavrel-pictures", "../libexec/kavrel/kavrel-pictures", "../libexec/kavrel-pictures",
                            "../lib/kavrel/kavrel-pictures"})
        candidates.push_back((dir / rel).lexically_normal().string());
    return candidates;
}

int ExecPictureHelper(int argc, char** argv, std::ostream& aErr, const char* aWhat) {
    const std::vector<std::string> candidates = PictureHelperCandidates(SelfPath());
    for (const std::string& path : candidates) {
        if (!IsExecutableFile(path))
            continue;
        std::vector<char*> args(argv, argv + argc);
        args.push_back(nullptr);
        args[0] = const_cast<char*>(path.c_str());
        execv(path.c_str(), args.data());
        // Found but not startable: try the next place.
    }
    aErr << "kavrel: " << aWhat << " needs the program kavrel-pictures, which was found in none of:";
    for (const std::string& path : candidates)
        aErr << "\n  " << path;
    aErr << "\n";
    return 1;
}
