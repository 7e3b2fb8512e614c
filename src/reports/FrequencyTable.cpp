/*
 * Turns a wind accumulator into the texts and figures of the frequency grid: sectors are rows and
 * classes are columns, with speed, stability/dispersion or rain-rate classes depending on the
 * view's display type. Each displayed row is rotated by the flow-vector shift before the
 * accumulator is read, so every figure comes from GetValue, RowSum or ColumnSum on the turned
 * sector. Below the sector rows come summary rows whose set and order depend on the display,
 * computed from the accumulator's totals. Cell gives the text of any grid position and Grid
 * collects them all; the free functions lay out column widths and the dates caption.
 */
#include "reports/FrequencyTable.h"

#include "base/Rounding.h"
#include "engine/KVRDATA.h"
#include "reports/ReportFormat.h"

#include <cmath>

// Fixed captions used instead of the computed ones while dispersion data is loaded, for the first
// nine classes only.
const char* const AKTKnotCaptions[9] = {"2",        "3",        "4",        " 5 - 7", " 8 - 10",
                                        " 11 - 13", " 14 - 16", " 17 - 19", ">= 20"};
const char* const AKTSpeedCaptions[9] = {"< 1.4",     "1.4 - 1.8", "1.9 - 2.3",  "2.4 - 3.8", "3.9 - 5.4",
                                         "5.5 - 6.9", "7.0 - 8.4", "8.5 - 10.0", "> 10"};
const char* const StabilityCaptions[7] = {"A", "B", "C", "D", "E", "F", "G"};
// With only the AKS data loaded the stability display has six classes, so "Unknown" is not shown
// then.
const char* const DispersionClassCaptions[7] = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};

// Nothing is computed here; every figure is read from the accumulator when it is asked for.
TFrequencyTable::TFrequencyTable(const WRData& aData, const TWindDirections& aDirections,
                                 const TFrequencyView& aView)
    : fData(aData), fDirections(aDirections), fView(aView) {}

int TFrequencyTable::SectorCount() const {
    return fDirections.Count();
}

int TFrequencyTable::Shift() const {
    return FlowVectorShift(SectorCount(), fView.FlowVector);
}

TWindSector TFrequencyTable::RowSector(int aRow) const {
    return DisplayedSector(fDirections, aRow, fView.FlowVector);
}

int TFrequencyTable::GetWindClassesCount() const {
    switch (fView.DisplayType) {
    case dtStability:
        return fData.AKSLoaded() && !fData.AKTLoaded() ? 6 : MaxStabClasses;
    case dtRainRate:
        return fData.RainClassesCount();
    default:
        return CurrentWindClasses.Count;
    }
}

// AI is the class column and AJ the displayed row; with 16 sectors and a shift of 8, row 3 reads
// sector 11 and row 10 reads sector 2. The n > 0 test keeps the modulo off zero.
int TFrequencyTable::GetValue(int AI, int AJ) const {
    const int n = SectorCount();
    const int sector = n > 0 ? (AJ + Shift()) % n : AJ;
    switch (fView.DisplayType) {
    case dtStability:
        return fData.AKTLoaded() || fData.AKSLoaded() ? fData.RetAKTStab(AI, sector)
                                                      : fData.RetStab(AI, sector);
    case dtRainRate:
        return fData.RetrieveRain(AI, sector);
    default:
        return fData.Retrieve(AI, sector);
    }
}

// Only speed-class columns can be blank: a missing speed bound says nothing about the stability or
// rain-rate column of the same index, which may hold counts.
bool TFrequencyTable::IsBlankClass(int aClass) const {
    // The range test comes first so that Values is never indexed outside its MaxWindClasses
    // entries.
    return fView.DisplayType == dtWindSpeed && aClass >= 0 && aClass < MaxWindClasses &&
           CurrentWindClasses.Values[aClass] == MissingClassBound;
}

