// The main window against damaged files and awkward state: no input ends it, the file list and the run
// stay in step, and what the user chose survives.
#include "engine/DateRangeContainer.h"
#include "engine/KVRDATA.h"
#include "engine/ui/YearFilterFrame.h"
#include "engine/kvrWindClasses.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/WindowTestFixture.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "readers/SamsonSynthetic.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/FolderHistory.h"
#include "stations/MetStatDM.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string kFixtures = KAVREL_FIXTURES;

class MainWindowFaults : public TWindowTest {
protected:
    // The file list shows exactly the run's files, in order.
    static void ExpectListMatchesRun(const TKavrelTable& w) {
        const auto& files = const_cast<TKavrelTable&>(w).Run().Files();
        ASSERT_EQ(w.FileGrid()->rowCount(), int(files.size()));
        for (int r = 0; r < int(files.size()); ++r)
            EXPECT_EQ(w.FileGrid()->Cell(r, flcPath).toStdString(), files[size_t(r)].Path);
    }

};

TEST_F(MainWindowFaults, FileWithImpossibleMonthsLeavesTheWindowAliveAndConsistentByEveryEntryPoint) {
    const std::string bad = kFixtures + "/csv/impossible-months.csv";
    const std::string good = Synthetic("good.sam");
    const std::vector<std::pair<const char*, std::function<void(TKavrelTable&)>>> entries = {
        {"dialog", [&](TKavrelTable& w) { AddThroughDialog(w, bad); }},
        {"drop", [&](TKavrelTable& w) { Drop(w, bad); }},
        {"command line", [&](TKavrelTable& w) { w.AddMetFile(QString::fromStdString(bad)); }},
    };
    for (const auto& [name, add] : entries) {
        SCOPED_TRACE(name);
        Messages.clear();
        TKavrelTable w;
        add(w);
        ExpectListMatchesRun(w);
        ASSERT_EQ(w.FileGrid()->rowCount(), 1);
        EXPECT_GT(GlobalWindData->Total, 0);
        // A re-read after an option change, and a good file after it, work as usual.
        w.WindDirList()->setCurrentIndex(w.WindDirList()->findText("8"));
        w.cbWindDirClick();
        w.WindStabClick(0);
        w.pcMainChange();
        AddThroughDialog(w, good);
        ExpectListMatchesRun(w);
        EXPECT_EQ(w.FileGrid()->rowCount(), 2);
    }

    // Started with it on the command line: listed with a row like any other file.
    TKavrelTable w({QString::fromStdString(bad)});
    w.Setup();
    ExpectListMatchesRun(w);
    EXPECT_EQ(w.FileGrid()->rowCount(), 1);
}

TEST_F(MainWindowFaults, AnErrorInACommandIsShownAndTheListIsBroughtBackInStepWithTheRun) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    Messages.clear();
    // A command that fails after the run took a file but before its row was made.
    const std::string b = Synthetic("b.sam", 1992);
    w.RunGuarded("Test", [&] {
        w.Run().AddMetFile(b);
        throw EConvertError("'1992-13-01' is not a valid date");
    });
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("is not a valid date")) << Messages[0].toStdString();
    ExpectListMatchesRun(w);
    EXPECT_EQ(w.FileGrid()->rowCount(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A listed file spoiled on disk: the next option change says so, takes its row off with it, and shows the
// figures of the file that is left.
TEST_F(MainWindowFaults, AFileThatCannotBeReadAgainLeavesTheListWithItsRow) {
    TKavrelTable w;
    const std::string a = Synthetic("a.sam"), b = Synthetic("b.sam", 1992);
    AddThroughDialog(w, a);
    const std::string aloneUsed = w.SummaryText("Total Records Used:").toStdString();
    const int aloneYears = w.YearsFilter()->StartList()->count();
    AddThroughDialog(w, b);
    ASSERT_EQ(w.FileGrid()->rowCount(), 2);
    ASSERT_NE(w.SummaryText("Total Records Used:").toStdString(), aloneUsed);
    Messages.clear();

    std::ofstream(b, std::ios::trunc) << "no longer a met file\n";
    w.Reprocess(); // what every option that re-reads the files calls
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("Unknown file format.")) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QString::fromStdString(b)));
    EXPECT_TRUE(Messages[0].contains("taken off the list"));
    ExpectListMatchesRun(w);
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    EXPECT_EQ(w.FileGrid()->Cell(0, flcPath).toStdString(), a);
    EXPECT_EQ(w.SummaryText("Total Records Used:").toStdString(), aloneUsed);
    EXPECT_EQ(w.YearsFilter()->StartList()->count(), aloneYears) << "only the years of the file that is left";

    // Removing a file re-reads the others: one spoiled meanwhile goes with it, row and all.
    const std::string c = Synthetic("c.sam", 1994), d = Synthetic("d.sam", 1996);
    AddThroughDialog(w, c);
    AddThroughDialog(w, d);
    ASSERT_EQ(w.FileGrid()->rowCount(), 3);
    Messages.clear();
    std::ofstream(d, std::ios::trunc) << "no longer a met file\n";
    w.FileGrid()->setCurrentCell(1, 0);
    Answers = {QMessageBox::Yes};
    w.btnRemoveClick();
    ASSERT_EQ(Messages.size(), 2); // the question, then the file taken off
    EXPECT_TRUE(Messages[1].contains(QString::fromStdString(d)));
    ExpectListMatchesRun(w);
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    EXPECT_EQ(w.FileGrid()->Cell(0, flcPath).toStdString(), a);
    EXPECT_EQ(w.SummaryText("Total Records Used:").toStdString(), aloneUsed);
}

