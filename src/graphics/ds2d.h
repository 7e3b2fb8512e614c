// Drawing space: a fixed logical coordinate space (8000 x 8000 by default) mapped onto any paint device
// with one uniform scale, the base class of everything drawn on it, the ordered object list, the
// world-to-logical transform and the point-rotation helper.
//
// Nothing here draws in device units: an object paints in logical units and the space maps them onto the
// device area, so the same code paints a window, an image, an SVG, a PDF page or a printer.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class TDrawSpace2D;

// Colours travel through the program as 0x00BBGGRR and become QColor only when painted.
using TGraphColor = std::uint32_t;
constexpr TGraphColor clGraphNone = 0x1FFFFFFF; // "no colour": the space leaves its background unpainted
constexpr TGraphColor clGraphBlack = 0x000000;
constexpr TGraphColor clGraphWhite = 0xFFFFFF;
constexpr TGraphColor clGraphRed = 0x0000FF;
constexpr TGraphColor clGraphNavy = 0x800000;

QColor GraphColorToQColor(TGraphColor color);
TGraphColor QColorToGraphColor(const QColor& color);

// Round half to even, as the floating-point unit does by default; every rounding of the rose uses it.
int RoundEvenInt(double value);

// A rectangle of four 32-bit logical coordinates (right and bottom are coordinates, not sizes).
struct TDsRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TDsRect&) const = default;
};

// Base of everything drawn on a drawing space.
class tdrawingobject {
public:
    tdrawingobject() = default;
    virtual ~tdrawingobject() = default;

    TDsRect boundingbox;
    void* objectdata = nullptr;
    bool needsBound = false;
    TGraphColor OLineColor = 255;
    TGraphColor OBrushColor = clGraphWhite;
    Qt::PenStyle OLineStyle = Qt::SolidLine;
    Qt::BrushStyle OBrushStyle = Qt::NoBrush;
    TGraphColor FLineColor = 255;
    TGraphColor FBrushColor = clGraphWhite;
    Qt::PenStyle FLineStyle = Qt::SolidLine;
    Qt::BrushStyle FBrushStyle = Qt::NoBrush;
    std::int32_t ObjectIndex = -1;
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    virtual TDsRect Bounds() const { return boundingbox; }
    // Paints the object in logical units; the space has the logical mapping selected on drawCanvas.
    virtual void Draw(QPainter& drawCanvas, TDrawSpace2D& space) {}
    virtual void Displace(std::int32_t x, std::int32_t y);
    virtual void ReSize(const TDsRect& newBBox) { boundingbox = newBBox; }
    virtual void SetExtent(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    virtual bool PointInside(std::int32_t x, std::int32_t y) const;
    virtual int NumPoints() const { return 4; }
    virtual QPoint GetPoint(int index) const;
    // Class name used in error texts.
    virtual const char* ClassName() const { return "tdrawingobject"; }

    void SetData(void* data) { objectdata = data; }
    void* GetData() const { return objectdata; }
    void SetLineColorAndStyle(TGraphColor color, Qt::PenStyle style);
    void GetLineColorAndStyle(TGraphColor& color, Qt::PenStyle& style) const;
    void SetBrushColorAndStyle(TGraphColor color, Qt::BrushStyle style);
    void GetBrushColorAndStyle(TGraphColor& color, Qt::BrushStyle& style) const;
};

// An ordered list of drawing objects; later items paint over earlier ones. It never owns its items.
class DrawingObjectList {
public:
    virtual ~DrawingObjectList() = default;

    tdrawingobject* CurrentObject = nullptr;
    std::int32_t ObjectIndex = 0; // counts insertions

    int Count() const { return static_cast<int>(fItems.size()); }
    tdrawingobject* Items(int index) const { return fItems.at(static_cast<std::size_t>(index)); }
    int IndexOf(const tdrawingobject* obj) const;
    void Clear();

