/*
 * Drives TProcessingRun end to end on SAMSON files written by TSamsonWriter into the temp
 * directory, and on gzip copies of them made with zlib, checking WRData counts, each file's entry,
 * the summary and the messages. Each test gets a fresh WRData and run. TRecordingMessages records
 * errors, busy calls and the reported position, and can throw on a chosen station look-up to make
 * a read fail part way. Day() supplies six hours with known outcomes, so most expected figures are
 * multiples of 5 counted records and 1 error. The tests cover adds, duplicates, re-reads, removal,
 * filters, rain, direction offsets, bad dates, per-file HUSWO units and spoiled compressed files.
 */
#include "engine/ProcessingRun.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "readers/fw_Samson.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// One SAMSON record. The default precip of -1 means no Precipitation attribute is defined for that
// hour.
struct Hour {
    int y, m, d, h, dir;
    double speed;
    int precip = -1; // hundredths of an inch; -1 leaves the field blank
};

// A small SAMSON file written through our writer; aRawLines are appended as they are.
fs::path WriteSamson(const std::string& aName, const std::vector<Hour>& aHours,
                     const std::vector<std::string>& aRawLines = {}) {
    const fs::path p = fs::temp_directory_path() / ("kavrel_run_" + aName + ".sam");
    {
        TSamsonWriter w(p);
        TWriterAttributes h, none;
        // The position 46 degrees 28 minutes N and 84 degrees 22 minutes W comes back through
        // SetLatLong as 46 + 28/60 and -(84 + 22/60), as SamsonFileEndToEnd checks.
        h.DefineString("StationID", "14848");
        h.DefineString("City", "TESTVILLE");
        h.DefineString("State", "MI");
        h.DefineInteger("TimeZone", -5);
        h.DefineString("LatDir", "N");
        h.DefineInteger("LatDeg", 46);
        h.DefineInteger("LatMin", 28);
        h.DefineString("LongDir", "W");
        h.DefineInteger("LongDeg", 84);
        h.DefineInteger("LongMin", 22);
        h.DefineInteger("Elevation", 221);
        // The writer is driven in this order: ProcessBegin with the header, ProcessRecord once per
        // hour, then ProcessFinish.
        w.ProcessBegin(h, none);
        for (const Hour& x : aHours) {
            TWriterAttributes r;
            r.DefineInteger("Year", x.y);
            r.DefineInteger("Month", x.m);
            r.DefineInteger("Day", x.d);
            r.DefineInteger("Hour", x.h);
            r.DefineInteger("WindDir", x.dir);
            r.DefineFloat("WindSpeed", x.speed);
            if (x.precip >= 0)
                r.DefineInteger("Precipitation", x.precip);
            w.ProcessRecord(r);
        }
        w.ProcessFinish(none);
    }
    // Raw lines go after the written records with "\r\n" endings. This lets a test add a line the
    // writer would not produce, such as the one FiltersDecide... uses.
    std::ofstream out(p, std::ios::binary | std::ios::app);
    for (const std::string& l : aRawLines)
        out << l << "\r\n";
    return p;
}

// One day of a station: 4 valid hours, 1 calm, 1 missing speed (an error record).
std::vector<Hour> Day(int y, int m = 1, int d = 1) {
    // Hours 1, 4, 5 and 24 are winds whose speeds sum to 12 with a maximum of 5.0. Hour 2 is the
    // calm. Hour 3, with 999 and 9999, is the error. That gives 5 counted records, 4 of them
    // valid, and 1 error.
    return {{y, m, d, 1, 90, 5.0},  {y, m, d, 2, 180, 0.0}, {y, m, d, 3, 999, 9999},
            {y, m, d, 4, 270, 3.0}, {y, m, d, 5, 360, 2.5}, {y, m, d, 24, 45, 1.5}};
}

