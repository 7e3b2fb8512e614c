/*
 * Turns a finished run (TCliReport) into the text and JSON the tool prints, and lays out the
 * per-period tables. FormatSummaryText and FormatJson both list the files, the warnings and the
 * run's summary figures. They then append the blocks the report already holds as text or JSON
 * (periods, completeness, table, comparison), each only when it is non-empty. FormatPeriodsText
 * and FormatPeriodsJson build the period blocks from a TPeriodSplit, asking the run for each
 * period's summary; the text form goes through FormatGridText. Dates and hours are printed by one
 * helper in a single fixed form, and an empty span prints as empty text.
 */
#include "cli/CliOutput.h"

#include "engine/DateRangeContainer.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Prints a fixed-width date and hour: 2019, 3, 7, 5 gives "2019-03-07 05".
std::string DateHourText(int y, int m, int d, int h) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d", y, m, d, h);
    return buf;
}

// Pads the label to 32 columns so the values line up: "Calm Records:" (13 characters) gets 19
// spaces. A label of 32 characters or more is kept whole, and the value follows it with no space.
std::string Line(const std::string& aLabel, const std::string& aValue) {
    std::string s = aLabel;
    if (s.size() < 32)
        s.resize(32, ' ');
    return s + aValue + "\n";
}

// Lower-cases only the unit "Knots" for JSON; any other unit text passes unchanged.
std::string JsonUnit(const std::string& aUnit) {
    return aUnit == "Knots" ? "knots" : aUnit;
}

} // namespace

// Returns empty text for an empty span instead of reading its start; SpanEndText does the same for
// the end.
std::string SpanStartText(const TDateRangeContainer& aSpan) {
    if (aSpan.IsEmpty())
        return {};
    return DateHourText(aSpan.StartYear(), aSpan.StartMonth(), aSpan.StartDay(), aSpan.StartHour());
}

std::string SpanEndText(const TDateRangeContainer& aSpan) {
    if (aSpan.IsEmpty())
        return {};
    return DateHourText(aSpan.EndYear(), aSpan.EndMonth(), aSpan.EndDay(), aSpan.EndHour());
}

std::string FormatSummaryText(const TCliReport& r) {
    std::string out;
    int i = 0;
    // Numbers the files from 1, in the run's order.
    for (const TMetFileEntry& f : r.Run.Files()) {
        out += "File " + std::to_string(++i) + ": " + f.Path + "\n";
        out += "  Station " + f.Station + ", " + f.FormatLabel + ", " + SpanStartText(f.Span) + " to " +
               SpanEndText(f.Span) + ", " + std::to_string(f.ErrorCount) + " incomplete/missing\n";
    }
    for (const std::string& w : r.Warnings)
        out += "Warning: " + w + "\n";
    const TRunSummary& s = r.Summary;
    out += "\n";
    out += Line("Station ID:", r.Station);
    out += Line("Format:", r.Format);
    out += Line("Start Date:", SpanStartText(r.Accepted));
    out += Line("End Date:", SpanEndText(r.Accepted));
    out += Line("Calm Records:", std::to_string(s.CalmRecords));
    out += Line("Calm Winds Frequency:", s.CalmFrequencyText);
    out += Line("Total Records Used:", std::to_string(s.RecordsUsed));
    out += Line("Incomplete/Missing Records:", std::to_string(s.Incomplete));
    out += Line(s.HoursLabel, s.HoursText);
    out += Line("Data Availability:", s.AvailabilityText);
    out += Line("Average Wind Speed:", s.AverageSpeedText);
    out += Line("Maximum Wind Speed:", s.MaximumSpeedText);
    // The three rain lines appear only when RainDisplay is set.
    if (r.RainDisplay) {
        out += Line("Average Precip. Intens.:", FormatFixed2(s.AverageRainRate) + " mm/hr");
        out += Line("Maximum Rain Rate:", FormatFixed2(s.MaximumRainRate) + " mm/hr");
        out += Line("Rain days (>= 0.3 mm/d):", std::to_string(s.RainDays));
    }
    // Each optional block is set off by a blank line, in the order periods, completeness, table,
    // comparison.
    if (!r.PeriodsText.empty())
        out += "\n" + r.PeriodsText;
    if (!r.CompletenessText.empty())
        out += "\n" + r.CompletenessText;
    if (!r.TableText.empty())
        out += "\n" + r.TableText;
    if (!r.ComparisonText.empty())
        out += "\n" + r.ComparisonText;
    // With ErrorReports, each file gets its report lines, or a line saying it has none.
    if (r.ErrorReports)
        for (const TMetFileEntry& f : r.Run.Files()) {
            out += "\n";
            if (f.ErrorReport.empty())
                out += "No Error Messages for file:\n" + f.Path + "\n";
            for (const std::string& line : f.ErrorReport)
                out += line + "\n";
        }
    return out;
}

