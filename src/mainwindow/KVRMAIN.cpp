#include "mainwindow/KVRMAIN.h"

#include "charts/ExportGraph.h"
#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "engine/ui/YearFilterFrame.h"
#include "graphics/PictureExport.h"
#include "graphics/RosePlotOptions.h"
#include "graphics/ui/DrawSpace2DControl.h"
#include "graphics/ui/RoseOptionsDialog.h"
#include "mainwindow/ErrorWindow.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MessageBoxes.h"
#include "mainwindow/PrintCommands.h"
#include "mainwindow/NvFileDialog.h"
#include "readers/MetReaderTable.h"
#include "readers/typ_meteoFormat.h"
#include "reports/FrequencyReport.h"
#include "reports/ReportFile.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "stations/MetStatDM.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

constexpr int kFormatISC = 1;
constexpr int kFormatAKT = 14;
constexpr int kFormatAKS = 15;
constexpr int kFormatAustalZ = 17;
constexpr int kFormatAKTRain = 19;

const int kWindDirItems[] = {4, 6, 8, 10, 12, 16, 18, 20, 24, 36};
const char* const kTimeSeriesClasses[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown", "Total"};
const char* const kStatisticsClasses[] = {"I", "II", "III1", "III2", "IV", "V", "Total"};

const char* const kCalmRecords = "Calm Records:";
const char* const kCalmFrequency = "Calm Winds Frequency:";
const char* const kTotalHours = "Total No. of Hours:";
const char* const kAverageSpeed = "Average Wind Speed:";
const char* const kMaximumSpeed = "Maximum Wind Speed:";
const char* const kAvailability = "Data Availability:";
const char* const kIncomplete = "Incomplete/Missing Records:";
const char* const kRecordsUsed = "Total Records Used:";
const char* const kRainDays = "Rain days (>= 0.3 mm/d):";
const char* const kSummaryCaptions[] = {kCalmRecords,  kCalmFrequency, kTotalHours,
                                        kAverageSpeed, kMaximumSpeed,  kAvailability,
                                        kIncomplete,   kRecordsUsed,   kRainDays};

std::function<std::optional<QString>()>& BitmapWidthHook() {
    static std::function<std::optional<QString>()> hook;
    return hook;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool IsAKSFile(const QString& aFileName) {
    return QFileInfo(aFileName).suffix().compare(QLatin1String("aks"), Qt::CaseInsensitive) == 0;
}

QString HourText(int aHour) {
    return QStringLiteral("%1:00").arg(aHour, 2, 10, QLatin1Char('0'));
}

std::optional<int> IntegerOf(const std::string& aText) {
    const auto first = aText.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = aText.find_last_not_of(' ');
    int value = 0;
    const char* b = aText.data() + first;
    const char* e = aText.data() + last + 1;
    const auto r = std::from_chars(b, e, value);
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return value;
}

} // namespace

void TKavrelTable::SetBitmapWidthHook(std::function<std::optional<QString>()> aHook) {
    BitmapWidthHook() = std::move(aHook);
}

TKavrelTable::TKavrelTable(const QStringList& aParameters, QWidget* parent)
    : QMainWindow(parent), fData(CreateGlobalWindData()), fParameters(aParameters) {
    fRun.reset(new TProcessingRun(fData, static_cast<TRunMessages&>(*this)));
    fSummaryLabels = new QMap<QString, QLabel*>;
    fSummaryValues = new QMap<QString, QLabel*>;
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
    layout->addWidget(BuildTopPanel());
    pcMain = new QTabWidget;
    pcMain->addTab(BuildMetDataTab(), QStringLiteral("&Met Data Information"));
    pcMain->addTab(BuildGridTab(grdHourCount, pnlCount, false), QStringLiteral("Frequency &Count"));
    pcMain->addTab(BuildGridTab(grdHourDistribution, pnlDistribution, true),
                   QStringLiteral("Frequency &Distribution"));
    pcMain->addTab(BuildRoseTab(), QStringLiteral("&Wind Rose"));
    pcMain->addTab(BuildGraphTab(), QStringLiteral("&Graph"));
    layout->addWidget(pcMain, 1);
    setCentralWidget(central);
    BuildMenus();
    statusBar()->showMessage(QString());

    LoadFormSettings();

    // The sector count: a stored sector set decides, else the list's choice (36 without one).
    const int listed = cbWindDir->currentIndex() >= 0 ? cbWindDir->currentText().toInt() : 0;
    ResetGlobalWindDirections(listed > 0 ? listed : MaxWindSectors);
    try {
        GlobalWindDirections->LoadFromHive();
    } catch (const std::exception&) {
    }
    SelectWindDirItem(GlobalWindDirections->Count());
    UpdateClassButton();

    // Degrees or compass names for the direction labels.
    try {
        THiveHandle hive = GetUserHive();
        if (hive->OpenKey(hive->MakeKeyPath({"Preferences", "Printing", "GraphReports"})))
            fDegrees = hive->ReadBoolean("PrintWindDirDegrees", true);
    } catch (const std::exception&) {
    }
    grdHourCount->SetDegrees(fDegrees);
    grdHourDistribution->SetDegrees(fDegrees);

    pcMain->setCurrentIndex(mtMetData);
    UpdateDateControls();
    btnClearClick(false);
    connect(pcMain, &QTabWidget::currentChanged, this, &TKavrelTable::pcMainChange);
    resize(900, 680);
}

TKavrelTable::~TKavrelTable() {
    try {
        ClearExportLocation();
    } catch (const std::exception&) {
    }
    fRun.reset();
    delete fSummaryLabels;
    delete fSummaryValues;
    FreeGlobalWindData();
}

// ---------------------------------------------------------------------------------------------- layout

QWidget* TKavrelTable::BuildTopPanel() {
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);

    grpDisplay = new QGroupBox(QStringLiteral("Display"));
    auto* display = new QGridLayout(grpDisplay);
    rbWindSpeed = new QRadioButton(QStringLiteral(" Wind Speed"));
    rbStability = new QRadioButton(QStringLiteral(" Stability Class"));
    rbRainRate = new QRadioButton(QStringLiteral(" Rain Rate"));
    grpDisplayButtons = new QButtonGroup(this);
    grpDisplayButtons->addButton(rbWindSpeed, 0);
    grpDisplayButtons->addButton(rbStability, 1);
    grpDisplayButtons->addButton(rbRainRate, 2);
    rbWindSpeed->setChecked(true);
    auto* radios = new QVBoxLayout;
    radios->addWidget(rbWindSpeed);
    radios->addWidget(rbStability);
    radios->addWidget(rbRainRate);
    display->addLayout(radios, 0, 0, 3, 1);

    auto* windDirLabel = new QLabel(QStringLiteral(" Wind Directions:"));
    cbWindDir = new QComboBox;
    for (int n : kWindDirItems)
        cbWindDir->addItem(QString::number(n));
    cbWindDir->setStatusTip(QStringLiteral("Number of wind direction sectors"));
    display->addWidget(windDirLabel, 0, 1);
    display->addWidget(cbWindDir, 0, 2);
    btnWindClasses = new QPushButton;
    btnWindClasses->setStatusTip(QStringLiteral("Edit the wind speed classes"));
    display->addWidget(btnWindClasses, 1, 1, 1, 2);
    lblDispersion = new QLabel(QStringLiteral("Dispersion Class"));
    cbxStabilityClasses = new QComboBox;
    for (const char* c : kTimeSeriesClasses)
        cbxStabilityClasses->addItem(QString::fromLatin1(c));
    cbxDispersionClasses = new QComboBox;
    for (const char* c : kStatisticsClasses)
        cbxDispersionClasses->addItem(QString::fromLatin1(c));
    display->addWidget(lblDispersion, 2, 1);
    auto* classLists = new QHBoxLayout;
    classLists->addWidget(cbxStabilityClasses);
    classLists->addWidget(cbxDispersionClasses);
    display->addLayout(classLists, 2, 2);
    lblPrecipitation = new QLabel(QStringLiteral("Precipitation:"));
    cbxPrecipitation = new QComboBox;
    display->addWidget(lblPrecipitation, 0, 3);
    display->addWidget(cbxPrecipitation, 1, 3);
    row->addWidget(grpDisplay);

    grpUnits = new QGroupBox(QStringLiteral("Units"));
    auto* units = new QVBoxLayout(grpUnits);
    rbKnots = new QRadioButton(QStringLiteral("Knots"));
    rbMS = new QRadioButton(QStringLiteral("m/s"));
    rbMMHR = new QRadioButton(QStringLiteral("mm/hr"));
    rbKnots->setChecked(true);
    units->addWidget(rbKnots);
    units->addWidget(rbMS);
    units->addWidget(rbMMHR);
    units->addStretch();
    rbMMHR->hide();
    row->addWidget(grpUnits);

    grpOrientation = new QGroupBox(QStringLiteral("Orientation"));
    auto* orientation = new QVBoxLayout(grpOrientation);
    rbDirection = new QRadioButton(QStringLiteral("Direction (blowing from)"));
    rbFlowVector = new QRadioButton(QStringLiteral("Flow Vector (blowing to)"));
    rbDirection->setChecked(true);
    orientation->addWidget(rbDirection);
    orientation->addWidget(rbFlowVector);
    orientation->addStretch();
    row->addWidget(grpOrientation, 1);

    auto* help = new QToolButton;
    help->setText(QStringLiteral("?"));
    help->setStatusTip(QStringLiteral("Help"));
    row->addWidget(help, 0, Qt::AlignTop);

    connect(grpDisplayButtons, &QButtonGroup::idClicked, this, [this](int id) { WindStabClick(id); });
    connect(rbKnots, &QRadioButton::clicked, this, &TKavrelTable::UnitTypeClick);
    connect(rbMS, &QRadioButton::clicked, this, &TKavrelTable::UnitTypeClick);
    connect(rbDirection, &QRadioButton::clicked, this, &TKavrelTable::OrientationClick);
    connect(rbFlowVector, &QRadioButton::clicked, this, &TKavrelTable::OrientationClick);
    connect(cbWindDir, &QComboBox::activated, this, [this](int) { cbWindDirClick(); });
    connect(btnWindClasses, &QPushButton::clicked, this, [this] { OpenClassDialog(true); });
    connect(cbxStabilityClasses, &QComboBox::activated, this, [this](int index) {
        fRun->SelectedDispersionClass = index;
        Reprocess();
        fTableCaption = QStringLiteral("STABILITY CLASS ") + cbxStabilityClasses->currentText();
        SetDateCaptions();
    });
    connect(cbxDispersionClasses, &QComboBox::activated, this, [this](int index) {
        // The statistics list has no "Unknown": its "Total" is the run's "Total".
        fRun->SelectedDispersionClass = index == cbxDispersionClasses->count() - 1 ? 7 : index;
        Reprocess();
        fTableCaption = QStringLiteral("Dispersion Class ") + cbxDispersionClasses->currentText();
        SetDateCaptions();
    });
    connect(cbxPrecipitation, &QComboBox::activated, this, [this](int) { Reprocess(); });
    connect(help, &QToolButton::clicked, this, [this] {
        const QString manual = Q(AppName().ReferenceAppPath("Help/manual.html"));
        if (!QFileInfo::exists(manual) || !QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
            ShowMessage(this, QMessageBox::Information,
                        QStringLiteral("The manual was not found:\n") + manual);
    });
    return panel;
}

QWidget* TKavrelTable::BuildMetDataTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    auto* station = new QGroupBox(QStringLiteral("Surface Station (Optional) "));
    auto* stationForm = new QFormLayout(station);
    edtStationID = new QLineEdit;
    edtStationID->setReadOnly(true);
    edtName = new QLineEdit;
    edtState = new QLineEdit;
    stationForm->addRow(QStringLiteral("Station ID:"), edtStationID);
    stationForm->addRow(QStringLiteral("Name:"), edtName);
    stationForm->addRow(QStringLiteral("State:"), edtState);
    grid->addWidget(station, 0, 0);

    auto* filters = new QWidget;
    auto* filterLayout = new QVBoxLayout(filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    chkOnlyRainHours = new QCheckBox(QStringLiteral("Only raining hours"));
    filterLayout->addWidget(chkOnlyRainHours);
    auto* dates = new QGroupBox(QStringLiteral("Date Range"));
    auto* datesLayout = new QHBoxLayout(dates);
    lstDateRanges = new QListWidget;
    lstDateRanges->setMaximumHeight(64);
    btnSpecifyDays = new QPushButton(QStringLiteral("&Specify Days"));
    datesLayout->addWidget(lstDateRanges, 1);
    datesLayout->addWidget(btnSpecifyDays, 0, Qt::AlignTop);
    filterLayout->addWidget(dates);
    auto* time = new QGroupBox(QStringLiteral("Time Range"));
    auto* timeLayout = new QHBoxLayout(time);
    timeLayout->addWidget(new QLabel(QStringLiteral("Start:")));
    lblStartHour = new QLabel;
    timeLayout->addWidget(lblStartHour);
    timeLayout->addSpacing(12);
    timeLayout->addWidget(new QLabel(QStringLiteral("End:")));
    lblEndHour = new QLabel;
    timeLayout->addWidget(lblEndHour);
    timeLayout->addStretch();
    btnSpecifyTime = new QPushButton(QStringLiteral("&Specify Time"));
    timeLayout->addWidget(btnSpecifyTime);
    filterLayout->addWidget(time);
    pnlYears = new QWidget;
    new QHBoxLayout(pnlYears);
    pnlYears->layout()->setContentsMargins(0, 0, 0, 0);
    fYearsFilter = new TYearFilterFrame(pnlYears);
    pnlYears->layout()->addWidget(fYearsFilter);
    filterLayout->addWidget(pnlYears);
    grid->addWidget(filters, 0, 1);

    grpFileInfo = new QGroupBox(QStringLiteral("Data File Info"));
    auto* info = new QFormLayout(grpFileInfo);
    info->setLabelAlignment(Qt::AlignRight);
    for (const char* caption : kSummaryCaptions) {
        auto* label = new QLabel(QString::fromLatin1(caption));
        auto* value = new QLabel;
        value->setMinimumWidth(110);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addRow(label, value);
        fSummaryLabels->insert(QString::fromLatin1(caption), label);
        fSummaryValues->insert(QString::fromLatin1(caption), value);
    }
    grid->addWidget(grpFileInfo, 0, 2);

    auto* files = new QGroupBox(QStringLiteral("Meteorological Data File(s) "));
    auto* filesLayout = new QHBoxLayout(files);
    StringGrid1 = new TMetFileGrid;
    filesLayout->addWidget(StringGrid1, 1);
    auto* buttons = new QVBoxLayout;
    btnMetFile = new QPushButton(QStringLiteral("&Add File..."));
    btnMetFile->setStatusTip(QStringLiteral("Add a met data file to the list"));
    btnPreview = new QPushButton(QStringLiteral("&Preview"));
    btnPreview->setStatusTip(QStringLiteral("Show the selected met data file"));
    btnRemove = new QPushButton(QStringLiteral("&Remove"));
    btnRemove->setStatusTip(QStringLiteral("Remove the selected file from the list"));
    btnClear = new QPushButton(QStringLiteral("&Clear All"));
    btnClear->setStatusTip(QStringLiteral("Remove all files from the list"));
    for (QPushButton* b : {btnMetFile, btnPreview, btnRemove, btnClear})
        buttons->addWidget(b);
    buttons->addStretch();
    filesLayout->addLayout(buttons);
    grid->addWidget(files, 1, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("&Add File..."), this, &TKavrelTable::btnMetFileClick);
    popup->addAction(QStringLiteral("&Preview"), this, &TKavrelTable::ListBox1DblClick);
    popup->addAction(QStringLiteral("&Remove"), this, &TKavrelTable::btnRemoveClick);
    popup->addAction(QStringLiteral("&Clear All"), this, [this] { btnClearClick(true); });
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) {
        for (QAction* a : popup->actions())
            a->setEnabled(a == popup->actions().front() || StringGrid1->rowCount() > 0);
        popup->popup(StringGrid1->viewport()->mapToGlobal(p));
    });

    connect(btnMetFile, &QPushButton::clicked, this, &TKavrelTable::btnMetFileClick);
    connect(btnPreview, &QPushButton::clicked, this, &TKavrelTable::ListBox1DblClick);
    connect(btnRemove, &QPushButton::clicked, this, &TKavrelTable::btnRemoveClick);
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(true); });
    connect(StringGrid1->ErrorButton(), &QToolButton::clicked, this, &TKavrelTable::btnShowErrorClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ListBox1DblClick(); });
    connect(btnSpecifyDays, &QPushButton::clicked, this, &TKavrelTable::OpenDaysDialog);
    connect(btnSpecifyTime, &QPushButton::clicked, this, &TKavrelTable::OpenTimeDialog);
    connect(fYearsFilter, &TYearFilterFrame::OnYearChanged, this, [this] {
        // The run keeps the same choice, so later re-reads of the run apply it too.
        fRun->YearFilter.SetStartIndex(fYearsFilter->StartList()->currentIndex());
        fRun->YearFilter.SetEndIndex(fYearsFilter->EndList()->currentIndex());
        fRun->Filter.fYearStart = fYearsFilter->GetStartYear();
        fRun->Filter.fYearEnd = fYearsFilter->GetEndYear();
        Reprocess();
    });
    connect(chkOnlyRainHours, &QCheckBox::clicked, this, [this](bool on) {
        fData.SetOnlyRainHours(on);
        Reprocess();
    });
    return tab;
}

