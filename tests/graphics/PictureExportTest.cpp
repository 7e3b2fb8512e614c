#include "graphics/PictureExport.h"
#include "graphics/ds2d.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Covers the whole logical extent in one colour.
class FullObject : public tdrawingobject {
public:
    explicit FullObject(QColor c) : fColor(c) { boundingbox = {0, 0, 8000, 8000}; }
    void Draw(QPainter& canvas, TDrawSpace2D&) override { canvas.fillRect(QRect(0, 0, 8000, 8000), fColor); }

private:
    QColor fColor;
};

struct Sheet {
    FullObject roseBox{Qt::red};
    FullObject legendBox{Qt::blue};
    DrawingObjectList roseList, legendList;
    TDrawSpace2D rose, legend;
    Sheet() {
        roseList.AddObject(&roseBox);
        legendList.AddObject(&legendBox);
        rose.SetObjectList(&roseList);
        legend.SetObjectList(&legendList);
        rose.SetControlSize(500, 500); // a window size that the picture must not depend on
    }
};

} // namespace

TEST(PictureExport, SheetPlacesRoseAndLegendAtScale) {
    Sheet s;
    // At 470 pixels the bitmap is the sheet unit for unit: the rose's area is (24, 25)-(372, 373), the
    // legend's (364, 240) onwards (8000 logical units across its 106-unit width) under the rose.
    const QImage unit = WindRoseBitmap(s.rose, s.legend, 470);
    EXPECT_EQ(unit.pixelColor(24, 25), QColor(Qt::red));
    EXPECT_EQ(unit.pixelColor(371, 372), QColor(Qt::red));
    EXPECT_EQ(unit.pixelColor(23, 100), QColor(Qt::white));  // axis strip
    EXPECT_EQ(unit.pixelColor(100, 374), QColor(Qt::white)); // below the rose
    EXPECT_EQ(unit.pixelColor(368, 300), QColor(Qt::red));   // the rose lies over the legend
    EXPECT_EQ(unit.pixelColor(380, 300), QColor(Qt::blue));
    EXPECT_EQ(unit.pixelColor(469, 345), QColor(Qt::blue));
    EXPECT_EQ(unit.pixelColor(380, 350), QColor(Qt::white)); // legend area below its 106-unit square

    // At 1000 pixels every position scales by 1000 / 470; the window size played no part.
    const QImage big = WindRoseBitmap(s.rose, s.legend, 1000);
    ASSERT_EQ(big.size(), QSize(1000, 1000));
    EXPECT_EQ(big.pixelColor(53, 55), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(789, 791), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(48, 400), QColor(Qt::white));
    EXPECT_EQ(big.pixelColor(100, 797), QColor(Qt::white));
    EXPECT_EQ(big.pixelColor(800, 600), QColor(Qt::blue));
    EXPECT_EQ(s.rose.Width(), 500); // the space is pointed back at its own window
    EXPECT_TRUE(s.rose.UsesOwnCanvas());
    EXPECT_EQ(s.rose.dwidth, 500);
}

TEST(PictureExport, SizesAreBoundedBeforeAnythingIsAllocated) {
    Sheet s;
    for (int bad : {0, -1, kMaxBitmapWidth + 1, 2000000000})
        EXPECT_THROW(WindRoseBitmap(s.rose, s.legend, bad), EPictureExport) << bad;
    EXPECT_EQ(BitmapWidthFromText("abc"), kDefaultBitmapWidth);
    EXPECT_EQ(BitmapWidthFromText(" 640 "), 640);
    EXPECT_EQ(BitmapWidthFromText("99999999999"), kDefaultBitmapWidth); // not a 32-bit integer
}

TEST(PictureExport, WritesEachTypeAndKeepsTheOldFileOnFailure) {
    Sheet s;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"rose.png", "rose.BMP", "rose.svg", "rose.pdf"}) {
        const std::string path = dir.filePath(name).toStdString();
        ExportWindRosePicture(s.rose, s.legend, path, 300, "Station 1");
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = f.read(8);
        if (QString(name).endsWith("png"))
            EXPECT_TRUE(head.startsWith("\x89PNG"));
        else if (QString(name).endsWith("BMP"))
            EXPECT_TRUE(head.startsWith("BM"));
        else if (QString(name).endsWith("pdf"))
            EXPECT_TRUE(head.startsWith("%PDF"));
        else
            EXPECT_TRUE(head.startsWith("<?xml"));
    }
    QImage png(dir.filePath("rose.png"));
    EXPECT_EQ(png.size(), QSize(300, 300));

    const std::string keep = dir.filePath("keep.png").toStdString();
    {
        QFile f(QString::fromStdString(keep));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EXPECT_THROW(ExportWindRosePicture(s.rose, s.legend, keep, 0), EPictureExport);
    EXPECT_THROW(ExportWindRosePicture(s.rose, s.legend, dir.filePath("rose.gif").toStdString(), 100),
                 EPictureExport);
    EXPECT_THROW(
        ExportWindRosePicture(s.rose, s.legend, dir.filePath("no/such/dir/r.png").toStdString(), 100),
        EPictureExport);
    QFile f(QString::fromStdString(keep));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(dir.filePath("rose.gif")));
}