// The last listed file spoiled on disk, then a dispersion class chosen: the re-read empties the list, and
// the window is as after Clear All, without the class in its captions.
TEST_F(MainWindowFaults, AClassChosenWhenTheLastFileCannotBeReadAgainLeavesNoCaption) {
    TKavrelTable w;
    const std::string aks = fRoot + "blocks.aks";
    std::filesystem::copy_file(kFixtures + "/aks/rain-blocks.aks", aks);
    AddThroughDialog(w, aks);
    ASSERT_EQ(w.FileGrid()->rowCount(), 1) << Messages.join("|").toStdString();
    ASSERT_TRUE(w.CountTab()->Caption().startsWith("Dispersion Class Total")) << w.CountTab()->Caption().toStdString();
    Messages.clear();

    std::ofstream(aks, std::ios::trunc) << "no longer a met file\n";
    QComboBox* classes = w.Options()->DispersionList();
    const int index = classes->findText("III1");
    ASSERT_GE(index, 0);
    classes->setCurrentIndex(index);
    emit classes->activated(index);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("taken off the list")) << Messages[0].toStdString();
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);
    EXPECT_FALSE(w.CountTab()->Caption().contains("Class")) << w.CountTab()->Caption().toStdString();
    EXPECT_FALSE(w.DistributionTab()->Caption().contains("Class")) << w.DistributionTab()->Caption().toStdString();
}

