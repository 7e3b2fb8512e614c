// The "Rain Rate Classes" dialog: edits the upper end of each rain-rate class; each start follows from the
// previous end and the last class stays open upwards.
//
// Usage from the main window (class command in the rain-rate display):
//     TRainRateClassesForm dlg(this);
//     dlg.SetRainClasses(&GlobalWindData->RainClasses());
//     if (dlg.exec() == QDialog::Accepted) {
//         GlobalWindData->RainClasses().SaveToHive();
//         Reprocess(); // then update the rain controls
//     }
// The object is rewritten only on OK; Cancel changes nothing.
#pragma once

#include "engine/kvrRainClasses.h"

#include <QDialog>
#include <QMessageBox>

class QSpinBox;
class TRangeGrid;

class TRainRateClassesForm : public QDialog {
    Q_OBJECT
public:
    explicit TRainRateClassesForm(QWidget* parent = nullptr);

    // Remembers the object (not owned) and fills the grid from it; null is a programming error.
    void SetRainClasses(TRainRateClasses* Value);
    TRainRateClasses* RainClasses() const { return rRainClasses; }

    int RowCount() const;
    double ClassStart(int aRow) const;
    double ClassEnd(int aRow) const;
    // The grid's text of column 1 (start) or 2 (end); an unset start and the open end are empty.
    QString ShownText(int aRow, int aCol) const;
    bool CanEditEnd(int aRow) const;

    // A new end for a row as the user enters it: false (warning shown, value kept) when it does not lie
    // strictly between the previous row's end and the next row's end.
    bool EditClassEnd(int aRow, double aValue);
    // "# Classes:" (clamped to 2..8), "Max" and "Set Default": a new class list replaces the grid.
    void SetCount(int aCount);
    void SetMax() { SetCount(MaxRainRateClasses); }
    void SetDefault();

    void accept() override;

signals:
    void HelpRequested(int aHelpContext);

protected:
    virtual void ShowMessage(const QString& aText, QMessageBox::Icon aIcon = QMessageBox::Warning);

private:
    void LoadToGrid(const TRainRateClasses& aClasses);
    void SaveFromGrid();

    TRainRateClasses* rRainClasses = nullptr;
    bool fLockDB = false;

    QSpinBox* edtCount = nullptr;
    TRangeGrid* grdRates = nullptr;
};
