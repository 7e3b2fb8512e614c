#pragma once
// "Import Surface Data from Excel": choose a workbook, tell which column holds which observation, check
// the choices and write a SAMSON file, with the workbook and the written records in two views.

#include "readers/sheets/ImportExcel2Samson.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QTabWidget;
class TPreviewModel;
class TSheetModel;
class TStationInfoFrame;

class TImportExcel2SamsonForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportExcel2SamsonForm(QWidget* parent = nullptr);
    ~TImportExcel2SamsonForm() override;

    // Fills the field grid: the seven fields of a wind import and the time stamp that can stand for the first
    // four (all fields are not offered here).
    void InitGrid(bool aAllFields);

    // Loads the workbook as choosing it in the Excel box does; false (after the message) when it cannot.
    bool LoadWorkbook(const QString& aFileName);
    // The "&Import" button.
    void btnImportClick();

    // The choices as the worker takes them.
    TImportSettings Settings() const;
    // Column letters of a field row; empty removes the assignment. The same letters leave the other rows.
    void SetColumn(TImportField aField, const QString& aLetters);
    void SetUnit(TImportField aField, int aCode);
    void SetMissingIndicator(TImportField aField, const QString& aText);

    // Runs the "Set" buttons with the workbook view's current cell.
    void btnSetFirstClick();
    void btnSetLastClick();

    QLineEdit* ExcelFileBox() const { return edtExcelFile; }
    QLineEdit* SamsonFileBox() const { return edtSamsonFile; }
    QSpinBox* FirstRowBox() const { return seFirstRow; }
    QSpinBox* LastRowBox() const { return seLastRow; }
    QTableWidget* FieldGrid() const { return DataGrid; }
    QTableView* WorkbookView() const { return fSheetView; }
    QTableView* PreviewView() const { return fPreviewView; }
    QTabWidget* FieldPages() const { return fFieldPages; }
    QTabWidget* ViewPages() const { return fViewPages; }
    TStationInfoFrame* StationFrame() const { return fStation; }
    const TPreviewModel* Preview() const { return fPreviewModel; }
    const TWorkSheet* Sheet() const { return fSheet.get(); }

    // Field menu of the workbook view for the selected whole column (nullptr when none is selected).
    QMenu* CreateFieldMenu(QWidget* parent);

private:
    void BuildControls();
    void ClearWorkbook();
    void ExcelBrowseClick();
    void SamsonBrowseClick();
    void DataGridEdited(int row, int column);
    void SelectSheetCell(int aRow, int aCol);
    void ShowError(const std::string& aText);
    int ActiveSheetRow() const;

    QLineEdit* edtExcelFile = nullptr;
    QLineEdit* edtSamsonFile = nullptr;
    QSpinBox* seFirstRow = nullptr;
    QSpinBox* seLastRow = nullptr;
    QTableWidget* DataGrid = nullptr;
    QTabWidget* fFieldPages = nullptr;
    QTabWidget* fViewPages = nullptr;
    TStationInfoFrame* fStation = nullptr;
    QTableView* fSheetView = nullptr;
    QTableView* fPreviewView = nullptr;
    TSheetModel* fSheetModel = nullptr;
    TPreviewModel* fPreviewModel = nullptr;
    std::unique_ptr<TWorkSheet> fSheet;
    bool FAllFields = false;
    bool fUpdatingGrid = false;
};

// The main window's "&Import from Excel..." command: the dialog, shown modally.
void ImportFromExcel(QWidget* aParent);
