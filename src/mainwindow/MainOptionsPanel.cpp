// The main window's options: the top panel (display, sectors, classes, units, orientation), the
// "Met Data Information" tab's station fields and filters (days, hours, years, rain hours), and what each
// choice does: a re-read of the files, or only a new presentation of the same counts.
#include "mainwindow/KVRMAIN.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "engine/ui/YearFilterFrame.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace KavrelMain;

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
    connect(help, &QToolButton::clicked, this, &TKavrelTable::HelpContents);
    return panel;
}

QWidget* TKavrelTable::BuildMetDataTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    fStation = new TStationBox;
    grid->addWidget(fStation, 0, 0);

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

    fSummary = new TSummaryBox;
    grid->addWidget(fSummary, 0, 2);

    fFileList = new TFileListPanel;
    connect(fFileList, &TFileListPanel::AddRequested, this, &TKavrelTable::btnMetFileClick);
    connect(fFileList, &TFileListPanel::PreviewRequested, this, &TKavrelTable::ListBox1DblClick);
    connect(fFileList, &TFileListPanel::RemoveRequested, this, &TKavrelTable::btnRemoveClick);
    connect(fFileList, &TFileListPanel::ClearRequested, this, [this] { btnClearClick(true); });
    connect(fFileList, &TFileListPanel::ErrorsRequested, this, &TKavrelTable::btnShowErrorClick);
    grid->addWidget(fFileList, 1, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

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
    // Below the size its groups need, the page scrolls rather than squeezing them into slivers.
    auto* page = new QScrollArea;
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setWidget(tab);
    page->viewport()->setAutoFillBackground(false);
    tab->setAutoFillBackground(false);
    return page;
}

void TKavrelTable::Reprocess() {
    RunGuarded("Reprocess", [&] {
        FPESGraphFrame->SetGraph2Visible(false);
        const std::size_t listed = fRun->Files().size();
        fRun->Reprocess();
        if (fRun->Files().empty()) {
            btnClearClick(false);
            return;
        }
        // A file that could not be read again was taken off the list (the run said which).
        if (fRun->Files().size() != listed) {
            fFileList->SyncWith(fRun->Files());
            RefreshYearsList();
            ApplyFormatControls();
        }
        fFileList->RefreshErrorCounts(fRun->Files());
        UpdateDisplayControls();
        UpdateClassLists();
        DisplayInfo();
        RedrawRose();
        UpdateGraphs();
        UpdateCommands();
    });
}

bool TKavrelTable::Knots() const {
    return rbKnots->isChecked();
}

bool TKavrelTable::FlowVector() const {
    return rbFlowVector->isChecked();
}

void TKavrelTable::WindStabClick(int aDisplayType) {
    RunGuarded("WindStabClick", [&] {
        if (aDisplayType >= 0) {
            fDisplayType = aDisplayType;
            fData.SetIsRainRateMode(aDisplayType == 2);
        } else {
            fData.SetIsRainRateMode(fDisplayType == 2);
        }
        ApplyRainCaptions();
        if (!fRun->StatisticsReadLast())
            fTableCaption.clear();
        const bool statistics = fData.AKSLoaded();
        fSummary->SetShown(kCalmFrequency, !statistics);
        fData.SetUseStabClass(fDisplayType == 1);
        UpdateDisplayControls();
        UpdateClassLists();
        RefreshResults();
        RedrawRose();
        UpdateGraphs();
    });
}

void TKavrelTable::UnitTypeClick() {
    RunGuarded("UnitTypeClick", [&] {
        // Counts do not depend on the unit: captions and speed figures follow, nothing is read.
        RefreshResults();
        RedrawRose();
        UpdateGraphs();
    });
}

void TKavrelTable::OrientationClick() {
    RunGuarded("OrientationClick", [&] {
        DisplayInfo();
        RedrawRose();
    });
}