QWidget* TKavrelTable::BuildGridTab(TFrequencyGridWidget*& aGrid, QLabel*& aCaption, bool aDistribution) {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    aCaption = new QLabel;
    aCaption->setFrameShape(QFrame::StyledPanel);
    aCaption->setMinimumHeight(24);
    top->addWidget(aCaption, 1);
    if (aDistribution) {
        cbMode = new QComboBox;
        cbMode->addItems({QStringLiteral("% On"), QStringLiteral("% Off")});
        cbMode->setCurrentIndex(1);
        cbMode->setStatusTip(QStringLiteral("Frequencies as percentages or as fractions"));
        connect(cbMode, &QComboBox::activated, this, [this](int) { cbModeChange(); });
        top->addWidget(cbMode);
    }
    auto* exportButton = new QPushButton(QStringLiteral("Export CSV..."));
    exportButton->setStatusTip(QStringLiteral("Save the table as a CSV file"));
    top->addWidget(exportButton);
    (aDistribution ? btnExport2 : btnExport1) = exportButton;
    connect(exportButton, &QPushButton::clicked, this, [this, aDistribution] { ExportGrid(aDistribution); });
    layout->addLayout(top);
    aGrid = new TFrequencyGridWidget(aDistribution ? fgDistribution : fgCount);
    connect(aGrid, &TFrequencyGridWidget::directionLabelsChosen, this, &TKavrelTable::SetDirectionLabels);
    layout->addWidget(aGrid, 1);
    return tab;
}

