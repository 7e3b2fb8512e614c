// What the main window's options do: the option row (display, sectors, classes, units, orientation) and
// the filters of the "Met Data Information" tab (days, hours, years, rain hours) say what the user chose;
// here each choice becomes a setting of the run and a re-read of the files, or only a new presentation of
// the same counts.
#include "mainwindow/KVRMAIN.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QGridLayout>
#include <QScrollArea>
#include <QTabWidget>

using namespace KavrelMain;

TOptionPanel* TKavrelTable::BuildOptionPanel() {
    fOptions = new TOptionPanel;
    connect(fOptions, &TOptionPanel::DisplayChosen, this, &TKavrelTable::WindStabClick);
    connect(fOptions, &TOptionPanel::UnitChosen, this, &TKavrelTable::UnitTypeClick);
    connect(fOptions, &TOptionPanel::OrientationChosen, this, &TKavrelTable::OrientationClick);
    connect(fOptions, &TOptionPanel::SectorsChosen, this, &TKavrelTable::cbWindDirClick);
    connect(fOptions, &TOptionPanel::ClassesRequested, this, [this] { OpenClassDialog(true); });
    connect(fOptions, &TOptionPanel::StabilityClassChosen, this, [this](int aRunClass) {
        fRun->SelectedDispersionClass = aRunClass;
        // Named before the re-read, which shows it; a re-read that empties the list clears it again.
        fTableCaption = fOptions->StabilityCaption();
        Reprocess();
    });
    connect(fOptions, &TOptionPanel::DispersionClassChosen, this, [this](int aRunClass) {
        fRun->SelectedDispersionClass = aRunClass;
        // Named before the re-read, which shows it; a re-read that empties the list clears it again.
        fTableCaption = fOptions->DispersionCaption();
        Reprocess();
    });
    connect(fOptions, &TOptionPanel::PrecipitationChosen, this, [this](int aIndex) {
        fRun->SelectedPrecipitation = aIndex;
        Reprocess();
    });
    connect(fOptions, &TOptionPanel::HelpRequested, this, &TKavrelTable::HelpContents);
    return fOptions;
}

QWidget* TKavrelTable::BuildMetDataTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    fStation = new TStationBox;
    grid->addWidget(fStation, 0, 0);

    fFilters = new TFilterBox;
    grid->addWidget(fFilters, 0, 1);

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

    connect(fFilters, &TFilterBox::DaysRequested, this, &TKavrelTable::OpenDaysDialog);
    connect(fFilters, &TFilterBox::TimeRequested, this, &TKavrelTable::OpenTimeDialog);
    connect(fFilters, &TFilterBox::YearsChosen, this,
            [this](int aStartIndex, int aEndIndex, int aStartYear, int aEndYear) {
                // The run keeps the same choice, so later re-reads of the run apply it too.
                fRun->YearFilter.SetStartIndex(aStartIndex);
                fRun->YearFilter.SetEndIndex(aEndIndex);
                fRun->Filter.fYearStart = aStartYear;
                fRun->Filter.fYearEnd = aEndYear;
                Reprocess();
            });
    connect(fFilters, &TFilterBox::OnlyRainHoursChosen, this, [this](bool aOn) {
        fData.SetOnlyRainHours(aOn);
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
    return fOptions->Knots();
}

bool TKavrelTable::FlowVector() const {
    return fOptions->FlowVector();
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
        const int n = fOptions->SectorCount();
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
    fOptions->SelectSectorCount(n);
}

void TKavrelTable::SetRainUse(bool aRainUse) {
    RunGuarded("SetRainUse", [&] {
        ApplyRainUse(aRainUse);
        Reprocess();
    });
}

void TKavrelTable::ApplyRainUse(bool aRainUse) {
    fOptions->ShowRainUnits(aRainUse);
    fRun->RainUse = aRainUse;
    fData.RainUse = aRainUse; // dry hours count as valid hours only in this mode
    fCommands->ShowRainUse(aRainUse);
    UpdateClassButton();
    ApplyRainCaptions();
}

void TKavrelTable::ApplyRainCaptions() {
    const bool rain = fRun->RainUse || fDisplayType == 2;
    fCommands->SetClassesCaption(rain);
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
    fOptions->SetRainTips(fRun->RainUse);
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
    const bool rain = fData.GetMaxRainRate() > 0 && (display || fData.GenericCSVLoaded());
    fOptions->SetDisplayChoices(display, fData.GenericCSVLoaded(), rain);
    fFilters->SetRainHoursShown(rain);
    fOptions->SetDisplayType(fDisplayType);
}

void TKavrelTable::UpdateClassLists() {
    fOptions->ShowClassLists(fData.AKTLoaded(), fData.AKSLoaded());
}

void TKavrelTable::UpdateClassButton() {
    fOptions->SetClassesCaption(fRun->RainUse, CurrentWindClasses.Count);
}

void TKavrelTable::UpdateDateControls() {
    fFilters->ShowFilter(fRun->Filter);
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
