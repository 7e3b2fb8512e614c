// The print page engine: a page (TPrintFormDriver) holding rectangular boxes (TPrintBox and its
// descendants) that are placed by constraints in inches on a US Letter reference page and scaled with
// the real paper. One page object draws on any QPainter, so the printer, PDF, PNG/BMP, SVG and the
// preview all show the same page.
//
// How to use it (the preview window, the command-line tool and the File > Print commands all do this):
//
//     std::unique_ptr<TPrintFormDriver> page = CreateWindRosePage(PagePortrait);   // WindRosePages.h
//     page->SetPaperSize(QPageSize(QPageSize::A4));     // none set: the Letter reference page
//     page->SaveToPdf("page.pdf");                      // vector PDF at 1200 dpi
//     page->SaveToSvg("page.svg");  page->SaveToBitmap("page.png", 1200);
//     page->Print(printer);                             // a QPrinter, native or PDF; full-page coordinates
//     page->PaintPreview(painter, widgetRect);          // preview: the page fitted into a rectangle
//     page->DrawPage(painter, 300, 300);                // any painter whose units are pixels at 300 dpi
//
// Lengths: every box size, offset and margin is in inches on the reference page (8.5 x 11 portrait,
// 11 x 8.5 landscape). A render sets the scale factors fscaleX = PageWidth / 8.5 (11 landscape) and
// fscaleY = PageHeight / 11 (8.5 landscape); box lengths are multiplied by them and font sizes by the
// smaller one, truncated to whole points. Device pixels = Round(resolution x inches).
//
// Resolution of a render: ResolutionOverride when positive, else 1200 when the render draws the
// high-resolution page picture (MakeMetafile), else the painter device's logical dpi, 96 without one.
//
// Box geometry is computed on demand through the reference boxes every time it is asked for; a box that
// names a missing reference box is placed at 0. Errors are EPrintPage (an Exception of services/Errlog.h)
// with the context of every level they pass.
#pragma once

#include "graphics/ds2d.h"
#include "services/Errlog.h"

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPicture>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class TPrintFormDriver;

class EPrintPage : public Exception {
public:
    using Exception::Exception;
};

enum HorizontalBoxPos { MarginLeft, MarginRight, ToLeftOf, ToRightOf, noHConstraint };
enum VerticalBoxPos { MarginTop, MarginBottom, OnTopOf, OnBottomOf, noVConstraint };
enum PageOrientation { PagePortrait, pageLandScape };
enum PageUnits { English, Metric };
enum vLabelPos { vLabelTop, vLabelCenter, vLabelBottom, vLabelCenterC };
enum hLabelPos { hLabelLeft, hLabelCenter, hLabelRight };
enum vImagePos { vImageNull, vimageTop, vimageCenter, vImageBottom };
enum hImagePos { hImageNull, hImageLeft, hImageCenter, hImageRight };

// Reference page, inches.
constexpr double kLetterShortSide = 8.5;
constexpr double kLetterLongSide = 11.0;
// Largest bitmap side of a page export, pixels: far above any print use, far below exhausting memory.
constexpr int kMaxPageBitmapWidth = 20000;

// A box font as the preferences store it. Size in points before the page scaling; Style bits 1 bold,
// 2 italic, 4 underline, 8 strike-out; Color 0x00BBGGRR.
struct TPrintFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    int Style = 0;
    TGraphColor Color = clGraphBlack;

    static TPrintFont Bold(int aSize) { return {QStringLiteral("Arial"), aSize, 1, clGraphBlack}; }
    static TPrintFont Regular(int aSize) { return {QStringLiteral("Arial"), aSize, 0, clGraphBlack}; }
    bool operator==(const TPrintFont&) const = default;
};

// The family a font name resolves to: the name itself when it is installed, otherwise one that is (a
// page never draws a blank box because a font is missing).
QString ResolvePrintFontFamily(const QString& aName);

// Text measurement for the word wrapper.
class TTextMetric {
public:
    virtual ~TTextMetric() = default;
    virtual int TextWidth(const QString& str) const = 0;
    virtual int TextHeight(const QString& str) const = 0;
};