QWidget* TKavrelTable::BuildRoseTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    pnlPlotTitle = new QLabel;
    pnlPlotTitle->setAlignment(Qt::AlignCenter);
    pnlPlotTitle->setFrameShape(QFrame::StyledPanel);
    pnlPlotTitle->setMinimumHeight(24);
    layout->addWidget(pnlPlotTitle);
    auto* row = new QHBoxLayout;
    // The rose stays square and centred in the room it is given.
    auto* roseArea = new QWidget;
    roseArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    roseArea->setMinimumSize(200, 200);
    DrawSpace2D1 = new TDrawSpace2DControl(fRose.DrawSpace2D1, roseArea);
    roseArea->installEventFilter(this);
    fRoseArea = roseArea;
    DrawSpace2D2 = new TDrawSpace2DControl(fRose.DrawSpace2D2);
    DrawSpace2D2->setFixedWidth(150);
    row->addWidget(roseArea, 1);
    auto* side = new QVBoxLayout;
    auto* zoomIn = new QPushButton(QStringLiteral("Zoom In"));
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom Out"));
    btnOptions = new QPushButton(QStringLiteral("Options..."));
    for (QPushButton* b : {zoomIn, zoomOut, btnOptions})
        side->addWidget(b);
    side->addSpacing(8);
    side->addWidget(DrawSpace2D2, 1);
    row->addLayout(side);
    layout->addLayout(row, 1);
    connect(zoomIn, &QPushButton::clicked, this, [this] { fRose.ZoomInClick(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { fRose.ZoomOutClick(); });
    connect(btnOptions, &QPushButton::clicked, this, &TKavrelTable::OpenPlotOptions);
    return tab;
}

QWidget* TKavrelTable::BuildGraphTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    FPESGraphFrame = new TPESGraphFrame(tab);
    layout->addWidget(FPESGraphFrame, 1);
    return tab;
}

