/*
 * Fills the main window's dialog hooks with lambdas that each build their dialog on the stack, run
 * it modally and return true only when OK was pressed. The calendar and time hooks copy the
 * dialog's result into the filter only on OK, so Cancel leaves the filter as it was.
 */
#include "mainwindow/StandardDialogs.h"

#include "engine/DateFilter.h"
#include "engine/KVRDATA.h"
#include "engine/ui/CalendarDialog.h"
#include "engine/ui/TimeDialog.h"
#include "graphics/ui/RoseSectorsDialog.h"
#include "mainwindow/MainPrintPreview.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/RainRateClassesDialog.h"
#include "mainwindow/WindClassesDialog.h"
#include "services/AppPath.h"

namespace {

// The calendar's year comes from the span of the data read; with nothing read, the year used last.
int CalendarYearOfData() {
    // Static, so with nothing read the next call falls back to the year the previous call
    // returned.
    static int lastYear = 2002;
    std::vector<std::pair<int, int>> spans;
    // No data, or an empty date range, passes an empty span list, and the fallback year decides.
    if (GlobalWindData && !GlobalWindData->DateRange().IsEmpty())
        spans.push_back({GlobalWindData->DateRange().StartYear(), GlobalWindData->DateRange().EndYear()});
    lastYear = CalendarYear(spans, lastYear);
    return lastYear;
}

} // namespace

void InstallStandardDialogs() {
    // The wind rose print preview is installed together with the dialogs.
    InstallWindRosePrintPreview();
    TMainWindowDialogs& d = MainWindowDialogs();
    d.WindClasses = [](QWidget* parent, bool isRain) {
        TModifyWindClassesForm dlg(AppName().GetAppSettingsName(), AppName().GetUserSettingsName(), parent);
        dlg.SetIsRain(isRain);
        return dlg.exec() == QDialog::Accepted;
    };
    d.RainRateClasses = [](QWidget* parent, TRainRateClasses& classes) {
        TRainRateClassesForm dlg(parent);
        dlg.SetRainClasses(&classes);
        // The form rewrites the classes only on OK, so a false return means they are unchanged.
        return dlg.exec() == QDialog::Accepted;
    };
    d.SectorAngles = [](QWidget* parent, TWindDirections& directions) {
        TWindRoseAnglesForm dlg(parent);
        dlg.SetSectors(&directions);
        return dlg.exec() == QDialog::Accepted;
    };
    d.SpecifyDays = [](QWidget* parent, TDateFilter& filter) {
        TCalendar dlg(parent);
        dlg.SetYear(CalendarYearOfData());
        dlg.SetDateRanges(filter.DateRanges);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // The ranges are replaced as a whole before the filter is normalised.
        filter.DateRanges = dlg.DateRanges();
        filter.NormaliseAllObservations();
        return true;
    };
    d.SpecifyTime = [](QWidget* parent, TDateFilter& filter) {
        TSpecTime dlg(parent);
        dlg.SetTimeWindow(filter.StartHour, filter.EndHour);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        filter.StartHour = dlg.StartHour();
        // Both hours are taken together, only after OK.
        filter.EndHour = dlg.EndHour();
        return true;
    };
}
