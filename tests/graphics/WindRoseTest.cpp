#include "graphics/WindRose.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "charts/kvrPesGraphFrame.h"
#include "kml/kmlExporter_WindRose.h"
#include "reports/FrequencyTable.h"

#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A rose over its own accumulator, sector set and options; the process-wide ones are put back to their
// start-up state because the accumulator counts with GlobalWindDirections.
class WindRoseTest : public ::testing::Test {
protected:
    void SetUp() override { UseSectors(16); }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }

    void UseSectors(int n) {
        ResetGlobalWindDirections(n);
        ResetCurrentWindClasses();
        data = std::make_unique<WRData>();
        rose.Data = data.get();
        rose.Options = &options;
    }

    // `count` records blowing from `bearing` at `speed` m/s (below 0.5 is calm).
    void Add(int bearing, double speed, int count) {
        for (int i = 0; i < count; ++i)
            data->SEntry(bearing, speed, 0);
    }

    // Renders the rose space alone onto a square image of `size` pixels.
    QImage RenderRose(int size) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        rose.DrawSpace2D1.SetCanvas(&painter);
        rose.DrawSpace2D1.dleft = rose.DrawSpace2D1.dTop = 0;
        rose.DrawSpace2D1.dwidth = rose.DrawSpace2D1.dheight = size;
        rose.DrawSpace2D1.Draw();
        rose.DrawSpace2D1.SetCanvas(nullptr);
        return image;
    }

    // Pixel at logical radius `r` along compass bearing `bearing` from the centre of a rendered rose.
    static QColor Sample(const QImage& image, double bearing, double r) {
        const double scale = image.width() / 8000.0;
        const double a = bearing * M_PI / 180.0;
        const double x = (4000 + r * std::sin(a)) * scale;
        const double y = (4000 - r * std::cos(a)) * scale;
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    }

    static QColor ClassColor(int cls) { return GraphColorToQColor(CurrentWindClasses.Colors[cls]); }

    std::unique_ptr<WRData> data;
    TWindRoseOptions options;
    TWindRoseDrawing rose;
};

} // namespace

TEST_F(WindRoseTest, ReDrawStacksClassRadiiOnTheRingScale) {
    options.SetScaling(rsPercentage);
    options.SetScalingPerc(25); // 5 % per ring
    // 100 records: 5 of class 1 and 10 of class 2 blowing from the east, the rest calm.
    Add(90, 1.0, 5);
    Add(90, 3.0, 10);
    Add(0, 0.2, 85);
    struct Case {
        int errors;
        int layer5, layer4; // logical radii of the first class alone and of the two together
    };
    // K = 0.15 / 0.25 * 1000 = 600 world units: radii 200 and 600 (x 4 logical); twenty missing records
    // lower the share to 15 / 120 and the radii to 166.67 and 500.
    for (const Case c : {Case{0, 800, 2400}, Case{20, 667, 2000}}) {
        data->SetTotalErrorCount(c.errors);
        rose.ReDraw(true);
        EXPECT_DOUBLE_EQ(rose.fIntervalSize, 5.0);
        const TWindRoseObj* obj = rose.RoseObject();
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->Vectors[4][5], c.layer5) << c.errors;
        EXPECT_EQ(obj->Vectors[4][4], c.layer4) << c.errors;
        for (int layer = 0; layer < 4; ++layer) // higher classes without hours: not drawn
            EXPECT_EQ(obj->Vectors[4][layer], 0);
        for (int n : {0, 3, 5, 12})
            EXPECT_EQ(obj->Vectors[n][5], 0);
        EXPECT_EQ(obj->Rings, (std::array<std::int32_t, 6>{100, 798, 1596, 2394, 3192, 3990}));
        EXPECT_EQ(obj->Bounds(), (TDsRect{0, 0, 8000, 8000}));
    }
    // The old objects were replaced, not added to.
    EXPECT_EQ(rose.DrawObjs.Count(), 1);
    EXPECT_EQ(rose.ScaleObjs.Count(), 1);
}

TEST_F(WindRoseTest, UniformBarsWidenTheWorld) {
    options.SetPetalsUniform(true);
    Add(90, 3.0, 10);
    rose.ReDraw(true);
    EXPECT_EQ(rose.RoseObject()->UniformShift, 510);
    EXPECT_EQ(rose.RoseObject()->Rings[0], 610);
    EXPECT_DOUBLE_EQ(rose.transform.X_Extent_Max(), 1192);
    EXPECT_DOUBLE_EQ(rose.transform.Y_Extent_Min(), -1192);
    // Back to wedges: the world shrinks again.
    options.SetPetalsUniform(false);
    rose.ReDraw(true);
    EXPECT_DOUBLE_EQ(rose.transform.X_Extent_Max(), 1000);
    EXPECT_EQ(rose.RoseObject()->Rings[0], 100);
}

