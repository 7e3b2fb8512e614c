// What every test of the real main window starts from: program and settings folders of its own under a
// temporary folder, default sectors and classes, and hooks that answer the message boxes and file dialogs
// the window would open (the boxes' texts are kept for the test to look at).
#pragma once

#include "engine/kvrWindClasses.h"
#include "engine/KVRDATA.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "readers/SamsonSynthetic.h"
#include "support/ScopedAppFolders.h"
#include "stations/MetStatDM.h"

#include <QList>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TWindowTest : public ::testing::Test {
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
        TNvFileDialog::SetHook([this](const TNvFileDialog& d) {
            DialogTitles.push_back(QString::fromStdString(d.Title));
            return ChosenFile;
        });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        TNvFileDialog::SetHook({});
        THUSWOUnitsForm::SetHook({});
        TKavrelTable::SetBitmapWidthHook({});
        TKavrelTable::SetOpenUrlHook({});
        SetMetStatDataModule(nullptr);
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
        fFolders.reset();
    }
    // A year of synthetic hourly SAMSON data.
    std::string Synthetic(const std::string& name, int firstYear = 1990) {
        const std::string path = fRoot + name;
        TSyntheticSamsonOptions options;
        options.FirstYear = firstYear;
        WriteSyntheticSamson(path, options);
        return path;
    }
    // Adds a file the way the user does: Add File, the dialog returns the file.
    void AddThroughDialog(TKavrelTable& w, const std::string& path) {
        ChosenFile = path;
        w.btnMetFileClick();
    }
    void Drop(TKavrelTable& w, const std::string& path) {
        w.AddDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(path))});
    }

    QTemporaryDir fTemp;
    std::string fRoot;
    std::unique_ptr<TScopedAppFolders> fFolders;
    QStringList Messages;
    QList<QMessageBox::StandardButton> Answers;
    QStringList DialogTitles;
    std::string ChosenFile;
};
