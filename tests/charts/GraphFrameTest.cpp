// The class frequency charts: values, captions and scale from the accumulator, and their drawing.
#include <gtest/gtest.h>

#include "charts/ExportGraph.h"
#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "graphics/PictureExport.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QPainter>
#include <QTableWidget>
#include <QValueAxis>

namespace {

// Every test gets 16 directions and freshly created global wind data; TearDown frees the data and
// sets 36 directions again.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
        CreateGlobalWindData();
    }
    void TearDown() override {
        FreeGlobalWindData();
        ResetGlobalWindDirections(36);
        ResetCurrentWindClasses();
    }
    WRData& Data() { return *GlobalWindData; }

    // n records of the same wind (m/s), optionally with a stability class (1..7).
    void Add(int n, int dir, double speed, int stab = 0) {
        // Records with a stability class go in through PEntry, the others through SEntry.
        for (int i = 0; i < n; ++i) {
            if (stab)
                Data().PEntry(dir, speed, stab, 0, false);
            else
                Data().SEntry(dir, speed, 0);
        }
    }
    // UnitIndex 1 gives m/s captions and UnitIndex 0 gives knots in the tests below; display 0 is
    // the wind class chart and 2 the rain rate chart.
    static TGraphRequest Request(int display = 0, int unit = 1, bool stability = false) {
        TGraphRequest r;
        r.UnitIndex = unit;
        r.DisplayType = display;
        r.HasData = true;
        r.HasStabilityData = stability;
        return r;
    }
    // Only the first bar set of each bar series is read; a chart with no bar series gives an empty
    // vector.
    static std::vector<double> SeriesValues(QChart* chart) {
        std::vector<double> v;
        for (QAbstractSeries* s : chart->series())
            if (auto* bars = qobject_cast<QBarSeries*>(s))
                for (int i = 0; i < bars->barSets()[0]->count(); ++i)
                    v.push_back(bars->barSets()[0]->at(i));
        return v;
    }
    // Returns -1 when the chart has no vertical value axis.
    static double AxisMax(QChart* chart) {
        for (QAbstractAxis* a : chart->axes(Qt::Vertical))
            if (auto* y = qobject_cast<QValueAxis*>(a))
                return y->max();
        return -1;
    }
};

TEST_F(GraphTest, BeforeAnyProcessingTheChartsAreEmpty) {
    TPESGraphFrame frame;
    // A default request, with HasData false, still sets the titles but leaves the chart without
    // bars.
    frame.UpdateGraphs(Data(), TGraphRequest{});
    EXPECT_TRUE(SeriesValues(frame.Chart1()).empty());
    EXPECT_EQ(frame.Chart1()->title(), "Wind Class Frequency Distribution");
    EXPECT_EQ(frame.Chart2()->title(), "Dispersion Class Frequency Distribution");
    EXPECT_FALSE(frame.Graph2Visible());
}

TEST_F(GraphTest, ClassBarsAreSharesOfAllRecords) {
    Add(2, 90, 0.0);  // calm
    Add(3, 90, 1.0);  // class 1
    Add(5, 180, 4.0); // class 3
    TPESGraphFrame frame;
    frame.UpdateGraphs(Data(), Request());

    // Ten records in all: 2 calms are 20%, 3 in class 1 are 30% and 5 in class 3 are 50%; class 2
    // and classes 4 to 6 stay 0.
    const std::vector<double> expected{20, 30, 0, 50, 0, 0, 0};
    EXPECT_EQ(SeriesValues(frame.Chart1()), expected);
    const TGraphChartData& g = frame.Content().Graph1;
    ASSERT_EQ(g.Labels.size(), 7);
    EXPECT_EQ(g.Labels[0], "Calms");
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(g.Labels[i].toStdString(), WindClassCaption(i, false));
    EXPECT_EQ(g.Annotations[1], "30.0");
    EXPECT_EQ(g.XAxisLabel, "Wind Class (m/s)");
    // The tallest bar of 50% gives an axis top of 60.
    EXPECT_EQ(g.YMax, 60);
    EXPECT_EQ(AxisMax(frame.Chart1()), 60);
    EXPECT_FALSE(frame.Graph2Visible());
    EXPECT_FALSE(frame.Content().ShowGrid);

    // Knots change only the captions and the axis text.
    frame.UpdateGraphs(Data(), Request(0, 0));
    EXPECT_EQ(frame.Content().Graph1.Labels[1].toStdString(), WindClassCaption(1, true));
    EXPECT_EQ(frame.Content().Graph1.XAxisLabel, "Wind Class (Knots)");
    EXPECT_EQ(SeriesValues(frame.Chart1()), expected);
}

