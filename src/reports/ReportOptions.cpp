/*
 * Connects the command-line options to the frequency table. ReportView copies the options into a
 * view that always uses '.', and PrepareDataForDisplay sets the accumulator's rain-rate and
 * stability switches. WriteReportFiles writes each file whose name is given. FrequencyTableJson
 * serializes the table's captions, counts, totals and normalized values through the JsonString,
 * JsonNumber and JsonArray helpers.
 */
#include "reports/ReportOptions.h"

#include "engine/KVRDATA.h"
#include "reports/ReportFile.h"

#include <charconv>
#include <cmath>

namespace {
std::string JsonNumber(double aValue) {
    // JSON has no NaN or infinity, so such values become null. Finite values get the shortest text
    // that reads back as the same double.
    if (!std::isfinite(aValue))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
    return std::string(buffer, result.ptr);
}

// Joins aItem(0) to aItem(aCount - 1) inside brackets with ", " between them; a count of zero
// gives [].
template <typename F> std::string JsonArray(int aCount, F aItem) {
    std::string text = "[";
    for (int k = 0; k < aCount; ++k) {
        if (k > 0)
            text += ", ";
        text += aItem(k);
    }
    return text + "]";
}
} // namespace

TFrequencyView ReportView(const TReportOptions& aOptions) {
    TFrequencyView view;
    view.DisplayType = aOptions.DisplayType;
    view.Knots = aOptions.Knots;
    view.FlowVector = aOptions.FlowVector;
    view.Percents = aOptions.Percents;
    view.RainUse = aOptions.RainUse;
    view.Degrees = aOptions.Degrees;
    view.DecimalSeparator = ".";
    return view;
}

void PrepareDataForDisplay(WRData& aData, const TReportOptions& aOptions) {
    // Both switches are set from the display on every call, so moving from stability to speed
    // clears the stability switch again.
    aData.SetIsRainRateMode(aOptions.DisplayType == dtRainRate);
    aData.SetUseStabClass(aOptions.DisplayType == dtStability);
}

void WriteReportFiles(const TFrequencyTable& aTable, const TReportOptions& aOptions,
                      const TReportHeader& aHeader) {
    const std::string& sep = aTable.View().DecimalSeparator;
    // A file is written only when its option is non-empty. A file that fails raises, so the files
    // after it are not attempted.
    if (!aOptions.ReportFile.empty())
        SaveFrequencyReport(aTable, aHeader, aOptions.ReportFile);
    if (!aOptions.CsvCountFile.empty())
        ExportGridToCSV(aTable.Grid(fgCount), aOptions.CsvCountFile, sep);
    if (!aOptions.CsvDistFile.empty())
        ExportGridToCSV(aTable.Grid(fgDistribution), aOptions.CsvDistFile, sep);
}

std::string JsonString(const std::string& aText) {
    static const char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (unsigned char ch : aText) {
        switch (ch) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (ch < 0x20) {
                text += "\\u00";
                text += hex[ch >> 4];
                text += hex[ch & 15];
            } else {
                text += static_cast<char>(ch);
            }
        }
    }
    return text + "\"";
}

std::string FrequencyTableJson(const TFrequencyTable& aTable) {
    const TFrequencyView& view = aTable.View();
    const int classes = aTable.GetWindClassesCount();
    const int sectors = aTable.SectorCount();
    static const char* const displays[] = {"speed", "stability", "rain"};
    // A display type outside 0..2 is labelled speed.
    const char* display =
        view.DisplayType >= 0 && view.DisplayType <= 2 ? displays[view.DisplayType] : "speed";
    std::string classUnit;
    // Caption type 2, stability, falls to the default, so class_unit is an empty string for the
    // stability display.
    switch (aTable.CaptionType()) {
    case 0:
        classUnit = "knots";
        break;
    case 1:
        classUnit = "m/s";
        break;
    case 3:
    case 4:
        classUnit = "mm/hr";
        break;
    default:
        break;
    }
    const auto captions = aTable.ClassCaptions();
    // Blank classes give null in both grids. Counts are written as integers, and normalized values
    // go through Normalize and JsonNumber.
    auto cell = [&](int c, double value, bool normalized) {
        if (aTable.IsBlankClass(c))
            return std::string("null");
        return normalized ? JsonNumber(aTable.Normalize(value)) : std::to_string(static_cast<int>(value));
    };
    auto rows = [&](bool normalized) {
        // Rows follow the displayed row order, and GetValue applies the flow-vector shift, so the
        // counts match the grid.
        return JsonArray(sectors, [&](int i) {
            return JsonArray(classes, [&](int c) { return cell(c, aTable.GetValue(c, i), normalized); });
        });
    };

    std::string json = "{";
    json += "\"display\": " + JsonString(display);
    json += ", \"class_unit\": " + JsonString(classUnit);
    json += ", \"orientation\": " + JsonString(view.FlowVector ? "to" : "from");
    json += ", \"percent\": " + std::string(view.Percents ? "true" : "false");
    json += ", \"classes\": " + JsonArray(classes, [&](int c) { return JsonString(captions[c]); });
    json +=
        ", \"sectors\": " + JsonArray(sectors, [&](int i) { return JsonString(aTable.DirectionLabel(i)); });
    json += ", \"counts\": " + rows(false);
    // Row totals come from RowSum, which includes blank classes, while class totals put null in
    // blank columns.
    json +=
        ", \"row_totals\": " + JsonArray(sectors, [&](int i) { return std::to_string(aTable.RowSum(i)); });
    json += ", \"class_totals\": " +
            JsonArray(classes, [&](int c) { return cell(c, aTable.ColumnSum(c), false); });
    json += ", \"subtotal\": " + std::to_string(aTable.SubTotal());
    // calm_wind is written only for the precipitation mode of the speed display, where CalmWind
    // counts rain hours with a calm wind.
    if (view.RainUse && view.DisplayType == dtWindSpeed)
        json += ", \"calm_wind\": " + std::to_string(aTable.CalmWind());
    json += ", \"calms\": " + std::to_string(aTable.Calms());
    json += ", \"missing\": " + std::to_string(aTable.Missing());
    json += ", \"total\": " + std::to_string(aTable.Total());
    json += ", \"distribution\": " + rows(true);
    json += "}";
    return json;
}
