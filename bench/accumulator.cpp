// Counting speed of the accumulator: 10 million hourly records per iteration through SEntry and
// METEntry, as a processing run feeds them.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/KVRDATA.h"

namespace {

constexpr int kRecords = 10'000'000;
// It must be a power of two, because the record index is i & (kDistinct - 1). With 65,536, i =
// 65,536 wraps back to 0.
constexpr int kDistinct = 1 << 16; // a varied working set that stays in cache, like a real file's

// Each record carries both forms precomputed, degrees and m/s for SEntry, tens of degrees and
// knots for METEntry, so the timed loop measures only the entry calls.
struct Record {
    int dir;
    double speedMS;
    int dirTens;
    int knots;
};

const std::vector<Record>& Records() {
    static const std::vector<Record> records = [] {
        // The fixed seed gives the same records on every run.
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> dir(0, 360);
        std::gamma_distribution<double> speed(2.0, 2.0);
        std::vector<Record> r(kDistinct);
        for (auto& x : r) {
            x.dir = dir(rng);
            x.speedMS = speed(rng);
            // Integer division, so 355 gives 35 and 360 gives 36.
            x.dirTens = x.dir / 10;
            // Truncates toward zero after dividing by KnotsPerMS.
            x.knots = static_cast<int>(x.speedMS / KnotsPerMS);
        }
        return r;
    }();
    return records;
}

// The order matters: directions with the sector count first, then the classes, then the
// accumulator that the benchmarks read through GlobalWindData.
void SetUpGlobals(int sectors) {
    ResetGlobalWindDirections(sectors);
    ResetCurrentWindClasses();
    CreateGlobalWindData();
}

void BM_SEntry(benchmark::State& state) {
    SetUpGlobals(static_cast<int>(state.range(0)));
    const auto& recs = Records();
    WRData& d = *GlobalWindData;
    for (auto _ : state) {
        // Resetting on each pass makes every pass count from zero.
        d.Reset();
        for (int i = 0; i < kRecords; ++i) {
            const Record& r = recs[static_cast<size_t>(i) & (kDistinct - 1)];
            d.SEntry(r.dir, r.speedMS, 0);
        }
        benchmark::DoNotOptimize(d.Total);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    // This pairs with the CreateGlobalWindData call in SetUpGlobals.
    FreeGlobalWindData();
}

void BM_METEntry(benchmark::State& state) {
    SetUpGlobals(static_cast<int>(state.range(0)));
    const auto& recs = Records();
    WRData& d = *GlobalWindData;
    for (auto _ : state) {
        d.Reset();
        for (int i = 0; i < kRecords; ++i) {
            const Record& r = recs[static_cast<size_t>(i) & (kDistinct - 1)];
            d.METEntry(r.dirTens, r.knots, 0);
        }
        benchmark::DoNotOptimize(d.Total);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    FreeGlobalWindData();
}

} // namespace

// Each benchmark runs once with 16 sectors and once with 36.
BENCHMARK(BM_SEntry)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_METEntry)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);