TEST_F(GraphTest, YMaximumFollowsTheTallestBar) {
    struct Case {
        int tallest; // records of 1000 in one class, the rest erroneous
        double yMax;
    };
    // Small shares must not round the maximum below the tallest bar.
    for (const Case c : {Case{900, 120}, Case{500, 60}, Case{1000, 120}, Case{11, 2}, Case{1, 1}}) {
        // SetUp and TearDown are called by hand for each case so every case starts from new data;
        // the fixture still wraps the whole loop once more.
        SetUp();
        Add(c.tallest, 0, 4.0);
        // The erroneous records bring every case to 1000 records, so the tallest share is
        // tallest/10 percent: 90, 50, 100, 1.1 and 0.1, giving axis tops of 120, 60, 120, 2 and 1.
        Data().fTotalErrorCount = 1000 - c.tallest;
        const TGraphContent content = ComputeGraphContent(Data(), Request());
        EXPECT_EQ(content.Graph1.YMax, c.yMax) << c.tallest;
        EXPECT_GE(content.Graph1.YMax,
                  *std::max_element(content.Graph1.Values.begin(), content.Graph1.Values.end()));
        TearDown();
    }
}

TEST_F(GraphTest, StabilityChartIsCappedAtOneHundred) {
    Add(4, 0, 4.0, 4); // every record class D
    TPESGraphFrame frame;
    frame.UpdateGraphs(Data(), Request(0, 1, true));
    EXPECT_TRUE(frame.Graph2Visible());
    const TGraphChartData& g2 = frame.Content().Graph2;
    EXPECT_EQ(g2.Title, "Stability Class Frequency Distribution");
    EXPECT_EQ(g2.Labels, (QStringList{"A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(SeriesValues(frame.Chart2()), (std::vector<double>{0, 0, 0, 100, 0, 0, 0}));
    EXPECT_EQ(g2.YMax, 100);
    // The speed chart's single 100% bar gets a top of 120, while the stability chart stays at 100.
    EXPECT_EQ(frame.Content().Graph1.YMax, 120);

    // Each click toggles the visibility of the second chart.
    frame.NvSplitter1Click();
    EXPECT_FALSE(frame.Graph2Visible());
    frame.NvSplitter1Click();
    EXPECT_TRUE(frame.Graph2Visible());
}

TEST_F(GraphTest, RainRateDisplayListsEveryBarInTheGrid) {
    Data().Total = 10;
    Data().fRainDataArray[1][0] = 4;
    Data().fRainDataArray[1][3] = 1;
    TPESGraphFrame frame;
    frame.UpdateGraphs(Data(), Request(2, 1, true));
    const TGraphChartData& g = frame.Content().Graph1;
    EXPECT_EQ(g.Title, "Rain Rate");
    // The rain display's axis top is pinned at 110 for these counts.
    EXPECT_EQ(g.YMax, 110);
    EXPECT_EQ(g.Labels[0], "Dry Records");
    EXPECT_EQ(g.Labels[2].toStdString(), Data().RainClasses().ClassCaption(1, false));
    EXPECT_EQ(g.Values[2], 50);
    EXPECT_FALSE(frame.Graph2Visible());

    QTableWidget* grid = frame.DataGrid();
    EXPECT_FALSE(grid->isHidden());
    // One grid column for the row captions plus one per rain class; row 0 holds the captions and
    // row 1 the values with two decimals.
    ASSERT_EQ(grid->columnCount(), Data().RainClasses().Count() + 1);
    EXPECT_EQ(grid->item(0, 2)->text(), g.Labels[2]);
    EXPECT_EQ(grid->item(1, 2)->text(), "50.00");
}

TEST_F(GraphTest, ToolRequestFollowsTheDataAndTheUnit) {
    Add(1, 0, 4.0, 2);
    // Pins the unit index the request takes for wind data and, once RainUse is set, for rain data,
    // whose axis then reads mm/hour.
    TGraphRequest r = GraphRequestFor(Data(), 1, true, true, "SAMSON");
    EXPECT_EQ(r.UnitIndex, 0);
    EXPECT_TRUE(r.HasStabilityData);
    Data().RainUse = true;
    r = GraphRequestFor(Data(), 0, true, true, "SAMSON");
    EXPECT_EQ(r.UnitIndex, 3);
    EXPECT_EQ(ComputeGraphContent(Data(), r).Graph1.XAxisLabel, "Precipitation Intensity (mm/hour)");
}

TEST_F(GraphTest, DispersionStatisticsHaveNoCalmCaption) {
    Data().FAKSLoaded = true;
    Add(1, 0, 4.0);
    // With dispersion statistics loaded, the first caption is empty, the next is "< 1.4", and the
    // second chart has six classes.
    const TGraphContent c = ComputeGraphContent(Data(), Request(0, 1, true));
    EXPECT_EQ(c.Graph1.Labels[0], "");
    EXPECT_EQ(c.Graph1.Labels[1], "< 1.4");
    ASSERT_EQ(c.Graph2.Values.size(), 6u);
    EXPECT_EQ(c.Graph2.Values[0], 0) << "an empty statistics file gives no shares";
    EXPECT_EQ(c.Graph2.XAxisLabel, "Dispersion Class");
}

// Captions that begin with "<" are drawn under their bars like any other, in the window's chart and in
// the pictures (the axis takes its labels as rich text, where "<" starts a tag).
TEST_F(GraphTest, LessThanCaptionsAreDrawn) {
    struct Case {
        const char* what;
        int display;
        bool dispersion;
        QByteArray drawn;
    };
    for (const Case& c : {Case{"dispersion speed classes", 0, true, "&lt; 1.4"},
                          Case{"rain-rate classes", 2, false, "&lt;= 1.0"}}) {
        SCOPED_TRACE(c.what);
        // The global data is rebuilt for each case, so the records and flags of the previous case
        // do not carry over.
        FreeGlobalWindData();
        CreateGlobalWindData();
        Data().FAKSLoaded = c.dispersion;
        Add(3, 0, 1.0);
        Data().fRainDataArray[0][0] = 2;
        const TGraphContent content = ComputeGraphContent(Data(), Request(c.display, 1, false));
        TempDir dir;
        const std::string file = dir.File("g.svg");
        ExportGraphPicture(content, file, 1000);
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // SVG text escapes "<" as "&lt;"; finding it between ">" and "<" shows that it is the
        // content of a text element.
        EXPECT_TRUE(f.readAll().contains(">" + c.drawn + "<")) << "the caption is drawn as text";
    }
}

// Rows of the image that hold pixels of the colour.
std::pair<int, int> RowsWith(const QImage& img, QRgb colour) {
    // Only RGB is compared, alpha masked off; each row stops at its first matching pixel. A colour
    // that never appears gives {-1, -1}.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// Text and margins grow with the picture: the same chart at 300, 1000 and 3000 pixels is the same
// drawing scaled, so the red bars cover the same share of the picture.
TEST_F(GraphTest, PicturesScaleTextWithTheirSize) {
    Add(30, 0, 1.0);
    Add(10, 90, 3.0);
    const TGraphContent content = ComputeGraphContent(Data(), Request());
    std::vector<double> shares;
    for (int size : {300, 700, 1000, 2500}) {
        const QImage image = RenderGraphsImage(content, size);
        const auto [top, bottom] = RowsWith(image, qRgb(255, 0, 0));
        // Red's row span divided by the picture size is the bars' share of the height; equal
        // shares at two sizes mean the drawing scaled as a whole.
        shares.push_back(double(bottom - top) / size);
    }
    EXPECT_NEAR(shares[1], shares[0], 0.01) << "300 and 700 pixels share one layout";
    EXPECT_NEAR(shares[3], shares[2], 0.01) << "1000 and 2500 pixels share one layout";
    // The layout size is clamped: 300 pixels maps to the minimum and 3000 to the maximum.
    EXPECT_DOUBLE_EQ(GraphPictureLayoutSize(300), kGraphLayoutMin);
    EXPECT_DOUBLE_EQ(GraphPictureLayoutSize(3000), kGraphLayoutMax);
}

TEST_F(GraphTest, PrintedPageHoldsBothChartsOneAboveTheOther) {
    Add(4, 0, 4.0, 4);
    const TGraphContent c = ComputeGraphContent(Data(), Request(0, 1, true));
    QImage page(1100, 850, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    DrawGraphs(p, c, page.width(), true, page.height(), "Station", TGraphPrintOptions{true, false});
    p.end();

    const auto red = RowsWith(page, qRgb(255, 0, 0));
    const auto green = RowsWith(page, qRgb(0, 128, 0));
    ASSERT_GE(red.first, 0);
    ASSERT_GE(green.first, 0);
    // On the 1100 by 850 page, graph 1's red bars end above the middle and graph 2's green bars
    // begin no more than 40 pixels above it, so the charts are stacked.
    EXPECT_LT(red.second, page.height() / 2);
    EXPECT_GT(green.first, page.height() / 2 - 40);

    // Graph 1 alone takes the page.
    TGraphContent one = c;
    one.ShowGraph2 = false;
    const QImage alone = RenderGraphsImage(one, 470);
    EXPECT_EQ(RowsWith(alone, qRgb(0, 128, 0)).first, -1);
    // Without graph 2 there is no green, and the red bars reach past the middle, so graph 1 fills
    // the page.
    EXPECT_GT(RowsWith(alone, qRgb(255, 0, 0)).second, 470 / 2);
}

TEST_F(GraphTest, ExportWritesEachPictureTypeWhole) {
    TempDir dir;
    TScopedAppFolders folders{dir.Path()};
    Add(3, 0, 1.0);
    for (const char* name : {"g.png", "g.svg", "g.pdf", "g.BMP"}) {
        const std::string file = dir.File(name);
        ExportGraph(Data(), Request(), file, 300);
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // The five bytes read here are not searched again by readAll; the BMP file is only checked
        // for opening.
        const QByteArray head = f.read(5);
        const std::string n = name;
        if (n == "g.png") {
            EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(300, 300));
        } else if (n == "g.svg") {
            EXPECT_TRUE(f.readAll().contains("<svg"));
        } else if (n == "g.pdf") {
            EXPECT_EQ(head, "%PDF-");
        }
    }
    // An unknown extension, a zero size and a folder that does not exist each throw
    // EPictureExport.
    EXPECT_THROW(ExportGraph(Data(), Request(), dir.File("g.gif"), 300), EPictureExport);
    EXPECT_THROW(ExportGraph(Data(), Request(), dir.File("g.png"), 0), EPictureExport);
    EXPECT_THROW(ExportGraph(Data(), Request(), dir.File("missing/g.png"), 300), EPictureExport);
}

} // namespace
