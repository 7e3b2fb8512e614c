#include "reports/HourListing.h"

#include "reports/FrequencyTable.h"
#include "reports/ReportFile.h"

#include <charconv>
#include <cstdio>

namespace {

// The shortest text that reads back as the same number.
void AppendNumber(std::string& aLine, double aValue) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue);
    aLine.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

void AppendCell(std::string& aLine, std::string_view aText) {
    // Labels and reasons may hold a comma or a quote ("'9999' - Incorrect ..."): quoted as CSV wants.
    if (aText.find_first_of(",\"\r\n") == std::string_view::npos) {
        aLine.append(aText);
        return;
    }
    aLine += '"';
    for (char c : aText) {
        if (c == '"')
            aLine += '"';
        aLine += c;
    }
    aLine += '"';
}

const char* StatusText(THourStatus aStatus) {
    switch (aStatus) {
    case hstUsed:
        return "used";
    case hstCalm:
        return "calm";
    case hstRotating:
        return "rotating";
    default:
        return "incomplete";
    }
}

// The next day of a valid date.
void NextDay(int& aYear, int& aMonth, int& aDay) {
    if (++aDay <= DaysInMonth(aYear, aMonth))
        return;
    aDay = 1;
    if (++aMonth > 12) {
        aMonth = 1;
        ++aYear;
    }
}

} // namespace

std::vector<std::string> THourListing::Captions() {
    return {"file",      "line",     "station", "date",  "hour",   "time",  "report_time",
            "direction", "speed_ms", "sector",  "class", "status", "reason"};
}

THourListing::THourListing(const std::string& aFileName, const TFrequencyTable& aTable)
    : fFileName(aFileName), fDisplay(aTable.View().DisplayType), fShift(aTable.Shift()),
      fSectors(aTable.SectorCount()) {
    for (int s = 0; s < fSectors; ++s)
        fSectorLabels.push_back(aTable.DirectionLabel(((s - fShift) % fSectors + fSectors) % fSectors));
    fClassLabels = aTable.ClassCaptions();
    // A file that cannot be made is said at once, before any reading.
    fWriter = std::make_unique<TSafeFileWriter>(fFileName);
    fWriter->Write(FormatLineCSV(Captions(), ',') + "\r\n");
}

void THourListing::RunStarts() {
    // A run that starts again (a file taken off the list part way) lists its hours afresh.
    fWriter.reset();
    fError.clear();
    fRows = 0;
    try {
        fWriter = std::make_unique<TSafeFileWriter>(fFileName);
        fWriter->Write(FormatLineCSV(Captions(), ',') + "\r\n");
    } catch (const std::exception& e) {
        fError = e.what();
    }
}

void THourListing::FileStarts(std::size_t, const std::string& aPath) {
    fPath.clear();
    AppendCell(fPath, aPath);
}

void THourListing::Hour(const THourNote& n) {
    std::string& l = fLine;
    l = fPath;
    l += ',';
    l += std::to_string(n.Line);
    l += ',';
    AppendCell(l, n.Station);
    l += ',';
    char buf[48];
    if (n.Dated()) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,%d,", n.Year, n.Month, n.Day, n.Hour);
        l += buf;
        // Hour 24 is the midnight that ends the day: 00:00 of the next in ISO 8601.
        int y = n.Year, m = n.Month, d = n.Day, h = n.Hour;
        if (h == 24) {
            h = 0;
            NextDay(y, m, d);
        }
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:00", y, m, d, h);
        l += buf;
    } else {
        l += ",,";
    }
    l += ',';
    if (n.ReportTime >= 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", n.ReportDate / 10000,
                      n.ReportDate / 100 % 100, n.ReportDate % 100, n.ReportTime / 100, n.ReportTime % 100);
        l += buf;
    }
    l += ',';
    if (n.Valid()) {
        const TEntryNote& e = n.Entry;
        AppendNumber(l, e.Direction);
        l += ',';
        AppendNumber(l, e.Speed);
        l += ',';
        if (e.Sector >= 0 && e.Sector < fSectors)
            AppendCell(l, fSectorLabels[std::size_t(e.Sector)]);
        l += ',';
        // The rain-rate table counts the rain of calm hours too; the others count winds above calm only.
        int column = -1;
        if (fDisplay == dtRainRate)
            column = e.RainClass;
        else if (n.Status == hstUsed)
            column = fDisplay == dtStability ? e.StabClass - 1 : e.SpeedClass;
        if (column >= 0 && std::size_t(column) < fClassLabels.size())
            AppendCell(l, fClassLabels[std::size_t(column)]);
    } else {
        l += ",,,";
    }
    l += ',';
    l += StatusText(n.Status);
    l += ',';
    AppendCell(l, n.Reason);
    l += "\r\n";
    if (!fError.empty())
        return;
    try {
        fWriter->Write(l);
        ++fRows;
    } catch (const std::exception& e) {
        fError = e.what();
    }
}

void THourListing::Commit() {
    if (!fError.empty())
        throw Exception(fError);
    fWriter->Commit();
}
