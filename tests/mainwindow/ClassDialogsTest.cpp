// The wind class, configuration and rain-rate class dialogs, driven through their models.
#include <gtest/gtest.h>

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/RosePlotOptions.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/RainRateClassesDialog.h"
#include "mainwindow/WindClassesDialog.h"
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Dialog subclass that records each message text instead of showing it, so a test can check which
// message a refused OK gave without a modal box appearing.
class TRecordingWindClassesForm : public TModifyWindClassesForm {
public:
    using TModifyWindClassesForm::TModifyWindClassesForm;
    // Texts collected in call order by ShowMessage; a refused OK below is expected to add exactly
    // one.
    QStringList Messages;

protected:
    void ShowMessage(const QString& aText, QMessageBox::Icon) override { Messages << aText; }
};

// The same recording override for the name dialog, so CheckName's refusal text can be compared.
class TRecordingNameForm : public TInputNameForm {
public:
    using TInputNameForm::TInputNameForm;
    QStringList Messages;

protected:
    void ShowMessage(const QString& aText, QMessageBox::Icon) override { Messages << aText; }
};

// Recording rain-rate dialog; the plain TRainRateClassesForm sends its messages through the
// message-box hook instead, as a later test checks.
class TRecordingRainForm : public TRainRateClassesForm {
public:
    using TRainRateClassesForm::TRainRateClassesForm;
    QStringList Messages;

protected:
    void ShowMessage(const QString& aText, QMessageBox::Icon) override { Messages << aText; }
};

// Each test gets a temporary folder as its application folders and starts and ends with reset wind
// classes, so saved configurations and the global CurrentWindClasses do not leak from one test
// into the next.
class ClassDialogsTest : public ::testing::Test {
protected:
    // The tests read and change the global CurrentWindClasses; the refusal test relies on this
    // reset leaving a Count of 6.
    void SetUp() override { ResetCurrentWindClasses(); }
    void TearDown() override { ResetCurrentWindClasses(); }

    // A new dialog on each call, reading the application and user settings names, so no grid state
    // carries over between cases.
    std::unique_ptr<TRecordingWindClassesForm> NewForm() {
        return std::make_unique<TRecordingWindClassesForm>(AppName().GetAppSettingsName(),
                                                           AppName().GetUserSettingsName());
    }
    // Leaves the grid with exactly the given texts, typed in the form's current unit.
    static void Enter(TModifyWindClassesForm& f, const std::vector<QString>& texts) {
        // Extra rows are deleted from the end first: selecting the last row makes DeleteRow take
        // that one, e.g. 6 rows for 3 texts deletes rows 5, 4 and 3. CanDelete refuses at one row,
        // so an empty list still leaves one row.
        while (f.RowCount() > int(texts.size()) && f.CanDelete()) {
            f.SelectRow(f.RowCount() - 1);
            f.DeleteRow();
        }
        // Missing rows are added empty; the texts are then typed cell by cell, so nothing is
        // checked until OK.
        while (f.RowCount() < int(texts.size()))
            f.AddRow();
        for (size_t i = 0; i < texts.size(); ++i)
            f.EnterCellText(int(i), texts[i]);
    }

    // Declared before fFolders, so the directory exists when the scoped folders are built from its
    // path and outlives them, since members are destroyed in reverse order.
    TempDir fTemp;
    TScopedAppFolders fFolders{fTemp.Path()};
};

// OK sorts the typed bounds ascending, while colours stay with row positions rather than moving
// with the values.
TEST_F(ClassDialogsTest, OkSortsBoundsKeepsColoursByRowAndSavesThem) {
    const TWindClasses before = CurrentWindClasses;
    auto f = NewForm();
    Enter(*f, {"5", "0.5", "2.1"});
    // On failure the recorded messages are printed, showing why OK was refused.
    ASSERT_TRUE(f->CloseWithOk()) << f->Messages.join("|").toStdString();

    ASSERT_EQ(CurrentWindClasses.Count, 3);
    EXPECT_EQ(CurrentWindClasses.Values[0], 0.5);
    EXPECT_EQ(CurrentWindClasses.Values[1], 2.1);
    EXPECT_EQ(CurrentWindClasses.Values[2], 5.0);
    // Row i keeps its earlier colour even though its value moved: the 5 typed in row 0 ends up in
    // row 2, and row 0 keeps the first colour.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CurrentWindClasses.Colors[i], before.Colors[i]) << i;

    // What was saved comes back through the hive.
    ResetCurrentWindClasses();
    // Loading with an empty application name and only the user settings name shows that OK wrote
    // the classes to the user hive.
    ASSERT_TRUE(LoadDefaultWindClasses("", AppName().GetUserSettingsName()));
    ASSERT_EQ(CurrentWindClasses.Count, 3);
    EXPECT_EQ(CurrentWindClasses.Values[2], 5.0);
}

