// The main window's results: the count and distribution tables, the summary figures of the
// "Met Data Information" tab, the wind rose tab with its options, the graph tab, and the captions above
// them.
#include "mainwindow/CompletenessView.h"
#include "mainwindow/ComparisonView.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/PrintCommands.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/RosePlotOptions.h"
#include "graphics/ui/DrawSpace2DControl.h"
#include "graphics/ui/RoseOptionsDialog.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/RosePeriods.h"
#include "reports/ReportFile.h"
#include "services/AppPath.h"
#include "services/dataHive.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace KavrelMain;

// Builds the rose tab and wires its buttons; the zoom buttons act on the period grid while it is
// active and on the single rose otherwise.
TRoseTab* TKavrelTable::BuildRoseTab() {
    fRoseTab = new TRoseTab(fRose);
    // The buttons zoom what the tab shows: the grid of roses when one is chosen, else the rose.
    connect(fRoseTab, &TRoseTab::ZoomInRequested, this, [this] {
        // The null check covers the time before fRosePeriods is created at the end of this method.
        if (fRosePeriods && fRosePeriods->Active())
            fRosePeriods->ZoomIn();
        else
            fRose.ZoomInClick();
    });
    connect(fRoseTab, &TRoseTab::ZoomOutRequested, this, [this] {
        if (fRosePeriods && fRosePeriods->Active())
            fRosePeriods->ZoomOut();
        else
            fRose.ZoomOutClick();
    });
    connect(fRoseTab, &TRoseTab::OptionsRequested, this, &TKavrelTable::OpenPlotOptions);
    connect(fRoseTab, &TRoseTab::PrintRequested, this, [this] {
        // Without print commands installed, the button does nothing.
        if (TPrintCommands* print = PrintCommands())
            print->PrintWindRose();
    });
    connect(fRoseTab, &TRoseTab::ExportRequested, this, &TKavrelTable::ExportKmlClick);
    fRosePeriods =
        new TRosePeriods(*this, fRoseTab->RoseArea(), fRoseTab->Legend(), fRoseTab->Row(), fRoseTab->Side());
    return fRoseTab;
}

QWidget* TKavrelTable::BuildGraphTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    FPESGraphFrame = new TPESGraphFrame(tab);
    layout->addWidget(FPESGraphFrame, 1);
    return tab;
}

// On each tab change the rose is redrawn only when its tab is current, and the comparison is
// refreshed only when its own tab is current; after that the plot title is taken again from the
// station box.
void TKavrelTable::pcMainChange() {
    RunGuarded("pcMainChange", [&] {
        if (pcMain->currentIndex() == mtWindRose)
            RedrawRose();
        if (pcMain->currentIndex() == mtComparison && fComparison)
            fComparison->Refresh();
        fPlotTitle = PlotTitle();
        SetDateCaptions();
        UpdateCommands();
    });
}

// Gathers the presentation choices the frequency table needs; the decimal separator comes from the
// current locale.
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
    // One table built from the data and the sector set fills both grids, so counts and
    // distributions always come from the same view.
    const TFrequencyTable table(fData, *GlobalWindDirections, View());
    CountGrid()->Fill(table);
    DistributionGrid()->Fill(table);
    FillSummary();
    SetDateCaptions();
    const TCompletenessCommands* completeness = CompletenessCommands();
    // Without completeness commands, the file list's warnings are cleared.
    const QString warnings = completeness ? completeness->FileWarnings() : QString();
    fFileList->SetWarnings(warnings);
    // The comparison is only marked stale here; pcMainChange refreshes it when its tab is shown.
    if (fComparison)
        fComparison->Invalidate();
}

void TKavrelTable::FillSummary() {
    // The first character of the locale's decimal point is passed on, or '.' when the locale gives
    // none.
    const QString sep = QLocale().decimalPoint();
    const TRunSummary s = fRun->Summary(Knots(), sep.isEmpty() ? '.' : sep.at(0).toLatin1());
    auto set = [this](const char* caption, const QString& text) { fSummary->SetFigure(caption, text); };
    set(kCalmRecords, QString::number(s.CalmRecords));
    set(kCalmFrequency, Q(s.CalmFrequencyText));
    set(kTotalHours, Q(s.HoursText));
    set(kAvailability, Q(s.AvailabilityText));
    set(kIncomplete, QString::number(s.Incomplete));
    set(kRecordsUsed, QString::number(s.RecordsUsed));
    set(kRainDays, QString::number(s.RainDays));
    // The "Total Count:" caption needs a statistics file last read and at least one file listed;
    // otherwise the run's own hours label is used.
    const bool statistics = fRun->StatisticsReadLast() && !fRun->Files().empty();
    fSummary->SetCaption(kTotalHours, statistics ? QStringLiteral("Total Count:") : Q(s.HoursLabel));
    // Rain-rate display (type 2) replaces the speed figures with the average and maximum rain
    // rate, followed by " mm/hr".
    if (fDisplayType == 2) {
        const char sepChar = sep.isEmpty() ? '.' : sep.at(0).toLatin1();
        set(kAverageSpeed, Q(FormatFixed2(s.AverageRainRate, sepChar) + " mm/hr"));
        set(kMaximumSpeed, Q(FormatFixed2(s.MaximumRainRate, sepChar) + " mm/hr"));
    } else {
        set(kAverageSpeed, Q(s.AverageSpeedText));
        set(kMaximumSpeed, Q(s.MaximumSpeedText));
    }
}

// Fills the results, then blanks the grids and figures when no file is listed, so the captions are
// still renewed by DisplayInfo.
void TKavrelTable::RefreshResults() {
    DisplayInfo();
    if (fRun->Files().empty()) {
        CountGrid()->ClearValues();
        DistributionGrid()->ClearValues();
        ClearSummary();
    }
}

