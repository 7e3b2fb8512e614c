// The wind rose print preview: what it stores, what the pages show, margins, orientation, preferences,
// saving, and printing to a PDF file when no printer is installed.
#include <gtest/gtest.h>

#include "kml/kmlExporter_WindRose.h"
#include "widgets/MessageBoxes.h"
#include "printing/ui/PrintOptionPages.h"
#include "printing/ui/ViewOptionsForm.h"
#include "printing/ui/kvrPrintPreview.h"
#include "support/ScopedAppFolders.h"
#include "services/dataHive.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <filesystem>

namespace {

// The station strip passed to SetPageData with the page data. The first test expects the default
// title to be the text before the two spaces and "Dates:", which is "Station #23183 - PHOENIX,
// AZ".
const QString kStrip = QStringLiteral("Station #23183 - PHOENIX, AZ  Dates: 1/1/1990 ... 12/31/1990");

// Each hook the preview uses for a dialog, a message box or a printer check is swapped for a
// lambda that records or answers from the fixture's fields. Tests steer the preview only by
// setting fAnswer and fFileAnswer before a click.
class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message text is kept in fMessages in the order shown, and each box is answered
        // with the current fAnswer. A test can change fAnswer between clicks to take the Yes or No
        // branch.
        SetMessageBoxHook([this](const TMessageRequest& r) {
            fMessages << r.Text;
            return fAnswer;
        });
        // With no printer reported, btnPrintClick always goes the no-printer way, which asks and
        // then writes a PDF file.
        TPrintPreviewBaseForm::SetPrinterInstalledHook([] { return false; });
        // The caption and filter are ignored. Whatever path fFileAnswer holds at the time of the
        // click is where print and save write.
        TPrintPreviewBaseForm::SetFileDialogHook([this](const QString&, const QString&) { return fFileAnswer; });
        // These values are the ones the SVG checks look for on the page, for example "6.53%" and
        // "8760 hrs.".
        fData.DataPeriod = {"Start Date: 1/1/1990", "End Date: 12/31/1990"};
        fData.Display = {"Wind Speed", "Direction (blowing from)"};
        fData.TotalCount = "8760 hrs.";
        fData.CalmWinds = "6.53%";
        fData.AverageSpeed = "4.12 m/s";
    }
    // The hooks are set through the class and not through an object, and three of the lambdas
    // capture this fixture. They are cleared here so that no later test calls into a destroyed
    // fixture. The preferences hook is cleared too, although only one test sets it.
    void TearDown() override {
        SetMessageBoxHook({});
        TPrintPreviewBaseForm::SetPrinterInstalledHook({});
        TPrintPreviewBaseForm::SetFileDialogHook({});
        TPrintPreviewBaseForm::SetPreferencesDialogHook({});
    }
    // A preview as the main window opens it, shown (offscreen) so that it loads its values.
    std::unique_ptr<TkvrPrintPreviewForm> Open() {
        auto f = std::make_unique<TkvrPrintPreviewForm>();
        // The broker is needed by btnPreferencesClick. The last preferences check shows that a
        // null broker makes it throw.
        f->SetBroker(&fBroker);
        f->SetPageData(fData, kStrip);
        f->show();
        return f;
    }
    // The user settings file sits under the scoped data home. Tests search its raw text for stored
    // entries, so a changed tag name would break them.
    std::string UserXml() { return TempDir::Read(fFolders.DataHome() + "Tamsel/Kavrel View/KAVREL_user.xml"); }
    // Every call writes to the same page.svg in the temp folder and reads it back, so each call
    // overwrites the previous render.
    static QString PageSvg(TPrintFormDriver& page, const TempDir& dir) {
        const std::string file = dir.File("page.svg");
        page.SaveToSvg(file);
        return QString::fromStdString(TempDir::Read(file));
    }

    // fTemp must be declared before fFolders, because members are built in declaration order and
    // fFolders is built from fTemp.Path().
    TempDir fTemp;
    TScopedAppFolders fFolders{fTemp.Path()};
    TObjectRequestor fBroker;
    TWindRosePageData fData;
    QStringList fMessages;
    // Yes by default, so the no-printer question leads to writing the PDF unless a test sets No.
    QMessageBox::StandardButton fAnswer = QMessageBox::Yes;
    QString fFileAnswer;
};

