/*
 * Converts colours between packed integers and QColor, gives drawing objects their default bounds,
 * hit test and colour settings, and keeps an ordered object list with one current object.
 * TDrawSpace2D maps a logical extent onto a device area of a QPainter and paints in two passes: a
 * background list it owns, then an object list it does not own. Paint may let a callback reorder
 * both lists, then Draw fills the area in device units, switches the painter to the logical
 * mapping and draws each item whose bounds overlap the current or maximum extent. TTransform is a
 * separate mapping from world doubles to integer coordinates, with a zoom window and pan steps.
 * Free helpers convert a font height to logical units and rotate points.
 */
#include "graphics/ds2d.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// Red sits in the low byte, green in the next and blue in the third, so 0x0000FF is pure red; bits
// above the third byte are dropped.
QColor GraphColorToQColor(TGraphColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Inverse of GraphColorToQColor; alpha is dropped.
TGraphColor QColorToGraphColor(const QColor& color) {
    return static_cast<TGraphColor>(color.red()) | (static_cast<TGraphColor>(color.green()) << 8) |
           (static_cast<TGraphColor>(color.blue()) << 16);
}

// Rounds to nearest with ties to even and saturates at the int limits: 2.5 gives 2, 3.5 gives 4,
// 1e12 gives INT_MAX.
int RoundEvenInt(double value) {
    // std::nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed.
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// ---------------------------------------------------------------------------------------------------
// tdrawingobject

void tdrawingobject::Displace(std::int32_t x, std::int32_t y) {
    // Moves the reference point (cx, cy) to (x, y) and shifts the bounds by the same delta; moving
    // from (10,10) to (15,8) shifts the box by (+5,-2).
    const std::int32_t ddx = x - cx;
    const std::int32_t ddy = y - cy;
    boundingbox.Left += ddx;
    boundingbox.Right += ddx;
    boundingbox.Top += ddy;
    boundingbox.Bottom += ddy;
    cx = x;
    cy = y;
}

void tdrawingobject::SetExtent(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Corners may come in any order; the box is normalised so Left <= Right and Top <= Bottom.
    boundingbox = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    needsBound = true;
}

bool tdrawingobject::PointInside(std::int32_t x, std::int32_t y) const {
    const int n = NumPoints();
    // Fewer than three points make no polygon, so the bounds widened by one unit on each side
    // serve as the hit area.
    if (n < 3) {
        const TDsRect b = Bounds();
        return x >= b.Left - 1 && x <= b.Right + 1 && y >= b.Top - 1 && y <= b.Bottom + 1;
    }
    // Even-odd crossing test.
    bool inside = false;
    QPoint prev = GetPoint(n - 1);
    for (int i = 0; i < n; ++i) {
        const QPoint cur = GetPoint(i);
        // An edge counts only when its ends lie on opposite sides of y; the strict comparison
        // counts a vertex on the ray once and keeps the divisor below nonzero.
        if ((cur.y() > y) != (prev.y() > y)) {
            // x where the edge meets the line through y; the edge (0,0)-(10,10) at y = 5 gives 5,
            // and a crossing right of x flips the parity.
            const double xCross = cur.x() + double(y - cur.y()) * (prev.x() - cur.x()) / (prev.y() - cur.y());
            if (x < xCross)
                inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

QPoint tdrawingobject::GetPoint(int index) const {
    const TDsRect b = Bounds();
    // The default points are the four corners of the bounds, left-top, right-top, right-bottom,
    // left-bottom; any other index throws.
    switch (index) {
    case 0:
        return {b.Left, b.Top};
    case 1:
        return {b.Right, b.Top};
    case 2:
        return {b.Right, b.Bottom};
    case 3:
        return {b.Left, b.Bottom};
    default:
        throw std::out_of_range("Index :" + std::to_string(index) + " is out of range");
    }
}

void tdrawingobject::SetLineColorAndStyle(TGraphColor color, Qt::PenStyle style) {
    FLineColor = color;
    FLineStyle = style;
}

void tdrawingobject::GetLineColorAndStyle(TGraphColor& color, Qt::PenStyle& style) const {
    color = FLineColor;
    style = FLineStyle;
}

void tdrawingobject::SetBrushColorAndStyle(TGraphColor color, Qt::BrushStyle style) {
    FBrushColor = color;
    FBrushStyle = style;
}

void tdrawingobject::GetBrushColorAndStyle(TGraphColor& color, Qt::BrushStyle& style) const {
    color = FBrushColor;
    style = FBrushStyle;
}

// ---------------------------------------------------------------------------------------------------
// DrawingObjectList

int DrawingObjectList::IndexOf(const tdrawingobject* obj) const {
    const auto it = std::find(fItems.begin(), fItems.end(), obj);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void DrawingObjectList::Clear() {
    fItems.clear();
    CurrentObject = nullptr;
}

// Moves the current object to index 0, so Draw paints it first and everything else over it; an
// object already first or absent is left alone.
void DrawingObjectList::ToBack() {
    const int i = IndexOf(CurrentObject);
    if (CurrentObject == nullptr || i <= 0)
        return;
    fItems.erase(fItems.begin() + i);
    fItems.insert(fItems.begin(), CurrentObject);
}

// Moves the current object to the end so it is painted last, on top.
void DrawingObjectList::ToFront() {
    const int i = IndexOf(CurrentObject);
    if (CurrentObject == nullptr || i < 0)
        return;
    fItems.erase(fItems.begin() + i);
    fItems.push_back(CurrentObject);
}

void DrawingObjectList::ForwardOne() {
    const int i = IndexOf(CurrentObject);
    if (CurrentObject == nullptr || i < 0 || i + 1 >= Count())
        return;
    std::swap(fItems[static_cast<std::size_t>(i)], fItems[static_cast<std::size_t>(i + 1)]);
}

void DrawingObjectList::BackwardOne() {
    const int i = IndexOf(CurrentObject);
    if (CurrentObject == nullptr || i <= 0)
        return;
    std::swap(fItems[static_cast<std::size_t>(i)], fItems[static_cast<std::size_t>(i - 1)]);
}

void DrawingObjectList::SetCurrent(tdrawingobject* obj) {
    // The pointer is stored before the check, so an object that is rejected still stays current
    // after the exception.
    CurrentObject = obj;
    if (obj != nullptr && IndexOf(obj) < 0)
        throw std::invalid_argument("SetCurrent with object that is not in the list");
}

void DrawingObjectList::AddObject(tdrawingobject* obj) {
    if (obj == nullptr)
        throw std::invalid_argument("NewCobject is Nil!");
    // The counter is not reset by Clear, so each added object gets a higher number than every
    // earlier one.
    ++ObjectIndex;
    obj->ObjectIndex = ObjectIndex;
    fItems.push_back(obj);
    SetCurrent(obj);
}

// The list never deletes objects; the removed pointer is returned so the caller decides what
// happens to it.
tdrawingobject* DrawingObjectList::RemoveCurrent() {
    const int i = IndexOf(CurrentObject);
    if (CurrentObject == nullptr || i < 0)
        return nullptr;
    tdrawingobject* obj = CurrentObject;
    fItems.erase(fItems.begin() + i);
    CurrentObject = nullptr;
    return obj;
}

// ---------------------------------------------------------------------------------------------------
// TDrawSpace2D

TDrawSpace2D::TDrawSpace2D() = default;

// The space owns its background objects and deletes them here; the object list is only referenced.
TDrawSpace2D::~TDrawSpace2D() {
    for (TBackDropBaseDrawingObject* obj : fBackground)
        delete obj;
}

namespace {
// A current extent may not grow past the maximum one: the far coordinate is clamped.
void ClampToMax(QPoint& lt, QPoint& rb, QPoint maxLt, QPoint maxRb) {
    // Only the right or bottom end is pulled back, and only when the extent is wider than the
    // maximum and runs past its far edge: with a maximum of 0..100, 10..150 becomes 10..100, while
    // -60..80 is kept.
    if (std::abs(rb.x() - lt.x()) > std::abs(maxRb.x() - maxLt.x()) && rb.x() > maxRb.x())
        rb.setX(maxRb.x());
    if (std::abs(rb.y() - lt.y()) > std::abs(maxRb.y() - maxLt.y()) && rb.y() > maxRb.y())
        rb.setY(maxRb.y());
}

// Two ranges overlap (touching included) when their centres are no further apart than their half sizes.
bool RangesOverlap(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2) {
    // Doubled centres and sizes avoid a division: [0,10] and [10,20] give |10-30| = 20 <= 20, so
    // touching counts. Each range must be given low end first, and 64-bit sums cannot overflow.
    return std::llabs((a1 + a2) - (b1 + b2)) <= (a2 - a1) + (b2 - b1);
}

bool BoxOverlaps(const TDsRect& box, QPoint lt, QPoint rb) {
    return RangesOverlap(box.Left, box.Right, lt.x(), rb.x()) &&
           RangesOverlap(box.Top, box.Bottom, lt.y(), rb.y());
}
} // namespace

void TDrawSpace2D::SetLpExtent(QPoint aLeftTop, QPoint aRightBottom) {
    ClampToMax(aLeftTop, aRightBottom, maxlefttop, maxrightbottom);
    lefttop = aLeftTop;
    rightbottom = aRightBottom;
}

void TDrawSpace2D::GetLpExtent(QPoint& aLeftTop, QPoint& aRightBottom) const {
    aLeftTop = lefttop;
    aRightBottom = rightbottom;
}

void TDrawSpace2D::SetMaxLpExtent(QPoint aLeftTop, QPoint aRightBottom) {
    maxlefttop = aLeftTop;
    maxrightbottom = aRightBottom;
}

void TDrawSpace2D::GetMaxLpExtent(QPoint& aLeftTop, QPoint& aRightBottom) const {
    aLeftTop = maxlefttop;
    aRightBottom = maxrightbottom;
}

void TDrawSpace2D::SetControlSize(int width, int height) {
    // Negative sizes count as zero.
    fControlWidth = std::max(0, width);
    fControlHeight = std::max(0, height);
    RefreshDeviceArea();
}

void TDrawSpace2D::SetCanvas(QPainter* canvas) {
    fDrawCanvas = canvas;
    // A null painter switches the space to own-canvas mode, where the device area follows the
    // control size; a real painter's transform is kept as the base under the logical mapping.
    fUsingOwnCanvas = canvas == nullptr;
    fBaseTransform = canvas != nullptr ? canvas->worldTransform() : QTransform();
}

void TDrawSpace2D::RefreshDeviceArea() {
    // Outside own-canvas mode the device area is whatever the caller set, as DrawThroughBitmap
    // does.
    if (!fUsingOwnCanvas)
        return;
    dwidth = fControlWidth;
    dheight = fControlHeight;
    dleft = 0;
    dTop = 0;
}

QRect TDrawSpace2D::FittedDeviceRect() const {
    const std::int64_t lw = std::abs(rightbottom.x() - lefttop.x());
    const std::int64_t lh = std::abs(rightbottom.y() - lefttop.y());
    if (lw == 0 || lh == 0 || dwidth <= 0 || dheight <= 0)
        return QRect(dleft, dTop, 0, 0);
    // d is the device width the logical aspect needs at full device height. Logical 200x100 on
    // 300x300 gives d = 600, so the height shrinks to 150; logical 100x200 gives d = 150 and a
    // 150x300 rect. The rect is anchored at the top left, not centred.
    const int d = RoundEvenInt(double(dheight) * double(lw) / double(lh));
    int w = dwidth;
    int h = dheight;
    if (dwidth < d)
        h = RoundEvenInt(double(dwidth) * double(dheight) / double(d));
    else
        w = d;
    return QRect(dleft, dTop, w, h);
}

QTransform TDrawSpace2D::LogicalToDevice() const {
    const double lw = std::abs(rightbottom.x() - lefttop.x());
    const double lh = std::abs(rightbottom.y() - lefttop.y());
    const QRect fit = FittedDeviceRect();
    if (lw == 0 || lh == 0 || fit.width() <= 0 || fit.height() <= 0)
        return QTransform(0, 0, 0, 0, dleft, dTop); // nothing is visible on an empty area
    const double sx = fit.width() / lw;
    const double sy = fit.height() / lh;
    // Logical lefttop lands on (dleft, dTop) and the extent fills the fitted rect; 200x100 into
    // 300x150 gives sx = sy = 1.5.
    return QTransform(sx, 0, 0, sy, dleft - lefttop.x() * sx, dTop - lefttop.y() * sy);
}

void TDrawSpace2D::SetLPMode() {
    RefreshDeviceArea();
    isLPMode = true;
    if (fDrawCanvas != nullptr)
        fDrawCanvas->setWorldTransform(LogicalToDevice() * fBaseTransform);
}

void TDrawSpace2D::SetDPMode() {
    RefreshDeviceArea();
    isLPMode = false;
    if (fDrawCanvas != nullptr)
        fDrawCanvas->setWorldTransform(fBaseTransform);
}

void TDrawSpace2D::DP2LP(QPoint* points, int count) {
    // Always leaves the space in device mode, whatever mode it was in; when the mapping has no
    // inverse (an empty area) the points stay unchanged.
    SetLPMode();
    bool invertible = false;
    const QTransform inv = LogicalToDevice().inverted(&invertible);
    for (int i = 0; i < count && invertible; ++i) {
        const QPointF p = inv.map(QPointF(points[i]));
        points[i] = QPoint(RoundEvenInt(p.x()), RoundEvenInt(p.y()));
    }
    SetDPMode();
}

void TDrawSpace2D::LP2DP(QPoint* points, int count) {
    SetLPMode();
    const QTransform t = LogicalToDevice();
    for (int i = 0; i < count; ++i) {
        const QPointF p = t.map(QPointF(points[i]));
        points[i] = QPoint(RoundEvenInt(p.x()), RoundEvenInt(p.y()));
    }
    SetDPMode();
}

bool TDrawSpace2D::InsideMaxExtent(int x, int y) {
    QPoint p(x, y);
    DP2LP(&p, 1);
    // Bounds are inclusive, and the maximum corners may be given in either order.
    return p.x() >= std::min(maxlefttop.x(), maxrightbottom.x()) &&
           p.x() <= std::max(maxlefttop.x(), maxrightbottom.x()) &&
           p.y() >= std::min(maxlefttop.y(), maxrightbottom.y()) &&
           p.y() <= std::max(maxlefttop.y(), maxrightbottom.y());
}

void TDrawSpace2D::Draw() {
    RefreshDeviceArea();
    if (fDrawCanvas == nullptr)
        return;
    QPainter& canvas = *fDrawCanvas;
    canvas.save();
    // stage and currentName record where a failure happened so the rethrown error names the pass
    // and the object's class; an empty name marks a failure outside any single object.
    const char* stage = nullptr;
    std::string currentName;
    try {
        SetDPMode();
        const QRect area(dleft, dTop, dwidth, dheight);
        if (Color != clGraphNone) {
            // The clip is set inside save/restore, so it stays for both drawing passes and is
            // undone at the end.
            canvas.setClipRect(area);
            canvas.fillRect(area, GraphColorToQColor(Color));
        }
        SetLPMode();
        // Background items flagged deletelayer are freed before drawing, so they are never
        // painted.
        RemoveDeletedBackground();
        stage = "error rendering";
        for (TBackDropBaseDrawingObject* obj : fBackground) {
            currentName = obj->ClassName();
            // An item is drawn when its bounds overlap either the maximum extent or the current
            // one.
            if (obj->drawlayer && (BoxOverlaps(obj->Bounds(), maxlefttop, maxrightbottom) ||
                                   BoxOverlaps(obj->Bounds(), lefttop, rightbottom)))
                obj->Draw(canvas, *this);
        }
        currentName.clear();
        stage = "error ObjectList";
        if (fObjectList != nullptr) {
            for (int i = 0; i < fObjectList->Count(); ++i) {
                tdrawingobject* obj = fObjectList->Items(i);
                currentName = obj->ClassName();
                if (BoxOverlaps(obj->Bounds(), maxlefttop, maxrightbottom) ||
                    BoxOverlaps(obj->Bounds(), lefttop, rightbottom))
                    obj->Draw(canvas, *this);
            }
        }
        currentName.clear();
        SetDPMode();
        canvas.setPen(Qt::black);
        canvas.setBrush(Qt::NoBrush);
    } catch (const std::exception& e) {
        // Device mode and the painter state are restored before the error is rethrown with the
        // stage, class name and this method's name appended.
        SetDPMode();
        canvas.restore();
        const std::string context = stage == nullptr      ? std::string()
                                    : currentName.empty() ? std::string(stage) + " - currObject is nil"
                                                          : std::string(stage) + " " + currentName;
        throw std::runtime_error(std::string(e.what()) + (context.empty() ? "" : "\n" + context) +
                                 "\nTDrawSpace2D.Draw");
    }
    canvas.restore();
}

// Renders the whole picture into an image first and then copies it to the real painter in one
// call. The canvas and device-area fields point at the image during Draw and are restored both on
// success and when Draw throws.
void TDrawSpace2D::DrawThroughBitmap() {
    RefreshDeviceArea();
    if (fDrawCanvas == nullptr || dwidth <= 0 || dheight <= 0)
        return;
    QPainter* target = fDrawCanvas;
    const bool own = fUsingOwnCanvas;
    const QTransform base = fBaseTransform;
    const std::int32_t l = dleft, t = dTop, w = dwidth, h = dheight;
    QImage image(w, h, QImage::Format_RGB32);
    // White shows wherever Draw paints nothing, for example when Color is clGraphNone.
    image.fill(Qt::white);
    {
        QPainter offscreen(&image);
        // A non-null painter ends own-canvas mode, so Draw keeps the 0, 0, w, h area set next
        // instead of reading the control size.
        SetCanvas(&offscreen);
        dleft = 0;
        dTop = 0;
        dwidth = w;
        dheight = h;
        try {
            Draw();
        } catch (...) {
            fDrawCanvas = target;
            fUsingOwnCanvas = own;
            fBaseTransform = base;
            dleft = l, dTop = t, dwidth = w, dheight = h;
            throw;
        }
    }
    fDrawCanvas = target;
    fUsingOwnCanvas = own;
    fBaseTransform = base;
    dleft = l, dTop = t, dwidth = w, dheight = h;
    target->save();
    target->setWorldTransform(base);
    // The image is placed at (0, 0) in the base transform's coordinates.
    target->drawImage(QPoint(0, 0), image);
    target->restore();
}

void TDrawSpace2D::Paint() {
    // The callback gets a temporary list of the background pointers together with the object list;
    // AddObject renumbers each background object's ObjectIndex, and that list deletes nothing.
    // FOnPaint runs after drawing.
    if (FOrderOverlays) {
        DrawingObjectList background;
        for (TBackDropBaseDrawingObject* obj : fBackground)
            background.AddObject(obj);
        FOrderOverlays(*this, background, fObjectList);
    }
    Draw();
    if (FOnPaint)
        FOnPaint(*this);
}

void TDrawSpace2D::PaintOwnCanvas(QPainter& canvas) {
    SetCanvas(&canvas);
    // Needed because SetCanvas with a real painter clears own-canvas mode; here the device area
    // should follow the control size.
    fUsingOwnCanvas = true;
    try {
        Paint();
    } catch (...) {
        // The painter pointer is dropped even on failure, so the space never keeps a painter past
        // this call.
        SetCanvas(nullptr);
        throw;
    }
    SetCanvas(nullptr);
}

void TDrawSpace2D::RequestRepaint() {
    if (FOnRequestRepaint)
        FOnRequestRepaint();
}

void TDrawSpace2D::AddToBackground(TBackDropBaseDrawingObject* obj) {
    if (obj != nullptr)
        fBackground.push_back(obj);
}

void TDrawSpace2D::InsertBackGround(int index, TBackDropBaseDrawingObject* obj) {
    if (obj == nullptr)
        return;
    // Indices are clamped to 0..count-1, so an index at or beyond the count inserts before the
    // last item; an empty list inserts at 0.
    const int last = std::max(0, BackgroundItemCount() - 1);
    index = std::clamp(index, 0, last);
    fBackground.insert(fBackground.begin() + index, obj);
}

void TDrawSpace2D::RemoveBackground(TBackDropBaseDrawingObject* obj) {
    // Removes every occurrence without deleting it; the caller keeps ownership.
    fBackground.erase(std::remove(fBackground.begin(), fBackground.end(), obj), fBackground.end());
}

TBackDropBaseDrawingObject* TDrawSpace2D::BackgroundGetItem(int index) const {
    if (index < 0 || index >= BackgroundItemCount())
        return nullptr;
    return fBackground[static_cast<std::size_t>(index)];
}

void TDrawSpace2D::BackgroundMoveto(TBackDropBaseDrawingObject* obj, int index) {
    const auto it = std::find(fBackground.begin(), fBackground.end(), obj);
    if (it == fBackground.end() || index < 0 || index >= BackgroundItemCount())
        return;
    // Swaps with the item at index instead of shifting the items in between.
    std::iter_swap(it, fBackground.begin() + index);
}

TBackDropBaseDrawingObject* TDrawSpace2D::GetBackgroundByName(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    // The first item whose display name matches without regard to case wins.
    for (TBackDropBaseDrawingObject* obj : fBackground)
        if (QString::fromStdString(obj->GetDisplayName()).compare(wanted, Qt::CaseInsensitive) == 0)
            return obj;
    return nullptr;
}

void TDrawSpace2D::ClearBackground() {
    for (TBackDropBaseDrawingObject* obj : fBackground)
        delete obj;
    fBackground.clear();
}

void TDrawSpace2D::RemoveDeletedBackground() {
    // stable_partition keeps the surviving layers in drawing order; the flagged ones end up at the
    // tail, where they are deleted and erased.
    auto it = std::stable_partition(fBackground.begin(), fBackground.end(),
                                    [](const TBackDropBaseDrawingObject* o) { return !o->deletelayer; });
    for (auto d = it; d != fBackground.end(); ++d)
        delete *d;
    fBackground.erase(it, fBackground.end());
}

// ---------------------------------------------------------------------------------------------------
// TTransform

namespace {
std::int32_t ClampedRound(double v) {
    constexpr double lim = 2147483647.0;
    // Clamping first keeps huge or infinite values from overflowing int; the lower limit is
    // -2147483647.
    return RoundEvenInt(std::clamp(v, -lim, lim));
}
} // namespace

std::int32_t TTransform::Tran_X(double x) const {
    // Offset from minx, scaled, then shifted to the left device edge.
    return ClampedRound(scale_x * (x - minx)) + left_edge;
}

std::int32_t TTransform::Tran_Y(double y) const {
    // y is flipped: maxy lands on top_edge. With miny 0, maxy 10, scale_y 10 and top_edge 5, y =
    // 10 gives 5 and y = 0 gives 105.
    return ClampedRound(scale_y * (maxy - y)) + top_edge;
}

// Device units per world unit for the current zoom window, with width/10 and height/10 when the
// window is flat. Uniform scaling takes the smaller factor so the window fits on both axes. Pan
// steps are a hundredth of the part of the full extent outside the window: full 0..100 with window
// 20..70 gives dx_pan 0.5, and Reset_Zoom makes them 0.
void TTransform::Calc_Scale() {
    double a = 0;
    double b = 0;
    if (maxx - minx == 0 || maxy - miny == 0) {
        a = width / 10.0;
        b = height / 10.0;
    } else {
        a = width / (maxx - minx);
        b = height / (maxy - miny);
    }
    if (fUniformScale) {
        scale_val = std::min(a, b);
        scale_x = scale_y = scale_val;
    } else {
        scale_x = a;
        scale_y = b;
    }
    dx_pan = ((rmaxx - rminx) - (maxx - minx)) / 100.0;
    dy_pan = ((rmaxy - rminy) - (maxy - miny)) / 100.0;
}

void TTransform::Set_Extent_MinMax(double aMinX, double aMinY, double aMaxX, double aMaxY) {
    // Only the full extent is set; neither setter recomputes the scale, so Calc_Scale or
    // Reset_Zoom must follow.
    rminx = aMinX;
    rminy = aMinY;
    rmaxx = aMaxX;
    rmaxy = aMaxY;
}

void TTransform::Set_MinMax(double aMinX, double aMinY, double aMaxX, double aMaxY) {
    minx = aMinX;
    miny = aMinY;
    maxx = aMaxX;
    maxy = aMaxY;
}

void TTransform::Reset_Zoom() {
    Set_MinMax(rminx, rminy, rmaxx, rmaxy);
    Calc_Scale();
}

void TTransform::CopyTo(TTransform& t) const {
    // Copies the scale, pan, device edges and both extents.
    t.fUniformScale = fUniformScale;
    t.scale_x = scale_x;
    t.scale_y = scale_y;
    t.scale_val = scale_val;
    t.dx_pan = dx_pan;
    t.dy_pan = dy_pan;
    t.left_edge = left_edge;
    t.top_edge = top_edge;
    t.width = width;
    t.height = height;
    t.rminx = rminx;
    t.rmaxx = rmaxx;
    t.rminy = rminy;
    t.rmaxy = rmaxy;
    t.minx = minx;
    t.miny = miny;
    t.maxx = maxx;
    t.maxy = maxy;
}

// ---------------------------------------------------------------------------------------------------

int GetLogicalHeight(TDrawSpace2D& space, int height, const QString& fontName) {
    // A font asked for by its cell height measures exactly that height, so the device height needs no
    // measuring: only its conversion to logical units, through the space's current mapping.
    Q_UNUSED(fontName);
    const bool wasLP = space.InLPMode();
    // Switching to device and back to logical mode refreshes the device area and reapplies the
    // mapping; the earlier mode is restored below.
    space.SetDPMode();
    space.SetLPMode();
    const QTransform t = space.LogicalToDevice();
    int result = 0;
    if (t.m22() != 0) {
        // Inverts the y mapping at the top and at height units below it and takes the rounded
        // distance; a scale of 1.5 turns a height of 15 into 10.
        const double y0 = (space.dTop - t.dy()) / t.m22();
        const double y1 = (space.dTop + height - t.dy()) / t.m22();
        result = std::abs(RoundEvenInt(y1) - RoundEvenInt(y0));
    }
    if (wasLP)
        space.SetLPMode();
    else
        space.SetDPMode();
    return result;
}

QPoint RotatePoint(QPoint point, QPoint centre, bool round, double angle) {
    // Positive angles turn from +x toward +y, which is clockwise on a y-down screen: (10,0) about
    // (0,0) by 90 gives (0,10). Without round, results are truncated toward zero.
    const double theta = angle * M_PI / 180.0;
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double rx = dx * std::cos(theta) - dy * std::sin(theta);
    const double ry = dx * std::sin(theta) + dy * std::cos(theta);
    auto r = [round](double v) { return round ? RoundEvenInt(v) : static_cast<int>(std::trunc(v)); };
    return QPoint(centre.x() + r(rx), centre.y() + r(ry));
}