void TKavrelTable::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    actSaveReports = file->addAction(QStringLiteral("&Save Reports As..."), this, &TKavrelTable::SaveClick);
    fPrintCommands = new TPrintCommands(*this, file);
    file->addSeparator();
    actExit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuCopyFile = edit->addMenu(QStringLiteral("Copy to &File"));
    actCopyFileBitmap =
        mnuCopyFile->addAction(QStringLiteral("&Bitmap..."), this, [this] { CopyToFile(false); });
    actCopyFileMetafile =
        mnuCopyFile->addAction(QStringLiteral("&Metafile..."), this, [this] { CopyToFile(true); });
    mnuCopyClip = edit->addMenu(QStringLiteral("Copy to &Clipboard"));
    actCopyClipBitmap =
        mnuCopyClip->addAction(QStringLiteral("&Bitmap"), this, [this] { CopyToClipboard(false); });
    actCopyClipMetafile =
        mnuCopyClip->addAction(QStringLiteral("&Metafile"), this, [this] { CopyToClipboard(true); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    actClasses =
        tools->addAction(QStringLiteral("&Wind Classes..."), this, [this] { OpenClassDialog(false); });
    actSectors =
        tools->addAction(QStringLiteral("Wind &Rose Sectors..."), this, &TKavrelTable::OpenSectorDialog);
    actModeSeparator = tools->addSeparator();
    actWindSpeedMode = tools->addAction(QStringLiteral("&Wind Speed"), this, [this] { SetRainUse(false); });
    actPrecipitationMode =
        tools->addAction(QStringLiteral("&Precipitation Intensity"), this, [this] { SetRainUse(true); });
    actWindSpeedMode->setCheckable(true);
    actPrecipitationMode->setCheckable(true);
    actWindSpeedMode->setChecked(true);
    tools->addSeparator();
    actBrowse = tools->addAction(QStringLiteral("&Browse..."), this, [this] {
        const QString folder = fLastMetFolder.empty() ? QStringLiteral("/") : Q(fLastMetFolder);
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    actEditor = tools->addAction(QStringLiteral("&Editor..."), this,
                                 [] { QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath())); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"), this, [this] {
        const QString manual = Q(AppName().ReferenceAppPath("Help/manual.html"));
        if (!QFileInfo::exists(manual) || !QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
            ShowMessage(this, QMessageBox::Information,
                        QStringLiteral("The manual was not found:\n") + manual);
    });
    help->addSeparator();
    help->addAction(QStringLiteral("&About..."), this, [this] {
        QMessageBox::about(this, QString::fromLatin1(kMessageCaption),
                           QStringLiteral("<b>Kavrel View</b><p>Wind statistics and wind roses from hourly "
                                          "surface weather records.</p><p>Tamsel Software</p>"));
    });
}

// ---------------------------------------------------------------------------------------------- settings

void TKavrelTable::LoadFormSettings() {
    try {
        QSettings settings(QStringLiteral("Tamsel"), QStringLiteral("Kavrel View"));
        settings.beginGroup(QStringLiteral("KavrelTable"));
        const int unit = settings.value(QStringLiteral("UnitType"), 0).toInt();
        (unit == 1 ? rbMS : rbKnots)->setChecked(true);
        const int percent = settings.value(QStringLiteral("UsePercent"), 1).toInt();
        cbMode->setCurrentIndex(percent == 0 ? 0 : 1);
        FPercents = cbMode->currentIndex() == 0;
        fPercentWc = settings.value(QStringLiteral("UsePercentWc"), 1).toInt();
        fFilterIndex = settings.value(QStringLiteral("FilterIndex"), 0).toInt();
        const int windDir = settings.value(QStringLiteral("WindDirIndex"), -1).toInt();
        cbWindDir->setCurrentIndex(windDir >= 0 && windDir < cbWindDir->count() ? windDir : -1);
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "LoadFormSettings");
    }
}

void TKavrelTable::SaveFormSettings() {
    try {
        QSettings settings(QStringLiteral("Tamsel"), QStringLiteral("Kavrel View"));
        settings.beginGroup(QStringLiteral("KavrelTable"));
        settings.setValue(QStringLiteral("UnitType"), rbMS->isChecked() ? 1 : 0);
        settings.setValue(QStringLiteral("UsePercent"), cbMode->currentIndex());
        settings.setValue(QStringLiteral("UsePercentWc"), fPercentWc);
        settings.setValue(QStringLiteral("FilterIndex"), fFilterIndex);
        settings.setValue(QStringLiteral("WindDirIndex"), cbWindDir->currentIndex());
        settings.endGroup();
        settings.sync();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "LoadFormSettings");
    }
}

void TKavrelTable::SelectWindDirItem(int n) {
    const QString text = QString::number(n);
    int index = cbWindDir->findText(text);
    if (index < 0) {
        index = 0;
        for (int i = 0; i < cbWindDir->count(); ++i)
            if (cbWindDir->itemText(i).toInt() < n)
                index = i + 1;
        cbWindDir->insertItem(index, text);
    }
    cbWindDir->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------------------- events

void TKavrelTable::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!fSetupDone && isWindow())
        QTimer::singleShot(0, this, &TKavrelTable::Setup);
}

