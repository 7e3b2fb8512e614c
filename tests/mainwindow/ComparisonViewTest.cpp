// The Comparison tab of the real window: set B chosen with "Compare with...", the tab following the
// window's options, printing and exporting, and a set B that cannot be read.
#include "WindowTestFixture.h"

#include "graphics/ComparisonSheet.h"
#include "mainwindow/ComparisonView.h"
#include "mainwindow/PrintCommands.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <fstream>

namespace {

// Adds a second synthetic SAMSON set whose prevailing direction can be chosen, and counts the
// pixels of each set's outline colour in the sheet view.
class ComparisonViewTest : public TWindowTest {
protected:
    void TearDown() override {
        // The print-dialog hook is cleared before the base teardown, so a PDF hook set by one test
        // does not reach the next.
        SetPrintDialogHook({});
        TWindowTest::TearDown();
    }
    // Seed 7 makes set B the same on every run, so only its prevailing direction is chosen per
    // test.
    std::string Other(const std::string& aName, int aDirection) {
        const std::string path = fRoot + aName;
        TSyntheticSamsonOptions options;
        options.Seed = 7;
        options.PrevailingDirection = aDirection;
        WriteSyntheticSamson(path, options);
        return path;
    }
    // Pixels of the sheet view in the colour of set aSet's outline.
    static int SetPixels(TComparisonView& aView, int aSet) {
        // grab() draws the widget as it is now, so the window must be shown and its events
        // processed before counting.
        const QImage image = aView.SheetView()->grab().toImage();
        const QColor colour = ComparisonSetColor(aSet);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A tolerance of 16 per channel also counts antialiased pixels near the outline
                // colour; each match adds 1 to n.
                n += std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 &&
                     std::abs(c.blue() - colour.blue()) < 16;
            }
        return n;
    }
};

} // namespace

TEST_F(ComparisonViewTest, CompareWithShowsBothSetsAndFollowsTheOptions) {
    TKavrelTable w;
    w.resize(1200, 800);
    AddThroughDialog(w, Synthetic("a.sam"));
    TComparisonView& view = *w.Comparison();
    EXPECT_EQ(w.Tabs()->tabText(mtComparison), "Com&parison");
    EXPECT_EQ(view.Comparison(), nullptr) << "no set B yet";

    // ChosenFile is the answer to the file dialog that ChooseSetB opens.
    ChosenFile = Other("b.sam", 60);
    view.ChooseSetB();
    EXPECT_EQ(w.Tabs()->currentIndex(), mtComparison) << "the tab is shown once set B is chosen";
    ASSERT_NE(view.Comparison(), nullptr) << Messages.join("\n").toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
    const TDataSetComparison& first = *view.Comparison();
    EXPECT_EQ(first.Sectors.size(), std::size_t(GlobalWindDirections->Count()));
    EXPECT_LT(first.DirectionOverlap, 90) << "prevailing 240 against 60 degrees";
    EXPECT_GT(first.A.NonCalmHours, 8000);
    EXPECT_TRUE(view.FiguresText().contains("Direction overlap (%):"));
    w.show();
    QApplication::processEvents();
    // Over 100 pixels of each colour means both outlines were drawn.
    EXPECT_GT(SetPixels(view, 0), 100);
    EXPECT_GT(SetPixels(view, 1), 100);

    // The sector count and the unit are the window's; the tab counts again when they change.
    QComboBox* dirs = w.WindDirList();
    // Eight sectors of 45 degrees each, so after Refresh the first sector is centred on north,
    // 337.5 to 22.5.
    dirs->setCurrentIndex(dirs->findText("8"));
    w.cbWindDirClick();
    QApplication::processEvents();
    view.Refresh();
    ASSERT_NE(view.Comparison(), nullptr);
    EXPECT_EQ(view.Comparison()->Sectors.size(), 8u);
    EXPECT_EQ(view.Comparison()->Sectors.front(), "337.5 - 22.5");
    w.KnotsButton()->click();
    view.Refresh();
    EXPECT_EQ(view.Comparison()->A.Unit, "Knots");
    w.MetresButton()->click();
    view.Refresh();
    EXPECT_EQ(view.Comparison()->A.Unit, "m/s");

    // A set against itself.
    view.SetFilesB({QString::fromStdString(fRoot + "a.sam")});
    ASSERT_NE(view.Comparison(), nullptr);
    EXPECT_DOUBLE_EQ(view.Comparison()->DirectionOverlap, 100.0);

    view.ClearSetB();
    EXPECT_EQ(view.Comparison(), nullptr);
    w.close();
}

TEST_F(ComparisonViewTest, PrintsAndExportsLikeTheRose) {
    // PdfText needs pdftotext, so the test is skipped when it is absent.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    TPrintCommands& print = *w.PrintCommands();
    print.UpdateEnabled();
    EXPECT_FALSE(print.ComparisonAction()->isEnabled()) << "nothing to compare yet";
    w.Comparison()->SetFilesB({QString::fromStdString(Other("b.sam", 60))});
    print.UpdateEnabled();
    ASSERT_TRUE(print.ComparisonAction()->isEnabled());

    const QString pdf = fTemp.path() + "/compare.pdf";
    // Printing goes to a PDF file instead of a dialog; returning true acts as pressing OK.
    SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    print.ComparisonAction()->trigger();
    const std::string text = PdfText(pdf.toStdString());
    for (const char* expected : {"WIND ROSE PLOT:", "compared with", "Direction overlap", "A: 1990-01-01"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // Edit > Copy to file on the tab writes the sheet.
    w.Tabs()->setCurrentIndex(mtComparison);
    // The width question is answered with 700, and the picture must match the sheet's
    // PictureSize(700).
    TKavrelTable::SetBitmapWidthHook([] { return std::optional<QString>(QStringLiteral("700")); });
    ChosenFile = fRoot + "compare.png";
    w.CopyToFile(false);
    const QImage picture(QString::fromStdString(ChosenFile));
    EXPECT_EQ(picture.width(), 700);
    EXPECT_EQ(picture.size(), w.Comparison()->Sheet()->PictureSize(700));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

// A set B that is no met data is said, and the window goes on with what it has.
TEST_F(ComparisonViewTest, SetBThatCannotBeReadIsSaid) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    const std::string junk = fRoot + "junk.txt";
    std::ofstream(junk) << "this is not a met data file\n";
    // A file that is not met data and a missing file: each is reported, set B ends empty, and
    // there is no comparison.
    w.Comparison()->SetFilesB({QString::fromStdString(junk), QString::fromStdString(fRoot + "missing.sam")});
    EXPECT_EQ(w.Comparison()->Comparison(), nullptr);
    EXPECT_TRUE(w.Comparison()->FilesB().isEmpty());
    ASSERT_GE(Messages.size(), 2);
    EXPECT_TRUE(Messages.join("\n").contains("missing.sam")) << Messages.join("\n").toStdString();
    EXPECT_EQ(w.Run().Files().size(), 1u) << "set A is untouched";
}
