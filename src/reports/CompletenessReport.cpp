/*
 * Turns a TCompletenessReport into text, a JSON fragment and CSV. Text and CSV rows both come from
 * CompletenessCells; the CSV only swaps the last cell for a JSON-style boolean. Table lines the
 * text columns up by padding each cell to the widest cell in its column. The text is built in a
 * fixed order: heading lines, the period table, the gap runs, the count of hours read twice, then
 * the warnings.
 */
#include "reports/CompletenessReport.h"

#include "reports/ReportFile.h"
#include "reports/ReportOptions.h"
#include "services/filehelper.h"

#include <algorithm>
#include <charconv>

namespace {

// Writes the value with exactly two decimals, 99.494 as "99.49"; when to_chars reports an error
// the string is empty, because the end pointer falls back to buf.
std::string Fixed2(double aValue) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 2);
    return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

std::string FileName(const std::vector<std::string>& aPaths, std::size_t aIndex) {
    // An index outside the path list gives an empty name instead of a lookup past the end.
    return aIndex < aPaths.size() ? aPaths[aIndex] : std::string();
}

// The cells padded to their column's width: the period left, the figures right.
std::string Table(const std::vector<std::vector<std::string>>& aRows) {
    std::vector<std::size_t> widths;
    // Rows may differ in length; widths grows to the longest row and holds the longest cell seen
    // in each column.
    for (const auto& row : aRows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths.resize(std::max(widths.size(), c + 1));
            widths[c] = std::max(widths[c], row[c].size());
        }
    std::string out;
    for (const auto& row : aRows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Each width is at least its cell's length by construction, so the padding count
            // cannot wrap around.
            const std::string pad(widths[c] - row[c].size(), ' ');
            // With rows {"Period","Valid"} and {"2020","8760"} the widths are 6 and 5, giving
            // "Period  Valid" and "2020     8760": the first column is padded on the right, the
            // others on the left, with two spaces between.
            line += c == 0 ? row[c] + pad : pad + row[c];
            line += "  ";
        }
        // This strips the separator after the last cell along with any padding, so no line ends in
        // spaces.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

} // namespace

std::vector<std::string> CompletenessCaptions() {
    return {"Period", "Calendar hours", "Present", "Valid", "Missing", "Availability %", "Meets"};
}

std::vector<std::string> CompletenessCells(const TCompletenessRow& aRow) {
    return {aRow.Period,
            std::to_string(aRow.CalendarHours),
            std::to_string(aRow.Present),
            std::to_string(aRow.Valid),
            std::to_string(aRow.Missing),
            Fixed2(aRow.Availability),
            aRow.Meets ? "yes" : "no"};
}

std::vector<std::string> CompletenessHeading(const TCompletenessReport& aReport) {
    std::vector<std::string> lines;
    lines.push_back("Valid hours (calms included) against the calendar hours; a period meets the threshold "
                    "when at least " +
                    Fixed2(aReport.Threshold) + " % of its hours are valid.");
    // hcEnding selects the 01..24 wording; every other clock gets 00..23.
    lines.push_back(aReport.Clock == hcEnding ? "Hours 01..24 as the files give them (hour ending)."
                                              : "Hours 00..23 as the files give them.");
    lines.push_back("Filters: " +
                    (aReport.Filters.empty() ? std::string("none, every hour of the calendar") : [&] {
                        std::string s;
                        for (const std::string& f : aReport.Filters)
                            s += (s.empty() ? "" : "; ") + f;
                        return s + " (other hours are no calendar hours)";
                    }()));
    return lines;
}