TEST_F(ClassDialogsTest, InvalidBoundsAreRefusedWithTheirMessage) {
    struct Case {
        bool rain;
        bool knots;
        std::vector<QString> texts;
        QString message;
    };
    // Rain bounds print with one decimal and mm/hr, knots with two decimals and Knots. 3.0000001
    // is refused as a copy of 3, so equality is not exact text or exact value.
    const Case cases[] = {
        {false, false, {"0.5", "", "3"}, "Please specify wind speed for all classes."},
        {false, false, {"0.5", "1e", "3"}, "Must have valid range for all speed classes"},
        {false, false, {"2.1", "4", "2.1"}, "The wind speed \"2.1  m/s\" already exists."},
        // Equal as numbers although their texts sort apart.
        {false, false, {"2", "1", "02"}, "The wind speed \"02  m/s\" already exists."},
        {false, false, {"3", "3.0000001"}, "The wind speed \"3.0000001  m/s\" already exists."},
        {false, true, {"10", "10.0"}, "The wind speed \"10.00  Knots\" already exists."},
        {true, false, {"1", "1.0"}, "The wind speed \"1.0 mm/hr\" already exists."},
    };
    // Each case gets a fresh dialog, so rows and messages from the previous case cannot interfere.
    for (const Case& c : cases) {
        auto f = NewForm();
        f->SetIsRain(c.rain);
        f->SetKnots(c.knots);
        Enter(*f, c.texts);
        EXPECT_FALSE(f->CloseWithOk());
        ASSERT_EQ(f->Messages.size(), 1) << c.message.toStdString();
        EXPECT_EQ(f->Messages[0], c.message);
        // A refused OK must leave the global classes at the count the fixture's reset gave them.
        EXPECT_EQ(CurrentWindClasses.Count, 6) << "classes must stay as they were";
    }
}

TEST_F(ClassDialogsTest, KnotsAreTypedAndShownInKnotsButKeptInMetresPerSecond) {
    auto f = NewForm();
    f->SetKnots(true);
    Enter(*f, {"10", "20"});
    // The cell stores metres per second: 10 typed in knots becomes 10 * KnotsPerMS, written with
    // nine decimals as 5.144444444.
    EXPECT_EQ(f->CellText(0), "5.144444444");
    // Column 1 shows the row's own bound and column 2 the next row's bound; the last row has no
    // upper bound and shows "-".
    EXPECT_EQ(f->ShownText(0, 1), "10.00");
    EXPECT_EQ(f->ShownText(0, 2), "20.00");
    EXPECT_EQ(f->ShownText(1, 2), "-");
    EXPECT_EQ(f->EditorText(0), "10.00");

    f->SetKnots(false); // switching units only redraws
    EXPECT_EQ(f->CellText(0), "5.144444444");
    // In m/s the own bound shows the stored text, while the upper column shows the second row's 20
    // knots converted with two decimals, 10.29.
    EXPECT_EQ(f->ShownText(0, 1), "5.144444444");
    EXPECT_EQ(f->ShownText(0, 2), "10.29");

    ASSERT_TRUE(f->CloseWithOk());
    // Compared as doubles because the value went through text and back.
    EXPECT_DOUBLE_EQ(CurrentWindClasses.Values[0], 10 * KnotsPerMS);
}