class TRecordingMessages : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    // Counts up on SetBusy(true) and down on false, so 0 after an add means every busy call was
    // paired, including after a throw.
    void SetBusy(bool aBusy) override { Busy += aBusy ? 1 : -1; }
    // Lookups starts at 0 and is incremented before the comparison, so the default FailLookupAt of
    // 0 never matches. A value of 2 throws during the second look-up.
    void StationLookup(const std::string& aStationID) override {
        if (FailLookupAt == ++Lookups)
            throw std::runtime_error("station database not available");
    }
    void SetLatLong(double aLatitude, double aLongitude) override {
        Lat = aLatitude;
        Long = aLongitude;
    }
    std::vector<std::string> Errors;
    int Busy = 0;
    int Lookups = 0;
    int FailLookupAt = 0;
    double Lat = 0, Long = 0;
};

class ProcessingRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        for (const auto& p : fCreated)
            fs::remove(p);
        ResetGlobalWindDirections();
    }
    // Writes the file and registers it for deletion in TearDown.
    fs::path File(const std::string& aName, const std::vector<Hour>& aHours,
                  const std::vector<std::string>& aRaw = {}) {
        fCreated.push_back(WriteSamson(aName, aHours, aRaw));
        return fCreated.back();
    }
    // The SAMSON text of a year of Day()s (28 days a month) and its gzip-compressed bytes.
    std::string YearText(const std::string& aName, int aYear) {
        std::vector<Hour> year;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 28; ++d)
                for (const Hour& h : Day(aYear, m, d))
                    year.push_back(h);
        std::ifstream in(File(aName, year), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // A windowBits value of 15 + 16 asks zlib for a gzip wrapper rather than a zlib one.
    static std::string Gzipped(const std::string& aText) {
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // deflateBound gives an upper bound on the output for this input, so the single Z_FINISH
        // call below can end the stream with Z_STREAM_END. The string is then cut to total_out.
        std::string out(deflateBound(&z, aText.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aText.data()));
        z.avail_in = static_cast<uInt>(aText.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    WRData data;
    TRecordingMessages messages;
    TProcessingRun run{data, messages};
    std::vector<fs::path> fCreated;
};

} // namespace

TEST_F(ProcessingRun, SamsonFileEndToEnd) {
    const auto f = File("e2e", Day(1990));
    ASSERT_TRUE(run.AddMetFile(f.string())) << (messages.Errors.empty() ? "" : messages.Errors[0]);
    EXPECT_TRUE(messages.Errors.empty());
    EXPECT_EQ(messages.Busy, 0) << "the hourglass is put back";

    // The missing-speed hour is excluded from Total, and Valid leaves out the calm as well.
    EXPECT_EQ(data.Total, 5);
    EXPECT_EQ(data.CalmWinds, 1);
    EXPECT_EQ(data.Valid, 4);
    EXPECT_EQ(data.TypeFlag, 3);
    EXPECT_EQ(data.GetStationId(), "14848");
    EXPECT_NEAR(messages.Lat, 46 + 28 / 60.0, 1e-9);
    EXPECT_NEAR(messages.Long, -(84 + 22 / 60.0), 1e-9);

    ASSERT_EQ(run.Files().size(), 1u);
    const TMetFileEntry& e = run.Files()[0];
    EXPECT_EQ(e.Station, "14848");
    EXPECT_EQ(e.FormatLabel, "SAMSON");
    EXPECT_EQ(e.Years, "1990");
    EXPECT_EQ(e.ErrorCount, 1);
    EXPECT_EQ(e.Span.StartHour(), 1) << "the span never starts before the first record";
    EXPECT_EQ(e.Span.EndHour(), 24) << "hour 24 is the day's last hour";
    EXPECT_EQ(run.CntSamson, 1);
    EXPECT_TRUE(run.SamsonOnly);
    EXPECT_TRUE(run.MetresPerSecondSuggested());
    EXPECT_EQ(run.YearFilter.Years(), std::vector<int>{1990});

    const TRunSummary s = run.Summary(false);
    EXPECT_EQ(s.CalmRecords, 1);
    // 1 calm over a base of 6 records is 16.67%.
    EXPECT_EQ(s.CalmFrequencyText, "16.67%"); // base: 5 used + 1 incomplete
    EXPECT_EQ(s.RecordsUsed, 5);
    EXPECT_EQ(s.Incomplete, 1);
    EXPECT_EQ(s.HoursLabel, "Total No. of Hours:");
    EXPECT_EQ(s.HoursText, "6");
    // 5 of 6 hours is 83.33%.
    EXPECT_EQ(s.AvailabilityText, "83.33%");
    EXPECT_EQ(s.AverageSpeedText, "2.40 m/s"); // 12 m/s over 4 valid + 1 calm hours
    EXPECT_EQ(s.MaximumSpeedText, "5.00 m/s");
    // 5 m/s in knots is 9.72, written here with ',' as the decimal separator.
    EXPECT_EQ(run.Summary(true, ',').MaximumSpeedText, "9,72 Knots");
}

TEST_F(ProcessingRun, DuplicateAndUnknownFilesAreNotListedAndChangeNothing) {
    const auto f = File("dup", Day(1990));
    ASSERT_TRUE(run.AddMetFile(f.string()));
    EXPECT_FALSE(run.AddMetFile(f.string()));
    ASSERT_EQ(messages.Errors.size(), 1u);
    EXPECT_EQ(messages.Errors[0], "File is already being used.");

    const fs::path unknown = fs::temp_directory_path() / "kavrel_run_unknown.txt";
    std::ofstream(unknown) << "hello\nworld\n";
    fCreated.push_back(unknown);
    EXPECT_FALSE(run.AddMetFile(unknown.string()));
    ASSERT_EQ(messages.Errors.size(), 2u);
    EXPECT_EQ(messages.Errors[1], UnknownFileFormatMessage);

    EXPECT_EQ(run.Files().size(), 1u);
    // Neither refused add changed the counts: Total and the error count still match the single
    // Day.
    EXPECT_EQ(data.Total, 5);
    EXPECT_EQ(data.TotalErrorCount(), 1);
}

TEST_F(ProcessingRun, AddedFileCountsOnTopAndReprocessReReadsAll) {
    const auto a = File("a", Day(1990));
    const auto b = File("b", Day(1991));
    ASSERT_TRUE(run.AddMetFile(a.string()));
    // File a is rewritten with one record. Adding b leaves a's earlier count alone, so Total is
    // 10, but Reprocess reads a's new content: 1 + 5 = 6, with only b's one error left.
    WriteSamson("a", {{1990, 1, 1, 1, 90, 5.0}}); // the first file changes on disk
    ASSERT_TRUE(run.AddMetFile(b.string()));
    EXPECT_EQ(data.Total, 10) << "adding a file must not re-read the others";
    EXPECT_EQ(data.TotalErrorCount(), 2);
    EXPECT_EQ(run.YearFilter.Years(), (std::vector<int>{1990, 1991}));

    run.Reprocess();
    EXPECT_EQ(data.Total, 6);
    EXPECT_EQ(run.Files()[0].ErrorCount, 0);
    EXPECT_EQ(data.TotalErrorCount(), 1);
    EXPECT_EQ(run.CntTotal, 2);

    // Removing index 1 drops b and leaves a's single record. Removing index 0 then empties the
    // list and the year list.
    run.RemoveMetFile(1);
    EXPECT_EQ(data.Total, 1);
    run.RemoveMetFile(0);
    EXPECT_EQ(data.Total, 0);
    EXPECT_TRUE(run.Files().empty());
    EXPECT_TRUE(run.YearFilter.Years().empty());
}

TEST_F(ProcessingRun, AddingAFileUnderANarrowedYearChoiceCountsEveryFileAlike) {
    const auto a = File("y1990", Day(1990));
    const auto b = File("y1991", Day(1991));
    const auto c = File("y1992", Day(1992));
    ASSERT_TRUE(run.AddMetFile(a.string()));
    ASSERT_TRUE(run.AddMetFile(b.string()));
    // With 1990 and 1991 listed, (1, 1) selects 1991, as the fYearStart check in AFailedAdd...
    // also shows.
    run.SelectYears(1, 1); // 1991 only
    EXPECT_EQ(data.Total, 5);
    EXPECT_EQ(data.TotalErrorCount(), 1) << "only the errors of files in the chosen years";

    // Adding shows all years again: the files counted under "1991 only" are counted again under all years.
    ASSERT_TRUE(run.AddMetFile(c.string()));
    EXPECT_EQ(run.Filter.fYearStart, -1);
    // 15 is three files of 5 counted records each, and 3 is one error per file.
    EXPECT_EQ(data.Total, 15);
    EXPECT_EQ(data.TotalErrorCount(), 3);
}

TEST_F(ProcessingRun, AFileWhoseReadFailsPartWayCountsForNothing) {
    const auto a = File("ok", Day(1990));
    const auto b = File("fails", Day(1991));
    ASSERT_TRUE(run.AddMetFile(a.string()));
    messages.FailLookupAt = 2; // the look-up after the second file's hours are counted
    EXPECT_FALSE(run.AddMetFile(b.string()));
    EXPECT_EQ(run.Files().size(), 1u);
    // The counts, the date range and the busy balance are those of the first file alone, so
    // nothing of the failed second file is left behind after the throw.
    EXPECT_EQ(data.Total, 5);
    EXPECT_EQ(data.DateRange().EndYear(), 1990);
    EXPECT_EQ(messages.Busy, 0);
}

TEST_F(ProcessingRun, FiltersDecideWhatIsCountedAndRecordBothSpans) {
    const auto f = File("filters", Day(1990), {" 90  1  1 2x"});
    run.Filter.StartHour = 4;
    run.Filter.EndHour = 5;
    ASSERT_TRUE(run.AddMetFile(f.string()));
    // Only hours 4 (270 degrees) and 5 (360 degrees) pass the 4 to 5 filter. The missing-speed
    // hour 3 is filtered out before it could be an error.
    EXPECT_EQ(data.Total, 2);
    EXPECT_EQ(run.Files()[0].ErrorCount, 1)
        << "the hour that does not convert; the missing speed is filtered out";
    EXPECT_EQ(run.Files()[0].Span.StartHour(), 1) << "the file's span covers rejected hours";
    EXPECT_EQ(data.DateRange().StartHour(), 4);

    // The July range excludes every hour of January 1, so nothing is counted and the data's range
    // stays empty.
    run.Filter.DateRanges = {{"July", PackDayRange(7, 1, 7, 31)}};
    run.Reprocess();
    EXPECT_EQ(data.Total, 0);
    EXPECT_TRUE(data.DateRange().IsEmpty());

    run.Filter.DateRanges = {AllObservationsRange()};
    run.Filter.StartHour = 0;
    run.Filter.EndHour = 23;
    // The values are packed as year, month, day and hour. Hour 24 is taken as hour 0, so
    // 1990010100 selects it.
    run.Filter.fAvailbleHours = {1990010100, 1990010102};
    run.Reprocess();
    EXPECT_EQ(data.Total, 2); // hour 24 (as 0) and hour 2
}

TEST_F(ProcessingRun, RainModeCountsPrecipitationInMillimetres) {
    // The first hour has 12 hundredths of an inch, and the second leaves the field blank. 12 ×
    // 0.254 mm = 3.048, shown as 3.05 mm/hr, and both hours are still counted.
    const auto f = File("rain", {{1990, 1, 1, 1, 90, 5.0, 12}, {1990, 1, 1, 2, 90, 5.0, -1}});
    run.RainUse = true;
    data.RainUse = true;
    ASSERT_TRUE(run.AddMetFile(f.string()));
    EXPECT_EQ(data.Total, 2);
    const TRunSummary s = run.Summary(true);
    EXPECT_EQ(s.Unit, "mm/hr");
    EXPECT_EQ(s.MaximumSpeedText, "3.05 mm/hr"); // 12 hundredths of an inch
}

TEST_F(ProcessingRun, TenDegreeRecordsGetTheRandomOffsetOfTheirHour) {
    ResetGlobalWindDirections(36);
    const TOnProcessing handle = run.RecordHandler(rlMET144);
    // The integers are year, month, day, hour, direction in tens of degrees and speed.
    auto record = [&](std::vector<std::int32_t> ints) { handle(ints, {}, {}); };
    // January 1, hour 6 (+1 = hour 7 of the table, digit 9): 360 degrees becomes 5, the sector of 5 degrees.
    record({1990, 1, 1, 6, 36, 10});
    EXPECT_EQ(data.TotByDir[1], 1);
    EXPECT_EQ(data.Total, 1);
    record({1990, 1, 1, 6, 99, 10});  // missing direction
    record({1990, 1, 1, 6, 36, 999}); // missing speed
    EXPECT_EQ(data.Total, 1);
    // Direction 9 at Dec 31, hour 24 is counted. Total reaches 2 after the missing direction and
    // missing speed added nothing.
    record({1990, 12, 31, 24, 9, 10}); // the last hour of a leap year's table, and one past it
    EXPECT_EQ(data.Total, 2);
    // Casting 15 to TRecordLayout asks for a layout RecordHandler has no handler for, and the call
    // throws std::logic_error.
    EXPECT_THROW(run.RecordHandler(static_cast<TRecordLayout>(15)), std::logic_error); // no such layout
}

TEST_F(ProcessingRun, ImpossibleDatesAreLineErrorsNeverCountedNorShown) {
    // One good hour among dates that do not exist: each is one error of its line, none widens a span.
    const auto f = File("baddates", {{2005, 3, 1, 12, 90, 5.0},
                                     {2005, 0, 0, 1, 90, 5.0},
                                     {2005, 13, 1, 1, 90, 5.0},
                                     {2005, 2, 29, 1, 90, 5.0},
                                     {2005, 4, 31, 1, 90, 5.0},
                                     {2005, 3, 1, 25, 90, 5.0}});
    ASSERT_TRUE(run.AddMetFile(f.string()));
    const TMetFileEntry& e = run.Files()[0];
    // Only the March 1 hour at 12 is counted. Each of the other five lines is one error, and
    // neither span nor the year list widens past that hour.
    EXPECT_EQ(data.Total, 1);
    EXPECT_EQ(e.ErrorCount, 5);
    EXPECT_EQ(e.Span.StartDateText(), "2005-03-01 - 12:00");
    EXPECT_EQ(e.Span.EndDateText(), "2005-03-01 - 12:00");
    EXPECT_EQ(data.DateRange().StartDateText(), "2005-03-01 - 12:00");
    EXPECT_EQ(run.YearFilter.Years(), std::vector<int>{2005});
    // Joins the report lines so one find can search them all.
    const std::string report = [&] {
        std::string all;
        for (const std::string& l : e.ErrorReport)
            all += l + "\n";
        return all;
    }();
    EXPECT_NE(report.find("'2005-02-29' - Incorrect Date Value"), std::string::npos) << report;
    EXPECT_NE(report.find("'2005-00-00' - Incorrect Date Value"), std::string::npos) << report;
    EXPECT_NE(report.find("'25' - Incorrect Hour Value"), std::string::npos) << report;
}

TEST_F(ProcessingRun, EachHuswoFileKeepsItsOwnUnitsThroughReReads) {
    const fs::path fixture = fs::path(KAVREL_FIXTURES) / "huswo" / "station.hus";
    const fs::path metric = fs::temp_directory_path() / "kavrel_run_metric.hus";
    const fs::path imperial = fs::temp_directory_path() / "kavrel_run_imperial.hus";
    // Two copies of one fixture give the run two distinct paths, because adding the same path
    // twice is refused.
    fs::copy_file(fixture, metric, fs::copy_options::overwrite_existing);
    fs::copy_file(fixture, imperial, fs::copy_options::overwrite_existing);
    fCreated.push_back(metric);
    fCreated.push_back(imperial);

    // The maximum of each file alone, in its units.
    auto maxAlone = [&](const fs::path& p, bool aMetric) {
        WRData d;
        TRecordingMessages m;
        TProcessingRun r(d, m);
        r.UseMetricHuswoUnits = aMetric;
        EXPECT_TRUE(r.AddMetFile(p.string()));
        return d.GetMaxWindSpeed(false);
    };
    const double metricMax = maxAlone(metric, true);
    const double imperialMax = maxAlone(imperial, false);
    ASSERT_GT(metricMax, imperialMax * 1.5) << "mph read as m/s is more than twice the speed";

    // UseMetricHuswoUnits is stored per file when it is added (MetricHuswo), so switching it
    // between the two adds gives each file its own units, which survive Reprocess.
    run.UseMetricHuswoUnits = true;
    ASSERT_TRUE(run.AddMetFile(metric.string()));
    run.UseMetricHuswoUnits = false;
    ASSERT_TRUE(run.AddMetFile(imperial.string()));
    EXPECT_FALSE(run.MetresPerSecondSuggested()) << "the last file added is in mph";
    run.Reprocess();
    EXPECT_TRUE(run.Files()[0].MetricHuswo);
    EXPECT_FALSE(run.Files()[1].MetricHuswo);
    EXPECT_NEAR(data.GetMaxWindSpeed(false), metricMax, 1e-9) << "the first file is still read in m/s";

    // This makes both copies imperial, and since they hold the same data the maximum becomes
    // imperialMax.
    run.SetFileMetricHuswo(0, false);
    EXPECT_NEAR(data.GetMaxWindSpeed(false), imperialMax, 1e-9);
}

// A compressed file cut short is said and refused as a whole; before, its hours up to the cut were counted
// without a word and the rest of the year silently went missing.
TEST_F(ProcessingRun, ACompressedFileCutShortIsSaidAndChangesNothing) {
    ASSERT_TRUE(run.AddMetFile(File("cut_first", Day(1989)).string()));
    const int totalBefore = data.Total;

    // The cut copy keeps the first three quarters of the compressed bytes.
    const std::string packed = Gzipped(YearText("cut_year", 1990));
    const fs::path whole = fs::temp_directory_path() / "kavrel_run_cut_whole.sam.gz";
    fCreated.push_back(whole);
    std::ofstream(whole, std::ios::binary) << packed;
    const fs::path cut = fs::temp_directory_path() / "kavrel_run_cut.sam.gz";
    fCreated.push_back(cut);
    std::ofstream(cut, std::ios::binary) << packed.substr(0, packed.size() * 3 / 4);

    EXPECT_FALSE(run.AddMetFile(cut.string()));
    ASSERT_EQ(messages.Errors.size(), 1u);
    EXPECT_NE(messages.Errors[0].find(cut.string()), std::string::npos) << messages.Errors[0];
    EXPECT_NE(messages.Errors[0].find("unexpected end of file"), std::string::npos) << messages.Errors[0];
    EXPECT_EQ(run.Files().size(), 1u);
    EXPECT_EQ(data.Total, totalBefore);
    EXPECT_EQ(messages.Busy, 0);

    EXPECT_TRUE(run.AddMetFile(whole.string())) << "the whole file reads";
    // totalBefore is one Day's 5 records, so the whole year adds 5 × 12 × 28 on top of the first
    // file's 5.
    EXPECT_EQ(data.Total, totalBefore * 12 * 28 + totalBefore);
}

TEST_F(ProcessingRun, AFailedAddUnderNarrowedYearsChangesNothing) {
    ASSERT_TRUE(run.AddMetFile(File("n1990", Day(1990)).string()));
    ASSERT_TRUE(run.AddMetFile(File("n1991", Day(1991)).string()));
    run.SelectYears(1, 1);
    ASSERT_EQ(data.Total, 5);

    const fs::path unknown = fs::temp_directory_path() / "kavrel_run_unknown2.txt";
    std::ofstream(unknown) << "hello\nworld\n";
    fCreated.push_back(unknown);
    EXPECT_FALSE(run.AddMetFile(unknown.string()));
    EXPECT_EQ(run.Filter.fYearStart, 1991);
    EXPECT_EQ(run.Filter.fYearEnd, 1991);
    EXPECT_EQ(run.YearFilter.GetStartYear(), 1991);
    EXPECT_EQ(data.Total, 5) << "still only the chosen year is counted";
    EXPECT_EQ(data.TotalErrorCount(), 1);
}

// A listed file changed on disk since it was read: the next re-read takes it off the list and says so with
// its path, and the figures are those of the other files alone, never with its hours half counted.
TEST_F(ProcessingRun, AFileThatCannotBeReadAgainIsTakenOffAndSaid) {
    const std::string packed = Gzipped(YearText("again_year", 1991));
    const fs::path victim = fs::temp_directory_path() / "kavrel_run_again.sam.gz";
    fCreated.push_back(victim);
    // Truncates the victim and writes the given share of the compressed bytes, where 1.0 is the
    // whole file.
    const auto writeVictim = [&](double keptShare) {
        std::ofstream(victim, std::ios::binary | std::ios::trunc)
            << packed.substr(0, static_cast<std::size_t>(packed.size() * keptShare));
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* said;
    } cases[] = {
        {"cut short: part of it was read before the error", [&] { writeVictim(0.6); },
         "unexpected end of file"},
        {"no longer a met file", [&] { std::ofstream(victim, std::ios::trunc) << "hello\nworld\n"; }, "Unknown file format"},
        {"removed", [&] { fs::remove(victim); }, "kavrel_run_again.sam.gz"},
    };
    const fs::path kept = File("again_kept", Day(1990));
    // Each case starts from an empty run with no errors and a whole victim file, so the cases do
    // not affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.ClearAll();
        messages.Errors.clear();
        writeVictim(1.0);
        ASSERT_TRUE(run.AddMetFile(kept.string()));
        const int keptAlone = data.Total;
        ASSERT_TRUE(run.AddMetFile(victim.string()));
        // The victim adds 5 counted hours for each of its 12 × 28 days.
        ASSERT_EQ(data.Total, keptAlone + 5 * 12 * 28);
        // Sets an explicit year choice so the fYearEnd check below can see it go back to all
        // years.
        run.SelectYears(0, 1);

        c.spoil();
        // After spoiling, Reprocess must drop the victim alone and report one error naming its
        // path and FileTakenOffMessage.
        run.Reprocess();
        ASSERT_EQ(run.Files().size(), 1u);
        EXPECT_EQ(run.Files()[0].Path, kept.string());
        EXPECT_EQ(data.Total, keptAlone);
        EXPECT_EQ(run.Filter.fYearEnd, INT_MAX) << "all years shown again, as when a file is removed";
        ASSERT_EQ(messages.Errors.size(), 1u);
        EXPECT_NE(messages.Errors[0].find(c.said), std::string::npos) << messages.Errors[0];
        EXPECT_NE(messages.Errors[0].find(victim.string()), std::string::npos) << messages.Errors[0];
        EXPECT_NE(messages.Errors[0].find(FileTakenOffMessage), std::string::npos);
        EXPECT_EQ(messages.Busy, 0);
    }
}
