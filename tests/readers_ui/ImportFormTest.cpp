/*
 * Drives the Excel-to-SAMSON import dialog as a user would: load a workbook or CSV, pick the first
 * row, assign columns, units and missing-value markers, fill in the station and press Import. The
 * fixture writes a week of hourly data into a per-process temp directory. It also installs a
 * message-box hook that records each message text and answers No, so no box blocks and tests can
 * assert on the wording. Choose applies the standard selections. The tests then check the written
 * file by reading it back, along with the preview, the validation messages, the column menu and
 * Enter in the workbook box.
 */
#include "readers/ui/ImportExcel2SamsonForm.h"

#include "readers/SamsonHuswoReader.h"
#include "readers/SheetFiles.h"
#include "readers/ui/SheetModels.h"
#include "stations/ui/StationInfoFrame.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ImportForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid in the name keeps parallel test processes from sharing the directory.
        fDir = fs::temp_directory_path() / ("kavrel_import_form_" + std::to_string(getpid()));
        fs::create_directories(fDir);
        // A week of hourly data from 00 to 23, with a header row, as an on-site logger exports it.
        TGrid g = {{"Year", "Month", "Day", "Hour", "WD", "WS (knots)", "Rain (mm)"}};
        // Seven days of 24 hours give 168 data rows; with the header that is 169 rows. Hour 4 of
        // each day carries the missing speed -99.9, and hour 12 carries 2.54 mm of rain.
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h)
                g.push_back({"2022", "5", std::to_string(d), std::to_string(h), std::to_string((h * 20 + d) % 360),
                             h == 4 ? "-99.9" : std::to_string(3 + h % 7) + ".5", h == 12 ? "2.54" : "0"});
        WriteCsv(fDir / "week.csv", g);
        // Answering No declines the offer to view the created file, so a successful import ends
        // with exactly one recorded message.
        SetMessageBoxHook([this](const TMessageRequest& r) {
            fShown.push_back(r.Text.toStdString());
            return QMessageBox::No;
        });
    }
    void TearDown() override {
        // The hook captures this; clearing it before the fixture goes away leaves no callback
        // pointing at a dead fixture.
        SetMessageBoxHook({});
        fs::remove_all(fDir);
    }
    // The choices a user makes for the week.
    void Choose(TImportExcel2SamsonForm& f) {
        ASSERT_TRUE(f.LoadWorkbook(QString::fromStdString((fDir / "week.csv").string())));
        // Row 2 is the first data row; row 1 holds the header.
        f.FirstRowBox()->setValue(2);
        const char* letters[] = {"A", "B", "C", "D", "E", "F", "G"};
        // Fields 0 to ifHourlyPrecipitation take columns A to G in order, so the loop relies on
        // ifHourlyPrecipitation indexing the last of the seven letters.
        for (int i = 0; i <= ifHourlyPrecipitation; ++i)
            f.SetColumn(TImportField(i), QString::fromLatin1(letters[i]));
        f.SetUnit(ifHour, huZeroTo23);
        f.SetUnit(ifWindSpeed, suKnots);
        f.SetUnit(ifHourlyPrecipitation, puMillimetres);
        f.SetMissingIndicator(ifWindSpeed, QStringLiteral("-99.9"));
        TStationInfoValues v;
        v.StationID = "24233";
        v.City = "SEATTLE TACOMA";
        v.State = "WA";
        // 47 degrees 27 minutes is read back below as 47.45.
        v.LatDeg = 47;
        v.LatMin = 27;
        v.LongDeg = 122;
        v.LongMin = 19;
        v.TimeZone = -8;
        v.Elevation = 137;
        f.StationFrame()->SetValues(v);
    }
    fs::path fDir;
    std::vector<std::string> fShown;
};

} // namespace

