/*
 * Builds and shows the class frequency charts. ComputeGraphContent turns the accumulator into a
 * TGraphContent of one or two bar charts. FillChart loads one chart's data into a QChart with axes
 * and an overlay of values. DrawGraphs renders both charts, each through a scene of its own, onto
 * any painter for prints, PDFs and pictures. TPESGraphFrame keeps the last content in fContent and
 * shows it in two chart views with a splitter bar and a grid of values; it also exports the bars
 * as CSV. Drawing and exporting read fContent, so they show whatever UpdateGraphs last computed.
 */
#include "charts/kvrPesGraphFrame.h"

#include "engine/KVRDATA.h"
#include "graphics/PictureExport.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "reports/FrequencyTable.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "services/filehelper.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

const char* const kGraph1Title = "Wind Class Frequency Distribution";
const char* const kGraph2Title = "Dispersion Class Frequency Distribution";

// The count comes from the loaded direction set and is held to 0..MaxWindSectors, so the loops
// over sectors stay within that bound.
int SectorCount() {
    return std::clamp(GlobalWindDirections ? GlobalWindDirections->Count() : MaxWindSectors, 0,
                      MaxWindSectors);
}

// A class whose bound is MissingClassBound is drawn as a bar of 0. An index outside
// 0..MaxWindClasses-1 never counts as missing.
bool MissingBound(int k) {
    return k >= 0 && k < MaxWindClasses && CurrentWindClasses.Values[size_t(k)] == MissingClassBound;
}

void AddPoint(TGraphChartData& g, const QString& label, double value) {
    g.Labels << label;
    g.Values.push_back(value);
    g.Annotations << QString::asprintf("%.1f", value);
}

double MaxOf(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Round(M * 1.2), but never below the largest bar: with small shares the rounded maximum would cut the
// tallest bars off.
double ScaledMax(double M) {
    // M = 4.1 gives 4.92, rounded to 5. M = 0.3 gives 0.36, which rounds to 0, below M, so ceil
    // gives 1.
    double y = RoundHalfEven(M * 1.2);
    if (y < M)
        y = std::ceil(M * 1.2);
    return y;
}

} // namespace

bool GraphHasStabilityData(const WRData& aData, const std::string& aFormatName) {
    // Any one of four things allows the second chart: the ISC format name, a loaded AKT file, a
    // loaded AKS file, or stability classes in the data.
    return aFormatName == "ISC FORMAT" || aData.AKTLoaded() || aData.AKSLoaded() || aData.StabClassData();
}

