// Open and save dialogs that open in the folder where the user last confirmed a file in them. The
// folder memory is the program's folder history; these classes only run Qt's dialog around it.
#pragma once

#include "services/FolderHistory.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QWidget;

// "Text File (*.txt)|*.txt|All Files (*.*)|*.*" as Qt's name filters, one per pair.
QStringList QtNameFilters(const std::string& aFilter);

class TNvFileDialog {
public:
    virtual ~TNvFileDialog() = default;

    std::string Title;
    std::string Filter;     // "description|patterns|..." pairs
    int FilterIndex = 0;    // 0-based, in and out
    std::string DefaultExt; // without the dot
    std::string FileName;   // the confirmed file (the first one when several were chosen)
    std::vector<std::string> FileNames; // every confirmed file, in the order the dialog gives them
    bool MultiSelect = false;           // open dialogs: several files at once
    std::string InitialDir;
    std::string HistoryIdentifier;
    TInitDirOptions InitDirOptions{idoForcePrjFolder};

    // Runs the dialog; true when the user confirmed a file.
    bool Execute(QWidget* aParent);

    // Tests choose the file instead of the user: the hook gets the dialog (its initial folder already
    // set from the history) and returns the file, empty for Cancel.
    using THook = std::function<std::string(const TNvFileDialog&)>;
    static void SetHook(THook aHook);

    virtual bool IsSave() const = 0;
    bool OverwritePrompt = true; // save dialogs
};

class TNvOpenDialog : public TNvFileDialog {
public:
    bool IsSave() const override { return false; }
};

class TNvSaveDialog : public TNvFileDialog {
public:
    bool IsSave() const override { return true; }
};