std::string CompletenessText(const TCompletenessReport& aReport) {
    std::string out = "Completeness against the calendar\n";
    for (const std::string& line : CompletenessHeading(aReport))
        out += line + "\n";
    // An empty report ends after the heading, with no table, gap list or duplicate count.
    if (aReport.Empty())
        return out + "No hour was read.\n";
    // The captions form the first row so the column widths also fit them.
    std::vector<std::vector<std::string>> rows = {CompletenessCaptions()};
    for (const TCompletenessRow& r : aReport.Rows)
        rows.push_back(CompletenessCells(r));
    out += "\n" + Table(rows);
    out += "\nLongest runs of missing hours";
    if (aReport.Gaps.empty()) {
        out += ": none\n";
    } else {
        // Prints how many runs are listed against GapCount, e.g. " (3 of 12):".
        out +=
            " (" + std::to_string(aReport.Gaps.size()) + " of " + std::to_string(aReport.GapCount) + "):\n";
        std::vector<std::vector<std::string>> gaps;
        for (const THourRun& g : aReport.Gaps)
            gaps.push_back(
                {"  " + g.Start, "to", g.End, std::to_string(g.Hours) + (g.Hours == 1 ? " hour" : " hours")});
        out += Table(gaps);
    }
    // Printed even when the count is zero.
    out += "Hours read twice: " + std::to_string(aReport.DuplicateHours) + "\n";
    for (const std::string& w : aReport.Warnings)
        out += "  " + w + "\n";
    return out;
}

std::string CompletenessJson(const TCompletenessReport& aReport, const std::vector<std::string>& aPaths) {
    std::string out = "  \"completeness\": [";
    for (std::size_t i = 0; i < aReport.Rows.size(); ++i) {
        const TCompletenessRow& r = aReport.Rows[i];
        // A comma goes before every row but the first, and each row sits on its own line indented
        // four spaces.
        out += i ? ",\n    " : "\n    ";
        out += "{\"period\": " + JsonString(r.Period) +
               ", \"calendar_hours\": " + std::to_string(r.CalendarHours) +
               ", \"present\": " + std::to_string(r.Present) + ", \"valid\": " + std::to_string(r.Valid) +
               ", \"missing\": " + std::to_string(r.Missing) +
               ", \"availability\": " + Fixed2(r.Availability) +
               ", \"meets\": " + (r.Meets ? "true" : "false") + "}";
    }
    // With no rows the array closes on the same line as its "[", giving "[],".
    out += aReport.Rows.empty() ? "],\n" : "\n  ],\n";
    out += "  \"gaps\": [";
    for (std::size_t i = 0; i < aReport.Gaps.size(); ++i) {
        const THourRun& g = aReport.Gaps[i];
        // Gaps stay on one line, separated by ", ".
        out += (i ? ", " : "") + std::string("{\"start\": ") + JsonString(g.Start) +
               ", \"end\": " + JsonString(g.End) + ", \"hours\": " + std::to_string(g.Hours) + "}";
    }
    out += "],\n  \"duplicates\": [";
    for (std::size_t i = 0; i < aReport.Duplicates.size(); ++i) {
        const TDuplicateRun& d = aReport.Duplicates[i];
        out += (i ? ",\n    " : "\n    ") + std::string("{\"start\": ") + JsonString(d.Start) +
               ", \"end\": " + JsonString(d.End) + ", \"hours\": " + std::to_string(d.Hours) +
               ", \"first_file\": " + JsonString(FileName(aPaths, d.FileA)) +
               ", \"again_in\": " + JsonString(FileName(aPaths, d.FileB)) + "}";
    }
    out += aReport.Duplicates.empty() ? "]" : "\n  ]";
    return out;
}

std::string CompletenessCSV(const TCompletenessReport& aReport) {
    std::vector<std::string> captions = {"period",  "calendar_hours", "present", "valid",
                                         "missing", "availability",   "meets"};
    // The CSV captions are lowercase keys rather than the text captions, and each line ends in CR
    // LF.
    std::string out = FormatLineCSV(captions, ',') + "\r\n";
    for (const TCompletenessRow& r : aReport.Rows) {
        std::vector<std::string> cells = CompletenessCells(r);
        // Only the last cell changes, from "yes"/"no" to "true"/"false"; availability keeps
        // Fixed2's two decimals.
        cells.back() = r.Meets ? "true" : "false";
        out += FormatLineCSV(cells, ',') + "\r\n";
    }
    return out;
}

void ExportCompletenessCSV(const TCompletenessReport& aReport, const std::string& aFileName) {
    WriteFileSafely(aFileName, CompletenessCSV(aReport));
}
