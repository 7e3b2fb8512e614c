// The main window through a modeller's working day: files added one after another, rain years, files with
// bad lines, no printer, the station list and the help of each dialog.
#include "mainwindow/WindowTestFixture.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "kavrel_version.h"
#include "kml/ui/FormKMLExport.h"
#include "mainwindow/ErrorWindow.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainPrintPreview.h"
#include "mainwindow/PrintCommands.h"
#include "printing/ui/BasePrintPrev.h"
#include "printing/ui/kvrPrintPreview.h"
#include "readers/ui/ImportExcel2SamsonForm.h"
#include "services/AppPath.h"
#include "services/dataHive.h"
#include "services/ui/ErrorLogSettings.h"
#include "stations/ui/MetStatEditForm.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace {

// Walks the main window through longer scenarios: several files in a row, rain with calm wind, bad
// lines, printing with no printer, the station list, help and the command-line report. Modal
// dialogs are driven by WhenOpen, which queues its action before the command that opens the
// dialog, while fixture hooks replace the printer check, the desktop's URL opener and the KML
// dialog. TearDown clears those hooks so that later tests get the real behaviour again.
const std::string kFixtures = KAVREL_FIXTURES;

// Runs aAct on the modal dialog of type D once it is open, then closes it; false when none opened.
template <class D> void WhenOpen(bool& aOpened, std::function<void(D&)> aAct) {
    // Must be called before the command that opens the dialog: the zero timer only runs once that
    // dialog's modal event loop is spinning, where activeModalWidget is the dialog. Both aOpened
    // and what aAct captures must outlive that loop. When the modal widget is not a D, aOpened
    // stays false and nothing is closed; reject is what lets the command return.
    aOpened = false;
    QTimer::singleShot(0, [&aOpened, aAct] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            aOpened = true;
            aAct(*d);
            d->reject();
        }
    });
}

class MainWindowWorkday : public TWindowTest {
protected:
    // Clears every hook a test may have set, then runs the base teardown last.
    void TearDown() override {
        TPrintPreviewBaseForm::SetPrinterInstalledHook({});
        SetWindRosePreview({});
        TFormKMLExport::SetShowHook({});
        TWindowTest::TearDown();
    }
    // A manual where Help looks for it, so that what fails is only the browser.
    void MakeManual() {
        const QString manual = QString::fromStdString(ManualPath());
        // An ASSERT inside a helper only returns from the helper; the test carries on without a
        // manual.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
        std::ofstream(manual.toStdString()) << "<html></html>";
    }
    // Every URL handed to the desktop is kept in Opened; nothing starts.
    void NothingStarts() {
        // Returning false tells the window that opening failed, so each test sees the failure path
        // while the URL is still recorded.
        TKavrelTable::SetOpenUrlHook([this](const QUrl& aUrl) {
            Opened << aUrl;
            return false;
        });
    }
    QList<QUrl> Opened;
    // A station list of the user's own with these stations (the default list is not there).
    void UseStations(std::initializer_list<std::tuple<int, const char*, const char*>> aStations) {
        // The first path names a list that does not exist, so only the stations added here are
        // present.
        auto stations = std::make_unique<TMetStatDataModule>(
            TStationPaths{fRoot + "none.xml", fRoot + "Stations/MetStations_user.xml", ""});
        for (const auto& [no, name, state] : aStations) {
            TStationRecord station;
            station.StationNo = no;
            station.StationName = name;
            station.State = state;
            ASSERT_TRUE(stations->AddUserStation(station));
        }
        SetMetStatDataModule(std::move(stations));
    }
    // What the Location page of the Google Earth export shows when it opens.
    static std::pair<double, double> ExportLocation() {
        // Built fresh on each call so that it reads the current global state, as the page would
        // when the export opens.
        TKMLExportRosePlotLocation page;
        page.SetData();
        return {page.Latitude(), page.Longitude()};
    }
};

