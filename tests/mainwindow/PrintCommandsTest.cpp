// File > Print of the real main window, printed to PDF files through Qt's PDF printer.
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/WindowTestFixture.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/PrintCommands.h"
#include "mainwindow/RosePeriods.h"
#include "graphics/RoseGrid.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"
#include "services/AppPath.h"
#include "stations/MetStatDM.h"
#include "support/PdfText.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The fixture adds a synthetic SAMSON station file to the window-test base, which already owns the
// temporary folder, the message box hook and the file dialog hook.
class PrintCommandsTest : public TWindowTest {
protected:
    // The base SetUp must run first: it sets fRoot, which ends in "/", and the file is written
    // under it. The expected texts below assume this data starts on 1990-01-01 and ends on
    // 1990-12-31.
    void SetUp() override {
        TWindowTest::SetUp();
        fMet = fRoot + "station.sam";
        WriteSyntheticSamson(fMet);
    }
    // The print dialog hook is cleared before the base teardown because the tests' hooks capture
    // their locals by reference, and a hook left installed would outlive them.
    void TearDown() override {
        SetPrintDialogHook({});
        TWindowTest::TearDown();
    }
    std::string fMet;
};

} // namespace

// Each of the four print commands is disabled while the file list is empty, enabled once a file is
// added, and disabled again after Clear.
TEST_F(PrintCommandsTest, CommandsFollowTheFileList) {
    TKavrelTable w;
    TPrintCommands& print = *w.PrintCommands();
    const QList<QAction*> actions = {print.FrequencyReportAction(), print.DateRangeReportAction(),
                                     print.WindRoseAction(), print.GraphAction()};
    for (QAction* a : actions)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    for (QAction* a : actions)
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    w.btnClearClick(false);
    for (QAction* a : actions)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

// std::system returns non-zero when pdftotext cannot run, so the test is skipped rather than
// failed where the PDF text cannot be read.
TEST_F(PrintCommandsTest, EachCommandPrintsItsPagesToAPdfFile) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TKavrelTable w;
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    TPrintCommands& print = *w.PrintCommands();
    // Each case gives the command to trigger, the PDF file it is printed to under the temporary
    // folder, and texts that must appear in the extracted text. "\f" is the form feed pdftotext
    // writes at page ends.
    const struct {
        QAction* Action;
        const char* File;
        std::vector<std::string> Texts;
    } cases[] = {
        {print.FrequencyReportAction(), "frequency.pdf", {"(Count)", "(Normalized)", "Start Date: 1990-01-01", "\f"}},
        {print.DateRangeReportAction(), "dates.pdf", {"Date Range Report", "Time Range: 00:00 - 23:00", "Dec"}},
        {print.WindRoseAction(), "rose.pdf", {"WIND ROSE PLOT:", "DATA PERIOD:", "End Date: 1990-12-31", "hrs."}},
        {print.GraphAction(), "graph.pdf", {"Wind Class Frequency Distribution", "Tamsel Software"}},
    };
    for (const auto& c : cases) {
        const QString file = fTemp.path() + "/" + c.File;
        bool asked = false;
        // The hook takes the place of the print dialog: it records that it was asked, sends the
        // output to this case's PDF file, and returns true as OK would. It is set again for each
        // case so that `file` is the current one.
        SetPrintDialogHook([&](QPrinter& printer) {
            asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        // The PDF is read right after trigger(), so this relies on the command printing before it
        // returns.
        c.Action->trigger();
        EXPECT_TRUE(asked) << c.File;
        const std::string text = PdfText(file.toStdString());
        for (const std::string& t : c.Texts)
            EXPECT_NE(text.find(t), std::string::npos) << c.File << ": " << t << "\n" << text;
    }
    // None of the four prints may raise a message box; any texts the hook kept are printed on
    // failure.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();

    // A printer that cannot start is reported, not passed on; Cancel prints nothing.
    SetPrintDialogHook([&](QPrinter& printer) {
        // The folder does not exist, so the printer cannot start; the command must report this as
        // exactly one message box.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/no/such/folder/out.pdf"));
        return true;
    });
    print.WindRoseAction()->trigger();
    ASSERT_EQ(Messages.size(), 1);
    // Returning false stands for Cancel: nothing is printed and no second message appears, so the
    // count stays at 1.
    SetPrintDialogHook([](QPrinter&) { return false; });
    print.GraphAction()->trigger();
    EXPECT_EQ(Messages.size(), 1);
}

// With roses by season chosen, the tab's Print... prints the grid (no single-rose preview), and Zoom In and
// Zoom Out move the rings of every panel together, in the picture the tab shows.
TEST_F(PrintCommandsTest, GridOfRosesPrintsAndZooms) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TKavrelTable w;
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    // The grid and its buttons belong to the wind rose tab, so that tab is made current before the
    // buttons are looked up.
    w.Tabs()->setCurrentIndex(mtWindRose);
    TRosePeriods* periods = w.RosePeriods();
    // Choice index 1 is roses by season, which the DJF, MAM, JJA and SON labels checked below
    // depend on; Active() confirms the grid replaces the single rose.
    periods->Choice()->setCurrentIndex(1);
    ASSERT_TRUE(periods->Active());
    bool previewed = false;
    // The preview hook only records a call; printing the grid must not open the single-rose
    // preview.
    SetWindRosePreview([&](TKavrelTable&) { previewed = true; });
    const QString file = fTemp.path() + "/grid.pdf";
    SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    // The lookup finds the first push button anywhere in the window whose trimmed text matches;
    // with no match it records a non-fatal failure and returns nullptr.
    auto button = [&](const char* aText) {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text().trimmed() == QLatin1String(aText))
                return b;
        ADD_FAILURE() << aText;
        return static_cast<QPushButton*>(nullptr);
    };
    button("Print...")->click();
    // The preview hook is removed right after the click because it captures the local `previewed`.
    SetWindRosePreview({});
    EXPECT_FALSE(previewed);
    const std::string text = PdfText(file.toStdString());
    for (const char* t : {"wind roses by season", "DJF: ", "MAM: ", "JJA: ", "SON: ", "WIND SPEED"})
        EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    // "WIND ROSE PLOT:" heads the single rose's page, as in the previous test, so its absence
    // shows the grid was printed instead.
    EXPECT_EQ(text.find("WIND ROSE PLOT:"), std::string::npos) << "the single rose's page";
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();

    // A fixed view size gives grabs of the same size, so the picture after Zoom In can be compared
    // with the one before.
    periods->View()->resize(600, 560);
    const QImage before = periods->View()->grab().toImage();
    // Zoom In must lower the ring interval percentage and change the picture; two Zoom Outs must
    // take it above the starting value and change the caption.
    const double interval = periods->Grid()->IntervalPercent();
    button("Zoom In")->click();
    EXPECT_LT(periods->Grid()->IntervalPercent(), interval);
    EXPECT_NE(periods->View()->grab().toImage(), before);
    const QString caption = periods->Grid()->Caption();
    button("Zoom Out")->click();
    button("Zoom Out")->click();
    EXPECT_GT(periods->Grid()->IntervalPercent(), interval);
    EXPECT_NE(periods->Grid()->Caption(), caption);
    // After zooming, every panel still holds data.
    for (std::size_t i = 0; i < periods->Grid()->PanelCount(); ++i)
        EXPECT_FALSE(periods->Grid()->PanelEmpty(i));
}

// The grid has its own legend with each panel's calms: the single rose's legend, with the whole run's
// calms, is not shown beside it.
TEST_F(PrintCommandsTest, GridShowsOnlyItsOwnLegend) {
    // The window is shown and sized so that widget sizes come from a real layout and isVisible()
    // reflects what is on screen.
    TKavrelTable w;
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    w.Tabs()->setCurrentIndex(mtWindRose);
    QWidget* legend = nullptr;
    // The legend is taken to be a TDrawSpace2DControl that is narrower than it is tall; if several
    // match, the last one found is kept.
    for (QWidget* child : w.Tabs()->widget(mtWindRose)->findChildren<QWidget*>())
        if (child->inherits("TDrawSpace2DControl") && child->width() < child->height())
            legend = child;
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    // Choice index 2 is a grid choice, which hides the single rose's legend; index 0 goes back to
    // the single rose and shows it again.
    w.RosePeriods()->Choice()->setCurrentIndex(2);
    EXPECT_FALSE(legend->isVisible());
    w.RosePeriods()->Choice()->setCurrentIndex(0);
    EXPECT_TRUE(legend->isVisible());
}
