// "Wind Rose Options" ("Rain Rose Options" for rain data): the class colours and brushes, the petals,
// the ring scaling, the grid and labels and the resultant vector, over TWindRoseOptions.
//
// Usage from the main window ("Options..." of the Wind Rose tab):
//     TColorsForm dlg(GlobalWindRoseOptions, AppName().GetUserSettingsName(), this);
//     dlg.SetParams(GlobalWindData->GetTotalRecords(true), GlobalWindData->GetMaxAllDir());
//     dlg.SetClassTitle("WIND SPEED (m/s)");          // the legend's class-type title
//     dlg.SetClassCaptions(captions);                 // one per class row
//     if (rainData) dlg.SetRainControls();
//     dlg.LoadWindClasses(display == 1 ? 7 : CurrentWindClasses.Count);
//     connect(&dlg, &TColorsForm::ReDrawRequested, this, [this] { ReDraw(true); }); // "&Apply"
//     if (dlg.exec() == QDialog::Accepted) ReDraw(true);
// OK saves the class colours (with the current class set) and the options to the user settings; Cancel
// saves nothing, but what an earlier Apply changed stays in effect.
#pragma once

#include "graphics/RosePlotOptions.h"

#include <QDialog>
#include <QMessageBox>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class TColorsForm : public QDialog {
    Q_OBJECT
public:
    TColorsForm(TWindRoseOptions& aOptions, const std::string& aHiveName, QWidget* parent = nullptr);

    // Records including erroneous ones, and the largest direction total: the scaling defaults.
    void SetParams(int aTotal, int aMax);
    void SetClassTitle(const QString& aTitle);
    void SetClassCaptions(const QStringList& aCaptions);
    void SetRainControls();
    // One row per class with the colours and brushes of CurrentWindClasses.
    void LoadWindClasses(int aCount);

    // Tab "Colors && Brushes".
    int RowCount() const { return int(fRows.size()); }
    const TRoseClassRow& Row(int aRow) const { return fRows.at(size_t(aRow)); }
    void SetRowColor(int aRow, TGraphColor aColor);
    void SetRowBrush(int aRow, int aBrush);
    void ClearRow(int aRow); // "Clear Color in Selected Row"
    void ChoosePalette(int aIndex);
    int PaletteIndex() const; // -1 when the box shows nothing
    void InvertColors();
    void InterpolateColors();
    int DefaultPercent() const;
    int DefaultCount() const;

    // Controls the validation looks at (tests set them as a user would).
    QCheckBox* GridShowBox() const { return chkGridShow; }
    QCheckBox* LabelShowBox() const { return chkLabelShow; }
    QCheckBox* VectorShowBox() const { return chkVectorShow; }
    QComboBox* FontNameBox() const { return cmbFontName; }
    QComboBox* FontSizeBox() const { return cmbFontSize; }
    QComboBox* FontStyleBox() const { return cmbFontStyle; }
    QComboBox* GridSectorsBox() const { return cmbGridSectors; }
    QSpinBox* GridWidthBox() const { return spnGridWidth; }
    QComboBox* GridStyleBox() const { return cmbGridStyle; }
    QSpinBox* VectorWidthBox() const { return spnVectorWidth; }
    QComboBox* VectorStyleBox() const { return cmbVectorStyle; }
    QComboBox* PetalSizeBox() const { return cmbPetalSize; }
    QRadioButton* PetalUserDefined() const { return rbPetalUser; }
    QRadioButton* ScalingButton(int aMode) const; // rsAuto, rsPercentage, rsCount
    QSpinBox* PercentBox() const { return spnPercent; }
    QSpinBox* CountBox() const { return spnCount; }
    QTabWidget* Tabs() const { return pcOptions; }

    // "&Apply": interpolates, copies the rows into the class colours, validates, copies every control into
    // the options and asks for a redraw. False (message shown, tab switched) keeps everything else.
    bool Apply();
    void accept() override;

signals:
    void ReDrawRequested();

protected:
    virtual void ShowMessage(const QString& aText, QMessageBox::Icon aIcon = QMessageBox::Warning);
    virtual bool ChooseColor(TGraphColor& aColor);

private:
    void LoadOptions();
    void RefreshRows();
    void UpdateEnabled();
    bool Fail(QWidget* aFocus, const QString& aText);
    void GridWidthChanged();
    void GridStyleChanged();
    void VectorWidthChanged();
    void VectorStyleChanged();

    TWindRoseOptions& fOptions;
    std::string fHiveName;
    std::vector<TRoseClassRow> fRows;
    QStringList fCaptions;
    int fTotal = 0;
    int fMax = 0;
    TGraphColor fGridColor = 0;
    TGraphColor fFontColor = 0;
    TGraphColor fVectorColor = 0;
    bool fLoading = false;

    QTabWidget* pcOptions = nullptr;
    QWidget* tsColors = nullptr;
    QWidget* tsGrid = nullptr;
    QWidget* tsVector = nullptr;
    QTableWidget* grdColors = nullptr;
    QComboBox* cmbPalette = nullptr;
    QRadioButton* rbPetalUniform = nullptr;
    QRadioButton* rbPetalUser = nullptr;
    QComboBox* cmbPetalSize = nullptr;
    QButtonGroup* grpScaling = nullptr;
    QSpinBox* spnPercent = nullptr;
    QSpinBox* spnCount = nullptr;
    QPushButton* btnPercentDefault = nullptr;
    QPushButton* btnCountDefault = nullptr;
    QCheckBox* chkGridShow = nullptr;
    QComboBox* cmbGridSectors = nullptr;
    QSpinBox* spnGridWidth = nullptr;
    QComboBox* cmbGridStyle = nullptr;
    QPushButton* btnGridColor = nullptr;
    QCheckBox* chkLabelShow = nullptr;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QComboBox* cmbFontStyle = nullptr;
    QPushButton* btnFontColor = nullptr;
    QCheckBox* chkVectorShow = nullptr;
    QSpinBox* spnVectorWidth = nullptr;
    QComboBox* cmbVectorStyle = nullptr;
    QPushButton* btnVectorColor = nullptr;
    QLabel* lblTip = nullptr;
};