// Graph 1 holds the calm or dry bar, followed by one bar per class summed over all sectors. Graph
// 2 holds dispersion or stability shares in per cent, and only when the request has stability data
// and the display is not rain rate.
TGraphContent ComputeGraphContent(const WRData& aData, const TGraphRequest& aRequest) {
    TGraphContent c;
    c.Graph1.Title = kGraph1Title;
    c.Graph1.SeriesColor = QColor(255, 0, 0);
    c.Graph2.Title = kGraph2Title;
    c.Graph2.SeriesColor = QColor(0, 128, 0);
    const int D = aRequest.DisplayType;
    // ShowGrid is set before the HasData check, so it holds for display type 2 even when there are
    // no bars.
    c.ShowGrid = D == 2;
    // Without data the result keeps its titles and colours but has no bars, and FillChart then
    // draws the title alone.
    if (!aRequest.HasData)
        return c;

    const bool rainUse = aData.RainUse;
    const bool aks = aData.AKSLoaded();
    const bool dispersion = aks || aData.AKTLoaded();
    const bool knots = aRequest.UnitIndex == 0;
    const int sectors = SectorCount();

    TGraphChartData& g1 = c.Graph1;
    g1.Title = D == 2 ? "Rain Rate" : rainUse ? "Precipitation Intensity" : kGraph1Title;
    // Bar 0 is calms or dry records, and each class adds one more bar: 6 classes give 7 bars.
    const int N = (D == 2 ? aData.RainClasses().Count() : CurrentWindClasses.Count) + 1;
    for (int i = 0; i < N; ++i) {
        if (i == 0) {
            // With an AKS file and no rain, the first bar has no caption.
            const QString label = (rainUse || D == 2) ? "Dry Records" : aks ? "" : "Calms";
            AddPoint(g1, label, aData.NormalizeValue(aData.GetCalmWindsDryRain(), true));
            continue;
        }
        const int k = i - 1;
        // Dispersion captions are indexed with k held at MaxWindClasses - 1, so classes past that
        // index reuse the last caption.
        QString label;
        if (D == 2)
            label = QString::fromStdString(aData.RainClasses().ClassCaption(k, aks));
        else if (!dispersion)
            label = QString::fromStdString(WindClassCaption(i, knots));
        else
            // One caption per class: the tables' and the legend's.
            label = knots ? AKTKnotCaptions[std::min(k, MaxWindClasses - 1)]
                          : AKTSpeedCaptions[std::min(k, MaxWindClasses - 1)];
        double value = 0.0;
        if (!MissingBound(k)) {
            long long S = 0;
            // Classes beyond the rain-rate or wind-class range add 0 for every sector, so their
            // bar shows 0.
            for (int s = 0; s < sectors; ++s)
                S += D == 2 ? (k < MaxRainRateClasses ? aData.RetrieveRain(k, s) : 0)
                            : (k < MaxWindClasses ? aData.Retrieve(k, s) : 0);
            value = aData.NormalizeValue(double(S), true);
        }
        AddPoint(g1, label, value);
    }
    // Rain rate keeps a fixed maximum of 110. The other charts scale from their tallest bar, and
    // any scaled maximum above 100 becomes 120: a tallest bar of 80 gives 96, one of 90 gives 108
    // and then 120.
    if (D == 2) {
        g1.YMax = 110;
    } else {
        g1.YMax = ScaledMax(MaxOf(g1.Values));
        if (g1.YMax > 100)
            g1.YMax = 120;
    }
    g1.XAxisLabel = D == 2                    ? "Rain Rate (mm/hr)"
                    : rainUse                 ? "Precipitation Intensity (mm/hour)"
                    : aRequest.UnitIndex != 0 ? "Wind Class (m/s)"
                                              : "Wind Class (Knots)";
    g1.HalfScaleLine = true;

    // Graph 2 never appears with the rain-rate display.
    if (aRequest.HasStabilityData && D != 2) {
        c.ShowGraph2 = true;
        TGraphChartData& g2 = c.Graph2;
        if (aks) {
            static const char* const labels[] = {"I", "II", "III1", "III2", "IV", "V"};
            // Each bar is AKSGetTotal(k) as a percentage of AKSGetTotal(AKSDispersionClasses): 30
            // of 120 gives 25.
            const int total = aData.AKSGetTotal(AKSDispersionClasses);
            for (int k = 0; k < AKSDispersionClasses; ++k)
                // An empty statistics file has no shares: its bars stay at 0.
                AddPoint(g2, labels[k], total > 0 ? double(aData.AKSGetTotal(k)) / total * 100 : 0.0);
            g2.XAxisLabel = "Dispersion Class";
        } else {
            const bool akt = aData.AKTLoaded();
            static const char* const aktLabels[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};
            static const char* const stabLabels[] = {"A", "B", "C", "D", "E", "F", "G"};
            if (!akt)
                g2.Title = "Stability Class Frequency Distribution";
            // Held at 1 or more, so an empty file divides by 1 and its bars stay at 0 rather than
            // becoming NaN.
            const int total = std::max(akt ? aData.AKTGetTotal() : aData.GetTotalRecords(true), 1);
            for (int k = 0; k < MaxStabClasses; ++k) {
                double value = 0.0;
                if (!MissingBound(k)) {
                    // With AKT data a class also counts its calm and rotated records. Other data
                    // sums only the per-sector stability counts.
                    long long T = akt ? aData.RetAKTCalmStab(k) + aData.RetAKTRotatedStab(k) : 0;
                    for (int s = 0; s < sectors; ++s)
                        T += akt ? aData.RetAKTStabTotal(k, s) : aData.RetStab(k, s);
                    value = double(T) / total * 100;
                }
                AddPoint(g2, akt ? aktLabels[k] : stabLabels[k], value);
            }
            g2.XAxisLabel = akt ? "Dispersion Class" : "Stability Class";
        }
        // The scale is capped at 100: a tallest bar of 90 would give 108 and is held to 100.
        g2.YMax = std::min(ScaledMax(MaxOf(g2.Values)), 100.0);
        g2.HalfScaleLine = true;
    }
    return c;
}