// Measures with a font on a paint device (nullptr: the font's own metrics).
class TTextMetric_Canvas : public TTextMetric {
public:
    TTextMetric_Canvas(const QFont& aFont, QPaintDevice* aDevice = nullptr);
    int TextWidth(const QString& str) const override;
    int TextHeight(const QString& str) const override;

private:
    QFont fFont;
    QPaintDevice* fDevice;
};

// Word wrapping to a line length in pixels. Tokens are runs of blanks or of other characters; a word
// longer than the line is split between characters; a run of blanks that overflows stays at the end of
// the line it ends. An empty input gives one empty line.
class TTextWrapper {
public:
    TTextWrapper(std::unique_ptr<TTextMetric> textMetrics, int linewidth);
    void WrapText(const QString& inputText, QStringList& wrappedLines) const;
    int flineLength;

private:
    std::unique_ptr<TTextMetric> fMetric;
};

// A positioned box. Sizes and offsets in inches; the getters return device pixels of the page's current
// render.
class TPrintBox {
public:
    TPrintBox(TPrintFormDriver& aParent, std::string aName);
    virtual ~TPrintBox() = default;
    TPrintBox(const TPrintBox&) = delete;
    TPrintBox& operator=(const TPrintBox&) = delete;

    std::string Name;
    double BoxWidth = 0;
    double BoxHeight = 0;
    HorizontalBoxPos ConstraintHoriz = MarginLeft;
    TPrintBox* ConstraintHorizBox = nullptr;
    VerticalBoxPos ConstraintVert = MarginTop;
    TPrintBox* ConstraintVertBox = nullptr;
    HorizontalBoxPos ConstraintWidth = noHConstraint;
    TPrintBox* ConstraintWidthBox = nullptr;
    VerticalBoxPos ConstraintHeight = noVConstraint;
    TPrintBox* ConstraintHeightBox = nullptr;
    bool ShowBox = true; // draw the content (caption, text, picture)
    bool DrawTop = true, DrawRight = true, DrawBottom = true, DrawLeft = true;
    bool PrintBoxVisible = true; // draw the box at all
    TGraphColor Color = clGraphNone;
    std::function<void(TPrintBox&, QPainter&, int left, int top, int width, int height)> OnDrawBox;
    std::string Ini_Section, Ini_Key; // kept; the program's pages leave them empty
    double fscaleX = 1;
    double fscaleY = 1;

    void SetEdges(bool aTop, bool aRight, bool aBottom, bool aLeft);

    // Draws the box on the page's current canvas (frame, then content).
    virtual void Draw();
    // Empties the box's text or picture.
    virtual void Blank() {}
    virtual int getBoxleft() const;
    virtual int getBoxtop() const;
    virtual int getBoxWidth() const;
    virtual int getBoxHeight() const;
    QRect BoxRect() const { return QRect(getBoxleft(), getBoxtop(), getBoxWidth(), getBoxHeight()); }
    // The frame rectangle clipped to the margins.
    virtual QRect CalculateAdjustedBox() const;
    virtual const char* ClassName() const { return "TPrintBox"; }

    TPrintFormDriver& Parent() const { return fParent; }

protected:
    // The frame: fill, the four edges, OnDrawBox.
    void DrawFrame();
    // A font scaled for the current render, as a pixel-sized QFont.
    QFont ScaledFont(const TPrintFont& aFont) const;
    int XPix(double inches) const;
    int YPix(double inches) const;

    TPrintFormDriver& fParent;

private:
    friend class TPrintFormDriver;
    mutable int fDepth = 0; // guards against reference cycles
};

// A box with a caption in its top-left corner.
class TCaptionBox : public TPrintBox {
public:
    using TPrintBox::TPrintBox;
    QString CaptionText;
    TPrintFont CaptionFont = TPrintFont::Regular(6);
    double CaptionOffsetTop = 0.03125;
    double CaptionOffsetLeft = 0.0625;
    hLabelPos CaptionAlign = hLabelLeft;
    vLabelPos labelPosVert = vLabelCenter;
    hLabelPos labelPosHorz = hLabelCenter;
    double labelOffsetTop = 0;
    double labelOffsetLeft = 0.0625;

