/*
 * Shows a 12 by 31 month-by-day grid in which the user marks the days to process. fSelection holds
 * the marks; every change goes through it and is followed by RefreshGrid, which recolours each
 * cell. Highlighting, which is the table's own selection, is separate from marking: the buttons
 * mark or unmark the highlighted blocks, a double-click toggles one day, and DateRanges turns the
 * marks into day ranges labelled with the locale's month names.
 */
#include "engine/ui/CalendarDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Long stand-alone month names from the default locale; index 0 is January.
std::vector<std::string> LocaleMonthNames() {
    std::vector<std::string> names;
    for (int m = 1; m <= 12; ++m)
        names.push_back(QLocale().standaloneMonthName(m, QLocale::LongFormat).toStdString());
    return names;
}

TCalendar::TCalendar(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Specify Days to Process");
    // Row r is month r + 1 and column c is day c + 1; the year set through SetYear decides which
    // cells are real days.
    grdCalendar = new QTableWidget(12, 31, this);
    QStringList months, days;
    for (int m = 1; m <= 12; ++m)
        months << QLocale().standaloneMonthName(m, QLocale::ShortFormat);
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    grdCalendar->setVerticalHeaderLabels(months);
    grdCalendar->setHorizontalHeaderLabels(days);
    grdCalendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Contiguous selection makes selectedRanges return one rectangle, which MarkHighlighted
    // applies as one block.
    grdCalendar->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdCalendar->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdCalendar->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdCalendar->horizontalHeader()->setMinimumSectionSize(18);
    // Every cell gets an item up front, because RefreshGrid uses item() on all 372 cells without a
    // null check.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 31; ++c)
            grdCalendar->setItem(r, c, new QTableWidgetItem);
    connect(grdCalendar, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { ToggleCell(row + 1, col + 1); });

    auto* btnSelect = new QPushButton("&Select", this);
    auto* btnUnselect = new QPushButton("&Unselect", this);
    auto* btnSelectAll = new QPushButton("Select &All", this);
    auto* btnUnselectAll = new QPushButton("U&nselect All", this);
    auto* btnSwitch = new QPushButton("S&witch Selection", this);
    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &TCalendar::SelectHighlighted);
    connect(btnUnselect, &QPushButton::clicked, this, &TCalendar::UnselectHighlighted);
    connect(btnSelectAll, &QPushButton::clicked, this, &TCalendar::SelectAll);
    connect(btnUnselectAll, &QPushButton::clicked, this, &TCalendar::UnselectAll);
    connect(btnSwitch, &QPushButton::clicked, this, &TCalendar::SwitchSelection);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnSelect, btnUnselect, btnSelectAll, btnUnselectAll, btnSwitch})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grdCalendar, 1);
    main->addLayout(buttons);
    resize(820, 380);
    RefreshGrid();
}

void TCalendar::SetYear(int aYear) {
    // A new year can change which cells are days, so the grid is repainted.
    fSelection.SetYear(aYear);
    RefreshGrid();
}

void TCalendar::SetDateRanges(const std::vector<TDayRange>& aRanges) {
    // Clearing first makes the given ranges replace the old marks instead of adding to them.
    fSelection.UnselectAll();
    fSelection.MarkRanges(aRanges);
    RefreshGrid();
}

std::vector<TDayRange> TCalendar::DateRanges() const {
    return fSelection.BuildRanges(LocaleMonthNames());
}

void TCalendar::HighlightBlock(int aMonth1, int aDay1, int aMonth2, int aDay2) {
    // Month and day arguments are 1-based; the table is 0-based.
    grdCalendar->clearSelection();
    grdCalendar->setRangeSelected(QTableWidgetSelectionRange(aMonth1 - 1, aDay1 - 1, aMonth2 - 1, aDay2 - 1),
                                  true);
}

void TCalendar::MarkHighlighted(bool aSelected) {
    // Each highlighted rectangle becomes a block of 1-based corners: rows 0-1 and columns 9-11
    // become SetBlock(1, 10, 2, 12, ...).
    for (const QTableWidgetSelectionRange& r : grdCalendar->selectedRanges())
        fSelection.SetBlock(r.topRow() + 1, r.leftColumn() + 1, r.bottomRow() + 1, r.rightColumn() + 1,
                            aSelected);
    RefreshGrid();
}

void TCalendar::SelectAll() {
    fSelection.SelectAll();
    RefreshGrid();
}

void TCalendar::UnselectAll() {
    fSelection.UnselectAll();
    RefreshGrid();
}

void TCalendar::SwitchSelection() {
    fSelection.SwitchSelection();
    RefreshGrid();
}

void TCalendar::ToggleCell(int aMonth, int aDay) {
    fSelection.Toggle(aMonth, aDay);
    RefreshGrid();
}

void TCalendar::RefreshGrid() {
    // Non-days are grey, marked days navy, unmarked days white.
    const QColor notADay(0xC0, 0xC0, 0xC0), selected(0x00, 0x00, 0x80), unselected(Qt::white);
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            QTableWidgetItem* it = grdCalendar->item(m - 1, d - 1);
            switch (fSelection.Cell(m, d)) {
            case TCalendarCell::ccNotADay:
                it->setBackground(notADay);
                // Only non-day cells lose their tooltip; marked and unmarked days keep theirs.
                it->setToolTip({});
                break;
            case TCalendarCell::ccSelected:
                it->setBackground(selected);
                break;
            case TCalendarCell::ccUnselected:
                it->setBackground(unselected);
                break;
            }
        }
}
