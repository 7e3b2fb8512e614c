// The main window's menus (File, Edit, Tools, Help) and their commands. It owns the menus and the actions,
// with the print and completeness commands of the File menu, and enables them from one state the window
// gives it. Each command runs a command of the window, which decides what becomes of the run.
//
// To add a command: create its action in the constructor, in its menu's section (its handler lives in the
// file of the unit it opens), and enable it in Update from the state, adding to TCommandState what it
// depends on.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class TCompletenessCommands;
class TKavrelTable;
class TPrintCommands;

// What the commands depend on.
struct TCommandState {
    bool FilesListed = false;
    bool RainRateShown = false; // the class command edits the rain-rate classes
    bool SamsonOnly = false;    // the precipitation-intensity commands are offered
    bool PictureShown = false;  // the tab shows a picture to copy: the rose, the graphs or the comparison
};

class TCommandMenus : public QObject {
    Q_OBJECT
public:
    // Adds the menus to aBar; the commands act on aWindow.
    TCommandMenus(TKavrelTable& aWindow, QMenuBar* aBar);

    void Update(const TCommandState& aState);
    // Which of "&Wind Speed" and "&Precipitation Intensity" is checked.
    void ShowRainUse(bool aRainUse);
    // "&Wind Classes..." or "&Rain Rate Classes...".
    void SetClassesCaption(bool aRain);

    TPrintCommands* PrintCommands() const { return fPrintCommands; }
    TCompletenessCommands* CompletenessCommands() const { return fCompletenessCommands; }
    QAction* SaveReportsAction() const { return actSaveReports; }
    QAction* CopyBitmapAction() const { return actCopyClipBitmap; }
    QAction* ClassesAction() const { return actClasses; }
    QAction* WindSpeedModeAction() const { return actWindSpeedMode; }
    QAction* PrecipitationModeAction() const { return actPrecipitationMode; }

private:
    TKavrelTable& fWindow;
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* actSaveReports = nullptr;
    QAction* actExit = nullptr;
    QMenu* mnuCopyFile = nullptr;
    QMenu* mnuCopyClip = nullptr;
    QAction* actCopyFileBitmap = nullptr;
    QAction* actCopyFileMetafile = nullptr;
    QAction* actCopyClipBitmap = nullptr;
    QAction* actCopyClipMetafile = nullptr;
    QAction* actClasses = nullptr;
    QAction* actSectors = nullptr;
    QAction* actWindSpeedMode = nullptr;
    QAction* actPrecipitationMode = nullptr;
    QAction* actModeSeparator = nullptr;
    QAction* actBrowse = nullptr;
    QAction* actEditor = nullptr;
    TPrintCommands* fPrintCommands = nullptr;               // File > Print
    TCompletenessCommands* fCompletenessCommands = nullptr; // File > Data Completeness, Export Hours
};