TGraphPrintOptions LoadGraphPrintOptions() {
    TGraphPrintOptions o;
    try {
        THiveHandle hive = GetUserHive();
        if (hive->OpenKey(hive->MakeKeyPath({"Preferences", "Printing", "GraphReports"}))) {
            // Each value defaults to true when the key opens but the value is absent. When the key
            // does not open, both keep the defaults of TGraphPrintOptions.
            o.PrintBorder = hive->ReadBoolean("PrintBorder", true);
            o.PrintShadow = hive->ReadBoolean("PrintShadow", true);
        }
    } catch (const std::exception&) {
        // Unreadable preferences print with the defaults.
    }
    return o;
}

// ---------------------------------------------------------------------------------------------
// Charts

namespace {

// The value over each bar and the reference line at half the maximum, kept in place as the plot area
// changes.
class TChartOverlay : public QObject {
public:
    // Parented to the chart, so it is destroyed with the chart or by ClearChart. Its text and line
    // items are graphics children of the chart.
    TChartOverlay(QChart& chart, QBarSeries* series, const TGraphChartData& data)
        : QObject(&chart), fChart(chart), fSeries(series), fData(data) {
        QFont f("Arial", 8);
        for (const QString& t : data.Annotations) {
            auto* item = new QGraphicsSimpleTextItem(t, &chart);
            item->setFont(f);
            // A Z value of 9 or more lifts the overlay's items over the bars, and ClearChart
            // relies on it to find them.
            item->setZValue(10);
            fTexts.push_back(item);
        }
        if (data.HalfScaleLine) {
            fLine = new QGraphicsLineItem(&chart);
            fLine->setPen(QPen(Qt::black, 1, Qt::DashLine));
            fLine->setZValue(9);
            fLineText = new QGraphicsSimpleTextItem("%", &chart);
            fLineText->setFont(f);
            fLineText->setZValue(10);
        }
        // Items are repositioned on every plot-area change, such as a resize or a new layout.
        connect(&chart, &QChart::plotAreaChanged, this, [this] { Place(); });
        Place();
    }

    void Place() {
        const QRectF area = fChart.plotArea();
        for (size_t i = 0; i < fTexts.size(); ++i) {
            // Bar i sits at x = i on the category axis. Its value is placed just above the bar
            // top, but never above the top edge of the plot area.
            const QPointF p = fChart.mapToPosition(QPointF(double(i), fData.Values[i]), fSeries);
            const QRectF r = fTexts[i]->boundingRect();
            fTexts[i]->setPos(p.x() - r.width() / 2, std::max(area.top(), p.y() - r.height() - 1));
        }
        if (fLine) {
            // The line lies at YMax / 2 in chart values: a maximum of 120 puts it at 60.
            const double y = fChart.mapToPosition(QPointF(0, fData.YMax / 2), fSeries).y();
            fLine->setLine(area.left(), y, area.right(), y);
            const QRectF r = fLineText->boundingRect();
            fLineText->setPos(area.left() + 2, y - r.height());
        }
    }

private:
    QChart& fChart;
    QBarSeries* fSeries;
    // A copy, so the overlay keeps its values after the caller's data is gone.
    TGraphChartData fData;
    std::vector<QGraphicsSimpleTextItem*> fTexts;
    QGraphicsLineItem* fLine = nullptr;
    QGraphicsSimpleTextItem* fLineText = nullptr;
};

// Undoes an earlier FillChart. It removes the overlay objects, their items (found by type and by a
// Z value of 9 or more), every series and every axis; the axes are deleted here after their
// removal.
void ClearChart(QChart& chart) {
    // The overlays go first, which ends their plotAreaChanged connections before the series they
    // map against is removed.
    for (QObject* o : chart.children())
        if (auto* ov = dynamic_cast<TChartOverlay*>(o))
            delete ov;
    for (QGraphicsItem* item : chart.childItems())
        if (dynamic_cast<QGraphicsSimpleTextItem*>(item) || dynamic_cast<QGraphicsLineItem*>(item))
            if (item->zValue() >= 9)
                delete item;
    chart.removeAllSeries();
    for (QAbstractAxis* a : chart.axes()) {
        chart.removeAxis(a);
        // Deleting the axis also ends the plotAreaChanged connection that FillChart made with it
        // as context.
        delete a;
    }
}

} // namespace

