// A year-sized TD-3505 file (the shared Dallas Love Field reports, repeated to about 50 MB with the years
// moved on so that the hours stay distinct) through the whole processing run: reader choice among all
// readers before it, the hour building, the random offsets and the counting; plain and gzip-compressed.
#include "BenchSupport.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTargetBytes = 50u << 20;

// The shared data folder beside the project (as for the tests), or $KAVREL_SHARED_DATA.
std::string SourcePath() {
    const char* env = std::getenv("KAVREL_SHARED_DATA");
    const fs::path data =
        env != nullptr ? fs::path(env) : fs::path(__FILE__).parent_path() / "../../shared/data";
    return (data / "isd/S722583_2010.ish").string();
}

// The temporary folder with "td3505.ish" and "td3505.ish.gz"; empty when the shared data is absent.
const fs::path& Folder() {
    static const fs::path folder = []() -> fs::path {
        std::ifstream in(SourcePath(), std::ios::binary);
        if (!in)
            return {};
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string source = ss.str();
        const fs::path dir = fs::temp_directory_path() / ("kavrel_bench_td3505_" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::string text;
        text.reserve(kTargetBytes + source.size());
        for (int copy = 0; text.size() < kTargetBytes; ++copy) {
            // Each copy gets years of its own (columns 16 to 19).
            std::istringstream lines(source);
            std::string line;
            const std::string year = std::to_string(2010 + copy);
            while (std::getline(lines, line)) {
                if (line.size() > 19)
                    line.replace(15, 4, year);
                text += line;
                text += '\n';
            }
        }
        std::ofstream(dir / "td3505.ish", std::ios::binary).write(text.data(), std::streamsize(text.size()));
        gzFile gz = gzopen((dir / "td3505.ish.gz").c_str(), "wb6");
        gzwrite(gz, text.data(), unsigned(text.size()));
        gzclose(gz);
        std::atexit([] { fs::remove_all(Folder()); });
        return dir;
    }();
    return folder;
}

void RunFile(benchmark::State& state, const char* aName) {
    if (Folder().empty()) {
        state.SkipWithError("shared data not available");
        return;
    }
    const fs::path file = Folder() / aName;
    const auto plainBytes = std::int64_t(fs::file_size(Folder() / "td3505.ish"));
    ResetGlobalWindDirections(16);
    ResetCurrentWindClasses();
    WRData data;
    TSilentMessages messages;
    for (auto _ : state) {
        TProcessingRun run(data, messages);
        data.Reset();
        if (!run.AddMetFile(file.string()))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(data.Total);
    }
    // Throughput is given in bytes of text, also for the compressed copy.
    state.SetBytesProcessed(state.iterations() * plainBytes);
    state.counters["records"] = double(data.Total);
    state.counters["MB"] = double(plainBytes) / 1e6;
}

void BM_TD3505Run(benchmark::State& state) {
    RunFile(state, "td3505.ish");
}
void BM_TD3505RunGz(benchmark::State& state) {
    RunFile(state, "td3505.ish.gz");
}
BENCHMARK(BM_TD3505Run)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TD3505RunGz)->Unit(benchmark::kMillisecond);

} // namespace
