/*
 * Compares two wind data sets, each summarised from its own processing run. TSetHoursObserver
 * receives a run's hour notes and fills a TSetHours with each valid, dated hour's key, sector and
 * direction. It keeps a copy taken at every file start, so the hours of a failed file can be
 * undone. CompareFigures turns a set's frequency table and run summary into percentages per sector
 * and class. CompareDataSets then sets two such sets against each other using table A's sectors
 * and classes, adding the agreement of their common hours when the sets are concurrent;
 * ComparisonJson and ComparisonText write the result.
 */
#include "reports/DataSetComparison.h"

#include "base/Calendar.h"
#include "engine/DateFilter.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// Degrees per radian: dividing an angle in degrees by it gives radians, and multiplying radians by
// it gives degrees.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Three decimals are more than any reader of a percentage needs and keep the JSON short and stable.
std::string JsonFigure(double aValue) {
    // NaN and infinity have no JSON form and are written as null.
    if (!std::isfinite(aValue))
        return "null";
    // Rounds to three decimals, so 12.34567 becomes 12.346; a rounded zero, including -0.0004
    // rounded to -0, is written as 0 so no "-0" appears.
    const double rounded = std::round(aValue * 1000) / 1000;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded);
    return std::string(buffer, result.ptr);
}

std::string JsonFigure(std::optional<double> aValue) {
    return aValue ? JsonFigure(*aValue) : "null";
}

template <typename F> std::string JsonList(std::size_t aCount, F aItem) {
    // Calls aItem for each index and joins the results with ", ": three items give "[a, b, c]",
    // none gives "[]".
    std::string text = "[";
    for (std::size_t k = 0; k < aCount; ++k)
        text += (k ? ", " : "") + aItem(k);
    return text + "]";
}

std::string JsonUnit(const std::string& aUnit) {
    // Only "Knots" is lowered; every other unit passes unchanged.
    return aUnit == "Knots" ? "knots" : aUnit;
}

std::string SetJson(const TComparedSet& aSet, const TDataSetComparison& aComparison) {
    const TRunSummary& s = aSet.Summary;
    std::string json = "{\"label\": " + JsonString(aSet.Label);
    json += ", \"files\": " +
            JsonList(aSet.Files.size(), [&](std::size_t i) { return JsonString(aSet.Files[i]); });
    json += ", \"start\": " + JsonString(aSet.Start) + ", \"end\": " + JsonString(aSet.End);
    // The hours value is HoursAndRecords when Hours equals RecordsUsed, and Hours otherwise.
    json += ",\n      \"summary\": {\"calms\": " + std::to_string(s.CalmRecords) +
            ", \"calm_frequency\": " + FormatFixed2(s.CalmFrequency) +
            ", \"records_used\": " + std::to_string(s.RecordsUsed) +
            ", \"incomplete\": " + std::to_string(s.Incomplete) +
            ", \"hours\": " + std::to_string(s.Hours == s.RecordsUsed ? s.HoursAndRecords : s.Hours) +
            ", \"availability\": " + FormatFixed2(s.Availability) +
            ", \"average_speed\": " + FormatFixed2(s.AverageSpeed) +
            ", \"maximum_speed\": " + FormatFixed2(s.MaximumSpeed) +
            ", \"unit\": " + JsonString(JsonUnit(s.Unit)) + "}";
    json += ",\n      \"non_calm_hours\": " + std::to_string(aSet.NonCalmHours);
    json += ", \"calm_frequency\": " + JsonFigure(aSet.CalmFrequency);
    json += ", \"mean_speed\": " + JsonFigure(aSet.MeanSpeed);
    json += ", \"unit\": " + JsonString(JsonUnit(aSet.Unit));
    // A negative PrevailingSector means no sector prevails, and it is written as null.
    json += ",\n      \"prevailing_sector\": " +
            (aSet.PrevailingSector < 0 ? std::string("null") : JsonString(aSet.PrevailingLabel));
    json += ", \"vector_mean_direction\": " + JsonFigure(aSet.VectorMeanDirection);
    json += ",\n      \"direction_frequency\": " +
            JsonList(aSet.DirectionFrequency.size(),
                     [&](std::size_t i) { return JsonFigure(aSet.DirectionFrequency[i]); });
    json += ",\n      \"class_frequency\": " + JsonList(aSet.ClassFrequency.size(), [&](std::size_t i) {
                return JsonList(aSet.ClassFrequency[i].size(), [&](std::size_t c) {
                    // Blank classes, as the comparison marks them from table A, become null
                    // instead of the 0 that CompareFigures stored.
                    return aComparison.BlankClass[c] ? std::string("null")
                                                     : JsonFigure(aSet.ClassFrequency[i][c]);
                });
            });
    return json + "}";
}