TEST_F(MainWindowWorkday, TheExportKeepsTheFirstFilesPositionWhateverIsAddedAfterIt) {
    TKavrelTable w;
    // 38 degrees 30 minutes is 38 + 30/60 = 38.5.
    AddThroughDialog(w, Synthetic("first.sam")); // the synthetic station lies at 38 30 N
    const auto [lat, lon] = ExportLocation();
    ASSERT_NEAR(lat, 38.5, 0.01);
    ASSERT_NE(lon, 0.0);

    const std::vector<std::pair<const char*, std::string>> later = {
        {"a second file with a position of its own", kFixtures + "/samson/station.sam"},
        {"a file no reader takes", kFixtures + "/samson/no-data.sam"},
        {"a file that is not there", fRoot + "missing.sam"},
    };
    for (const auto& [what, path] : later) {
        SCOPED_TRACE(what);
        AddThroughDialog(w, path);
        const auto [latAfter, lonAfter] = ExportLocation();
        EXPECT_DOUBLE_EQ(latAfter, lat);
        EXPECT_DOUBLE_EQ(lonAfter, lon);
    }
    // Only the first and the second file are listed; the unreadable and the missing file add
    // nothing.
    EXPECT_EQ(w.FileGrid()->rowCount(), 2);
}

TEST_F(MainWindowWorkday, RainWithACalmWindIsCountedApartNeverInTheNorthSector) {
    // Six hours: rain with a calm wind twice, rain from the east and from the north, two dry hours.
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/samson/rain-calm.sam");
    w.PrecipitationModeAction()->trigger();
    ASSERT_TRUE(w.Run().RainUse);

    const TFrequencyGridWidget* grid = w.CountGrid();
    const int total = grid->columnCount() - 1;
    auto rowOf = [&](const QString& aLabel) {
        for (int r = 0; r < grid->GridRowCount(); ++r)
            if (grid->CellText(1, r) == aLabel)
                return r;
        return -1;
    };
    // Column total is the row-total column and row 1 the north sector.
    EXPECT_EQ(grid->CellText(total, 1), "1") << "north: the one hour that blew from the north";
    ASSERT_GE(rowOf("Calm Wind"), 0);
    EXPECT_EQ(grid->CellText(total, rowOf("Calm Wind")), "2");
    // Of the four rain hours, two are calm, so the sectors hold the east and north ones: 2.
    EXPECT_EQ(grid->CellText(total, rowOf("Sub-Total")), "2") << "the rain hours the sectors hold";
    EXPECT_EQ(grid->CellText(total, rowOf("Dry Records")), "2");
    EXPECT_EQ(grid->CellText(total, rowOf("Total")), "6");

    // The rose names them beside the dry hours, as calms are named.
    w.Tabs()->setCurrentIndex(mtWindRose);
    ChosenFile = fRoot + "rose.svg";
    w.CopyToFile(true);
    QFile svg(QString::fromStdString(ChosenFile));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // Two calm rain hours out of six total are 2/6 = 33.33 percent.
    EXPECT_TRUE(svg.readAll().contains("Calm Rain: 33.33%"));
}

TEST_F(MainWindowWorkday, BadLinesAreListedWithTheirNumbersAndReasonsAlsoWhenNoViewerStarts) {
    // Four bad lines: a month "1x", a missing speed, a line cut short, a missing direction.
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    // Selects the file's row, which the error commands act on.
    w.FileGrid()->setCurrentCell(0, flcPath);
    QStringList listed;
    auto readList = [&](TErrorWindow& d) { listed = d.ErrorListTexts(); };

    bool opened = false;
    WhenOpen<TErrorWindow>(opened, readList);
    w.btnShowErrorClick();
    ASSERT_TRUE(opened);
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& item : listed)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Line \\d+: \\S")).match(item).hasMatch())
            << item.toStdString();
    EXPECT_TRUE(listed[0].startsWith("Line 5: ")) << listed[0].toStdString();

    // Preview where no viewer of the desktop starts: the file read-only in a window of its own.
    TKavrelTable::SetOpenUrlHook([](const QUrl&) { return false; });
    QString title;
    int lines = 0;
    WhenOpen<TErrorWindow>(opened, [&](TErrorWindow& d) {
        title = d.windowTitle();
        lines = d.RowCount();
        readList(d);
    });
    Messages.clear();
    w.ListBox1DblClick();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(title.contains("station.sam")) << title.toStdString();
    // With no viewer the file itself is shown read-only: 12 lines, the error list filled as well,
    // and no message.
    EXPECT_EQ(lines, 12);
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