TEST_F(WindRoseTest, IntervalFollowsTheScalingMode) {
    Add(90, 3.0, 50);
    Add(180, 3.0, 150);
    struct Case {
        int scaling, perc, count;
        double expected;
    };
    // Auto: the longest petal (150 of 200) ends just inside ring five: 0.75 / 4.9 = 0.153.
    for (const Case c : {Case{rsAuto, 25, 100, 15.3}, Case{rsPercentage, 40, 100, 8.0},
                         Case{rsCount, 25, 100, 10.0}, Case{rsCount, 25, 300, 30.0}}) {
        options.SetScaling(c.scaling);
        options.SetScalingPerc(c.perc);
        options.SetScalingCount(c.count);
        EXPECT_NEAR(rose.IntervalPercent(), c.expected, 1e-9) << c.scaling << " " << c.count;
    }
    // Count scaling without records falls back to the automatic interval.
    UseSectors(16);
    options.SetScaling(rsCount);
    EXPECT_NEAR(rose.IntervalPercent(), 0.01, 1e-12);
}

TEST_F(WindRoseTest, RingLabels) {
    options.SetScaling(rsPercentage);
    options.SetScalingPerc(50); // 10 % per ring, then zoomed to 2.5
    Add(90, 3.0, 10);
    rose.ReDraw(true);
    rose.fIntervalSize = 2.5;
    std::vector<QString> labels;
    for (int k = 1; k <= 5; ++k)
        labels.push_back(rose.RingLabel(k));
    EXPECT_EQ(labels, (std::vector<QString>{"2.5%", "5%", "7.5%", "10%", "12.5%"}));
    // A one-hour file asks for rings of 20.4 %: the fifth would say 102 % of the hours, so it says nothing.
    rose.fIntervalSize = 20.4;
    EXPECT_EQ(rose.RingLabel(4), "81.6%");
    EXPECT_EQ(rose.RingLabel(5), "");

    options.SetScaling(rsCount);
    options.SetScalingCount(100);
    rose.ReDraw(true);
    EXPECT_EQ(rose.RingLabel(1), "20");
    EXPECT_EQ(rose.RingLabel(5), "100");
    rose.ZoomInClick(); // whole hours of the zoomed rings
    EXPECT_EQ(rose.RingLabel(5),
              QString::number(RoundEvenInt(100 * rose.fIntervalSize / rose.IntervalPercent())));
}

TEST_F(WindRoseTest, ZoomSteps) {
    Add(90, 3.0, 10);
    rose.ReDraw(true);
    struct Case {
        bool in;
        double from, to;
    };
    for (const Case c :
         {Case{true, 2, 1.6}, Case{true, 5, 4}, Case{true, 0.05, 0.04}, Case{false, 0.8, 1},
          Case{false, 0.5, 0.6}, Case{false, 19.5, 20}, Case{false, 20, 20}, Case{false, 3, 4}}) {
        rose.fIntervalSize = c.from;
        if (c.in)
            rose.ZoomInClick();
        else
            rose.ZoomOutClick();
        EXPECT_NEAR(rose.fIntervalSize, c.to, 1e-9) << (c.in ? "in " : "out ") << c.from;
    }
    // Zooming redraws with the new interval: petals grow when the rings shrink.
    rose.fIntervalSize = 10;
    rose.ReDraw(false);
    const int before = rose.RoseObject()->Vectors[4][4];
    rose.ZoomInClick();
    EXPECT_GT(rose.RoseObject()->Vectors[4][4], before);
}

TEST_F(WindRoseTest, FlowVectorTurnsPetalsAndVectorHalfAround) {
    Add(90, 1.0, 4);
    Add(90, 3.0, 6);
    Add(200, 6.0, 3);
    rose.ReDraw(true);
    const TWindRoseObj from = *rose.RoseObject();
    const auto [dFrom, mFrom] = rose.ResultantVector();
    rose.Orientation = roFlowVector;
    rose.ReDraw(true);
    const TWindRoseObj& to = *rose.RoseObject();
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(to.Vectors[static_cast<std::size_t>((n + 8) % 16)],
                  from.Vectors[static_cast<std::size_t>(n)])
            << n;
    const auto [dTo, mTo] = rose.ResultantVector();
    EXPECT_NEAR(mTo, mFrom, 1e-9);
    EXPECT_NEAR(std::fmod(dFrom + 180, 360), dTo, 1e-9);
}

