// Reading a SAMSON file of 30 years of hours (263,000 lines) through the reader order, as a processing
// run does: recognition, creation, then every record handed to a handler and a date call-back.
#include "readers/MetReaderTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the file once, on the first call. The 263,000 cap is checked before each day, and the
// last day is always written whole. That gives 30 years of 8760 hours (262,800) plus 9 days of
// 1991, so 263,016 records follow the two header lines.
const std::string& SamsonFile() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "kavrel-bench-samson.sam";
        std::ofstream out(p, std::ios::binary);
        out << "~03812 ASHEVILLE NC -5 N35 26 W082 32 661\r\n"
               "~YR MO DA HR I    1    2    3       4       5     6  7     8     9  10   11  12    13     14"
               "     15        16   17    18   19  20    21\r\n";
        char line[256];
        int lines = 0;
        for (int year = 1961; lines < 263000; ++year) {
            for (int day = 0; day < 365 && lines < 263000; ++day) {
                for (int hour = 1; hour <= 24; ++hour, ++lines) {
                    std::snprintf(
                        line, sizeof line,
                        " %02d %2d %2d %2d 0    0    0    0       0       0     8  5   3.9  -1.1  70  937 "
                        "%3d %5.1f   11.3   1524 999999999    9 0.000    0  99 %5d\r\n",
                        year % 100, day / 31 + 1, day % 31 + 1, hour, (lines * 7) % 361, (lines % 97) / 10.0,
                        lines % 13);
                    out << line;
                }
            }
        }
        return p.string();
    }();
    return path;
}

void BM_ReadSamsonThroughReaderOrder(benchmark::State& state) {
    const std::string& path = SamsonFile();
    for (auto _ : state) {
        // Opening inside the loop times recognition and reader creation along with each pass.
        auto opened = OpenMetReader(path);
        double sum = 0;
        long asked = 0;
        opened.Reader->fCheckDateFunc = [&](int, int, int, int) {
            ++asked;
            return true;
        };
        opened.Reader->SetProcessing([&](std::span<const std::int32_t> i, std::span<const double> f,
                                         std::span<const std::string>) { sum += f[0] + i[4]; });
        opened.Reader->Execute();
        benchmark::DoNotOptimize(sum);
        // These counters are set on every pass, so they report the last one.
        state.counters["lines"] = opened.Reader->LineCount;
        state.counters["errors"] = static_cast<double>(opened.Reader->ErrorList.size());
    }
}
BENCHMARK(BM_ReadSamsonThroughReaderOrder)->Unit(benchmark::kMillisecond);

} // namespace
