// The wind rose page checked without eyes: every word the PDF carries (pdftotext -bbox) stays inside its
// box and on the paper, no two words of the page print over each other, and none is smaller than the
// floor, with the texts people really put there (long titles, long comments, a full title block).
#include "printing/WindRosePages.h"
#include "support/PdfWords.h"
#include "support/TempDir.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>


namespace {

// Every title block field is filled with long, realistic text, with six comment paragraphs and the
// logo turned on, so that each text box is pushed to its limit.
TWindRosePageOptions FullTitleBlock(const QString& aLogo) {
    TWindRosePageOptions o;
    o.Title1 = QStringLiteral("Wind rose of the meteorological station METRO OAKLAND INTERNATIONAL AIRPORT, "
                              "CALIFORNIA, for the air quality dispersion modelling of the north yard expansion");
    o.Title2 = QStringLiteral("Hourly surface observations 1971 to 2010, all hours, calms below 0.5 m/s");
    for (int i = 0; i < 6; ++i)
        o.Comments << QStringLiteral("Comment paragraph %1: the data were screened for missing hours and "
                                     "the calm threshold follows the guidance of the permitting agency.")
                          .arg(i + 1);
    o.CompanyName = QStringLiteral("Northern Environmental Consulting Engineers and Scientists Incorporated");
    o.ModelerName = QStringLiteral("Dr. Maximiliana Featherstonehaugh-Cholmondeley");
    o.ProjectNumber = QStringLiteral("NECES-2026-004711-REV-B");
    o.Date = QStringLiteral("12/13/2026");
    o.UseLogo = true;
    o.LogoFile = aLogo;
    return o;
}

// These are the figures printed in the page's data boxes: the data period, display settings,
// count, calms and average speed.
TWindRosePageData Figures() {
    TWindRosePageData d;
    d.DataPeriod = {QStringLiteral("Start Date: 1971-01-01 - 01:00"), QStringLiteral("End Date: 2010-12-31 - 24:00")};
    d.Display = {QStringLiteral("Wind Speed"), QStringLiteral("Direction (blowing from)")};
    d.TotalCount = QStringLiteral("350640 hrs.");
    d.CalmWinds = QStringLiteral("13.47%");
    d.AverageSpeed = QStringLiteral("3.88 m/s");
    return d;
}

} // namespace

TEST(PageLayoutCheck, NoTextOverprintsLeavesItsBoxOrFallsUnderTheFloor) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TempDir dir;
    const std::string logo = dir.File("logo.png");
    // A 300 by 150 logo is written to the temporary folder; the page needs a readable image file
    // for the logo box.
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QString::fromStdString(logo)));

    // The preview's Margin field runs from none to twice the default (1.5 inches at "200").
    for (const auto& [paper, orientation, margin] :
         std::vector<std::tuple<QPageSize::PageSizeId, PageOrientation, double>>{
             {QPageSize::Letter, PagePortrait, 0.75}, {QPageSize::Letter, pageLandScape, 0.75},
             {QPageSize::A4, PagePortrait, 0.75}, {QPageSize::A4, pageLandScape, 0.75},
             {QPageSize::Letter, PagePortrait, 1.5}, {QPageSize::Letter, pageLandScape, 1.5},
             {QPageSize::A4, PagePortrait, 1.5}, {QPageSize::A4, pageLandScape, 1.5},
             {QPageSize::Letter, PagePortrait, 0.0}, {QPageSize::A4, pageLandScape, 0.0}}) {
        {
            // The name labels every failure with its paper, orientation and margin. The cases
            // cover both papers and orientations at 0.75 and 1.5 inches, plus two with no margin.
            const std::string name = std::string(paper == QPageSize::A4 ? "A4 " : "Letter ") +
                                     (orientation == PagePortrait ? "portrait" : "landscape") + ", margin " +
                                     std::to_string(margin);
            auto page = CreateWindRosePage(orientation);
            page->SetPaperSize(QPageSize(paper));
            TWindRosePageOptions options = FullTitleBlock(QString::fromStdString(logo));
            options.MarginInches = margin;
            ApplyWindRosePage(*page, options, Figures(), nullptr, nullptr);
            const std::string pdf = dir.File("page.pdf");
            page->SaveToPdf(pdf);
            const TPdfWords words = PdfWords(pdf);
            // Requiring more than 50 words shows the title block and figures were actually printed
            // and extracted.
            ASSERT_GT(words.Words.size(), 50u) << name;

            // The text boxes in points (72 dpi is one pixel a point).
            page->SetResolution(72, 72);
            page->ComputeScale();
            std::vector<std::pair<QRectF, std::string>> boxes;
            // Only caption boxes with ShowBox set take part; other boxes do not count as a word's
            // box.
            for (const auto& box : page->Boxes())
                if (auto* caption = dynamic_cast<TCaptionBox*>(box.get()); caption && caption->ShowBox)
                    boxes.push_back({QRectF(box->getBoxleft(), box->getBoxtop(), box->getBoxWidth(),
                                            box->getBoxHeight()),
                                     box->Name});

            for (const TPdfWord& w : words.Words) {
                EXPECT_TRUE(w.X0 >= 0 && w.Y0 >= 0 && w.X1 <= words.Width && w.Y1 <= words.Height)
                    << name << ": \"" << w.Text << "\" leaves the page";
                // The 0.3 point tolerance allows for rounding in the sizes pdftotext reports.
                EXPECT_GE(w.Points(), kPrintTextFloorPoints - 0.3)
                    << name << ": \"" << w.Text << "\" is smaller than the floor";
                // The smallest text box holding the word's centre is its own: it stays inside it.
                const QPointF centre((w.X0 + w.X1) / 2, (w.Y0 + w.Y1) / 2);
                // Of the boxes holding the word's centre, the one with the smallest area is taken,
                // so a word inside nested boxes is checked against the innermost one. A word whose
                // centre is in no box is not checked here.
                const std::pair<QRectF, std::string>* own = nullptr;
                for (const auto& b : boxes)
                    if (b.first.contains(centre) &&
                        (own == nullptr || b.first.width() * b.first.height() < own->first.width() * own->first.height()))
                        own = &b;
                if (own != nullptr)
                    EXPECT_TRUE(own->first.adjusted(-1, -1, 1, 1).contains(QRectF(w.X0, w.Y0, w.X1 - w.X0, w.Y1 - w.Y0)))
                        << name << ": \"" << w.Text << "\" leaves " << own->second;
            }
            // Each pair of overlapping words reported by Overprints becomes its own failure.
            for (const std::string& overprint : Overprints(words))
                ADD_FAILURE() << name << ": " << overprint;
        }
    }
}