TEST_F(ClassDialogsTest, TypingInTheGridStoresTheBoundAndMovesOn) {
    auto f = NewForm();
    f->SetKnots(true);
    f->show();
    auto* grid = f->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    QTest::keyClicks(grid, "x"); // not part of a number: ignored
    // A letter opens no editor at all.
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    QTest::keyClicks(grid, "8");
    // A digit opens the inline editor with that digit already typed.
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The "y" is filtered out of the editor, leaving "80".
    QTest::keyClicks(editor, "y0");
    EXPECT_EQ(editor->text(), "80");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor is closed through a queued call
    // The 80 knots are stored as metres per second, like a bound typed through EnterCellText.
    EXPECT_EQ(f->CellText(2).toDouble(), 80 * KnotsPerMS);
    EXPECT_EQ(f->ShownText(2, 1), "80.00");
    // Return also moves the current cell down one row, from row 2 to row 3.
    EXPECT_EQ(grid->currentRow(), 3);
}

// AddRow and InsertRow do nothing at MaxWindClasses rows, and DeleteRow does nothing at one row.
TEST_F(ClassDialogsTest, RowCountStaysBetweenOneAndNine) {
    auto f = NewForm();
    while (f->CanAdd())
        f->AddRow();
    EXPECT_EQ(f->RowCount(), MaxWindClasses);
    f->AddRow();
    f->InsertRow();
    EXPECT_EQ(f->RowCount(), MaxWindClasses);

    while (f->CanDelete())
        f->DeleteRow();
    EXPECT_EQ(f->RowCount(), 1);
    f->DeleteRow();
    EXPECT_EQ(f->RowCount(), 1);
}

// The empty row takes index 1 and keeps the selection; "2" moves to row 2, and row 0's upper bound
// shows blank because the row after it is empty.
TEST_F(ClassDialogsTest, InsertPutsAnEmptyRowBeforeTheSelectedOne) {
    auto f = NewForm();
    Enter(*f, {"1", "2", "3"});
    f->SelectRow(1);
    f->InsertRow();
    ASSERT_EQ(f->RowCount(), 4);
    EXPECT_EQ(f->SelectedRow(), 1);
    EXPECT_EQ(f->CellText(1), "");
    EXPECT_EQ(f->CellText(2), "2");
    EXPECT_EQ(f->ShownText(0, 2), "");
}

// SaveConfiguration keeps a configuration in the dialog only; CloseWithOk writes it out and reject
// drops it.
TEST_F(ClassDialogsTest, ConfigurationsAreStoredOnOkOnly) {
    {
        auto f = NewForm();
        Enter(*f, {"4", "1", "9"});
        ASSERT_TRUE(f->SaveConfiguration("Three Classes"));
        ASSERT_TRUE(f->CloseWithOk());
    }
    {
        auto f = NewForm();
        // Two groups: the default group at index 0 and "Three Classes".
        ASSERT_EQ(f->GroupWindClasses().Count(), 2);
        const TWindClasses* g = f->GroupWindClasses().GetGroup(1);
        EXPECT_EQ(g->ID, "Three Classes");
        ASSERT_EQ(g->Count, 3);
        // The typed 4, 1, 9 were stored sorted as 1, 4, 9.
        EXPECT_EQ(g->Values[0], 1.0);
        EXPECT_EQ(g->Values[2], 9.0);
        f->LoadConfiguration(1);
        EXPECT_EQ(f->RowCount(), 3);
        EXPECT_EQ(f->CellText(1), "4");

        // Saved, then cancelled: nothing reaches the hive.
        ASSERT_TRUE(f->SaveConfiguration("Dropped"));
        f->reject();
    }
    auto f = NewForm();
    // Still two groups, because "Dropped" was only saved in a dialog that was then rejected.
    EXPECT_EQ(f->GroupWindClasses().Count(), 2);
}

// Nine classes, each with its own colour; configuration 0 has six rows, so loading it keeps the
// first six colours and brushes in order.
TEST_F(ClassDialogsTest, LoadingAShorterConfigurationKeepsTheFirstColours) {
    const std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<TColor> colours;
    for (TColor i = 0; i < 9; ++i)
        colours.push_back(0x010203 * (i + 1));
    SetCurrentWindClasses(nine, colours, std::vector<int>(9, 3));
    auto f = NewForm();
    f->LoadConfiguration(0);
    EXPECT_EQ(f->RowCount(), 6);
    EXPECT_EQ(f->Colors(), std::vector<TColor>(colours.begin(), colours.begin() + 6));
    EXPECT_EQ(f->Brushes(), std::vector<int>(6, 3));
}

