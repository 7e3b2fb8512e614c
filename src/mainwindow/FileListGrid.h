// The file list of the "Met Data Information" tab: one row per listed met file with its station, first
// and last date, path, error count and format, and the error button in the header of the error column.
#pragma once

#include <QFontMetrics>
#include <QTableWidget>

class QToolButton;
class TWrapHeaderView;

// A path too wide for aWidth pixels with whole folder names replaced by "..." from the left
// ("/data/met/2001/a.sam" -> ".../met/2001/a.sam" -> ".../2001/a.sam" -> ".../a.sam"); the text is
// returned as it is when it fits or when no folder is left to drop.
QString ShortenPath(const QString& aText, const QFontMetrics& aMetrics, int aWidth);

enum TFileListColumn { flcStation, flcStartDate, flcEndDate, flcPath, flcErrors, flcFormat, flcCount };

class TMetFileGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TMetFileGrid(QWidget* parent = nullptr);

    void AddFileRow(const QStringList& aCells);
    void SetErrorCount(int aRow, const QString& aCount);
    QString Cell(int aRow, int aColumn) const;
    // The path column takes the width the other columns leave.
    void FitPathColumn();
    QToolButton* ErrorButton() const { return fErrorButton; }
    // Column of the last mouse press in the list, -1 before any.
    int LastPressColumn() const { return fLastPressColumn; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PlaceErrorButton();

    TWrapHeaderView* fHeader;
    QToolButton* fErrorButton;
    int fLastPressColumn = -1;
};