void TKavrelTable::cbWindDirClick() {
    RunGuarded("cbWindDirClick", [&] {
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
    });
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

void TKavrelTable::SetRainUse(bool aRainUse) {
    RunGuarded("SetRainUse", [&] {
        ApplyRainUse(aRainUse);
        Reprocess();
    });
}

void TKavrelTable::ApplyRainUse(bool aRainUse) {
    if (aRainUse && !fRun->RainUse)
        fKnotsBeforeRain = rbKnots->isChecked();
    fRun->RainUse = aRainUse;
    fData.RainUse = aRainUse; // dry hours count as valid hours only in this mode
    actWindSpeedMode->setChecked(!aRainUse);
    actPrecipitationMode->setChecked(aRainUse);
    rbMMHR->setVisible(aRainUse);
    rbKnots->setVisible(!aRainUse);
    rbMS->setVisible(!aRainUse);
    if (aRainUse)
        rbMMHR->setChecked(true);
    else if (!rbKnots->isChecked() && !rbMS->isChecked())
        (fKnotsBeforeRain ? rbKnots : rbMS)->setChecked(true);
    UpdateClassButton();
    ApplyRainCaptions();
}

void TKavrelTable::ApplyRainCaptions() {
    const bool rain = fRun->RainUse || fDisplayType == 2;
    actClasses->setText(rain ? QStringLiteral("&Rain Rate Classes...") : QStringLiteral("&Wind Classes..."));
    pcMain->setTabText(mtWindRose, rain ? QStringLiteral("&Rain Rose") : QStringLiteral("&Wind Rose"));
    const std::pair<const char*, const char*> captions[] = {
        {kCalmRecords, "Dry Records:"},
        {kCalmFrequency, "Dry Hours Frequency :"},
        {kAverageSpeed, "Average Precip. Intens.:"},
        {kMaximumSpeed, "Maximum Rain Rate:"},
    };
    for (const auto& [wind, wet] : captions)
        fSummary->SetCaption(wind, QString::fromLatin1(rain ? wet : wind));
    // Rain days only mean something where a rain rate is shown.
    fSummary->SetShown(kRainDays, fDisplayType == 2);
    btnWindClasses->setStatusTip(fRun->RainUse ? QStringLiteral("Edit the precipitation classes")
                                               : QStringLiteral("Edit the wind speed classes"));
    cbWindDir->setStatusTip(QStringLiteral("Number of direction sectors"));
}

// The precipitation commands exist only while every listed file is of the SAMSON kind; whenever that
// changes the window goes back to wind speed, so the counts always match the mode shown.
void TKavrelTable::FollowSamsonOnly(bool aWasSamsonOnly) {
    if (fRun->SamsonOnly == aWasSamsonOnly || !fRun->RainUse)
        return;
    ApplyRainUse(false);
    if (!fRun->Files().empty())
        Reprocess();
}

void TKavrelTable::UpdateDisplayControls() {
    const bool display = !(fRun->PreprocessedISCReadLast() && !fData.StabClassData());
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

void TKavrelTable::OpenClassDialog(bool aFromButton) {
    RunGuarded("OpenClassDialog", [&] {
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
        RememberUserClasses();
        UpdateClassButton();
        Reprocess();
        if (fRun->Files().empty())
            WindStabClick(-1);
    });
}

void TKavrelTable::OpenSectorDialog() {
    RunGuarded("OpenSectorDialog", [&] {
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
    });
}

void TKavrelTable::OpenDaysDialog() {
    RunGuarded("OpenDaysDialog", [&] {
        TMainWindowDialogs& dialogs = MainWindowDialogs();
        if (!dialogs.SpecifyDays || !dialogs.SpecifyDays(this, fRun->Filter))
            return;
        UpdateDateControls();
        if (!fRun->Files().empty())
            Reprocess();
    });
}

void TKavrelTable::OpenTimeDialog() {
    RunGuarded("OpenTimeDialog", [&] {
        TMainWindowDialogs& dialogs = MainWindowDialogs();
        if (!dialogs.SpecifyTime || !dialogs.SpecifyTime(this, fRun->Filter))
            return;
        UpdateDateControls();
        if (!fRun->Files().empty())
            Reprocess();
    });
}
