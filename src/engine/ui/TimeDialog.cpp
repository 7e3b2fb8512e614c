/*
 * Builds the time-window dialog: two combo boxes, each listing the 24 hours in order, so a box's
 * current index is the hour itself. SetTimeWindow writes the indices after clamping, and the
 * getters read them straight back. The constructor starts on the whole day, 0 to 23.
 */
#include "engine/ui/TimeDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QString TSpecTime::HourText(int aHour) {
    // "%02d" pads to two digits, so hour 7 reads "07:00".
    return QString::asprintf("%02d:00", aHour);
}

TSpecTime::TSpecTime(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Specify Time Range");
    cmbStart = new QComboBox(this);
    cmbEnd = new QComboBox(this);
    // Hours are added in order, so index h holds HourText(h); StartHour and EndHour rely on this.
    for (int h = 0; h < 24; ++h) {
        cmbStart->addItem(HourText(h));
        cmbEnd->addItem(HourText(h));
    }
    auto* form = new QFormLayout;
    form->addRow("&Start:", cmbStart);
    form->addRow("&End:", cmbEnd);

    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    // The default window is the whole day.
    SetTimeWindow(0, 23);
}

void TSpecTime::SetTimeWindow(int aStartHour, int aEndHour) {
    // Clamping keeps the index in 0..23, so a box never ends up with no current item; 30 becomes
    // 23 and -2 becomes 0.
    cmbStart->setCurrentIndex(std::clamp(aStartHour, 0, 23));
    cmbEnd->setCurrentIndex(std::clamp(aEndHour, 0, 23));
}

int TSpecTime::StartHour() const {
    // The index is the hour because of the order in which the constructor fills the list.
    return cmbStart->currentIndex();
}

int TSpecTime::EndHour() const {
    return cmbEnd->currentIndex();
}

QString TSpecTime::StartText() const {
    return cmbStart->currentText();
}

QString TSpecTime::EndText() const {
    return cmbEnd->currentText();
}
