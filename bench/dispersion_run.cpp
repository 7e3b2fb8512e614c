// Ten years of hourly AKTerm records with precipitation (about 87,700 lines) and a statistics file with
// rain blocks through the whole processing run.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Adding the process id to the name keeps programs that run at the same time from sharing a file.
std::filesystem::path TempName(const char* aStem) {
    return std::filesystem::temp_directory_path() / (std::string(aStem) + std::to_string(getpid()));
}

// Directions turn slowly, speeds and classes cycle, it rains one hour in seven, and now and then a
// direction is missing (alone, or two in a row) so that the gap handling is part of the cost.
const std::filesystem::path& TenYearAKTerm() {
    // Written once, on the first call. The table gives February 28 days and has no leap years, so
    // 10 × 365 × 24 = 87,600 hourly lines follow the two header lines.
    static const std::filesystem::path path = [] {
        const auto p = TempName("kavrel_bench_akterm_");
        std::ofstream out(p, std::ios::binary);
        out << "* synthetic\n+ Anemometerhoehen (0.1 m): 32 41 57 74 98 144 200 244 283\n";
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        long n = 0;
        char line[80];
        for (int y = 1995; y < 2005; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= days[m - 1]; ++d)
                    for (int h = 0; h < 24; ++h, ++n) {
                        // n % 97 marks single gaps, and n % 389 being 0 or 1 marks pairs, for
                        // example n = 778 and 779.
                        const bool missing = n % 97 == 0 || n % 389 == 0 || n % 389 == 1;
                        // Missing hours get 9 in that field and all other hours get 1. The
                        // direction (n * 7) % 360 + 1 runs from 1 to 360, the speed field is n %
                        // 120, and the class is n % 7 + 1, so 1..7. 995 goes in the rain field
                        // when n % 7 == 0.
                        std::snprintf(line, sizeof line,
                                      "AK 10999 %4d %2d %2d %2d 00 %d 3 %3ld%4ld 1 %ld 1 -999 9%4d 1\n", y, m,
                                      d, h, missing ? 9 : 1, (n * 7) % 360 + 1, n % 120, n % 7 + 1,
                                      n % 7 == 0 ? 995 : 0);
                        out << line;
                    }
        // This is registered inside the one-time initialiser, so only once. At exit it calls
        // TenYearAKTerm again, which just returns the path that was already built.
        std::atexit([] { std::filesystem::remove(TenYearAKTerm()); });
        return p;
    }();
    return path;
}

const std::filesystem::path& RainStatistics() {
    static const std::filesystem::path path = [] {
        const auto p = TempName("kavrel_bench_aks_");
        std::ofstream out(p, std::ios::binary);
        // A fixed header precedes the rain blocks.
        out << "Station 3456789 5432198\n01.01.1995 - 31.12.2004\nKlassen\n1 h\n";
        // Eight blocks, labelled b.0 - b+1.0 mm/h, each with 54 rows of 36 values. The values (row
        // * 36 + c + b) % 50 run from 0 to 49.
        for (int b = 0; b < 8; ++b) {
            out << "Niederschlag: " << b << ".0 - " << b + 1 << ".0 mm/h\n";
            for (int row = 0; row < 54; ++row) {
                for (int c = 0; c < 36; ++c)
                    out << (c ? " " : "") << (row * 36 + c + b) % 50;
                out << "\n";
            }
        }
        std::atexit([] { std::filesystem::remove(RainStatistics()); });
        return p;
    }();
    return path;
}

// The file size is read once, outside the timed loop. A new processing run is made on each pass
// over the same accumulator, which is reset first. The bytes reported are iterations × file size,
// and "records" is the last pass's total.
void Run(benchmark::State& state, const std::filesystem::path& aFile) {
    const auto bytes = std::int64_t(std::filesystem::file_size(aFile));
    ResetGlobalWindDirections(16);
    ResetCurrentWindClasses();
    WRData data;
    TSilentMessages messages;
    for (auto _ : state) {
        TProcessingRun run(data, messages);
        data.Reset();
        if (!run.AddMetFile(aFile.string()))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(data.Total);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["records"] = double(data.Total);
}

void BM_ProcessingRunAKTermRain10Years(benchmark::State& state) {
    Run(state, TenYearAKTerm());
}
BENCHMARK(BM_ProcessingRunAKTermRain10Years)->Unit(benchmark::kMillisecond);

void BM_ProcessingRunStatisticsFile(benchmark::State& state) {
    Run(state, RainStatistics());
}
BENCHMARK(BM_ProcessingRunStatisticsFile)->Unit(benchmark::kMillisecond);

} // namespace
