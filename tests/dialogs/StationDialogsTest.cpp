// The station dialogs as the user drives them: the database dialog's edit commands on a scratch user list,
// the add/edit dialog's check, and the station information panel.
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "stations/MetStatDM.h"
#include "stations/StationEditing.h"
#include "stations/StationFiles.h"
#include "stations/ui/MetStatEditForm.h"
#include "stations/ui/StationInfoFrame.h"

#include "support/TempDir.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(KAVREL_FIXTURES) + "/stations/";

// A program folder with a two-station default list, a user list with two stations, and every message
// box answered and recorded.
class StationDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        fPaths.DefaultList = fTemp.File("program/Stations/MetStations.xml");
        fPaths.UserList = fTemp.File("shared/Stations/MetStations_user.xml");
        fs::create_directories(fTemp.File("program/Stations"));
        fs::create_directories(fTemp.File("shared/Stations"));
        WriteStationXml(fPaths.DefaultList,
                        {{1, 23230, "OAKLAND METRO INTL AP", "CA", "", 37.721, -122.221, 2, {}, 8, {}, {}},
                         {2, 12920, "LAREDO INTL AP", "TX", "", 27.55, -99.467, 150, {}, 6, {}, {}}});
        WriteStationXml(fPaths.UserList, {{5, 100, "MY MAST", "KS", "", 38.5, -98.0, 550, {}, 6, {}, {}},
                                          {6, 200, "OTHER MAST", "KS", "", 38.6, -98.1, {}, {}, 6, {}, {}}});
        fDb = std::make_unique<TMetStatDataModule>(fPaths);
        SetMessageBoxHook([this](const TMessageRequest& r) {
            fMessages << r.Text;
            return fAnswer;
        });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        TEditSurfaceStationForm::SetExecHook({});
        TNvFileDialog::SetHook({});
        TStationInfoFrame::SetSearchHook({});
    }

    // The add/edit dialog answered with the given values; the check runs as OK runs it.
    void AnswerStationDialog(std::function<void(TStationEditValues&)> edit) {
        TEditSurfaceStationForm::SetExecHook([edit](TEditSurfaceStationForm& form) {
            TStationEditValues v = form.Values();
            edit(v);
            form.SetValues(v);
            return form.CheckValues();
        });
    }

    std::vector<TStationRecord> SavedUserList() const { return ReadStationXml(fPaths.UserList); }

    TempDir fTemp;
    TStationPaths fPaths;
    std::unique_ptr<TMetStatDataModule> fDb;
    QStringList fMessages;
    QMessageBox::StandardButton fAnswer = QMessageBox::Yes;
};

TStationEditValues NewStation() {
    TStationEditValues v;
    v.StationNo = "300";
    v.StationName = "EAST MAST";
    v.State = "BY";
    v.LatDeg = "48";
    v.LatMin = "8";
    v.LatSec = "30";
    v.North = true;
    v.LongDeg = "11";
    v.LongMin = "34";
    v.LongSec = "12";
    v.East = true;
    v.TimeZoneIndex = 11; // "-1 (Berlin)"
    return v;
}

} // namespace

TEST_F(StationDialogs, AddEditAndDeleteChangeTheUserListThatClosingSaves) {
    TMetStatEditForm form(*fDb);
    form.Pages()->setCurrentIndex(1);
    EXPECT_TRUE(form.AddButton()->isVisibleTo(&form));

    // Add: the station east of Greenwich keeps its positive longitude, the zone its list position - 12.
    AnswerStationDialog([](TStationEditValues& v) { v = NewStation(); });
    form.btnAddClick();
    ASSERT_EQ(fDb->cdsUserDefined.RecordCount(), 3);
    const TStationRecord added = fDb->cdsUserDefined.Records().back();
    EXPECT_EQ(added.StationNo, 300);
    EXPECT_NEAR(*added.Latitude, 48 + 8 / 60.0 + 30 / 3600.0, 1e-12);
    EXPECT_NEAR(*added.Longitude, 11 + 34 / 60.0 + 12 / 3600.0, 1e-12);
    EXPECT_EQ(added.TimeZone, -1);
    EXPECT_FALSE(added.Height) << "no elevation given stays empty";
    EXPECT_GT(added.PKey, 6);

    // Edit another station to that number: refused with the message, nothing changes.
    ASSERT_TRUE(form.SelectRow(100));
    AnswerStationDialog([](TStationEditValues& v) { v.StationNo = "300"; });
    form.btnEditClick();
    EXPECT_EQ(fMessages.value(0), QStringLiteral("Station # 300 already exists!"));
    EXPECT_TRUE(fDb->cdsUserDefined.Contains(100));
    // Keeping its own number and changing the name is accepted; fields the dialog does not show stay.
    ASSERT_TRUE(form.SelectRow(100));
    AnswerStationDialog([](TStationEditValues& v) {
        v.StationName = "MY NEW MAST";
        v.Elevation = "";
    });
    form.btnEditClick();
    ASSERT_TRUE(fDb->cdsUserDefined.Locate(100));
    EXPECT_EQ(fDb->cdsUserDefined.Current()->StationName, "MY NEW MAST");
    EXPECT_EQ(fDb->cdsUserDefined.Current()->PKey, 5);
    EXPECT_FALSE(fDb->cdsUserDefined.Current()->Height) << "an emptied elevation clears the field";

    // Delete asks first: No keeps, Yes deletes.
    ASSERT_TRUE(form.SelectRow(200));
    fAnswer = QMessageBox::No;
    form.btnDeleteClick();
    EXPECT_TRUE(fDb->cdsUserDefined.Contains(200));
    fAnswer = QMessageBox::Yes;
    form.btnDeleteClick();
    EXPECT_FALSE(fDb->cdsUserDefined.Contains(200));
    EXPECT_TRUE(fMessages.contains(QStringLiteral("Do you want to delete Station # 200?")));

    form.reject(); // closing saves, whatever button closes
    std::vector<int> numbers;
    for (const TStationRecord& r : SavedUserList())
        numbers.push_back(r.StationNo);
    EXPECT_EQ(numbers, (std::vector<int>{100, 300}));
}

