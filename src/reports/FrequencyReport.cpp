#include "reports/FrequencyReport.h"

#include "engine/KVRDATA.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportFile.h"
#include "reports/ReportFormat.h"
#include "services/filehelper.h"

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
    int RowTotal(int ASector) const;

    const TFrequencyTable& fTable;
    const WRData& fData;
    bool fNormalized;
    std::string& fOut;
};

// The header names the columns the body has: stability or dispersion classes, rain-rate classes in
// mm/hr, precipitation classes, or speed classes in the chosen unit.
void TSectionWriter::ClassHeader() {
    const TFrequencyView& view = fTable.View();
    std::string prefix = "     Wind Direction   ";
    if (view.DisplayType == dtStability) {
        Line(std::string(36, ' ') + "Stability Class");
        prefix = "   Wind Direction   ";
    } else if (view.DisplayType == dtRainRate) {
        Line(std::string(38, ' ') + "Rain Rate" + " mm/hr");
    } else if (view.RainUse) {
        Line(std::string(38, ' ') + "Precipitation" + " mm/hr");
    } else {
        Line(std::string(38, ' ') + "Speed" + (view.Knots ? " Knots" : " m/s"));
    }
    Line("");
    std::string header = prefix;
    for (const std::string& caption : fTable.ClassCaptions())
        header += Pad(caption, 13);
    header += std::string(7, ' ') + "Total";
    Line(header);
}

// Rain-rate rows total the rain hours they show; the other displays total the valid hours of the sector.
int TSectionWriter::RowTotal(int ARow) const {
    if (fTable.View().DisplayType == dtRainRate)
        return fTable.RowSum(ARow);
    const int n = fTable.SectorCount();
    return fData.TotByDir[n > 0 ? (ARow + fTable.Shift()) % n : ARow];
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
        const TWindSector* sector = fTable.Directions().GetWindSector(i);
        std::string line = "   " + Pad(FormatFixed(sector->StartAngle, 2, sep), 6) + " - " +
                           Pad(FormatFixed(sector->EndAngle, 2, sep), -6) + "  ";
        for (int c = 0; c < classes; ++c)
            line += fTable.IsBlankClass(c) ? std::string(13, ' ') : Figure(fTable.GetValue(c, i), 13);
        line += Figure(RowTotal(i), 13);
        Line(line);
    }

    std::string subTotal = Pad("Sub-Total: ", 20);
    for (int c = 0; c < classes; ++c)
        subTotal += fTable.IsBlankClass(c) ? std::string(13, ' ') : Figure(fTable.ColumnSum(c), 13);
    subTotal += Figure(fData.GetTotalRecords(false) - fTable.Calms(), 13);
    Line(subTotal);
    Line(Pad("Calms: ", 20) + Figure(fTable.Calms(), 91));
    Line(Pad("Missing/Incomplete: ", 20) + Figure(fTable.Missing(), 91));
    Line(Pad("Total: ", 20) + Figure(fTable.Total(), 91));

    Line("");
    Line("Frequency of Calm Winds: " + FormatFixed(fData.NormalizeValue(fTable.Calms(), true), 2, sep) + "%");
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