// The page size of a PDF file's first page, in points.
QSizeF PdfPageSize(const QString& aFile) {
    // Matches the first /MediaBox in the bytes read as Latin-1; a file that does not open or has
    // no MediaBox gives an empty size, which then fails the comparisons.
    QFile pdf(aFile);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    const auto m = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                       .match(QString::fromLatin1(pdf.readAll()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

TEST_F(MainWindowWorkday, WithoutAPrinterEveryPrintCommandWritesAPdfOnThePreferencesPaper) {
    // With no printer, each print command must offer a PDF file instead, on the paper named in the
    // preferences.
    TPrintPreviewBaseForm::SetPrinterInstalledHook([] { return false; });
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    TPrintCommands& print = *w.PrintCommands();
    const QList<QAction*> commands = {print.FrequencyReportAction(), print.DateRangeReportAction(),
                                      print.WindRoseAction(), print.GraphAction()};
    const struct {
        const char* Preference;
        QPageSize Paper;
    } cases[] = {
        {"", LocalePaperSize()}, {"letter", QPageSize(QPageSize::Letter)}, {"a4", QPageSize(QPageSize::A4)}};
    for (const auto& c : cases) {
        {
            // The preference is written and committed before the commands run; the last case
            // leaves A4 in place for the preview check below.
            THiveHandle hive = GetUserHive();
            const std::string key = hive->MakeKeyPath({"Preferences", "Printing", "PageLayout"});
            hive->CreateKey(key);
            hive->OpenKey(key);
            hive->WriteString("Paper", c.Preference);
            hive->UpdateChanges();
        }
        const QSizeF expected = c.Paper.sizePoints();
        for (QAction* command : commands) {
            SCOPED_TRACE(c.Preference + (" " + command->text().toStdString()));
            Messages.clear();
            ChosenFile = fRoot + "printed.pdf";
            // Removed first so that the size read afterwards can only come from this command's
            // output.
            QFile::remove(QString::fromStdString(ChosenFile));
            command->trigger();
            ASSERT_EQ(Messages.size(), 1);
            EXPECT_TRUE(Messages[0].contains("PDF file")) << Messages[0].toStdString();
            const QSizeF page = PdfPageSize(QString::fromStdString(ChosenFile));
            // Portrait or landscape, the paper is the same.
            EXPECT_NEAR(std::min(page.width(), page.height()), std::min(expected.width(), expected.height()),
                        1);
            EXPECT_NEAR(std::max(page.width(), page.height()), std::max(expected.width(), expected.height()),
                        1);
        }
    }
    // Declining the PDF file prints nothing.
    Answers = {QMessageBox::No};
    // The No in Answers declines the PDF, so no file may appear.
    QFile::remove(QString::fromStdString(ChosenFile));
    print.GraphAction()->trigger();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ChosenFile)));

    // The preview's set-up is that of the PDF file, not a message that there is no printer.
    InstallWindRosePrintPreview();
    bool setup = false;
    WhenOpen<TkvrPrintPreviewForm>(setup, [&](TkvrPrintPreviewForm& preview) {
        QString opened;
        // Queued from inside the preview's loop, so it fires inside the Page Setup dialog that
        // btnSetupClick opens; the check against &preview keeps the preview itself open.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d != &preview) {
                opened = d->windowTitle();
                d->reject();
            }
        });
        Messages.clear();
        preview.btnSetupClick();
        EXPECT_TRUE(opened.startsWith("Page Setup")) << "the page set-up: " << opened.toStdString();
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
        // The page shown is on the preferences' paper (A4 from the last case above).
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
        // A4 is about 8.27 inches wide, the paper stored by the last case of the loop.
        EXPECT_NEAR(preview.PrintFormDriver1()->PageWidth(), a4.width(), 0.01);
    });
    print.WindRoseAction()->trigger();
    EXPECT_TRUE(setup);
}

