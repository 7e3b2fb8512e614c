// The Google Earth export's hot paths: UTM to geographic for every petal point, the petal
// geometry, and building the rose document.

#include "coords/CoordConvProcessor.h"
#include "kml/WindRosePolygonCalculator.h"
#include "kml/kmlWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The same rose the full export uses. Longitude and latitude are set to the UTM zone 18 easting
// and northing that BM_UtmToGeo converts.
TWindRoseData BigRose() {
    TWindRoseData d;
    for (int s = 0; s < 36; ++s)
        d.AddSector(std::fmod(s * 10 - 5 + 360, 360), s * 10 + 5);
    for (int v = 0; v < 9; ++v)
        d.AddVelocity(v, v == 8 ? 100 : v + 1, 0xFF00FF, 7, "");
    for (int v = 0; v < 9; ++v)
        for (int s = 0; s < 36; ++s)
            d.SetFrequencyValue(v, s, (v + 1) * (s % 7 + 1));
    d.fLongitude = 609377;
    d.fLatitude = 5039449;
    return d;
}

// Converts WGS 84 UTM zone 18 metres to decimal degrees. Convert copies the point, so z passes
// through unchanged and only x and y are replaced.
struct TUtm18 : TKMLCoordinateConverter {
    TCoordConvProcessor proc;
    TCoordinateSystemConversion conv{
        std::make_unique<TCoordinateSystemDef_UTM>(deWGS_1984_Global_Definition, luMeters, 18),
        std::make_unique<TCoordinateSystemDef_GEO>(deWGS_1984_Global_Definition, auDecDegrees)};
    point3d Convert(const point3d& p) override {
        point3d out = p;
        proc.Convert(conv, p.x, p.y, out.x, out.y);
        return out;
    }
};

} // namespace

static void BM_UtmToGeo(benchmark::State& state) {
    TUtm18 c;
    double x = 609377;
    for (auto _ : state) {
        point3d p = c.Convert({x, 5039449, 0});
        benchmark::DoNotOptimize(p);
        // Moving the easting by 0.1 m on each pass gives every conversion a fresh input.
        x += 0.1;
    }
}
BENCHMARK(BM_UtmToGeo);

static void BM_RosePolygons36x9(benchmark::State& state) {
    TWindRoseData d = BigRose();
    for (auto _ : state) {
        // A new vector on each pass, so the geometry is always built from empty.
        std::vector<std::unique_ptr<TPolyGeometry>> out;
        CalculateWindRoseGeometry(out, d);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RosePolygons36x9);

// Builds the whole rose document in memory (the file write itself is left out).
static void BM_RoseDocument36x9(benchmark::State& state) {
    TWindRoseData d = BigRose();
    TUtm18 conv;
    for (auto _ : state) {
        std::vector<std::unique_ptr<TPolyGeometry>> geoms;
        CalculateWindRoseGeometry(geoms, d);
        // Writer, header, placemarks and footer are all made inside the loop, so the whole
        // document is rebuilt on each pass.
        TKMLWriter w("/nonexistent/Rose Plot.kml", "Rose Plot", "Rose Plot");
        w.fCoordConverter = &conv;
        w.StartFile();
        w.WriteHeader();
        for (auto& g : geoms) {
            // Moving each geometry into its placemark empties geoms, which is why
            // CalculateWindRoseGeometry runs again on every pass.
            TPlacemark pm(std::move(g));
            pm.fTessellate = true;
            pm.fAltitudeMode = AM_clampToGround;
            w.WritePlacemark(pm);
        }
        w.WriteFooter();
        benchmark::DoNotOptimize(w.XMLWriter().Document().size());
        // The size of the document built in memory, from the last pass.
        state.counters["bytes"] = static_cast<double>(w.XMLWriter().Document().size());
    }
}
BENCHMARK(BM_RoseDocument36x9)->Unit(benchmark::kMillisecond);
