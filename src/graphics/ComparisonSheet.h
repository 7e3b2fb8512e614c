// Two data sets side by side: the rose of set A and the rose of set B on one ring interval with one
// legend, and under them both direction frequencies as outlines on one polar plot, beside the figures
// that sum the comparison up. The command line's --rose with --versus, the comparison page and the
// window's Comparison tab all paint this sheet.
#pragma once

#include "graphics/RosePlotOptions.h"
#include "graphics/WindRose.h"
#include "reports/DataSetComparison.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QPainter;

// The sheet is kComparisonSheetWidth units wide.
constexpr double kComparisonSheetWidth = 1000;

// Colours and pens of the two outlines: told apart by the dash as well, so that a grey print keeps them.
QColor ComparisonSetColor(int aSet);

class TComparisonSheet {
public:
    // The accumulators are those the comparison was made from; neither is owned.
    TComparisonSheet(const TDataSetComparison& aComparison, WRData& aA, WRData& aB);
    ~TComparisonSheet();
    TComparisonSheet(const TComparisonSheet&) = delete;
    TComparisonSheet& operator=(const TComparisonSheet&) = delete;

    int DisplayType = rdtWindSpeed;
    int Orientation = roDirection;
    int UnitType = rutMS;
    bool RainUse = false;
    QString Title; // above the roses; empty: "<A> compared with <B>"
    // Without the legend column the roses take the whole width (a page shows the legend in a box of
    // its own: LegendSpace).
    bool ShowLegend = true;
    // Every text this many times its size on a picture: a page prints the sheet smaller than a picture
    // shows it, and its type must stay legible there.
    double TextScale = 1;
    // A page says the title and the figures in boxes of its own: the sheet then leaves them out.
    bool ShowHeading = true;
    bool ShowFigures = true;

    // Builds both roses with the larger ring interval either asks for, and the legend.
    void Build();

    double IntervalPercent() const { return fInterval; }
    QSizeF SheetSize() const;
    QSize PictureSize(int aWidth) const;
    TDrawSpace2D* LegendSpace() const { return fLegend ? &fLegend->DrawSpace2D2 : nullptr; }
    QRectF RoseRect(int aSet) const; // 0: A, 1: B; the rose's square in sheet units
    QRectF OutlineRect() const;      // the polar plot's square
    QRectF FiguresRect() const;      // the figures beside it
    QString HeadingText() const;
    QString PanelTitle(int aSet) const;
    // The figures beside the outlines, one a line.
    QStringList FigureLines() const;
    QString Caption() const;
    // Ring step of the outline plot, percent of the non-calm hours, and its outer ring.
    double OutlineStep() const;
    double OutlineOuter() const;

    // Paints the sheet in the painter's current coordinates, one unit per sheet unit, on white.
    void Paint(QPainter& aCanvas);
    QImage Bitmap(int aWidth);
    QByteArray Svg(int aWidth);
    // FILE.png, .bmp, .svg or .pdf, replaced only when written whole; raises EPictureExport.
    void Export(const std::string& aFileName, int aWidth);

private:
    double PanelCell() const;
    double Floor() const { return 9 * TextScale; } // the smallest text, sheet units
    double HeadingHeight() const;
    double PanelTitleHeight() const;
    double CaptionHeight() const;
    void PaintOutlines(QPainter& aCanvas, const QRectF& aSquare) const;

    const TDataSetComparison& fComparison;
    WRData& fA;
    WRData& fB;
    std::unique_ptr<TWindRoseDrawing> fRoses[2];
    std::unique_ptr<TWindRoseDrawing> fLegend;
    TWindRoseOptions fPanelOptions;
    double fInterval = 0;
};
