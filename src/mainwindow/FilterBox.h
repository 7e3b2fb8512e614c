// The filters of the "Met Data Information" tab: only raining hours, the day ranges, the time of day and the
// span of years. It owns these widgets, shows the run's filter and says what the user chose; the day and
// time dialogs are the window's to open, as what they change is the run's.
#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TYearFilterFrame;
class TDateFilter;

class TFilterBox : public QWidget {
    Q_OBJECT
public:
    explicit TFilterBox(QWidget* aParent = nullptr);

    // The day ranges and the hours of aFilter.
    void ShowFilter(const TDateFilter& aFilter);
    // The years the files hold (first and last year of each); both lists start over.
    void SetYears(const std::vector<std::pair<int, int>>& aSpans);
    // Statistics files carry no days or hours to filter.
    void SetRangesEnabled(bool aEnabled);
    void SetDialogsEnabled(bool aDays, bool aTime);
    // The box means something only where rain rates were read.
    void SetRainHoursShown(bool aShown);

    TYearFilterFrame* YearsFilter() const { return fYearsFilter; }

signals:
    void DaysRequested();
    void TimeRequested();
    // aStartIndex, aEndIndex: the lists' positions; aStartYear, aEndYear: the years they show.
    void YearsChosen(int aStartIndex, int aEndIndex, int aStartYear, int aEndYear);
    void OnlyRainHoursChosen(bool aOn);

private:
    QCheckBox* chkOnlyRainHours = nullptr;
    QListWidget* lstDateRanges = nullptr;
    QPushButton* btnSpecifyDays = nullptr;
    QLabel* lblStartHour = nullptr;
    QLabel* lblEndHour = nullptr;
    QPushButton* btnSpecifyTime = nullptr;
    QWidget* pnlYears = nullptr;
    TYearFilterFrame* fYearsFilter = nullptr;
};
