// Time of rebuilding the wind rose and painting it into a 1000 px picture, as the window and
// `kavrel --rose` do after every recount.
#include "SyntheticWind.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/WindRose.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The argument is the sector count set on the global directions before FillOneYear, so the 16- and
// 36-sector runs each count their own data; only ReDraw is timed.
void BM_ReDraw(benchmark::State& state) {
    GlobalWindDirections->SetCount(int(state.range(0)));
    FillOneYear();
    TWindRoseDrawing rose;
    for (auto _ : state)
        rose.ReDraw(true);
    // Frees the global data filled above once timing ends, so the next benchmark starts from its
    // own fill.
    FreeGlobalWindData();
}
BENCHMARK(BM_ReDraw)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);

void BM_ReDrawAndPaint1000px(benchmark::State& state) {
    GlobalWindDirections->SetCount(int(state.range(0)));
    FillOneYear();
    TWindRoseDrawing rose;
    for (auto _ : state) {
        rose.ReDraw(true);
        QImage image = rose.Bitmap(1000);
        // Keeping the pixel bytes live stops the painted picture from being dropped as unused.
        benchmark::DoNotOptimize(image.constBits());
    }
    FreeGlobalWindData();
}
BENCHMARK(BM_ReDrawAndPaint1000px)->Arg(16)->Arg(36)->Unit(benchmark::kMillisecond);

void BM_ReDrawPaintAndEncodePng(benchmark::State& state) {
    GlobalWindDirections->SetCount(16);
    FillOneYear();
    TWindRoseDrawing rose;
    for (auto _ : state) {
        rose.ReDraw(true);
        // A new in-memory buffer each round means the time is PNG encoding without any disk
        // writes.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        rose.Bitmap(1000).save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.size());
    }
    FreeGlobalWindData();
}
BENCHMARK(BM_ReDrawPaintAndEncodePng)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the application is built, since Qt picks its platform then; offscreen lets
    // painting run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