TEST_F(MainWindowFaults, RainModesSpeakRainAndPrecipitationModeEndsWhenTheFilesStopBeingSamson) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("a.sam"));
    w.KnotsButton()->click();
    ASSERT_TRUE(w.Run().SamsonOnly);
    ASSERT_TRUE(w.PrecipitationModeAction()->isVisible());
    struct Captions {
        QString calm, frequency, average, maximum, tab, command;
    };
    auto captions = [&] {
        return Captions{w.SummaryCaption("Calm Records:"),       w.SummaryCaption("Calm Winds Frequency:"),
                        w.SummaryCaption("Average Wind Speed:"), w.SummaryCaption("Maximum Wind Speed:"),
                        w.Tabs()->tabText(mtWindRose),           w.ClassesAction()->text()};
    };
    auto expectWind = [&] {
        const Captions c = captions();
        EXPECT_EQ(c.calm, "Calm Records:");
        EXPECT_EQ(c.frequency, "Calm Winds Frequency:");
        EXPECT_EQ(c.average, "Average Wind Speed:");
        EXPECT_EQ(c.maximum, "Maximum Wind Speed:");
        EXPECT_EQ(c.tab, "&Wind Rose");
        EXPECT_EQ(c.command, "&Wind Classes...");
        EXPECT_EQ(w.WindDirList()->statusTip(), "Number of wind direction sectors");
    };
    expectWind();
    EXPECT_FALSE(w.SummaryShown("Rain days (>= 0.3 mm/d):"));

    w.PrecipitationModeAction()->trigger();
    ASSERT_TRUE(w.Run().RainUse);
    const Captions c = captions();
    EXPECT_EQ(c.calm, "Dry Records:");
    EXPECT_EQ(c.frequency, "Dry Hours Frequency :");
    EXPECT_EQ(c.average, "Average Precip. Intens.:");
    EXPECT_EQ(c.maximum, "Maximum Rain Rate:");
    EXPECT_EQ(c.tab, "&Rain Rose");
    EXPECT_EQ(c.command, "&Rain Rate Classes...");
    EXPECT_EQ(w.WindDirList()->statusTip(), "Number of direction sectors");
    EXPECT_TRUE(w.ClassesButton()->text().startsWith("Rain Rate Classes ["));
    EXPECT_TRUE(w.SummaryText("Average Wind Speed:").endsWith(" mm/hr"));
    // Every hour is counted, dry ones as valid hours: nothing is lost to the mode.
    EXPECT_EQ(w.SummaryText("Total Records Used:").toInt() +
                  w.SummaryText("Incomplete/Missing Records:").toInt(),
              GlobalWindData->GetTotalRecords(true));

    // A file of another kind ends the mode: wind captions, wind counts, and the unit chosen before.
    AddThroughDialog(w, kFixtures + "/csv/generic_hourly.csv");
    ASSERT_FALSE(w.Run().SamsonOnly);
    EXPECT_FALSE(w.Run().RainUse);
    EXPECT_FALSE(GlobalWindData->RainUse);
    EXPECT_FALSE(w.PrecipitationModeAction()->isVisible());
    expectWind();
    EXPECT_TRUE(w.KnotsButton()->isChecked());
    EXPECT_TRUE(w.SummaryText("Average Wind Speed:").endsWith(" Knots"));

    // The rain-rate display of a file with a rain column: rain captions and the rain days row.
    w.WindStabClick(2);
    EXPECT_EQ(w.SummaryCaption("Calm Records:"), "Dry Records:");
    EXPECT_EQ(w.Tabs()->tabText(mtWindRose), "&Rain Rose");
    EXPECT_TRUE(w.SummaryShown("Rain days (>= 0.3 mm/d):"));
    w.WindStabClick(0);
    expectWind();
    EXPECT_FALSE(w.SummaryShown("Rain days (>= 0.3 mm/d):"));
}

TEST_F(MainWindowFaults, LeavingPrecipitationModeGivesBackTheSpeedUnitChosenBefore) {
    const std::string sam = Synthetic("a.sam");
    for (const bool knots : {true, false}) {
        SCOPED_TRACE(knots ? "knots" : "m/s");
        TKavrelTable w;
        AddThroughDialog(w, sam);
        QRadioButton* chosen = knots ? w.KnotsButton() : w.MetresButton();
        chosen->click();
        w.PrecipitationModeAction()->trigger();
        ASSERT_TRUE(w.Run().RainUse);
        EXPECT_TRUE(w.KnotsButton()->isHidden());
        EXPECT_TRUE(w.MetresButton()->isHidden());
        EXPECT_FALSE(w.Knots());
        EXPECT_TRUE(w.SummaryText("Average Wind Speed:").endsWith(" mm/hr"));
        // Closed now, the window would start next time in the unit chosen before the mode.
        w.SaveFormSettings();
        EXPECT_EQ(QSettings("Tamsel", "Kavrel View").value("KavrelTable/UnitType").toInt(), knots ? 0 : 1);

        w.WindSpeedModeAction()->trigger();
        ASSERT_FALSE(w.Run().RainUse);
        EXPECT_FALSE(chosen->isHidden());
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_TRUE(w.SummaryText("Average Wind Speed:").endsWith(knots ? " Knots" : " m/s"))
            << w.SummaryText("Average Wind Speed:").toStdString();
    }
}

