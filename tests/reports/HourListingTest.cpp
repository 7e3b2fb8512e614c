/*
 * Checks the hour listing, an hour observer of a processing run that writes one CSV row per hour
 * seen during `Reprocess` and replaces its target file only on `Commit`. Each test adds a met file
 * to a run over the global wind data and builds a frequency table over that data. It then
 * registers the listing, reprocesses, removes the listing and commits, in that order. `Fields` and
 * `ReadListing` read the file back as rows keyed by the captions in its first line. The fixture
 * creates the global wind data and sets 16 sectors with the default classes. `TearDown` frees the
 * data and resets the sectors to 36.
 */
#include "reports/HourListing.h"

#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"
#include "reports/FrequencyTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Collects error texts instead of showing them, so a failed `AddMetFile` can print the first one.
class TQuiet : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    std::vector<std::string> Errors;
};

// The fields of one CSV line as Python's csv module reads them: quoted fields may hold commas and
// doubled quotes.
std::vector<std::string> Fields(const std::string& aLine) {
    // Starting with one empty field makes an empty line give one field and a trailing comma give
    // an empty last field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < aLine.size(); ++i) {
        const char c = aLine[i];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote, and `++i` skips its second half.
            if (c == '"' && i + 1 < aLine.size() && aLine[i + 1] == '"')
                fields.back() += aLine[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"')
            quoted = true;
        else if (c == ',')
            fields.emplace_back();
        else if (c != '\r')
            fields.back() += c;
    }
    return fields;
}

struct TListed {
    std::vector<std::string> Captions;
    std::vector<std::map<std::string, std::string>> Rows;
};

// The first line gives the captions. Each later line becomes a map from caption to field, and a
// field-count mismatch is reported but the extra fields are ignored.
TListed ReadListing(const std::string& aFile) {
    std::istringstream in(TempDir::Read(aFile));
    TListed listed;
    std::string line;
    std::getline(in, line);
    listed.Captions = Fields(line);
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        EXPECT_EQ(f.size(), listed.Captions.size()) << line;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < f.size() && i < listed.Captions.size(); ++i)
            row[listed.Captions[i]] = f[i];
        listed.Rows.push_back(row);
    }
    return listed;
}

class HourListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
        CreateGlobalWindData();
    }
    void TearDown() override {
        FreeGlobalWindData();
        ResetGlobalWindDirections(36);
        ResetCurrentWindClasses();
    }
    TempDir fDir;
};

std::string Fixture(const std::string& aName) {
    return std::string(KAVREL_FIXTURES) + "/" + aName;
}
std::string Shared(const std::string& aName) {
    return std::string(KAVREL_SHARED_DATA) + "/" + aName;
}

} // namespace

// Summed by sector and class, the listed hours of each format family give the count table, cell by cell;
// the calm and incomplete rows give its calm and missing rows, and every hour of its total is listed.
TEST_F(HourListingTest, ListedHoursAddUpToTheCountTable) {
    const std::string samson = fDir.File("year.sam");
    TSyntheticSamsonOptions o;
    o.MissingFraction = 0.01;
    WriteSyntheticSamson(samson, o);
    struct Case {
        std::string File;
        int Display;
        bool FlowVector;
        bool ReportTimes; // the hours name the report they were built from
    };
    const std::vector<Case> cases = {
        {samson, dtWindSpeed, false, false},
        {samson, dtWindSpeed, true, false},
        {Fixture("scram/scram.dat"), dtWindSpeed, false, false},
        {Fixture("metone/metone_subhourly.dat"), dtWindSpeed, false, false},
        {Fixture("csv/generic_hourly.csv"), dtRainRate, false, false},
        {Fixture("akterm/rain-layout.akterm"), dtStability, false, false},
        {Shared("aermet-sfc/AERMET2.SFC"), dtWindSpeed, false, false},
        {Shared("isd/S722583_2010.ish"), dtWindSpeed, false, true},
        {Shared("ghcnh/GHCNh_USW00013967_por.psv"), dtWindSpeed, false, true},
        {Shared("akterm/readmet_testfile.akterm"), dtStability, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File + (c.FlowVector ? " (flow vector)" : ""));
        // A data file that is not present skips only its case, with a note, rather than failing
        // the test.
        if (!std::filesystem::exists(c.File)) {
            std::cout << "[  SKIPPED ] " << c.File << " is absent\n";
            continue;
        }
        CreateGlobalWindData();
        ResetCurrentWindClasses();
        TQuiet messages;
        TProcessingRun run(*GlobalWindData, messages);
        ASSERT_TRUE(run.AddMetFile(c.File)) << (messages.Errors.empty() ? "" : messages.Errors[0]);
        TFrequencyView view;
        view.DisplayType = c.Display;
        view.FlowVector = c.FlowVector;
        // The accumulator's rain-rate mode is switched on only for the rain-rate case.
        GlobalWindData->SetIsRainRateMode(c.Display == dtRainRate);
        const TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, view);

        const std::string listingFile = fDir.File("hours.csv");
        THourListing listing(listingFile, table);
        run.AddHourObserver(&listing);
        run.Reprocess();
        run.RemoveHourObserver(&listing);
        listing.Commit();

        const TListed listed = ReadListing(listingFile);
        EXPECT_EQ(listed.Captions, THourListing::Captions());
        // Every hour of the table's total, including calms and missing hours, must have exactly
        // one row.
        EXPECT_EQ(long(listed.Rows.size()), table.Total());
        std::map<std::pair<std::string, std::string>, int> cells;
        int calms = 0, incomplete = 0, reports = 0;
        for (const auto& row : listed.Rows) {
            const std::string& status = row.at("status");
            calms += status == "calm";
            incomplete += status == "incomplete";
            // A reason is written exactly for incomplete hours.
            EXPECT_EQ(status == "incomplete", !row.at("reason").empty());
            reports += !row.at("report_time").empty();
            // Calm and incomplete rows carry no class, so only counted hours enter the cell sums.
            if (!row.at("class").empty())
                ++cells[{row.at("sector"), row.at("class")}];
        }
        const auto captions = table.ClassCaptions();
        for (int j = 0; j < table.SectorCount(); ++j)
            for (int i = 0; i < table.GetWindClassesCount(); ++i) {
                // Cells are keyed by the same label and caption texts the table produces, so the
                // listing must write them unchanged, including any flow-vector turn.
                const auto at = cells.find({table.DirectionLabel(j), captions[std::size_t(i)]});
                EXPECT_EQ(at == cells.end() ? 0 : at->second, table.GetValue(i, j))
                    << table.DirectionLabel(j) << " / " << captions[std::size_t(i)];
            }
        // The rain-rate display is left out of the calm comparison.
        if (c.Display != dtRainRate)
            EXPECT_EQ(calms, table.Calms());
        EXPECT_EQ(incomplete, table.Missing());
        // Only the ISD and GHCNh cases are expected to carry report times.
        EXPECT_EQ(reports > 0, c.ReportTimes);
    }
}