TEST_F(StationDialogs, StationDialogRefusesMissingBoxesInOrder) {
    const struct {
        void (*Blank)(TStationEditValues&);
        const char* Message;
    } cases[] = {
        {[](TStationEditValues& v) { v.StationNo = ""; }, "Please specify Station Number."},
        {[](TStationEditValues& v) { v.StationName = " "; }, "Please specify Station Name."},
        {[](TStationEditValues& v) { v.State = ""; }, "Please specify State where station is located."},
        {[](TStationEditValues& v) { v.LatMin = ""; }, "Please specify Latitude of the station."},
        {[](TStationEditValues& v) { v.LongDeg = ""; }, "Please specify Longitude of the station."},
        {[](TStationEditValues& v) { v.TimeZoneIndex = -1; }, "Please specify Time Zone."},
        {[](TStationEditValues& v) { v.StationNo = "200"; }, "Station # 200 already exists!"},
    };
    for (const auto& c : cases) {
        TStationEditValues v = NewStation();
        c.Blank(v);
        EXPECT_EQ(CheckStationValues(v, *fDb, std::nullopt).Message, c.Message);
    }
    EXPECT_EQ(CheckStationValues(NewStation(), *fDb, std::nullopt).Field, sefNone);
    // Seconds are optional: an angle needs degrees and minutes only.
    TStationEditValues noSeconds = NewStation();
    noSeconds.LatSec.clear();
    EXPECT_EQ(CheckStationValues(noSeconds, *fDb, std::nullopt).Field, sefNone);
}

