/*
 * Builds the filter controls stacked top to bottom: a rain-hours check box, a Date Range group
 * with the day-range list and Specify Days, a Time Range group with start and end hour labels and
 * Specify Time, and a year-span frame. User actions only emit signals. The owner applies them to
 * its filter and shows the result back through ShowFilter, SetYears and the enable and visibility
 * setters.
 */
#include "mainwindow/FilterBox.h"

#include "engine/DateFilter.h"
#include "engine/ui/YearFilterFrame.h"
#include "mainwindow/MainWindowShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KavrelMain;

TFilterBox::TFilterBox(QWidget* aParent) : QWidget(aParent) {
    auto* filterLayout = new QVBoxLayout(this);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    chkOnlyRainHours = new QCheckBox(QStringLiteral("Only raining hours"));
    filterLayout->addWidget(chkOnlyRainHours);
    auto* dates = new QGroupBox(QStringLiteral("Date Range"));
    auto* datesLayout = new QHBoxLayout(dates);
    lstDateRanges = new QListWidget;
    // Caps the day-range list at 64 px so the groups below keep their room.
    lstDateRanges->setMaximumHeight(64);
    btnSpecifyDays = new QPushButton(QStringLiteral("&Specify Days"));
    datesLayout->addWidget(lstDateRanges, 1);
    // AlignTop pins the button to the top of the group instead of letting it be centred beside the
    // list.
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
    // The layout is installed on pnlYears by its constructor, so the next lines reach it through
    // layout().
    new QHBoxLayout(pnlYears);
    pnlYears->layout()->setContentsMargins(0, 0, 0, 0);
    fYearsFilter = new TYearFilterFrame(pnlYears);
    pnlYears->layout()->addWidget(fYearsFilter);
    filterLayout->addWidget(pnlYears);

    connect(btnSpecifyDays, &QPushButton::clicked, this, &TFilterBox::DaysRequested);
    connect(btnSpecifyTime, &QPushButton::clicked, this, &TFilterBox::TimeRequested);
    // The positions and years are read when the change fires, so the signal carries what both
    // lists show at that moment.
    connect(fYearsFilter, &TYearFilterFrame::OnYearChanged, this, [this] {
        emit YearsChosen(fYearsFilter->StartList()->currentIndex(), fYearsFilter->EndList()->currentIndex(),
                         fYearsFilter->GetStartYear(), fYearsFilter->GetEndYear());
    });
    // clicked fires only on a user click, not on setChecked, so setting the box from code sends no
    // OnlyRainHoursChosen.
    connect(chkOnlyRainHours, &QCheckBox::clicked, this, &TFilterBox::OnlyRainHoursChosen);
}

void TFilterBox::ShowFilter(const TDateFilter& aFilter) {
    // Cleared first so that the list holds exactly the filter's ranges, in their order.
    lstDateRanges->clear();
    for (const TDayRange& r : aFilter.DateRanges)
        lstDateRanges->addItem(Q(r.Text));
    lblStartHour->setText(HourText(aFilter.StartHour));
    lblEndHour->setText(HourText(aFilter.EndHour));
}

void TFilterBox::SetYears(const std::vector<std::pair<int, int>>& aSpans) {
    fYearsFilter->SetYearsList(&aSpans);
}

void TFilterBox::SetRangesEnabled(bool aEnabled) {
    lstDateRanges->setEnabled(aEnabled);
    // SetDialogsEnabled also sets btnSpecifyTime, so the later of the two calls decides that
    // button's state.
    btnSpecifyTime->setEnabled(aEnabled);
    lblStartHour->setEnabled(aEnabled);
    lblEndHour->setEnabled(aEnabled);
}

void TFilterBox::SetDialogsEnabled(bool aDays, bool aTime) {
    btnSpecifyDays->setEnabled(aDays);
    btnSpecifyTime->setEnabled(aTime);
}

void TFilterBox::SetRainHoursShown(bool aShown) {
    chkOnlyRainHours->setVisible(aShown);
}