void FillChart(QChart& aChart, const TGraphChartData& aData) {
    // Each call starts from a bare chart, so refilling does not stack series, axes or overlays.
    ClearChart(aChart);
    QFont titleFont("Arial", 10, QFont::Bold);
    aChart.setTitleFont(titleFont);
    aChart.setTitle(aData.Title);
    aChart.setBackgroundBrush(Qt::white);
    aChart.setAnimationOptions(QChart::NoAnimation);
    aChart.legend()->hide();
    // Without bars only the title is shown: no series, no axes and no overlay.
    if (aData.Values.empty())
        return;

    // Once added, the chart owns the series and the series owns the set.
    auto* set = new QBarSet(QString());
    set->setColor(aData.SeriesColor);
    set->setBorderColor(Qt::black);
    for (double v : aData.Values)
        set->append(v);
    auto* series = new QBarSeries;
    series->append(set);
    aChart.addSeries(series);

    // A category axis drops repeated captions: make each one unique without changing what it shows.
    QStringList categories;
    for (QString label : aData.Labels) {
        // The axis reads its labels as rich text: every caption is escaped, or "< 1.4" would vanish as a
        // tag. A range caption goes on two lines, so that narrow bars do not cut it short.
        label = label.toHtmlEscaped();
        if (label.contains(" - ") || label.startsWith("&gt;= "))
            label = label.replace(" - ", " -<br>").replace("&gt;= ", "&gt;=<br>");
        // One zero-width space is added per repeat, so a second "Calms" becomes "Calms" followed
        // by one invisible character.
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
    }
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(aData.XAxisLabel);
    x->setGridLineVisible(false);
    x->setTitleFont(QFont("Arial", 8));
    x->setLabelsFont(QFont("Arial", aData.Labels.size() > 7 ? 6 : 7));
    auto* y = new QValueAxis;
    // Held at 1 or more, so an empty or all-zero chart still has a usable range.
    const double yMax = std::max(aData.YMax, 1.0);
    y->setRange(0, yMax);
    // Ticks on round numbers from 0, as many as the chart's height has room for; the maximum itself is the
    // program's, not rounded. Labels closer than their height would be dropped by the axis here and there
    // (0, 10, 30, 40, 50 of 0..60), as in the two charts of a dispersion-class file on one tab.
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setLabelFormat("%.0f");
    // The value axis in the chart's own type too, not the application's (two sans fonts in one PDF).
    y->setLabelsFont(QFont("Arial", 7));
    y->setTitleFont(QFont("Arial", 8));
    // most is how many intervals of two label heights fit in the plot. The first step from the
    // list that needs no more than most intervals, and never more than 6, is taken. With room for
    // 10, yMax 60 gives 60 / 10 = 6, so the step is 10; yMax 120 gives a step of 20.
    const auto fitTicks = [y, yMax](double aPlotHeight) {
        const double room = 2.0 * QFontMetricsF(y->labelsFont()).height();
        const double most = std::max(1.0, std::floor(aPlotHeight / room));
        double step = 100;
        for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0})
            if (yMax / s <= std::min(most, 6.0)) {
                step = s;
                break;
            }
        // The interval is set only when it differs, since this runs on every plot-area change.
        if (y->tickInterval() != step)
            y->setTickInterval(step);
    };
    // The first fit assumes room for 6 intervals, because the chart has no plot area yet.
    fitTicks(6 * 2.0 * QFontMetricsF(y->labelsFont()).height());
    QObject::connect(&aChart, &QChart::plotAreaChanged, y,
                     [fitTicks](const QRectF& aPlot) { fitTicks(aPlot.height()); });
    y->setGridLineVisible(true);
    aChart.addAxis(x, Qt::AlignBottom);
    aChart.addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // The overlay is a child of aChart, so nothing here keeps it.
    new TChartOverlay(aChart, series, aData);
}

