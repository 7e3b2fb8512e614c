// Print preferences: the attribute store, the label table, the option pages, the "Preferences" dialog
// and the logo copy.
#include <gtest/gtest.h>

#include "widgets/MessageBoxes.h"
#include "printing/LogoStore.h"
#include "printing/OptionAttribs.h"
#include "printing/PrintLabelManager.h"
#include "printing/ui/PrintOptionPages.h"
#include "printing/ui/ViewOptionsForm.h"
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "services/dataHive.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Each test gets a fresh temporary folder that serves as the application folders, and its message
// boxes are captured rather than shown, so no user document or dialog leaks between tests.
class PrintPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook records each message text in fMessages and answers Ok, so a test can count and
        // inspect what would have been shown without a dialog blocking the run.
        SetMessageBoxHook([this](const TMessageRequest& r) {
            fMessages << r.Text;
            return QMessageBox::Ok;
        });
    }
    // Both hooks capture state of this fixture or its test, so they are cleared here before the
    // fixture is destroyed and the next test starts.
    void TearDown() override {
        SetMessageBoxHook({});
        TLogoFrame::SetPictureDialogHook({});
    }
    // UserFile is the name passed to the attribute store, while UserXml reads the document it
    // writes at its path under the redirected data folder, so tests can inspect the raw XML.
    std::string UserFile() { return AppName().GetUserSettingsName(); }
    std::string UserXml() { return TempDir::Read(fFolders.DataHome() + "Tamsel/Kavrel View/KAVREL_user.xml"); }

    TempDir fTemp;
    // Declared after fTemp so the temporary folder exists before the application folders point
    // into it, and is destroyed only after they are restored.
    TScopedAppFolders fFolders{fTemp.Path()};
    QStringList fMessages;
};

// Runs f and returns the text of any std::exception it throws, or "(no error)" when it returns
// normally, so errors can be checked by searching the message.
std::string WhatOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// The loaded defaults all differ from the saved values, so each assertion proves the value came
// from the file; Company checks that an empty string survives through its marker element instead
// of falling back to "default company".
TEST_F(PrintPreferencesTest, AttributesRoundTripWithEmptyTextMarkerAndNestedKeys) {
    TAttributeCollectionRef saved;
    saved.DefineString("Company", "");
    saved.DefineString("Modeler", "R. Ortiz");
    saved.DefineInteger("Thickness", 7);
    saved.DefineBoolean("Show", false);
    saved.DefineFloat("Ratio", 0.1);
    saved.AddCollection("DefBoxList").AddCollection("lblDate1").DefineInteger("FontSize", 11);
    // Saving with backslashes and loading with forward slashes must reach the same key; the nested
    // DefBoxList collection is written beneath it.
    SaveAttribsXML(UserFile(), "Preferences\\Test\\", &saved);
    EXPECT_NE(UserXml().find("<Company>_empty_field_</Company>"), std::string::npos) << UserXml();

    TAttributeCollectionRef loaded;
    loaded.DefineString("Company", "default company");
    loaded.DefineString("Modeler", "");
    loaded.DefineInteger("Thickness", 1);
    loaded.DefineBoolean("Show", true);
    loaded.DefineFloat("Ratio", 5);
    loaded.DefineString("NeverWritten", "keeps its default");
    loaded.AddCollection("DefBoxList").AddCollection("lblDate1").DefineInteger("FontSize", 9);
    ResetHiveFactory(); // read from the file, not the document in memory
    LoadAttribsXML(UserFile(), "Preferences/Test/", &loaded);
    EXPECT_EQ(loaded.GetString("Company"), "");
    EXPECT_EQ(loaded.GetString("Modeler"), "R. Ortiz");
    EXPECT_EQ(loaded.GetInteger("Thickness"), 7);
    EXPECT_FALSE(loaded.GetBoolean("Show", true));
    EXPECT_DOUBLE_EQ(loaded.ByName("Ratio")->AsFloat(), 0.1);
    EXPECT_EQ(loaded.GetString("NeverWritten"), "keeps its default");
    // Collection names are matched regardless of case: "defboxlist" and "LBLDATE1" find the
    // collections defined as "DefBoxList" and "lblDate1".
    EXPECT_EQ(loaded.CollectionByName("defboxlist")->CollectionByName("LBLDATE1")->GetInteger("FontSize"), 11);

    // A value no longer defined is not left behind by the next save.
    saved.DropByName("Modeler");
    // The same key is saved again without Modeler; the old value must be gone from the document,
    // not merged with what was already there.
    SaveAttribsXML(UserFile(), "Preferences\\Test\\", &saved);
    EXPECT_EQ(UserXml().find("R. Ortiz"), std::string::npos);
}