TEST_F(PrintPreviewTest, FirstUseShowsTheStationTitleAndDefaults) {
    auto f = Open();
    EXPECT_TRUE(f->PrintPrevTitle1->DefaultChk->isChecked());
    EXPECT_EQ(f->PrintPrevTitle1->edtTitle1->text(), "Station #23183 - PHOENIX, AZ");
    EXPECT_FALSE(f->PrintPrevTitle1->edtTitle1->isEnabled());
    EXPECT_EQ(f->PrintPrevTitle1->edtTitle2->text(), "");
    EXPECT_EQ(f->PrintMode(), 0);
    // Both the portrait page and the landscape page carry the margin, not only the visible one.
    for (TPrintFormDriver* p : {f->PrintFormDriver1(), f->PrintFormDriver2()}) {
        EXPECT_DOUBLE_EQ(p->Marginleft, 0.75);
        EXPECT_DOUBLE_EQ(p->Marginbottom, 0.75);
    }
    // What the page draws: titles, default captions and the data of the moment.
    const QString svg = PageSvg(*f->VisiblePage(), fTemp);
    // The texts come from three sources: the strip (the title), the default captions, and fData
    // (6.53%, 8760 hrs.).
    for (const char* text : {"Station #23183 - PHOENIX, AZ", "WIND ROSE PLOT:", "COMPANY NAME:", "CALM WINDS:",
                             "6.53%", "8760 hrs.", "Kavrel View - Tamsel Software"})
        EXPECT_TRUE(svg.contains(QString::fromLatin1(text))) << text;
}

// Values are stored even when the preview is left through reject, and they are read back by the
// next preview that opens.
TEST_F(PrintPreviewTest, StoredValuesRoundTrip) {
    {
        auto f = Open();
        f->PrintPrevTitle1->DefaultChk->setChecked(false);
        f->PrintPrevTitle1->edtTitle1->setText("Phoenix Sky Harbor");
        f->PrintPrevTitle1->edtTitle2->setText("Annual 1990");
        f->printPrevInfo1->mmoComments->setPlainText("first\nsecond\r\nthird");
        f->printPrevInfo1->edtProjNum->setText("P-2231");
        f->SetPrintMode(1);
        f->reject(); // "&Close"
    }
    // The three comment lines stand written as three entries, and the "\r\n" splits like "\n": the
    // next preview gets "second" without a '\r'.
    EXPECT_NE(UserXml().find("<NumEntries>3</NumEntries>"), std::string::npos) << UserXml();
    {
        auto f = Open();
        EXPECT_FALSE(f->PrintPrevTitle1->DefaultChk->isChecked());
        EXPECT_TRUE(f->PrintPrevTitle1->edtTitle1->isEnabled());
        EXPECT_EQ(f->PrintPrevTitle1->edtTitle1->text(), "Phoenix Sky Harbor");
        EXPECT_EQ(f->PageOptions().Title2, "Annual 1990");
        EXPECT_EQ(f->PageOptions().Comments, QStringList({"first", "second", "third"}));
        EXPECT_EQ(f->printPrevInfo1->edtProjNum->text(), "P-2231");
        EXPECT_EQ(f->PrintMode(), 1);
        // Back to the default titles: the user's are kept for later.
        f->PrintPrevTitle1->DefaultChk->setChecked(true);
        EXPECT_EQ(f->PageOptions().Title1, "Station #23183 - PHOENIX, AZ");
        f->printPrevInfo1->edtProjNum->clear();
        f->printPrevInfo1->mmoComments->clear();
        f->reject();
    }
    // A cleared project number removes its entry instead of storing an empty one. Cleared comments
    // store zero entries.
    EXPECT_EQ(UserXml().find("ProjectNumber"), std::string::npos) << "an empty project number is removed";
    EXPECT_NE(UserXml().find("<NumEntries>0</NumEntries>"), std::string::npos);
    auto f = Open();
    // The third preview opens with the default box checked, because that state was stored when the
    // second preview closed.
    EXPECT_TRUE(f->PrintPrevTitle1->DefaultChk->isChecked());
    f->PrintPrevTitle1->DefaultChk->setChecked(false);
    EXPECT_EQ(f->PrintPrevTitle1->edtTitle1->text(), "Phoenix Sky Harbor");
}

