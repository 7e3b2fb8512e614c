// Thirty station-years of hourly data: the plain run (what kavrel --json does), the run with the
// completeness report against the calendar, and the run followed by the hourly listing (which reads every
// file once more). One program, so the times compare like with like.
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

class TSilentMessages : public TRunMessages {
public:
    void ShowError(const std::string&) override {}
};

const std::filesystem::path& ThirtyYearFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("kavrel_bench_30y_" + std::to_string(getpid()) + ".sam");
        TSyntheticSamsonOptions o;
        o.FirstYear = 1981;
        o.Years = 30;
        WriteSyntheticSamson(p, o);
        std::atexit([] {
            std::filesystem::remove(ThirtyYearFile());
            std::filesystem::remove(ThirtyYearFile().string() + ".csv");
        });
        return p;
    }();
    return path;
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
