// The wind rose and its legend: two drawing objects built from the statistics by ReDraw, and the state
// that builds, zooms and exports them. The main window owns one TWindRoseDrawing and shows its two drawing
// spaces; the command-line tool uses the same object without a window.
#pragma once

#include "engine/DisplayedSectors.h"
#include "graphics/PictureExport.h"
#include "graphics/RosePlotOptions.h"
#include "graphics/ds2d.h"

#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class WRData;
class TWindRoseDrawing;

// Displays of the rose.
enum TRoseDisplayType { rdtWindSpeed = 0, rdtStability = 1, rdtRainRate = 2 };
// Items of the orientation and unit choices.
enum TRoseOrientation { roDirection = 0, roFlowVector = 1 };
enum TRoseUnitType { rutKnots = 0, rutMS = 1 };

// The rose: radii in logical units, computed once by ReDraw; colours, labels and options are read when
// it paints.
class TWindRoseObj : public tdrawingobject {
public:
    explicit TWindRoseObj(const TWindRoseDrawing& owner);

    // [0] the centre circle, [1..5] the five rings.
    std::array<std::int32_t, 6> Rings{};
    // [sector][layer] outer radius of the layer; layer 0 holds all classes together, layer C-1 the first
    // class alone. A value <= 0 is not drawn.
    std::array<std::array<std::int32_t, 9>, 36> Vectors{};
    std::int32_t UniformShift = 0; // inner radius of uniform bars, 0 for wedges

    void Draw(QPainter& drawCanvas, TDrawSpace2D& space) override;
    const char* ClassName() const override { return "TWindRoseObj"; }

    // Outline of one drawn layer (wedge or bar) of sector n with outer radius v, in logical units.
    QPainterPath PetalPath(int n, std::int32_t v) const;

private:
    const TWindRoseDrawing& fOwner;
    // Hatch lines cut to each layer cost far more than the layer itself; they are kept per layer while
    // the device unit and the brush stay the same, so repaints only replay them.
    struct HatchCacheEntry {
        int code = -1;
        QPainterPath path;
    };
    std::array<HatchCacheEntry, 36 * 9> fHatchCache{};
    double fHatchUnit = 0;
};

// The class legend.
class TScaleObj : public tdrawingobject {
public:
    explicit TScaleObj(const TWindRoseDrawing& owner);

    std::array<std::int32_t, 10> Cones{};

    void Draw(QPainter& drawCanvas, TDrawSpace2D& space) override;
    const char* ClassName() const override { return "TScaleObj"; }

private:
    const TWindRoseDrawing& fOwner;
};

// One step of Zoom In and Zoom Out on the ring interval (percent of the hours): finer steps below 2 %,
// never above 20 %.
double ZoomedInInterval(double aPercent);
double ZoomedOutInterval(double aPercent);

class TWindRoseDrawing {
public:
    TWindRoseDrawing();
    ~TWindRoseDrawing();
    TWindRoseDrawing(const TWindRoseDrawing&) = delete;
    TWindRoseDrawing& operator=(const TWindRoseDrawing&) = delete;

    // The two drawing spaces: the rose and the legend.
    TDrawSpace2D DrawSpace2D1;
    TDrawSpace2D DrawSpace2D2;
    TTransform transform;
    DrawingObjectList DrawObjs;
    DrawingObjectList ScaleObjs;

    double fIntervalSize = 0; // ring interval, percent of all records
    int fDisplayType = rdtWindSpeed;
    bool RainUse = false;
    int Orientation = roDirection;
    int UnitType = rutMS;
    // Calm figure shown in the legend; empty shows the calm frequency of the data.
    std::string CalmText;

    // Sources, each nullptr for the process-wide one (GlobalWindData, GlobalWindDirections,
    // CurrentWindClasses, GlobalWindRoseOptions).
    WRData* Data = nullptr;
    TWindDirections* Directions = nullptr;
    const TWindClasses* Classes = nullptr;
    TWindRoseOptions* Options = nullptr;

    // Rebuilds both objects from the statistics and asks both spaces to repaint. With aCalcSacle the
    // ring interval is computed again from the scaling options.
    void ReDraw(bool aCalcSacle);
    // Height of the legend's drawing for a width of 1: the legend is laid out on a square of its width
    // and runs on below it, so the window gives it at least this height per unit of width.
    double LegendAspect() const;
    void ZoomInClick();
    void ZoomOutClick();
    // (bearing in degrees, magnitude in records) of the sum of the direction totals.
    std::pair<double, double> ResultantVector() const;
    // Ring interval, percent, as the scaling options ask for it.
    double IntervalPercent() const;
    // Text of ring k (1..5): hours in Count scaling, else the percentage.
    QString RingLabel(int k) const;
    int GetWindClassesCount() const;
    int GetValue(int AI, int AJ) const;
    // No count in any class of any sector: the rose says so instead of showing an empty grid.
    bool IsEmpty() const;
    QString EmptyMessage() const;

    TWindRoseObj* RoseObject() const { return fRose.get(); }
    TScaleObj* ScaleObject() const { return fScale.get(); }

    // The rose and legend sheet as a file (png, bmp, svg, pdf) or a bitmap; see PictureExport.h.
    void ExportPicture(const std::string& fileName, int size, const QString& title = {});
    QImage Bitmap(int width, const QString& title = {});

    // Accessors that resolve the sources.
    const WRData* DataSource() const;
    const TWindDirections* DirectionsSource() const;
    const TWindClasses& ClassesSource() const;
    const TWindRoseOptions& OptionsSource() const;
    int SectorCount() const;
    // Sector shift of the flow-vector orientation: position AJ shows data sector (AJ + shift) mod N.
    int OrientationShift() const;
    // Angles at which position AJ is drawn: its data sector's, turned by 180 degrees for the flow vector.
    TWindSector DisplayedSector(int AJ) const;
    bool OnlyAKSLoaded() const;
    bool DispersionFileLoaded() const;
    std::string CalmCaption() const;

private:
    std::unique_ptr<TWindRoseObj> fRose;
    std::unique_ptr<TScaleObj> fScale;
};

// Logical units per device unit for pens: a picture's lines keep their thickness relative to the picture
// on every device. A device width of 0 or less (a window not laid out yet) counts as one unit.
int RosePenScale(int logicalWidth, int deviceWidth);