    void Draw() override;
    const char* ClassName() const override { return "TCaptionBox"; }

protected:
    // Height of the caption block above the text for vLabelCenterC: caption offset + caption height.
    int CaptionReserve() const;
    void DrawCaption();
};

// The smallest text a printed page carries, in points on the paper: a text that does not fit its box is
// drawn smaller down to this size (or its own size when that is smaller), and then cut with an ellipsis.
constexpr double kPrintTextFloorPoints = 6.0;

// Lines of text fitted into a width x height area: wrapped at the font's size, then, while they do not
// fit, at a smaller size down to aFloorPixels, then cut after the last line that fits, that line ending
// in an ellipsis. A single line (aWrap false) is only shrunk and cut. No line is wider than aWidth and
// the block is never higher than aHeight (none at all when not even one line fits).
struct TFittedText {
    QFont Font;
    QStringList Lines;
    int LineHeight = 0;
    bool Cut = false;
};
TFittedText FitTextInBox(const QStringList& aParagraphs, QFont aFont, int aWidth, int aHeight, int aFloorPixels,
                         int aLineSpace = 0, bool aWrap = true);

// One line of text. Text wider than the box is drawn in a smaller font, down to the floor, and then cut
// with an ellipsis; never past the box.
class TLabelBox : public TCaptionBox {
public:
    using TCaptionBox::TCaptionBox;
    QString BoxText;
    TPrintFont BoxFont = TPrintFont::Regular(8);

    void Draw() override;
    void Blank() override { BoxText.clear(); }
    const char* ClassName() const override { return "TLabelBox"; }
};

// Lines of text, each wrapped to the box width and fitted into the box (FitTextInBox).
class TMemoBox : public TCaptionBox {
public:
    using TCaptionBox::TCaptionBox;
    QStringList BoxLines;
    TPrintFont BoxFont = TPrintFont::Regular(8);
    double LineSpace = 0; // inches added between lines
    double TextRightReserve = 0; // inches at the right kept free of text (a box drawn over this one)
    // A box drawn over the lower part of this one: the text ends above its top.
    TPrintBox* TextBottomBox = nullptr;

    void Draw() override;
    void Blank() override { BoxLines.clear(); }
    const char* ClassName() const override { return "TMemoBox"; }
    // The wrapped lines the last Draw put on the page.
    QStringList LastDrawnLines;
};

// A one-line label just outside a margin (the maker's line under the page).
class THorizMarginLabel : public TPrintBox {
public:
    using TPrintBox::TPrintBox;
    QString labelText;
    TPrintFont LabelFont = TPrintFont::Regular(6);
    HorizontalBoxPos posHorz = MarginLeft;
    VerticalBoxPos posVert = MarginBottom;

    void Draw() override;
    void Blank() override { labelText.clear(); }
    const char* ClassName() const override { return "THorizMarginLabel"; }
};

// A box showing a picture, fitted with its aspect ratio into the image area.
class TGraphicPrintBox : public TPrintBox {
public:
    using TPrintBox::TPrintBox;
    bool Stretch = false;
    bool ImageBorder = true;
    vImagePos ImagePosVert = vImageBottom;
    hImagePos ImagePosHorz = hImageLeft;
    std::function<void(TGraphicPrintBox&, QPainter&, const QRect&)> OnFillGraphic;

    int MarginPercent() const { return fMarginPercent; }
    // Values outside 0..50 are ignored.
    void SetMarginPercent(int aValue);

    void Draw() override;
    void Blank() override { Clear(); }
    virtual void FillGraphic(const QRect& aArea) {}
    virtual void Clear();
    virtual QSize GraphicSize() const { return {}; }
    virtual void DrawGraphic(QPainter& aCanvas, const QRect& aTarget) {}
    const char* ClassName() const override { return "TGraphicPrintBox"; }
    // The image area before the inset, device pixels.
    QRect ImageArea() const;
    // Where the graphic was drawn by the last Draw (empty when nothing was).
    QRect LastGraphicRect;

protected:
    int fMarginPercent = 3;
};

