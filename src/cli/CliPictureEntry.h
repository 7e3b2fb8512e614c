#pragma once
// kavrel starts without Qt and without the workbook libraries. Reading, counting, the summary, JSON, reports
// and CSV tables need neither, and loading Qt Widgets, Charts and OpenGL, or liborcus with boost and its
// compressors and FreeXL, costs more than reading a large file. What runs in the twin program
// "kavrel-pictures" (the same tool, built from the same sources, linked with the Qt layers and the import):
//   - everything that is drawn: the rose and chart pictures, print pages, the KML export whose petals follow
//     the saved rose options (the picture entry, cli/pictures/);
//   - the spreadsheet import, --import-sheet (the import entry, cli/sheets/, see cli/CliImportSheet.h).
// When the command line asks for either, kavrel replaces itself by the twin with the same arguments
// (ExecPictureHelper); the twin does the whole run. The import goes to a third build of the same tool,
// "kavrel-sheets", which links the import without Qt and so starts at once (ExecImportHelper); where that
// is not installed, kavrel-pictures imports.
//
// Where the twin is looked for, relative to the running kavrel (first found wins):
//   $KAVREL_PICTURES (a full path), <dir of kavrel>/kavrel-pictures, <dir>/../libexec/kavrel/kavrel-pictures,
//   <dir>/../libexec/kavrel-pictures, <dir>/../lib/kavrel/kavrel-pictures.
//
// Adding an output that draws (say --foo FILE):
//   1. its row in the option table with Program cpPictures (cli/CliOptionTable.cpp), so that kavrel hands the
//      run over, and its case in ApplyRunOption (cli/CliOptions.cpp) storing it in TCliOptions;
//   2. draw it in WritePictureOutputs() (cli/pictures/PictureOutputs.cpp, Qt side) from the TPictureJob.
// Nothing under cli/ outside cli/pictures/ may include a Qt header, and nothing outside cli/sheets/ may
// include a workbook header: kavrel links neither.

#include <iosfwd>
#include <string>
#include <vector>

class TProcessingRun;
class WRData;
class TFrequencyTable;
struct TCliOptions;
struct TReportOptions;
struct TDataSetComparison;

// What the picture outputs draw from: the run after every file was read and filtered.
struct TPictureJob {
    const TCliOptions& Options;
    const TReportOptions& View; // the display, unit and orientation in force (Knots resolved)
    TProcessingRun& Run;
    WRData& Data;
    const TFrequencyTable& Table; // the count table of View
    std::ostream& Err;
    // --versus: set B and the comparison; --rose and --page then draw both sets.
    const TDataSetComparison* Comparison = nullptr;
    TProcessingRun* RunB = nullptr;
    WRData* DataB = nullptr;
};

// Writes every drawn output the options ask for. Raises an Exception naming a picture file that could
// not be written (the tool then stops with exit code 1 before the summary); returns the exit code of the
// outputs that report their own failures (the KML export: 0 or 1; a rose with no petal asked for with
// --rose, --page or --kml: kExitEmptyRose).
using TPictureOutputsFunc = int (*)(const TPictureJob& aJob);

// Set by the Qt side when it is linked in (kavrel-pictures, the tests); null in kavrel.
TPictureOutputsFunc PictureOutputs();
void SetPictureOutputs(TPictureOutputsFunc aFunc);

// The options ask for something that is drawn.
bool NeedsPictureOutputs(const TCliOptions& aOptions);
// The same, from the command line (false for a line that does not parse: kavrel reports that itself).
bool NeedsPictureOutputs(const std::vector<std::string>& aArgs);

// Where kavrel-pictures may be, for the running program at aSelfPath (in the order tried).
std::vector<std::string> PictureHelperCandidates(const std::string& aSelfPath);
// Where the import may run: kavrel-sheets ($KAVREL_SHEETS, then the places above), then kavrel-pictures.
std::vector<std::string> ImportHelperCandidates(const std::string& aSelfPath);
// Replaces this process by kavrel-pictures with the same arguments. Returns only when that fails,
// with exit code 1 after telling aErr that aWhat needs the twin and where it looked.
int ExecPictureHelper(int argc, char** argv, std::ostream& aErr,
                      const char* aWhat = "drawing pictures, pages and the KML export");
// The same for the spreadsheet import, with ImportHelperCandidates.
int ExecImportHelper(int argc, char** argv, std::ostream& aErr);