std::string Padded(std::string aText, std::size_t aWidth, bool aRight) {
    if (aText.size() >= aWidth)
        return aText;
    return aRight ? std::string(aWidth - aText.size(), ' ') + aText
                  : aText + std::string(aWidth - aText.size(), ' ');
}

} // namespace

// Assigning a fresh object resets the hour list, the sort flag and the vector sums together.
void TSetHours::Clear() {
    *this = TSetHours();
}

void TSetHours::Add(std::int64_t aKey, int aSector, double aDirection, std::int64_t aListKey) {
    // Only directed hours add to the sums, as unit vectors with east = sin and north = cos, so 90°
    // adds (1, 0); this comes before the repeat check, so every directed record of an hour is
    // summed.
    if (aSector >= 0) {
        fEast += std::sin(aDirection / kDegrees);
        fNorth += std::cos(aDirection / kDegrees);
        ++fDirected;
    }
    // Formats with several records an hour give them one after the other.
    if (!fHours.empty() && fHours.back().Key == aKey)
        return;
    // Only a repeat of the last key is dropped here; a key lower than the last marks the list
    // unsorted, and Hours() then sorts the list and removes the other repeats.
    if (!fHours.empty() && fHours.back().Key > aKey)
        fSorted = false;
    // A negative aListKey means the hour is listed under its own key.
    fHours.push_back({aKey, aListKey < 0 ? aKey : aListKey, aSector, aDirection});
}

std::optional<double> TSetHours::VectorMeanDirection() const {
    // Directions that cancel out leave a resultant of rounding noise, and no direction.
    if (fDirected == 0 || std::hypot(fEast, fNorth) < 1e-9 * double(fDirected))
        return std::nullopt;
    // atan2(east, north) measures clockwise from north, so east (1, 0) gives 90, and a result of
    // -90 becomes 270.
    double d = std::atan2(fEast, fNorth) * kDegrees;
    if (d < 0)
        d += 360;
    // Directions from 359.9995 up would round to 360.000 at three decimals, so they are given as 0
    // instead.
    return d >= 359.9995 ? 0.0 : d;
}

const std::vector<TSetHours::THour>& TSetHours::Hours() const {
    // Sorting waits until the hours are read, and only runs after an out-of-order Add.
    if (!fSorted) {
        // Files of a set may be listed in any order; an hour given twice keeps its first record.
        std::stable_sort(fHours.begin(), fHours.end(),
                         [](const THour& a, const THour& b) { return a.Key < b.Key; });
        fHours.erase(std::unique(fHours.begin(), fHours.end(),
                                 [](const THour& a, const THour& b) { return a.Key == b.Key; }),
                     fHours.end());
        fSorted = true;
    }
    return fHours;
}

void TSetHoursObserver::RunStarts() {
    // A new run starts from an empty set.
    fHours.Clear();
}

void TSetHoursObserver::FileStarts(std::size_t aIndex, const std::string& aPath) {
    // The copy taken here is what FileFailed restores.
    fBeforeFile = fHours;
}

void TSetHoursObserver::FileFailed(std::size_t aIndex) {
    // Drops every hour and vector sum added since the file started, keeping the hours of earlier
    // files.
    fHours = fBeforeFile;
}

void TSetHoursObserver::Hour(const THourNote& aNote) {
    // Hours that are not valid or carry no date are left out of the set.
    if (!aNote.Valid() || !aNote.Dated())
        return;
    // Hour 24 ends the day: the same time as hour 0 of the next, which is what a file of hours 0 to 23
    // calls it. The run's hour list takes it as hour 0 of its own day, so it is listed under that key.
    int year = aNote.Year, month = aNote.Month, day = aNote.Day, hour = aNote.Hour;
    const std::int64_t listKey = AvailableHourKey(year, month, day, hour <= 23 ? hour : 0);
    // Hour 24 of the last day of December rolls day, month and year over to hour 0 of 1 January of
    // the next year, while its list key stays hour 0 of that last day.
    if (hour >= 24) {
        hour = 0;
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    // Only used hours with a sector carry a direction; any other hour is still added, with sector
    // -1, so it counts as present but stays out of the vector sums.
    const bool directed = aNote.Status == hstUsed && aNote.Entry.Sector >= 0;
    fHours.Add(AvailableHourKey(year, month, day, hour), directed ? aNote.Entry.Sector : -1,
               aNote.Entry.Direction, listKey);
}

namespace {
template <typename F> void ForCommonHours(const TSetHours& aA, const TSetHours& aB, F aDo) {
    const auto& a = aA.Hours();
    const auto& b = aB.Hours();
    // Both lists are sorted and free of repeats, so a single merge pass finds the common keys:
    // with keys 1, 3, 5 and 3, 4, 5, aDo runs for 3 and 5.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].Key < b[j].Key)
            ++i;
        else if (b[j].Key < a[i].Key)
            ++j;
        else
            aDo(a[i++], b[j++]);
    }
}
} // namespace