// Precipitation mode relabels the speed classes only; a stability or rain-rate display keeps its own
// header, since its columns are not the precipitation classes.
int TFrequencyTable::CaptionType() const {
    // The codes are 0 knots, 1 m/s, 2 stability, 3 precipitation and 4 rain rate; CornerCaption
    // and ClassCaptions both switch on them.
    switch (fView.DisplayType) {
    case dtStability:
        return 2;
    case dtRainRate:
        return 4;
    default:
        return fView.RainUse ? 3 : (fView.Knots ? 0 : 1);
    }
}

std::string TFrequencyTable::CornerCaption() const {
    switch (CaptionType()) {
    case 0:
        return "Directions / Wind Classes (Knots)";
    case 1:
        return "Directions / Wind Classes (m/s)";
    case 2:
        return "Directions / Stability Classes";
    case 3:
        return "Precipitation Intensity (mm/hour)";
    default:
        return "Directions / Rain Rate (mm/hr)";
    }
}

std::vector<std::string> TFrequencyTable::ClassCaptions() const {
    const int count = GetWindClassesCount();
    const bool dispersion = fData.AKTLoaded() || fData.AKSLoaded();
    const std::string& sep = fView.DecimalSeparator;
    std::vector<std::string> captions;
    captions.reserve(count);
    for (int i = 0; i < count; ++i) {
        switch (CaptionType()) {
        case 0:
            // Class numbers passed to WindClassCaption start at 1, and the caption's decimal point
            // is replaced by the view's separator.
            captions.push_back(dispersion && i < 9 ? AKTKnotCaptions[i]
                                                   : LocalizeDecimal(WindClassCaption(i + 1, true), sep));
            break;
        case 1:
            captions.push_back(dispersion && i < 9 ? AKTSpeedCaptions[i]
                                                   : LocalizeDecimal(WindClassCaption(i + 1, false), sep));
            break;
        case 2:
            captions.push_back(dispersion ? DispersionClassCaptions[i] : StabilityCaptions[i]);
            break;
        case 3:
            captions.push_back(LocalizeDecimal(WindClassCaption(i + 1, false), sep));
            break;
        default:
            captions.push_back(LocalizeDecimal(fData.RainClasses().ClassCaption(i, fData.AKSLoaded()), sep));
            break;
        }
    }
    return captions;
}

std::string TFrequencyTable::TotalCaption(TFrequencyGrid aGrid) const {
    // Only the distribution grid in percent mode marks its total column as a percentage.
    return aGrid == fgDistribution && fView.Percents ? "Total (%)" : "Total";
}

// The flow vector names the turned sector: the label says where the counts of the row blow to.
std::string TFrequencyTable::DirectionLabel(int aSector) const {
    // Without degrees the row is named, else its turned start and end angles are printed with the
    // view's separator.
    if (!fView.Degrees)
        return DisplayedSectorName(fDirections, aSector, fView.FlowVector);
    const TWindSector sector = RowSector(aSector);
    return FormatGeneral(sector.StartAngle, fView.DecimalSeparator) + " - " +
           FormatGeneral(sector.EndAngle, fView.DecimalSeparator);
}

std::string TFrequencyTable::CalmLabel() const {
    return fView.RainUse || fView.DisplayType == dtRainRate ? "Dry Records" : "Calms";
}

int TFrequencyTable::RowSum(int aRow) const {
    int sum = 0;
    // Sums every class column of the displayed row, so the row total follows the same flow-vector
    // shift as the cells.
    for (int c = 0; c < GetWindClassesCount(); ++c)
        sum += GetValue(c, aRow);
    return sum;
}

int TFrequencyTable::ColumnSum(int aClass) const {
    int sum = 0;
    for (int i = 0; i < SectorCount(); ++i)
        sum += GetValue(aClass, i);
    return sum;
}

// The rain-rate rows hold only the rain hours that have a direction; the Sub-Total is their sum, and the
// hours without a direction (calms, rotating winds) or without a rain value get a row of their own, so
// that the summary rows add up to the total.
int TFrequencyTable::SubTotal() const {
    if (fView.DisplayType == dtRainRate) {
        int sum = 0;
        for (int c = 0; c < GetWindClassesCount(); ++c)
            sum += ColumnSum(c);
        return sum;
    }
    // For example 1000 records, 80 calms, 5 rotating hours and no calm-wind rain hours give a
    // Sub-Total of 915.
    return fData.GetTotalRecords(false) - Calms() - fData.RotatedHours() - CalmWind();
}