TEST_F(ImportForm, AWeekOfDataBecomesAFileAndAPreview) {
    TImportExcel2SamsonForm f;
    EXPECT_EQ(f.windowTitle(), "Import Surface Data from Excel");
    Choose(f);
    // The output path is proposed from the workbook name with a .sam extension.
    EXPECT_EQ(f.SamsonFileBox()->text().toStdString(), (fDir / "week.sam").string());
    // 169 is the header plus the 168 data rows.
    EXPECT_EQ(f.LastRowBox()->value(), 169);
    EXPECT_EQ(f.WorkbookView()->model()->headerData(6, Qt::Horizontal).toString(), "G");
    EXPECT_EQ(f.WorkbookView()->model()->index(0, 5).data().toString(), "WS (knots)");
    // Row 1 is day 1, hour 0, whose speed is 3 + 0 % 7 = 3, written as "3.5".
    EXPECT_EQ(f.WorkbookView()->model()->index(1, 5).data().toString(), "3.5");

    f.btnImportClick();
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0], "Surface data file in SAMSON format has been created.\n\nFile: " + (fDir / "week.sam").string() +
                             "\n\nDo you want to view this file?");
    // The preview shows what was written, ending with the closing record.
    const TPreviewModel* p = f.Preview();
    ASSERT_EQ(p->rowCount(), 168);
    EXPECT_EQ(f.ViewPages()->currentWidget(), f.PreviewView());
    EXPECT_EQ(p->index(0, 3).data().toInt(), 1);
    // Preview rows are one behind the input hours: row 3 carries input hour 4 (speed -99.9) and
    // row 11 carries hour 12 (2.54 mm).
    EXPECT_EQ(p->index(3, 5).data().toString(), "") << "missing speed (-99.9) is an empty field";
    EXPECT_EQ(p->index(11, 6).data().toInt(), 10) << "2.54 mm are 10 hundredths of an inch";
    EXPECT_EQ(p->index(167, 4).data().toString(), "");
    EXPECT_EQ(p->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Wind\nDirection\n(deg)\n[12]");

    auto reader = CreateReader<TSAMSONWReader>((fDir / "week.sam").string());
    EXPECT_EQ(reader->StationID, "24233");
    EXPECT_NEAR(reader->Latitude, 47.45, 1e-9);
    // The positive degrees typed into the form come back as a western longitude: -(122 + 19/60),
    // about -122.3167.
    EXPECT_NEAR(reader->Longitude, -(122 + 19 / 60.0), 1e-9);
}

TEST_F(ImportForm, ChecksStopTheImportWithTheirMessage) {
    TImportExcel2SamsonForm f;
    // No workbook is loaded yet, so the first check fails.
    f.btnImportClick();
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown.back(), "You have to specify EXCEL file name.");

    Choose(f);
    // With the header row as the first row, the Hour cell holds the text "Hour". The view then
    // moves to that cell: row 0, column 3 (D).
    f.FirstRowBox()->setValue(1); // the header row
    f.btnImportClick();
    EXPECT_EQ(fShown.back().rfind("First Row to Import \"1\" does not contain valid Hour \"Hour\".", 0), 0u);
    EXPECT_EQ(f.WorkbookView()->currentIndex().row(), 0);
    EXPECT_EQ(f.WorkbookView()->currentIndex().column(), 3);

    f.FirstRowBox()->setValue(2);
    // Giving speed column E takes E away from wind direction.
    f.SetColumn(ifWindSpeed, "E"); // the direction's column
    EXPECT_EQ(f.FieldGrid()->item(ifWindDirection, 2)->text(), "") << "a column feeds one field";
    f.SetColumn(ifYear, "");
    f.btnImportClick();
    EXPECT_EQ(fShown.back(), "Please specify column containing Year of data file.");
    EXPECT_EQ(f.FieldGrid()->currentRow(), int(ifYear));
    f.SetColumn(ifYear, "A");
    // Column Z lies beyond the seven columns; the message appears on assignment, without pressing
    // Import.
    f.SetColumn(ifWindSpeed, "Z");
    EXPECT_EQ(fShown.back(), "Column 'Z' of your Excel File does not contain valid data.");

    // A missing station item shows the panel's own message and opens its page; the file is not written.
    f.SetColumn(ifWindSpeed, "F");
    f.StationFrame()->StationIdBox()->clear();
    const std::size_t before = fShown.size();
    f.btnImportClick();
    // Page 1 of the field pages holds the station panel.
    EXPECT_EQ(f.FieldPages()->currentIndex(), 1);
    // At most one message is expected, since the panel's own wording is not pinned here.
    EXPECT_LE(fShown.size(), before + 1);
    EXPECT_FALSE(fs::exists(fDir / "week.sam"));
}

