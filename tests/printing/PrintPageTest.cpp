// The page engine without a printer: box geometry from constraints, scaling to the paper, word
// wrapping, the text boxes and the bitmap export.
#include "printing/WindRosePages.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kDpi = 100; // one pixel per hundredth of an inch: inches read straight off the pixels

struct TBoxCase {
    const char* Name;
    double Left, Top, Width, Height; // inches on the page
};

void ExpectBoxes(TPrintFormDriver& page, const std::vector<TBoxCase>& cases) {
    page.SetResolution(kDpi, kDpi);
    page.ComputeScale();
    for (const TBoxCase& c : cases) {
        const TPrintBox* box = page.FindBox(c.Name);
        ASSERT_NE(box, nullptr) << c.Name;
        // Each edge is rounded on its own, so a computed size may be one pixel off the inch value.
        EXPECT_NEAR(box->getBoxleft(), c.Left * kDpi, 1) << c.Name;
        EXPECT_NEAR(box->getBoxtop(), c.Top * kDpi, 1) << c.Name;
        EXPECT_NEAR(box->getBoxWidth(), c.Width * kDpi, 1) << c.Name;
        EXPECT_NEAR(box->getBoxHeight(), c.Height * kDpi, 1) << c.Name;
    }
}

// Ten pixels a character, twenty a line: wrapping results can be read off the character counts.
class TFixedMetric : public TTextMetric {
public:
    int TextWidth(const QString& str) const override { return 10 * int(str.size()); }
    int TextHeight(const QString&) const override { return 20; }
};

QStringList Wrap(const QString& text, int width) {
    QStringList lines;
    TTextWrapper(std::make_unique<TFixedMetric>(), width).WrapText(text, lines);
    return lines;
}

// Dark pixels of an image inside a rectangle.
int DarkPixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST(WindRosePageLayout, PortraitBoxesOnLetterMatchTheInchTables) {
    auto page = CreateWindRosePage(PagePortrait);
    EXPECT_EQ(page->PageWidth(), 8.5);
    EXPECT_EQ(page->PageHeight(), 11.0);
    ExpectBoxes(*page, {
                           {"lblTitle1", 0.75, 0.75, 7.0, 0.5},
                           {"boxDisplay1", 5.25, 0.75, 2.5, 0.5},
                           {"MainDSpaceBox1", 1.25, 1.35, 5.19, 6.6},
                           {"RampDSpaceBox1", 6.44, 5.75, 1.12, 2.3},
                           {"boxComment1", 0.75, 8.25, 1.75, 2.0},
                           {"boxDateTime1", 2.5, 8.25, 1.75, 1.0},
                           {"boxCalmWinds1", 2.5, 9.25, 1.75, 0.5},
                           {"boxAvgWind1", 2.5, 9.75, 1.75, 0.5},
                           {"boxCompany1", 4.25, 8.25, 3.5, 0.5},
                           {"boxModeler1", 4.25, 8.75, 1.75, 0.5},
                           {"boxHours1", 4.25, 9.25, 1.75, 0.5},
                           {"lblDate1", 4.25, 9.75, 1.75, 0.5},
                           {"boxLogo1", 6.0, 8.75, 1.75, 1.0},
                           {"lblProjNum1", 6.0, 9.75, 1.75, 0.5},
                       });
}

TEST(WindRosePageLayout, LandscapeBoxesOnLetterMatchTheInchTables) {
    auto page = CreateWindRosePage(pageLandScape);
    EXPECT_EQ(page->PageWidth(), 11.0);
    EXPECT_EQ(page->PageHeight(), 8.5);
    ExpectBoxes(*page, {
                           {"lbltitle2", 0.75, 0.75, 7.75, 0.5},
                           {"boxDisplay2", 6.0, 0.75, 2.5, 0.5},
                           {"boxComment2", 8.5, 0.75, 1.75, 3.6},
                           {"MainDSpaceBox2", 1.05, 1.45, 5.97, 6.1},
                           {"RampDSpaceBox2", 7.21, 5.15, 1.1, 2.4},
                           {"boxDateTime2", 8.5, 2.6, 1.75, 0.75},
                           {"boxHours2", 8.5, 3.35, 0.875, 0.5},
                           {"boxCalmWinds2", 9.375, 3.35, 0.875, 0.5},
                           {"boxAvgWind2", 8.5, 3.85, 1.75, 0.5},
                           {"boxCompany2", 8.5, 4.35, 1.75, 0.9},
                           {"boxModeler2", 8.5, 5.25, 1.75, 0.5},
                           {"lblDate2", 8.5, 5.75, 1.75, 0.5},
                           {"boxLogo2", 8.5, 6.25, 1.75, 1.0},
                           {"lblProjNum2", 8.5, 7.25, 1.75, 0.5},
                       });
}