// The graphic is a vector picture drawn by OnFillGraphic when empty.
class TMetaFilePrintBox : public TGraphicPrintBox {
public:
    using TGraphicPrintBox::TGraphicPrintBox;
    QPicture Graphic;
    void FillGraphic(const QRect& aArea) override;
    void Clear() override;
    QSize GraphicSize() const override;
    void DrawGraphic(QPainter& aCanvas, const QRect& aTarget) override;
    const char* ClassName() const override { return "TMetaFilePrintBox"; }
};

// The graphic is a picture loaded from a file (the logo).
class TPicturePrintBox : public TGraphicPrintBox {
public:
    using TGraphicPrintBox::TGraphicPrintBox;
    QImage Graphic;
    QString FileName;
    // Loads the picture; a file that cannot be read leaves the box empty and returns false.
    bool LoadFromFile(const QString& aFileName);
    void Clear() override;
    QSize GraphicSize() const override { return Graphic.size(); }
    void DrawGraphic(QPainter& aCanvas, const QRect& aTarget) override;
    const char* ClassName() const override { return "TPicturePrintBox"; }
};

// Shows a drawing space (the wind rose or its legend) in its image square; the space is only borrowed.
class TDrawSpaceBox : public TPrintBox {
public:
    using TPrintBox::TPrintBox;
    TDrawSpace2D* drawSpace = nullptr;
    bool Stretch = false;
    bool ImageBorder = true;
    bool HasAxes = false; // a space with axes keeps 4 x 9 points for them
    vImagePos ImagePosVert = vImageBottom;
    hImagePos ImagePosHorz = hImageLeft;

    void Draw() override;
    const char* ClassName() const override { return "TDrawSpaceBox"; }
    // The image rectangle in device pixels.
    QRect ImageRect() const;
};

// A map scale bar; the program's pages hide it and it draws only its frame.
class TScalePrintBox : public TPrintBox {
public:
    using TPrintBox::TPrintBox;
    const char* ClassName() const override { return "TScalePrintBox"; }
};

// The page. It owns its boxes and draws them in creation order.
class TPrintFormDriver {
public:
    TPrintFormDriver();
    ~TPrintFormDriver();
    TPrintFormDriver(const TPrintFormDriver&) = delete;
    TPrintFormDriver& operator=(const TPrintFormDriver&) = delete;

    double Marginleft = 0, Marginright = 0, Margintop = 0, Marginbottom = 0; // inches
    PageOrientation Orientation = PagePortrait;
    PageUnits Page_Units = English; // no effect
    TGraphColor ColorBorder = 0xF0F0F0;
    TGraphColor ColorPage = clGraphWhite;
    int BoxBorderThick = 1;
    bool ShowBorder = true;
    QString JobName;
    bool AllowZoom = true;
    bool HoldFrameSize = false; // caps both scale factors at 1
    // The margin (inches, every side) the boxes were laid out for; wider margins shrink the layout so it
    // still fits between them. 0: the boxes keep their size whatever the margins.
    double LayoutMargin = 0;
    std::function<void(TPrintFormDriver&, QPainter&)> OnBeforeDraw;
    double fscaleX = 1, fscaleY = 1;
    bool fDrawPageBorder = true, fDrawPageShadow = true;
    bool FMakePreview = true;
    QString fTitle1, fTitle2;
    // Process-wide in the original program; one per page here, which is all a page needs.
    int ResolutionOverride = 0; // dpi; 0 = off

    // Creates a box owned by the page (drawn after the boxes created before it).
    template <class T> T& AddBox(const std::string& aName) {
        auto box = std::make_unique<T>(*this, aName);
        T& ref = *box;
        fBoxes.push_back(std::move(box));
        return ref;
    }
    // Deletes a box; boxes that referred to it lose the reference (and are placed at 0).
    void RemoveBox(TPrintBox* aBox);
    TPrintBox* FindBox(const std::string& aName) const;
    template <class T> T* Box(const std::string& aName) const { return dynamic_cast<T*>(FindBox(aName)); }
    const std::vector<std::unique_ptr<TPrintBox>>& Boxes() const { return fBoxes; }
    void SetMargins(double aInches) { Marginleft = Marginright = Margintop = Marginbottom = aInches; }