    virtual void ToBack();
    virtual void ToFront();
    virtual void ForwardOne();
    virtual void BackwardOne();
    virtual void SetCurrent(tdrawingobject* obj);
    virtual void AddObject(tdrawingobject* obj);
    // Takes the current object out of the list and hands it to the caller, or nullptr.
    virtual tdrawingobject* RemoveCurrent();
    tdrawingobject* GetCurrent() const { return CurrentObject; }

protected:
    std::vector<tdrawingobject*> fItems;
};

// Base of background objects; nothing in this program creates one, the space only manages them.
class TBackDropBaseDrawingObject : public tdrawingobject {
public:
    std::string Name;
    bool drawlayer = true;
    bool deletelayer = false;

    void SetName(const std::string& name) { Name = name; }
    std::string GetName() const { return Name; }
    virtual std::string GetDisplayName() const { return Name; }
    const char* ClassName() const override { return "TBackDropBaseDrawingObject"; }
};

// The drawing space. It holds the logical extent, the device area it is fitted into and the two object
// lists, and paints them on whatever canvas it is given. The window control in graphics/ui/ only hands
// it its painter and size, so the screen goes through the same Draw as every other device.
class TDrawSpace2D {
public:
    TDrawSpace2D();
    ~TDrawSpace2D();
    TDrawSpace2D(const TDrawSpace2D&) = delete;
    TDrawSpace2D& operator=(const TDrawSpace2D&) = delete;

    QPoint lefttop{0, 0};
    QPoint rightbottom{8000, 8000};
    QPoint maxlefttop{0, 0};
    QPoint maxrightbottom{8000, 8000};
    std::int32_t dwidth = 0;
    std::int32_t dheight = 0;
    std::int32_t dleft = 0;
    std::int32_t dTop = 0;
    bool isLPMode = false;
    bool useKeepVisible = false;
    QPoint visiblePt;
    TGraphColor Color = clGraphWhite;

    std::function<void(TDrawSpace2D&)> FOnPaint;
    std::function<void(TDrawSpace2D&, DrawingObjectList&, DrawingObjectList*)> FOrderOverlays;
    // Called by RequestRepaint; the window control coalesces the requests into one repaint.
    std::function<void()> FOnRequestRepaint;

    // Foreground list (not owned).
    void SetObjectList(DrawingObjectList* list) { fObjectList = list; }
    DrawingObjectList* GetObjectList() const { return fObjectList; }
    DrawingObjectList* ObjectList() const { return fObjectList; }

    void SetLpExtent(QPoint aLeftTop, QPoint aRightBottom);
    void GetLpExtent(QPoint& aLeftTop, QPoint& aRightBottom) const;
    void SetMaxLpExtent(QPoint aLeftTop, QPoint aRightBottom);
    void GetMaxLpExtent(QPoint& aLeftTop, QPoint& aRightBottom) const;

    // Size of the window control in device pixels; the own canvas fills it.
    void SetControlSize(int width, int height);
    int Width() const { return fControlWidth; }
    int Height() const { return fControlHeight; }

    // Redirects drawing to a foreign canvas (image, SVG, PDF, printer); nullptr goes back to the own
    // canvas. The painter's current transform is the device coordinate system of the area.
    void SetCanvas(QPainter* canvas);
    QPainter* DCanvas() const { return fDrawCanvas; }
    bool UsesOwnCanvas() const { return fUsingOwnCanvas; }

    void SetLPMode();
    void SetDPMode();
    bool InLPMode() const { return isLPMode; }
    // Logical to device-area mapping (device units of the canvas's base coordinate system).
    QTransform LogicalToDevice() const;
    // Device rectangle the logical extent is fitted into: top-left anchored, aspect kept.
    QRect FittedDeviceRect() const;
    void DP2LP(QPoint* points, int count);
    void LP2DP(QPoint* points, int count);
    bool InsideMaxExtent(int x, int y);

