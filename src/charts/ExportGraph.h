// The charts of the "&Graph" tab as a picture file, for `kavrel --graph FILE.(png|svg|pdf)` and the
// picture export.
//
// Qt Charts are widgets: the caller needs a QApplication (with QT_QPA_PLATFORM=offscreen when there is
// no display). From the command-line tool, after the processing run:
//     TGraphRequest req;
//     req.UnitIndex = knots ? 0 : 1;  // 3 in precipitation mode
//     req.DisplayType = display;      // 0 speed, 1 stability, 2 rain rate
//     req.HasData = filesRead > 0;
//     req.HasStabilityData = GraphHasStabilityData(*GlobalWindData, lastFormatName);
//     ExportGraph(*GlobalWindData, req, "out/graph.svg", 470); // raises EPictureExport
#pragma once

#include "charts/kvrPesGraphFrame.h"

#include <string>

// Writes the charts at size x size pixels (a PDF page of that many pixels at 96 per inch) to a .png, .bmp,
// .svg or .pdf file, chosen by the extension. The file is replaced only when the picture was written
// whole. Raises EPictureExport (graphics/PictureExport.h).
void ExportGraphPicture(const TGraphContent& aContent, const std::string& aFileName, int aSize,
                        const TGraphPrintOptions& aOptions = {});

// The same, computing the charts from the accumulator first.
void ExportGraph(const WRData& aData, const TGraphRequest& aRequest, const std::string& aFileName,
                 int aSize = 470);
