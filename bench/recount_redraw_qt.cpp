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

// The 30 years read once into the global accumulator, as the window holds them; removed at the end.
struct TThirtyYearsListed {
    explicit TThirtyYearsListed(benchmark::State& aState) : File(ThirtyYearFile()), Data(CreateGlobalWindData()) {
        ResetGlobalWindDirections(int(aState.range(0)));
        ResetCurrentWindClasses();
        if (!Run.AddMetFile(File.string()))
            aState.SkipWithError("the file was not read");
    }
    ~TThirtyYearsListed() {
        FreeGlobalWindData();
        std::filesystem::remove(File);
    }
    std::filesystem::path File;
    WRData& Data;
    TSilentMessages Messages;
    TProcessingRun Run{Data, Messages};
};

// What the rose tab shows of the counted hours.
void DrawRose(TWindRoseDrawing& aRose) {
    aRose.ReDraw(true);
    QImage image = aRose.Bitmap(1000);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_RecountTablesAndRose30Years(benchmark::State& state) {
    TThirtyYearsListed listed(state);
    TWindRoseDrawing rose;
    for (auto _ : state) {
        listed.Run.Reprocess();
        benchmark::DoNotOptimize(Tables(listed.Data));
        DrawRose(rose);
    }
    state.counters["hours"] = double(listed.Data.Total);
}
BENCHMARK(BM_RecountTablesAndRose30Years)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);

// The pieces of the above, to see which one a change moves: the recount alone, then the tables and the rose
// of what was counted.
void BM_RecountOnly30Years(benchmark::State& state) {
    TThirtyYearsListed listed(state);
    for (auto _ : state) {
        listed.Run.Reprocess();
        benchmark::DoNotOptimize(listed.Data.Total);
    }
}
BENCHMARK(BM_RecountOnly30Years)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_TablesAndRoseOf30Years(benchmark::State& state) {
    TThirtyYearsListed listed(state);
    TWindRoseDrawing rose;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tables(listed.Data));
        DrawRose(rose);
    }
}
BENCHMARK(BM_TablesAndRoseOf30Years)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
