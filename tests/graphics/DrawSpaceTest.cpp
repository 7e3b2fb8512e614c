/*
 * Tests for the 2D drawing space: how TDrawSpace2D maps an 8000-unit logical square onto its own
 * control area or onto the area a caller sets for a foreign painter, how it draws a
 * DrawingObjectList in order and reports object errors, and how the list tracks its current
 * object. It also covers drawing-object box geometry, the world-to-logical TTransform, rotation by
 * bearing and the BGR colour conversion. Two local objects stand in for real drawings: one fills
 * its box and counts its draws, the other always throws.
 */
#include "graphics/ds2d.h"
#include "graphics/ui/DrawSpace2DControl.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Fills its box in one colour; records that it was drawn.
class BoxObject : public tdrawingobject {
public:
    // The painter handed to Draw already works in logical units, so the box is filled with its own
    // bounding-box values; the -1 keeps Right and Bottom exclusive, because a QRect built from two
    // points includes both corners.
    BoxObject(TDsRect box, QColor color) : fColor(color) { boundingbox = box; }
    void Draw(QPainter& canvas, TDrawSpace2D&) override {
        ++drawn;
        canvas.fillRect(QRect(QPoint(boundingbox.Left, boundingbox.Top),
                              QPoint(boundingbox.Right - 1, boundingbox.Bottom - 1)),
                        fColor);
    }
    const char* ClassName() const override { return "BoxObject"; }
    // Counts Draw calls so a test can tell that an object outside the extent was skipped.
    int drawn = 0;

private:
    QColor fColor;
};

// Its box lies inside the extent, so Draw does reach it, and the exception it throws is the one
// the error test expects to find wrapped.
class FailingObject : public tdrawingobject {
public:
    FailingObject() { boundingbox = {0, 0, 10, 10}; }
    void Draw(QPainter&, TDrawSpace2D&) override { throw std::runtime_error("boom"); }
    const char* ClassName() const override { return "FailingObject"; }
};

// LP2DP converts the point in place, so a copy is converted and returned.
QPoint ToDevice(TDrawSpace2D& space, QPoint p) {
    space.LP2DP(&p, 1);
    return p;
}

} // namespace

TEST(DrawSpace, FitsLogicalSpaceTopLeftWithOneScale) {
    TDrawSpace2D own;
    own.SetControlSize(580, 441);
    own.SetLPMode();
    // On a 580 by 441 control the square fits the smaller side, 441, at the top-left, and the
    // other 139 columns are left over.
    EXPECT_EQ(own.FittedDeviceRect(), QRect(0, 0, 441, 441));
    EXPECT_EQ(ToDevice(own, {8000, 8000}), QPoint(441, 441));
    EXPECT_EQ(ToDevice(own, {4000, 8000}), QPoint(220, 441)); // 220.5 rounds to even
    // a tall area keeps the width and fits the height to it
    own.SetControlSize(300, 900);
    EXPECT_EQ(own.FittedDeviceRect(), QRect(0, 0, 300, 300));

    // A foreign canvas keeps the area its caller set.
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    TDrawSpace2D foreign;
    // With a foreign painter the device area comes only from the dleft, dTop, dwidth and dheight
    // fields set here: logical 8000 maps to 24 + 348 = 372 across and 348 down.
    foreign.SetCanvas(&painter);
    foreign.dleft = 24;
    foreign.dTop = 0;
    foreign.dwidth = 348;
    foreign.dheight = 348;
    EXPECT_EQ(ToDevice(foreign, {0, 0}), QPoint(24, 0));
    EXPECT_EQ(ToDevice(foreign, {8000, 8000}), QPoint(372, 348));
    // DP2LP inverts LP2DP exactly at the far corner.
    QPoint back(372, 348);
    foreign.DP2LP(&back, 1);
    EXPECT_EQ(back, QPoint(8000, 8000));
    // The device extent runs from 24 to 372 inclusive, so 23 and 373 lie one pixel outside on
    // either side.
    EXPECT_TRUE(foreign.InsideMaxExtent(372, 348));
    EXPECT_FALSE(foreign.InsideMaxExtent(373, 100));
    EXPECT_FALSE(foreign.InsideMaxExtent(23, 100));
}

TEST(DrawSpace, EmptyAreaMapsNothingAndDoesNotDivideByZero) {
    TDrawSpace2D space;
    space.SetControlSize(0, 0);
    space.SetLPMode();
    EXPECT_TRUE(space.FittedDeviceRect().isEmpty());
    EXPECT_EQ(GetLogicalHeight(space, 8, "Arial"), 0);
    QPoint p(10, 10);
    space.DP2LP(&p, 1); // not invertible: left as it was
    EXPECT_EQ(p, QPoint(10, 10));
}

