// The error window: a met file line by line, numbered, with the lines its reader rejected in red, a list
// of them with their line numbers and reasons, and buttons that jump between them.
#pragma once

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QWidget;
class TErrorLinesModel;

// What the window holds of a file at most, so that a file of any size, or one endless line, cannot exhaust
// memory here: the first characters of each line, the first lines of the files, and the first characters
// in all. Lines beyond are still counted, and their errors listed.
constexpr int kErrorWindowLineChars = 4096;
constexpr int kErrorWindowLines = 1000000;
constexpr qsizetype kErrorWindowChars = qsizetype(64) * 1024 * 1024;

class TErrorWindow : public QDialog {
    Q_OBJECT
public:
    explicit TErrorWindow(QWidget* parent = nullptr);
    ~TErrorWindow() override;

    // Reads the file into the grid, tabs shown as one blank each. Raises Exception when it cannot be read.
    void LoadFile(const std::string& FName);
    // The files one after the other; line numbers run on.
    void LoadFiles(const std::vector<std::string>& aFiles);
    // Marks 1-based line aLineNo as an error line with its message (may be empty).
    void AddError(int aLineNo, const QString& ErrorMsg);
    // Enables the buttons for row aLineNo (0-based) and shows the message of an error row.
    void AdjustButtons(int aLineNo);
    // Totals, buttons, then the first error line selected and scrolled into view.
    void SetAppearaence();

    int RowCount() const;
    // Lines of the files read, also those beyond what is shown.
    qint64 TotalLines() const { return fTotalLines; }
    QString TotalText() const;
    void SetRowCount(int aCount) { fExpectedRows = aCount; }
    // Error records of the file that are counted but were not kept, so cannot be marked; said beside the
    // count of the marked ones.
    void SetNotKept(int aCount) { fNotKept = aCount; }
    QString LabelCaption_Errors() const;
    void SetLabelCaption_Errors(const QString& aCaption);

    void btnNextClick();
    void btnPrevClick();

    int CurrentRow() const;
    QString LineText(int aRow) const;
    bool IsErrorRow(int aRow) const;
    QString ShownError() const; // text of the error panel, empty when hidden
    // The list of bad lines as shown: "Line N: reason" each, in the order they were added.
    QStringList ErrorListTexts() const;
    QPushButton* NextButton() const { return btnNext; }
    QPushButton* PrevButton() const { return btnPrev; }
    QTableView* Grid() const { return StringGrid1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SelectRow(int aRow);
    void FitLineColumn();

    TErrorLinesModel* fModel;
    QTableView* StringGrid1;
    QLabel* laTotal;
    QLabel* laError;
    QLabel* Label2;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QWidget* pnlError;
    QLabel* labError;
    QListWidget* lstErrors;
    std::vector<int> FErrors;
    QStringList FErrorMsg;
    int fExpectedRows = 0;
    int fNotKept = 0;
    int fLongestLine = 0; // pixels: the line column is never narrower, the rest is scrolled to
    qint64 fTotalLines = 0;
    qsizetype fShownChars = 0;
    bool fCapped = false; // the shown lines reached a bound: further lines are counted, not kept
};
