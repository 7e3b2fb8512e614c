// The Google Earth export dialog and the log settings dialog, driven as the user drives them, on scratch
// program and user folders.
#include "engine/kvrRainClasses.h"
#include "engine/kvrWindClasses.h"
#include "kml/ui/FormKMLExport.h"
#include "widgets/MessageBoxes.h"
#include "support/ScopedAppFolders.h"
#include "services/Errlog.h"
#include "services/IniFile.h"
#include "services/dataHive.h"
#include "services/ui/ErrorLogSettings.h"

#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs the dialogs on scratch folders. The hooks capture each message box text and answer it with
// Answer, and they record opened URLs instead of launching them.
class KmlExportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is created before any dialog is built.
        fs::create_directories(fFolders.ProgramFolder());
        ResetHiveFactory();
        ResetSystemFlags();
        // The hook returns whatever Answer holds when the box appears, so a test can change its
        // reply between clicks.
        SetMessageBoxHook([this](const TMessageRequest& r) {
            Messages << r.Text;
            return Answer;
        });
        SetOpenUrlHook([this](const QUrl& url) {
            Opened << url.toLocalFile();
            return true;
        });
        // The source points at fixture members, so they must outlive fKml's populated data.
        // GetValue gives 10 + class + sector, which is nonzero in every cell.
        fSource.Directions = &fDirections;
        fSource.Classes = &fSpeeds;
        fSource.RainClasses = &fRain;
        fSource.UnitsIndex = 1;
        fSource.StationID = "23230";
        fSource.GetValue = [](int c, int s) { return 10 + c + s; };
        fKml.PopulateWindRoseData(fSource);
    }
    void TearDown() override {
        // The hooks capture this, so they are cleared before the fixture is destroyed. Hive and
        // flags are reset on both ends so tests do not depend on each other's settings.
        SetMessageBoxHook({});
        SetOpenUrlHook({});
        TFormKMLExport::SetShowHook({});
        TAboutBox::SetLogDialogHook({});
        ResetHiveFactory();
        ResetSystemFlags();
    }

    // Saves a rose plot location to the user hive as a dialog would. With modified set, it also
    // sets LocModified, which makes the export ask a question.
    void WriteLocation(double lat, double lon, bool modified) {
        THiveHandle hive = GetUserHive();
        const std::string key = hive->MakeKeyPath({kRosePlotLocationKey});
        hive->CreateKey(key);
        hive->OpenKey(key);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->WriteFloat("Lat", lat);
        hive->WriteFloat("Long", lon);
        if (modified)
            hive->WriteBoolean("LocModified", true);
        // Without UpdateChanges, a dialog built afterwards would not see these values.
        hive->UpdateChanges();
    }
    // Each call builds a fresh form that reads the saved settings again, which is how the tests
    // check what a previous form stored.
    std::unique_ptr<TFormKMLExport> Dialog() {
        auto form = std::make_unique<TFormKMLExport>(&fKml.Broker());
        form->Prepare(&fKml.Link(), fTemp.File("appdata/WindRose.exe"), RosePlotOptionPages(), false);
        return form;
    }
    TKMLExportOptionsFram* OptionsFrame(TFormKMLExport& form) {
        // Page 0 is the export options page.
        return static_cast<TKMLExportOptions*>(form.Page(0))->OptionsFrame();
    }
    std::string Out() const { return fTemp.File("out"); }

    // fFolders is built from fTemp.Path(), so fTemp must be declared first; members are
    // constructed in declaration order.
    TempDir fTemp;
    TScopedAppFolders fFolders{fTemp.Path()};
    TWindDirections fDirections{8};
    TWindClasses fSpeeds = DefaultWindClasses();
    TRainRateClasses fRain;
    TWindRoseFillSource fSource;
    TKavrel_KML fKml;
    QStringList Messages, Opened;
    QMessageBox::StandardButton Answer = QMessageBox::No;
};

} // namespace

