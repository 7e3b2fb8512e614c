/*
 * Turns the accumulated statistics into a chart picture. ExportGraphFile builds the request the
 * window would make. ExportGraph computes the chart content and loads the saved print options.
 * ExportGraphPicture checks the size and application type, then paints the content through
 * WritePicture on a square surface.
 */
#include "charts/ExportGraph.h"

#include "engine/KVRDATA.h"
#include "graphics/PictureExport.h"

#include <QApplication>
#include <QPainter>

void ExportGraphPicture(const TGraphContent& aContent, const std::string& aFileName, int aSize,
                        const TGraphPrintOptions& aOptions) {
    CheckPictureSize(aSize);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EPictureExport("The charts for \"" + aFileName + "\" need a QApplication (Qt Widgets).");
    TPictureLayout options;
    options.PdfDpi = 96; // the PDF page is laid out as the picture of aSize pixels
    WritePicture(
        aFileName, QSize(aSize, aSize), QStringLiteral("Class frequency charts"),
        [&](QPainter& painter, const TPictureSurface& surface) {
            const int side = surface.Size.width();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(QRect(0, 0, side, side), Qt::white);
            // PaintGraphsPicture lays the page out at a bounded size and scales it to this side,
            // so margins and texts keep their proportions at any picture size.
            PaintGraphsPicture(painter, aContent, side, aOptions);
        },
        options);
}

void ExportGraph(const WRData& aData, const TGraphRequest& aRequest, const std::string& aFileName,
                 int aSize) {
    ExportGraphPicture(ComputeGraphContent(aData, aRequest), aFileName, aSize, LoadGraphPrintOptions());
}

TGraphRequest GraphRequestFor(const WRData& aData, int aDisplayType, bool aKnots, bool aHasData,
                              const std::string& aFormatName) {
    TGraphRequest r;
    // Rain data takes unit index 3 whatever aKnots says; otherwise 0 is knots and 1 is metres per
    // second. ComputeGraphContent treats only 0 as knots.
    r.UnitIndex = aData.RainUse ? 3 : aKnots ? 0 : 1;
    r.DisplayType = aDisplayType;
    r.HasData = aHasData;
    r.HasStabilityData = GraphHasStabilityData(aData, aFormatName);
    return r;
}

void ExportGraphFile(const WRData& aData, const std::string& aFileName, int aSize, int aDisplayType,
                     bool aKnots, bool aHasData, const std::string& aFormatName) {
    ExportGraph(aData, GraphRequestFor(aData, aDisplayType, aKnots, aHasData, aFormatName), aFileName, aSize);
}
