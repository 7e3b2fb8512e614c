// A grid of small wind roses, one per period (season, month, hour band or year), on one sheet with one
// legend and one ring interval for all panels, so that the petals of two panels compare directly. Each
// panel is titled with its period and its hours; a period without hours gets an empty panel that says so.
#pragma once

#include "graphics/RosePlotOptions.h"
#include "graphics/WindRose.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class TPeriodSplit;

// Draws aText in aBox (centred unless aAlign says otherwise): wrapped, then smaller down to the sheet's
// floor (9 units), then cut with an ellipsis; nothing leaves the box.
void DrawFitted(QPainter& aCanvas, const QRectF& aBox, const QString& aText, double aPixels, bool aBold,
                int aAlign = Qt::AlignCenter, double aFloor = 9);

// The sheet is kRoseGridWidth units wide; its height follows from the rows.
constexpr double kRoseGridWidth = 1000;

class TRoseGrid {
public:
    explicit TRoseGrid(const TPeriodSplit& aPeriods);
    ~TRoseGrid();
    TRoseGrid(const TRoseGrid&) = delete;
    TRoseGrid& operator=(const TRoseGrid&) = delete;

    int DisplayType = rdtWindSpeed;
    int Orientation = roDirection;
    int UnitType = rutMS;
    bool RainUse = false;
    QString Title;   // above the grid; empty: "Wind roses by season" and the like
    QString Subject; // put before the title made when Title is empty (the station)
    // The whole period, for the legend and its calm line; null: GlobalWindData.
    WRData* Whole = nullptr;
    // A ring interval no smaller than this (percent), so that two grids compared share one scale.
    double LeastInterval = 0;

    // Builds one rose per period and the legend, with the largest interval any panel asks for.
    void Build();

    int Columns() const;
    int Rows() const;
    double IntervalPercent() const { return fInterval; }
    std::size_t PanelCount() const { return fPanels.size(); }
    // The square of panel i's rose and the panel's title, in sheet units.
    QRectF PanelRect(std::size_t i) const;
    QString PanelTitle(std::size_t i) const;
    bool PanelEmpty(std::size_t i) const;
    QString Caption() const; // below the grid: what the periods are and the shared ring interval
    // Above the grid: Title, else "Wind roses by month" after the Subject, with the years covered.
    QString HeadingText() const;
    QSizeF SheetSize() const;
    // The picture aWidth pixels wide: its height follows the sheet's ratio.
    QSize PictureSize(int aWidth) const;

    // Paints the sheet in the painter's current coordinates, one unit per sheet unit, on white.
    void Paint(QPainter& aCanvas);
    // Paints the sheet as large as fits in aArea (painter units), centred: the window's view and the
    // printed page.
    void PaintFitted(QPainter& aCanvas, const QRectF& aArea);
    // The rings of every panel closer together (the petals grow) or further apart, in the steps of the
    // single rose's zoom; the scale stays one for all panels.
    void ZoomIn();
    void ZoomOut();
    // width x (width scaled by the sheet's ratio) pixels.
    QImage Bitmap(int aWidth);
    QByteArray Svg(int aWidth);
    // FILE.png, .bmp, .svg or .pdf, replaced only when written whole; raises EPictureExport.
    void Export(const std::string& aFileName, int aWidth);

private:
    void PaintScaled(QPainter& aCanvas, double aWidth);
    void SetInterval(double aPercent);

    const TPeriodSplit& fPeriods;
    std::vector<std::unique_ptr<TWindRoseDrawing>> fPanels;
    std::unique_ptr<TWindRoseDrawing> fLegend;
    TWindRoseOptions fPanelOptions; // the global options with a type large enough for small roses
    double fInterval = 0;
};
