// "Wind Rose Sectors": the start angle of every direction sector; each end is the next sector's start.
//
// Usage from the main window (Tools > "Wind &Rose Sectors..."):
//     TWindRoseAnglesForm dlg(this);
//     dlg.SetSectors(GlobalWindDirections);
//     if (dlg.exec() == QDialog::Accepted) {
//         GlobalWindDirections->SaveToHive();
//         SelectWindDirItem(GlobalWindDirections->Count());
//         Reprocess();
//     }
// The sector set is rewritten only on OK.
#pragma once

#include "engine/kvrWindClasses.h"

#include <QDialog>
#include <QMessageBox>

class QSpinBox;
class TRangeGrid;

class TWindRoseAnglesForm : public QDialog {
    Q_OBJECT
public:
    explicit TWindRoseAnglesForm(QWidget* parent = nullptr);

    // Remembers the sector set (not owned) and loads one row per sector; null is a programming error.
    void SetSectors(TWindDirections* aSectors);

    int RowCount() const;
    double StartAngle(int aRow) const;
    double EndAngle(int aRow) const;

    // A new start angle as the user enters it: false (message shown, value kept) unless it lies strictly
    // between the starts of the previous and the next row (through north where they wrap).
    bool EditStartAngle(int aRow, double aValue);
    // "# Sectors:" (clamped to 4..36), "Set Uniform" (the current count) and "Max" (36): uniform sectors.
    void SetCount(int aCount);
    void SetUniform() { SetCount(RowCount()); }
    void SetMax() { SetCount(MaxWindSectors); }

    void accept() override;

protected:
    virtual void ShowMessage(const QString& aText, QMessageBox::Icon aIcon = QMessageBox::Warning);

private:
    void LoadToGrid(const TWindDirections& aSectors);
    void SaveFromGrid();

    TWindDirections* rSectors = nullptr;
    bool fLockDB = false;

    QSpinBox* edtCount = nullptr;
    TRangeGrid* grdAngles = nullptr;
};