TEST(StationAngles, SplitWithCarriesAndJoinBack) {
    const struct {
        double Value;
        int D, M, S;
        bool Positive;
    } cases[] = {
        {35.9999, 36, 0, 0, true}, // 59.64" rounds to 60", carried twice
        {-122.221, 122, 13, 16, false},
        {13.4, 13, 24, 0, true},
        {0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const TDmsAngle a = SplitDms(c.Value);
        EXPECT_EQ(a.Degrees, c.D) << c.Value;
        EXPECT_EQ(a.Minutes, c.M) << c.Value;
        EXPECT_EQ(a.Seconds, c.S) << c.Value;
        EXPECT_EQ(a.Positive, c.Positive) << c.Value;
    }
    EXPECT_DOUBLE_EQ(JoinDms(36, 0, 0, true), 36.0);
    const TDmsAngle m = SplitDegMin(37.9999);
    EXPECT_EQ(m.Degrees, 38);
    EXPECT_EQ(m.Minutes, 0);
}

TEST_F(StationDialogs, RejectedImportLeavesTheUserListWholeAndGoodOnesAppend) {
    TMetStatEditForm form(*fDb);
    form.Pages()->setCurrentIndex(1);
    std::string chosen = kFixtures + "bad_lines.txt";
    TNvFileDialog::SetHook([&](const TNvFileDialog&) { return chosen; });
    fAnswer = QMessageBox::Yes; // "clear all existing ... before importing": Yes, and the file is bad
    form.btnImportClick();
    EXPECT_EQ(fDb->cdsUserDefined.RecordCount(), 2) << "a bad file replaces nothing";
    ASSERT_FALSE(fMessages.isEmpty());
    EXPECT_TRUE(fMessages.last().contains(QStringLiteral("bad_lines.txt, line")))
        << fMessages.last().toStdString();

    // A good file with one number already there, appended (No): the new ones are added, the known one
    // skipped and reported once.
    const std::string good = fTemp.File("good.txt");
    TempDir::Write(good, "100;DUPLICATE;KS;1;2;6;3\n723650;ALBUQUERQUE;NM;35.05;-106.62;7;1619\n");
    chosen = good;
    fMessages.clear();
    fAnswer = QMessageBox::No;
    form.btnImportClick();
    EXPECT_EQ(fDb->cdsUserDefined.RecordCount(), 3);
    ASSERT_TRUE(fDb->cdsUserDefined.Locate(100));
    EXPECT_EQ(fDb->cdsUserDefined.Current()->StationName, "MY MAST");
    ASSERT_EQ(fMessages.size(), 2);
    EXPECT_TRUE(fMessages[1].contains(QStringLiteral("Station # 100 already exists!")));
}

TEST_F(StationDialogs, SelectsTheLocatedStationAndCopiesItToThePanel) {
    {
        TMetStatEditForm form(*fDb);
        ASSERT_TRUE(form.LocateStation(23230));
        EXPECT_TRUE(form.IsDefaultStation());
        EXPECT_FALSE(form.AddButton()->isVisibleTo(&form)) << "the default list is not edited";
        form.accept();
        ASSERT_TRUE(form.Selected());
        EXPECT_EQ(form.Selected()->CStationName, "OAKLAND METRO INTL AP");
    }
    // Letters typed while the number column is searched look for a name.
    {
        TMetStatEditForm form(*fDb);
        form.SearchBox()->setText(QStringLiteral("OAKLAND"));
        EXPECT_EQ(form.CurrentRecord()->StationNo, 23230);
        EXPECT_EQ(form.SearchColumn(), TStationTableModel::scName);
    }
    // Searching by name moves to the station once the name column is the search column.
    TMetStatEditForm form(*fDb);
    form.DefaultGrid()->horizontalHeader()->sectionClicked(TStationTableModel::scName);
    form.SearchBox()->setText(QStringLiteral("lare"));
    EXPECT_EQ(form.CurrentRecord()->StationNo, 12920);

    TStationInfoFrame frame;
    int changes = 0;
    QObject::connect(&frame, &TStationInfoFrame::Changed, [&] { ++changes; });
    TStationInfoFrame::SetSearchHook([&](int start) -> std::optional<TMetStatCopyPasteRecord> {
        EXPECT_EQ(start, 0);
        TStationTable* table = fDb->LocateStation(23230);
        return *fDb->GetCurrent(*table);
    });
    frame.SearchButton()->click();
    const TStationInfoValues v = frame.Values();
    EXPECT_EQ(v.StationID, QStringLiteral("23230"));
    EXPECT_EQ(v.City, QStringLiteral("OAKLAND METRO INTL AP"));
    EXPECT_EQ(v.State, QStringLiteral("CA"));
    EXPECT_EQ(frame.TimeZoneList()->currentText(), QStringLiteral("UTC-8 (Pacific)"));
    EXPECT_EQ(v.TimeZone, -8);
    // West of Greenwich: 122 degrees 13 minutes West, never a negative number under "W".
    EXPECT_TRUE(v.West);
    EXPECT_EQ(v.LongDeg, 122);
    EXPECT_EQ(v.LongMin, 13);
    EXPECT_EQ(v.Elevation, 2);
    EXPECT_GT(changes, 0);
}

TEST(StationInfoFrame, PanelTakesEastAndSouthAndChecksItsBoxesInOrder) {
    TStationInfoFrame frame;
    EXPECT_EQ(frame.TimeZoneList()->currentText(), QStringLiteral("UTC+0 (GMT)"));
    TMetStatCopyPasteRecord r{"875930", "LA PLATA AERO", "", "-34.972", "-57.895", "3", ""};
    frame.SetStationInfo(r);
    EXPECT_TRUE(frame.StationIdBox()->text().isEmpty()) << "a six-digit number does not fit and is not cut";
    TMetStatCopyPasteRecord berlin{"10384", "berlin tempelhof airport", "xyz", "52.467", "13.4", "-1", "48"};
    frame.SetStationInfo(berlin);
    TStationInfoValues v = frame.Values();
    EXPECT_EQ(v.City, QStringLiteral("BERLIN TEMPELHOF AIRPO")) << "22 characters, upper case";
    EXPECT_EQ(v.State, QStringLiteral("XY"));
    EXPECT_FALSE(v.West);
    EXPECT_EQ(v.LongDeg, 13);
    EXPECT_EQ(v.LongMin, 24);
    EXPECT_EQ(v.TimeZone, 1);

    QStringList warnings;
    SetMessageBoxHook([&](const TMessageRequest& m) {
        warnings << m.Text;
        return QMessageBox::Ok;
    });
    EXPECT_EQ(frame.CheckControls(), nullptr) << "every box the check needs is filled";
    EXPECT_TRUE(warnings.isEmpty());
    frame.ResetControls();
    EXPECT_EQ(frame.CheckControls(), frame.StationIdBox());
    frame.StationIdBox()->setText(QStringLiteral("1"));
    EXPECT_EQ(frame.CheckControls(), frame.CityBox());
    SetMessageBoxHook({});
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Please specify Station Number."),
                                     QStringLiteral("Please specify City where station is located.")}));
}