std::string FormatJson(const TCliReport& r) {
    const TRunSummary& s = r.Summary;
    // The JSON is written by hand: the first flag puts a comma before every file but the first,
    // and an empty file list closes as "[]," on the same line.
    std::string out = "{\n  \"files\": [";
    bool first = true;
    for (const TMetFileEntry& f : r.Run.Files()) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"path\": " + JsonString(f.Path) + ", \"station\": " + JsonString(f.Station) +
               ", \"format\": " + JsonString(f.FormatLabel) +
               ", \"start\": " + JsonString(SpanStartText(f.Span)) +
               ", \"end\": " + JsonString(SpanEndText(f.Span)) +
               ", \"errors\": " + std::to_string(f.ErrorCount);
        if (r.ErrorReports) {
            out += ", \"error_report\": [";
            for (size_t i = 0; i < f.ErrorReport.size(); ++i)
                out += (i ? ", " : "") + JsonString(f.ErrorReport[i]);
            out += "]";
        }
        out += "}";
    }
    out += first ? "],\n" : "\n  ],\n";
    // The warnings key is left out when there are no warnings.
    if (!r.Warnings.empty()) {
        out += "  \"warnings\": [";
        for (std::size_t i = 0; i < r.Warnings.size(); ++i)
            out += (i ? ", " : "") + JsonString(r.Warnings[i]);
        out += "],\n";
    }
    out += "  \"summary\": {\"station\": " + JsonString(r.Station) + ", \"format\": " + JsonString(r.Format) +
           ", \"start\": " + JsonString(SpanStartText(r.Accepted)) +
           ", \"end\": " + JsonString(SpanEndText(r.Accepted)) + ",\n";
    // "hours" prints HoursAndRecords instead of Hours when Hours equals RecordsUsed, while
    // "records" always prints HoursAndRecords.
    out += "              \"calms\": " + std::to_string(s.CalmRecords) +
           ", \"calm_frequency\": " + FormatFixed2(s.CalmFrequency) +
           ", \"records_used\": " + std::to_string(s.RecordsUsed) +
           ", \"incomplete\": " + std::to_string(s.Incomplete) +
           ", \"hours\": " + std::to_string(s.Hours == s.RecordsUsed ? s.HoursAndRecords : s.Hours) +
           ", \"records\": " + std::to_string(s.HoursAndRecords) + ",\n";
    out += "              \"availability\": " + FormatFixed2(s.Availability) +
           ", \"average_speed\": " + FormatFixed2(s.AverageSpeed) +
           ", \"maximum_speed\": " + FormatFixed2(s.MaximumSpeed) +
           ", \"unit\": " + JsonString(JsonUnit(s.Unit)) + ",\n";
    out += "              \"average_rain_rate\": " + FormatFixed2(s.AverageRainRate) +
           ", \"maximum_rain_rate\": " + FormatFixed2(s.MaximumRainRate) +
           ", \"rain_days\": " + std::to_string(s.RainDays) + ",\n";
    // What the station list knows of the station, and the position the export would use (null: unknown).
    const auto coordinate = [](double v) {
        // TExportLocation::NoCoordinate prints null. Other values get to_chars' shortest text that
        // reads back as the same double.
        if (v == TExportLocation::NoCoordinate)
            return std::string("null");
        char buf[32];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, ec == std::errc() ? end : buf);
    };
    out += "              \"station_name\": " + JsonString(r.Run.Station.Name) +
           ", \"state\": " + JsonString(r.Run.Station.State) +
           ", \"latitude\": " + coordinate(r.Run.Location.Latitude) +
           ", \"longitude\": " + coordinate(r.Run.Location.Longitude) + "}";
    if (!r.TableJson.empty())
        out += ",\n  \"table\": " + r.TableJson;
    if (!r.PeriodsJson.empty())
        out += ",\n  \"periods\": " + r.PeriodsJson;
    // Unlike the other blocks, the completeness JSON gets no key here, so its text must begin with
    // its own key.
    if (!r.CompletenessJson.empty())
        out += ",\n" + r.CompletenessJson;
    if (!r.ComparisonJson.empty())
        out += ",\n  \"comparison\": " + r.ComparisonJson;
    out += "\n}\n";
    return out;
}

