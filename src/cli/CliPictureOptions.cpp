// The picture options and the way to the program that draws them; no Qt here (see CliPictureEntry.h).
#include "cli/CliOptions.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Stays null until SetPictureOutputs is called; PictureOutputs hands back the last function set.
TPictureOutputsFunc gPictureOutputs = nullptr;

// Accepts "--name VALUE", which consumes the next argument and leaves i on it, or "--name=VALUE".
// "--name=" gives an empty value. It throws when the bare name is the last argument, and returns
// false, leaving i alone, for anything else.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& aName,
               std::string& aValue) {
    const std::string& arg = args[i];
    if (arg == aName) {
        if (i + 1 >= args.size())
            throw std::invalid_argument(aName + " needs a value");
        aValue = args[++i];
        return true;
    }
    // Requiring the '=' right after the name stops a longer option that shares the same start from
    // matching.
    if (arg.size() > aName.size() && arg.compare(0, aName.size(), aName) == 0 && arg[aName.size()] == '=') {
        aValue = arg.substr(aName.size() + 1);
        return true;
    }
    return false;
}

bool HasPictureExtension(const std::string& aFile) {
    // Only the text after the last dot counts, and case is ignored. "rose.PNG" passes, but
    // "rose.png.txt" and "rose" do not.
    const auto dot = aFile.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = aFile.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "bmp" || ext == "svg" || ext == "pdf";
}

bool HasExtension(const std::string& aFile, const std::string& aExt) {
    // Needs at least one character before the dot, so "a.pdf" passes and ".pdf" does not. Only the
    // file's characters are lowered, so aExt must be given in lower case; with "pdf", "A.PDF"
    // passes.
    if (aFile.size() <= aExt.size() + 1 || aFile[aFile.size() - aExt.size() - 1] != '.')
        return false;
    for (size_t i = 0; i < aExt.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(aFile[aFile.size() - aExt.size() + i])) != aExt[i])
            return false;
    return true;
}

// Empty when /proc/self/exe cannot be read. The helper paths then resolve against the current
// folder.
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

// Called with i on the current argument. It returns true after storing one option, or false when
// args[i] is none of these. A bad value throws std::invalid_argument. Repeated file options append
// to their lists, while a repeated --size, --title or --paper keeps the last value.
bool ParsePictureOption(const std::vector<std::string>& args, size_t& i, TPictureOptions& aOptions) {
    std::string value;
    if (TakeValue(args, i, "--rose", value)) {
        if (!HasPictureExtension(value))
            throw std::invalid_argument("--rose: '" + value + "' must end in .png, .bmp, .svg or .pdf");
        aOptions.Roses.push_back(value);
        return true;
    }
    if (TakeValue(args, i, "--graph", value)) {
        if (!HasPictureExtension(value))
            throw std::invalid_argument("--graph: '" + value + "' must end in .png, .bmp, .svg or .pdf");
        aOptions.Graphs.push_back(value);
        return true;
    }
    if (TakeValue(args, i, "--size", value)) {
        int size = 0;
        // from_chars accepts no '+', no spaces and no trailing text. "800" passes; "800px", " 800"
        // and "+800" fail. A value beyond int range fails through r.ec before the 1..20000 range
        // check.
        const auto r = std::from_chars(value.data(), value.data() + value.size(), size);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || size < 1 || size > 20000)
            throw std::invalid_argument("--size: '" + value + "' is not a width of 1..20000 pixels");
        aOptions.Size = size;
        // Marks an explicit --size, because the default of 1000 alone cannot show whether the user
        // gave one.
        aOptions.SizeGiven = true;
        return true;
    }
    if (TakeValue(args, i, "--title", value)) {
        aOptions.Title = value;
        return true;
    }
    if (TakeValue(args, i, "--page", value)) {
        if (!HasPictureExtension(value))
            throw std::invalid_argument("--page: '" + value + "' must end in .pdf, .png, .svg or .bmp");
        aOptions.Pages.push_back(value);
        return true;
    }
    // A flag without a value, so only the exact word matches. "--landscape=1" is not taken here
    // and falls through to false.
    if (args[i] == "--landscape") {
        aOptions.Landscape = true;
        return true;
    }
    if (TakeValue(args, i, "--paper", value)) {
        std::string lower = value;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "letter" && lower != "a4")
            throw std::invalid_argument("--paper: '" + value + "' is neither letter nor a4");
        // Stored in lower case, so "A4" is kept as "a4".
        aOptions.Paper = lower;
        return true;
    }
    if (TakeValue(args, i, "--print-report", value)) {
        if (!HasExtension(value, "pdf"))
            throw std::invalid_argument("--print-report: '" + value + "' must end in .pdf");
        aOptions.PrintReports.push_back(value);
        return true;
    }
    // Both options share the .pdf check and differ only in the list they fill. Each pair is
    // copied, but files still points into aOptions.
    for (auto [name, files] : {std::pair{"--print-graph", &aOptions.PrintGraphs},
                               std::pair{"--print-date-range", &aOptions.PrintDateRanges}}) {
        if (TakeValue(args, i, name, value)) {
            if (!HasExtension(value, "pdf"))
                throw std::invalid_argument(std::string(name) + ": '" + value + "' must end in .pdf");
            files->push_back(value);
            return true;
        }
    }
    return false;
}