bool TKavrelTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fRoseArea && event->type() == QEvent::Resize) {
        const QSize area = fRoseArea->size();
        const int side = std::min(area.width(), area.height());
        DrawSpace2D1->setGeometry((area.width() - side) / 2, (area.height() - side) / 2, side, side);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TKavrelTable::closeEvent(QCloseEvent* event) {
    try {
        SaveFormSettings();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
    event->accept();
}

void TKavrelTable::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void TKavrelTable::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Reading may take a while: let the drop finish first.
    QTimer::singleShot(0, this, [this, urls] {
        for (const QUrl& url : urls)
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
                AddChosenFile(QDir::toNativeSeparators(url.toLocalFile()));
    });
}

void TKavrelTable::Setup() {
    if (fSetupDone)
        return;
    fSetupDone = true;
    try {
        if (!fParameters.isEmpty()) {
            fRun->UseMetricHuswoUnits = false;
            for (const QString& p : fParameters) {
                if (p.compare(QLatin1String("METRIC"), Qt::CaseInsensitive) == 0)
                    fRun->UseMetricHuswoUnits = true;
                else if (p.startsWith(QLatin1String("HOURS="), Qt::CaseInsensitive))
                    fRun->Filter.LoadAvailableHours(p.mid(6).toStdString());
            }
            int added = 0;
            for (const QString& p : fParameters)
                if (QFileInfo(p).isFile() && AddMetFile(p))
                    ++added;
            if (added > 0) {
                QApplication::processEvents();
                pcMain->setCurrentIndex(mtWindRose);
            }
        }
        pcMainChange();
    } catch (const std::exception& e) {
        const EStackTrace wrapped = EStackTrace::CreateMethodTrace(e, *this, "Setup");
        ShowMessage(this, QMessageBox::Critical, MessageText(wrapped.what()));
    }
}

// ---------------------------------------------------------------------------------------------- run messages

void TKavrelTable::ShowError(const std::string& aText) {
    ShowMessage(this, QMessageBox::Critical, MessageText(aText));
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

void TKavrelTable::ReadProgress(const std::string& aFileName, int aLine, int aLineCount) {
    // Only reads that take more than a moment show where they are; the window keeps painting, but user
    // input waits until the read is done.
    if (!fProgressClock.isValid() || fProgressClock.elapsed() < 300)
        return;
    QString text = QStringLiteral("Reading %1: line %2").arg(QFileInfo(Q(aFileName)).fileName()).arg(aLine);
    if (aLineCount > 0)
        text += QStringLiteral(" of %1 (%2%)").arg(aLineCount).arg(qint64(aLine) * 100 / aLineCount);
    statusBar()->showMessage(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TKavrelTable::StationLookup(const std::string& aStationID) {
    edtStationID->setText(Q(aStationID));
    edtName->clear();
    edtState->clear();
    fPlotTitle.clear();
    if (IntegerOf(aStationID)) {
        std::optional<TStationLookup> found;
        try {
            found = MetStatDataModule().FindStation(aStationID);
        } catch (const std::exception&) {
        }
        if (found) {
            edtName->setText(Q(found->StationName));
            edtState->setText(Q(found->State));
            // The station list keeps longitudes with their sign (east positive), so they are handed on
            // as stored.
            if (found->Latitude != -1E20)
                SetLatitude(found->Latitude);
            if (found->Longitude != -1E20)
                SetLongitude(found->Longitude);
        }
    }
    fPlotTitle = PlotTitle();
    SetDateCaptions();
}

void TKavrelTable::SetLatLong(double aLatitude, double aLongitude) {
    if (aLatitude != -1E20)
        SetLatitude(aLatitude);
    if (aLongitude != -1E20)
        SetLongitude(aLongitude);
}

// ---------------------------------------------------------------------------------------------- export
// location

void TKavrelTable::SetLatitude(double aValue) {
    fLat = aValue;
    if (fLatWritten)
        return;
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteFloat("Lat", aValue, wffGeneral, 15, 7);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->UpdateChanges();
        fLatWritten = true;
    } catch (const std::exception&) {
    }
}

void TKavrelTable::SetLongitude(double aValue) {
    fLong = aValue;
    if (fLongWritten)
        return;
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteFloat("Long", aValue, wffGeneral, 15, 7);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->UpdateChanges();
        fLongWritten = true;
    } catch (const std::exception&) {
    }
}

void TKavrelTable::ClearExportLocation() {
    fLatWritten = fLongWritten = false;
    THiveHandle hive = GetUserHive();
    if (!hive->OpenKey(hive->MakeKeyPath({"RosePlotLocation"})))
        return;
    const bool changed =
        hive->DeleteValue("Long") | hive->DeleteValue("Lat") | hive->DeleteValue("LocModified");
    if (changed)
        hive->UpdateChanges();
}

void TKavrelTable::MarkExportLocationModified() {
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteBoolean("LocModified", true);
        hive->UpdateChanges();
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------------------------------------- files

void TKavrelTable::btnMetFileClick() {
    TNvOpenDialog dialog;
    dialog.Title = "Specify Met Data File";
    std::string filter;
    for (const TFileFilter& f : MetFileDialogFilters())
        filter += std::string(filter.empty() ? "" : "|") + f.Description + "|" + f.Patterns;
    dialog.Filter = filter;
    dialog.FilterIndex = fFilterIndex;
    dialog.HistoryIdentifier = "MetDataFile";
    if (!dialog.Execute(this))
        return;
    fFilterIndex = dialog.FilterIndex;
    fLastMetFolder = QFileInfo(Q(dialog.FileName)).absolutePath().toStdString();
    QApplication::processEvents();
    AddChosenFile(Q(dialog.FileName));
}

void TKavrelTable::AddChosenFile(const QString& aFileName) {
    ClearExportLocation();
    if (IsMeteoFormat(aFileName.toStdString(), mfHUSWO)) {
        const std::optional<bool> metric = THUSWOUnitsForm::Ask(this);
        if (!metric)
            return;
        fRun->UseMetricHuswoUnits = *metric;
    }
    if (!fRun->Files().empty()) {
        const bool aksLoaded = fData.AKSLoaded() || fData.TypeFlag == kFormatAKS;
        const bool aks = IsAKSFile(aFileName);
        const char* warning = nullptr;
        if (aks && aksLoaded)
            warning =
                "Only one AKS met file can be opened at a time.\r\rIf you proceed, the existing file will "
                "be\rautomatically removed.";
        else if (aks || aksLoaded)
            warning = "The AKS met file cannot be opened\rtogether with other met file formats.\r\rIf you "
                      "proceed, the existing file(s) will be\rautomatically removed.";
        if (warning) {
            if (ShowMessage(this, QMessageBox::Warning, MessageText(warning),
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
                return;
            btnClearClick(false);
        }
    }
    AddMetFile(aFileName);
}

bool TKavrelTable::AddMetFile(const QString& aFileName) {
    FPESGraphFrame->SetGraph2Visible(false);
    if (!fRun->AddMetFile(aFileName.toStdString()))
        return false;
    RefreshYearsList();
    const TMetFileEntry& entry = fRun->Files().back();
    StringGrid1->AddFileRow({Q(entry.Station), Q(entry.Span.StartDateText()), Q(entry.Span.EndDateText()),
                             Q(entry.Path), QString::number(entry.ErrorCount), Q(entry.FormatLabel)});
    if (fLastMetFolder.empty())
        fLastMetFolder = QFileInfo(aFileName).absolutePath().toStdString();
    if (fRun->MetresPerSecondSuggested())
        rbMS->setChecked(true);
    grpUnits->setEnabled(true);
    grpOrientation->setEnabled(true);
    // Statistics files name their precipitation classes; the list ends with "Total".
    if (fData.TypeFlag == kFormatAKS) {
        cbxPrecipitation->clear();
        for (const std::string& p : fData.Precipitations())
            cbxPrecipitation->addItem(Q(p));
        cbxPrecipitation->addItem(QStringLiteral("Total"));
        cbxPrecipitation->setCurrentIndex(cbxPrecipitation->count() - 1);
    }
    fDisplayType = 0;
    ApplyFormatControls();
    WindStabClick(-1);
    UpdateCommands();
    return true;
}

void TKavrelTable::ApplyFormatControls() {
    const int code = fData.TypeFlag;
    const bool timeSeries = code == kFormatAKT || code == kFormatAKTRain || code == kFormatAustalZ;
    const bool statistics = code == kFormatAKS;
    btnWindClasses->setVisible(!timeSeries && !statistics);
    if (timeSeries)
        cbxStabilityClasses->setCurrentIndex(cbxStabilityClasses->count() - 1);
    if (statistics) {
        cbxDispersionClasses->setCurrentIndex(cbxDispersionClasses->count() - 1);
        fTableCaption = QStringLiteral("Dispersion Class ") + cbxDispersionClasses->currentText();
    }
    lstDateRanges->setEnabled(!statistics);
    btnSpecifyTime->setEnabled(!statistics);
    lblStartHour->setEnabled(!statistics);
    lblEndHour->setEnabled(!statistics);
    for (const char* hidden :
         {kCalmRecords, kCalmFrequency, kMaximumSpeed, kIncomplete, kRecordsUsed, kAvailability}) {
        fSummaryLabels->value(QString::fromLatin1(hidden))->setVisible(!statistics);
        fSummaryValues->value(QString::fromLatin1(hidden))->setVisible(!statistics);
    }
    UpdateClassLists();
}

void TKavrelTable::RefreshFileRows() {
    const auto& files = fRun->Files();
    for (int r = 0; r < int(files.size()) && r < StringGrid1->rowCount(); ++r)
        StringGrid1->SetErrorCount(r, QString::number(files[size_t(r)].ErrorCount));
}

void TKavrelTable::btnRemoveClick() {
    const int row = StringGrid1->currentRow();
    if (fRun->Files().empty() || row < 0)
        return;
    if (ShowMessage(this, QMessageBox::Question,
                    QStringLiteral("Do you want to remove selected file from the list?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    MarkExportLocationModified();
    cbxPrecipitation->clear();
    if (fRun->Files().size() == 1) {
        btnClearClick(false);
        return;
    }
    StringGrid1->removeRow(row);
    fRun->RemoveMetFile(size_t(row));
    RefreshYearsList();
    // The error counts of the rows stay as they were when each file was added.
    UpdateClassLists();
    WindStabClick(-1);
    UpdateCommands();
}

void TKavrelTable::btnClearClick(bool aAsk) {
    if (aAsk && !fRun->Files().empty() &&
        ShowMessage(this, QMessageBox::Question,
                    QStringLiteral("Do you want to remove all files from the list?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    fRun->ClearAll();
    RefreshYearsList();
    StringGrid1->setRowCount(0);
    cbxPrecipitation->clear();
    grpUnits->setEnabled(false);
    fDisplayType = 0;
    rbDirection->setChecked(true);
    grpOrientation->setEnabled(false);
    edtStationID->clear();
    edtName->clear();
    edtState->clear();
    fPlotTitle.clear();
    fLat = fLong = 0;
    btnWindClasses->show();
    cbxStabilityClasses->setCurrentIndex(cbxStabilityClasses->count() - 1);
    cbxDispersionClasses->setCurrentIndex(cbxDispersionClasses->count() - 1);
    fRun->SelectedDispersionClass = 7;
    fTableCaption.clear();
    lstDateRanges->setEnabled(true);
    btnSpecifyTime->setEnabled(true);
    lblStartHour->setEnabled(true);
    lblEndHour->setEnabled(true);
    for (QLabel* l : fSummaryLabels->values())
        l->show();
    for (QLabel* l : fSummaryValues->values())
        l->show();
    fSummaryLabels->value(QString::fromLatin1(kTotalHours))->setText(QString::fromLatin1(kTotalHours));
    UpdateClassLists();
    WindStabClick(-1);
    grdHourCount->ClearValues();
    grdHourDistribution->ClearValues();
    ClearSummary();
    UpdateCommands();
}

void TKavrelTable::btnShowErrorClick() {
    const int row = StringGrid1->currentRow();
    const auto& files = fRun->Files();
    if (row < 0 || row >= int(files.size()))
        return;
    const TMetFileEntry& entry = files[size_t(row)];
    if (StringGrid1->Cell(row, flcErrors) == QLatin1String("0")) {
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("No Error Messages for file:\n") + Q(entry.Path));
        return;
    }
    // The run keeps each file's error report from its last read, so the file is not read again here.
    if (entry.ErrorReport.empty())
        return;
    try {
        TErrorWindow window(this);
        window.SetRowCount(fRun->FLineCount);
        window.LoadFile(entry.Path);
        for (const std::string& line : entry.ErrorReport) {
            const auto p = line.find("  Line ");
            if (p == std::string::npos)
                continue;
            const std::string rest = line.substr(p + 7);
            const auto colon = rest.find(':');
            if (const auto n = IntegerOf(rest.substr(0, colon)))
                window.AddError(*n, {});
        }
        window.SetAppearaence();
        window.setWindowTitle(QStringLiteral("List of Incomplete/Missing Records"));
        window.SetLabelCaption_Errors(QStringLiteral("Incomplete/Missing Records:"));
        window.exec();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TKavrelTable::ListBox1DblClick() {
    const int row = StringGrid1->currentRow();
    if (fRun->Files().empty() || row < 0)
        return;
    if (StringGrid1->LastPressColumn() == flcErrors) {
        btnShowErrorClick();
        return;
    }
    const QString path = Q(fRun->Files()[size_t(row)].Path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowMessage(this, QMessageBox::Critical, QStringLiteral("The file could not be opened:\n") + path);
}

// ---------------------------------------------------------------------------------------------- options

void TKavrelTable::Reprocess() {
    FPESGraphFrame->SetGraph2Visible(false);
    fRun->Reprocess();
    if (fRun->Files().empty()) {
        btnClearClick(false);
        return;
    }
    RefreshFileRows();
    UpdateDisplayControls();
    UpdateClassLists();
    DisplayInfo();
    RedrawRose();
    UpdateGraphs();
    UpdateCommands();
}

bool TKavrelTable::Knots() const {
    return rbKnots->isChecked();
}

bool TKavrelTable::FlowVector() const {
    return rbFlowVector->isChecked();
}

TFrequencyView TKavrelTable::View() const {
    TFrequencyView view;
    view.DisplayType = fDisplayType;
    view.RainUse = fRun->RainUse;
    view.Knots = Knots();
    view.FlowVector = FlowVector();
    view.Percents = FPercents;
    view.Degrees = fDegrees;
    view.DecimalSeparator = QLocale().decimalPoint().toStdString();
    return view;
}

void TKavrelTable::DisplayInfo() {
    const TFrequencyTable table(fData, *GlobalWindDirections, View());
    grdHourCount->Fill(table);
    grdHourDistribution->Fill(table);
    FillSummary();
    SetDateCaptions();
}

void TKavrelTable::FillSummary() {
    const QString sep = QLocale().decimalPoint();
    const TRunSummary s = fRun->Summary(Knots(), sep.isEmpty() ? '.' : sep.at(0).toLatin1());
    auto set = [this](const char* caption, const QString& text) {
        fSummaryValues->value(QString::fromLatin1(caption))->setText(text);
    };
    set(kCalmRecords, QString::number(s.CalmRecords));
    set(kCalmFrequency, Q(s.CalmFrequencyText));
    set(kTotalHours, Q(s.HoursText));
    set(kAvailability, Q(s.AvailabilityText));
    set(kIncomplete, QString::number(s.Incomplete));
    set(kRecordsUsed, QString::number(s.RecordsUsed));
    set(kRainDays, QString::number(s.RainDays));
    const bool statistics = fData.TypeFlag == kFormatAKS && !fRun->Files().empty();
    fSummaryLabels->value(QString::fromLatin1(kTotalHours))
        ->setText(statistics ? QStringLiteral("Total Count:") : Q(s.HoursLabel));
    if (fDisplayType == 2) {
        const char sepChar = sep.isEmpty() ? '.' : sep.at(0).toLatin1();
        set(kAverageSpeed, Q(FormatFixed2(s.AverageRainRate, sepChar) + " mm/hr"));
        set(kMaximumSpeed, Q(FormatFixed2(s.MaximumRainRate, sepChar) + " mm/hr"));
    } else {
        set(kAverageSpeed, Q(s.AverageSpeedText));
        set(kMaximumSpeed, Q(s.MaximumSpeedText));
    }
}

void TKavrelTable::ClearSummary() {
    for (QLabel* l : fSummaryValues->values())
        l->clear();
}

QString TKavrelTable::SummaryText(const QString& aLabel) const {
    const QLabel* l = fSummaryValues->value(aLabel, nullptr);
    return l ? l->text() : QString();
}

void TKavrelTable::SetDateCaptions() {
    const std::string dates = DateCaption("", fData.DateRange());
    const QString caption = fTableCaption + Q(dates);
    pnlCount->setText(caption);
    pnlDistribution->setText(caption);
    pnlPlotTitle->setText(RoseTitle());
    FPESGraphFrame->SetCaption(RoseTitle());
}

QString TKavrelTable::RoseTitle() const {
    return fPlotTitle + Q(DateCaption("", fData.DateRange()));
}

QString TKavrelTable::RunID() const { return edtName->text(); }

QString TKavrelTable::PlotTitle() const {
    QString title;
    const QString id = edtStationID->text(), name = edtName->text(), state = edtState->text();
    if (!id.isEmpty())
        title = QStringLiteral("Station #") + id;
    if (!name.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(" - ")) + name;
    if (!state.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(", ")) + state;
    return title;
}

void TKavrelTable::WindStabClick(int aDisplayType) {
    if (aDisplayType >= 0) {
        fDisplayType = aDisplayType;
        fData.SetIsRainRateMode(aDisplayType == 2);
    } else {
        fData.SetIsRainRateMode(fDisplayType == 2);
    }
    actClasses->setText(fDisplayType == 2 ? QStringLiteral("&Rain Rate Classes...")
                                          : QStringLiteral("&Wind Classes..."));
    if (fData.TypeFlag != kFormatAKS)
        fTableCaption.clear();
    const bool statistics = fData.AKSLoaded();
    fSummaryLabels->value(QString::fromLatin1(kCalmFrequency))->setVisible(!statistics);
    fSummaryValues->value(QString::fromLatin1(kCalmFrequency))->setVisible(!statistics);
    fData.SetUseStabClass(fDisplayType == 1);
    UpdateDisplayControls();
    UpdateClassLists();
    DisplayInfo();
    if (fRun->Files().empty()) {
        grdHourCount->ClearValues();
        grdHourDistribution->ClearValues();
        ClearSummary();
    }
    RedrawRose();
    UpdateGraphs();
}

void TKavrelTable::UnitTypeClick() {
    // Counts do not depend on the unit: captions and speed figures follow, nothing is read.
    DisplayInfo();
    if (fRun->Files().empty()) {
        grdHourCount->ClearValues();
        grdHourDistribution->ClearValues();
        ClearSummary();
    }
    RedrawRose();
    UpdateGraphs();
}

void TKavrelTable::OrientationClick() {
    DisplayInfo();
    RedrawRose();
}

void TKavrelTable::cbModeChange() {
    FPercents = cbMode->currentIndex() == 0;
    if (fRun->Files().empty())
        return;
    DisplayInfo();
}

void TKavrelTable::cbWindDirClick() {
    const int n = cbWindDir->currentText().toInt();
    if (n <= 0)
        return;
    GlobalWindDirections->SetCount(n);
    try {
        GlobalWindDirections->SaveToHive();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
    if (fRun->Files().empty()) {
        WindStabClick(-1);
        return;
    }
    Reprocess();
}

void TKavrelTable::SetDirectionLabels(bool aDegrees) {
    fDegrees = aDegrees;
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"Preferences", "Printing", "GraphReports"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteBoolean("PrintWindDirDegrees", aDegrees);
        hive->UpdateChanges();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
    grdHourCount->SetDegrees(aDegrees);
    grdHourDistribution->SetDegrees(aDegrees);
    const bool empty = fRun->Files().empty();
    DisplayInfo();
    if (empty) {
        grdHourCount->ClearValues();
        grdHourDistribution->ClearValues();
        ClearSummary();
    }
}

void TKavrelTable::SetRainUse(bool aRainUse) {
    fRun->RainUse = aRainUse;
    actWindSpeedMode->setChecked(!aRainUse);
    actPrecipitationMode->setChecked(aRainUse);
    rbMMHR->setVisible(aRainUse);
    rbMMHR->setChecked(aRainUse);
    rbKnots->setVisible(!aRainUse);
    rbMS->setVisible(!aRainUse);
    if (!aRainUse && !rbKnots->isChecked() && !rbMS->isChecked())
        rbMS->setChecked(true);
    UpdateClassButton();
    Reprocess();
}

void TKavrelTable::UpdateDisplayControls() {
    const bool display = !(fData.TypeFlag == kFormatISC && !fData.StabClassData());
    grpDisplay->setEnabled(true);
    rbStability->setEnabled(display);
    const bool rain = fData.GetMaxRainRate() > 0 && (display || fData.GenericCSVLoaded());
    rbRainRate->setVisible(fData.GenericCSVLoaded());
    rbRainRate->setEnabled(rain);
    chkOnlyRainHours->setVisible(rain);
    rbWindSpeed->setEnabled(display || rbRainRate->isEnabled());
    if (QAbstractButton* b = grpDisplayButtons->button(fDisplayType))
        b->setChecked(true);
}

void TKavrelTable::UpdateClassLists() {
    cbxDispersionClasses->setVisible(fData.AKSLoaded());
    cbxStabilityClasses->setVisible(fData.AKTLoaded());
    lblDispersion->setVisible(fData.AKSLoaded() || fData.AKTLoaded());
    const bool precipitation = cbxPrecipitation->count() > 1;
    lblPrecipitation->setVisible(precipitation);
    cbxPrecipitation->setVisible(precipitation);
}

void TKavrelTable::UpdateClassButton() {
    btnWindClasses->setText(
        QStringLiteral("%1 [%2]...")
            .arg(fRun->RainUse ? QStringLiteral("Rain Rate Classes") : QStringLiteral("Wind Classes"))
            .arg(CurrentWindClasses.Count));
}

void TKavrelTable::UpdateDateControls() {
    lstDateRanges->clear();
    for (const TDayRange& r : fRun->Filter.DateRanges)
        lstDateRanges->addItem(Q(r.Text));
    lblStartHour->setText(HourText(fRun->Filter.StartHour));
    lblEndHour->setText(HourText(fRun->Filter.EndHour));
}

void TKavrelTable::UpdateCommands() {
    const bool loaded = !fRun->Files().empty();
    actSaveReports->setEnabled(loaded);
    fPrintCommands->UpdateEnabled();
    btnPreview->setEnabled(loaded);
    btnRemove->setEnabled(loaded);
    btnClear->setEnabled(loaded);
    cbMode->setEnabled(loaded);
    btnExport1->setEnabled(loaded);
    btnExport2->setEnabled(loaded);
    const TMainWindowDialogs& dialogs = MainWindowDialogs();
    actClasses->setEnabled(fDisplayType == 2 ? bool(dialogs.RainRateClasses) : bool(dialogs.WindClasses));
    btnWindClasses->setEnabled(bool(dialogs.WindClasses));
    actSectors->setEnabled(bool(dialogs.SectorAngles));
    btnSpecifyDays->setEnabled(bool(dialogs.SpecifyDays) && fData.TypeFlag != kFormatAKS);
    btnSpecifyTime->setEnabled(bool(dialogs.SpecifyTime) && (!loaded || fData.TypeFlag != kFormatAKS));
    btnOptions->setEnabled(true);
    actModeSeparator->setVisible(fRun->SamsonOnly);
    actWindSpeedMode->setVisible(fRun->SamsonOnly);
    actPrecipitationMode->setVisible(fRun->SamsonOnly);
    const int tab = pcMain->currentIndex();
    const bool copy = tab == mtWindRose || tab == mtGraph;
    mnuCopyFile->setEnabled(copy);
    mnuCopyClip->setEnabled(copy);
    for (QAction* a : {actCopyFileBitmap, actCopyFileMetafile, actCopyClipBitmap, actCopyClipMetafile})
        a->setEnabled(copy);
}

void TKavrelTable::RedrawRose(bool aCalcScale) {
    fRose.fDisplayType = fDisplayType;
    fRose.RainUse = fRun->RainUse;
    fRose.Orientation = FlowVector() ? roFlowVector : roDirection;
    fRose.UnitType = Knots() ? rutKnots : rutMS;
    fRose.ReDraw(aCalcScale);
    DrawSpace2D1->update();
    DrawSpace2D2->update();
}

void TKavrelTable::UpdateGraphs() {
    TGraphRequest request;
    request.UnitIndex = fRun->RainUse ? 3 : (Knots() ? 0 : 1);
    request.DisplayType = fDisplayType;
    request.HasData = !fRun->YearSpans().empty();
    request.HasStabilityData = GraphHasStabilityData(fData, fRun->LastFormatLabel());
    try {
        FPESGraphFrame->UpdateGraphs(fData, request);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TKavrelTable::RefreshYearsList() {
    const std::vector<std::pair<int, int>> spans = fRun->YearSpans();
    fYearsFilter->SetYearsList(&spans);
}

void TKavrelTable::pcMainChange() {
    if (pcMain->currentIndex() == mtWindRose)
        RedrawRose();
    fPlotTitle = PlotTitle();
    SetDateCaptions();
    UpdateCommands();
}

// ---------------------------------------------------------------------------------------------- dialogs

void TKavrelTable::OpenClassDialog(bool aFromButton) {
    TMainWindowDialogs& dialogs = MainWindowDialogs();
    if (!aFromButton && fDisplayType == 2) {
        if (!dialogs.RainRateClasses || !dialogs.RainRateClasses(this, fData.RainClasses()))
            return;
        try {
            fData.RainClasses().SaveToHive();
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        }
        Reprocess();
        return;
    }
    if (!dialogs.WindClasses || !dialogs.WindClasses(this, fRun->RainUse))
        return;
    UpdateClassButton();
    Reprocess();
    if (fRun->Files().empty())
        WindStabClick(-1);
}

void TKavrelTable::OpenSectorDialog() {
    TMainWindowDialogs& dialogs = MainWindowDialogs();
    if (!dialogs.SectorAngles || !dialogs.SectorAngles(this, *GlobalWindDirections))
        return;
    try {
        GlobalWindDirections->SaveToHive();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
    SelectWindDirItem(GlobalWindDirections->Count());
    Reprocess();
    if (fRun->Files().empty())
        WindStabClick(-1);
}

void TKavrelTable::OpenDaysDialog() {
    TMainWindowDialogs& dialogs = MainWindowDialogs();
    if (!dialogs.SpecifyDays || !dialogs.SpecifyDays(this, fRun->Filter))
        return;
    UpdateDateControls();
    if (!fRun->Files().empty())
        Reprocess();
}

void TKavrelTable::OpenTimeDialog() {
    TMainWindowDialogs& dialogs = MainWindowDialogs();
    if (!dialogs.SpecifyTime || !dialogs.SpecifyTime(this, fRun->Filter))
        return;
    UpdateDateControls();
    if (!fRun->Files().empty())
        Reprocess();
}

QStringList TKavrelTable::RoseClassCaptions() const {
    QStringList captions;
    const bool knots = Knots() && !fRun->RainUse;
    if (fDisplayType == 1) {
        const char* const stability[] = {"A", "B", "C", "D", "E", "F", "G"};
        const char* const dispersion[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};
        for (int j = 0; j < 7; ++j)
            captions << QString::fromLatin1(fData.AKSLoaded() || fData.AKTLoaded() ? dispersion[j]
                                                                                   : stability[j]);
    } else if (fDisplayType == 2) {
        for (int j = 0; j < CurrentWindClasses.Count; ++j)
            captions << Q(fData.RainClasses().ClassCaption(j, fData.AKSLoaded()));
    } else {
        for (int j = 0; j < CurrentWindClasses.Count; ++j)
            captions << Q(WindClassCaption(j + 1, knots));
    }
    return captions;
}

void TKavrelTable::OpenPlotOptions() {
    TMainWindowDialogs& dialogs = MainWindowDialogs();
    if (dialogs.PlotOptions) {
        if (dialogs.PlotOptions(this))
            RedrawRose();
        return;
    }
    TColorsForm o(GlobalWindRoseOptions, AppName().GetUserSettingsName(), this);
    o.SetParams(fData.GetTotalRecords(true), fData.GetMaxAllDir());
    QString title;
    if (fDisplayType == 1)
        title = fData.AKSLoaded() || fData.AKTLoaded() ? QStringLiteral("Dispersion Class")
                                                       : QStringLiteral("STABILITY CLASS");
    else if (fDisplayType == 2)
        title = QStringLiteral("Rain Rate (mm/hr)");
    else if (fRun->RainUse)
        title = QStringLiteral("Precip. Int. (mm/hr)");
    else
        title = Knots() ? QStringLiteral("WIND SPEED (Knots)") : QStringLiteral("WIND SPEED (m/s)");
    o.SetClassTitle(title);
    o.SetClassCaptions(RoseClassCaptions());
    if (fRun->RainUse || fDisplayType == 2)
        o.SetRainControls();
    o.LoadWindClasses(fDisplayType == 1 ? 7 : CurrentWindClasses.Count);
    connect(&o, &TColorsForm::ReDrawRequested, this, [this] { RedrawRose(); });
    if (o.exec() == QDialog::Accepted)
        RedrawRose();
}

// ---------------------------------------------------------------------------------------------- reports and
// pictures

void TKavrelTable::SaveClick() {
    TNvSaveDialog dialog;
    dialog.Title = "Save Frequency Report File";
    dialog.Filter = "Text File (*.txt)|*.txt";
    dialog.DefaultExt = "txt";
    if (!dialog.Execute(this))
        return;
    try {
        const TFrequencyTable table(fData, *GlobalWindDirections, View());
        SaveFrequencyReport(table, {edtStationID->text().toStdString(), edtName->text().toStdString()},
                            dialog.FileName);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TKavrelTable::ExportGrid(bool aDistribution) {
    TNvSaveDialog dialog;
    dialog.Title = "Specify CSV File to Export";
    dialog.Filter = "Comma Delimeted Files (*.csv)|*.csv";
    dialog.DefaultExt = "csv";
    if (!dialog.Execute(this))
        return;
    try {
        const TFrequencyGridWidget* grid = aDistribution ? grdHourDistribution : grdHourCount;
        ExportGridToCSV(grid->Texts(), dialog.FileName, QLocale().decimalPoint().toStdString());
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

std::optional<int> TKavrelTable::AskBitmapWidth() {
    std::optional<QString> text;
    if (BitmapWidthHook()) {
        text = BitmapWidthHook()();
    } else {
        bool ok = false;
        const QString t =
            QInputDialog::getText(this, QStringLiteral("Bitmap Width"), QStringLiteral("Pixels:"),
                                  QLineEdit::Normal, QStringLiteral("1000"), &ok);
        if (ok)
            text = t;
    }
    if (!text)
        return std::nullopt;
    return BitmapWidthFromText(*text);
}

void TKavrelTable::CopyToClipboard(bool aMetafile) {
    const int tab = pcMain->currentIndex();
    if (tab != mtWindRose && tab != mtGraph)
        return;
    try {
        auto* mime = new QMimeData;
        if (tab == mtGraph) {
            // The charts as the picture export draws them: a 470-unit sheet, or the bitmap width asked for.
            int width = kRoseSheetSize;
            if (aMetafile) {
                QBuffer svg;
                svg.open(QIODevice::WriteOnly);
                QSvgGenerator generator;
                generator.setOutputDevice(&svg);
                generator.setSize(QSize(width, width));
                generator.setViewBox(QRect(0, 0, width, width));
                {
                    QPainter painter(&generator);
                    DrawGraphs(painter, FPESGraphFrame->Content(), width, false, width, {},
                               LoadGraphPrintOptions());
                }
                mime->setData(QStringLiteral("image/svg+xml"), svg.data());
            } else {
                const std::optional<int> asked = AskBitmapWidth();
                if (!asked) {
                    delete mime;
                    return;
                }
                CheckPictureSize(*asked);
                width = *asked;
            }
            mime->setImageData(RenderGraphsImage(FPESGraphFrame->Content(), width, LoadGraphPrintOptions()));
        } else if (aMetafile) {
            mime->setData(QStringLiteral("image/svg+xml"),
                          WindRoseSvg(fRose.DrawSpace2D1, fRose.DrawSpace2D2, kRoseSheetSize, RoseTitle()));
            mime->setImageData(fRose.Bitmap(kDefaultBitmapWidth, RoseTitle()));
        } else {
            const std::optional<int> width = AskBitmapWidth();
            if (!width) {
                delete mime;
                return;
            }
            CheckPictureSize(*width);
            mime->setImageData(fRose.Bitmap(*width, RoseTitle()));
        }
        QApplication::clipboard()->setMimeData(mime);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TKavrelTable::CopyToFile(bool aMetafile) {
    const int tab = pcMain->currentIndex();
    if (tab != mtWindRose && tab != mtGraph)
        return;
    TNvSaveDialog dialog;
    if (aMetafile) {
        // Vector pictures here are SVG (or PDF), the portable stand-in for metafiles.
        dialog.Title = "Save Enhanced Metafile";
        dialog.DefaultExt = "svg";
        dialog.Filter = "SVG Pictures (*.svg)|*.svg|PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*";
    } else {
        dialog.Title = "Export As Bitmap";
        dialog.DefaultExt = "bmp";
        dialog.Filter = "Windows Bitmap (*.bmp)|*.bmp|PNG Pictures (*.png)|*.png|All Files (*.*)|*.*";
    }
    int size = kRoseSheetSize;
    if (!aMetafile) {
        const std::optional<int> width = AskBitmapWidth();
        if (!width)
            return;
        size = *width;
    }
    if (!dialog.Execute(this))
        return;
    try {
        if (tab == mtGraph)
            ExportGraphPicture(FPESGraphFrame->Content(), dialog.FileName, size, LoadGraphPrintOptions());
        else
            ExportWindRosePicture(fRose.DrawSpace2D1, fRose.DrawSpace2D2, dialog.FileName, size, RoseTitle());
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}
