#include "reports/ReportOptions.h"

#include "engine/KVRDATA.h"
#include "reports/ReportFile.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {
// Splits "--name=value"; for "--name" the value is the next argument, when one is wanted.
bool Matches(const std::vector<std::string>& args, size_t& i, const std::string& aName, bool aWantsValue,
             std::string& aValue) {
    const std::string& arg = args[i];
    if (arg == aName) {
        if (!aWantsValue)
            return true;
        if (i + 1 >= args.size())
            throw std::invalid_argument(aName + " needs a value");
        aValue = args[++i];
        return true;
    }
    if (aWantsValue && arg.size() >= aName.size() + 1 && arg.compare(0, aName.size(), aName) == 0 &&
        arg[aName.size()] == '=') {
        aValue = arg.substr(aName.size() + 1);
        return true;
    }
    return false;
}

[[noreturn]] void BadValue(const std::string& aName, const std::string& aValue, const char* aChoices) {
    throw std::invalid_argument(aName + ": unknown value \"" + aValue + "\" (use " + aChoices + ")");
}

std::string JsonNumber(double aValue) {
    if (!std::isfinite(aValue))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
    return std::string(buffer, result.ptr);
}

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

bool ParseReportOption(const std::vector<std::string>& args, size_t& i, TReportOptions& aOptions) {
    std::string value;
    if (Matches(args, i, "--display", true, value)) {
        if (value == "speed")
            aOptions.DisplayType = dtWindSpeed;
        else if (value == "stability")
            aOptions.DisplayType = dtStability;
        else if (value == "rain")
            aOptions.DisplayType = dtRainRate;
        else
            BadValue("--display", value, "speed, stability or rain");
        return true;
    }
    if (Matches(args, i, "--orientation", true, value)) {
        if (value == "from")
            aOptions.FlowVector = false;
        else if (value == "to")
            aOptions.FlowVector = true;
        else
            BadValue("--orientation", value, "from or to");
        return true;
    }
    if (Matches(args, i, "--precipitation-intensity", false, value)) {
        aOptions.RainUse = true;
        return true;
    }
    if (Matches(args, i, "--percent", false, value)) {
        aOptions.Percents = true;
        return true;
    }
    if (Matches(args, i, "--degrees", false, value)) {
        aOptions.Degrees = true;
        return true;
    }
    if (Matches(args, i, "--compass", false, value)) {
        aOptions.Degrees = false;
        return true;
    }
    struct FileOption {
        const char* name;
        std::string TReportOptions::*field;
    };
    static const FileOption files[] = {{"--report", &TReportOptions::ReportFile},
                                       {"--csv-count", &TReportOptions::CsvCountFile},
                                       {"--csv-dist", &TReportOptions::CsvDistFile},
                                       {"--run-id", &TReportOptions::RunID}};
    for (const auto& option : files) {
        if (Matches(args, i, option.name, true, value)) {
            if (value.empty() && option.field != &TReportOptions::RunID)
                throw std::invalid_argument(std::string(option.name) + " needs a file name");
            aOptions.*option.field = value;
            aOptions.RunIDGiven = aOptions.RunIDGiven || option.field == &TReportOptions::RunID;
            return true;
        }
    }
    return false;
}

std::string ReportCountingUsage() {
    return "  --display speed|stability|rain  the table's columns (default speed)\n"
           "  --orientation from|to  wind direction (blowing from) or flow vector (blowing to)\n"
           "  --precipitation-intensity  precipitation intensity (mm/hr) in place of wind speed, for files\n"
           "                         that carry precipitation (SAMSON, HUSWO, ISC); --display rain on\n"
           "                         such files switches to it\n";
}

std::string ReportTablesUsage() {
    return "  --percent              the distribution table in percent instead of fractions\n"
           "  --degrees | --compass  direction labels in degrees (default) or compass points\n"
           "  --report FILE.txt      the frequency report (counts, then normalized values)\n"
           "  --csv-count FILE.csv   the count table as CSV\n"
           "  --csv-dist FILE.csv    the distribution table as CSV\n"
           "  --run-id TEXT          the Run ID written at the head of the report (default: the\n"
           "                         station's name, as the window's Name field)\n";
}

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
    aData.SetIsRainRateMode(aOptions.DisplayType == dtRainRate);
    aData.SetUseStabClass(aOptions.DisplayType == dtStability);
}

void WriteReportFiles(const TFrequencyTable& aTable, const TReportOptions& aOptions,
                      const TReportHeader& aHeader) {
    const std::string& sep = aTable.View().DecimalSeparator;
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
    const char* display =
        view.DisplayType >= 0 && view.DisplayType <= 2 ? displays[view.DisplayType] : "speed";
    std::string classUnit;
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
    auto cell = [&](int c, double value, bool normalized) {
        if (aTable.IsBlankClass(c))
            return std::string("null");
        return normalized ? JsonNumber(aTable.Normalize(value)) : std::to_string(static_cast<int>(value));
    };
    auto rows = [&](bool normalized) {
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
    json +=
        ", \"row_totals\": " + JsonArray(sectors, [&](int i) { return std::to_string(aTable.RowSum(i)); });
    json += ", \"class_totals\": " +
            JsonArray(classes, [&](int c) { return cell(c, aTable.ColumnSum(c), false); });
    json += ", \"subtotal\": " + std::to_string(aTable.SubTotal());
    if (view.RainUse && view.DisplayType == dtWindSpeed)
        json += ", \"calm_wind\": " + std::to_string(aTable.CalmWind());
    json += ", \"calms\": " + std::to_string(aTable.Calms());
    json += ", \"missing\": " + std::to_string(aTable.Missing());
    json += ", \"total\": " + std::to_string(aTable.Total());
    json += ", \"distribution\": " + rows(true);
    json += "}";
    return json;
}
