// Time of building the wind rose print page and rendering it as the window's print and the tool's
// --page do: the page's boxes, the rose and legend, to a PDF at 1200 dpi, and the preview picture.
#include "SyntheticWind.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/WindRose.h"
#include "printing/WindRosePages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

TWindRosePageOptions Options() {
    TWindRosePageOptions o;
    o.Title1 = QStringLiteral("Station #23183 - PHOENIX, AZ");
    o.Comments = {QStringLiteral("Hourly surface observations, all hours of the year."),
                  QStringLiteral("Calms below 0.5 m/s.")};
    o.ProjectNumber = QStringLiteral("P-2041");
    o.CompanyName = QStringLiteral("Example Consulting");
    o.ModelerName = QStringLiteral("A. Modeller");
    return o;
}

TWindRosePageData Data() {
    TWindRosePageData d;
    d.DataPeriod = {QStringLiteral("Start Date: 1990-01-01 - 01:00"), QStringLiteral("End Date: 1990-12-31 - 24:00")};
    d.Display = {QStringLiteral("Wind Speed"), QStringLiteral("Direction (blowing from)")};
    d.TotalCount = QStringLiteral("8760 hrs.");
    d.CalmWinds = QStringLiteral("3.12%");
    d.AverageSpeed = QStringLiteral("4.40 m/s");
    return d;
}

// The whole page to a PDF in memory, from the statistics: ReDraw, the page's boxes and the writer.
void BM_PageToPdf(benchmark::State& state) {
    GlobalWindDirections->SetCount(int(state.range(0)));
    FillOneYear();
    TWindRoseDrawing rose;
    std::size_t bytes = 0;
    for (auto _ : state) {
        rose.ReDraw(true);
        auto page = CreateWindRosePage(state.range(1) ? pageLandScape : PagePortrait);
        page->SetPaperSize(QPageSize(QPageSize::A4));
        ApplyWindRosePage(*page, Options(), Data(), &rose.DrawSpace2D1, &rose.DrawSpace2D2);
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), state.range(1) ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait,
                                         QMarginsF()));
        QPainter painter(&writer);
        page->DrawPage(painter, 1200, 1200);
        painter.end();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_bytes"] = double(bytes);
    FreeGlobalWindData();
}
BENCHMARK(BM_PageToPdf)->Args({16, 0})->Args({36, 0})->Args({16, 1})->Unit(benchmark::kMillisecond);

// The preview: the page picture at 1200 dpi played into an 800-pixel-high window area.
void BM_PreviewPaint(benchmark::State& state) {
    GlobalWindDirections->SetCount(16);
    FillOneYear();
    TWindRoseDrawing rose;
    rose.ReDraw(true);
    auto page = CreateWindRosePage(PagePortrait);
    ApplyWindRosePage(*page, Options(), Data(), &rose.DrawSpace2D1, &rose.DrawSpace2D2);
    QImage screen(620, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        page->FMakePreview = state.range(0) != 0; // 1: rebuilt (content changed), 0: replayed
        QPainter painter(&screen);
        page->PaintPreview(painter, QRectF(0, 0, 620, 800));
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    FreeGlobalWindData();
}
BENCHMARK(BM_PreviewPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
