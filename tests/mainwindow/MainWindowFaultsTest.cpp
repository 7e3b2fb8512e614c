// The main window against damaged files and awkward state: no input ends it, the file list and the run
// stay in step, and what the user chose survives.
#include "engine/DateRangeContainer.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/MessageBoxes.h"
#include "mainwindow/NvFileDialog.h"
#include "readers/SamsonSynthetic.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "stations/MetStatDM.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string kFixtures = KAVREL_FIXTURES;

class MainWindowFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fTemp.isValid());
        fRoot = fTemp.path().toStdString() + "/";
        fFolders = std::make_unique<TScopedAppFolders>(fRoot);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fTemp.path() + "/qt-settings");
        SetMetStatDataModule(nullptr);
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
        SetMessageBoxHook([this](const TMessageRequest& r) {
            Messages.push_back(r.Text);
            return Answers.empty() ? r.DefaultButton : Answers.takeFirst();
        });
        TNvFileDialog::SetHook([this](const TNvFileDialog&) { return ChosenFile; });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        TNvFileDialog::SetHook({});
        THUSWOUnitsForm::SetHook({});
        SetMetStatDataModule(nullptr);
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
        fFolders.reset();
    }

    std::string Synthetic(const std::string& name, int firstYear = 1990) {
        const std::string path = fRoot + name;
        TSyntheticSamsonOptions options;
        options.FirstYear = firstYear;
        WriteSyntheticSamson(path, options);
        return path;
    }

    void AddThroughDialog(TKavrelTable& w, const std::string& path) {
        ChosenFile = path;
        w.btnMetFileClick();
    }

    void Drop(TKavrelTable& w, const std::string& path) {
        w.AddDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(path))});
    }

    // The file list shows exactly the run's files, in order.
    static void ExpectListMatchesRun(const TKavrelTable& w) {
        const auto& files = const_cast<TKavrelTable&>(w).Run().Files();
        ASSERT_EQ(w.FileGrid()->rowCount(), int(files.size()));
        for (int r = 0; r < int(files.size()); ++r)
            EXPECT_EQ(w.FileGrid()->Cell(r, flcPath).toStdString(), files[size_t(r)].Path);
    }

    QTemporaryDir fTemp;
    std::string fRoot;
    std::unique_ptr<TScopedAppFolders> fFolders;
    QStringList Messages;
    QList<QMessageBox::StandardButton> Answers;
    std::string ChosenFile;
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

} // namespace