TEST_F(KmlExportDialog, PagesLoadAndSaveTheirSettings) {
    {
        THiveHandle hive = GetUserHive();
        const std::string key = hive->MakeKeyPath({kRosePlotStyleKey});
        hive->CreateKey(key);
        hive->OpenKey(key);
        hive->WriteInteger("Opacity", 40);
        hive->WriteFloat("MaxRadius", 1609.265);
        hive->WriteString("MaxRadiusUnits", "Miles");
        hive->WriteBoolean("Flat", false);
        hive->UpdateChanges();
    }
    auto form = Dialog();
    ASSERT_EQ(form->PageCount(), 3);
    EXPECT_EQ(form->Tree()->topLevelItem(0)->text(0), QStringLiteral("Settings"));
    EXPECT_EQ(form->Tree()->topLevelItem(1)->child(1)->text(0), QStringLiteral("Style"));
    EXPECT_EQ(form->HelpContext(), 50700);

    auto* stylePage = static_cast<TKMLExportRosePlotStyleOptions*>(form->Page(2));
    ASSERT_TRUE(form->SelectOption(stylePage));
    TKMLExportRosePlotStyle* style = stylePage->StyleFrame();
    EXPECT_EQ(style->Opacity()->value(), 40);
    EXPECT_EQ(style->MaxRadius()->UnitName(), QStringLiteral("Miles"));
    // 1609.265 m stored with unit Miles shows as 1. In feet it is 1609.265 / 0.3048 = 5279.74.
    EXPECT_EQ(style->MaxRadius()->Box()->text(), QStringLiteral("1"));
    // Flat false in the hive shows as Extruded checked, which also enables Height.
    EXPECT_TRUE(style->Extruded()->isChecked());
    EXPECT_TRUE(style->Height()->isEnabled());
    // Another unit shows the same length; the value stays in metres.
    style->MaxRadius()->Units()->setCurrentText(QStringLiteral("Feet"));
    EXPECT_EQ(style->MaxRadius()->Box()->text(), QStringLiteral("5279.74"));
    style->Opacity()->setValue(70);

    // Leaving the page writes its key, so it survives "&Close".
    ASSERT_TRUE(form->SelectOption(form->Page(1)));
    EXPECT_FALSE(stylePage->Frame());
    THiveHandle hive = GetUserHive();
    ASSERT_TRUE(hive->OpenKey(hive->MakeKeyPath({kRosePlotStyleKey})));
    EXPECT_EQ(hive->ReadInteger("Opacity", 0), 70);
    EXPECT_DOUBLE_EQ(hive->ReadFloat("MaxRadius", 0), 1609.265);
    EXPECT_EQ(hive->ReadString("MaxRadiusUnits", ""), "Feet");
    EXPECT_FALSE(hive->ReadBoolean("Flat", true));
}

TEST_F(KmlExportDialog, ExportNeedsALocationAndAsksOnceWhenTheFilesChanged) {
    auto form = Dialog();
    TKMLExportOptionsFram* options = OptionsFrame(*form);
    ASSERT_TRUE(options->SetFolder(Out()));
    // Without a saved location, the export is refused, the location page is shown, nothing is
    // written and the result stays 0.
    form->btnOkClick();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Please specify Rose Plot Location prior to export.")});
    EXPECT_EQ(form->CurrentPage(), form->Page(1)) << "the location page is shown";
    EXPECT_FALSE(fs::exists(Out() + "/KML Exports.kml"));
    EXPECT_EQ(form->result(), 0);

    // A location east of Greenwich, taken before a data file was removed: asked once; No exports.
    WriteLocation(48.1417, 11.57, true);
    form = Dialog();
    ASSERT_TRUE(OptionsFrame(*form)->SetFolder(Out()));
    Messages.clear();
    form->btnOkClick();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(
        Messages[0].startsWith(QStringLiteral("The Location Information of your Rose Plot has changed.")));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_TRUE(fs::exists(Out() + "/KML Exports.kml"));
    EXPECT_EQ(Opened, QStringList{QString::fromStdString(Out() + "/KML Exports.kml")})
        << "Google Earth is opened";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((Out() + "/Rose Plot.kml").c_str()));
    const std::string coordinates = doc.select_node("//Polygon//coordinates").node().text().get();
    // The longitude must stay positive east of Greenwich in the written polygon.
    EXPECT_NE(coordinates.find("11.5"), std::string::npos) << "east of Greenwich stays east: " << coordinates;

    // The folder and the launch switch are saved by "&Export"; the question is not asked again.
    form = Dialog();
    EXPECT_EQ(OptionsFrame(*form)->Folder(), Out());
    Messages.clear();
    form->btnOkClick();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
}

