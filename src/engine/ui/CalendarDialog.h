// "Specify Days to Process": a 12-month by 31-day grid over TCalendarSelection that edits the date range
// list. The grid only shows and edits the selection; marking and rebuilding the list is the core's.
//
// Usage from the main window ("&Specify Days"):
//     TCalendar dlg(this);
//     dlg.SetYear(CalendarYear(fileYearSpans, lastCalendarYear));
//     dlg.SetDateRanges(filter.DateRanges);
//     if (dlg.exec() == QDialog::Accepted) {
//         filter.DateRanges = dlg.DateRanges();
//         Reprocess();
//         filter.NormaliseAllObservations(); // one range Jan 1 - Dec 31 reads "All Observations"
//     }
#pragma once

#include "engine/CalendarSelection.h"

#include <QDialog>

class QTableWidget;

class TCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TCalendar(QWidget* parent = nullptr);

    // Decides whether February 29 is a day; keeps the marks of the days that remain.
    void SetYear(int aYear);
    int Year() const { return fSelection.Year(); }
    // Marks every day covered by a range of the list (and only those).
    void SetDateRanges(const std::vector<TDayRange>& aRanges);
    // The list rebuilt from the marks, in calendar order, with the locale's full month names.
    std::vector<TDayRange> DateRanges() const;

    const TCalendarSelection& Selection() const { return fSelection; }

    // The highlighted block of cells (the grid's selection), months and days 1-based.
    void HighlightBlock(int aMonth1, int aDay1, int aMonth2, int aDay2);
    // Commands: Select and Unselect (the highlighted cells), Select All, Unselect All, Switch Selection,
    // and the double-click toggle of one cell.
    void SelectHighlighted() { MarkHighlighted(true); }
    void UnselectHighlighted() { MarkHighlighted(false); }
    void SelectAll();
    void UnselectAll();
    void SwitchSelection();
    void ToggleCell(int aMonth, int aDay);

private:
    void MarkHighlighted(bool aSelected);
    void RefreshGrid();

    TCalendarSelection fSelection;
    QTableWidget* grdCalendar = nullptr;
};

// The locale's full month names, January first.
std::vector<std::string> LocaleMonthNames();