TEST(FitClassLooksTest, NewRowsFollowTheMatchingPaletteOrTheContrastColours) {
    const auto& pal = RosePalettes();
    // Falls back to index 0 when no palette has the given name.
    auto paletteIndex = [&](const char* name) {
        for (size_t i = 0; i < pal.size(); ++i)
            if (std::string(pal[i].Name) == name)
                return i;
        return size_t(0);
    };
    const auto& earth = pal[paletteIndex("Earth")];
    const auto& hatch = pal[paletteIndex("Hatch")];
    const auto& contrast = pal[paletteIndex("Contrast")];

    // Two colours that match the start of Earth are extended with Earth's next colours.
    std::vector<TColor> c{earth.Colors[0], earth.Colors[1]};
    std::vector<int> b{7, 7};
    FitClassLooks(c, b, 4);
    EXPECT_EQ(c, (std::vector<TColor>{earth.Colors[0], earth.Colors[1], earth.Colors[2], earth.Colors[3]}));

    // A single Hatch start is extended with Hatch's next brushes.
    c = {hatch.Colors[0]};
    b = {hatch.Brushes[0]};
    FitClassLooks(c, b, 3);
    EXPECT_EQ(b, (std::vector<int>{hatch.Brushes[0], hatch.Brushes[1], hatch.Brushes[2]}));

    // No palette starts with these: the row's Contrast colour, complemented when it repeats the previous.
    c = {0x123456, contrast.Colors[1]};
    b = {7, 7};
    FitClassLooks(c, b, 3);
    // Row 2 takes Contrast's colour for row 2.
    EXPECT_EQ(c[2], contrast.Colors[2]);
    c = {0x123456, contrast.Colors[2]};
    FitClassLooks(c, b, 3);
    // When the row before already holds that colour, its 24-bit complement is used instead, and
    // the brush stays 7.
    EXPECT_EQ(c[2], ~contrast.Colors[2] & 0xFFFFFF);
    EXPECT_EQ(b[2], 7);

    // Empty lists are filled from Contrast's first colours.
    c = {};
    b = {};
    FitClassLooks(c, b, 2);
    EXPECT_EQ(c, (std::vector<TColor>{contrast.Colors[0], contrast.Colors[1]}));
}

// The selection dialog lists the default group as row 0 and then the stored groups; the default
// cannot be deleted.
TEST_F(ClassDialogsTest, SelectionDialogDeletesStoredConfigurationsOnly) {
    TGroupWindClasses groups("", "");
    const std::vector<double> v{1, 2};
    groups.AddGroup("A", v, {}, {});
    groups.AddGroup("B", v, {}, {});

    TGroupWindClassesForm dlg;
    dlg.SetGroups(&groups);
    ASSERT_EQ(dlg.RowCount(), 3);
    EXPECT_EQ(dlg.RowText(0, 1), DefaultGroupName);
    EXPECT_EQ(dlg.RowText(1, 2), "2");
    // Nothing is selected at first, so there is nothing to choose yet.
    EXPECT_FALSE(dlg.CanSelect());

    dlg.SelectIndex(0);
    EXPECT_TRUE(dlg.CanSelect());
    EXPECT_FALSE(dlg.CanDelete());
    dlg.DeleteSelected();
    EXPECT_EQ(groups.Count(), 3);

    // Deleting "A" at index 1 shifts "B" up to index 1, but its row keeps the number 3.
    dlg.SelectIndex(1);
    dlg.DeleteSelected();
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.GetGroup(1)->ID, "B");
    ASSERT_EQ(dlg.RowCount(), 2);
    EXPECT_EQ(dlg.RowText(1, 0), "3"); // numbers are not renewed
    EXPECT_EQ(dlg.RowText(1, 1), "B");
}

// An empty name cannot be accepted, the default group's name in lower case counts as taken, and
// SetName cuts names longer than MaxWindClassIDLength.
TEST_F(ClassDialogsTest, NameDialogRefusesEmptyAndTakenNames) {
    TGroupWindClasses groups("", "");
    TRecordingNameForm dlg;
    dlg.SetGroups(&groups);
    EXPECT_FALSE(dlg.CanAccept());
    dlg.SetName(QString::fromUtf8(DefaultGroupName).toLower());
    EXPECT_FALSE(dlg.CheckName());
    EXPECT_EQ(dlg.Messages, QStringList{"Group with the same name already exists."});
    dlg.SetName("Mine");
    EXPECT_TRUE(dlg.CheckName());
    dlg.SetName(QString(40, 'x'));
    EXPECT_EQ(dlg.Name().size(), MaxWindClassIDLength);
}

