#include "graphics/ComparisonSheet.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "reports/FrequencyTable.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two sets of their own accumulators, compared as the tool compares them.
class ComparisonSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalWindDirections(16);
        ResetCurrentWindClasses();
    }
    void TearDown() override {
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    void Add(WRData& aData, TSetHours& aHours, int aBearing, double aSpeed, int aCount) {
        for (int i = 0; i < aCount; ++i) {
            aData.SEntry(aBearing, aSpeed, 0);
            aHours.Add(aHours.Hours().size() + 1, SectorIndex(aBearing, 0, 16), aBearing);
        }
    }
    void Compare() {
        const TFrequencyTable ta(a, *GlobalWindDirections, {}), tb(b, *GlobalWindDirections, {});
        TRunSummary summary;
        summary.RecordsUsed = 1;
        comparison = CompareDataSets(CompareFigures("Airport", ta, summary, hoursA),
                                     CompareFigures("Site", tb, summary, hoursB), ta, hoursA, hoursB, false);
    }
    // Pixels of aColour (within a few levels, the outlines are antialiased) in aRect of aImage.
    static int CountColour(const QImage& aImage, const QRect& aRect, const QColor& aColour) {
        int n = 0;
        for (int y = aRect.top(); y <= aRect.bottom(); ++y)
            for (int x = aRect.left(); x <= aRect.right(); ++x) {
                const QColor c = aImage.pixelColor(x, y);
                if (std::abs(c.red() - aColour.red()) < 12 && std::abs(c.green() - aColour.green()) < 12 &&
                    std::abs(c.blue() - aColour.blue()) < 12)
                    ++n;
            }
        return n;
    }

    WRData a, b;
    TSetHours hoursA, hoursB;
    TDataSetComparison comparison;
};

} // namespace

// A blows only from the north, B from the south and the east: each outline lies where its wind comes
// from, and both roses are drawn on the larger of their ring intervals.
TEST_F(ComparisonSheetTest, OutlinesLieWhereEachSetsWindComesFrom) {
    Add(a, hoursA, 0, 3.0, 30);
    Add(b, hoursB, 180, 6.0, 10);
    Add(b, hoursB, 90, 6.0, 10);
    Compare();
    TComparisonSheet sheet(comparison, a, b);
    sheet.Build();
    EXPECT_EQ(sheet.OutlineOuter(), 100);
    TWindRoseDrawing alone;
    alone.Data = &b;
    alone.ReDraw(true);
    EXPECT_GE(sheet.IntervalPercent(), alone.fIntervalSize);

    const int width = 1000;
    const QImage image = sheet.Bitmap(width);
    ASSERT_EQ(image.size(), sheet.PictureSize(width));
    // Bands of the plot beyond 0.3 of its radius: A's petal reaches north to the outer ring (100 %), B's
    // two petals half as far south and east.
    const QRectF plot = sheet.OutlineRect();
    const double r = plot.width() / 2, cx = plot.center().x(), cy = plot.center().y();
    const QRect north(plot.left(), plot.top() - 2, plot.width(), 0.7 * r);
    const QRect south(plot.left(), cy + 0.3 * r, plot.width(), 0.7 * r + 2);
    const QRect east(cx + 0.3 * r, plot.top(), 0.7 * r + 2, plot.height());
    const QRect west(plot.left() - 2, plot.top(), 0.7 * r, plot.height());
    const QColor colourA = ComparisonSetColor(0), colourB = ComparisonSetColor(1);
    EXPECT_GT(CountColour(image, north, colourA), 50);
    EXPECT_GT(CountColour(image, south, colourB), 30);
    EXPECT_GT(CountColour(image, east, colourB), 30);
    for (const QRect& band : {south, east, west})
        EXPECT_EQ(CountColour(image, band, colourA), 0);
    for (const QRect& band : {north, west})
        EXPECT_EQ(CountColour(image, band, colourB), 0);
    // Both roses are drawn: their squares hold more than the white ground and the rings.
    for (int k = 0; k < 2; ++k) {
        const QRect r = sheet.RoseRect(k).toRect();
        int coloured = 0;
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                coloured += c.saturation() > 60 ? 1 : 0;
            }
        EXPECT_GT(coloured, 200) << "rose " << k;
    }
}

TEST_F(ComparisonSheetTest, SvgSaysTheFiguresAndNamesBothSets) {
    Add(a, hoursA, 0, 3.0, 3);
    Add(a, hoursA, 90, 3.0, 1);
    Add(b, hoursB, 0, 3.0, 1);
    Add(b, hoursB, 90, 3.0, 1);
    Add(b, hoursB, 180, 3.0, 2);
    Compare();
    TComparisonSheet sheet(comparison, a, b);
    sheet.Build();
    QXmlStreamReader xml(sheet.Svg(800));
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text().toString() + QLatin1Char(' ');
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const char* expected :
         {"Airport compared with Site", "A: Airport", "B: Site", "Direction overlap: 50.0 %",
          "prevailing 348.75 - 11.25", "prevailing 168.75 - 191.25", "vector mean 18.4"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The outline rings: the largest frequency is 75 %, five rings of 20 % at most.
    EXPECT_EQ(sheet.OutlineStep(), 20);
    EXPECT_EQ(sheet.OutlineOuter(), 80);
}

TEST_F(ComparisonSheetTest, ASetWithoutHoursSaysSo) {
    Add(a, hoursA, 0, 3.0, 3);
    Compare();
    TComparisonSheet sheet(comparison, a, b);
    sheet.Build();
    QXmlStreamReader xml(sheet.Svg(800));
    QString text;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters)
            text += xml.text().toString() + QLatin1Char(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("prevailing -"))) << text.toStdString();
    EXPECT_FALSE(sheet.Bitmap(400).isNull());
}