// Enter in the margin field must apply the value without pressing a default button, and Help must
// report the browser failure.
TEST_F(MainWindowWorkday, EnterInThePreviewsMarginBoxAppliesTheMarginAndHelpSaysWhatFailed) {
    TPrintPreviewBaseForm::SetPrinterInstalledHook([] { return false; });
    InstallWindRosePrintPreview();
    MakeManual();
    NothingStarts();
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    bool shown = false;
    double margin = 0;
    QString help;
    WhenOpen<TkvrPrintPreviewForm>(shown, [&](TkvrPrintPreviewForm& preview) {
        QSpinBox* box = preview.edtMargin;
        auto* field = box->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        // Selecting everything first makes the typed "50" replace the spin box's value.
        QTest::keyClicks(field, QStringLiteral("50"));
        QTest::keyClick(field, Qt::Key_Return);
        margin = preview.PrintFormDriver1()->Marginleft;
        ASSERT_TRUE(Messages.isEmpty()) << "Enter pressed a button: " << Messages.join("|").toStdString();
        EXPECT_TRUE(Opened.isEmpty());
        for (QPushButton* b : preview.findChildren<QPushButton*>())
            if (b->text() == "&Help")
                b->click();
        help = Messages.join("|");
    });
    w.PrintCommands()->WindRoseAction()->trigger();
    ASSERT_TRUE(shown);
    // The typed 50 arrives as 50 * 0.75 / 100 = 0.375 in the driver's left margin.
    EXPECT_DOUBLE_EQ(margin, 50 * 0.75 / 100);
    // The manual is there; what failed is the browser, and the message says so.
    EXPECT_TRUE(help.startsWith("No web browser could be started")) << help.toStdString();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].toLocalFile(), QString::fromStdString(ManualPath()));
}

// Search over the user grid matches any part of name, number or state, case-insensitively, and
// steps forward, backward and round.
TEST_F(MainWindowWorkday, StationSearchFindsAnyPartOfNameNumberOrStateAndStepsThroughThem) {
    UseStations({{54829, "OAKLAND/TROY AIRPORT", "MI"},
                 {23230, "METRO OAKLAND INTL AIRPORT", "CA"},
                 {23234, "SAN FRANCISCO INTL", "CA"},
                 {94817, "OAKLAND CO. INTNL AIRPORT", "MI"}});
    TKavrelTable w;
    bool shown = false;
    std::vector<int> found;
    QStringList clipped;
    WhenOpen<TMetStatEditForm>(shown, [&](TMetStatEditForm& form) {
        form.Pages()->setCurrentWidget(form.UserGrid());
        auto current = [&] { return form.CurrentRecord() ? form.CurrentRecord()->StationNo : -1; };
        // Matches 23230, 54829 and 94817 but not 23234.
        form.SearchBox()->setText(QStringLiteral("oakland"));
        found.push_back(current());
        // Enter and the Next button go on through every match and round again; Shift+Enter goes back.
        QTest::keyClick(form.SearchBox(), Qt::Key_Return);
        found.push_back(current());
        form.FindNextButton()->click();
        found.push_back(current());
        form.FindNextButton()->click();
        found.push_back(current());
        QTest::keyClick(form.SearchBox(), Qt::Key_Return, Qt::ShiftModifier);
        found.push_back(current());
        EXPECT_TRUE(form.isVisible()) << "Enter closed the dialog";
        form.SearchBox()->setText(QStringLiteral("2323"));
        found.push_back(current());
        form.SearchBox()->setText(QStringLiteral("ca"));
        form.FindNextButton()->click();
        // After "2323" the current row is 23230, which also matches "ca" through its state; Next
        // moves on to 23234, the other CA station.
        found.push_back(current());

        // Every caption line fits its column.
        const QHeaderView* header = form.UserGrid()->horizontalHeader();
        for (int c = 1; c < header->count(); ++c)
            for (const QString& line :
                 form.UserGrid()->model()->headerData(c, Qt::Horizontal).toString().split('\n'))
                if (header->fontMetrics().horizontalAdvance(line) + 8 > header->sectionSize(c))
                    clipped << line;
    });
    w.StationsClick();
    ASSERT_TRUE(shown);
    // The grid is in number order: 23230, 23234, 54829, 94817.
    EXPECT_EQ(found, (std::vector<int>{54829, 94817, 23230, 54829, 23230, 23230, 23234}));
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("|").toStdString();
}