namespace {

// Renders one chart into the rectangle of the canvas, through a scene of its own so that the screen
// charts keep their size.
void RenderChart(QPainter& canvas, const TGraphChartData& data, const QRectF& target, bool shadow) {
    QGraphicsScene scene;
    // Once added to the scene, the chart is owned by it and destroyed with it when this function
    // returns.
    auto* chart = new QChart;
    FillChart(*chart, data);
    // The chart library blurs its shadow in a bitmap of the device's size, gigabytes for a large picture;
    // a plain grey offset shadow looks the same on paper and costs nothing.
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    if (chart->layout())
        chart->layout()->setContentsMargins(0, 0, 0, 0); // the background covers the whole rectangle
    if (shadow) {
        // The shadow is painted first, so the chart covers all of it but the offset strip: a chart
        // 600 wide gets an offset of 4.
        const double offset = std::max(1.0, target.width() / 150);
        canvas.fillRect(target.translated(offset, offset), QColor(128, 128, 128));
    }
    scene.addItem(chart);
    // The chart sets its texts in points of a 96-dpi screen: on a finer device (a printer, a print PDF) it is
    // laid out at screen size and scaled up, so that its texts keep their size on paper.
    const double k = std::max(1.0, (canvas.device() ? canvas.device()->logicalDpiY() : 96) / 96.0);
    const QSizeF layout = target.size() / k;
    chart->setGeometry(QRectF(QPointF(0, 0), layout));
    if (chart->layout())
        chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), layout));
    // Maps the laid-out rectangle onto target, which scales it by k.
    scene.render(&canvas, target, QRectF(QPointF(0, 0), layout));
    if (shadow) { // a shadow needs the edge it falls from
        canvas.save();
        canvas.setPen(QPen(Qt::black, 0));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(target);
        canvas.restore();
    }
}

} // namespace

void DrawGraphs(QPainter& aCanvas, const TGraphContent& aContent, int W, bool aWithFooter, int H,
                const QString& aCaption, const TGraphPrintOptions& aOptions) {
    aCanvas.save();
    try {
        QFont font("Arial");
        font.setPointSizeF(9);
        aCanvas.setFont(font);
        const QFontMetrics fm(font, aCanvas.device());
        // cw and ch are a cell a tenth wider than a 'W' and a tenth taller than a text line. Every
        // margin below is counted in these cells.
        const int cw = fm.horizontalAdvance('W') * 11 / 10;
        // Held at 1 or more, since the footer divides H by it.
        const int ch = std::max(fm.height() * 11 / 10, 1);

        if (aOptions.PrintBorder) {
            // The border runs 4 cells in from the sides and 3.5 lines in from the top and the
            // bottom.
            const int y1 = 3 * ch + ch / 2, y2 = H - 3 * ch - ch / 2;
            const QPoint pts[] = {{4 * cw, y1}, {W - 4 * cw, y1}, {W - 4 * cw, y2}, {4 * cw, y2}};
            aCanvas.drawPolygon(pts, 4);
        }
        if (aWithFooter) {
            QFont small = font;
            small.setPointSizeF(6);
            aCanvas.setFont(small);
            // The footer sits on the second whole line from the bottom, raised by two thirds of a
            // line.
            const int y = (H / ch - 2) * ch - (ch / 3) * 2;
            const QFontMetrics sm(small, aCanvas.device());
            aCanvas.drawText(QPoint(4 * cw, y + sm.ascent()), aCaption + " " + "- Tamsel Software");
            aCanvas.setFont(font);
        }

        // Two charts share the height at H / 2 - 5 lines each; one chart takes H - 8 lines. For H
        // = 1000 and ch = 20, two charts get 400 each (at y = 100 and y = 500), and one chart gets
        // 840.
        const int h = aContent.ShowGraph2 ? H / 2 - 5 * ch : H - 8 * ch;
        const int w = W - 10 * cw;
        // A page too small for the margins gets only its border and footer.
        if (w > 0 && h > 0) {
            // Each chart keeps 2% of its room as a gap.
            const QSizeF size(w - w / 50, h - h / 50);
            RenderChart(aCanvas, aContent.Graph1, QRectF(QPointF(6 * cw, 5 * ch), size),
                        aOptions.PrintShadow);
            if (aContent.ShowGraph2)
                RenderChart(aCanvas, aContent.Graph2, QRectF(QPointF(6 * cw, h + 5 * ch), size),
                            aOptions.PrintShadow);
        }
    } catch (...) {
        // The painter is restored on every path, so the caller's font and state come back even
        // when rendering throws.
        aCanvas.restore();
        throw;
    }
    aCanvas.restore();
}