TEST(DrawSpace, ExtentIsClampedToTheMaximum) {
    TDrawSpace2D space;
    // Each coordinate beyond the maximum is cut to 8000.
    space.SetLpExtent({0, 0}, {9000, 12000});
    QPoint lt, rb;
    space.GetLpExtent(lt, rb);
    EXPECT_EQ(rb, QPoint(8000, 8000));
    space.SetLpExtent({-500, 0}, {7600, 8000}); // wider, but its right lies inside: kept
    space.GetLpExtent(lt, rb);
    EXPECT_EQ(rb, QPoint(7600, 8000));
}

TEST(DrawSpace, LogicalHeightFollowsTheDeviceArea) {
    TDrawSpace2D space;
    space.SetControlSize(441, 441);
    EXPECT_EQ(GetLogicalHeight(space, 8, "Arial"), 145); // 8 * 8000 / 441 = 145.1
    space.SetControlSize(882, 882);
    EXPECT_EQ(GetLogicalHeight(space, 8, "Arial"), 73); // twice the pixels, half the logical units
    EXPECT_FALSE(space.InLPMode());                     // the mode it was in is kept
}

TEST(DrawSpace, DrawsBackgroundThenObjectsInOrderAndSkipsThoseOutside) {
    DrawingObjectList list;
    BoxObject under({0, 0, 4000, 4000}, Qt::red);
    BoxObject over({2000, 2000, 6000, 6000}, Qt::blue);
    BoxObject outside({9000, 9000, 9500, 9500}, Qt::green);
    BoxObject touching({8000, 0, 8500, 100}, Qt::green); // touching the extent counts as inside
    list.AddObject(&under);
    list.AddObject(&over);
    list.AddObject(&outside);
    list.AddObject(&touching);

    TDrawSpace2D space;
    space.SetObjectList(&list);
    space.Color = 0x00FFFF; // yellow in 0x00BBGGRR
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    space.SetCanvas(&painter);
    // An 80 by 80 area in a 100-pixel-wide image maps 100 logical units to a pixel, so logical
    // 4000 falls at pixel 40 and the last 20 columns stay outside.
    space.dwidth = 80;
    space.dheight = 80;
    // The background in Color is painted first, then each object in list order; the object at 9000
    // lies wholly outside the 8000 extent and is not drawn.
    space.Draw();
    painter.end();

    EXPECT_EQ(outside.drawn, 0);
    EXPECT_EQ(touching.drawn, 1);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::blue)); // later object over the earlier one
    EXPECT_EQ(image.pixelColor(70, 70), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(90, 10), QColor(Qt::black)); // outside the area: untouched
    // Draw returns with the space out of logical-unit mode.
    EXPECT_FALSE(space.InLPMode());
}

TEST(DrawSpace, WindowControlPaintsLikeAnImage) {
    DrawingObjectList list;
    BoxObject box({1000, 2000, 5000, 7000}, Qt::darkGreen);
    list.AddObject(&box);
    TDrawSpace2D space;
    space.SetObjectList(&list);
    // The control paints the same space into its own 160 by 120 area; the image drawn below
    // through a foreign painter with the same size must match it pixel for pixel.
    TDrawSpace2DControl control(space);
    control.resize(160, 120);
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage image(160, 120, QImage::Format_RGB32);
    QPainter painter(&image);
    space.SetCanvas(&painter);
    space.dwidth = 160;
    space.dheight = 120;
    space.Draw();
    painter.end();
    // Detaches the local painter from the space once drawing is done.
    space.SetCanvas(nullptr);
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_EQ(shown, image);
}

TEST(DrawSpace, DrawingErrorsNameTheObjectAndTheRoutine) {
    DrawingObjectList list;
    FailingObject failing;
    list.AddObject(&failing);
    TDrawSpace2D space;
    space.SetObjectList(&list);
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    space.SetCanvas(&painter);
    space.dwidth = space.dheight = 50;
    try {
        space.Draw();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("boom"), std::string::npos);
        EXPECT_NE(text.find("error ObjectList FailingObject"), std::string::npos);
        EXPECT_NE(text.find("TDrawSpace2D.Draw"), std::string::npos);
    }
    // Logical-unit mode is left even when an object throws.
    EXPECT_FALSE(space.InLPMode());
}

