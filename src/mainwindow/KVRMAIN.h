// The main window: the list of met files, the options that decide what is counted and how it is shown,
// and the five tabs with the results. It owns the processing run and calls it; every figure it shows
// comes from the run, the frequency table and the wind rose drawing.
#pragma once

#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "graphics/WindRose.h"
#include "mainwindow/CommandMenus.h"
#include "mainwindow/FileListPanel.h"
#include "mainwindow/FilterBox.h"
#include "mainwindow/FrequencyTab.h"
#include "mainwindow/OptionPanel.h"
#include "mainwindow/RoseTab.h"
#include "mainwindow/StationBox.h"
#include "mainwindow/SummaryBox.h"
#include "reports/FrequencyTable.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TPESGraphFrame;
class TPrintCommands;
class TYearFilterFrame;
class TFrequencyTable;

// Tab indexes of pcMain.
enum TMainTab { mtMetData, mtCount, mtDistribution, mtWindRose, mtGraph, mtComparison };

class TRosePeriods;
class TCompletenessCommands;
class TComparisonView;

class TKavrelTable : public QMainWindow, private TRunMessages {
    Q_OBJECT
public:
    // aParameters: the command line without the program name ("METRIC", "HOURS=file", met files).
    explicit TKavrelTable(const QStringList& aParameters = {}, QWidget* parent = nullptr);
    ~TKavrelTable() override;

    TProcessingRun& Run() { return *fRun; }
    TWindRoseDrawing& Rose() { return fRose; }

    // Commands.
    void btnMetFileClick();
    // What Add File does once a file is chosen (also for dropped files): the HUSWO units question, the
    // dispersion-statistics conflicts, then AddMetFile.
    void AddChosenFile(const QString& aFileName);
    bool AddMetFile(const QString& aFileName);
    // The HUSWO units question for a file about to be added; the answer becomes the units of that file
    // alone (the run keeps it with the file). False when the user cancelled: the file is not added.
    bool AskHuswoUnits(const QString& aFileName);
    // What a drop of files on the window does, once the drop is over.
    void AddDroppedFiles(const QList<QUrl>& aUrls);
    void btnRemoveClick();
    void btnClearClick(bool aAsk = true);
    void btnShowErrorClick();
    void ListBox1DblClick();
    void Reprocess();
    void DisplayInfo();
    void WindStabClick(int aDisplayType);
    void UnitTypeClick();
    void OrientationClick();
    void cbWindDirClick();
    void cbModeChange();
    void SelectWindDirItem(int n);
    // Tools > class and sector dialogs (aFromButton: the option row's classes button, which always edits
    // the speed classes), and the wind speed or precipitation-intensity mode.
    void OpenClassDialog(bool aFromButton);
    void OpenSectorDialog();
    void SetRainUse(bool aRainUse);
    void SaveClick();
    // File > "P&references...": the print preferences, then the grids' direction labels anew.
    void PreferencesClick();
    void ExportGrid(bool aDistribution);
    void CopyToClipboard(bool aMetafile);
    void CopyToFile(bool aMetafile);
    void pcMainChange();
    // Applies the command line once; run when the window is first shown.
    void Setup();
    // Runs a command the user started. Any error is shown (wrapped with aContext) and the file list is
    // brought back in step with the run, so that no fault of a reader or a dialog ends the window.
    void RunGuarded(const char* aContext, const std::function<void()>& aCommand);
    // Google Earth export, station database and about box (MainExportStations.cpp).
    void ExportKmlClick();
    void StationsClick();
    void AboutClick();
    QPushButton* ExportKmlButton() const { return fRoseTab->ExportButton(); }
    TRoseTab* RoseTab() const { return fRoseTab; }

    // Window settings (QSettings "Tamsel" / "Kavrel View").
    void LoadFormSettings();
    void SaveFormSettings();