// An odd sector count has no opposite sector: the flow vector turns the petal itself by half a circle.
TEST_F(WindRoseTest, FlowVectorTurnsByHalfACircleForEverySectorCount) {
    options.SetLabelShow(false);
    options.SetGridShow(false);
    options.SetScaling(rsPercentage);
    options.SetScalingPerc(50);
    for (int n : {5, 7, 16}) {
        UseSectors(n);
        Add(0, 3.0, 10); // from the north: sector 0
        for (bool flow : {false, true}) {
            rose.Orientation = flow ? roFlowVector : roDirection;
            rose.ReDraw(true);
            const QImage image = RenderRose(600);
            const double towards = flow ? 180 : 0;
            EXPECT_EQ(Sample(image, towards, 1000), ClassColor(1)) << n << (flow ? " flow" : "");
            EXPECT_EQ(Sample(image, towards + 180, 1000), QColor(Qt::white)) << n << (flow ? " flow" : "");
            // Both edges of the petal turn with it.
            const double half = 180.0 / n;
            EXPECT_EQ(Sample(image, towards - half + 2, 1000), ClassColor(1)) << n;
            EXPECT_EQ(Sample(image, towards + half - 2, 1000), ClassColor(1)) << n;
            EXPECT_EQ(Sample(image, towards + half + 2, 1000), QColor(Qt::white)) << n;
        }
    }
}

TEST_F(WindRoseTest, ResultantOfOneDirection) {
    struct Case {
        int sectors, bearing, orientation;
        double direction;
    };
    for (const Case c :
         {Case{16, 90, roDirection, 90}, Case{16, 90, roFlowVector, 270}, Case{8, 225, roDirection, 225},
          Case{36, 350, roDirection, 350}, Case{36, 0, roFlowVector, 180}, Case{5, 0, roFlowVector, 180},
          Case{5, 144, roFlowVector, 324}, Case{7, 0, roFlowVector, 180}}) {
        UseSectors(c.sectors);
        rose.Orientation = c.orientation;
        Add(c.bearing, 4.0, 30);
        Add(c.bearing, 0.1, 10); // calms have no direction: they stay out
        const auto [d, m] = rose.ResultantVector();
        EXPECT_NEAR(d, c.direction, 1e-9) << c.sectors << " " << c.bearing;
        EXPECT_NEAR(m, 30, 1e-9);
    }
    // Calms are filed under north; a rose of east winds with many calms still points east.
    UseSectors(16);
    rose.Orientation = roDirection;
    Add(90, 4.0, 10);
    Add(0, 0.0, 100);
    const auto [east, length] = rose.ResultantVector();
    EXPECT_NEAR(east, 90, 1e-9);
    EXPECT_NEAR(length, 10, 1e-9);
    // Opposite winds cancel: no direction, no length.
    UseSectors(16);
    Add(90, 4.0, 10);
    Add(270, 4.0, 10);
    const auto [d, m] = rose.ResultantVector();
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(d, 0.0);
}

TEST_F(WindRoseTest, PetalClassesAppearOutwardAlongTheSectorCentre) {
    options.SetLabelShow(false);
    options.SetScaling(rsPercentage);
    options.SetScalingPerc(50);
    // The first three classes in each of three directions (N, E, SSW): 1, 3 and 4 m/s.
    for (int bearing : {0, 90, 203}) {
        Add(bearing, 1.0, 10);
        Add(bearing, 3.0, 10);
        Add(bearing, 4.0, 10);
    }
    for (bool flow : {false, true}) {
        rose.Orientation = flow ? roFlowVector : roDirection;
        rose.ReDraw(true);
        const QImage image = RenderRose(800);
        const TWindRoseObj& obj = *rose.RoseObject();
        const int C = rose.GetWindClassesCount();
        for (int n : {0, 4, 9}) {
            const int shown = flow ? (n + 8) % 16 : n;
            const double bearing = GlobalWindDirections->GetWindSectorUniform(shown);
            int inner = obj.Rings[0];
            for (int cls = 0; cls < 3; ++cls) {
                const int outer =
                    obj.Vectors[static_cast<std::size_t>(shown)][static_cast<std::size_t>(C - 1 - cls)];
                ASSERT_GT(outer, inner + 100);
                EXPECT_EQ(Sample(image, bearing, (inner + outer) / 2.0), ClassColor(cls))
                    << "sector " << n << " class " << cls << (flow ? " flow" : "");
                inner = outer;
            }
            EXPECT_EQ(Sample(image, bearing, inner + 150), QColor(Qt::white)); // beyond the petal
            // Nothing at the sector between two filled ones.
            EXPECT_EQ(Sample(image, bearing + 45, 1000), QColor(Qt::white));
        }
    }
}