TEST(DrawingObjectList, CurrentObjectFollowsInsertionAndRemoval) {
    DrawingObjectList list;
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    BoxObject a({0, 0, 1, 1}, Qt::red), b({0, 0, 1, 1}, Qt::red), stranger({0, 0, 1, 1}, Qt::red);
    list.AddObject(&a);
    list.AddObject(&b);
    // ObjectIndex counts from 1 in the order of insertion.
    EXPECT_EQ(a.ObjectIndex, 1);
    EXPECT_EQ(b.ObjectIndex, 2);
    // The object added last is current, so it is the one removed.
    EXPECT_EQ(list.RemoveCurrent(), &b);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.RemoveCurrent(), nullptr); // nothing current after a removal
    EXPECT_THROW(list.AddObject(nullptr), std::invalid_argument);
    EXPECT_THROW(list.SetCurrent(&stranger), std::invalid_argument);

    list.AddObject(&b);
    list.SetCurrent(&b);
    // ToBack moves the current object to index 0 and ForwardOne moves it up one place.
    list.ToBack();
    EXPECT_EQ(list.Items(0), &b);
    list.ForwardOne();
    EXPECT_EQ(list.Items(1), &b);
    list.ForwardOne(); // already last: stays
    EXPECT_EQ(list.Items(1), &b);
}

TEST(DrawingObject, BoxCornersAndPointInside) {
    tdrawingobject o;
    // Sets a 100 by 50 box at the origin; GetPoint takes corners 0 to 3, with 2 as the far corner
    // (100, 50).
    o.SetExtent(100, 50, 0, 0);
    EXPECT_TRUE(o.needsBound);
    EXPECT_EQ(o.GetPoint(2), QPoint(100, 50));
    EXPECT_THROW(o.GetPoint(4), std::out_of_range);
    EXPECT_TRUE(o.PointInside(50, 25));
    EXPECT_FALSE(o.PointInside(150, 25));
    o.Displace(10, 5);
    EXPECT_EQ(o.Bounds(), (TDsRect{10, 5, 110, 55}));
}

TEST(Transform, WorldToLogical) {
    TTransform t;
    t.Set_Width(8000);
    t.Set_Height(8000);
    // A world range of 2000 on an 8000-unit viewport gives 4 logical units per world unit, so
    // world 0 maps to 4000 and world 1 to 4004.
    t.Set_Extent_MinMax(-1000, -1000, 1000, 1000);
    t.Reset_Zoom();
    EXPECT_EQ(t.Tran_X(0), 4000);
    EXPECT_EQ(t.Tran_Y(0), 4000);
    EXPECT_EQ(t.Tran_X(1), 4004);
    EXPECT_EQ(t.Tran_Y(1000), 0); // world y up, logical y down
    // Values far beyond the int range saturate at plus or minus 2147483647 rather than
    // overflowing.
    EXPECT_EQ(t.Tran_X(1e300), 2147483647);
    EXPECT_EQ(t.Tran_Y(1e300), -2147483647);

    t.Set_MinMax(5, 5, 5, 5); // empty window falls back to a tenth of the viewport
    t.Calc_Scale();
    // A tenth of 8000 gives 800 logical units per world unit.
    EXPECT_DOUBLE_EQ(t.scale_x, 800);
    TTransform copy;
    // The copy takes the window and scale, so both map world 6 to the same point.
    copy.CopyFrom(t);
    EXPECT_EQ(copy.Tran_X(6), t.Tran_X(6));
}

TEST(RotatePoint, BearingsTurnClockwise) {
    const QPoint c(4000, 4000);
    // (4000, 0) is straight north of the centre; 90 degrees moves it east to (8000, 4000), and 180
    // moves it south.
    EXPECT_EQ(RotatePoint({4000, 0}, c, true, 90), QPoint(8000, 4000));
    EXPECT_EQ(RotatePoint({4000, 0}, c, false, 180), QPoint(4000, 8000));
    const QPoint ne = RotatePoint({4000, 0}, c, false, 45);
    EXPECT_GT(ne.x(), 4000);
    EXPECT_LT(ne.y(), 4000);
    // 315 from east (north-east of the centre) truncated toward the centre
    const QPoint p = RotatePoint({5000, 4000}, c, false, 315);
    // With radius 1000, 1000 times cos 45 is 707.1, so 4707.1 becomes 4707 and 3292.9 becomes
    // 3293.
    EXPECT_EQ(p, QPoint(4707, 3293));
}

TEST(GraphColor, BgrLayoutConvertsAtTheBoundary) {
    // Graph colours hold red in the low byte and blue in the high byte (0x00BBGGRR), so 0x0000FF
    // is pure red and 0x800000 is blue at 128.
    EXPECT_EQ(GraphColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(GraphColorToQColor(0x800000), QColor(0, 0, 128));
    EXPECT_EQ(QColorToGraphColor(QColor(1, 2, 3)), 0x030201u);
}
