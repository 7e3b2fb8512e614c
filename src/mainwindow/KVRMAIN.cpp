// The main window's creation and start-up (the command line), and what the processing run tells it while
// it reads: errors, the busy cursor, progress and the station found in a file.
//
// The parts of the window that own their widgets are classes of their own, which the window wires:
//   FileListPanel.h       the list of met files, its buttons and the warnings below it
//   FrequencyTab.h        a frequency table tab: caption, export button, percentage choice and table
//   RoseTab.h             the wind rose tab: title, rose, legend and buttons
//   SummaryBox.h          the "Data File Info" figures
//   StationBox.h          the station's number, name and state
//   OptionPanel.h         the option row: display, sectors, classes, units and orientation
//   FilterBox.h           the filters: only raining hours, days, hours and years
// The rest of TKavrelTable is spread over files by what a user sees:
//   MainOptionsPanel.cpp  what the options and filters chosen do to the run and to what is shown
//   MainFileList.cpp      what the file list's commands do to the run: add, drop, remove, clear, errors, preview
//   MainResultTabs.cpp    the tables, the summary figures, the wind rose and the graph tabs
//   CommandMenus.h        the menus and their actions (a new menu command goes there)
//   MainCommands.cpp      what the commands of the menus and buttons do, and which of them are enabled
//   MainSettings.cpp      the window's settings and the export location kept for the Google Earth export
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/ComparisonView.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "stations/MetStatDM.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace KavrelMain;

TKavrelTable::TKavrelTable(const QStringList& aParameters, QWidget* parent)
    : QMainWindow(parent), fData(CreateGlobalWindData()), fParameters(aParameters) {
    fRun.reset(new TProcessingRun(fData, static_cast<TRunMessages&>(*this)));
    setWindowTitle(QString::fromLatin1(kAppDisplayName));
    setMinimumSize(600, 400);
    setAcceptDrops(true);

    // Speed classes and sectors before any control shows them.
    try {
        LoadDefaultWindClasses(AppName().GetAppSettingsName(), AppName().GetUserSettingsName());
    } catch (const std::exception&) {
        ResetCurrentWindClasses();
    }

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(BuildOptionPanel());
    pcMain = new QTabWidget;
    pcMain->addTab(BuildMetDataTab(), QStringLiteral("&Met Data Information"));
    fCountTab = new TFrequencyTab(false);
    fDistributionTab = new TFrequencyTab(true);
    for (TFrequencyTab* tab : {fCountTab, fDistributionTab}) {
        const bool distribution = tab == fDistributionTab;
        connect(tab, &TFrequencyTab::ExportRequested, this, [this, distribution] { ExportGrid(distribution); });
        connect(tab, &TFrequencyTab::DirectionLabelsChosen, this, &TKavrelTable::SetDirectionLabels);
    }
    connect(fDistributionTab, &TFrequencyTab::PercentChosen, this, &TKavrelTable::cbModeChange);
    pcMain->addTab(fCountTab, QStringLiteral("Frequency &Count"));
    pcMain->addTab(fDistributionTab, QStringLiteral("Frequency &Distribution"));
    pcMain->addTab(BuildRoseTab(), QStringLiteral("&Wind Rose"));
    pcMain->addTab(BuildGraphTab(), QStringLiteral("&Graph"));
    fComparison = new TComparisonView(*this);
    pcMain->addTab(fComparison->Tab(), QStringLiteral("Com&parison"));
    layout->addWidget(pcMain, 1);
    setCentralWidget(central);
    fCommands = new TCommandMenus(*this, menuBar());
    statusBar()->showMessage(QString());
    // Never smaller than the option panel and the tab bar need: below that their controls would be cut.
    setMinimumSize(QSize(600, 400).expandedTo(minimumSizeHint()));

    LoadFormSettings();

    // The sector count: a stored sector set decides, else the list's choice (36 without one).
    const int listed = fOptions->SectorCount();
    ResetGlobalWindDirections(listed > 0 ? listed : MaxWindSectors);
    try {
        GlobalWindDirections->LoadFromHive();
    } catch (const std::exception& e) {
        // A stored sector set that cannot be read leaves the list's choice in force; nothing is lost.
        WriteToLog(std::string("Stored sectors not read: ") + e.what());
    }
    SelectWindDirItem(GlobalWindDirections->Count());
    UpdateClassButton();

    // Degrees or compass names for the direction labels.
    try {
        THiveHandle hive = GetUserHive();
        if (hive->OpenKey(hive->MakeKeyPath({"Preferences", "Printing", "GraphReports"})))
            fDegrees = hive->ReadBoolean("PrintWindDirDegrees", true);
    } catch (const std::exception& e) {
        // Degrees stay the default; the preference itself is not touched.
        WriteToLog(std::string("Direction label preference not read: ") + e.what());
    }
    CountGrid()->SetDegrees(fDegrees);
    DistributionGrid()->SetDegrees(fDegrees);

    pcMain->setCurrentIndex(mtMetData);
    UpdateDateControls();
    btnClearClick(false);
    connect(pcMain, &QTabWidget::currentChanged, this, &TKavrelTable::pcMainChange);
    resize(900, 680);
}

