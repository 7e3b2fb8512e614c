// The whole Google Earth export of a 36-sector, 9-class rose: both files written to a scratch folder.

#include "kml/kmlExporter_WindRose.h"
#include "services/dataHive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

// 36 sectors of 10°, each centred on s * 10. fmod maps sector 0 to 355–5. Of the 9 classes, the
// last one's upper bound is 100. The frequencies are (v + 1) × (s % 7 + 1), so v = 8, s = 6 gives
// 63.
static void BM_WindRoseExport36x9(benchmark::State& state) {
    TKavrel_KML kml;
    TWindRoseData& d = kml.RoseData();
    for (int s = 0; s < 36; ++s)
        d.AddSector(std::fmod(s * 10 - 5 + 360, 360), s * 10 + 5);
    for (int v = 0; v < 9; ++v)
        d.AddVelocity(v, v == 8 ? 100 : v + 1, 0xFF00FF, 7, "");
    for (int v = 0; v < 9; ++v)
        for (int s = 0; s < 36; ++s)
            d.SetFrequencyValue(v, s, (v + 1) * (s % 7 + 1));
    // The location key with Lat and Long is what Export is handed as its settings.
    std::unique_ptr<TDataHive> settings = HiveFactory().GetHiveInstanceForStream();
    const std::string key = settings->MakeKeyPath({kRosePlotLocationKey});
    settings->CreateKey(key);
    settings->OpenKey(key);
    settings->WriteFloat("Lat", 45.5);
    settings->WriteFloat("Long", -73.6);
    const auto folder = std::filesystem::temp_directory_path() / "kavrel_bench_kml";
    // Every pass exports into the same folder, which is removed after the loop.
    for (auto _ : state)
        kml.Export(folder.string(), settings.get());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WindRoseExport36x9)->Unit(benchmark::kMillisecond);