    // State for the commands and the tests.
    int DisplayType() const { return fDisplayType; }
    bool Knots() const;
    bool FlowVector() const;
    bool Percents() const { return FPercents; }
    bool UseMetricHuswoUnits() const { return fRun->UseMetricHuswoUnits; }
    QString PlotTitle() const;
    QString SummaryText(const QString& aLabel) const; // the figure beside a "Data File Info" label
    TFrequencyTab* CountTab() const { return fCountTab; }
    TFrequencyTab* DistributionTab() const { return fDistributionTab; }
    TFrequencyGridWidget* CountGrid() const { return fCountTab->Grid(); }
    TFrequencyGridWidget* DistributionGrid() const { return fDistributionTab->Grid(); }
    TFileListPanel* FileList() const { return fFileList; }
    TMetFileGrid* FileGrid() const { return fFileList->Grid(); }
    QTabWidget* Tabs() const { return pcMain; }
    TOptionPanel* Options() const { return fOptions; }
    TFilterBox* Filters() const { return fFilters; }
    QComboBox* WindDirList() const { return fOptions->WindDirList(); }
    QComboBox* PercentList() const { return fDistributionTab->PercentList(); }
    QRadioButton* KnotsButton() const { return fOptions->KnotsButton(); }
    QRadioButton* MetresButton() const { return fOptions->MetresButton(); }
    QRadioButton* FlowVectorButton() const { return fOptions->FlowVectorButton(); }
    QLineEdit* StationIDField() const { return fStation->IDField(); }
    QLineEdit* NameField() const { return fStation->NameField(); }
    TCommandMenus* Commands() const { return fCommands; }
    QAction* SaveReportsAction() const { return fCommands->SaveReportsAction(); }
    QAction* CopyBitmapAction() const { return fCommands->CopyBitmapAction(); }
    QAction* ClassesAction() const { return fCommands->ClassesAction(); }
    QAction* WindSpeedModeAction() const { return fCommands->WindSpeedModeAction(); }
    QAction* PrecipitationModeAction() const { return fCommands->PrecipitationModeAction(); }
    QPushButton* ClassesButton() const { return fOptions->ClassesButton(); }
    QString SummaryCaption(const QString& aLabel) const; // the caption shown for a "Data File Info" figure
    bool SummaryShown(const QString& aLabel) const;
    TYearFilterFrame* YearsFilter() const { return fFilters->YearsFilter(); }
    TPESGraphFrame* GraphFrame() const { return FPESGraphFrame; }
    TPrintCommands* PrintCommands() const { return fCommands ? fCommands->PrintCommands() : nullptr; }
    TFrequencyView CurrentView() const { return View(); }
    QString RunID() const; // the "Name:" field, the run id of the reports
    TRosePeriods* RosePeriods() const { return fRosePeriods; }
    // Data completeness, the hourly listing, and what the line below the file list says.
    TCompletenessCommands* CompletenessCommands() const {
        return fCommands ? fCommands->CompletenessCommands() : nullptr;
    }
    QLabel* FileWarningsLabel() const { return fFileList->WarningsLabel(); }
    // The Comparison tab: set B and the comparison of both sets.
    TComparisonView* Comparison() const { return fComparison; }
    // Tests answer the bitmap width box instead of the user; nothing means Cancel.
    static void SetBitmapWidthHook(std::function<std::optional<QString>()> aHook);
    // Tests stand in for the desktop's opener (browser, file manager, editor); false: nothing started.
    static void SetOpenUrlHook(std::function<bool(const QUrl&)> aHook);
    // The commands that hand a file or folder to another program.
    void HelpContents();
    void BrowseClick();
    void EditorClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // TRunMessages
    void ShowError(const std::string& aText) override;
    void SetBusy(bool aBusy) override;
    void StationLookup(const std::string& aStationID) override;
    void SetLatLong(double aLatitude, double aLongitude) override;
    void ReadProgress(const std::string& aFileName, int aLine, int aPercent) override;

