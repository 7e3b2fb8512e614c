// The Comparison tab: the files listed in the window are set A, "Compare with..." chooses the files of set
// B. Both are counted with the window's options (sectors, classes, days, hours, years, display, unit,
// orientation) in accumulators of their own, so the other tabs stay as they are; every change of an
// option counts them again when the tab is shown. The tab shows both roses on one scale with the
// direction outlines (TComparisonSheet) and the figures of the comparison, and prints and exports like
// the rose.
#pragma once

#include "engine/ProcessingRun.h"
#include "reports/DataSetComparison.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TComparisonSheet;
class TFrequencyTable;
class TKavrelTable;
class WRData;

// Paints the comparison sheet as large as fits, centred.
class TComparisonSheetView : public QWidget {
public:
    explicit TComparisonSheetView(QWidget* parent = nullptr);
    void SetSheet(TComparisonSheet* aSheet);
    // The message shown instead of a sheet.
    void SetMessage(const QString& aText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TComparisonSheet* fSheet = nullptr;
    QString fMessage;
};

class TComparisonView : public QObject, private TRunMessages {
public:
    explicit TComparisonView(TKavrelTable& aWindow);
    ~TComparisonView() override;

    QWidget* Tab() const { return fTab; }

    // "Compare with...": the file dialog, then the files chosen become set B.
    void ChooseSetB();
    // Set B as the given files (replacing any), counted at once; the files that cannot be read are said.
    void SetFilesB(const QStringList& aFiles);
    void ClearSetB();
    const QStringList& FilesB() const { return fFilesB; }
    void SetConcurrent(bool aConcurrent);
    bool Concurrent() const;

    // An option or the file list changed: counted again now when the tab is shown, else when it is.
    void Invalidate();
    // Counts both sets again if anything changed since the last count.
    void Refresh();

    // The comparison as last counted; null without set B or without files in the window.
    const TDataSetComparison* Comparison() const { return fComparison ? &*fComparison : nullptr; }
    TComparisonSheet* Sheet() const { return fSheet.get(); }
    QString FiguresText() const;
    QLabel* StatusLabel() const { return fStatus; }
    TComparisonSheetView* SheetView() const { return fView; }

    // Print and export, as File > Print and the picture commands do for the rose.
    void PrintTo(QPrinter& aPrinter);
    void ExportPicture(const std::string& aFileName, int aWidth);

private:
    bool Shown() const;
    void Recount();
    void UpdateControls();
    // TRunMessages: what reading says goes below the sheet, and to a message box while files are chosen.
    void ShowError(const std::string& aText) override;

    TKavrelTable& fWindow;
    QWidget* fTab = nullptr;
    TComparisonSheetView* fView = nullptr;
    QPlainTextEdit* fFigures = nullptr;
    QLabel* fStatus = nullptr;
    QLabel* fSetBLabel = nullptr;
    QCheckBox* fConcurrent = nullptr;
    QPushButton* fCompareButton = nullptr;
    QPushButton* fClearButton = nullptr;
    QPushButton* fPrintButton = nullptr;
    QPushButton* fExportButton = nullptr;

    QStringList fFilesB;
    bool fStale = true;
    bool fPending = false;
    bool fSayErrors = false; // while the user's choice is read: a message box
    QStringList fMessages;

    std::unique_ptr<WRData> fDataA, fDataB;
    std::unique_ptr<TProcessingRun> fRunA, fRunB;
    TSetHours fHoursA, fHoursB;
    std::optional<TDataSetComparison> fComparison;
    std::unique_ptr<TComparisonSheet> fSheet;
};
