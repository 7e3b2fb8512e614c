#pragma once
// The two frequency grids (counts and normalized values) as texts and numbers, for the current display,
// unit, orientation and percentage mode. The window's grids, the reports, the CSV export and the
// command-line tool all show what this model computes; it only reads the accumulator.

#include <string>
#include <vector>

#include "engine/DisplayedSectors.h"
#include "reports/ReportFile.h"

class WRData;
class TDateRangeContainer;

// fDisplayType of the main window.
enum TDisplayType { dtWindSpeed = 0, dtStability = 1, dtRainRate = 2 };

// Rows below the sectors. The rain-rate display has a row for the hours its sector rows cannot hold:
// calm and rotating winds (no direction) and records without a rain value; precipitation mode one for
// the rain hours whose wind was calm.
enum TSummaryRow { srSubTotal, srCalmRain, srCalmWind, srCalms, srMissing, srTotal };

// Which grid: "Frequency Count" or "Frequency Distribution".
enum TFrequencyGrid { fgCount, fgDistribution };

// View state the main window holds; everything here changes the presentation only.
struct TFrequencyView {
    int DisplayType = dtWindSpeed;
    bool RainUse = false;    // precipitation counted in place of wind speed
    bool Knots = false;      // unit choice: item 0 "Knots", item 1 "m/s"
    bool FlowVector = false; // orientation: "Flow Vector (blowing to)"
    bool Percents = false;   // "% On"
    bool Degrees = true;     // direction labels in degrees (PrintWindDirDegrees), else compass names
    std::string DecimalSeparator = "."; // the user's; the core knows no locale
};

// The header captions of the grids after a dispersion-class file.
extern const char* const AKTKnotCaptions[9];
extern const char* const AKTSpeedCaptions[9];
extern const char* const StabilityCaptions[7];
extern const char* const DispersionClassCaptions[7];

class TFrequencyTable {
public:
    // Reads aData and aDirections (the sector count of the counting) and CurrentWindClasses. The
    // accumulator's rain-rate mode should follow the display (the window sets it with the display); the
    // figures of the rain-rate display do not depend on it.
    TFrequencyTable(const WRData& aData, const TWindDirections& aDirections, const TFrequencyView& aView);

    const WRData& Data() const { return fData; }
    const TWindDirections& Directions() const { return fDirections; }
    const TFrequencyView& View() const { return fView; }

    // The view: number of class columns of the display, and the count of class AI in row AJ (the
    // flow-vector shift applied).
    int GetWindClassesCount() const;
    int GetValue(int AI, int AJ) const;

    int SectorCount() const;
    int Shift() const; // N / 2 for the flow vector, else 0
    // Angles of row aRow: its sector, turned by 180 degrees for the flow vector.
    TWindSector RowSector(int aRow) const;
    // A column whose speed class has the missing bound 1000: empty cells, left out of the sums.
    bool IsBlankClass(int aClass) const;

    // 0 knots, 1 m/s, 2 stability, 3 precipitation intensity, 4 rain rate.
    int CaptionType() const;
    std::string CornerCaption() const;                    // header cell (1, 0)
    std::vector<std::string> ClassCaptions() const;       // header cells 2 .. classes + 1
    std::string TotalCaption(TFrequencyGrid aGrid) const; // last header cell
    std::string DirectionLabel(int aSector) const;        // column 1 of sector row aSector + 1
    std::string CalmLabel() const;                        // "Calms" or "Dry Records"

    // Figures of the grids.
    int RowSum(int aRow) const;      // every class of the row, blank or not
    int ColumnSum(int aClass) const; // over the sectors
    int SubTotal() const;            // last column of the Sub-Total row
    int CalmRain() const;            // rain-rate display: hours in no rain row, and not dry
    int CalmWind() const;            // precipitation mode: rain hours with a calm wind, in no sector
    int Calms() const;
    int Missing() const;
    int Total() const;                     // all records read, incomplete ones included
    bool IsEmpty() const;                  // no count in any class of any sector
    double Normalize(double aValue) const; // NormalizeValue with the percentage mode
    std::vector<TSummaryRow> SummaryRows() const;
    std::string SummaryLabel(TSummaryRow aRow) const;
    int SummaryValue(TSummaryRow aRow) const;

    // Grid layout: classes + 3 columns, the header, the sectors and the summary rows.
    int ColCount() const { return GetWindClassesCount() + 3; }
    int RowCount() const;
    std::string Cell(TFrequencyGrid aGrid, int aCol, int aRow) const;
    TGridTexts Grid(TFrequencyGrid aGrid) const;

private:
    std::string Number(int aValue) const;
    std::string Frequency(double aCount) const;
    std::string Value(TFrequencyGrid aGrid, int aCount) const;

    const WRData& fData;
    const TWindDirections& fDirections;
    TFrequencyView fView;
};

// What the user is told instead of a rose, a picture or an export that would hold no count: in the
// stability display of a file without stability classes, the rain rose of a file without rain, ...
std::string EmptyRoseMessage(int aDisplayType, bool aPrecipitation);

// Column widths of a frequency grid of client width aWidth (FitFrequencyGridColumns): column 0 3 %,
// column 1 20 %, each class column 77 % / (classes + 2), all rounded half to even; the last column takes
// the rest less the vertical scroll bar.
std::vector<int> FrequencyGridColumnWidths(int aWidth, int aClasses, int aScrollBarWidth);

// The panel caption with its date span: any earlier "  Dates:" part is cut off, then
// "  Dates: <start> ... <end>" is appended, or only "  " when nothing was accepted.
std::string DateCaption(const std::string& aCaption, const TDateRangeContainer& aRange);