void PaintGraphsPicture(QPainter& aCanvas, const TGraphContent& aContent, double aSide,
                        const TGraphPrintOptions& aOptions) {
    // Layout happens at a size held between kGraphLayoutMin and kGraphLayoutMax, then scaled to
    // aSide; beyond those bounds only the scale changes, not the layout.
    const double layout = GraphPictureLayoutSize(aSide);
    aCanvas.save();
    aCanvas.scale(aSide / layout, aSide / layout);
    try {
        // There is no footer, and the height equals the width, so the picture is square.
        DrawGraphs(aCanvas, aContent, static_cast<int>(layout), false, static_cast<int>(layout), {},
                   aOptions);
    } catch (...) {
        aCanvas.restore();
        throw;
    }
    aCanvas.restore();
}

double GraphPictureLayoutSize(double aSide) {
    return std::clamp(aSide, kGraphLayoutMin, kGraphLayoutMax);
}

void PaintGraphsPage(QPainter& aCanvas, QPaintDevice& aDevice, const TGraphContent& aContent,
                     const TGraphPrintOptions& aOptions) {
    aCanvas.setRenderHint(QPainter::Antialiasing, true);
    aCanvas.setRenderHint(QPainter::TextAntialiasing, true);
    // The device's full width and height form the page, with the footer caption.
    DrawGraphs(aCanvas, aContent, aDevice.width(), true, aDevice.height(), QStringLiteral("Kavrel View"), aOptions);
}

