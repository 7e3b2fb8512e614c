// A 30-year hourly SAMSON file (about 263,000 lines, written by our own writer) through the whole
// processing run: reader choice, decoding, date filter, record handler and counting.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

const std::filesystem::path& ThirtyYearFile() {
    return SyntheticYears(1961, 30);
}

void BM_ProcessingRunSamson30Years(benchmark::State& state) {
    const auto& file = ThirtyYearFile();
    const auto bytes = std::int64_t(std::filesystem::file_size(file));
    ResetGlobalWindDirections(16);
    ResetCurrentWindClasses();
    WRData data;
    TSilentMessages messages;
    std::int64_t lines = 0;
    for (auto _ : state) {
        TProcessingRun run(data, messages);
        data.Reset();
        if (!run.AddMetFile(file.string()))
            state.SkipWithError("the file was not read");
        lines = data.Total + data.TotalErrorCount() + 2; // every line is counted or reported, plus the header
        benchmark::DoNotOptimize(data.Total);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ProcessingRunSamson30Years)->Unit(benchmark::kMillisecond);

} // namespace