std::vector<std::int64_t> CommonHourList(const TSetHours& aSet, const TSetHours& aOther) {
    std::vector<std::int64_t> keys;
    ForCommonHours(aSet, aOther,
                   [&](const TSetHours::THour& a, const TSetHours::THour&) { keys.push_back(a.ListKey); });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

THourAgreement CompareHours(const TSetHours& aA, const TSetHours& aB, int aSectors) {
    THourAgreement agreement;
    long within = 0;
    double difference = 0;
    ForCommonHours(aA, aB, [&](const TSetHours::THour& a, const TSetHours::THour& b) {
        ++agreement.CommonHours;
        // An hour without a direction in either set counts as common but stays out of the
        // direction agreement.
        if (a.Sector < 0 || b.Sector < 0)
            return;
        ++agreement.DirectedHours;
        // Sector distance around the circle: with 16 sectors, 0 and 15 are 15 apart one way and 1
        // the other, so they count as within one sector.
        const int apart = std::abs(a.Sector - b.Sector) % aSectors;
        if (std::min(apart, aSectors - apart) <= 1)
            ++within;
        // Angle difference the short way round: 350 and 10 give 340, taken as 20.
        const double d = std::fmod(std::fabs(a.Direction - b.Direction), 360.0);
        difference += std::min(d, 360.0 - d);
    });
    // With no directed common hour, the two figures keep the values THourAgreement starts with.
    if (agreement.DirectedHours > 0) {
        agreement.WithinOneSector = 100.0 * double(within) / double(agreement.DirectedHours);
        agreement.MeanAbsoluteDifference = difference / double(agreement.DirectedHours);
    }
    return agreement;
}

std::string DefaultSetLabel(const TProcessingRun& aRun) {
    // The station name comes first; otherwise the label is the first file's name with " +2" added
    // for three files, or empty when there are no files.
    if (!aRun.Station.Name.empty())
        return aRun.Station.Name;
    const auto& files = aRun.Files();
    if (files.empty())
        return {};
    std::string label = std::filesystem::path(files.front().Path).filename().string();
    if (files.size() > 1)
        label += " +" + std::to_string(files.size() - 1);
    return label;
}

TComparedSet CompareFigures(const std::string& aLabel, const TFrequencyTable& aTable,
                            const TRunSummary& aSummary, const TSetHours& aHours) {
    TComparedSet set;
    set.Label = aLabel;
    set.Summary = aSummary;
    set.NonCalmHours = aTable.SubTotal();
    set.Calms = aTable.Calms();
    set.CalmFrequency = aSummary.CalmFrequency;
    set.MeanSpeed = aSummary.AverageSpeed;
    set.Unit = aSummary.Unit;
    const int sectors = aTable.SectorCount();
    const int classes = aTable.GetWindClassesCount();
    // Each non-calm hour's share in percent: with 200 non-calm hours a row sum of 30 becomes 15;
    // with no non-calm hours, every figure is 0.
    const double base = set.NonCalmHours > 0 ? 100.0 / set.NonCalmHours : 0.0;
    int most = 0;
    for (int r = 0; r < sectors; ++r) {
        const int rowSum = aTable.RowSum(r);
        set.DirectionFrequency.push_back(rowSum * base);
        std::vector<double> row;
        for (int c = 0; c < classes; ++c)
            row.push_back(aTable.IsBlankClass(c) ? 0.0 : aTable.GetValue(c, r) * base);
        set.ClassFrequency.push_back(std::move(row));
        // Strict greater-than keeps the first of tied sectors; when no row sum exceeds 0,
        // PrevailingSector stays as it was and no label is looked up.
        if (rowSum > most) {
            most = rowSum;
            set.PrevailingSector = r;
        }
    }
    if (set.PrevailingSector >= 0)
        set.PrevailingLabel = aTable.DirectionLabel(set.PrevailingSector);
    set.VectorMeanDirection = aHours.VectorMeanDirection();
    // The table turns the flow vector's rows by half a circle; the mean direction turns with them.
    if (set.VectorMeanDirection && aTable.View().FlowVector)
        set.VectorMeanDirection = std::fmod(*set.VectorMeanDirection + 180.0, 360.0);
    return set;
}

double DirectionOverlap(const std::vector<double>& aA, const std::vector<double>& aB) {
    double overlap = 0;
    // Sum of the smaller percentage per sector: A {60, 40} and B {50, 50} overlap by 50 + 40 = 90,
    // and identical distributions overlap by their total.
    for (std::size_t i = 0; i < std::min(aA.size(), aB.size()); ++i)
        overlap += std::min(aA[i], aB[i]);
    return overlap;
}

TDataSetComparison CompareDataSets(const TComparedSet& aA, const TComparedSet& aB,
                                   const TFrequencyTable& aTableA, const TSetHours& aHoursA,
                                   const TSetHours& aHoursB, bool aConcurrent) {
    TDataSetComparison c;
    c.A = aA;
    c.B = aB;
    c.Concurrent = aConcurrent;
    // Sectors, their angles and the classes come from table A only, and B's frequency rows are
    // indexed with A's counts, so both tables need the same sectors and classes.
    const int sectors = aTableA.SectorCount();
    for (int r = 0; r < sectors; ++r) {
        c.Sectors.push_back(aTableA.DirectionLabel(r));
        const TWindSector angles = aTableA.RowSector(r);
        c.SectorAngles.emplace_back(angles.StartAngle, angles.EndAngle);
    }
    c.Classes = aTableA.ClassCaptions();
    for (int k = 0; k < aTableA.GetWindClassesCount(); ++k)
        c.BlankClass.push_back(aTableA.IsBlankClass(k));
    for (int r = 0; r < sectors; ++r) {
        // Differences are B minus A, positive where B is more frequent.
        c.DirectionDifference.push_back(aB.DirectionFrequency[r] - aA.DirectionFrequency[r]);
        std::vector<double> row;
        for (std::size_t k = 0; k < c.Classes.size(); ++k)
            row.push_back(aB.ClassFrequency[r][k] - aA.ClassFrequency[r][k]);
        c.Difference.push_back(std::move(row));
    }
    // With no non-calm hour in a set there is nothing to overlap with.
    c.DirectionOverlap = aA.NonCalmHours > 0 && aB.NonCalmHours > 0
                             ? DirectionOverlap(aA.DirectionFrequency, aB.DirectionFrequency)
                             : 0.0;
    // The common-hour count is always kept; the agreement figures are kept only for concurrent
    // sets.
    const THourAgreement agreement = CompareHours(aHoursA, aHoursB, sectors);
    c.HoursCompared = agreement.CommonHours;
    if (aConcurrent)
        c.Agreement = agreement;
    return c;
}

std::string ComparisonNumber(std::optional<double> aValue, int aDecimals) {
    // Missing or non-finite values print as "-".
    if (!aValue || !std::isfinite(*aValue))
        return "-";
    char buffer[64];
    double v = *aValue;
    // With two decimals, -0.004 is below 0.005 and prints as 0.00.
    if (std::fabs(v) < 0.5 * std::pow(10.0, -aDecimals))
        v = 0; // no "-0.0"
    std::snprintf(buffer, sizeof buffer, "%.*f", aDecimals, v);
    return buffer;
}

std::string ComparisonJson(const TDataSetComparison& c) {
    std::string json = "{\"concurrent\": " + std::string(c.Concurrent ? "true" : "false");
    json += ", \"hours_compared\": " + std::to_string(c.HoursCompared);
    json += ",\n    \"sectors\": " +
            JsonList(c.Sectors.size(), [&](std::size_t i) { return JsonString(c.Sectors[i]); });
    json += ",\n    \"classes\": " +
            JsonList(c.Classes.size(), [&](std::size_t i) { return JsonString(c.Classes[i]); });
    json += ",\n    \"a\": " + SetJson(c.A, c);
    json += ",\n    \"b\": " + SetJson(c.B, c);
    json += ",\n    \"direction_difference\": " + JsonList(c.DirectionDifference.size(), [&](std::size_t i) {
                return JsonFigure(c.DirectionDifference[i]);
            });
    json += ",\n    \"difference\": " + JsonList(c.Difference.size(), [&](std::size_t i) {
                return JsonList(c.Difference[i].size(), [&](std::size_t k) {
                    return c.BlankClass[k] ? std::string("null") : JsonFigure(c.Difference[i][k]);
                });
            });
    json += ",\n    \"direction_overlap\": " + JsonFigure(c.DirectionOverlap);
    if (c.Agreement) {
        // With no directed common hour both agreement figures are null; all three keys appear only
        // when Agreement is set.
        json += ", \"within_one_sector\": " +
                (c.Agreement->DirectedHours ? JsonFigure(c.Agreement->WithinOneSector) : std::string("null"));
        json += ", \"mean_absolute_direction_difference\": " +
                (c.Agreement->DirectedHours ? JsonFigure(c.Agreement->MeanAbsoluteDifference)
                                            : std::string("null"));
        json += ", \"hours_with_both_directions\": " + std::to_string(c.Agreement->DirectedHours);
    }
    return json + "}";
}

std::string ComparisonText(const TDataSetComparison& c) {
    const std::size_t labelWidth = 34;
    // Value columns are at least 12 wide and widen to fit either set's label or prevailing label
    // plus two spaces.
    std::size_t width = 12;
    for (const TComparedSet* s : {&c.A, &c.B})
        width = std::max({width, s->Label.size() + 2, s->PrevailingLabel.size() + 2});
    std::string out;
    for (const auto& [name, set] : {std::pair{"A", &c.A}, std::pair{"B", &c.B}}) {
        out += "Set " + std::string(name) + ": " + set->Label +
               (set->Start.empty() ? std::string() : ", " + set->Start + " to " + set->End) + "\n";
        for (const std::string& file : set->Files)
            out += "  " + file + "\n";
    }
    out += "\n";
    auto line = [&](const std::string& aCaption, const std::string& aA, const std::string& aB) {
        // Padded never cuts text, so a longer caption or value pushes the rest of the line to the
        // right.
        out += Padded(aCaption, labelWidth, false) + Padded(aA, width, true) + Padded(aB, width, true) + "\n";
    };
    line("Comparison", c.A.Label, c.B.Label);
    line("Hours (records used / incomplete):",
         std::to_string(c.A.Summary.RecordsUsed) + " / " + std::to_string(c.A.Summary.Incomplete),
         std::to_string(c.B.Summary.RecordsUsed) + " / " + std::to_string(c.B.Summary.Incomplete));
    line("Non-calm hours:", std::to_string(c.A.NonCalmHours), std::to_string(c.B.NonCalmHours));
    line("Calm frequency (%):", ComparisonNumber(c.A.CalmFrequency, 2),
         ComparisonNumber(c.B.CalmFrequency, 2));
    line("Mean speed (" + c.A.Unit + "):", ComparisonNumber(c.A.MeanSpeed, 2),
         ComparisonNumber(c.B.MeanSpeed, 2));
    line("Prevailing sector:", c.A.PrevailingSector < 0 ? "-" : c.A.PrevailingLabel,
         c.B.PrevailingSector < 0 ? "-" : c.B.PrevailingLabel);
    line("Vector-mean direction (deg):", ComparisonNumber(c.A.VectorMeanDirection),
         ComparisonNumber(c.B.VectorMeanDirection));
    out += "\n";
    out += Padded("Hours compared:", labelWidth, false) + std::to_string(c.HoursCompared) +
           (c.Concurrent ? " (valid in both sets; only these counted)" : " (valid in both sets)") + "\n";
    out += Padded("Direction overlap (%):", labelWidth, false) + ComparisonNumber(c.DirectionOverlap) + "\n";
    if (c.Agreement) {
        // Without directed common hours the figures print as "-", while the count still shows 0.
        const bool any = c.Agreement->DirectedHours > 0;
        out += Padded("Within one sector (%):", labelWidth, false) +
               (any ? ComparisonNumber(c.Agreement->WithinOneSector) : "-") + " of " +
               std::to_string(c.Agreement->DirectedHours) + " hours with a direction in both\n";
        out += Padded("Mean direction difference (deg):", labelWidth, false) +
               (any ? ComparisonNumber(c.Agreement->MeanAbsoluteDifference) : "-") + "\n";
    }
    out += "\n";
    // The sector column is at least as wide as "Sector" and grows to the longest label; each
    // figure column is 9 wide and right-aligned.
    std::size_t sectorWidth = 6;
    for (const std::string& s : c.Sectors)
        sectorWidth = std::max(sectorWidth, s.size());
    out += Padded("Sector", sectorWidth, false) + Padded("A (%)", 9, true) + Padded("B (%)", 9, true) +
           Padded("B-A", 9, true) + "\n";
    for (std::size_t r = 0; r < c.Sectors.size(); ++r)
        out += Padded(c.Sectors[r], sectorWidth, false) +
               Padded(ComparisonNumber(c.A.DirectionFrequency[r]), 9, true) +
               Padded(ComparisonNumber(c.B.DirectionFrequency[r]), 9, true) +
               Padded(ComparisonNumber(c.DirectionDifference[r]), 9, true) + "\n";
    return out;
}
