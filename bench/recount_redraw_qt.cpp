// What the window does after every change of an option with 30 station-years listed: count the listed file
// afresh (it is in the page cache, so this is the counting, not the disk), make both frequency tables and
// rebuild the wind rose painted at 1000 px.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "graphics/WindRose.h"
#include "readers/SamsonSynthetic.h"
#include "reports/FrequencyTable.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path ThirtyYearFile() {
    const auto p =
        std::filesystem::temp_directory_path() / ("kavrel_bench_recount_" + std::to_string(getpid()) + ".sam");
    TSyntheticSamsonOptions o;
    o.FirstYear = 1961;
    o.Years = 30;
    WriteSyntheticSamson(p, o);
    return p;
}

std::size_t Tables(const WRData& aData) {
    std::size_t cells = 0;
    for (TFrequencyGrid grid : {fgCount, fgDistribution}) {
        const TFrequencyTable table(aData, *GlobalWindDirections, TFrequencyView{});
        for (const auto& row : table.Grid(grid))
            cells += row.size();
    }
    return cells;
}

void BM_RecountTablesAndRose30Years(benchmark::State& state) {
    const auto file = ThirtyYearFile();
    ResetGlobalWindDirections(int(state.range(0)));
    ResetCurrentWindClasses();
    WRData& data = CreateGlobalWindData();
    TSilentMessages messages;
    TProcessingRun run(data, messages);
    if (!run.AddMetFile(file.string()))
        state.SkipWithError("the file was not read");
    TWindRoseDrawing rose;
    for (auto _ : state) {
        run.Reprocess();
        benchmark::DoNotOptimize(Tables(data));
        rose.ReDraw(true);
        QImage image = rose.Bitmap(1000);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["hours"] = double(data.Total);
    FreeGlobalWindData();
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecountTablesAndRose30Years)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);

// The pieces of the above, to see which one a change moves: the recount alone, then the tables and the rose
// of what was counted.
void BM_RecountOnly30Years(benchmark::State& state) {
    const auto file = ThirtyYearFile();
    ResetGlobalWindDirections(int(state.range(0)));
    ResetCurrentWindClasses();
    WRData& data = CreateGlobalWindData();
    TSilentMessages messages;
    TProcessingRun run(data, messages);
    if (!run.AddMetFile(file.string()))
        state.SkipWithError("the file was not read");
    for (auto _ : state) {
        run.Reprocess();
        benchmark::DoNotOptimize(data.Total);
    }
    FreeGlobalWindData();
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecountOnly30Years)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_TablesAndRoseOf30Years(benchmark::State& state) {
    const auto file = ThirtyYearFile();
    ResetGlobalWindDirections(int(state.range(0)));
    ResetCurrentWindClasses();
    WRData& data = CreateGlobalWindData();
    TSilentMessages messages;
    TProcessingRun run(data, messages);
    if (!run.AddMetFile(file.string()))
        state.SkipWithError("the file was not read");
    TWindRoseDrawing rose;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tables(data));
        rose.ReDraw(true);
        QImage image = rose.Bitmap(1000);
        benchmark::DoNotOptimize(image.constBits());
    }
    FreeGlobalWindData();
    std::filesystem::remove(file);
}
BENCHMARK(BM_TablesAndRoseOf30Years)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
