// The wind rose options dialog: class colour rows, validation on Apply and what Apply copies.
#include <gtest/gtest.h>

#include "engine/kvrWindClasses.h"
#include "graphics/ui/RoseOptionsDialog.h"
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace {

// Keeps each message text instead of showing a box, so tests can check exactly which warnings
// Apply raised.
class TRecordingColorsForm : public TColorsForm {
public:
    using TColorsForm::TColorsForm;
    QStringList Messages;

protected:
    void ShowMessage(const QString& aText, QMessageBox::Icon) override { Messages << aText; }
};

// Returns the index of the named palette in RosePalettes, or -1 when no palette has that name.
int PaletteNamed(const char* name) {
    const auto& p = RosePalettes();
    for (size_t i = 0; i < p.size(); ++i)
        if (std::string(p[i].Name) == name)
            return int(i);
    return -1;
}

class RoseOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCurrentWindClasses();
        if (QFontDatabase::families().isEmpty())
            GTEST_SKIP() << "no fonts installed";
        // The font box lists installed fonts only; start from one that is there.
        fOptions.FFontName = QFontDatabase::families().first().toStdString();
    }
    void TearDown() override { ResetCurrentWindClasses(); }

    // Each form edits the fixture's fOptions in place and starts with the given number of wind
    // class colour rows.
    std::unique_ptr<TRecordingColorsForm> NewForm(int rows = 9) {
        auto f = std::make_unique<TRecordingColorsForm>(fOptions, AppName().GetUserSettingsName());
        f->LoadWindClasses(rows);
        return f;
    }

    TempDir fTemp;
    // Declared after fTemp, so it is built after the directory exists and destroyed before it is
    // removed.
    TScopedAppFolders fFolders{fTemp.Path()};
    TWindRoseOptions fOptions;
};

TEST_F(RoseOptionsDialogTest, ColourRowsFollowPalettesAndEdits) {
    const auto& rainbow = RosePalettes()[size_t(PaletteNamed("Rainbow"))];
    SetCurrentWindClasses(std::vector<double>{1, 2, 3}, rainbow.Colors, rainbow.Brushes);
    auto f = NewForm(3);
    // The palette index is found from the rows' colours and brushes; changing one row's brush
    // afterwards leaves rows that match no palette, which gives -1.
    EXPECT_EQ(f->PaletteIndex(), PaletteNamed("Rainbow")); // the palette the rows start with

    f->ChoosePalette(PaletteNamed("Hatch"));
    EXPECT_EQ(f->Row(2).Brush, RosePalettes()[size_t(PaletteNamed("Hatch"))].Brushes[2]);
    f->SetRowBrush(1, 7);
    EXPECT_EQ(f->PaletteIndex(), -1);

    f->ChoosePalette(PaletteNamed("Earth"));
    const auto& earth = RosePalettes()[size_t(PaletteNamed("Earth"))];
    // With three rows, inverting swaps the first and last colours and leaves the middle one.
    f->InvertColors();
    EXPECT_EQ(f->Row(0).Color, earth.Colors[2]);
    EXPECT_EQ(f->Row(1).Color, earth.Colors[1]);
    EXPECT_EQ(f->Row(2).Color, earth.Colors[0]);
}

TEST_F(RoseOptionsDialogTest, ClearedRowsAreInterpolatedOnApply) {
    auto f = NewForm(9);
    for (int r = 0; r < 9; ++r)
        f->ClearRow(r);
    f->SetRowColor(0, 0x000000);
    f->SetRowColor(8, 0xFFFFFF);
    EXPECT_FALSE(f->Row(4).IsSet);

    // Cleared rows take colours interpolated between the set ends: over 8 steps from 0 to 255, row
    // 1 gets 31.875, which rounds to 0x20, and row 4 gets 127.5, which rounds to 0x80; Apply also
    // marks the filled rows as set.
    ASSERT_TRUE(f->Apply()) << f->Messages.join("|").toStdString();
    EXPECT_EQ(CurrentWindClasses.Colors[1], 0x202020u);
    EXPECT_EQ(CurrentWindClasses.Colors[4], 0x808080u);
    EXPECT_EQ(CurrentWindClasses.Colors[8], 0xFFFFFFu);
    EXPECT_TRUE(f->Row(4).IsSet);
}

