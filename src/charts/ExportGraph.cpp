#include "charts/ExportGraph.h"

#include "engine/KVRDATA.h"
#include "graphics/PictureExport.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

void ExportGraphPicture(const TGraphContent& aContent, const std::string& aFileName, int aSize,
                        const TGraphPrintOptions& aOptions) {
    CheckPictureSize(aSize);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EPictureExport("The charts for \"" + aFileName + "\" need a QApplication (Qt Widgets).");
    const QString path = QString::fromStdString(aFileName);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext != "png" && ext != "bmp" && ext != "svg" && ext != "pdf")
        throw EPictureExport("Unknown picture type \"" + aFileName + "\": use .png, .bmp, .svg or .pdf.");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EPictureExport("Cannot write \"" + aFileName + "\": " + file.errorString().toStdString());
    auto paint = [&](QPaintDevice& device, int side) {
        QPainter painter;
        if (!painter.begin(&device)) {
            file.cancelWriting();
            throw EPictureExport("The picture \"" + aFileName + "\" could not be started.");
        }
        painter.fillRect(QRect(0, 0, side, side), Qt::white);
        PaintGraphsPicture(painter, aContent, side, aOptions);
        painter.end();
    };
    if (ext == "svg") {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(aSize, aSize));
        generator.setViewBox(QRect(0, 0, aSize, aSize));
        generator.setTitle(QStringLiteral("Class frequency charts"));
        paint(generator, aSize);
    } else if (ext == "pdf") {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kavrel View"));
        writer.setPageSize(QPageSize(QSizeF(aSize * 72.0 / 96.0, aSize * 72.0 / 96.0), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(96);
        paint(writer, writer.width());
    } else {
        const QImage image = RenderGraphsImage(aContent, aSize, aOptions);
        if (!image.save(&file, ext == "png" ? "PNG" : "BMP")) {
            file.cancelWriting();
            throw EPictureExport("Cannot write \"" + aFileName + "\".");
        }
    }
    if (!file.commit())
        throw EPictureExport("Cannot write \"" + aFileName + "\": " + file.errorString().toStdString());
}

void ExportGraph(const WRData& aData, const TGraphRequest& aRequest, const std::string& aFileName,
                 int aSize) {
    ExportGraphPicture(ComputeGraphContent(aData, aRequest), aFileName, aSize, LoadGraphPrintOptions());
}

TGraphRequest GraphRequestFor(const WRData& aData, int aDisplayType, bool aKnots, bool aHasData,
                              const std::string& aFormatName) {
    TGraphRequest r;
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