TEST_F(ImportForm, FieldMenuOfASelectedColumn) {
    TImportExcel2SamsonForm f;
    Choose(f);
    // The menu is built only while a whole column of the workbook view is selected.
    EXPECT_EQ(f.CreateFieldMenu(&f), nullptr) << "no whole column selected";
    // Column index 4 is E, the wind direction column after Choose.
    f.WorkbookView()->selectColumn(4);
    std::unique_ptr<QMenu> menu(f.CreateFieldMenu(&f));
    ASSERT_TRUE(menu);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 8);
    // Before the trigger, the wind speed entry still shows its current column F.
    EXPECT_EQ(actions[5]->text(), "F   Wind Speed");
    EXPECT_TRUE(actions[5]->isChecked());
    actions[5]->trigger(); // wind speed from column E
    EXPECT_EQ(f.FieldGrid()->item(ifWindSpeed, 2)->text(), "E");
    EXPECT_EQ(f.FieldGrid()->item(ifWindDirection, 2)->text(), "");
}

TEST_F(ImportForm, AFileThatIsNoWorkbookIsRefusedAtSelection) {
    TImportExcel2SamsonForm f;
    const fs::path bad = fDir / "photo.xlsx";
    // An eight-byte file with an .xlsx name that is not a readable workbook.
    std::ofstream(bad, std::ios::binary) << std::string("PK\x03\x04junk", 8);
    f.ExcelFileBox()->setText(QString::fromStdString(bad.string()));
    EXPECT_FALSE(f.LoadWorkbook(QString::fromStdString(bad.string())));
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0].rfind("Invalid file format. Please make sure your file\nis an Excel file version 97 or higher.", 0),
              0u);
    EXPECT_NE(fShown[0].find(bad.string()), std::string::npos) << "the message names the file";
    // After the refusal the box is emptied and the view shows no rows.
    EXPECT_EQ(f.ExcelFileBox()->text(), "");
    EXPECT_EQ(f.WorkbookView()->model()->rowCount(), 0);
}

namespace {
struct THour {
    int year, month, day, hour, direction;
    double speed;
    bool operator==(const THour&) const = default;
};
// Reads a SAMSON file back, keeping per hour the first five integer fields (year, month, day,
// hour, direction) and the first real field (speed).
std::vector<THour> Hours(const fs::path& p) {
    auto reader = CreateReader<TSAMSONWReader>(p.string());
    std::vector<THour> out;
    reader->SetProcessing([&](std::span<const std::int32_t> i, std::span<const double> f,
                              std::span<const std::string>) { out.push_back({i[0], i[1], i[2], i[3], i[4], f[0]}); });
    reader->Execute();
    return out;
}
} // namespace

