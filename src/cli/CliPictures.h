#pragma once
// The picture options of kavrel: --rose FILE, --graph FILE, --size PX, --title TEXT, and the printed
// outputs --page FILE [--landscape] [--paper letter|a4], --print-report FILE, --print-graph FILE,
// --print-date-range FILE: what File > Print makes, each through the window's own code. Parsed with the other
// options (cli/CliOptions.cpp); drawing happens in cli/pictures/ (see CliPictureEntry.h).

#include <string>
#include <vector>

struct TReportOptions;
struct TReportHeader;
struct TRunSummary;
class TProcessingRun;
class TFrequencyTable;
class TPeriodSplit;

struct TPictureOptions {
    std::vector<std::string> Roses;  // --rose FILE.(png|bmp|svg|pdf), repeatable
    std::vector<std::string> Graphs; // --graph FILE.(png|bmp|svg|pdf), repeatable: the class charts
    int Size = 1000;                 // --size PX: width of the picture in pixels (1..20000)
    bool SizeGiven = false;          // --size was given: also the width of a --page bitmap
    std::string Title;               // --title TEXT: drawn above the rose
    std::vector<std::string> Pages;  // --page FILE.(pdf|png|svg|bmp): the wind rose print page
    bool Landscape = false;          // --landscape: the landscape page
    std::string Paper;               // --paper letter|a4; empty: the locale's paper
    std::vector<std::string> PrintReports; // --print-report FILE.pdf: the printed frequency report
    std::vector<std::string> PrintGraphs;     // --print-graph FILE.pdf: the printed class frequency charts
    std::vector<std::string> PrintDateRanges; // --print-date-range FILE.pdf: the printed date range report
};

// Draws the current statistics as the window would and writes the pictures asked for; raises an
// Exception naming the file that could not be written.
// aHasData: at least one file was read; aFormatName: the label of the last format read. With aPeriods
// each --rose file gets the grid of the periods' roses instead of the single rose, headed by aStation.
void WritePictures(const TPictureOptions& aPictures, const TReportOptions& aReport, bool aHasData = true,
                   const std::string& aFormatName = {}, const TPeriodSplit* aPeriods = nullptr,
                   const std::string& aStation = {});

// Writes the print page and the printed report files asked for; raises an Exception naming the file
// that could not be written. The page's title is --title, the rest comes from the stored preferences.
// A GUI application for painting text, made on first use (offscreen when there is no display).
void EnsureGuiApplication();
void WritePrintOutputs(const TPictureOptions& aPictures, const TReportOptions& aReport, const TProcessingRun& aRun,
                       const TRunSummary& aSummary, const TFrequencyTable& aTable, const TReportHeader& aHeader);
