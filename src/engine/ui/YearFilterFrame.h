// The year filter: two drop-down lists of the years of the listed files, over TYearFilter.
//
// Usage from the main window (a child of the panel pnlYears):
//     fYearsFilter = new TYearFilterFrame(pnlYears);
//     connect(fYearsFilter, &TYearFilterFrame::OnYearChanged, this, [this] {
//         filter.fYearStart = fYearsFilter->GetStartYear();
//         filter.fYearEnd = fYearsFilter->GetEndYear();
//         Reprocess();
//     });
//     // after a file is added or removed (back to all years; no OnYearChanged):
//     fYearsFilter->SetYearsList(&spans); // one (start year, end year) per listed file
#pragma once

#include "engine/YearFilter.h"

#include <QFrame>

class QComboBox;

class TYearFilterFrame : public QFrame {
    Q_OBJECT
public:
    explicit TYearFilterFrame(QWidget* parent = nullptr);

    // Refills both lists (start on the first year, end on the last); null is a programming error.
    void SetYearsList(const std::vector<std::pair<int, int>>* aValue);
    int GetStartYear() const { return fFilter.GetStartYear(); }
    int GetEndYear() const { return fFilter.GetEndYear(); }
    std::string GetSelectedYears() const { return fFilter.GetSelectedYears(); }
    int StartYear() const { return GetStartYear(); }
    int EndYear() const { return GetEndYear(); }
    std::string SelectedYears() const { return GetSelectedYears(); }

    QComboBox* StartList() const { return cmbYearStart; }
    QComboBox* EndList() const { return cmbYearEnd; }

signals:
    // The user changed either list.
    void OnYearChanged();

private:
    void ListChanged();
    TYearFilter fFilter;
    QComboBox* cmbYearStart = nullptr;
    QComboBox* cmbYearEnd = nullptr;
};