// Real books as users bring them, chosen and imported through the dialog: each gives the hours of the
// SAMSON file the books were made from.
TEST_F(ImportForm, RealBooksGiveTheHoursOfTheirSource) {
    // KAVREL_SHARED_DATA comes from the build; without the data the test is skipped.
    const fs::path root = fs::path(KAVREL_SHARED_DATA) / "sheets";
    if (!fs::exists(root))
        GTEST_SKIP() << "no shared data";
    const std::vector<THour> expected = Hours(root / "DAL2010.SAM");
    ASSERT_EQ(expected.size(), 4987u); // the hours with a direction and a speed
    for (const char* name : {"DAL2010.openpyxl.xlsx", "DAL2010.datetime.xlsx", "DAL2010.libreoffice.xlsx",
                             "DAL2010.libreoffice.ods", "DAL2010.libreoffice.xls", "DAL2010.comma.csv",
                             "DAL2010.semicolon.csv"}) {
        SCOPED_TRACE(name);
        fShown.clear();
        TImportExcel2SamsonForm f;
        ASSERT_TRUE(f.LoadWorkbook(QString::fromStdString((root / name).string())));
        // 5089 rows are the header plus 5088 hours; 5088 preview rows are checked after import.
        EXPECT_EQ(f.LastRowBox()->value(), 5089);
        f.FirstRowBox()->setValue(2);
        // The datetime book has one date-time column A with direction in B and speed in C. The
        // other books give year to speed in columns A to F.
        const bool stamped = std::string(name).find("datetime") != std::string::npos;
        const char* letters[] = {"A", "B", "C", "D", "E", "F"};
        if (stamped) {
            f.SetColumn(ifDateTime, "A");
            f.SetColumn(ifWindDirection, "B");
            f.SetColumn(ifWindSpeed, "C");
        } else
            for (int i = 0; i <= ifWindSpeed; ++i)
                f.SetColumn(TImportField(i), QString::fromLatin1(letters[i]));
        // The source books mark a missing direction as 999 and a missing speed as 9999.
        f.SetMissingIndicator(ifWindDirection, "999");
        f.SetMissingIndicator(ifWindSpeed, "9999");
        TStationInfoValues v;
        v.StationID = "13960";
        v.City = "DALLAS";
        v.State = "TX";
        v.LatDeg = 32;
        v.LatMin = 51;
        v.LongDeg = 96;
        v.LongMin = 51;
        v.TimeZone = -6;
        v.Elevation = 134;
        f.StationFrame()->SetValues(v);
        const fs::path out = fDir / "dal.sam";
        f.SamsonFileBox()->setText(QString::fromStdString(out.string()));
        f.setProperty("confirmedSamson", f.SamsonFileBox()->text());
        f.btnImportClick();
        // Clearing fShown for each book means this single message is the success message for that
        // book.
        ASSERT_EQ(fShown.size(), 1u);
        ASSERT_EQ(fShown[0].rfind("Surface data file in SAMSON format has been created.", 0), 0u) << fShown[0];
        EXPECT_EQ(f.Preview()->rowCount(), 5088);
        // The 4987 hours read back must equal the source file's hours field by field and in order.
        EXPECT_TRUE(Hours(out) == expected);
    }
}

// A workbook's name typed into its box and confirmed with Enter loads the book, and nothing more: no
// button is pressed behind the user's back (the "..." beside it opened a file dialog over the loaded book).
TEST_F(ImportForm, EnterInTheWorkbookBoxLoadsItAndOpensNoDialog) {
    int dialogs = 0;
    // Counts every file dialog that would open; returning an empty path cancels it.
    TNvFileDialog::SetHook([&](const TNvFileDialog&) {
        ++dialogs;
        return std::string();
    });
    TImportExcel2SamsonForm f;
    f.InitGrid(false);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QLineEdit* box = f.ExcelFileBox();
    box->setFocus();
    box->setText(QString::fromStdString((fDir / "week.csv").string()));
    QTest::keyClick(box, Qt::Key_Return);
    TNvFileDialog::SetHook({});
    EXPECT_EQ(dialogs, 0);
    // A proposed .sam path shows that Enter loaded the workbook.
    EXPECT_EQ(f.SamsonFileBox()->text(), QString::fromStdString((fDir / "week.sam").string()));
    // The load raised no message.
    EXPECT_TRUE(fShown.empty());
}