// Each bad argument must fail both load and save with a message that names the problem and the
// function, so the caller knows which call and which argument failed.
TEST_F(PrintPreferencesTest, AttributeStoreRejectsBadArgumentsWithItsContext) {
    TAttributeCollectionRef attribs;
    attribs.DefineInteger("A", 1);
    const struct {
        std::string fname, key;
        TAttributeCollectionRef* attribs;
        const char* message;
    } cases[] = {
        {"", "Preferences\\X\\", &attribs, "fname is an empty string"},
        {UserFile(), "", &attribs, "key is an empty string"},
        {UserFile(), "\\", &attribs, "key is an empty string"},
        {UserFile(), "Preferences\\X\\", nullptr, "attribs is nil"},
    };
    for (const auto& c : cases) {
        // Load and save are run separately for every case so both functions are checked for the
        // same wording.
        const std::string load = WhatOf([&] { LoadAttribsXML(c.fname, c.key, c.attribs); });
        const std::string save = WhatOf([&] { SaveAttribsXML(c.fname, c.key, c.attribs); });
        EXPECT_NE(load.find(c.message), std::string::npos) << load;
        EXPECT_NE(load.find("LoadAttribsXML"), std::string::npos) << load;
        EXPECT_NE(save.find(c.message), std::string::npos) << save;
        EXPECT_NE(save.find("SaveAttribsXML"), std::string::npos) << save;
    }
    // An empty collection is nothing to do, whatever the other arguments.
    TAttributeCollectionRef empty;
    // Both file name and key are empty here, yet no error comes: an empty collection returns
    // before the arguments are checked.
    EXPECT_EQ(WhatOf([&] { SaveAttribsXML("", "", &empty); }), "(no error)");
}