// A row as a reviewer reads it: the file's own date and hour, ISO 8601 (hour 24 is the next midnight), the
// wind as counted, or the reason of an incomplete hour and the hour it belongs to.
TEST_F(HourListingTest, RowsSayTheHourTheWindAndTheReason) {
    const std::string file = fDir.File("two.sam");
    TSyntheticSamsonOptions o;
    o.MissingFraction = 0.02;
    WriteSyntheticSamson(file, o);
    TQuiet messages;
    TProcessingRun run(*GlobalWindData, messages);
    ASSERT_TRUE(run.AddMetFile(file));
    const TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, {});
    THourListing listing(fDir.File("hours.csv"), table);
    run.AddHourObserver(&listing);
    run.Reprocess();
    run.RemoveHourObserver(&listing);
    listing.Commit();
    const TListed listed = ReadListing(fDir.File("hours.csv"));
    ASSERT_GE(listed.Rows.size(), 24u);
    // The 24th row is hour 24 of the first day, so its ISO time is midnight of the next date.
    const auto& midnight = listed.Rows[23];
    EXPECT_EQ(midnight.at("date"), "1990-01-01");
    EXPECT_EQ(midnight.at("hour"), "24");
    EXPECT_EQ(midnight.at("time"), "1990-01-02T00:00");
    EXPECT_EQ(midnight.at("file"), file);
    EXPECT_EQ(midnight.at("station"), "89999");
    EXPECT_EQ(midnight.at("line"), "26"); // after the two header lines
    EXPECT_EQ(listed.Rows[0].at("time"), "1990-01-01T01:00");
    int incomplete = 0;
    for (const auto& row : listed.Rows) {
        if (row.at("status") != "incomplete") {
            EXPECT_FALSE(row.at("speed_ms").empty());
            continue;
        }
        ++incomplete;
        EXPECT_FALSE(row.at("time").empty());
        EXPECT_TRUE(row.at("direction").empty());
        // The synthetic missing hours must carry a reason naming the missing wind.
        EXPECT_NE(row.at("reason").find("Missing wind"), std::string::npos) << row.at("reason");
    }
    EXPECT_GT(incomplete, 50);
}

// A listing that cannot be finished leaves the file it would replace as it was.
TEST_F(HourListingTest, AnUnfinishedListingLeavesTheOldFile) {
    const std::string target = fDir.File("hours.csv");
    TempDir::Write(target, "old");
    {
        const TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, {});
        // The listing receives an hour but is never committed, so it is destroyed at the end of
        // the block.
        THourListing listing(target, table);
        THourNote n;
        n.Year = 2010;
        n.Month = 1;
        n.Day = 1;
        n.Hour = 1;
        listing.Hour(n);
    }
    EXPECT_EQ(TempDir::Read(target), "old");
    // Exactly one entry must remain, the old file, so no partial output is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.Path()), std::filesystem::directory_iterator{}),
              1);
    // The constructor throws when the target's folder does not exist.
    EXPECT_THROW(THourListing(fDir.File("no/such/folder/hours.csv"),
                              TFrequencyTable(*GlobalWindData, *GlobalWindDirections, {})),
                 std::exception);
}
