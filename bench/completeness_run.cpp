// Thirty station-years of hourly data: the plain run (what kavrel --json does), the run with the
// completeness report against the calendar, and the run followed by the hourly listing (which reads every
// file once more). One program, so the times compare like with like.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"
#include "reports/FrequencyTable.h"
#include "reports/HourListing.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

const std::filesystem::path& ThirtyYearFile() {
    const std::filesystem::path& p = SyntheticYears(1981, 30);
    // The hourly listing is written beside it.
    static const bool listingRemovedAtExit =
        std::atexit([] { std::filesystem::remove(SyntheticYears(1981, 30).string() + ".csv"); }) == 0;
    (void)listingRemovedAtExit;
    return p;
}

enum TWork { wkPlain, wkCompleteness, wkListing };

void RunThirtyYears(benchmark::State& state, TWork aWork) {
    const auto& file = ThirtyYearFile();
    ResetGlobalWindDirections(16);
    ResetCurrentWindClasses();
    WRData& data = CreateGlobalWindData();
    TSilentMessages messages;
    for (auto _ : state) {
        TProcessingRun run(data, messages);
        data.Reset();
        if (!run.AddMetFile(file.string()))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(data.Total);
        if (aWork == wkCompleteness) {
            const TCompletenessReport r = run.Completeness().Report(run.Filter, 90, {file.string()});
            benchmark::DoNotOptimize(r.Rows.size());
        } else if (aWork == wkListing) {
            const TFrequencyTable table(data, *GlobalWindDirections, {});
            THourListing listing(file.string() + ".csv", table);
            run.AddHourObserver(&listing);
            run.Reprocess();
            run.RemoveHourObserver(&listing);
            listing.Commit();
            benchmark::DoNotOptimize(listing.Rows());
        }
    }
    state.SetItemsProcessed(state.iterations() * data.Total);
    FreeGlobalWindData();
}

void BM_ThirtyYearsPlain(benchmark::State& state) {
    RunThirtyYears(state, wkPlain);
}
void BM_ThirtyYearsWithCompleteness(benchmark::State& state) {
    RunThirtyYears(state, wkCompleteness);
}
void BM_ThirtyYearsWithHourListing(benchmark::State& state) {
    RunThirtyYears(state, wkListing);
}
BENCHMARK(BM_ThirtyYearsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirtyYearsWithCompleteness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirtyYearsWithHourListing)->Unit(benchmark::kMillisecond);

} // namespace