// Eight default classes; the first start and the last end show blank, and the last end cannot be
// edited.
TEST(RainRateClassesFormTest, EndsAreCheckedAgainstTheirNeighbours) {
    TRainRateClasses classes;
    classes.SetDefault();
    TRecordingRainForm dlg;
    dlg.SetRainClasses(&classes);
    ASSERT_EQ(dlg.RowCount(), 8);
    EXPECT_EQ(dlg.ShownText(0, 1), "");
    EXPECT_EQ(dlg.ShownText(7, 2), "");
    EXPECT_FALSE(dlg.CanEditEnd(7));

    // The end of class 2 must lie strictly between its start, 2, and the next class's end, 5, so
    // both 6.0 and 2.0 are refused.
    EXPECT_FALSE(dlg.EditClassEnd(2, 6.0));
    EXPECT_EQ(dlg.Messages, QStringList{"Rain rate end must be between 2.000000 and 5.000000."});
    EXPECT_EQ(dlg.ClassEnd(2), 3.0);
    EXPECT_FALSE(dlg.EditClassEnd(2, 2.0));

    // An accepted end also moves the next class's start to 4; the object itself changes only on
    // accept.
    EXPECT_TRUE(dlg.EditClassEnd(2, 4.0));
    EXPECT_EQ(dlg.ClassStart(3), 4.0);
    EXPECT_EQ(dlg.ShownText(3, 1), "4");
    EXPECT_EQ(classes.ClassEnd(2), 3.0) << "the object changes on OK only";

    dlg.accept();
    EXPECT_EQ(classes.Count(), 8);
    EXPECT_EQ(classes.ClassEnd(2), 4.0);
    EXPECT_EQ(classes.ClassStart(3), 4.0);
    EXPECT_EQ(classes.ClassEnd(7), TRainRateClasses::GetMaxRainRate());
}

TEST(RainRateClassesFormTest, MessagesGoThroughTheWindowsMessageBoxes) {
    std::vector<TMessageRequest> shown;
    // The hook answers Ok and records every box requested, so nothing modal opens.
    SetMessageBoxHook([&](const TMessageRequest& r) {
        shown.push_back(r);
        return QMessageBox::Ok;
    });
    TRainRateClasses classes;
    classes.SetDefault();
    TRainRateClassesForm dlg;
    dlg.SetRainClasses(&classes);
    EXPECT_FALSE(dlg.EditClassEnd(0, 0.0));
    // The hook is cleared before the assertions, so a failing assertion cannot leave it set.
    SetMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(shown[0].Text, "Rain rate end must be between 0.000000 and 2.000000.");
}

TEST(RainRateClassesFormTest, CountMaxAndDefaultReplaceTheGrid) {
    TRainRateClasses classes;
    classes.SetDefault();
    TRecordingRainForm dlg;
    dlg.SetRainClasses(&classes);

    // SetCount clamps the count to between 2 and MaxRainRateClasses and fills the grid like a
    // TRainRateClasses built with that count.
    for (int n : {1, 3, 12}) {
        dlg.SetCount(n);
        const TRainRateClasses expected(std::clamp(n, 2, MaxRainRateClasses));
        ASSERT_EQ(dlg.RowCount(), expected.Count()) << n;
        for (int i = 0; i < expected.Count(); ++i)
            EXPECT_EQ(dlg.ClassEnd(i), expected.ClassEnd(i)) << n << " " << i;
    }
    dlg.SetMax();
    EXPECT_EQ(dlg.RowCount(), 8);
    dlg.SetCount(2);
    dlg.SetDefault();
    EXPECT_EQ(dlg.ClassEnd(3), 5.0);
    // Reject leaves the object at its eight default classes after all these changes.
    dlg.reject();
    EXPECT_EQ(classes.Count(), 8);
}

// A null object is refused at once with an exception naming what is missing.
TEST(RainRateClassesFormTest, NoObjectIsAProgrammingError) {
    TRainRateClassesForm dlg;
    try {
        dlg.SetRainClasses(nullptr);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("RainRates is not assigned"), std::string::npos) << e.what();
    }
}

} // namespace