    // Layout: MainOptionsPanel.cpp, MainFileList.cpp, MainResultTabs.cpp; menus: CommandMenus.h.
    TOptionPanel* BuildOptionPanel();
    QWidget* BuildMetDataTab();
    TRoseTab* BuildRoseTab();
    QWidget* BuildGraphTab();

    TFrequencyView View() const;
    void FillSummary();
    void ClearSummary();
    // DisplayInfo, and empty grids and summary when no file is listed (a presentation change).
    void RefreshResults();
    // The user's own speed classes, kept while dispersion-class files count in theirs, and given back
    // when no such file is listed any more (aRemoving: the row about to go).
    bool HasDispersionFile(int aExcept = -1) const;
    void RememberUserClasses();
    void RestoreUserClasses(int aRemoving = -1);
    void UpdateDisplayControls();
    void UpdateClassLists();
    void UpdateCommands();
    void UpdateClassButton();
    void UpdateDateControls();
    void ApplyFormatControls();
    void RedrawRose(bool aCalcScale = true);
    void UpdateGraphs();
    void RefreshYearsList();
    QStringList RoseClassCaptions() const;
    void SetDateCaptions();
    void SetDirectionLabels(bool aDegrees);
    void OpenDaysDialog();
    void OpenTimeDialog();
    void OpenPlotOptions();
    void ApplyRainUse(bool aRainUse); // the mode's controls and captions, without a re-read
    void ApplyRainCaptions();
    void FollowSamsonOnly(bool aWasSamsonOnly);
    std::optional<int> AskBitmapWidth();
    // The file of row aRow read-only in the error window, its bad lines marked with their reasons.
    void ShowFileLines(int aRow, const QString& aTitle);
    bool OpenWithDesktop(const QString& aPath);
    QString RoseTitle() const;

    // Export location for the Google Earth export (per-user settings, "RosePlotLocation").
    void SetLatitude(double aValue);
    void SetLongitude(double aValue);
    void ClearExportLocation();
    // Writes the run's position (TProcessingRun::Location) for the export, in place of what was there.
    void PublishExportLocation();
    void MarkExportLocationModified();

    WRData& fData;
    std::unique_ptr<TProcessingRun> fRun;
    TWindRoseDrawing fRose;
    QStringList fParameters;
    bool fSetupDone = false;
    int fDisplayType = 0;
    bool FPercents = false;
    bool fDegrees = true;
    std::optional<TWindClasses> fUserClasses;
    int fFilterIndex = 0;
    int fPercentWc = 1;
    double fLat = 0, fLong = 0;
    bool fLatWritten = false, fLongWritten = false;
    std::string fLastMetFolder;
    QString fPlotTitle;
    QString fTableCaption; // "STABILITY CLASS ..." / "Dispersion Class ..." of the table panels
    QElapsedTimer fProgressClock;
    int fBusyDepth = 0;
    QString fAddingFile; // the file AddMetFile is handing to the run

    // Controls.
    QTabWidget* pcMain = nullptr;
    TOptionPanel* fOptions = nullptr; // display, sectors, classes, units, orientation

    TStationBox* fStation = nullptr; // "Surface Station (Optional)"
    TFilterBox* fFilters = nullptr; // days, hours, years, only raining hours
    TSummaryBox* fSummary = nullptr; // "Data File Info"
    TFileListPanel* fFileList = nullptr; // the met files, their buttons and the warnings below them

    TFrequencyTab* fCountTab = nullptr;
    TFrequencyTab* fDistributionTab = nullptr;

    TRoseTab* fRoseTab = nullptr; // the rose, its legend, title and buttons
    TRosePeriods* fRosePeriods = nullptr; // the "Roses by" choice and its grid
    TPESGraphFrame* FPESGraphFrame = nullptr;

    TCommandMenus* fCommands = nullptr; // the menus and their commands
    TComparisonView* fComparison = nullptr;   // the Comparison tab
};