TEST(WindRosePageLayout, A4PaperScalesLengthsAndFonts) {
    auto page = CreateWindRosePage(PagePortrait);
    page->SetPaperSize(QPageSize(QPageSize::A4));
    page->SetResolution(kDpi, kDpi);
    page->ComputeScale();
    EXPECT_NEAR(page->PageWidth(), 8.27, 0.005);
    EXPECT_NEAR(page->PageHeight(), 11.69, 0.005);
    EXPECT_NEAR(page->fscaleX, 0.973, 0.0005);
    EXPECT_NEAR(page->fscaleY, 1.063, 0.0005);
    EXPECT_EQ(page->ScaledFontSize(9), 8);
    EXPECT_EQ(page->ScaledFontSize(12), 11);
    // Margins and box sizes scale by axis: 0.75 in becomes 0.73 in across and 0.80 in down.
    const TPrintBox* title = page->FindBox("lblTitle1");
    EXPECT_EQ(title->getBoxleft(), std::lround(0.75 * page->fscaleX * kDpi));
    EXPECT_EQ(title->getBoxtop(), std::lround(0.75 * page->fscaleY * kDpi));
    EXPECT_EQ(title->getBoxHeight(), std::lround(0.5 * page->fscaleY * kDpi));
    EXPECT_EQ(page->FindBox("boxLogo1")->getBoxWidth(), std::lround(1.75 * page->fscaleX * kDpi));
    // The title block still ends on the bottom margin.
    const TPrintBox* project = page->FindBox("lblProjNum1");
    EXPECT_EQ(project->getBoxtop() + project->getBoxHeight(), page->PixelBottomMargin());

    // Landscape A4 swaps the axes; holding the frame size caps both factors at 1.
    auto landscape = CreateWindRosePage(pageLandScape);
    landscape->SetPaperSize(QPageSize(QPageSize::A4));
    landscape->ComputeScale();
    EXPECT_NEAR(landscape->fscaleX, 1.063, 0.0005);
    EXPECT_NEAR(landscape->fscaleY, 0.973, 0.0005);
    landscape->HoldFrameSize = true;
    landscape->ComputeScale();
    EXPECT_EQ(landscape->fscaleX, 1.0);
    EXPECT_NEAR(landscape->fscaleY, 0.973, 0.0005);
}

TEST(PrintBoxConstraints, ChainsFallbacksAndErrors) {
    TPrintFormDriver page;
    page.SetMargins(1.0);
    page.SetResolution(kDpi, kDpi);
    page.ComputeScale();
    auto& a = page.AddBox<TPrintBox>("a");
    a.BoxWidth = a.BoxHeight = 2;
    a.ConstraintVert = MarginBottom;
    auto& b = page.AddBox<TPrintBox>("b");
    b.BoxWidth = b.BoxHeight = 1;
    b.ConstraintVert = OnTopOf;
    b.ConstraintVertBox = &a;
    b.ConstraintHoriz = ToRightOf;
    b.ConstraintHorizBox = &a;
    auto& c = page.AddBox<TPrintBox>("c");
    c.BoxWidth = 0.5;
    c.BoxHeight = 0.5;
    c.ConstraintVert = OnTopOf;
    c.ConstraintVertBox = &b;
    c.ConstraintHoriz = ToRightOf;
    c.ConstraintHorizBox = &b;
    // c's top comes from b's, which comes from a's, which comes from the bottom margin (10 in).
    EXPECT_EQ(a.getBoxtop(), 800);
    EXPECT_EQ(b.getBoxtop(), 700);
    EXPECT_EQ(c.getBoxtop(), 650);
    EXPECT_EQ(c.getBoxleft(), 400);

    // A width constraint that comes out negative (the reference lies to the left) keeps BoxWidth.
    auto& d = page.AddBox<TPrintBox>("d");
    d.BoxWidth = 1.5;
    d.ConstraintHoriz = ToRightOf;
    d.ConstraintHorizBox = &b;
    d.ConstraintWidth = ToLeftOf;
    d.ConstraintWidthBox = &a;
    EXPECT_EQ(d.getBoxWidth(), 150);
    d.ConstraintWidth = MarginRight;
    EXPECT_EQ(d.getBoxWidth(), 750 - 400);

    // Removing a reference box at run time puts its dependants at 0.
    page.RemoveBox(&b);
    EXPECT_EQ(c.getBoxtop(), 0);
    EXPECT_EQ(c.getBoxleft(), 0);
    EXPECT_EQ(c.getBoxWidth(), 50);

    // A box needs a position in both directions.
    c.ConstraintHoriz = noHConstraint;
    try {
        c.getBoxleft();
        FAIL() << "no error";
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Assertion Failed: getBoxLeft - noHConstraint not allowed");
    }
    c.ConstraintHoriz = MarginLeft;
    c.ConstraintVert = noVConstraint;
    EXPECT_THROW(c.getBoxtop(), EAssertionFailed);

    // Boxes that place each other end in an error, not in a crash.
    auto& e = page.AddBox<TPrintBox>("e");
    auto& f = page.AddBox<TPrintBox>("f");
    e.ConstraintHoriz = ToRightOf;
    e.ConstraintHorizBox = &f;
    f.ConstraintHoriz = ToRightOf;
    f.ConstraintHorizBox = &e;
    EXPECT_THROW(e.getBoxleft(), EPrintPage);
}