int TFrequencyTable::CalmWind() const {
    // Calm-wind hours are a separate figure only in the precipitation speed display; everywhere
    // else they count as zero.
    return fView.RainUse && fView.DisplayType == dtWindSpeed ? fData.CalmWindRainHours : 0;
}

int TFrequencyTable::CalmRain() const {
    if (fView.DisplayType != dtRainRate)
        return 0;
    // The remainder of all records after the rows and the dry hours, for example 1000 - 300 - 600
    // = 100.
    return fData.GetTotalRecords(false) - SubTotal() - Calms();
}

std::vector<TSummaryRow> TFrequencyTable::SummaryRows() const {
    // Each list starts with the Sub-Total and ends with the Total; RowCount and Cell index into it
    // by position.
    if (fView.DisplayType == dtRainRate)
        return {srSubTotal, srCalmRain, srCalms, srMissing, srTotal};
    if (fView.RainUse && fView.DisplayType == dtWindSpeed)
        return {srSubTotal, srCalmWind, srCalms, srMissing, srTotal};
    return {srSubTotal, srCalms, srMissing, srTotal};
}

std::string TFrequencyTable::SummaryLabel(TSummaryRow aRow) const {
    switch (aRow) {
    case srSubTotal:
        return "Sub-Total";
    case srCalmRain:
        return "Calm/No Rain Value";
    case srCalmWind:
        return "Calm Wind";
    case srCalms:
        return CalmLabel();
    case srMissing:
        return "Missing/Incomplete";
    default:
        return "Total";
    }
}

int TFrequencyTable::SummaryValue(TSummaryRow aRow) const {
    switch (aRow) {
    case srSubTotal:
        return SubTotal();
    case srCalmRain:
        return CalmRain();
    case srCalmWind:
        return CalmWind();
    case srCalms:
        return Calms();
    case srMissing:
        return Missing();
    default:
        return Total();
    }
}

// The rain-rate display counts dry hours whatever mode the accumulator was left in.
int TFrequencyTable::Calms() const {
    return fView.DisplayType == dtRainRate ? fData.GetDryHours() : fData.CalmWinds;
}

// Only non-blank columns are checked; a display with no classes at all is empty too.
bool TFrequencyTable::IsEmpty() const {
    for (int c = 0; c < GetWindClassesCount(); ++c)
        if (!IsBlankClass(c) && ColumnSum(c) != 0)
            return false;
    return true;
}

std::string EmptyRoseMessage(int aDisplayType, bool aPrecipitation) {
    switch (aDisplayType) {
    case dtStability:
        return "The rose is empty: no record counted has a stability or dispersion class.";
    case dtRainRate:
        return "The rose is empty: no record counted has rain with a wind direction.";
    default:
        return aPrecipitation
                   ? "The rose is empty: no record counted has precipitation with a wind direction."
                   : "The rose is empty: no record counted has a wind direction and a speed above "
                     "calm.";
    }
}

int TFrequencyTable::Missing() const {
    return fData.TotalErrorCount();
}

// The Total passes true to GetTotalRecords, while the Sub-Total and CalmRain pass false.
int TFrequencyTable::Total() const {
    return fData.GetTotalRecords(true);
}

double TFrequencyTable::Normalize(double aValue) const {
    return fData.NormalizeValue(aValue, fView.Percents);
}

// Header row, one row per sector, then the summary rows: 16 sectors with four summary rows give 21
// rows.
int TFrequencyTable::RowCount() const {
    return SectorCount() + 1 + static_cast<int>(SummaryRows().size());
}

std::string TFrequencyTable::Number(int aValue) const {
    return std::to_string(aValue);
}

