// The "Meteorological Data File(s)" box of the main window: the list of met files, the line of warnings below
// it, its buttons and its context menu. It owns these widgets and says what the user asked for; what becomes
// of the run is the window's to decide, as adding or removing a file changes every other part of it.
#pragma once

#include "mainwindow/FileListGrid.h"

#include <QGroupBox>

#include <vector>

class QLabel;
class QPushButton;
struct TMetFileEntry;

class TFileListPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TFileListPanel(QWidget* aParent = nullptr);

    TMetFileGrid* Grid() const { return StringGrid1; }
    QLabel* WarningsLabel() const { return lblFileWarnings; }

    // The selected row, -1 for none.
    int CurrentRow() const;
    // Whether the last press in the list was on the error column (a double click there shows the errors).
    bool ErrorColumnPressed() const;
    // Whether the row shows no bad lines.
    bool ShowsNoErrors(int aRow) const;

    void AddFile(const TMetFileEntry& aEntry);
    void RemoveFile(int aRow);
    // Rebuilds the rows from the run's files when they no longer match them (after an error).
    void SyncWith(const std::vector<TMetFileEntry>& aFiles);
    void RefreshErrorCounts(const std::vector<TMetFileEntry>& aFiles);
    // No rows and no warnings.
    void ClearFiles();
    // Hours read twice, stations mixed: shown below the list, hidden when empty.
    void SetWarnings(const QString& aText);
    // Preview, Remove and Clear All need a listed file.
    void SetLoaded(bool aLoaded);

signals:
    void AddRequested();
    void PreviewRequested();
    void RemoveRequested();
    void ClearRequested();
    void ErrorsRequested();

private:
    TMetFileGrid* StringGrid1 = nullptr;
    QLabel* lblFileWarnings = nullptr;
    QPushButton* btnMetFile = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnClear = nullptr;
};