// A text fitted into a box: as it is when it fits, smaller when not, cut with an ellipsis at the floor,
// never wider or higher than the box.
TEST(PageLayoutCheck, FittedTextStaysInsideItsBox) {
    // The text starts at 40 pixels, and 25 is passed as the smallest size; every case must stay at
    // or above it.
    QFont font(ResolvePrintFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(40);
    const QString longText = QStringLiteral("Northern Environmental Consulting Engineers and Scientists Incorporated");
    const struct {
        const char* Name;
        QStringList Text;
        int Width, Height;
        bool Wrap;
        bool Smaller, Cut;
    } cases[] = {
        {"fits", {QStringLiteral("Short")}, 400, 60, true, false, false},
        {"wraps and shrinks", {longText}, 600, 130, true, true, false},
        {"one line shrinks", {QStringLiteral("A somewhat long label")}, 330, 60, false, true, false},
        {"cut at the floor", {longText, longText, longText}, 300, 70, true, true, true},
        {"too low for a line", {QStringLiteral("x")}, 300, 10, true, true, true},
    };
    for (const auto& c : cases) {
        // The cases run from text that fits at 40 pixels to boxes too small for any line at 25
        // pixels. The last two must come back cut.
        const TFittedText fitted = FitTextInBox(c.Text, font, c.Width, c.Height, 25, 0, c.Wrap);
        const QFontMetricsF fm(fitted.Font);
        // Smaller holds exactly when the fitted size dropped below the starting 40 pixels.
        EXPECT_EQ(fitted.Font.pixelSize() < 40, c.Smaller) << c.Name;
        EXPECT_GE(fitted.Font.pixelSize(), 25) << c.Name;
        EXPECT_EQ(fitted.Cut, c.Cut) << c.Name;
        // The height check multiplies the line count by the line height, e.g. two lines of 30
        // pixels need at least 60 pixels.
        EXPECT_LE(fitted.Lines.size() * fitted.LineHeight, c.Height) << c.Name;
        for (const QString& line : fitted.Lines)
            EXPECT_LE(fm.horizontalAdvance(line.trimmed()), c.Width) << c.Name << ": " << line.toStdString();
        // A cut text ends its last line with the horizontal ellipsis U+2026. The check is skipped
        // when no line fits at all, as can happen in the 10-pixel-high case.
        if (c.Cut && !fitted.Lines.isEmpty())
            EXPECT_TRUE(fitted.Lines.last().endsWith(QChar(0x2026))) << c.Name;
    }
}
