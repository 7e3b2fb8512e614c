// Ten years of hourly data counted by month in the same pass as the whole period, against the whole period
// alone: the cost of the panels of a grid of roses over that of the single rose. Run both in one program so
// the ratio of the two times compares like with like.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

const std::filesystem::path& TenYearFile() {
    return SyntheticYears(2001, 10);
}

void RunTenYears(benchmark::State& state, TPeriodKind aKind) {
    const auto& file = TenYearFile();
    ResetGlobalWindDirections(16);
    ResetCurrentWindClasses();
    WRData data;
    TSilentMessages messages;
    for (auto _ : state) {
        TProcessingRun run(data, messages);
        run.SetPeriods(aKind);
        data.Reset();
        if (!run.AddMetFile(file.string()))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(data.Total);
        if (run.Periods())
            benchmark::DoNotOptimize(run.Periods()->Data(0).Total);
    }
    state.SetItemsProcessed(state.iterations() * data.Total);
}

void BM_TenYearsSingleRose(benchmark::State& state) {
    RunTenYears(state, pkNone);
}
void BM_TenYearsByMonth(benchmark::State& state) {
    RunTenYears(state, pkMonth);
}
BENCHMARK(BM_TenYearsSingleRose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenYearsByMonth)->Unit(benchmark::kMillisecond);

} // namespace