TEST_F(MainWindowFaults, UsersClassesComeBackWhenNoDispersionClassFileRemains) {
    const std::vector<double> values = {0.5, 1, 2, 3, 5, 8, 11};
    std::vector<TColor> colours;
    for (int i = 0; i < 7; ++i)
        colours.push_back(TColor(0x102030 * (i + 1)));
    const std::string sam = Synthetic("a.sam");
    const std::string akterm = kFixtures + "/akterm/new.akterm";

    struct Figures {
        QString calms, frequency, used, button;
        int columns;
    };
    auto figures = [](const TKavrelTable& w) {
        return Figures{w.SummaryText("Calm Records:"), w.SummaryText("Calm Winds Frequency:"),
                       w.SummaryText("Total Records Used:"), w.ClassesButton()->text(),
                       w.CountGrid()->columnCount()};
    };
    SetCurrentWindClasses(values, colours, {});
    Figures fresh;
    {
        TKavrelTable w;
        AddThroughDialog(w, sam);
        fresh = figures(w);
    }
    ASSERT_EQ(fresh.button, "Wind Classes [7]...");

    // The dispersion-class file leaves by Remove (while the SAMSON file stays) or by Clear All.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear all" : "remove");
        SetCurrentWindClasses(values, colours, {});
        TKavrelTable w;
        AddThroughDialog(w, akterm);
        ASSERT_EQ(w.FileGrid()->rowCount(), 1) << Messages.join("|").toStdString();
        EXPECT_EQ(CurrentWindClasses.Count, MaxWindClasses);
        if (clear) {
            w.btnClearClick(false);
            AddThroughDialog(w, sam);
        } else {
            AddThroughDialog(w, sam);
            w.FileGrid()->setCurrentCell(0, flcPath);
            Answers = {QMessageBox::Yes};
            w.btnRemoveClick();
        }
        ASSERT_EQ(w.FileGrid()->rowCount(), 1);
        const Figures f = figures(w);
        EXPECT_EQ(f.calms, fresh.calms);
        EXPECT_EQ(f.frequency, fresh.frequency);
        EXPECT_EQ(f.used, fresh.used);
        EXPECT_EQ(f.button, fresh.button);
        EXPECT_EQ(f.columns, fresh.columns);
        ASSERT_EQ(CurrentWindClasses.Count, 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(CurrentWindClasses.Colors[size_t(i)], colours[size_t(i)]) << i;
    }
}

TEST_F(MainWindowFaults, RememberedFoldersWithAwkwardNamesSurviveTheWindowClosing) {
    // The window's own settings in the same per-user folder as the folder history, as in real use.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(fRoot + "config"));
    ResetFolderHistoryManager();
    const std::vector<std::string> names = {"a, b", "semi;colon", "back\\slash", "\"quoted\"",
                                            "it's", " spaced ",   "x=y #z"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string folder = fRoot + name;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        const std::string file = folder + "/a.sam";
        WriteSyntheticSamson(file);
        {
            TKavrelTable w;
            AddThroughDialog(w, file);
            w.close();
        }
        ResetFolderHistoryManager();
        std::string opened;
        TNvFileDialog::SetHook([&](const TNvFileDialog& d) {
            opened = d.InitialDir;
            return std::string();
        });
        TKavrelTable w;
        w.btnMetFileClick();
        EXPECT_EQ(QDir(QString::fromStdString(opened)).canonicalPath(),
                  QDir(QString::fromStdString(folder)).canonicalPath());
        TNvFileDialog::SetHook([this](const TNvFileDialog&) { return ChosenFile; });
    }
    ResetFolderHistoryManager();
}

TEST_F(MainWindowFaults, CommandsThatOpenAnotherProgramSayWhenNothingCouldBeStarted) {
    TKavrelTable w;
    const std::string sam = Synthetic("a.sam");
    AddThroughDialog(w, sam);
    w.FileGrid()->setCurrentCell(0, flcPath);
    const std::string manual = AppName().ReferenceAppPath("Help/manual.html");
    QList<QUrl> opened;
    bool started = false;
    TKavrelTable::SetOpenUrlHook([&](const QUrl& url) {
        opened << url;
        return started;
    });
    struct Case {
        const char* name;
        std::function<void()> command;
        QString failure; // the start of the message when nothing could be started
    };
    const std::vector<Case> cases = {
        {"help", [&] { w.HelpContents(); }, "No web browser could be started"},
        {"browse", [&] { w.BrowseClick(); }, "No file manager could be started"},
        {"editor", [&] { w.EditorClick(); }, "No text editor could be started"},
    };
    // Without a manual, Help says where it looked and starts nothing.
    Messages.clear();
    w.HelpContents();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("The manual was not found")) << Messages[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(manual)).path()));
    std::ofstream(manual) << "<html></html>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool ok : {true, false}) {
            started = ok;
            Messages.clear();
            opened.clear();
            c.command();
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened[0].isLocalFile());
            EXPECT_TRUE(QFileInfo::exists(opened[0].toLocalFile())) << opened[0].toString().toStdString();
            if (ok) {
                EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
            } else {
                ASSERT_EQ(Messages.size(), 1);
                EXPECT_TRUE(Messages[0].startsWith(c.failure)) << Messages[0].toStdString();
            }
        }
    }
}

