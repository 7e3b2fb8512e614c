// "Specify Time Range": the first and last hour of the time-of-day window. Every pair is accepted; a start
// after the end is a window over midnight (see InTimeWindow in engine/DateFilter.h).
//
// Usage from the main window ("&Specify Time"):
//     TSpecTime dlg(this);
//     dlg.SetTimeWindow(filter.StartHour, filter.EndHour);
//     if (dlg.exec() == QDialog::Accepted) {
//         filter.StartHour = dlg.StartHour();
//         filter.EndHour = dlg.EndHour();
//         lblStart->setText(dlg.StartText()); // "22:00"
//         lblEnd->setText(dlg.EndText());
//         Reprocess();
//     }
#pragma once

#include <QDialog>

class QComboBox;

class TSpecTime : public QDialog {
    Q_OBJECT
public:
    explicit TSpecTime(QWidget* parent = nullptr);

    // Hours 0..23; values outside are clamped.
    void SetTimeWindow(int aStartHour, int aEndHour);
    int StartHour() const;
    int EndHour() const;
    QString StartText() const;
    QString EndText() const;

    // "00:00" .. "23:00".
    static QString HourText(int aHour);

private:
    QComboBox* cmbStart = nullptr;
    QComboBox* cmbEnd = nullptr;
};
