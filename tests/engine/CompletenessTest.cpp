#include "EngineFixture.h"

#include "engine/Completeness.h"
#include "engine/PeriodSplit.h"
#include "engine/ProcessingRun.h"
#include "readers/SamsonSynthetic.h"
#include "support/TempDir.h"

#include <cstdio>
#include <functional>
#include <sstream>

namespace {

class TQuiet : public TRunMessages {
public:
    void ShowError(const std::string& aText) override { Errors.push_back(aText); }
    std::vector<std::string> Errors;
};

// A synthetic SAMSON file (hours 1..24) without the lines aCut names, under the station aStation.
std::string WriteSamson(const TempDir& aDir, const std::string& aName, int aFirstYear, int aYears,
                        std::function<bool(int y, int m, int d, int h)> aCut = {},
                        const std::string& aStation = "89999", double aMissing = 0) {
    const std::string path = aDir.File(aName);
    TSyntheticSamsonOptions o;
    o.FirstYear = aFirstYear;
    o.Years = aYears;
    o.MissingFraction = aMissing;
    WriteSyntheticSamson(path, o);
    std::istringstream in(TempDir::Read(path));
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("~", 0) == 0) {
            if (const auto at = line.find("89999"); at != std::string::npos)
                line.replace(at, 5, aStation);
        } else if (aCut && line.size() > 12) {
            const int yy = std::stoi(line.substr(1, 2));
            const int y = yy + (yy < 50 ? 2000 : 1900);
            if (aCut(y, std::stoi(line.substr(4, 2)), std::stoi(line.substr(7, 2)),
                     std::stoi(line.substr(10, 2))))
                continue;
        }
        out += line + "\n";
    }
    TempDir::Write(path, out);
    return path;
}

const TCompletenessRow* Row(const TCompletenessReport& aReport, const std::string& aPeriod) {
    for (const TCompletenessRow& r : aReport.Rows)
        if (r.Period == aPeriod)
            return &r;
    return nullptr;
}

std::vector<std::string> Periods(const TCompletenessReport& aReport) {
    std::vector<std::string> p;
    for (const TCompletenessRow& r : aReport.Rows)
        p.push_back(r.Period);
    return p;
}

class CompletenessTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetGlobalWindDirections(16);
    }
    TCompletenessReport Report(TProcessingRun& aRun, double aThreshold = 90) {
        std::vector<std::string> paths;
        for (const TMetFileEntry& f : aRun.Files())
            paths.push_back(f.Path);
        return aRun.Completeness().Report(aRun.Filter, aThreshold, paths);
    }
    TempDir fDir;
    TQuiet fMessages;
};

} // namespace

// Every hour read belongs to one period, incomplete hours and lines without a readable date included, so
// that calms, missing and total of the periods add up to the whole in each display.
TEST_F(CompletenessTest, PeriodsHoldEveryHourReadIncompleteOnesIncluded) {
    // Speed: a SAMSON year with missing hours, and a line whose date cannot be read.
    std::string samson = TempDir::Read(WriteSamson(fDir, "speed.sam", 2010, 1, {}, "89999", 0.01));
    samson +=
        " 10 13 40  1 0    0    0    0       0       0     8  5   3.9  -1.1  70  937 180   3.1   11.3   "
        "1524 999999999    9 0.000    0  99     0\n";
    TempDir::Write(fDir.File("speed.sam"), samson);
    // Stability: preprocessed ISC hours, some with a missing speed.
    std::string isc = "14735 2010 14735 2010\n";
    for (int m = 1; m <= 12; ++m)
        for (int h = 1; h <= 24; ++h) {
            char line[96];
            std::snprintf(line, sizeof line, "%2d%2d%2d%2d %9.4f %7.4f 273.2 %d  1200.0  1200.0\n", 10, m, 15,
                          h, double(h * 15 % 360), h % 5 == 0 ? 999.0 : 1.0 + h % 7, 1 + h % 6);
            isc += line;
        }
    TempDir::Write(fDir.File("stab.met"), isc);
    // Rain: generic CSV hours with precipitation, some without a direction.
    std::string csv = "GENERIC CSV - hourly surface observations\n"
                      "Site,Latitude,Longitude,KVR01,Elevation,Parameters: Wdir10m Wspeed10m Precip\n"
                      "Year,Month,Day,Hour,Wdir10m,Wspeed10m,Precip\n";
    for (int m = 1; m <= 12; ++m)
        for (int h = 0; h < 24; ++h)
            csv += "2010," + std::to_string(m) + ",3," + std::to_string(h * 100) + "," +
                   (h % 7 == 3 ? std::string("999") : std::to_string(h * 15)) + "," +
                   std::to_string(1 + h % 5) + "," + std::to_string(h % 3) + "\n";
    TempDir::Write(fDir.File("rain.csv"), csv);

    struct Case {
        const char* File;
        bool Undated;
    };
    for (const Case& c : {Case{"speed.sam", true}, Case{"stab.met", false}, Case{"rain.csv", false}})
        for (TPeriodKind kind : {pkSeason, pkMonth, pkHour, pkYear}) {
            SCOPED_TRACE(std::string(c.File) + " by " + std::to_string(int(kind)));
            CreateGlobalWindData();
            TProcessingRun run(Data(), fMessages);
            run.SetPeriods(kind);
            ASSERT_TRUE(run.AddMetFile(fDir.File(c.File)));
            const TPeriodSplit& split = *run.Periods();
            const WRData& whole = Data();
            ASSERT_GT(whole.TotalErrorCount(), 0);
            int total = 0, missing = 0, calms = 0, hours = 0;
            for (std::size_t p = 0; p < split.Count(); ++p) {
                const WRData& d = split.Data(p);
                total += d.Total;
                missing += d.TotalErrorCount();
                calms += d.CalmWinds;
                hours += split.Hours(p);
                // A period's frequencies are of its own hours, its incomplete ones included.
                EXPECT_EQ(d.GetTotalRecords(true), d.Total + d.TotalErrorCount());
            }
            EXPECT_EQ(total, whole.Total);
            EXPECT_EQ(missing, whole.TotalErrorCount());
            EXPECT_EQ(calms, whole.CalmWinds);
            EXPECT_EQ(hours, whole.GetTotalRecords(true));
            EXPECT_EQ(split.Label(split.Count() - 1) == "Undated", c.Undated);
            for (int s = 0; s < MaxWindSectors; ++s)
                for (int k = 0; k < MaxStabClasses; ++k) {
                    int stab = 0, rain = 0;
                    for (std::size_t p = 0; p < split.Count(); ++p) {
                        stab += split.Data(p).RetStab(k, s);
                        rain += split.Data(p).RetrieveRain(k, s);
                    }
                    EXPECT_EQ(stab, whole.RetStab(k, s));
                    EXPECT_EQ(rain, whole.RetrieveRain(k, s));
                }
        }
}

