/*
 * Two combo boxes of years mirror a TYearFilter. SetYearsList refills both from the filter's years
 * and sets them to the filter's start and end indices without emitting OnYearChanged. A user's
 * change goes through ListChanged, which copies both indices back into the filter and then emits
 * OnYearChanged.
 */
#include "engine/ui/YearFilterFrame.h"

#include "services/Errlog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TYearFilterFrame::TYearFilterFrame(QWidget* parent) : QFrame(parent) {
    cmbYearStart = new QComboBox(this);
    cmbYearEnd = new QComboBox(this);
    auto* lblYears = new QLabel("Years:", this);
    auto* lblTo = new QLabel("-", this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblYears);
    layout->addWidget(cmbYearStart, 1);
    layout->addWidget(lblTo);
    layout->addWidget(cmbYearEnd, 1);
    // A change in either list goes to ListChanged.
    connect(cmbYearStart, &QComboBox::currentIndexChanged, this, &TYearFilterFrame::ListChanged);
    connect(cmbYearEnd, &QComboBox::currentIndexChanged, this, &TYearFilterFrame::ListChanged);
}

// Function-try-block; its handler comes from KAVREL_WRAP with this method's name.
void TYearFilterFrame::SetYearsList(const std::vector<std::pair<int, int>>* aValue) try {
    fFilter.SetYearsList(aValue);
    // Clearing and refilling change the current index. Without the blockers, each change would run
    // ListChanged, write half-built indices into the filter and emit OnYearChanged. The blocking
    // ends with this scope.
    const QSignalBlocker b1(cmbYearStart), b2(cmbYearEnd);
    cmbYearStart->clear();
    cmbYearEnd->clear();
    for (int y : fFilter.Years()) {
        // Each item carries its year as item data.
        cmbYearStart->addItem(QString::number(y), y);
        cmbYearEnd->addItem(QString::number(y), y);
    }
    cmbYearStart->setCurrentIndex(fFilter.StartIndex());
    cmbYearEnd->setCurrentIndex(fFilter.EndIndex());
}
KAVREL_WRAP("TYearFilterFrame.SetYearsList")

void TYearFilterFrame::ListChanged() {
    // Both indices are written whichever list changed, so the filter always holds the pair on
    // screen.
    fFilter.SetStartIndex(cmbYearStart->currentIndex());
    fFilter.SetEndIndex(cmbYearEnd->currentIndex());
    emit OnYearChanged();
}