void TKavrelTable::ClearSummary() {
    fSummary->ClearFigures();
}

QString TKavrelTable::SummaryText(const QString& aLabel) const {
    return fSummary->Figure(aLabel);
}

namespace {

// The dates part of the captions; a span holding a date that cannot be shown leaves it out.
QString DatesCaption(const WRData& aData) {
    // If the date range cannot be formatted, the dates part is empty rather than raising an error.
    try {
        return Q(DateCaption("", aData.DateRange()));
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

QString TKavrelTable::SummaryCaption(const QString& aLabel) const {
    return fSummary->Caption(aLabel);
}

bool TKavrelTable::SummaryShown(const QString& aLabel) const {
    return fSummary->Shown(aLabel);
}

// The two tables use the table caption and the rose and graph use the plot title; both get the
// same dates appended.
void TKavrelTable::SetDateCaptions() {
    const QString caption = fTableCaption + DatesCaption(fData);
    fCountTab->SetCaption(caption);
    fDistributionTab->SetCaption(caption);
    fRoseTab->SetTitle(RoseTitle());
    FPESGraphFrame->SetCaption(RoseTitle());
}

QString TKavrelTable::RoseTitle() const {
    return fPlotTitle + DatesCaption(fData);
}

QString TKavrelTable::RunID() const {
    return fStation->Name();
}

QString TKavrelTable::PlotTitle() const {
    return fStation->Title();
}

// The percent choice is stored even with no files, so the next fill uses it.
void TKavrelTable::cbModeChange() {
    RunGuarded("cbModeChange", [&] {
        FPercents = fDistributionTab->PercentOn();
        if (fRun->Files().empty())
            return;
        DisplayInfo();
    });
}

void TKavrelTable::SetDirectionLabels(bool aDegrees) {
    // The choice is saved to the user hive under Preferences/Printing/GraphReports as
    // PrintWindDirDegrees; a failed save shows a message, and the grids switch anyway.
    RunGuarded("SetDirectionLabels", [&] {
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
        CountGrid()->SetDegrees(aDegrees);
        DistributionGrid()->SetDegrees(aDegrees);
        RefreshResults();
    });
}

// Copies the current display type, rain use, orientation and unit into the rose before drawing,
// then redraws the period grid and marks the comparison stale.
void TKavrelTable::RedrawRose(bool aCalcScale) {
    fRose.fDisplayType = fDisplayType;
    fRose.RainUse = fRun->RainUse;
    fRose.Orientation = FlowVector() ? roFlowVector : roDirection;
    fRose.UnitType = Knots() ? rutKnots : rutMS;
    fRose.ReDraw(aCalcScale);
    fRoseTab->Repaint();
    if (fRosePeriods)
        fRosePeriods->Redraw();
    if (fComparison)
        fComparison->Invalidate();
}

void TKavrelTable::UpdateGraphs() {
    TGraphRequest request;
    // The unit index is 3 under rain use, otherwise 0 with knots and 1 without.
    request.UnitIndex = fRun->RainUse ? 3 : (Knots() ? 0 : 1);
    request.DisplayType = fDisplayType;
    // The graphs count as having data whenever the run reports at least one year span.
    request.HasData = !fRun->YearSpans().empty();
    request.HasStabilityData = GraphHasStabilityData(fData, fRun->LastFormatLabel());
    try {
        FPESGraphFrame->UpdateGraphs(fData, request);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

// Returns one caption per class the rose shows, matching the row count OpenPlotOptions passes to
// LoadWindClasses.
QStringList TKavrelTable::RoseClassCaptions() const {
    QStringList captions;
    // Speed classes are captioned in knots only when rain use is off.
    const bool knots = Knots() && !fRun->RainUse;
    // Display type 1 always gives seven captions, using dispersion names when AKS or AKT data is
    // loaded and letters A to G otherwise; type 2 lists the rain classes; any other type numbers
    // the wind classes from 1.
    if (fDisplayType == 1) {
        const char* const stability[] = {"A", "B", "C", "D", "E", "F", "G"};
        const char* const dispersion[] = {"I", "II", "III1", "III2", "IV", "V", "Unknown"};
        for (int j = 0; j < 7; ++j)
            captions << QString::fromLatin1(fData.AKSLoaded() || fData.AKTLoaded() ? dispersion[j]
                                                                                   : stability[j]);
    } else if (fDisplayType == 2) {
        for (int j = 0; j < fData.RainClasses().Count(); ++j)
            captions << Q(fData.RainClasses().ClassCaption(j, fData.AKSLoaded()));
    } else {
        for (int j = 0; j < CurrentWindClasses.Count; ++j)
            captions << Q(WindClassCaption(j + 1, knots));
    }
    return captions;
}

// Opens the installed plot-options dialog when there is one; otherwise it opens the built-in
// colors form, set up for the current kind of class.
void TKavrelTable::OpenPlotOptions() {
    RunGuarded("OpenPlotOptions", [&] {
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
        // One row per class shown: the seven dispersion classes, the rain-rate classes, or the speed classes.
        o.LoadWindClasses(fDisplayType == 1   ? 7
                          : fDisplayType == 2 ? fData.RainClasses().Count()
                                              : CurrentWindClasses.Count);
        // While the form is open, each redraw request updates the rose at once; accepting the form
        // draws it once more.
        connect(&o, &TColorsForm::ReDrawRequested, this, [this] { RedrawRose(); });
        if (o.exec() == QDialog::Accepted)
            RedrawRose();
    });
}