std::string TFrequencyTable::Frequency(double aCount) const {
    return FormatFrequency(Normalize(aCount), fView.DecimalSeparator);
}

std::string TFrequencyTable::Value(TFrequencyGrid aGrid, int aCount) const {
    return aGrid == fgCount ? Number(aCount) : Frequency(aCount);
}

// Columns run 0 row number, 1 label, 2 to classes + 1 the classes, and last = classes + 2 the
// total; positions outside the grid give an empty text.
std::string TFrequencyTable::Cell(TFrequencyGrid aGrid, int aCol, int aRow) const {
    const int classes = GetWindClassesCount();
    const int n = SectorCount();
    const int last = classes + 2;
    if (aCol < 0 || aCol > last || aRow < 0 || aRow >= RowCount())
        return {};
    if (aRow == 0) {
        if (aCol == 1)
            return CornerCaption();
        if (aCol == last)
            return TotalCaption(aGrid);
        if (aCol >= 2)
            return ClassCaptions()[aCol - 2];
        return {};
    }
    // Sector rows are numbered from 1 in column 0, and their total column is the row's sum.
    if (aRow <= n) {
        const int sector = aRow - 1;
        if (aCol == 0)
            return Number(aRow);
        if (aCol == 1)
            return DirectionLabel(sector);
        if (aCol == last)
            return Value(aGrid, RowSum(sector));
        const int c = aCol - 2;
        return IsBlankClass(c) ? std::string() : Value(aGrid, GetValue(c, sector));
    }
    // The first summary row follows the last sector row, hence the offset n + 1.
    const TSummaryRow summary = SummaryRows()[static_cast<std::size_t>(aRow - n - 1)];
    if (aCol == 0)
        return {};
    if (aCol == 1)
        return SummaryLabel(summary);
    // Only the Sub-Total row carries per-class figures; the other summary rows fill just the total
    // column.
    if (summary == srSubTotal && aCol < last) {
        const int c = aCol - 2;
        return IsBlankClass(c) ? std::string() : Value(aGrid, ColumnSum(c));
    }
    if (aCol != last)
        return {};
    // In the frequency grid the Total is formatted with two fixed decimals rather than through
    // FormatFrequency.
    if (summary == srTotal)
        return aGrid == fgCount ? Number(Total())
                                : FormatFixed(Normalize(Total()), 2, fView.DecimalSeparator);
    return Value(aGrid, SummaryValue(summary));
}

TGridTexts TFrequencyTable::Grid(TFrequencyGrid aGrid) const {
    TGridTexts grid(RowCount(), std::vector<std::string>(ColCount()));
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            grid[r][c] = Cell(aGrid, c, r);
    return grid;
}

// Three percent goes to the number column, 20 percent to the label, and each class shares 77
// percent divided by classes + 2; the last column takes what is left less the scroll bar. With
// width 1000 and 9 classes: 30, 200, nine of 70, and 140 minus the scroll bar for the total.
std::vector<int> FrequencyGridColumnWidths(int aWidth, int aClasses, int aScrollBarWidth) {
    std::vector<int> widths;
    widths.push_back(RoundInt(0.03 * aWidth));
    widths.push_back(RoundInt(0.2 * aWidth));
    for (int c = 0; c < aClasses; ++c)
        widths.push_back(RoundInt(0.77 * aWidth / (aClasses + 2)));
    int used = 0;
    for (int w : widths)
        used += w;
    widths.push_back(aWidth - used - aScrollBarWidth);
    return widths;
}

std::string DateCaption(const std::string& aCaption, const TDateRangeContainer& aRange) {
    // Cuts off any earlier "  Dates:" part so that repeated calls do not stack dates; without one,
    // find gives npos and the whole caption is kept. An empty range leaves just the two trailing
    // blanks.
    std::string caption = aCaption.substr(0, aCaption.find("  Dates:"));
    caption += "  ";
    if (!aRange.IsEmpty())
        caption += "Dates: " + aRange.GetStartDateText() + " ... " + aRange.GetEndDateText();
    return caption;
}
