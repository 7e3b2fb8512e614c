// Cost of rebuilding both frequency grids and the text report from a filled accumulator, as the window
// does after every change of display, unit, orientation or percentage mode (36 sectors, 9 classes).

#include <benchmark/benchmark.h>

#include <random>

#include "engine/KVRDATA.h"
#include "reports/FrequencyReport.h"
#include "reports/FrequencyTable.h"

namespace {
WRData& FilledData() {
    static WRData* data = [] {
        ResetGlobalWindDirections(36);
        const double values[] = {0.5, 1.5, 2.5, 3.5, 5.0, 7.0, 9.0, 11.0, 14.0};
        SetCurrentWindClasses(values, {}, {});
        auto* d = new WRData;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> dir(0, 359);
        std::gamma_distribution<double> speed(2.0, 2.0);
        for (int k = 0; k < 87600; ++k)
            d->SEntry(dir(rng), speed(rng), 0);
        return d;
    }();
    return *data;
}

void BM_BothGrids(benchmark::State& state) {
    TFrequencyView view;
    view.Percents = true;
    TFrequencyTable table(FilledData(), *GlobalWindDirections, view);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Grid(fgCount));
        benchmark::DoNotOptimize(table.Grid(fgDistribution));
    }
}
BENCHMARK(BM_BothGrids);

void BM_TextReport(benchmark::State& state) {
    TFrequencyTable table(FilledData(), *GlobalWindDirections, TFrequencyView{});
    for (auto _ : state)
        benchmark::DoNotOptimize(FrequencyReportText(table, {"STATION", "RUN"}));
}
BENCHMARK(BM_TextReport);
} // namespace