TEST_F(WindRoseTest, SamePictureAtEverySize) {
    options.SetLabelShow(false);
    Add(90, 3.0, 10);
    Add(45, 6.0, 5);
    rose.ReDraw(true);
    rose.DrawSpace2D1.SetControlSize(300, 300); // the window is irrelevant to pictures
    // The petal edge along east, as a fraction of the picture width, is the same at 600 and 4000 pixels.
    std::vector<double> edges;
    for (int size : {600, 4000}) {
        const QImage image = rose.Bitmap(size);
        const double p = size / 470.0;
        const int y = static_cast<int>((25 + 174) * p); // the rose's centre row
        int x = static_cast<int>((24 + 174) * p) + static_cast<int>(10 * p);
        while (x < size && image.pixelColor(x, y) != QColor(Qt::black))
            ++x; // to the petal's black outline
        edges.push_back(double(x) / size);
    }
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_NEAR(edges[0], edges[1], 2.0 / 600);
    EXPECT_LT(edges[0], 0.95);
}

TEST_F(WindRoseTest, ZeroResultantDrawsNoVector) {
    options.SetResultantVectorShow(true);
    options.SetLabelShow(false);
    options.SetGridShow(false);
    auto redPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::red);
        return count;
    };
    CurrentWindClasses.Colors.fill(0x00FF00); // no red petals
    Add(90, 4.0, 10);
    Add(270, 4.0, 10);
    rose.ReDraw(true);
    EXPECT_EQ(redPixels(RenderRose(200)), 0);
    Add(90, 4.0, 10);
    rose.ReDraw(true);
    EXPECT_GT(redPixels(RenderRose(200)), 20);
}

TEST_F(WindRoseTest, EmptyDataAndUnsizedWindowsPaintWithoutFaults) {
    rose.ReDraw(true);
    for (const auto& sector : rose.RoseObject()->Vectors)
        for (int v : sector)
            EXPECT_EQ(v, 0);
    EXPECT_NO_THROW(RenderRose(100));
    // A window not laid out yet: width 0.
    rose.DrawSpace2D1.SetControlSize(0, 0);
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_NO_THROW(rose.DrawSpace2D1.PaintOwnCanvas(painter));
    EXPECT_EQ(RosePenScale(8000, 0), 1);
    EXPECT_EQ(RosePenScale(8000, 441), 18);
    EXPECT_EQ(RosePenScale(8000, 20000), 1);
}

// The stability display of data without stability classes holds nothing: the rose says so.
TEST_F(WindRoseTest, EmptyRoseSaysSo) {
    Add(90, 4.0, 10);
    rose.ReDraw(true);
    EXPECT_FALSE(rose.IsEmpty());
    rose.fDisplayType = rdtStability;
    rose.ReDraw(true);
    ASSERT_TRUE(rose.IsEmpty());
    const QByteArray svg = WindRoseSvg(rose.DrawSpace2D1, rose.DrawSpace2D2, 800);
    EXPECT_TRUE(svg.contains("stability")) << "the message is drawn on the rose";
    rose.fDisplayType = rdtWindSpeed;
    rose.ReDraw(true);
    EXPECT_FALSE(WindRoseSvg(rose.DrawSpace2D1, rose.DrawSpace2D2, 800).contains("is empty"));
}

TEST_F(WindRoseTest, LegendSwatchesPutTheHighestClassOnTop) {
    rose.ReDraw(true);
    QImage image(110, 250, QImage::Format_RGB32);
    QPainter painter(&image);
    TDrawSpace2D& legend = rose.DrawSpace2D2;
    legend.SetCanvas(&painter);
    legend.dleft = legend.dTop = 0;
    legend.dwidth = 110;
    legend.dheight = 250;
    legend.Draw();
    const QTransform toDevice = legend.LogicalToDevice();
    legend.SetCanvas(nullptr);
    painter.end();
    const int C = rose.GetWindClassesCount();
    ASSERT_EQ(C, 6);
    const int Y = (13500 - C * 1500) / 2;
    for (int k = 0; k < C; ++k) {
        const QPointF centre = toDevice.map(QPointF(1750, Y + 2000 + (k + 1) * 1275));
        EXPECT_EQ(image.pixelColor(centre.toPoint()), ClassColor(C - 1 - k)) << "row " << k;
    }
}