// Two HUSWO files of two hours each at one wind speed: the speed field is miles per hour or m/s as the
// user answers.
std::string HuswoFile(const std::string& aPath, const char* aSpeed) {
    std::ifstream in(kFixtures + "/huswo/station.hus");
    std::string header;
    std::getline(in, header);
    std::ofstream out(aPath);
    out << header << "\n";
    for (const char* hour : {"01", "02"})
        out << "13874 19610101" << hour << " 10 10  0.3   45 30.02  1013  90    0 180 "
            << QString(aSpeed).rightJustified(5).toStdString() << "   10   1200 00000000   0   0   0  0  0\n";
    return aPath;
}

TEST_F(MainWindowFaults, EachHuswoFileIsAskedOnceAndKeepsItsOwnUnitsAcrossReReads) {
    const QString english = QString::fromStdString(HuswoFile(fRoot + "english.hus", "10")); // 4.47 m/s
    const QString metric = QString::fromStdString(HuswoFile(fRoot + "metric.hus", "3"));    // 3 m/s
    QList<bool> answers;
    int asked = 0;
    THUSWOUnitsForm::SetHook([&]() -> std::optional<bool> {
        ++asked;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    });
    // The maximum and average speed in m/s tell every mix of units apart: both English 4.47 / 2.91,
    // both metric or swapped 10.00.
    auto expectOwnUnits = [](TKavrelTable& w) {
        w.MetresButton()->setChecked(true);
        w.UnitTypeClick();
        EXPECT_EQ(w.SummaryText("Maximum Wind Speed:").toStdString(), "4.47 m/s");
        EXPECT_EQ(w.SummaryText("Average Wind Speed:").toStdString(), "3.74 m/s");
    };
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TKavrelTable>()>>> entries = {
        {"dialog",
         [&] {
             auto w = std::make_unique<TKavrelTable>();
             AddThroughDialog(*w, english.toStdString());
             AddThroughDialog(*w, metric.toStdString());
             return w;
         }},
        {"drop",
         [&] {
             auto w = std::make_unique<TKavrelTable>();
             w->AddDroppedFiles({QUrl::fromLocalFile(english), QUrl::fromLocalFile(metric)});
             return w;
         }},
        {"command line",
         [&] {
             auto w = std::make_unique<TKavrelTable>(QStringList{english, metric});
             w->Setup();
             return w;
         }},
    };
    for (const auto& [name, open] : entries) {
        SCOPED_TRACE(name);
        asked = 0;
        answers = {false, true};
        Messages.clear();
        std::unique_ptr<TKavrelTable> w = open();
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(w->FileGrid()->rowCount(), 2) << Messages.join("|").toStdString();
        expectOwnUnits(*w);
        // Option changes re-read both files without asking again.
        w->WindDirList()->setCurrentIndex(w->WindDirList()->findText("8"));
        w->cbWindDirClick();
        w->WindStabClick(0);
        EXPECT_EQ(asked, 2);
        expectOwnUnits(*w);
        // Listed already: no question, the run says so.
        AddThroughDialog(*w, english.toStdString());
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(w->FileGrid()->rowCount(), 2);
        // Removing the first file leaves the metric one counted in m/s.
        Answers = {QMessageBox::Yes};
        w->FileGrid()->setCurrentCell(0, 0);
        w->btnRemoveClick();
        EXPECT_EQ(w->SummaryText("Maximum Wind Speed:").toStdString(), "3.00 m/s");
        EXPECT_EQ(asked, 2);
    }

    // "METRIC" on the command line answers for every HUSWO file named; a cancelled question keeps a
    // command-line file out.
    asked = 0;
    {
        TKavrelTable w({QStringLiteral("metric"), english, metric});
        w.Setup();
        EXPECT_EQ(asked, 0);
        w.MetresButton()->setChecked(true);
        w.UnitTypeClick();
        EXPECT_EQ(w.SummaryText("Maximum Wind Speed:").toStdString(), "10.00 m/s");
    }
    answers = {};
    TKavrelTable w({english});
    w.Setup();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);
}

} // namespace
