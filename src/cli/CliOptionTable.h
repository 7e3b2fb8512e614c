#pragma once
// Every option of kavrel in one table (cli/CliOptionTable.cpp): its name, the value it takes, the group it is
// listed under, its help, and which program carries it out. Made from it: the grammar of both commands
// (TokenizeCommandLine: "--name VALUE", "--name=VALUE", "--" before files), the usage text, the hand-over to
// the twin programs, the bash completion and the manual's option list (both written at build time by
// tools/make_option_docs.cpp).
//
// Adding an option:
//   1. its TCliOptionId below and its row in kCliOptions (cli/CliOptionTable.cpp), in the group and place it
//      is to be listed;
//   2. what it does: its case in ApplyRunOption (cli/CliOptions.cpp) for a run, or in ApplyImportOption
//      (cli/sheets/CliImportSheetRun.cpp) for the import; the compiler names a forgotten case;
//   3. an option whose output is drawn: Program cpPictures, and the drawing in cli/pictures/ (see
//      cli/CliPictureEntry.h).
// Nothing here knows Qt or the workbook libraries: kavrel links neither.

#include <string>
#include <vector>

enum TCliOptionId {
    // A run (the default command).
    coSectors, coClasses, coDays, coHours, coYears, coHoursFile, coUnits, coDisplay, coOrientation,
    coPrecipitationIntensity, coDispersionClass, coOnlyRainHours, coPrecipitation, coMetricHuswo,
    coSummary, coPercent, coDegrees, coCompass, coReport, coCsvCount, coCsvDist, coRunId, coErrors, coBy,
    coCompleteness, coCompletenessThreshold, coCompletenessCsv, coHoursCsv,
    coVersus, coConcurrent, coLabelA, coLabelB,
    coRose, coGraph, coSize, coTitle, coPage, coLandscape, coPaper, coPrintReport, coPrintGraph,
    coPrintDateRange, coPrintCompleteness,
    coKml, coLat, coLon,
    coImportStations,
    coJson, coListFormats, coMakeDemo, coVersion, coHelp,
    coLater, // taken by a later version of the tool: refused with a message saying so
    // The spreadsheet import (--import-sheet BOOK ...).
    coImportSheet, coSheetColumns, coSheetMissing, coSheetSpeedUnit, coSheetPrecipitationUnit,
    coSheetFirstRow, coSheetLastRow, coSheetHours0023, coSheetCsvSeparator, coSheetDecimalComma,
    coSheetStation, coSheetName, coSheetState, coSheetLat, coSheetLon, coSheetTz, coSheetElevation,
    coSheetOut,
};

// The command an option belongs to: a run of met files, or the import (which --import-sheet starts).
enum TCliCommand { ccRun, ccImportSheet };

// What the value is, for the completion: none (a switch), free text, a choice, a file, a folder.
enum TCliValueKind { cvNone, cvText, cvChoice, cvFile, cvFolder };

// Which program carries the option out: kavrel itself, its twin with Qt that draws (kavrel-pictures), or the
// twin with the workbook libraries that imports (kavrel-sheets; see cli/CliPictureEntry.h).
enum TCliProgram { cpKavrel, cpPictures, cpSheets };

enum TCliGroup { cgInput, cgTables, cgCompare, cgPictures, cgGoogleEarth, cgStations, cgOutput, cgNone };

struct TCliOptionRow {
    TCliOptionId Id;
    const char* Name;    // "--sectors"
    const char* Value;   // the value as the help shows it ("N"); nullptr for a switch
    TCliValueKind Kind;
    const char* Choices; // cvChoice: the values offered, space separated
    TCliCommand Command;
    TCliGroup Group;     // cgNone: not listed
    TCliProgram Program;
    const char* Help;    // lines of the usage text, '\n' between them
    const char* Manual = nullptr; // the manual's text, when it says more than the help
};

struct TCliGroupRow {
    TCliGroup Group;
    const char* Title;       // "Input and filters"
    const char* HelpTitle;   // the heading in --help, when it says more than the title
    const char* ManualNote;  // a paragraph after the group's options in the manual
};

const std::vector<TCliOptionRow>& CliOptionTable();
const std::vector<TCliGroupRow>& CliGroupTable();
const TCliOptionRow& CliOption(TCliOptionId aId);

// One option as given on the command line.
struct TGivenOption {
    const TCliOptionRow* Row = nullptr;
    std::string Value; // empty for a switch
};

struct TTokenizedLine {
    TCliCommand Command = ccRun;
    std::vector<TGivenOption> Options; // in the order given
    std::vector<std::string> Files;    // the arguments that are no option, and all after "--"
    std::string Error;                 // the first argument that is no option of the command, or lacks its value
};

// The command the arguments ask for: the import when --import-sheet is among the options.
TCliCommand CommandOf(const std::vector<std::string>& aArgs);
// Splits aArgs (without the program name) into the options of their command and the files.
TTokenizedLine TokenizeCommandLine(const std::vector<std::string>& aArgs);

// The usage text of the options, grouped; the import's options under --import-sheet.
std::string OptionUsageText();
// The manual's option list (Markdown, one "##" section per group).
std::string OptionManualMarkdown();
// The bash completion of kavrel: options, and the values of the options that take choices, files or folders.
std::string OptionBashCompletion();