TEST_F(PrintPreviewTest, MarginAndOrientationReachThePages) {
    auto f = Open();
    // With the default margin of 0.75 from the first test, 150 / 100 × 0.75 gives the 1.125
    // expected on all four sides of both pages.
    f->edtMargin->setValue(150);
    // The handler is called after setValue, so the check covers the margin as edtMarginExit
    // applies it.
    f->edtMarginExit();
    for (TPrintFormDriver* p : {f->PrintFormDriver1(), f->PrintFormDriver2()})
        for (double m : {p->Marginleft, p->Marginright, p->Margintop, p->Marginbottom})
            EXPECT_DOUBLE_EQ(m, 1.125);
    // The portrait page is visible at first. Choosing landscape switches the visible driver, the
    // radio button and the printer's page layout together.
    EXPECT_EQ(f->VisiblePage(), f->PrintFormDriver1());
    f->OrientationClick(pageLandScape);
    EXPECT_EQ(f->VisiblePage(), f->PrintFormDriver2());
    EXPECT_TRUE(f->printPrevInfo1->rbLandscape->isChecked());
    EXPECT_EQ(f->Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintPreviewTest, ZoomGrowsThePageAroundTheClickAndZoomOutFitsIt) {
    auto f = Open();
    // A fixed window size gives a definite fitted canvas to compute the zoom step from.
    f->resize(900, 700);
    TPrintPageView* view = f->PageView();
    const QSize fitted = view->Canvas()->size();
    // The button only turns zoom mode on. The canvas grows only at the ZoomAt click.
    f->btnZoominClick();
    EXPECT_TRUE(view->ZoomMode());
    view->ZoomAt(QPoint(10, 10));
    // The canvas grows by twice a tenth of its shorter side, and max keeps the tenth at 1 or more.
    // For a fitted 600×800 canvas: 600 / 10 = 60, so the step is 120 and the canvas becomes
    // 720×920.
    const int step = 2 * std::max(1, std::min(fitted.width(), fitted.height()) / 10);
    EXPECT_EQ(view->Canvas()->size(), fitted + QSize(step, step));
    // Zooming out leaves zoom mode.
    f->btnZoomOutClick();
    EXPECT_FALSE(view->ZoomMode());
}

TEST_F(PrintPreviewTest, PrintWithoutPrinterWritesAPdfFileOrSaysWhy) {
    auto f = Open();
    // The answer has no extension, and the file checked is "rose-page.pdf". The ".pdf" is added to
    // the chosen name before writing.
    fFileAnswer = QString::fromStdString(fTemp.File("rose-page"));
    f->btnPrintClick();
    // Exactly one message: the no-printer question, answered Yes.
    ASSERT_EQ(fMessages.size(), 1);
    EXPECT_TRUE(fMessages[0].startsWith("There is no default printer currently selected."));
    EXPECT_EQ(TempDir::Read(fTemp.File("rose-page.pdf")).substr(0, 5), "%PDF-");

    // The user says no: nothing is written.
    fAnswer = QMessageBox::No;
    // fMessages is not cleared here, so the declined question adds a second entry. The clear
    // further down starts the count again.
    fFileAnswer = QString::fromStdString(fTemp.File("declined.pdf"));
    f->btnPrintClick();
    EXPECT_FALSE(std::filesystem::exists(fTemp.File("declined.pdf")));

    // Even the PDF cannot be written: the message stays, with the reason naming the file.
    fAnswer = QMessageBox::Yes;
    fMessages.clear();
    // The folder does not exist under the temp path, so writing the PDF fails.
    fFileAnswer = QString::fromStdString(fTemp.File("no-such-folder/page.pdf"));
    f->btnPrintClick();
    // Two messages: the question, then a failure message that starts with the same text and adds a
    // reason naming the file.
    ASSERT_EQ(fMessages.size(), 2);
    EXPECT_TRUE(fMessages[1].startsWith("There is no default printer currently selected."));
    EXPECT_TRUE(fMessages[1].contains("no-such-folder")) << fMessages[1].toStdString();
}

TEST_F(PrintPreviewTest, SaveWritesTheVisiblePageAsVectorFile) {
    auto f = Open();
    fFileAnswer = QString::fromStdString(fTemp.File("page.svg"));
    // The visible (portrait) page is written as SVG, and the file contains the station title from
    // the strip.
    f->btnSaveClick();
    const std::string svg = TempDir::Read(fTemp.File("page.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("PHOENIX"), std::string::npos);
}

TEST_F(PrintPreviewTest, PreferencesChangeTheOpenPreview) {
    auto f = Open();
    // The dialog opens on the page layout frame, so the first cast finds the company field without
    // selecting a page.
    TPrintPreviewBaseForm::SetPreferencesDialogHook([](TViewOptionsForm& d) {
        auto* layout = qobject_cast<TPageLayoutFrame*>(d.CurrentOption()->Frame());
        layout->edtCompany->setText("Tamarack Air Quality");
        d.SelectPage({"Printing", "Labeling"});
        auto* labels = qobject_cast<TLabelingFrame*>(d.CurrentOption()->Frame());
        labels->rbUserDefined->setChecked(true);
        // The row is found by the key in column 0's UserRole data, not by row index, so the test
        // does not depend on the order of the rows.
        for (int row = 0; row < labels->grdLabels->rowCount(); ++row)
            if (labels->grdLabels->item(row, 0)->data(Qt::UserRole).toString() == "LblKVRCalmWinds")
                labels->grdLabels->item(row, 1)->setText("CALMS:");
        // The hook returns the dialog's result, and btnPreferencesClick passes it on: true after
        // OK. The page shown is then rebuilt with the new values.
        d.btnOKClick();
        return d.result();
    });
    EXPECT_TRUE(f->btnPreferencesClick());
    const QString svg = PageSvg(*f->VisiblePage(), fTemp);
    EXPECT_TRUE(svg.contains("Tamarack Air Quality"));
    EXPECT_TRUE(svg.contains("CALMS:"));
    EXPECT_FALSE(svg.contains("CALM WINDS:"));
    EXPECT_TRUE(svg.contains("AVG. WIND SPEED:")) << "only the edited caption changes";

    // Without a broker, btnPreferencesClick throws std::exception with this exact text. The FAIL
    // line runs only when nothing was thrown.
    f->SetBroker(nullptr);
    try {
        f->btnPreferencesClick();
        FAIL() << "no error without a broker";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "broker = nil - unable to forward request");
    }
}

TEST_F(PrintPreviewTest, RainModeUsesTheRainCaptions) {
    // RainMode has to be set before Open, because SetPageData takes fData by value when the
    // preview opens.
    fData.RainMode = true;
    auto f = Open();
    const QString svg = PageSvg(*f->VisiblePage(), fTemp);
    for (const char* text : {"RAIN ROSE PLOT:", "DRY HOURS:", "AVG. PRECIPITATION INTENSITY:"})
        EXPECT_TRUE(svg.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(svg.contains("CALM WINDS:"));
}

} // namespace