TEST_F(RoseOptionsDialogTest, ApplyRefusesIncompleteChoices) {
    struct Case {
        const char* name;
        std::function<void(TColorsForm&)> change;
        QString message;
        int tab;
    };
    const Case cases[] = {
        {"petal size",
         [](TColorsForm& f) {
             f.PetalUserDefined()->setChecked(true);
             f.PetalSizeBox()->setCurrentIndex(-1);
         },
         "Please specify petals size", 0},
        {"font name", [](TColorsForm& f) { f.FontNameBox()->setCurrentIndex(-1); },
         "Please specify font name", 1},
        {"font size", [](TColorsForm& f) { f.FontSizeBox()->setCurrentIndex(-1); },
         "Please specify font size", 1},
        {"grid sectors", [](TColorsForm& f) { f.GridSectorsBox()->setCurrentIndex(-1); },
         "Please specify number of grid sectors", 1},
        {"vector style",
         [](TColorsForm& f) {
             f.VectorShowBox()->setChecked(true);
             f.VectorStyleBox()->setCurrentIndex(-1);
         },
         "Please specify resultant vector line style", 2},
    };
    for (const Case& c : cases) {
        auto f = NewForm();
        QSignalSpy redraw(f.get(), &TColorsForm::ReDrawRequested);
        // Index 1 means 8 sectors, which differs from the stored 4, so any partial copy by a
        // refused Apply would show in the options check below.
        f->GridSectorsBox()->setCurrentIndex(1);
        c.change(*f);
        // Each refusal gives exactly one message, switches to the tab that holds the faulty
        // control and emits no redraw request.
        EXPECT_FALSE(f->Apply()) << c.name;
        EXPECT_EQ(f->Messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(f->Tabs()->currentIndex(), c.tab) << c.name;
        EXPECT_EQ(redraw.count(), 0) << c.name;
        EXPECT_EQ(fOptions.GridSectors(), 4) << "options must stay as they were: " << c.name;
    }

    // A saved font that is not installed (Arial on many desktops) shows an installed one in its place:
    // the first OK with the grid shown goes through and keeps the font shown.
    fOptions.FFontName = "No Such Font Family";
    auto f = NewForm();
    f->GridSectorsBox()->setCurrentIndex(1);
    ASSERT_GE(f->FontNameBox()->currentIndex(), 0);
    EXPECT_TRUE(f->Apply()) << f->Messages.join("|").toStdString();
    EXPECT_TRUE(f->Messages.isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(fOptions.FontName())))
        << fOptions.FontName();
}

TEST_F(RoseOptionsDialogTest, WidePensAreSolid) {
    auto f = NewForm();
    // Setting width 3 on a dashed style drops the style back to index 0, and picking style 1
    // afterwards drops the width back to 1.
    f->GridStyleBox()->setCurrentIndex(2);
    f->GridWidthBox()->setValue(3);
    EXPECT_EQ(f->GridStyleBox()->currentIndex(), 0);
    f->GridStyleBox()->setCurrentIndex(1);
    EXPECT_EQ(f->GridWidthBox()->value(), 1);

    // Stored options can still hold the combination: Apply refuses it.
    fOptions.FResultantVectorShow = true;
    fOptions.FResultantVectorPenWidth = 3;
    fOptions.FResultantVectorPenStyle = 2;
    auto g = NewForm();
    EXPECT_FALSE(g->Apply());
    EXPECT_EQ(
        g->Messages,
        QStringList{"Dotted or dashed line styles are not available\rwhen the line width property is not 1"});
}

TEST_F(RoseOptionsDialogTest, ApplyCopiesTheControlsIntoTheOptions) {
    auto f = NewForm();
    QSignalSpy redraw(f.get(), &TColorsForm::ReDrawRequested);
    f->SetParams(200, 37);
    f->ScalingButton(rsPercentage)->setChecked(true);
    EXPECT_EQ(f->PercentBox()->value(), 19); // Ceil(37 / 200 * 100)
    f->GridSectorsBox()->setCurrentIndex(1);
    // Petal size index 3 stands for 0.7; the user-defined choice turns uniform petals off.
    f->PetalSizeBox()->setCurrentIndex(3);
    f->PetalUserDefined()->setChecked(true);
    f->GridShowBox()->setChecked(false);

    ASSERT_TRUE(f->Apply()) << f->Messages.join("|").toStdString();
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_EQ(fOptions.Scaling(), rsPercentage);
    EXPECT_EQ(fOptions.ScalingPerc(), 19);
    EXPECT_EQ(fOptions.GridSectors(), 8);
    EXPECT_DOUBLE_EQ(fOptions.PetalsSize(), 0.7);
    EXPECT_FALSE(fOptions.GridShow());
    EXPECT_FALSE(fOptions.PetalsUniform());

    f->ScalingButton(rsCount)->setChecked(true);
    // Switching to count scaling shows the record count set by SetParams.
    EXPECT_EQ(f->CountBox()->value(), 37);
}

TEST_F(RoseOptionsDialogTest, OkSavesTheClassColoursAndTheOptions) {
    auto f = NewForm(6);
    f->ChoosePalette(PaletteNamed("Grayscale"));
    f->GridSectorsBox()->setCurrentIndex(2);
    // Grid sectors index 2 stores 16; the wind classes are reset and reloaded from the user
    // settings, which shows that OK wrote both the class colours and the options.
    f->accept();
    ASSERT_EQ(f->result(), QDialog::Accepted) << f->Messages.join("|").toStdString();
    ResetCurrentWindClasses();
    ASSERT_TRUE(LoadDefaultWindClasses("", AppName().GetUserSettingsName()));
    EXPECT_EQ(CurrentWindClasses.Colors[3], RosePalettes()[size_t(PaletteNamed("Grayscale"))].Colors[3]);
    TWindRoseOptions stored;
    stored.LoadFromFile("", AppName().GetUserSettingsName());
    EXPECT_EQ(stored.GridSectors(), 16);
    EXPECT_EQ(stored.FontName(), fOptions.FontName());
}

TEST_F(RoseOptionsDialogTest, CancelKeepsWhatApplyChangedButSavesNothing) {
    auto f = NewForm();
    f->GridSectorsBox()->setCurrentIndex(1);
    ASSERT_TRUE(f->Apply());
    // Cancel keeps what Apply already copied into the options, but the stored settings still hold
    // the default of 4 sectors.
    f->reject();
    EXPECT_EQ(fOptions.GridSectors(), 8);
    TWindRoseOptions stored;
    stored.LoadFromFile("", AppName().GetUserSettingsName());
    EXPECT_EQ(stored.GridSectors(), 4);
}

} // namespace
