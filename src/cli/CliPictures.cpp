/*
 * Parses the four picture options --rose, --graph, --size and --title, then draws the rose and
 * chart pictures with Qt from the global wind data. ParsePictureOption reads one option at
 * position i and consumes one or two arguments. WritePictures first makes an offscreen
 * QApplication, kept in a static, and then writes the chart files. It then loads the stored rose
 * options and exports either a grid of period roses or the single rose. A single rose with no
 * counts is refused with an Exception.
 */
#include "cli/CliPictures.h"

#include "charts/ExportGraph.h"
#include "engine/KVRDATA.h"
#include "graphics/RoseGrid.h"
#include "graphics/RosePlotOptions.h"
#include "graphics/WindRose.h"
#include "reports/ReportOptions.h"
#include "services/Errlog.h"

#include <QApplication>

#include <charconv>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& aName,
               std::string& aValue) {
    const std::string& arg = args[i];
    if (arg == aName) {
        if (i + 1 >= args.size())
            throw std::invalid_argument(aName + " needs a value");
        aValue = args[++i];
        return true;
    }
    if (arg.size() > aName.size() && arg.compare(0, aName.size(), aName) == 0 && arg[aName.size()] == '=') {
        aValue = arg.substr(aName.size() + 1);
        return true;
    }
    return false;
}

bool HasPictureExtension(const std::string& aFile) {
    const auto dot = aFile.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = aFile.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "bmp" || ext == "svg" || ext == "pdf";
}

// Painting text needs a GUI application, and the charts are widgets, so a full one; the tool has no
// display, so it paints offscreen.
void EnsureGuiApplication() {
    // An existing instance, such as one a caller already made, is used as it is.
    if (QCoreApplication::instance())
        return;
    // A platform the user already set is kept. Only an unset or empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns on every start without a runtime folder; a private one in the temp folder will do.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // One folder per user id under the temp folder, for example kavrel-runtime-1000. The
        // variable is set only when the final permissions call, which makes the folder owner-only,
        // succeeds.
        const std::filesystem::path runtime =
            std::filesystem::temp_directory_path() / ("kavrel-runtime-" + std::to_string(getuid()));
        std::error_code ec;
        std::filesystem::create_directories(runtime, ec);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
        if (!ec)
            qputenv("XDG_RUNTIME_DIR", runtime.string().c_str());
    }
    // QApplication keeps references to argc and argv, so both are static and outlive it. The
    // static unique_ptr makes the application once and destroys it at program exit.
    static int argc = 1;
    static char name[] = "kavrel";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(argc, argv);
}

} // namespace

// Handles only --rose, --graph, --size and --title, and returns false for every other argument.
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
        const auto r = std::from_chars(value.data(), value.data() + value.size(), size);
        // from_chars rejects trailing text, so "800px" fails. An int overflow fails through r.ec
        // before the 1..20000 range check is made.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || size < 1 || size > 20000)
            throw std::invalid_argument("--size: '" + value + "' is not a width of 1..20000 pixels");
        aOptions.Size = size;
        return true;
    }
    if (TakeValue(args, i, "--title", value)) {
        aOptions.Title = value;
        return true;
    }
    return false;
}

std::string PictureOptionsUsage() {
    return "  --rose FILE            the wind rose and its legend as a picture (.png .bmp .svg .pdf);\n"
           "                         give it again for more files\n"
           "  --graph FILE           the class frequency charts as a picture (.png .bmp .svg .pdf);\n"
           "                         give it again for more files\n"
           "  --size PX              width of the picture in pixels, 1..20000 (default 1000)\n"
           "  --title TEXT           a title above the rose\n";
}

void WritePictures(const TPictureOptions& aPictures, const TReportOptions& aReport, bool aHasData,
                   const std::string& aFormatName, const TPeriodSplit* aPeriods) {
    // With neither roses nor graphs asked for, it returns before any Qt application is made.
    if (aPictures.Roses.empty() && aPictures.Graphs.empty())
        return;
    EnsureGuiApplication();
    // Graphs are written before any rose, so a graph file exists even when the rose below is empty
    // and throws. This path reads GlobalWindData, which must be set.
    for (const std::string& file : aPictures.Graphs)
        ExportGraphFile(*GlobalWindData, file, aPictures.Size, aReport.DisplayType, aReport.Knots, aHasData,
                        aFormatName);
    if (aPictures.Roses.empty())
        return;
    // Loaded before either branch, so the grid and the single rose both use the stored rose
    // options.
    LoadGlobalWindRoseOptions();
    if (aPeriods) {
        TRoseGrid grid(*aPeriods);
        grid.DisplayType = aReport.DisplayType;
        // FlowVector chooses the flow orientation, and otherwise the roses are drawn by direction.
        // Knots chooses the knots unit over metres per second.
        grid.Orientation = aReport.FlowVector ? roFlowVector : roDirection;
        grid.UnitType = aReport.Knots ? rutKnots : rutMS;
        grid.Title = QString::fromStdString(aPictures.Title);
        grid.Build();
        for (const std::string& file : aPictures.Roses)
            grid.Export(file, aPictures.Size);
        return;
    }
    TWindRoseDrawing rose;
    rose.fDisplayType = aReport.DisplayType;
    rose.Orientation = aReport.FlowVector ? roFlowVector : roDirection;
    rose.UnitType = aReport.Knots ? rutKnots : rutMS;
    rose.RainUse = GlobalWindData->RainUse;
    // The rose is drawn before IsEmpty is asked, so the check sees its counts.
    rose.ReDraw(true);
    // A rose without a single count is not written: scripts get the reason and a failing exit code.
    if (rose.IsEmpty())
        throw Exception("--rose " + aPictures.Roses.front() + ": " + rose.EmptyMessage().toStdString() +
                        " Nothing was written.");
    // Every --rose file receives the same drawing at the same width and title, and differs only in
    // its file name and format.
    for (const std::string& file : aPictures.Roses)
        rose.ExportPicture(file, aPictures.Size, QString::fromStdString(aPictures.Title));
}
