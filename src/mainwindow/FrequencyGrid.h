// The two frequency grids of the window ("Frequency Count" and "Frequency Distribution"). They show the
// texts the frequency table computes; row 0 of the table is the header, rows 1.. the grid rows.
#pragma once

#include "reports/FrequencyTable.h"

#include <QTableWidget>

class QMenu;
class QAction;
class TWrapHeaderView;

// Background of the totals column and of the summary rows.
inline const QColor kTotalsCellColor(240, 251, 255);

class TFrequencyGridWidget : public QTableWidget {
    Q_OBJECT
public:
    TFrequencyGridWidget(TFrequencyGrid aKind, QWidget* parent = nullptr);

    TFrequencyGrid Kind() const { return fKind; }
    // Layout, header and every cell from the table.
    void Fill(const TFrequencyTable& aTable);
    // Empties every value cell; labels and header stay.
    void ClearValues();
    // Text of cell (aCol, aRow) with row 0 the header row, as the reports number them.
    QString CellText(int aCol, int aRow) const;
    int GridRowCount() const { return rowCount() + 1; }
    // Every row, header included, as the CSV export writes them.
    TGridTexts Texts() const;
    // Column widths from the client width (3 %, 20 %, the classes share 77 %, the rest to "Total").
    void FitFrequencyGridColumns();
    // Check marks of the pop-up menu of header cell (1, 0).
    void SetDegrees(bool aDegrees);
    QMenu* DirectionMenu() const { return fMenu; }

signals:
    // "&Degrees" (true) or "&Compass Points" (false) chosen in the pop-up menu.
    void directionLabelsChosen(bool degrees);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TFrequencyGrid fKind;
    int fClasses = 0;
    TWrapHeaderView* fHeader;
    QMenu* fMenu;
    QAction* fDegrees;
    QAction* fCompass;
};
