// The wind class dialog ("Wind Classes", or "Rain Rate Classes" in precipitation mode) with its two helper
// dialogs for named class configurations.
//
// Usage from the main window (class command and class button):
//     TModifyWindClassesForm dlg(AppName().GetAppSettingsName(), AppName().GetUserSettingsName(), this);
//     dlg.SetIsRain(GlobalWindData->RainUse);
//     if (dlg.exec() == QDialog::Accepted) {
//         // CurrentWindClasses is replaced and saved, the configurations are saved:
//         // refresh the class button caption, then Reprocess().
//     }
// Cancel stores nothing, not even configuration changes.
#pragma once

#include "engine/kvrWindClasses.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>
#include <span>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

// Colours and patterns cut or extended to aCount rows. A new row takes the next entry of the palette whose
// first rows equal the existing ones (tried as Contrast, Earth, Grayscale, Hatch, Rainbow, Peacock), else
// the Contrast colour of its row (complemented when it equals the previous row's colour) with the solid
// pattern.
void FitClassLooks(std::vector<TColor>& aColors, std::vector<int>& aBrushes, int aCount);

class TModifyWindClassesForm : public QDialog {
    Q_OBJECT
public:
    // The configurations are read from the program-folder INI file and the per-user hive; the same hive
    // receives them, and the current classes, on OK.
    TModifyWindClassesForm(const std::string& aIniFile, const std::string& aHiveName,
                           QWidget* parent = nullptr);
    ~TModifyWindClassesForm() override;

    void SetIsRain(bool Value);
    bool IsRain() const { return fIsRain; }
    int HelpContext() const { return fHelpContext; }

    // The grid: one row per class, the lower bound kept as text in m/s (mm/h in precipitation mode).
    int RowCount() const;
    QString CellText(int aRow) const;
    // What the grid shows in column 1 ("From (>=)") or 2 ("To (<)") of a row, in the chosen unit.
    QString ShownText(int aRow, int aCol) const;
    // Enters a lower bound as the user types it in the chosen unit (knots are converted back to m/s).
    void EnterCellText(int aRow, const QString& aText);
    // The text the cell editor starts with.
    QString EditorText(int aRow) const;

    bool IsKnots() const;
    void SetKnots(bool aKnots);

    // "&Add", "&Insert" (before the selected row) and "&Delete" (the selected row).
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void SelectRow(int aRow);
    int SelectedRow() const;
    bool CanAdd() const;
    bool CanDelete() const;

    const std::vector<TColor>& Colors() const { return FColors; }
    const std::vector<int>& Brushes() const { return FBrushes; }
    TGroupWindClasses& GroupWindClasses() { return *FGroupWindClasses; }

    // "De&fault" loads configuration 0, "&Load..." the chosen one.
    void LoadConfiguration(int aIndex);
    // The "&Save..." step after the name was given: validates the grid and appends a configuration.
    bool SaveConfiguration(const QString& aName);
    // The OK step: stores the configurations, validates, sets and saves the current classes. False (with
    // the message shown) keeps the dialog open.
    bool CloseWithOk();

    void accept() override;

signals:
    void HelpRequested(int aHelpContext);

protected:
    // Shows a validation message; tests override it to record the text.
    virtual void ShowMessage(const QString& aText, QMessageBox::Icon aIcon = QMessageBox::Warning);
    // The configuration chosen in the selection dialog, or -1; the name given in the name dialog, or empty.
    virtual int ChooseConfiguration();
    virtual QString ChooseName();

private:
    bool ValidateGrid(std::vector<double>& aValues);
    void LoadValues(std::span<const double> aValues);
    void RefreshGrid();
    void UpdateButtons();
    QString UnitText() const;
    QString FormatShown(double aMS) const;

    std::string fHiveName;
    std::vector<TColor> FColors;
    std::vector<int> FBrushes;
    std::unique_ptr<TGroupWindClasses> FGroupWindClasses;
    QString FName;
    bool fIsRain = false;
    bool fLock = false;
    int fHelpContext = 50600;

    QTableWidget* StringGrid = nullptr;
    QGroupBox* grpUnits = nullptr;
    QRadioButton* rbMS = nullptr;
    QRadioButton* rbKnots = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnDelete = nullptr;
};

// "Select Class Configuration": pick one of the named configurations (and delete stored ones).
//     TGroupWindClassesForm dlg(parent);
//     dlg.SetGroups(&groups);
//     if (dlg.exec() == QDialog::Accepted) index = dlg.SelectedIndex();
class TGroupWindClassesForm : public QDialog {
    Q_OBJECT
public:
    explicit TGroupWindClassesForm(QWidget* parent = nullptr);

    void SetGroups(TGroupWindClasses* aGroups);
    // Index of the selected configuration in the list, -1 when none.
    int SelectedIndex() const;
    void SelectIndex(int aIndex);
    // "&Delete": removes the selected configuration (never the first, built-in one).
    void DeleteSelected();
    int RowCount() const;
    QString RowText(int aRow, int aCol) const;
    bool CanSelect() const;
    bool CanDelete() const;

signals:
    void HelpRequested(int aHelpContext);

private:
    void UpdateButtons();
    TGroupWindClasses* FGroupWindClasses = nullptr;
    QTreeWidget* lvGroup = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSelect = nullptr;
};

// "Specify Name for Class Configuration": a new name, unique among the configurations (letter case aside).
class TInputNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputNameForm(QWidget* parent = nullptr);

    void SetGroups(TGroupWindClasses* aGroups) { FGroupWindClasses = aGroups; }
    QString Name() const;
    void SetName(const QString& aName);
    bool CanAccept() const;
    // False (with the warning shown) when the name is taken.
    bool CheckName();
    void accept() override;

signals:
    void HelpRequested(int aHelpContext);

protected:
    virtual void ShowMessage(const QString& aText, QMessageBox::Icon aIcon = QMessageBox::Warning);

private:
    TGroupWindClasses* FGroupWindClasses = nullptr;
    QLineEdit* edName = nullptr;
    QPushButton* btnOk = nullptr;
};