TKavrelTable::~TKavrelTable() {
    try {
        ClearExportLocation();
    } catch (const std::exception& e) {
        // A destructor must not throw; the stale location only makes the next export ask for one.
        WriteToLog(std::string("Export location not cleared: ") + e.what());
    }
    fRun.reset();
    FreeGlobalWindData();
}

void TKavrelTable::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!fSetupDone && isWindow())
        QTimer::singleShot(0, this, &TKavrelTable::Setup);
}

void TKavrelTable::Setup() {
    if (fSetupDone)
        return;
    fSetupDone = true;
    RunGuarded("Setup", [this] {
        if (!fParameters.isEmpty()) {
            bool metric = false;
            for (const QString& p : fParameters) {
                if (p.compare(QLatin1String("METRIC"), Qt::CaseInsensitive) == 0)
                    metric = true;
                else if (p.startsWith(QLatin1String("HOURS="), Qt::CaseInsensitive))
                    fRun->Filter.LoadAvailableHours(p.mid(6).toStdString());
            }
            fRun->UseMetricHuswoUnits = metric;
            // "METRIC" answers the units question for every HUSWO file named; without it each HUSWO file
            // is asked about, as when it is added by hand, rather than silently read as miles per hour.
            // AddMetFile reports its own errors, so one bad file does not keep the others out.
            int added = 0;
            for (const QString& p : fParameters)
                if (QFileInfo(p).isFile() && (metric || AskHuswoUnits(p)) && AddMetFile(p))
                    ++added;
            if (added > 0) {
                QApplication::processEvents();
                pcMain->setCurrentIndex(mtWindRose);
            }
        }
        pcMainChange();
    });
}

void TKavrelTable::RunGuarded(const char* aContext, const std::function<void()>& aCommand) {
    QString message;
    try {
        aCommand();
        return;
    } catch (const std::exception& e) {
        message = MessageText(EStackTrace::CreateMethodTrace(e, *this, aContext).what());
    } catch (...) {
        message = QStringLiteral("An unexpected error occurred in %1.").arg(QString::fromLatin1(aContext));
    }
    // A read that failed half-way may have left the busy cursor up.
    while (fBusyDepth > 0)
        SetBusy(false);
    try {
        if (fFileList)
            fFileList->SyncWith(fRun->Files());
        UpdateCommands();
    } catch (...) {
        // The message below still tells the user; nothing more to save here.
    }
    ShowMessage(this, QMessageBox::Critical, message);
}

void TKavrelTable::ShowError(const std::string& aText) {
    QString text = MessageText(aText);
    if (!fAddingFile.isEmpty())
        text += QStringLiteral("\n\n") + fAddingFile;
    ShowMessage(this, QMessageBox::Critical, text);
}

void TKavrelTable::SetBusy(bool aBusy) {
    if (aBusy) {
        if (fBusyDepth++ == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            fProgressClock.start();
        }
    } else if (fBusyDepth > 0 && --fBusyDepth == 0) {
        QApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
    }
}

void TKavrelTable::ReadProgress(const std::string& aFileName, int aLine, int aPercent) {
    // Only reads that take more than a moment show where they are; the window keeps painting, but user
    // input waits until the read is done.
    if (!fProgressClock.isValid() || fProgressClock.elapsed() < 300)
        return;
    const QString text = QStringLiteral("Reading %1: line %2 (%3%)")
                             .arg(QFileInfo(Q(aFileName)).fileName())
                             .arg(aLine)
                             .arg(aPercent);
    statusBar()->showMessage(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TKavrelTable::StationLookup(const std::string& aStationID) {
    // The run has looked the station up (by either number a file carries) and offered its position through
    // SetLatLong; the window shows what it found, so window and command line agree.
    fStation->ShowStation(Q(aStationID), Q(fRun->Station.Name), Q(fRun->Station.State));
    fPlotTitle = PlotTitle();
    SetDateCaptions();
}

void TKavrelTable::SetLatLong(double aLatitude, double aLongitude) {
    if (aLatitude != -1E20)
        SetLatitude(aLatitude);
    if (aLongitude != -1E20)
        SetLongitude(aLongitude);
}