std::string PictureOptionsUsage() {
    return "  --rose FILE            the wind rose and its legend as a picture (.png .bmp .svg .pdf);\n"
           "                         give it again for more files\n"
           "  --graph FILE           the class frequency charts as a picture (.png .bmp .svg .pdf);\n"
           "                         give it again for more files\n"
           "  --size PX              width of the picture in pixels, 1..20000 (default 1000; a --page\n"
           "                         bitmap: 150 dpi)\n"
           "  --title TEXT           a title above the rose; the first title line of the print page\n"
           "  --page FILE            the wind rose print page (.pdf .png .svg .bmp), title block and\n"
           "                         labels from the stored print preferences\n"
           "  --landscape            the landscape print page instead of the portrait one\n"
           "  --paper letter|a4      paper of --page and the printed reports (default: the locale's)\n"
           "  --print-report FILE    the printed frequency report (counts and normalized) as .pdf\n"
           "  --print-graph FILE     the printed class frequency charts as .pdf (File > Print > Graph)\n"
           "  --print-date-range FILE  the printed date range report as .pdf\n";
}

TPictureOutputsFunc PictureOutputs() {
    return gPictureOutputs;
}

void SetPictureOutputs(TPictureOutputsFunc aFunc) {
    gPictureOutputs = aFunc;
}

// True as soon as any drawn or printed output is asked for. That covers a rose, graph, page or
// print file, a KML folder, or a printed completeness report.
bool NeedsPictureOutputs(const TCliOptions& o) {
    return !o.Pictures.Roses.empty() || !o.Pictures.Graphs.empty() || !o.Pictures.Pages.empty() ||
           !o.Pictures.PrintReports.empty() || !o.Pictures.PrintGraphs.empty() ||
           !o.Pictures.PrintDateRanges.empty() || !o.Kml.Folder.empty() ||
           !o.PrintCompleteness.empty();
}

bool NeedsPictureOutputs(const std::vector<std::string>& aArgs) {
    const TCliParseResult parsed = ParseCommandLine(aArgs);
    return parsed.Action == TCliAction::caRun && NeedsPictureOutputs(parsed.Options);
}

std::vector<std::string> PictureHelperCandidates(const std::string& aSelfPath) {
    std::vector<std::string> candidates;
    // A non-empty KAVREL_PICTURES is tried first, ahead of the four places beside the running
    // program.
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
        // Returns only when the start fails, and the loop then moves on to the next candidate.
        execv(path.c_str(), args.data());
        // Found but not startable: try the next place.
    }
    aErr << "kavrel: " << aWhat << " needs the program kavrel-pictures, which was found in none of:";
    for (const std::string& path : candidates)
        aErr << "\n  " << path;
    aErr << "\n";
    return 1;
}
