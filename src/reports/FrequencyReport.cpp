#include "reports/FrequencyReport.h"

#include "engine/KVRDATA.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportFile.h"
#include "reports/ReportFormat.h"
#include "services/filehelper.h"

#include <vector>

namespace {
const char* const kEol = "\r\n";

class TSectionWriter {
public:
    TSectionWriter(const TFrequencyTable& aTable, bool aNormalized, std::string& aOut)
        : fTable(aTable), fData(aTable.Data()), fNormalized(aNormalized), fOut(aOut) {}

    void Write(const TReportHeader& aHeader);

private:
    void Line(const std::string& aText) { fOut += aText + kEol; }
    // A figure in a column of aWidth characters: the count, or its fraction of all records.
    std::string Figure(int aCount, int aWidth) const {
        if (!fNormalized)
            return Pad(std::to_string(aCount), aWidth);
        return Pad(FormatFixed(fData.NormalizeValue(aCount, false), 6, Separator()), aWidth);
    }
    const std::string& Separator() const { return fTable.View().DecimalSeparator; }
    void ClassHeader();
    int RowTotal(int aSector) const;

    const TFrequencyTable& fTable;
    const WRData& fData;
    bool fNormalized;
    std::string& fOut;
};

// The header names the columns the body has: stability or dispersion classes, rain-rate classes in
// mm/hr, precipitation classes, or speed classes in the chosen unit. Each caption ends over its column
// (20 characters of sector label, then 13 per column) with at least one blank before it; a caption too
// long for that loses the blanks around its dash, and when even that is too long the captions are
// written on two lines, the lower bounds above the upper ones.
void TSectionWriter::ClassHeader() {
    const TFrequencyView& view = fTable.View();
    if (view.DisplayType == dtStability)
        Line(std::string(36, ' ') + "Stability Class");
    else if (view.DisplayType == dtRainRate)
        Line(std::string(38, ' ') + "Rain Rate" + " mm/hr");
    else if (view.RainUse)
        Line(std::string(38, ' ') + "Precipitation" + " mm/hr");
    else
        Line(std::string(38, ' ') + "Speed" + (view.Knots ? " Knots" : " m/s"));
    Line("");
    constexpr std::size_t kFit = 12;
    std::vector<std::string> captions = fTable.ClassCaptions();
    bool twoLines = false;
    for (std::string& caption : captions) {
        if (caption.size() > kFit) {
            const std::size_t dash = caption.find(" - ");
            if (dash != std::string::npos)
                caption = caption.substr(0, dash) + "-" + caption.substr(dash + 3);
        }
        twoLines = twoLines || caption.size() > kFit;
    }
    const std::string prefix = "   Wind Direction   ";
    std::string upper = std::string(prefix.size(), ' ');
    std::string header = prefix;
    for (std::size_t c = 0; c < captions.size(); ++c) {
        const std::string& caption = fTable.IsBlankClass(static_cast<int>(c)) ? std::string() : captions[c];
        const std::size_t dash = caption.find('-');
        if (twoLines && dash != std::string::npos && dash > 0) {
            upper += Pad(caption.substr(0, dash + 1).substr(0, kFit), 13);
            header += Pad(caption.substr(dash + 1).substr(0, kFit), 13);
        } else {
            upper += std::string(13, ' ');
            header += Pad(caption.substr(0, kFit), 13);
        }
    }
    header += std::string(8, ' ') + "Total";
    if (twoLines)
        Line(upper);
    Line(header);
}

// Rain-rate rows total the rain hours they show; the other displays total the valid hours of the sector.
int TSectionWriter::RowTotal(int aRow) const {
    if (fTable.View().DisplayType == dtRainRate)
        return fTable.RowSum(aRow);
    const int n = fTable.SectorCount();
    return fData.TotByDir[n > 0 ? (aRow + fTable.Shift()) % n : aRow];
}

void TSectionWriter::Write(const TReportHeader& aHeader) {
    const TFrequencyView& view = fTable.View();
    const std::string& sep = Separator();
    Line("Station ID: " + aHeader.StationID + std::string(18, ' ') + "Run ID: " + aHeader.RunID);
    Line("Start Date: " + fData.DateRange().GetStartDateText());
    Line("End Date: " + fData.DateRange().GetEndDateText());
    Line("");
    Line(std::string(34, ' ') + "Frequency Distribution");
    Line(fNormalized ? std::string(40, ' ') + "(Normalized)" : std::string(42, ' ') + "(Count)");
    Line("");
    Line("");
    ClassHeader();
    Line("");

    const int classes = fTable.GetWindClassesCount();
    for (int i = 0; i < fTable.SectorCount(); ++i) {
        const TWindSector sector = fTable.RowSector(i);
        std::string line = "   " + Pad(FormatFixed(sector.StartAngle, 2, sep), 6) + " - " +
                           Pad(FormatFixed(sector.EndAngle, 2, sep), -6) + "  ";
        for (int c = 0; c < classes; ++c)
            line += fTable.IsBlankClass(c) ? std::string(13, ' ') : Figure(fTable.GetValue(c, i), 13);
        line += Figure(RowTotal(i), 13);
        Line(line);
    }

    // Rotating hours stay in the Sub-Total here (the grid leaves them out); the rain-rate display's
    // Sub-Total is the sum of its rows, and the hours no row holds follow on a line of their own.
    const bool rainRate = view.DisplayType == dtRainRate;
    std::string subTotal = Pad("Sub-Total: ", 20);
    for (int c = 0; c < classes; ++c)
        subTotal += fTable.IsBlankClass(c) ? std::string(13, ' ') : Figure(fTable.ColumnSum(c), 13);
    subTotal += Figure(
        rainRate ? fTable.SubTotal() : fData.GetTotalRecords(false) - fTable.Calms() - fTable.CalmWind(), 13);
    Line(subTotal);
    for (TSummaryRow row : fTable.SummaryRows())
        if (row != srSubTotal)
            Line(Pad(fTable.SummaryLabel(row) + ": ", 20) + Figure(fTable.SummaryValue(row), 91));

    Line("");
    // The calm figure is always the calm winds; dry hours are named as such.
    const bool dry = rainRate || view.RainUse;
    if (dry)
        Line("Frequency of Dry Records: " +
             FormatFixed(fData.NormalizeValue(fTable.Calms(), true), 2, sep) + "%");
    if (!view.RainUse)
        Line("Frequency of Calm Winds: " + FormatFixed(fData.NormalizeValue(fData.CalmWinds, true), 2, sep) +
             "%");
    // In precipitation mode the accumulator's speeds are mm/h; a knot conversion would make them wrong.
    if (view.RainUse)
        Line("Average Precip. Intens.: " + FormatFixed(fData.GetAvgWindSpeed(false), 2, sep) + " mm/hr");
    else
        Line("Average Wind Speed: " + FormatFixed(fData.GetAvgWindSpeed(view.Knots), 2, sep) +
             (view.Knots ? " Knots" : " m/s"));
    for (int k = 0; k < 4; ++k)
        Line("");
}
} // namespace

std::string FrequencyReportText(const TFrequencyTable& aTable, const TReportHeader& aHeader) {
    std::string text;
    TSectionWriter(aTable, false, text).Write(aHeader);
    TSectionWriter(aTable, true, text).Write(aHeader);
    return text;
}

void SaveFrequencyReport(const TFrequencyTable& aTable, const TReportHeader& aHeader,
                         const std::string& aFileName) {
    WriteFileSafely(aFileName, FrequencyReportText(aTable, aHeader));
}