void SaveGraphsPdf(const std::string& aFileName, const TGraphContent& aContent, const QPageSize& aPaper,
                   const TGraphPrintOptions& aOptions) {
    TPictureLayout layout;
    layout.Types = 1u << ptPdf;
    layout.PdfDpi = 1200; // as a high-resolution printer
    layout.PdfPage = QPageLayout(aPaper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // The page layout, not a pixel size, sets the surface: the size passed is empty and the
    // drawing receives s.Pages.
    WritePicture(
        aFileName, {}, QStringLiteral("Class frequency charts"),
        [&](QPainter& painter, const TPictureSurface& s) { PaintGraphsPage(painter, *s.Pages, aContent, aOptions); },
        layout);
}

QImage RenderGraphsImage(const TGraphContent& aContent, int aSize, const TGraphPrintOptions& aOptions) {
    // RGB32 holds the opaque picture in the same four bytes a pixel as the premultiplied format, but
    // painting on it needs no conversion buffer when it is saved.
    QImage image(aSize, aSize, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, which is turned here into
    // EPictureExport.
    if (image.isNull())
        throw EPictureExport("Not enough memory for a bitmap of " + std::to_string(aSize) + " x " +
                             std::to_string(aSize) + " pixels.");
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintGraphsPicture(p, aContent, aSize, aOptions);
    // Painting is finished before the image is returned.
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// TPESGraphFrame

namespace {

// The thin bar between the charts: a click shows or hides graph 2.
class TSplitterBar : public QWidget {
public:
    TSplitterBar(TPESGraphFrame* frame, QWidget* parent) : QWidget(parent), fFrame(frame) {
        setFixedHeight(7);
        setCursor(Qt::PointingHandCursor);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        setPalette(pal);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a release inside the bar counts, so pressing and then dragging off the bar before
        // letting go does nothing.
        if (rect().contains(e->position().toPoint()))
            fFrame->NvSplitter1Click();
    }

private:
    TPESGraphFrame* fFrame;
};

} // namespace

TPESGraphFrame::TPESGraphFrame(QWidget* parent) : QWidget(parent) {
    pnlGraph = new QLabel(this);
    pnlGraph->setFixedHeight(34);
    pnlGraph->setFont(QFont("Arial", 8));
    pnlGraph->setStyleSheet("color: navy;");
    pnlGraph->setAlignment(Qt::AlignCenter);
    auto* btnExport = new QPushButton("Export...", this);
    btnExport->setToolTip("Save the chart values to a file");
    connect(btnExport, &QPushButton::clicked, this, &TPESGraphFrame::btnExportClick);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 0, 4, 0);
    top->addWidget(pnlGraph, 1);
    top->addWidget(btnExport);

    PEGraph1 = new QChartView(new QChart, this);
    PEGraph2 = new QChartView(new QChart, this);
    PEGraph1->setRenderHint(QPainter::Antialiasing);
    PEGraph2->setRenderHint(QPainter::Antialiasing);
    PEGraph2->setMinimumHeight(50);
    NvSplitter1 = new TSplitterBar(this, this);
    // Two rows hold captions over values, one column per bar; LoadGridData sets the column count.
    grdData = new QTableWidget(2, 0, this);
    grdData->horizontalHeader()->hide();
    grdData->verticalHeader()->hide();
    grdData->horizontalHeader()->setDefaultSectionSize(70);
    grdData->verticalHeader()->setDefaultSectionSize(20);
    grdData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->setFixedHeight(44);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addLayout(top);
    main->addWidget(PEGraph1, 1);
    main->addWidget(NvSplitter1);
    main->addWidget(PEGraph2, 1);
    main->addWidget(grdData);

    // Graph 2, its splitter and the grid start hidden; UpdateGraphs shows them when the content
    // calls for them.
    NvSplitter1->hide();
    PEGraph2->hide();
    grdData->hide();
    // Init runs before SettingCommonProperties, so both charts hold empty content before anything
    // is shown.
    Init();
    SettingCommonProperties();
}

TPESGraphFrame::~TPESGraphFrame() = default;

QChart* TPESGraphFrame::Chart1() const {
    return PEGraph1->chart();
}

QChart* TPESGraphFrame::Chart2() const {
    return PEGraph2->chart();
}

// Resets fContent to empty content with the default titles and colours and loads it into both
// charts. A later DrawGraphs or export then sees no bars.
void TPESGraphFrame::Init() {
    fContent = TGraphContent{};
    fContent.Graph1.Title = kGraph1Title;
    fContent.Graph1.SeriesColor = QColor(255, 0, 0);
    fContent.Graph2.Title = kGraph2Title;
    fContent.Graph2.SeriesColor = QColor(0, 128, 0);
    FillChart(*Chart1(), fContent.Graph1);
    FillChart(*Chart2(), fContent.Graph2);
}

void TPESGraphFrame::SettingCommonProperties() {
    for (QChart* c : {Chart1(), Chart2()}) {
        c->setBackgroundBrush(Qt::white);
        // Screen charts keep the chart library's shadow; RenderChart turns it off for pictures and
        // prints.
        c->setDropShadowEnabled(true);
        c->setTitleBrush(Qt::black);
    }
}

// Reloads both charts from fContent without computing anything.
void TPESGraphFrame::Reset() {
    FillChart(*Chart1(), fContent.Graph1);
    FillChart(*Chart2(), fContent.Graph2);
}

// The grid is visible only for rain rate but is always refilled from graph 1, so it matches the
// bars even while hidden.
void TPESGraphFrame::LoadGridData(bool aIsRain) try {
    grdData->setVisible(aIsRain);
    const TGraphChartData& g = fContent.Graph1;
    grdData->setColumnCount(int(g.Values.size()));
    for (int i = 0; i < int(g.Values.size()); ++i) {
        // Row 0 takes the captions and row 1 takes each value with two decimals.
        grdData->setItem(0, i, new QTableWidgetItem(g.Labels.value(i)));
        grdData->setItem(1, i, new QTableWidgetItem(QString::asprintf("%.2f", g.Values[size_t(i)])));
    }
}
KAVREL_WRAP("TPESGraphFrame.LoadGridData")

void TPESGraphFrame::UpdateGraphs(const WRData& aData, const TGraphRequest& aRequest) {
    // Graph 2 and its splitter are hidden and the charts emptied first, so a failed computation
    // leaves empty charts rather than the previous data.
    SetGraph2Visible(false);
    NvSplitter1->hide();
    Init();
    SettingCommonProperties();
    // The charts are reset and the grid refilled whatever happened while computing.
    try {
        fContent = ComputeGraphContent(aData, aRequest);
    } catch (...) {
        Reset();
        LoadGridData(aRequest.DisplayType == 2);
        // Rethrown only after the charts and the grid show the empty content.
        throw;
    }
    Reset();
    LoadGridData(aRequest.DisplayType == 2);
    // Graph 2 returns only when the new content has it; a click on the splitter can hide it
    // afterwards.
    if (fContent.ShowGraph2) {
        NvSplitter1->show();
        SetGraph2Visible(true);
    }
}

void TPESGraphFrame::SetCaption(const QString& aCaption) {
    pnlGraph->setText(aCaption);
}

QString TPESGraphFrame::Caption() const {
    return pnlGraph->text();
}

bool TPESGraphFrame::Graph2Visible() const {
    // isHidden, not isVisible, so the answer does not depend on whether the frame itself is on
    // screen.
    return !PEGraph2->isHidden();
}

void TPESGraphFrame::SetGraph2Visible(bool aVisible) {
    PEGraph2->setVisible(aVisible);
}

void TPESGraphFrame::NvSplitter1Click() {
    SetGraph2Visible(!Graph2Visible());
}

void TPESGraphFrame::DrawGraphs(QPainter& aCanvas, int W, bool aWithFooter, int H,
                                const QString& aCaption) const {
    // A copy, so leaving out a hidden graph 2 does not change fContent: the print shows what the
    // tab shows.
    TGraphContent shown = fContent;
    shown.ShowGraph2 = fContent.ShowGraph2 && Graph2Visible();
    ::DrawGraphs(aCanvas, shown, W, aWithFooter, H, aCaption, LoadGraphPrintOptions());
}

void TPESGraphFrame::btnExportClick() {
    TNvSaveDialog dialog;
    dialog.Title = "Export";
    dialog.Filter = "CSV Files (*.csv)|*.csv";
    dialog.DefaultExt = "csv";
    // The folder of the last export, else the user's documents.
    dialog.HistoryIdentifier = "GraphExport";
    dialog.InitDirOptions = {idoForceUserAppDocs};
    if (!dialog.Execute(this))
        return;
    // What is written is CSV: a name typed with another extension (".xlsx") gets ".csv" added, so that no
    // program takes the text for a workbook.
    QString file = QString::fromStdString(dialog.FileName);
    // "report.xlsx" becomes "report.xlsx.csv", while "report.CSV" is kept as typed.
    if (QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".csv");
    // Captions and values of the shown charts, one bar a line; written whole or not at all.
    QByteArray text;
    // Titles and captions are quoted, values have two decimals, and lines end in CRLF, as in
    // "Calms",12.50.
    auto write = [&](const TGraphChartData& g) {
        text += ("\"" + g.Title + "\"\r\n").toUtf8();
        for (size_t i = 0; i < g.Values.size(); ++i)
            text += QString("\"%1\",%2\r\n")
                        .arg(g.Labels.value(int(i)).trimmed(), QString::asprintf("%.2f", g.Values[i]))
                        .toUtf8();
    };
    write(fContent.Graph1);
    // Graph 2 is written whenever the content has it, even while it is hidden on the tab.
    if (fContent.ShowGraph2)
        write(fContent.Graph2);
    try {
        // A failed write is shown to the user in a message box, not passed on.
        WriteFileSafely(file.toStdString(), std::string_view(text.constData(), std::size_t(text.size())));
    } catch (const std::exception& e) {
        ::ShowMessage(this, QMessageBox::Critical, QString::fromStdString(e.what()));
    }
}