    void Draw();
    void DrawThroughBitmap();
    // Paints on the window's own canvas: what the control's paint event calls.
    void PaintOwnCanvas(QPainter& canvas);
    void RequestRepaint();

    void AddToBackground(TBackDropBaseDrawingObject* obj);
    void InsertBackGround(int index, TBackDropBaseDrawingObject* obj);
    void RemoveBackground(TBackDropBaseDrawingObject* obj);
    int BackgroundItemCount() const { return static_cast<int>(fBackground.size()); }
    TBackDropBaseDrawingObject* BackgroundGetItem(int index) const;
    void BackgroundMoveto(TBackDropBaseDrawingObject* obj, int index);
    TBackDropBaseDrawingObject* GetBackgroundByName(const std::string& name) const;
    void ClearBackground();
    void RemoveDeletedBackground();

private:
    void RefreshDeviceArea();
    void Paint();

    DrawingObjectList* fObjectList = nullptr;
    std::vector<TBackDropBaseDrawingObject*> fBackground; // owned
    QPainter* fDrawCanvas = nullptr;
    bool fUsingOwnCanvas = true;
    QTransform fBaseTransform; // painter transform when the canvas was set: the device system
    int fControlWidth = 0;
    int fControlHeight = 0;
};

// World coordinates (doubles, y up) to logical integers (y down).
class TTransform {
public:
    TTransform() = default;
    virtual ~TTransform() = default;

    bool fUniformScale = true;
    double scale_x = 1, scale_y = 1, scale_val = 1, dx_pan = 0, dy_pan = 0;
    std::int32_t left_edge = 0, top_edge = 0, width = 0, height = 0;
    double rminx = 0, rmaxx = 100, rminy = 0, rmaxy = 100;
    double minx = 0, miny = 0, maxx = 100, maxy = 100;

    bool UniformScale() const { return fUniformScale; }
    void SetUniformScale(bool value) { fUniformScale = value; }

    virtual std::int32_t Tran_X(double x) const;
    virtual std::int32_t Tran_Y(double y) const;
    virtual void Calc_Scale();

    void Set_Width(std::int32_t n) { width = n; }
    void Set_Height(std::int32_t n) { height = n; }
    void Set_Left_Edge(std::int32_t n) { left_edge = n; }
    void Set_Top_Edge(std::int32_t n) { top_edge = n; }
    void Set_X_Extent_Min(double v) { rminx = v; }
    void Set_Y_Extent_Min(double v) { rminy = v; }
    void Set_X_Extent_Max(double v) { rmaxx = v; }
    void Set_Y_Extent_Max(double v) { rmaxy = v; }
    void Set_Extent_MinMax(double aMinX, double aMinY, double aMaxX, double aMaxY);
    double X_Extent_Min() const { return rminx; }
    double Y_Extent_Min() const { return rminy; }
    double X_Extent_Max() const { return rmaxx; }
    double Y_Extent_Max() const { return rmaxy; }
    void Set_X_Min(double v) { minx = v; }
    void Set_Y_Min(double v) { miny = v; }
    void Set_X_Max(double v) { maxx = v; }
    void Set_Y_Max(double v) { maxy = v; }
    void Set_MinMax(double aMinX, double aMinY, double aMaxX, double aMaxY);
    double X_Min() const { return minx; }
    double Y_Min() const { return miny; }
    double X_Max() const { return maxx; }
    double Y_Max() const { return maxy; }
    void Reset_Zoom();
    void CopyTo(TTransform& t) const;
    void CopyFrom(const TTransform& t) { t.CopyTo(*this); }
};

// Logical height matching a font of `height` device units on the space's current device area.
int GetLogicalHeight(TDrawSpace2D& space, int height, const QString& fontName);

// Rotates an integer point about an integer centre by `angle` degrees; positive turns clockwise on a
// y-down space, so rotating the point above the centre by a bearing points along that bearing.
QPoint RotatePoint(QPoint point, QPoint centre, bool round, double angle);