// Each column's width is its longest cell over all rows, which may differ in length; widths count
// bytes, not characters. Example: a header "Hours" and a cell "744" make that column 5 wide.
std::string FormatGridText(const std::vector<std::vector<std::string>>& aGrid) {
    std::vector<std::size_t> widths;
    for (const auto& row : aGrid)
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    std::string out;
    for (const auto& row : aGrid) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            std::string cell = row[c];
            // Labels left, figures right.
            const std::size_t pad = widths[c] - cell.size();
            // The first two columns are padded on the right and the rest on the left: "744" in
            // column 1 becomes "744  ", and in column 2 it becomes "  744".
            line += c < 2 ? cell + std::string(pad, ' ') : std::string(pad, ' ') + cell;
            line += "  ";
        }
        // Trims the padding and the two-space gap left after the last cell.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Writes one object per period, in the split's order: its label and hour count, the run's summary
// of that period's data, and its frequency table over GlobalWindDirections with aView. A split
// with no periods gives "[]".
std::string FormatPeriodsJson(const TProcessingRun& aRun, const TPeriodSplit& aPeriods, bool aKnots,
                              const TFrequencyView& aView) {
    std::string out = "[";
    for (std::size_t i = 0; i < aPeriods.Count(); ++i) {
        const WRData& data = aPeriods.Data(i);
        const TRunSummary s = aRun.SummaryOf(data, aKnots);
        const TFrequencyTable table(data, *GlobalWindDirections, aView);
        out += i ? ",\n    " : "\n    ";
        out += "{\"period\": " + JsonString(aPeriods.Label(i)) +
               ", \"hours\": " + std::to_string(aPeriods.Hours(i)) + ",\n     \"summary\": {" +
               "\"start\": " + JsonString(SpanStartText(data.DateRange())) +
               ", \"end\": " + JsonString(SpanEndText(data.DateRange())) +
               ", \"calms\": " + std::to_string(s.CalmRecords) +
               ", \"calm_frequency\": " + FormatFixed2(s.CalmFrequency) +
               ", \"records_used\": " + std::to_string(s.RecordsUsed) +
               ", \"incomplete\": " + std::to_string(s.Incomplete) +
               ", \"records\": " + std::to_string(s.HoursAndRecords) +
               ", \"availability\": " + FormatFixed2(s.Availability) +
               ", \"average_speed\": " + FormatFixed2(s.AverageSpeed) +
               ", \"maximum_speed\": " + FormatFixed2(s.MaximumSpeed) +
               ", \"unit\": " + JsonString(JsonUnit(s.Unit)) + "},\n     \"table\": " +
               FrequencyTableJson(table) + "}";
    }
    out += aPeriods.Count() ? "\n  ]" : "]";
    return out;
}

// Builds one header row and one row per period and lays them out with FormatGridText, so Period
// and Hours are left-aligned and the figures right-aligned.
std::string FormatPeriodsText(const TProcessingRun& aRun, const TPeriodSplit& aPeriods, bool aKnots) {
    std::vector<std::vector<std::string>> grid = {
        {"Period", "Hours", "Calms", "Missing", "Availability", "Average", "Maximum"}};
    for (std::size_t i = 0; i < aPeriods.Count(); ++i) {
        const WRData& data = aPeriods.Data(i);
        const TRunSummary s = aRun.SummaryOf(data, aKnots);
        grid.push_back({aPeriods.Label(i), std::to_string(aPeriods.Hours(i)), s.CalmFrequencyText,
                        std::to_string(s.Incomplete), s.AvailabilityText, s.AverageSpeedText,
                        s.MaximumSpeedText});
    }
    return FormatGridText(grid);
}