// Each dialog's Help opens the manual with the dialog's section as the URL fragment, and that
// anchor must exist in the manual source.
TEST_F(MainWindowWorkday, HelpOfEachDialogOpensTheManualAtItsSectionAndTheAboutBoxShowsTheVersion) {
    UseStations({{23230, "METRO OAKLAND INTL AIRPORT", "CA"}});
    MakeManual();
    NothingStarts();
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    auto clickHelp = [](QWidget& aDialog) {
        for (QPushButton* b : aDialog.findChildren<QPushButton*>())
            if (b->text() == "&Help") {
                EXPECT_TRUE(b->isEnabled());
                b->click();
            }
    };
    TFormKMLExport::SetShowHook([&](TFormKMLExport& form) {
        clickHelp(form);
        // The hook replaces the KML dialog's exec, and Rejected ends the export without writing.
        return int(QDialog::Rejected);
    });
    w.ExportKmlClick();
    bool shown = false;
    WhenOpen<TMetStatEditForm>(shown, [&](TMetStatEditForm& form) { clickHelp(form); });
    w.StationsClick();
    ASSERT_TRUE(shown);
    // One URL from the KML dialog, then one from the station list, in that order.
    ASSERT_EQ(Opened.size(), 2);
    // The sections exist in the manual the build makes the page from.
    std::ifstream in(std::string(KAVREL_SOURCE_DIR) + "/doc/manual.md");
    const std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [url, section] :
         {std::pair{Opened[0], "google-earth-export"}, {Opened[1], "station-list"}}) {
        EXPECT_EQ(url.fragment(), section);
        EXPECT_EQ(url.toLocalFile(), QString::fromStdString(ManualPath()));
        // The manual source marks a section as "{#name}", so each fragment must appear in that
        // form.
        EXPECT_NE(manual.find(std::string("{#") + section + "}"), std::string::npos) << section;
    }

    QString about;
    WhenOpen<TAboutBox>(shown, [&](TAboutBox& box) { about = box.text(); });
    w.AboutClick();
    EXPECT_TRUE(about.contains(QStringLiteral("Version " KAVREL_VERSION))) << about.toStdString();
}

// The report saved from the window must equal, byte for byte, the one the kavrel command line
// writes for the same file and options.
TEST_F(MainWindowWorkday, TheSavedReportIsTheCommandLinesByteForByte) {
    const QString kavrel = QStringLiteral(KAVREL_BINARY_DIR "/kavrel");
    if (!QFileInfo(kavrel).isExecutable())
        GTEST_SKIP() << "kavrel is not built";
    // The station in the user's own list, where both programs look it up.
    {
        // Saved to the default user list, which both the window and the command line read.
        TMetStatDataModule stations(DefaultStationPaths());
        TStationRecord station;
        station.StationNo = 89999;
        station.StationName = "DEMOSTATION";
        station.State = "KS";
        ASSERT_TRUE(stations.AddUserStation(station));
        stations.SaveUserDefined();
    }
    TKavrelTable w;
    const std::string met = Synthetic("a.sam");
    AddThroughDialog(w, met);
    ASSERT_FALSE(w.NameField()->text().isEmpty());
    ChosenFile = fRoot + "window.txt";
    w.SaveClick();
    const QString cli = QString::fromStdString(fRoot + "cli.txt");
    QProcess run;
    run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // The same options as the window's.
    run.start(kavrel, {QStringLiteral("--sectors"), w.WindDirList()->currentText(), QStringLiteral("--units"),
                       w.Knots() ? QStringLiteral("knots") : QStringLiteral("ms"), QStringLiteral("--report"),
                       cli, QString::fromStdString(met)});
    // Waits up to 60 seconds for the process; a timeout fails the test.
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile a(QString::fromStdString(ChosenFile)), b(cli);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray window = a.readAll(), line = b.readAll();
    // The run ID comes from the window's name field, which must not be empty after adding the
    // file.
    EXPECT_TRUE(window.contains("Run ID: " + w.NameField()->text().toUtf8()))
        << window.left(200).toStdString();
    EXPECT_EQ(window.toStdString(), line.toStdString());
}

