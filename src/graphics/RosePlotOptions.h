// The look of the wind rose: grid, petals, resultant vector, labels and ring scaling, with the class
// palettes and the colour interpolation the options dialog offers.
#pragma once

#include "graphics/ds2d.h"

#include <array>
#include <string>
#include <vector>

// Font style set stored by index: 0 normal, 1 bold, 2 italic, 3 bold italic (the index is the bit set).
enum TRoseFontStyle { rfsNormal = 0, rfsBold = 1, rfsItalic = 2, rfsBoldItalic = 3 };

// Ring scaling modes.
enum TRoseScaling { rsAuto = 0, rsPercentage = 1, rsCount = 2 };

class TWindRoseOptions {
public:
    TWindRoseOptions();

    // Stored as in the settings: pen styles, petal size, font style and grid sectors by index (-1 when
    // a value that is not in the list was set).
    bool FGridShow = true;
    TGraphColor FGridColor = clGraphNavy;
    int FGridPenWidth = 1;
    int FGridPenStyle = 2;
    int FPetalsSize = 0;
    bool FResultantVectorShow = false;
    TGraphColor FResultantVectorColor = clGraphRed;
    int FResultantVectorPenWidth = 2;
    int FResultantVectorPenStyle = 0;
    std::string FFontName = "Arial";
    int FFontSize = 8;
    int FFontStyles = 0;
    TGraphColor FFontColor = clGraphBlack;
    bool FLabelShow = true;
    int FGridSectors = 0;
    int fScalingCount = 100;
    int fScalingPerc = 25;
    int fScaling = rsAuto;
    bool fPetalsUniform = false;

    bool GridShow() const { return FGridShow; }
    void SetGridShow(bool v) { FGridShow = v; }
    TGraphColor GridColor() const { return FGridColor; }
    void SetGridColor(TGraphColor v) { FGridColor = v; }
    int GridPenWidth() const { return FGridPenWidth; }
    void SetGridPenWidth(int v) { FGridPenWidth = v; }
    Qt::PenStyle GridPenStyle() const { return PenStyleOfIndex(FGridPenStyle); }
    void SetGridPenStyle(Qt::PenStyle v) { FGridPenStyle = IndexOfPenStyle(v); }
    double PetalsSize() const;
    void SetPetalsSize(double v);
    bool ResultantVectorShow() const { return FResultantVectorShow; }
    void SetResultantVectorShow(bool v) { FResultantVectorShow = v; }
    TGraphColor ResultantVectorColor() const { return FResultantVectorColor; }
    void SetResultantVectorColor(TGraphColor v) { FResultantVectorColor = v; }
    int ResultantVectorPenWidth() const { return FResultantVectorPenWidth; }
    void SetResultantVectorPenWidth(int v) { FResultantVectorPenWidth = v; }
    Qt::PenStyle ResultantVectorPenStyle() const { return PenStyleOfIndex(FResultantVectorPenStyle); }
    void SetResultantVectorPenStyle(Qt::PenStyle v) { FResultantVectorPenStyle = IndexOfPenStyle(v); }
    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& v) { FFontName = v; }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int v) { FFontSize = v; }
    // Bit set of TRoseFontStyle; a stored index outside 0..3 reads as normal.
    int FontStyles() const { return FFontStyles >= 0 && FFontStyles <= 3 ? FFontStyles : rfsNormal; }
    void SetFontStyles(int v) { FFontStyles = v >= 0 && v <= 3 ? v : -1; }
    TGraphColor FontColor() const { return FFontColor; }
    void SetFontColor(TGraphColor v) { FFontColor = v; }
    bool LabelShow() const { return FLabelShow; }
    void SetLabelShow(bool v) { FLabelShow = v; }
    int GridSectors() const;
    void SetGridSectors(int v);
    int ScalingCount() const { return fScalingCount; }
    void SetScalingCount(int v) { fScalingCount = v < 10 ? 100 : v; }
    int ScalingPerc() const { return fScalingPerc; }
    void SetScalingPerc(int v) { fScalingPerc = v <= 0 ? 25 : v; }
    int Scaling() const { return fScaling; }
    void SetScaling(int v) { fScaling = v; }
    bool PetalsUniform() const { return fPetalsUniform; }
    void SetPetalsUniform(bool v) { fPetalsUniform = v; }

    void SetGridDefault();
    void SetResultantVectorDefault();

    // Every value from key "WindRoseOptions" of the hive aHiveName when it has that key, otherwise from
    // section "WindRoseOptions" of the INI file aFileName; a missing value reads as its default.
    void LoadFromFile(const std::string& aFileName, const std::string& aHiveName);
    // Writes all nineteen values to key "WindRoseOptions" of the hive and commits it.
    void SaveToFile(const std::string& aHiveName) const;

    static Qt::PenStyle PenStyleOfIndex(int index);
    static int IndexOfPenStyle(Qt::PenStyle style);
};

// The process-wide options, created with the program and read by the rose at paint time.
extern TWindRoseOptions GlobalWindRoseOptions;
// Start-up: loads GlobalWindRoseOptions from the user settings, falling back to "kavrel.ini".
void LoadGlobalWindRoseOptions();

// One row of the class colour grid: colour 0x00BBGGRR, brush code and whether the user set it.
struct TRoseClassRow {
    TGraphColor Color = clGraphWhite;
    int Brush = 7;
    bool IsSet = true;
};

struct TRosePalette {
    const char* Name;
    std::array<TGraphColor, 9> Colors; // 0x00BBGGRR
    std::array<int, 9> Brushes;
};

// "Contrast", "Earth", "Rainbow", "Peacock", "Grayscale" and "Hatch", in the order the dialog lists them.
const std::vector<TRosePalette>& RosePalettes();
// The palette whose first rows match the given colours and brushes exactly, or -1.
int FindRosePalette(const std::vector<TRoseClassRow>& rows);

// Spreads the set colours evenly over all rows (every row becomes set). Nothing changes when every row is
// already set; with no set colour every row becomes white.
void InterpolateRoseColors(std::vector<TRoseClassRow>& rows);

// Default ring scaling values offered for the data: aTotal records including erroneous ones and aMax the
// largest direction total.
int DefaultScalingPercent(int aTotal, int aMax, int currentPercent);
int DefaultScalingCount(int aTotal, int aMax, int currentCount);

// Whether a new start angle x of a sector lies strictly between its neighbours' starts lo and hi (the
// range may wrap through north).
bool SectorStartAngleAccepted(double lo, double hi, double x);