// Identifier lookup ignores case and surrounding blanks; an unknown identifier is shown as itself
// rather than as an empty label.
TEST_F(PrintPreferencesTest, LabelTableFindsIdsLooselyAndKeepsTheFirstDefault) {
    const struct {
        const char* id;
        const char* shown;
    } cases[] = {
        {"LblKVRDryHours", "DRY HOURS:"},
        {"  lblkvrdryhours ", "DRY HOURS:"},
        {"LblKVRProjectTitlePrecipitation", "RAIN ROSE PLOT:"},
        {"LblNoSuchLabel", "LblNoSuchLabel"}, // not registered: the identifier itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintLabel(c.id), c.shown) << c.id;

    TPrintLabelManager m;
    // " LblX " and "LBLX" count as the same identifier, so the second registration does not
    // replace the first text.
    m.RegisterPrintLabel(" LblX ", "First");
    m.RegisterPrintLabel("LBLX", "Second");
    m.RegisterPrintLabel("LblEmpty", "");
    EXPECT_EQ(m.GetDefaultTranslated("lblx"), "First");
    EXPECT_EQ(m.Entries().size(), 2u);
    // A label registered with empty text reads back as its identifier, the same fallback as an
    // unregistered one.
    EXPECT_EQ(m.GetDefaultTranslated("LblEmpty"), "LblEmpty");
    // The translation is keyed by the default text "First", not by the identifier, and the lookup
    // then returns it.
    m.Dictionary().SetTranslation("First", "Erste");
    EXPECT_EQ(m.GetDefaultTranslated("LblX"), "Erste");
}

TEST_F(PrintPreferencesTest, PagesDefineTheirDefaultsUnderTheirOwnKeys) {
    // The flag picks the precipitation page set when true and the wind set when false, as the
    // labels and layout lists checked in this file show.
    auto layout = LoadedOptions<TkvrSVPrintOptions1>(false);
    EXPECT_EQ(layout->GetSubKeyPath(), "Preferences\\Printing\\PageLayout\\");
    EXPECT_EQ(layout->Attribs().GetInteger("LblLineThickness"), 1);
    for (const char* show : {"LblShowCompanyName", "LblShowModelerName", "LblShowDateName", "ShowKVRDataPeriod",
                             "ShowKVRDisplay", "ShowKVRTotalCount", "ShowKVRCalmWinds", "ShowKVRAverageWindSpeed"})
        EXPECT_TRUE(layout->Attribs().GetBoolean(show)) << show;

    auto rainLabels = LoadedOptions<TkvrSVPrintOptions2>(true);
    EXPECT_EQ(rainLabels->Attribs().GetString("LblKVRProjectTitlePrecipitation"), "RAIN ROSE PLOT:");
    // The rain labeling page has no calm-winds label at all, not just an empty one.
    EXPECT_EQ(rainLabels->Attribs().ByName("LblKVRCalmWinds"), nullptr);
    EXPECT_EQ(rainLabels->Attribs().GetString("LblKVRDryHours"), "DRY HOURS:");

    auto fonts = LoadedOptions<TSVPrintOptions3>();
    EXPECT_EQ(fonts->Attribs().GetString("CaptionFont"), "Arial");
    EXPECT_EQ(fonts->Attribs().GetInteger("CaptionSize"), 6);
    const auto boxes = fonts->BoxFonts();
    // Returns a default-constructed entry for an unknown box name, so a missing box fails the
    // field comparisons instead of dereferencing end().
    auto box = [&](const char* name) {
        auto it = std::find_if(boxes.begin(), boxes.end(), [&](auto& b) { return b.BoxName == name; });
        return it == boxes.end() ? TBoxFontEntry{} : *it;
    };
    for (const char* projNum : {"lblProjNum1", "lblProjNum2"}) {
        EXPECT_EQ(box(projNum).FieldName, "lblprojectno") << projNum;
        EXPECT_EQ(box(projNum).FontSize, 12) << projNum;
        EXPECT_EQ(box(projNum).FontStyle, 1) << projNum;
        EXPECT_EQ(box(projNum).TextAlign, 1) << projNum;
    }
    // The same field has different colours in the portrait box (suffix 1) and the landscape box
    // (suffix 2).
    EXPECT_EQ(box("boxAvgWind1").FontColor, 8);
    EXPECT_EQ(box("boxAvgWind2").FontColor, 0);

    auto graph = LoadedOptions<TkvrPrintoutPref>();
    EXPECT_EQ(graph->GetSubKeyPath(), "Preferences\\Printing\\GraphReports\\");
    EXPECT_TRUE(TkvrPrintoutPref::PrintBorderOn());
    EXPECT_TRUE(TkvrPrintoutPref::PrintWindDirDegreesOn());
    // The frequency grids read the same value the page writes.
    TkvrPrintoutPref::SetPrintWindDirDegrees(false);
    THiveHandle hive = GetUserHive();
    ASSERT_TRUE(hive->OpenKey(hive->MakeKeyPath({"Preferences", "Printing", "GraphReports"})));
    EXPECT_FALSE(hive->ReadBoolean("PrintWindDirDegrees", true));
    // Shadow is a separate value: turning degrees off leaves it on.
    EXPECT_TRUE(TkvrPrintoutPref::PrintShadowOn());
}

TEST_F(PrintPreferencesTest, DialogTreeFollowsTheTemplateOrderWhateverTheListOrder) {
    // The classes are added in reverse order to show the tree is ordered by the template, not by
    // the list.
    TOptionsClassList list;
    const TOptionsClassList normal = WindRosePrintOptionClasses(false);
    // Counting down with i-- > 0 visits Count()-1 down to 0 without the unsigned index wrapping
    // below zero.
    for (std::size_t i = normal.Count(); i-- > 0;)
        list.Add(normal.Items(i));
    TViewOptionsForm form;
    form.SetOptions(list);
    ASSERT_EQ(form.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* printing = form.Tree()->topLevelItem(0);
    EXPECT_EQ(printing->text(0), "Printing");
    QStringList children;
    for (int i = 0; i < printing->childCount(); ++i)
        children << printing->child(i)->text(0);
    EXPECT_EQ(children, QStringList({"Page Layout", "Labeling", "Font Options", "Logo", "Graph/Reports"}));
    // The first page opens; the folder itself cannot be chosen.
    ASSERT_NE(form.CurrentOption(), nullptr);
    EXPECT_EQ(form.CurrentOption()->GetCaption(), "Page Layout");
    EXPECT_FALSE(printing->flags() & Qt::ItemIsSelectable);
}

// The Copy button is enabled only once "user defined" is chosen; ClearAll then CopyDefaults fills
// the grid with the default texts, and only the company row is edited before OK.
TEST_F(PrintPreferencesTest, UserLabelsCopyEditAndSwitchBackToDefaults) {
    {
        TViewOptionsForm form;
        form.SetOptions(WindRosePrintOptionClasses(false));
        ASSERT_TRUE(form.SelectPage({"Printing", "Labeling"}));
        auto* frame = qobject_cast<TLabelingFrame*>(form.CurrentOption()->Frame());
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->btnCopy->isEnabled());
        frame->rbUserDefined->setChecked(true);
        EXPECT_TRUE(frame->btnCopy->isEnabled());
        frame->ClearAll();
        frame->CopyDefaults();
        // Rows are matched by the identifier stored as UserRole data in column 0; column 1 holds
        // the editable text.
        for (int row = 0; row < frame->grdLabels->rowCount(); ++row)
            if (frame->grdLabels->item(row, 0)->data(Qt::UserRole).toString() == "LblCompanyName")
                frame->grdLabels->item(row, 1)->setText("FIRM:");
        form.btnOKClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // Reloading from storage shows OK saved every copied default, not just the row that was
    // edited.
    auto labels = LoadedOptions<TkvrSVPrintOptions2>(false);
    EXPECT_FALSE(labels->Attribs().GetBoolean("DefaultLabels", true));
    EXPECT_EQ(labels->Attribs().GetString("LblCompanyName"), "FIRM:");
    EXPECT_EQ(labels->Attribs().GetString("LblModelerName"), "MODELER:");
    EXPECT_EQ(labels->Attribs().GetString("LblKVRProjectTitleWind"), "WIND ROSE PLOT:");

    {
        TViewOptionsForm form;
        form.SetOptions(WindRosePrintOptionClasses(false));
        ASSERT_TRUE(form.SelectPage({"Printing", "Labeling"}));
        auto* frame = qobject_cast<TLabelingFrame*>(form.CurrentOption()->Frame());
        frame->rbDefault->setChecked(true);
        form.btnOKClick();
    }
    // Switching back to defaults only sets the flag; the user texts stay stored for a later switch
    // to user-defined labels.
    labels = LoadedOptions<TkvrSVPrintOptions2>(false);
    EXPECT_TRUE(labels->Attribs().GetBoolean("DefaultLabels", false));
    EXPECT_EQ(labels->Attribs().GetString("LblCompanyName"), "FIRM:"); // kept for the next switch
}

// The first pass cancels and the second accepts, so "cancelled" must never reach storage and the
// later values come only from the OK pass.
TEST_F(PrintPreferencesTest, PageLayoutEditsAreSavedOnlyOnOk) {
    for (bool ok : {false, true}) {
        TViewOptionsForm form;
        form.SetOptions(WindRosePrintOptionClasses(true));
        // Without a page selection the form opens on the first page, which for this class list is
        // Page Layout.
        auto* frame = qobject_cast<TPageLayoutFrame*>(form.CurrentOption()->Frame());
        ASSERT_NE(frame, nullptr);
        QStringList shown;
        for (int i = 0; i < frame->lstShow->count(); ++i)
            shown << frame->lstShow->item(i)->text();
        EXPECT_EQ(shown, QStringList({"Company Name", "Modeler Name", "Date", "Data Period", "Display",
                                      "Total Count", "Dry Hours", "Average Precipitation Intensity"}));
        frame->edtCompany->setText(ok ? "Tamarack Air" : "cancelled");
        // With Modeler Name selected, CheckItems(false, true) leads to the stored values checked
        // below: Modeler Name hidden and Dry Hours shown.
        frame->lstShow->item(1)->setSelected(true);
        frame->CheckItems(false, true);
        if (ok)
            form.btnOKClick();
        else
            form.reject();
    }
    auto layout = LoadedOptions<TkvrSVPrintOptions1>(true);
    EXPECT_EQ(layout->Attribs().GetString("LblEditCompanyName"), "Tamarack Air");
    EXPECT_FALSE(layout->Attribs().GetBoolean("LblShowModelerName", true));
    EXPECT_TRUE(layout->Attribs().GetBoolean("ShowKVRDryHours", false));
}

// A caption font that is not installed must come back unchanged from the frame, not be replaced by
// a substitute.
TEST_F(PrintPreferencesTest, FontFrameKeepsAFontNameThatIsNotInstalled) {
    auto fonts = LoadedOptions<TSVPrintOptions3>();
    fonts->Attribs().DefineString("CaptionFont", "No Such Font Family");
    TFontOptionsFrame frame;
    frame.VarsToFrame(fonts->Attribs());
    frame.edtSize->setValue(7); // the captions are selected first
    // Item 0 is the captions entry, so item 1 is the first box and the style change applies to it
    // alone.
    frame.tvBoxes->setCurrentItem(frame.tvBoxes->topLevelItem(1));
    frame.cbStyle->setCurrentIndex(2); // italic for the first box
    frame.VarsFromFrame(fonts->Attribs());
    EXPECT_EQ(fonts->Attribs().GetString("CaptionFont"), "No Such Font Family");
    EXPECT_EQ(fonts->Attribs().GetInteger("CaptionSize"), 7);
    fonts->Save();
    const auto boxes = LoadedOptions<TSVPrintOptions3>()->BoxFonts();
    // Only the edited style of the first box changes; its font name and size stay at the template,
    // and the second box keeps its template style.
    EXPECT_EQ(boxes[0].FontName, "Arial");
    EXPECT_EQ(boxes[0].FontStyle, 2);
    EXPECT_EQ(boxes[0].FontSize, TemplateBoxFonts()[0].FontSize);
    EXPECT_EQ(boxes[1].FontStyle, TemplateBoxFonts()[1].FontStyle);
}

// A name clash gets " (2)" added rather than overwriting; copying the same picture, or the copy
// itself, returns the existing copy instead of making another.
TEST_F(PrintPreferencesTest, LogoCopyNeverOverwritesAFile) {
    const std::string folder = LogoFolder();
    std::filesystem::create_directories(folder);
    TempDir::Write(folder + "logo.png", "someone else's picture");
    const std::string source = fTemp.File("logo.png");
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(source));

    const std::string copy = CopyLogoToLogoFolder(source);
    EXPECT_EQ(copy, folder + "logo (2).png");
    EXPECT_EQ(TempDir::Read(folder + "logo.png"), "someone else's picture");
    EXPECT_EQ(TempDir::Read(copy), TempDir::Read(source));
    EXPECT_EQ(CopyLogoToLogoFolder(source), copy) << "the same picture again is the same copy";
    EXPECT_EQ(CopyLogoToLogoFolder(copy), copy);

    // A picture named like the settings document lands in the logo folder, not over the settings.
    SaveAttribsXML(UserFile(), "Preferences\\Printing\\Logo\\", &LoadedOptions<TLogoOptionsPref>()->Attribs());
    const std::string settingsBefore = UserXml();
    const std::string tricky = fTemp.File("KAVREL_user.xml");
    TempDir::Write(tricky, "<not a picture/>");
    const std::string trickyCopy = CopyLogoToLogoFolder(tricky);
    // LogoFolder ends in a separator, as folder + "logo.png" shows, so its parent_path is the
    // folder itself, which must also be the copy's directory.
    EXPECT_EQ(std::filesystem::path(trickyCopy).parent_path(), std::filesystem::path(folder).parent_path());
    EXPECT_EQ(UserXml(), settingsBefore);

    // A missing source fails with a message that names the file.
    const std::string missing = WhatOf([&] { CopyLogoToLogoFolder(fTemp.File("gone.png")); });
    EXPECT_NE(missing.find("gone.png"), std::string::npos) << missing;
}

// The '?' in the chosen name is replaced by '_' in the copy placed in the logo folder; browsing
// also turns the logo on.
TEST_F(PrintPreferencesTest, LogoFrameCopiesTheChosenPictureAndRefusesAnUnreadableOne) {
    QImage(16, 8, QImage::Format_RGB32).save(QString::fromStdString(fTemp.File("Our Logo?.png")));
    TLogoFrame frame;
    auto logo = LoadedOptions<TLogoOptionsPref>();
    frame.VarsToFrame(logo->Attribs());
    TLogoFrame::SetPictureDialogHook([&] { return QString::fromStdString(fTemp.File("Our Logo?.png")); });
    frame.BrowseClick();
    EXPECT_EQ(frame.edtLogo->text().toStdString(), LogoFolder() + "Our Logo_.png");
    EXPECT_TRUE(frame.chkUseLogo->isChecked());
    EXPECT_TRUE(frame.CheckVars());

    // A logo path to a missing file fails the check and reports exactly one message naming the
    // file through the captured hook.
    frame.edtLogo->setText(QString::fromStdString(fTemp.File("missing.png")));
    EXPECT_FALSE(frame.CheckVars());
    ASSERT_EQ(fMessages.size(), 1);
    EXPECT_TRUE(fMessages[0].contains("missing.png"));
}

} // namespace