TEST_F(MainWindowWorkday, CommandsSayWhatTheyDidAndTheImportGridTakesEnterToTheNextRow) {
    NothingStarts();
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    // Browse: the folder opened is named in the status bar.
    TKavrelTable::SetOpenUrlHook([](const QUrl&) { return true; });
    w.BrowseClick();
    EXPECT_TRUE(w.statusBar()->currentMessage().contains(QString::fromStdString(fTemp.path().toStdString())))
        << w.statusBar()->currentMessage().toStdString();

    // The Google Earth export names the file it wrote when Google Earth cannot start.
    NothingStarts();
    const std::string kml = fRoot + "kml";
    TFormKMLExport::SetShowHook([&](TFormKMLExport& form) {
        TKMLExportOptionsFram* options = static_cast<TKMLExportOptions*>(form.Page(0))->OptionsFrame();
        options->LaunchBox()->setChecked(true);
        EXPECT_TRUE(options->SetFolder(kml));
        Messages.clear();
        form.btnOkClick();
        // The dialog's result is returned as if from exec.
        return form.result();
    });
    w.ExportKmlClick();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QString::fromStdString(kml + "/KML Exports.kml")))
        << Messages[0].toStdString();

    // The preview's Copy says it copied.
    TPrintPreviewBaseForm::SetPrinterInstalledHook([] { return false; });
    InstallWindRosePrintPreview();
    bool shown = false;
    QString done;
    WhenOpen<TkvrPrintPreviewForm>(shown, [&](TkvrPrintPreviewForm& preview) {
        preview.btnCopyClick();
        done = preview.DoneText();
    });
    w.PrintCommands()->WindRoseAction()->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(done.contains("clipboard")) << done.toStdString();

    // Enter in the import's column grid takes the letter and goes on down the column.
    TImportExcel2SamsonForm import;
    import.show();
    QTableWidget* grid = import.FieldGrid();
    // Finds the column whose caption mentions "Column"; -1 when none does, which the ASSERT below
    // catches.
    const int letters = [&] {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text().contains("Column", Qt::CaseInsensitive))
                return c;
        return -1;
    }();
    ASSERT_GE(letters, 0);
    grid->setCurrentCell(0, letters);
    grid->edit(grid->currentIndex());
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("C"));
    // Return commits "C" and moves the current cell down one row, without triggering the form's
    // default button.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->item(0, letters)->text(), "C");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(import.isVisible()) << "Enter pressed Import";
}

TEST_F(MainWindowWorkday, TheGraphsOfADispersionClassFileShowEveryLabelOfTheirAxis) {
    TKavrelTable w;
    w.show();
    // Shown at its smallest size, where axis labels are the most likely to be left out.
    w.resize(w.minimumSize());
    AddThroughDialog(w, kFixtures + "/akterm/new.akterm");
    w.Tabs()->setCurrentIndex(mtGraph);
    // Lets the charts lay out before their text items are read.
    QApplication::processEvents();
    for (QChart* chart : {w.GraphFrame()->Chart1(), w.GraphFrame()->Chart2()}) {
        SCOPED_TRACE(chart->title().toStdString());
        // Charts that are hidden or not in a visible view are skipped.
        if (!chart->isVisible() || !chart->scene()->views().value(0) ||
            !chart->scene()->views()[0]->isVisible())
            continue;
        const auto axes = chart->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto* y = qobject_cast<QValueAxis*>(axes[0]);
        ASSERT_NE(y, nullptr);
        QStringList expected;
        // Every tick from 0 up to the axis maximum; the 1e-9 keeps the top tick despite rounding
        // in the sum. A maximum of 10 with an interval of 2 expects "0", "2", "4", "6", "8", "10".
        for (double v = 0; v <= y->max() + 1e-9; v += y->tickInterval())
            expected << QString::number(v);
        EXPECT_GE(expected.size(), 2);
        QStringList shown;
        for (QGraphicsItem* item : chart->scene()->items(Qt::AscendingOrder))
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                bool number = false;
                text->toPlainText().toDouble(&number);
                // Numeric text lying left of the plot area is taken as a vertical-axis label.
                if (number && text->sceneBoundingRect().right() <= chart->plotArea().left())
                    shown << text->toPlainText();
            }
        // Sorted numerically, since scene order says nothing about position on the axis.
        std::sort(shown.begin(), shown.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