// A leap year with 1-10 June cut out: the calendar counts the hours the file leaves out; the gap is found
// whole, on the file's own clock (hours 1..24).
TEST_F(CompletenessTest, CalendarCountsTheHoursAFileLeavesOut) {
    const std::string file =
        WriteSamson(fDir, "cut.sam", 2012, 1, [](int, int m, int d, int) { return m == 6 && d <= 10; });
    TProcessingRun run(Data(), fMessages);
    ASSERT_TRUE(run.AddMetFile(file));
    const TCompletenessReport r = Report(run);
    ASSERT_EQ(r.Rows.size(), 4u + 12u);
    EXPECT_EQ(r.Rows[0].Period, "2012 Q1");
    EXPECT_EQ(r.Rows[4].Period, "2012-01");
    EXPECT_EQ(r.Clock, hcEnding);

    struct Expect {
        const char* Period;
        int Calendar;
        int Valid;
        bool Meets;
    };
    for (const Expect& e :
         {Expect{"2012 Q1", 91 * 24, 91 * 24, true}, Expect{"2012-02", 29 * 24, 29 * 24, true},
          Expect{"2012 Q2", 91 * 24, 81 * 24, false}, Expect{"2012-06", 30 * 24, 20 * 24, false},
          Expect{"2012 Q4", 92 * 24, 92 * 24, true}}) {
        SCOPED_TRACE(e.Period);
        const TCompletenessRow* row = Row(r, e.Period);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->CalendarHours, e.Calendar);
        EXPECT_EQ(row->Valid, e.Valid);
        EXPECT_EQ(row->Present, e.Valid);
        EXPECT_EQ(row->Missing, e.Calendar - e.Valid);
        EXPECT_EQ(row->Meets, e.Meets);
    }
    EXPECT_NEAR(Row(r, "2012 Q2")->Availability, 100.0 * 81 / 91, 1e-9);
    ASSERT_EQ(r.Gaps.size(), 1u);
    EXPECT_EQ(r.Gaps[0].Start, "2012-06-01 01");
    EXPECT_EQ(r.Gaps[0].End, "2012-06-10 24");
    EXPECT_EQ(r.Gaps[0].Hours, 240);
    // A threshold the cut month still meets.
    EXPECT_TRUE(Row(Report(run, 66.0), "2012-06")->Meets);
    EXPECT_TRUE(r.Duplicates.empty());
    EXPECT_TRUE(r.Warnings.empty());

    // A file that ends with February: its quarter runs to the end of March, and so does its last gap.
    const std::string early = WriteSamson(fDir, "early.sam", 2012, 1, [](int, int m, int, int) { return m > 2; });
    run.ClearAll();
    ASSERT_TRUE(run.AddMetFile(early));
    const TCompletenessReport q = Report(run);
    EXPECT_EQ(Periods(q), (std::vector<std::string>{"2012 Q1", "2012-01", "2012-02"}));
    EXPECT_EQ(q.Rows[0].Missing, 31 * 24);
    ASSERT_EQ(q.Gaps.size(), 1u);
    EXPECT_EQ(q.Gaps[0].Start, "2012-03-01 01");
    EXPECT_EQ(q.Gaps[0].Hours, 31 * 24);
}