// A 0, 0 position is treated as a question: No keeps the dialog on the location page and exports
// nothing, while Yes exports there.
TEST_F(KmlExportDialog, APositionOfZeroZeroIsAskedAboutNeverExportedSilently) {
    auto form = Dialog();
    ASSERT_TRUE(OptionsFrame(*form)->SetFolder(Out()));
    form->btnOkClick();
    ASSERT_EQ(Messages, QStringList{QStringLiteral("Please specify Rose Plot Location prior to export.")});
    ASSERT_EQ(form->CurrentPage(), form->Page(1));

    // The location page now shows 0, 0; a second "&Export" without a position asks, and No exports nothing.
    const QString question = QStringLiteral(
        "The Rose Plot Location is latitude 0, longitude 0, in the sea off West Africa.\n\nExport the wind rose "
        "there?");
    Messages.clear();
    Answer = QMessageBox::No;
    form->btnOkClick();
    EXPECT_EQ(Messages, QStringList{question});
    EXPECT_EQ(form->CurrentPage(), form->Page(1));
    EXPECT_FALSE(fs::exists(Out() + "/KML Exports.kml"));
    EXPECT_EQ(form->result(), 0);

    // Yes: the user means 0, 0.
    Messages.clear();
    Answer = QMessageBox::Yes;
    form->btnOkClick();
    EXPECT_EQ(Messages, QStringList{question});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(Out() + "/Rose Plot.kml"));

    // Any other position, the equator or Greenwich alone included, is taken without a question.
    WriteLocation(0, 11.57, false);
    form = Dialog();
    Messages.clear();
    form->btnOkClick();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(KmlExportDialog, FolderWithHashIsRefusedAndTheDefaultIsShownRelative) {
    auto form = Dialog();
    TKMLExportOptionsFram* options = OptionsFrame(*form);
    // The default folder is the program's executable name with .kml beside it; it is shown
    // relative and already exists.
    EXPECT_EQ(options->DefaultFolder(), fTemp.File("appdata/WindRose.kml"));
    EXPECT_EQ(options->FolderText(), QStringLiteral("WindRose.kml"));
    EXPECT_TRUE(fs::is_directory(options->DefaultFolder()));
    // A folder containing '#' is refused with a message, and the previous folder is kept.
    EXPECT_FALSE(options->SetFolder(fTemp.File("a#b")));
    EXPECT_EQ(Messages, QStringList{QStringLiteral(
                            "The folder cannot contain the # character.\nPlease select another folder.")});
    EXPECT_EQ(options->Folder(), options->DefaultFolder());
}