TEST_F(StationDialogs, CopiedStationPastesOnceIntoTheUserList) {
    TMetStatEditForm form(*fDb);
    ASSERT_TRUE(form.LocateStation(12920));
    form.CopyClick();
    form.Pages()->setCurrentIndex(1);
    EXPECT_TRUE(form.PasteButton()->isEnabled());
    form.PasteClick();
    ASSERT_TRUE(fDb->cdsUserDefined.Locate(12920));
    EXPECT_EQ(fDb->cdsUserDefined.Current()->StationName, "LAREDO INTL AP");
    EXPECT_DOUBLE_EQ(*fDb->cdsUserDefined.Current()->Longitude, -99.467);
    form.PasteClick();
    EXPECT_EQ(fMessages.value(0), QStringLiteral("Station # 12920 already exists!"));
    EXPECT_EQ(fDb->cdsUserDefined.RecordCount(), 3);
}

// NOAA's stations keep both their numbers through copy and paste: a USAF-numbered station never answers for
// the WBAN number it reads as, and two stations that share a WBAN number are two stations.
TEST_F(StationDialogs, PastedNoaaStationsKeepTheirNumbers) {
    TStationRecord meraker{1, 12920, "MERAKER-UTSYN", "", "", 63.383, 11.367, 312, {}, {}, 12920, {}};
    TStationRecord laredo{2, 12920, "LAREDO INTL AIRPORT", "TX", "", 27.544, -99.461, 143, {}, 6, 722520, 12920};
    TStationRecord flinFlon{3, 26394, "FLIN FLON", "MB", "", 54.683, -101.683, 304, {}, {}, 719540, 26394};
    TStationRecord cheticamp{4, 26394, "CHETICAMP CS", "NS", "", 46.633, -60.933, 44, {}, {}, 719590, 26394};
    WriteStationXml(fPaths.DefaultList, {meraker, laredo, flinFlon, cheticamp});
    WriteStationXml(fPaths.UserList, {});
    fDb = std::make_unique<TMetStatDataModule>(fPaths);
    TMetStatEditForm form(*fDb);
    const auto copyAndPaste = [&](const std::string& id) {
        form.Pages()->setCurrentIndex(0);
        ASSERT_TRUE(form.LocateStationId(id)) << id; // the user list's copy once it has one
        form.CopyClick();
        form.Pages()->setCurrentIndex(1);
        form.PasteClick();
    };
    copyAndPaste("012920");
    copyAndPaste("719590-26394");
    copyAndPaste("719540-26394");
    EXPECT_TRUE(fMessages.isEmpty()) << fMessages.join('|').toStdString();
    copyAndPaste("719540-26394");
    EXPECT_EQ(fMessages, QStringList{QStringLiteral("Station # 26394 already exists!")});
    form.done(QDialog::Rejected); // closing saves the user list

    const std::vector<TStationRecord> saved = SavedUserList();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(StationKey(saved[0]), "012920");
    EXPECT_EQ(saved[1].USAF, 719590);
    EXPECT_EQ(saved[1].WBAN, 26394);
    EXPECT_EQ(saved[2].USAF, 719540);

    // The look-up of a fresh start: 12920 is Laredo's WBAN number, not the pasted Norwegian station; each
    // pair finds its own station, the WBAN number alone the first one the list holds.
    TMetStatDataModule reopened(fPaths);
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"12920", "LAREDO INTL AIRPORT"},
                 {"012920", "MERAKER-UTSYN"},
                 {"719590-26394", "CHETICAMP CS"},
                 {"719540-26394", "FLIN FLON"},
                 {"26394", "CHETICAMP CS"}};
    for (const auto& c : cases) {
        const std::optional<TStationLookup> found = reopened.FindStation(c.id);
        ASSERT_TRUE(found) << c.id;
        EXPECT_EQ(found->StationName, c.name) << c.id;
    }
}
