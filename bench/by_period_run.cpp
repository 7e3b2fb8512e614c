// Ten years of hourly data counted by month in the same pass as the whole period, against the whole period
// alone: the cost of the panels of a grid of roses over that of the single rose. Run both in one program so
// the ratio of the two times compares like with like.
#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

class TSilentMessages : public TRunMessages {
public:
    void ShowError(const std::string&) override {}
};

const std::filesystem::path& TenYearFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("kavrel_bench_10y_" + std::to_string(getpid()) + ".sam");
        TSyntheticSamsonOptions o;
        o.FirstYear = 2001;
        o.Years = 10;
        WriteSyntheticSamson(p, o);
        std::atexit([] { std::filesystem::remove(TenYearFile()); });
        return p;
    }();
    return path;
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