TEST_F(KmlExportDialog, UncheckedLayerWritesTheLinkFileWithoutANetworkLink) {
    WriteLocation(37.721, -122.221, false);
    auto form = Dialog();
    TKMLExportOptionsFram* options = OptionsFrame(*form);
    ASSERT_EQ(options->Layers()->count(), 1);
    EXPECT_EQ(options->Layers()->item(0)->text(), QStringLiteral("Rose Plot - Wind (m/s)"));
    // With every layer unchecked and the launch switch off, the link file still holds the LookAt
    // camera, but it has no NetworkLink and nothing is opened.
    options->CheckAll(false);
    options->LaunchBox()->setChecked(false);
    ASSERT_TRUE(options->SetFolder(Out()));
    form->btnOkClick();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((Out() + "/KML Exports.kml").c_str()));
    EXPECT_TRUE(doc.select_node("//LookAt")) << "the camera is still written";
    EXPECT_FALSE(doc.select_node("//NetworkLink"));
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(KmlExportDialog, LocationPageRecalculatesBetweenDegreesAndUtm) {
    auto form = Dialog();
    auto* page = static_cast<TKMLExportRosePlotLocationOptions*>(form->Page(1));
    ASSERT_TRUE(form->SelectOption(page));
    TKMLExportRosePlotLocation* location = page->LocationFrame();
    location->LatitudeBox()->clear();
    // Text is typed in the current locale's number format, so the box parses it as the user's
    // input.
    QTest::keyClicks(location->LatitudeBox(), QLocale().toString(-34.972));
    location->LongitudeBox()->clear();
    QTest::keyClicks(location->LongitudeBox(), QLocale().toString(-57.895));
    double x = 0, y = 0;
    int zone = 0;
    ASSERT_TRUE(GeoToUTM(-34.972, -57.895, x, y, zone));
    EXPECT_EQ(location->Zone(), 21);
    // The zone list shows 21 with North cleared, while GeoToUTM returns the signed zone -21.
    // Easting and northing must agree to 6 mm.
    EXPECT_EQ(zone, -21);
    EXPECT_FALSE(location->North());
    EXPECT_NEAR(location->UTMX(), x, 0.006);
    EXPECT_NEAR(location->UTMY(), y, 0.006);

    // UTM mode: another zone moves the point, and degrees follow.
    location->SetLatLongMode(false);
    // The list index is the zone minus one, so index 21 is zone 22 and the same easting lands
    // about 6 degrees further east.
    location->ZoneList()->setCurrentIndex(21); // zone 22
    EXPECT_NEAR(location->Longitude(), -57.895 + 6, 0.2);
    EXPECT_NEAR(location->Latitude(), -34.972, 0.2);
    // Back and forth through the conversion lands where it started.
    location->ZoneList()->setCurrentIndex(20);
    EXPECT_NEAR(location->Longitude(), -57.895, 1e-6);
    EXPECT_NEAR(location->Latitude(), -34.972, 1e-6);
}

TEST_F(KmlExportDialog, CommandLineCoordinatesBecomeTheLocation) {
    // The X= value becomes the longitude and the y= value the latitude, whatever the letter case;
    // the file name among the arguments does not disturb them.
    LoadExternalCoordinates({QStringLiteral("demo.sam"), QStringLiteral("X=") + QLocale().toString(13.4),
                             QStringLiteral("y=") + QLocale().toString(52.467)});
    THiveHandle hive = GetUserHive();
    ASSERT_TRUE(hive->OpenKey(hive->MakeKeyPath({kRosePlotLocationKey})));
    EXPECT_DOUBLE_EQ(hive->ReadFloat("Long", 0), 13.4);
    EXPECT_DOUBLE_EQ(hive->ReadFloat("Lat", 0), 52.467);
}

TEST_F(KmlExportDialog, KeySequenceInTheAboutBoxOpensTheLogSettingsAndOkStoresThem) {
    TAboutBox box;
    int opened = 0;
    // The hook plays the user: it checks that logging starts off, turns logging and task logging
    // on, and presses OK.
    TAboutBox::SetLogDialogHook([&](Terror_log_settings& dialog) {
        ++opened;
        EXPECT_FALSE(dialog.chkLogEnabled->isChecked());
        dialog.chkLogEnabled->setChecked(true);
        dialog.chkLogActive->setChecked(true);
        dialog.btnOkClick();
        return dialog.result();
    });
    // A wrong letter restarts the sequence; letters without Control do nothing.
    for (Qt::Key k : {Qt::Key_T, Qt::Key_R, Qt::Key_X, Qt::Key_T, Qt::Key_R, Qt::Key_A, Qt::Key_C})
        QTest::keyClick(&box, k, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_E);
    EXPECT_EQ(opened, 0);
    for (Qt::Key k : {Qt::Key_T, Qt::Key_R, Qt::Key_A, Qt::Key_C, Qt::Key_E})
        QTest::keyClick(&box, k, Qt::ControlModifier);
    // The full Ctrl+T, R, A, C, E sequence opens the dialog exactly once, and OK applies the flags
    // and writes logEnabled=1 and logTasks=1 to the settings file.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(LogEnabled());
    EXPECT_TRUE(LogTasks());
    const std::string ini = TempDir::Read(TSystemFlags::SettingsFileName());
    EXPECT_NE(ini.find("logEnabled=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("logTasks=1"), std::string::npos) << ini;
}