TEST_F(WindRoseTest, SvgHoldsOnePathPerDrawnPetalLayer) {
    CurrentWindClasses.Brushes[1] = 0; // one hatched class: its lines are black areas of their own
    Add(90, 1.0, 10);
    Add(90, 3.0, 10);
    Add(180, 3.0, 5);
    Add(300, 6.0, 7);
    Add(300, 12.0, 2);
    rose.ReDraw(true);
    const QByteArray svg = WindRoseSvg(rose.DrawSpace2D1, rose.DrawSpace2D2, 600, "Test");

    // Count shapes by the fill of their group, as the SVG writer sets it.
    QXmlStreamReader xml(svg);
    std::vector<QString> fills{"none"};
    std::map<QString, int> shapes;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString fill = xml.attributes().hasAttribute("fill")
                                     ? xml.attributes().value("fill").toString()
                                     : fills.back();
            fills.push_back(fill);
            if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polygon"))
                ++shapes[fill];
        } else if (xml.isEndElement()) {
            fills.pop_back();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    const TWindRoseObj& obj = *rose.RoseObject();
    const int C = rose.GetWindClassesCount();
    std::map<QString, int> expected;
    int hatched = 0;
    for (int cls = 0; cls < C; ++cls) {
        const QString fill = ClassColor(cls).name();
        expected[fill] += 1; // the legend swatch
        for (int n = 0; n < 16; ++n)
            if (obj.Vectors[static_cast<std::size_t>(n)][static_cast<std::size_t>(C - 1 - cls)] > 0) {
                ++expected[fill];
                hatched += cls == 1;
            }
    }
    ++hatched; // the swatch of the hatched class
    for (const auto& [fill, count] : expected)
        EXPECT_EQ(shapes[fill], count) << fill.toStdString();
    EXPECT_EQ(shapes["#000000"], hatched);
    EXPECT_TRUE(svg.contains("NORTH"));
    EXPECT_TRUE(svg.contains("WIND SPEED"));
}

// A class of a dispersion-class file has one caption: the table's header, the legend, the chart's bar
// and the Google Earth placemark all call it the same.
TEST_F(WindRoseTest, OneCaptionPerDispersionClass) {
    // A run of such a file counts with the nine dispersion speed classes.
    CurrentWindClasses.Count = MaxWindClasses;
    for (int k = 0; k < MaxWindClasses; ++k)
        CurrentWindClasses.Values[static_cast<size_t>(k)] = DispersionWindClassValues[static_cast<size_t>(k)];
    data->FAKTLoaded = true;
    Add(90, 3.0, 10);
    for (bool knots : {false, true}) {
        SCOPED_TRACE(knots ? "knots" : "m/s");
        TFrequencyView view;
        view.Knots = knots;
        const std::vector<std::string> table = TFrequencyTable(*data, *GlobalWindDirections, view).ClassCaptions();
        ASSERT_EQ(table.size(), 9u);

        TGraphRequest request;
        request.UnitIndex = knots ? 0 : 1;
        request.HasData = true;
        const TGraphContent chart = ComputeGraphContent(*data, request);

        rose.UnitType = knots ? rutKnots : rutMS;
        rose.ReDraw(true);
        const QByteArray svg = WindRoseSvg(rose.DrawSpace2D1, rose.DrawSpace2D2, 1000);

        TWindRoseFillSource source;
        source.Directions = GlobalWindDirections;
        source.Classes = &CurrentWindClasses;
        source.UnitsIndex = knots ? 0 : 1;
        source.DispersionClassesLoaded = true;
        TWindRoseData kml;
        TWindRoseDataFill::Populate(kml, source);
        TRE_KML_WindRose engine("/nonexistent/x.kml", "Rose Plot", "Rose Plot");

        for (int k = 0; k < 9; ++k) {
            const QString caption = QString::fromStdString(table[static_cast<size_t>(k)]).trimmed();
            EXPECT_EQ(chart.Graph1.Labels[k + 1].trimmed().toStdString(), caption.toStdString()) << k;
            EXPECT_TRUE(svg.contains(">" + caption.toHtmlEscaped().toUtf8() + "<") ||
                        svg.contains("> " + caption.toHtmlEscaped().toUtf8() + "<"))
                << "legend: " << caption.toStdString();
            ASSERT_EQ(kml.GetVelocityCount(), 9);
            EXPECT_EQ(QString::fromStdString(engine.ClassDescription(kml, k)), caption);
        }
    }
}
