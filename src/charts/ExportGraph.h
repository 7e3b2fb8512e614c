// The charts of the "&Graph" tab as a picture file, for `kavrel --graph FILE.(png|svg|pdf)` and the
// picture export.
//
// Qt Charts are widgets: the caller needs a QApplication, not only a QGuiApplication (with
// QT_QPA_PLATFORM=offscreen when there is no display); without one the export raises EPictureExport
// instead of crashing. From the command-line tool, after the processing run:
//     ExportGraphFile(*GlobalWindData, "out/graph.svg", 470, report.DisplayType, report.Knots,
//                     filesRead > 0, lastFormatName); // raises EPictureExport
#pragma once

#include "charts/kvrPesGraphFrame.h"

#include <string>

// Writes the charts at size x size pixels (a PDF page of that many pixels at 96 per inch) to a .png, .bmp,
// .svg or .pdf file, chosen by the extension. The file is replaced only when the picture was written
// whole. Raises EPictureExport (graphics/PictureExport.h).
void ExportGraphPicture(const TGraphContent& aContent, const std::string& aFileName, int aSize,
                        const TGraphPrintOptions& aOptions = {});

// The request the window would make for the tool's display (0 speed, 1 stability, 2 rain rate) and unit.
TGraphRequest GraphRequestFor(const WRData& aData, int aDisplayType, bool aKnots, bool aHasData,
                              const std::string& aFormatName);
void ExportGraphFile(const WRData& aData, const std::string& aFileName, int aSize, int aDisplayType,
                     bool aKnots, bool aHasData, const std::string& aFormatName);

// The same, computing the charts from the accumulator first.
void ExportGraph(const WRData& aData, const TGraphRequest& aRequest, const std::string& aFileName,
                 int aSize = 470);
