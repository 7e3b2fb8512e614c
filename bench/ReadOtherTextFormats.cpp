// Reading ten years of hours (87,600 lines) of the delimited text formats through the reader order, as a
// processing run does: recognition (the readers before each one refuse the file first), creation, then
// every record handed to a handler and a date call-back.
#include "readers/MetReaderTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Ten years of 365 days at 24 hours each (10 × 8760), and WriteOnce takes the year from k / 8760,
// so k = 8760 falls in 1991.
constexpr int kHours = 87600;

// Writes the header, then one line per hour that aLine formats into the 160-byte buffer, and
// returns the path. The dates are regular but not a calendar: day runs 0..364, so the month is day
// / 31 + 1 (1..12) and the day is day % 28 + 1 (1..28). For example, k = 8783 gives year 1991, day
// 0, hour 23. The direction is (k * 7) % 361, so 0..360, and the value is (k % 97) / 10, so
// 0.0..9.6.
template <class F> std::string WriteOnce(const char* aName, const char* aHeader, F&& aLine) {
    const auto p = std::filesystem::temp_directory_path() / aName;
    std::ofstream out(p, std::ios::binary);
    out << aHeader;
    char line[160];
    for (int k = 0; k < kHours; ++k) {
        const int year = 1990 + k / 8760, day = (k % 8760) / 24, hour = k % 24;
        aLine(line, sizeof line, year, day / 31 + 1, day % 28 + 1, hour, (k * 7) % 361, (k % 97) / 10.0);
        out << line;
    }
    return p.string();
}

// The static makes the file get written on the first call only. Hours are written as h + 1
// followed by "00", so they run from 0100 to 2400.
const std::string& GenericCsvFile() {
    static const std::string path =
        WriteOnce("kavrel-bench-generic.csv",
                  "GENERIC CSV\r\nSite,Lat,Lon,KVR01,Elev,Wdir10m Wspeed10m Precip\r\n"
                  "Year,Month,Day,Hour,Wdir10m,Wspeed10m,Precip\r\n",
                  [](char* s, std::size_t n, int y, int m, int d, int h, int dir, double v) {
                      std::snprintf(s, n, "%d,%d,%d,%02d00,%d,%.1f,%d\r\n", y, m, d, h + 1, dir, v, dir % 3);
                  });
    return path;
}

// Unlike the CSV, the time here runs from 00:00 to 23:00, and the speed column is twice the
// generated value.
const std::string& CarbFile() {
    static const std::string path = WriteOnce(
        "kavrel-bench-carb.txt", "EXPORT OF HOURLY WIND DATA\r\nSite: 70060 BENCH\r\nDate,Time,WSP,WDR\r\n",
        [](char* s, std::size_t n, int y, int m, int d, int h, int dir, double v) {
            std::snprintf(s, n, "%d/%02d/%02d,%02d:00,%.1f,%d\r\n", y, m, d, h, v * 2, dir);
        });
    return path;
}

// The reader is opened inside the loop, so recognition and creation are timed along with reading.
// Adding f[0] + i[4] into sum keeps the handler's work from being optimised away. The counters are
// overwritten on each pass, so they hold the last pass's values.
void ReadThroughReaderOrder(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto opened = OpenMetReader(path);
        double sum = 0;
        opened.Reader->fCheckDateFunc = [](int, int, int, int) { return true; };
        opened.Reader->SetProcessing([&](std::span<const std::int32_t> i, std::span<const double> f,
                                         std::span<const std::string>) { sum += f[0] + i[4]; });
        opened.Reader->Execute();
        benchmark::DoNotOptimize(sum);
        state.counters["lines"] = opened.Reader->LineCount;
        state.counters["errors"] = static_cast<double>(opened.Reader->ErrorList.size());
    }
}

void BM_ReadGenericCsvThroughReaderOrder(benchmark::State& state) {
    ReadThroughReaderOrder(state, GenericCsvFile());
}
BENCHMARK(BM_ReadGenericCsvThroughReaderOrder)->Unit(benchmark::kMillisecond);

void BM_ReadCarbThroughReaderOrder(benchmark::State& state) {
    ReadThroughReaderOrder(state, CarbFile());
}
BENCHMARK(BM_ReadCarbThroughReaderOrder)->Unit(benchmark::kMillisecond);

} // namespace
