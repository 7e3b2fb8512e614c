// The way to the programs that draw and import workbooks; no Qt here (see CliPictureEntry.h).
#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace {

// Null until SetPictureOutputs installs the drawing function; PictureOutputs returns whatever was
// set last.
TPictureOutputsFunc gPictureOutputs = nullptr;

// Reads the link /proc/self/exe and returns an empty string on any error. The candidate paths
// built from it then become relative to the current folder, such as "kavrel-pictures" or
// "../libexec/kavrel-pictures".
std::string SelfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

bool IsExecutableFile(const std::string& aPath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(aPath, ec) && access(aPath.c_str(), X_OK) == 0;
}

// The places of one twin: its variable, then beside kavrel and in the usual folders for helper programs.
void AddHelperCandidates(std::vector<std::string>& aCandidates, const std::string& aSelfPath, const char* aVariable,
                         const std::string& aProgram) {
    // An unset or empty variable adds nothing. A set one is tried first, exactly as given and not
    // normalized.
    if (const char* own = std::getenv(aVariable); own != nullptr && *own != '\0')
        aCandidates.emplace_back(own);
    const std::filesystem::path dir = std::filesystem::path(aSelfPath).parent_path();
    // lexically_normal folds the "..". For /usr/bin/kavrel, "../libexec/kavrel/kavrel-sheets"
    // becomes /usr/libexec/kavrel/kavrel-sheets.
    for (const std::string& rel : {aProgram, "../libexec/kavrel/" + aProgram, "../libexec/" + aProgram,
                                  "../lib/kavrel/" + aProgram})
        aCandidates.push_back((dir / rel).lexically_normal().string());
}

int ExecHelper(const std::vector<std::string>& candidates, int argc, char** argv, std::ostream& aErr,
               const char* aWhat, const char* aProgram) {
    for (const std::string& path : candidates) {
        if (!IsExecutableFile(path))
            continue;
        std::vector<char*> args(argv, argv + argc);
        args.push_back(nullptr);
        // The started program sees the found path as argv[0]. The other entries are the caller's
        // own pointers, ended by the null that execv needs.
        args[0] = const_cast<char*>(path.c_str());
        // execv returns only on failure. On success this process is replaced, and nothing below it
        // runs.
        execv(path.c_str(), args.data());
        // Found but not startable: try the next place.
    }
    // Reached only when no candidate could be started. It lists every candidate, including those
    // that were never executable files.
    aErr << "kavrel: " << aWhat << " needs the program " << aProgram << ", which was found in none of:";
    for (const std::string& path : candidates)
        aErr << "\n  " << path;
    aErr << "\n";
    return 1;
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
    // A line that does not parse, or that asks for something other than a run, yields false.
    const TCliParseResult parsed = ParseCommandLine(aArgs);
    return parsed.Action == TCliAction::caRun && NeedsPictureOutputs(parsed.Options);
}

std::vector<std::string> PictureHelperCandidates(const std::string& aSelfPath) {
    std::vector<std::string> candidates;
    AddHelperCandidates(candidates, aSelfPath, "KAVREL_PICTURES", "kavrel-pictures");
    return candidates;
}

std::vector<std::string> ImportHelperCandidates(const std::string& aSelfPath) {
    std::vector<std::string> candidates;
    // Gives up to ten places. The kavrel-sheets places come first, so kavrel-pictures is started
    // only where no kavrel-sheets can be.
    AddHelperCandidates(candidates, aSelfPath, "KAVREL_SHEETS", "kavrel-sheets");
    AddHelperCandidates(candidates, aSelfPath, "KAVREL_PICTURES", "kavrel-pictures");
    return candidates;
}

int ExecPictureHelper(int argc, char** argv, std::ostream& aErr, const char* aWhat) {
    return ExecHelper(PictureHelperCandidates(SelfPath()), argc, argv, aErr, aWhat, "kavrel-pictures");
}

int ExecImportHelper(int argc, char** argv, std::ostream& aErr) {
    return ExecHelper(ImportHelperCandidates(SelfPath()), argc, argv, aErr, "importing a workbook (--import-sheet)",
                      "kavrel-sheets or kavrel-pictures");
}
