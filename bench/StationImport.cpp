// Import of NOAA's station history (about 30,000 stations) into the user list, and the user list's
// XML file at that size. The history is looked for in $KAVREL_SHARED_DATA, else ../shared/data beside
// the project.
#include "stations/MetStatDM.h"
#include "stations/StationFiles.h"
#include "stations/StationIndex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string HistoryFile() {
    const char* env = std::getenv("KAVREL_SHARED_DATA");
    const fs::path data =
        env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path() / "../shared/data";
    return (data / "stations/isd-history.csv").string();
}

fs::path Scratch() {
    const fs::path dir = fs::temp_directory_path() / "kavrel-bench-stations";
    fs::create_directories(dir);
    return dir;
}

void BM_ReadNoaaHistory(benchmark::State& state) {
    const std::string file = HistoryFile();
    if (!fs::exists(file)) {
        state.SkipWithError("station history not found; set KAVREL_SHARED_DATA");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadNoaaStationHistory(file));
}
BENCHMARK(BM_ReadNoaaHistory)->Unit(benchmark::kMillisecond);

// What `kavrel --import-stations` does: read the history, add it to an empty user list, write the list.
void BM_ImportNoaaHistoryAndSave(benchmark::State& state) {
    const std::string file = HistoryFile();
    if (!fs::exists(file)) {
        state.SkipWithError("station history not found; set KAVREL_SHARED_DATA");
        return;
    }
    const fs::path dir = Scratch();
    TStationPaths paths;
    paths.UserList = (dir / "MetStations_user.xml").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(paths.UserList);
        TMetStatDataModule db(paths);
        state.ResumeTiming();
        db.ImportToUserDefined(file);
        db.SaveUserDefined();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ImportNoaaHistoryAndSave)->Unit(benchmark::kMillisecond);

// Start-up cost of a user list of that size.
void BM_LoadLargeUserList(benchmark::State& state) {
    const std::string file = HistoryFile();
    if (!fs::exists(file)) {
        state.SkipWithError("station history not found; set KAVREL_SHARED_DATA");
        return;
    }
    const fs::path dir = Scratch();
    const std::string xml = (dir / "large.xml").string();
    WriteStationXml(xml, ReadNoaaStationHistory(file));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStationXml(xml));
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadLargeUserList)->Unit(benchmark::kMillisecond);

// What a run pays to name its station: one look-up in the shipped list, through the index the build
// writes beside it (arg 1) and by reading the whole list (arg 0).
void BM_LookUpOneStationInTheDefaultList(benchmark::State& state) {
    const fs::path dir = Scratch();
    const std::string list = (dir / "MetStations.xml.gz").string();
    fs::copy_file(fs::path(KAVREL_SOURCE_DIR) / "resources/Stations/MetStations.xml.gz", list,
                  fs::copy_options::overwrite_existing);
    if (state.range(0) != 0)
        WriteStationIndex(list, StationIndexPathOf(list));
    TStationPaths paths;
    paths.DefaultList = list;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindStationInLists(paths, "13960"));
    fs::remove_all(dir);
}
BENCHMARK(BM_LookUpOneStationInTheDefaultList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