    // Paper. Without one set, the reference page (no printer: 8.5 x 11).
    void SetPaperSize(const QPageSize& aSize) { fPaper = aSize; }
    void ClearPaperSize() { fPaper = QPageSize(); }
    const QPageSize& PaperSize() const { return fPaper; }
    double PageWidth() const;  // inches, with the orientation
    double PageHeight() const; // inches

    // Geometry of the current render.
    int XPixelPos(double length) const;
    int YPixelPos(double length) const;
    int PixelLeftMargin() const;
    int PixelRightMargin() const;
    int PixelTopMargin() const;
    int PixelBottomMargin() const;
    int ResolutionX() const { return fDpiX; }
    int ResolutionY() const { return fDpiY; }
    int BorderThickness() const { return BoxBorderThick; }
    bool IsPrinterOrPlotter() const { return fPrinter; }
    QPainter* driverCanvas() const { return fCanvas; }
    // Sets the scale factors from the page size and hands them to every box.
    void ComputeScale();
    // A font size in points as the page prints it: times the smaller scale factor, whole points.
    int ScaledFontSize(int aPoints) const;
    // The floor of a fitted text (kPrintTextFloorPoints) in device pixels of the current render.
    int TextFloorPixels() const;
    // Sets the resolution the getters use outside a render (tests and layout queries).
    void SetResolution(int aDpiX, int aDpiY);

    // Boxes drawn separately at the target's own resolution (pictures).
    void RegPrintBoxToDrawInSmallMF(TPrintBox* aBox);
    bool InSmallMF(const TPrintBox* aBox) const;

    // Draws the page on a painter whose units are device pixels at dpiX x dpiY with the page's top-left
    // corner at the origin (0: the painter device's logical dpi, or the override). Everything, or only
    // the boxes outside / inside the separate list.
    enum TBoxSet { bsAll, bsPicture, bsSeparate };
    void DrawPage(QPainter& aCanvas, int aDpiX = 0, int aDpiY = 0, bool aBackground = true,
                  TBoxSet aWhich = bsAll);
    // The page without the separate boxes, at aDpi (1200 by default), as a vector picture.
    QPicture MakeMetafile(int aDpi = 1200, bool aBackground = true);
    // The preview: the page fitted into aTarget (aspect kept, centred), from a cached 1200-dpi picture
    // that is rebuilt when FMakePreview is set; the separate boxes are drawn at the target's resolution.
    void PaintPreview(QPainter& aCanvas, const QRectF& aTarget);
    // The fitted page rectangle inside aTarget.
    QRectF FitPageRect(const QRectF& aTarget) const;

    // Prints one page on the printer, taking the paper and resolution from it (full-page coordinates).
    void Print(QPrinter& aPrinter);
    // Files. Each is written to a temporary file and renamed over the target only when complete; a
    // failure raises EPrintPage naming the file.
    void SaveToPdf(const std::string& aFileName);
    void SaveToSvg(const std::string& aFileName);
    // PNG or BMP (by extension) aWidth pixels wide; height = Round(width x PageHeight / PageWidth),
    // dpi = Round(width / PageWidth). Raises EPrintPage for a width outside 1..kMaxPageBitmapWidth.
    void SaveToBitmap(const std::string& aFileName, int aWidth);
    QImage RenderToBitmap(int aWidth);
    QSize BitmapSize(int aWidth) const;
    // The title of the page's files: the first title line, else the job's name.
    QString DocumentTitle() const;
    // .pdf, .svg, .png or .bmp by extension; aBitmapWidth for the bitmaps (0: 150 dpi).
    void SaveToFile(const std::string& aFileName, int aBitmapWidth = 0);

private:
    void BeginRender(QPainter* aCanvas, int aDpiX, int aDpiY, bool aPrinter);
    void EndRender();
    void DrawBoxes(TBoxSet aWhich);

    std::vector<std::unique_ptr<TPrintBox>> fBoxes;
    std::vector<TPrintBox*> fSMFList;
    QPageSize fPaper;
    QPainter* fCanvas = nullptr;
    bool fPrinter = false;
    int fDpiX = 96, fDpiY = 96;
    int fIdleDpiX = 96, fIdleDpiY = 96;
    QPicture fPreview;
};

// The paper of the user's locale: Letter where US customary measures are used, A4 elsewhere.
QPageSize LocalePaperSize();