TEST(TextWrapper, WordsBlanksAndLongWords) {
    const struct {
        const char* Text;
        int Width;
        QStringList Expected;
    } cases[] = {
        {"", 50, {""}},
        {"abc", 50, {"abc"}},
        {"abc def", 50, {"abc ", "def"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},         // a long word is split between characters
        {"ab abcdefghijkl", 50, {"ab ", "abcde", "fghij", "kl"}}, // the line before it is emitted first
        {"abcd      ef", 50, {"abcd      ", "ef"}},            // blanks that overflow end their line
        {"ab cd ef gh", 50, {"ab cd ", "ef gh"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(QString::fromLatin1(c.Text), c.Width), c.Expected) << c.Text;
}

TEST(PrintBoxDrawing, TextStaysInsideItsBoxAndAMissingFontStillPrints) {
    TPrintFormDriver page;
    page.SetMargins(0.5);
    page.fDrawPageBorder = page.fDrawPageShadow = false;
    auto& label = page.AddBox<TLabelBox>("label");
    label.BoxWidth = 1.0;
    label.BoxHeight = 0.5;
    label.SetEdges(false, false, false, false);
    label.labelPosHorz = hLabelLeft;
    label.BoxFont = {QStringLiteral("No Such Font Kavrel"), 12, 0, clGraphBlack};
    label.BoxText = QStringLiteral("A text wider than its box");
    auto& memo = page.AddBox<TMemoBox>("memo");
    memo.BoxWidth = 1.0;
    memo.BoxHeight = 0.5;
    memo.ConstraintVert = MarginBottom;
    memo.labelPosVert = vLabelTop;
    memo.BoxFont = TPrintFont::Regular(10);
    memo.BoxLines = QStringList{QStringLiteral("one two three four five six seven eight nine ten eleven twelve")};
    auto& tiny = page.AddBox<TMemoBox>("tiny");
    tiny.BoxWidth = 1.0;
    tiny.BoxHeight = 0.01;
    tiny.ConstraintHoriz = MarginRight;
    tiny.BoxLines = QStringList{QStringLiteral("first"), QStringLiteral("second")};

    const QImage image = page.RenderToBitmap(850); // 100 dpi
    ASSERT_EQ(image.size(), QSize(850, 1100));
    const QRect box(50, 50, 100, 50);
    EXPECT_TRUE(QFontDatabase::families().contains(ResolvePrintFontFamily(label.BoxFont.Name)));
    EXPECT_GT(DarkPixels(image, box), 20) << "the substitute font printed the text";
    EXPECT_EQ(DarkPixels(image, QRect(151, 40, 500, 80)), 0) << "shrunk to the box, nothing right of it";
    // The memo wraps to its width and keeps only the lines that fit its half inch.
    EXPECT_GE(memo.LastDrawnLines.size(), 2);
    EXPECT_LT(memo.LastDrawnLines.size(), 6);
    EXPECT_TRUE(memo.LastDrawnLines.join(QString()).startsWith(QStringLiteral("one two")));
    EXPECT_EQ(DarkPixels(image, QRect(151, 1000, 600, 60)), 0) << "wrapped, not drawn past the box";
    // A box too low for any line shows none rather than printing over its neighbours.
    EXPECT_TRUE(tiny.LastDrawnLines.isEmpty()) << tiny.LastDrawnLines.join(QLatin1Char('|')).toStdString();
}

TEST(PrintBoxDrawing, PictureAndDrawingSpaceAreas) {
    TPrintFormDriver page;
    page.SetResolution(72, 72);
    page.ComputeScale();
    auto& logo = page.AddBox<TPicturePrintBox>("logo");
    logo.SetMarginPercent(5);
    logo.SetMarginPercent(60); // outside 0..50: ignored
    EXPECT_EQ(logo.MarginPercent(), 5);

    auto& rose = page.AddBox<TDrawSpaceBox>("rose");
    rose.BoxWidth = 4;
    rose.BoxHeight = 3;
    rose.ImagePosVert = vimageTop;
    rose.ImagePosHorz = hImageNull;
    EXPECT_EQ(rose.ImageRect().size(), QSize(216, 216)) << "the square of the smaller side";
    rose.HasAxes = true;
    EXPECT_EQ(rose.ImageRect().size(), QSize(216 - 36, 216 - 36)) << "four 9-point units kept for axes";
    rose.Stretch = true;
    EXPECT_EQ(rose.ImageRect().size(), QSize(288, 216));
}

TEST(PageExport, BitmapSizeFollowsThePageAndIsBounded) {
    auto page = CreateWindRosePage(PagePortrait);
    const QImage image = page->RenderToBitmap(960);
    EXPECT_EQ(image.size(), QSize(960, 1242));
    EXPECT_EQ(std::lround(image.dotsPerMeterX() * 0.0254), 113);
    for (int width : {0, -5, kMaxPageBitmapWidth + 1}) {
        try {
            page->RenderToBitmap(width);
            ADD_FAILURE() << width;
        } catch (const EPrintPage& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(width)), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(page->SaveToFile("/no/such/folder/page.pdf"), EPrintPage);
    EXPECT_THROW(page->SaveToFile("page.doc"), EPrintPage);
}