// Hours the filters leave out are no calendar hours; the rows run from the first to the last month read.
TEST_F(CompletenessTest, FiltersShapeTheCalendar) {
    const std::string file = WriteSamson(fDir, "year.sam", 2010, 2);
    TProcessingRun run(Data(), fMessages);
    run.Filter.DateRanges = {{"Summer", PackDayRange(6, 1, 8, 31)}};
    run.Filter.StartHour = 7;
    run.Filter.EndHour = 18;
    ASSERT_TRUE(run.AddMetFile(file));
    run.Filter.fYearStart = 2011;
    run.Filter.fYearEnd = 2011;
    run.Reprocess();
    const TCompletenessReport r = Report(run);
    EXPECT_EQ(Periods(r), (std::vector<std::string>{"2011 Q2", "2011 Q3", "2011-06", "2011-07", "2011-08"}));
    const TCompletenessRow* june = Row(r, "2011-06");
    ASSERT_NE(june, nullptr);
    EXPECT_EQ(june->CalendarHours, 30 * 12);
    EXPECT_EQ(june->Valid, 30 * 12);
    EXPECT_EQ(Row(r, "2011 Q3")->CalendarHours, 62 * 12);
    EXPECT_TRUE(r.Gaps.empty());
    EXPECT_EQ(r.Filters, (std::vector<std::string>{"Days: 6/1-8/31", "Hours: 7-18", "Years: 2011-2011"}));
}

// The same hours in two files (or twice in one) are said, with the files; so are files of two stations.
TEST_F(CompletenessTest, HoursReadTwiceAndStationsMixedAreSaid) {
    const std::string one = WriteSamson(fDir, "one.sam", 2010, 1);
    const std::string two = WriteSamson(fDir, "two.sam", 2009, 2, {}, "23234");
    std::string twice =
        TempDir::Read(WriteSamson(fDir, "twice.sam", 2013, 1, [](int, int m, int, int) { return m > 1; }));
    // The hours of January 5 once more at the end of the file.
    std::istringstream lines(twice);
    std::string again;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(" 13  1  5 ", 0) == 0)
            again += line + "\n";
    ASSERT_FALSE(again.empty());
    TempDir::Write(fDir.File("twice.sam"), twice + again);

    TProcessingRun run(Data(), fMessages);
    ASSERT_TRUE(run.AddMetFile(one));
    ASSERT_TRUE(run.AddMetFile(two));
    TCompletenessReport r = Report(run);
    ASSERT_EQ(r.Duplicates.size(), 1u);
    EXPECT_EQ(r.Duplicates[0].Start, "2010-01-01 01");
    EXPECT_EQ(r.Duplicates[0].End, "2010-12-31 24");
    EXPECT_EQ(r.DuplicateHours, 8760);
    EXPECT_EQ(r.Duplicates[0].FileA, 0u);
    EXPECT_EQ(r.Duplicates[0].FileB, 1u);
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_EQ(r.Warnings[0], "8760 hours read twice, 2010-01-01 01 to 2010-12-31 24: in " + one +
                                 " and again in " + two + "; both readings are counted");
    EXPECT_EQ(r.Warnings[1],
              "Files of different stations are counted together: 89999 (" + one + "), 23234 (" + two + ")");
    // Counted once in the calendar all the same.
    EXPECT_EQ(Row(r, "2010 Q1")->Valid, 90 * 24);

    // Removing a file forgets what it brought.
    run.RemoveMetFile(0);
    EXPECT_TRUE(Report(run).Warnings.empty());

    run.ClearAll();
    ASSERT_TRUE(run.AddMetFile(fDir.File("twice.sam")));
    r = Report(run);
    EXPECT_GT(r.DuplicateHours, 0);
    ASSERT_FALSE(r.Duplicates.empty());
    EXPECT_EQ(r.Duplicates[0].FileA, r.Duplicates[0].FileB);
    EXPECT_EQ(r.DuplicateHours, 24);
    EXPECT_NE(r.Warnings.at(0).find("24 hours read twice, 2013-01-05 01 to 2013-01-05 24"), std::string::npos)
        << r.Warnings[0];
    EXPECT_NE(r.Warnings[0].find("twice in " + fDir.File("twice.sam")), std::string::npos);
}
