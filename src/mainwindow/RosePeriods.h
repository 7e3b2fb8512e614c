// The "Roses by" choice of the Wind Rose tab: the whole period (the single rose) or a grid of roses, one per
// season, month, hour band or year, counted in the same pass as the whole period. The grid takes the rose's
// place; copying and exporting the rose then copy and export the grid.
#pragma once

#include "engine/PeriodSplit.h"

#include <QObject>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QComboBox;
class TKavrelTable;
class TRoseGrid;

// Paints a grid of roses as large as fits, centred.
class TRoseGridView : public QWidget {
public:
    explicit TRoseGridView(QWidget* parent = nullptr);
    void SetGrid(TRoseGrid* aGrid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRoseGrid* fGrid = nullptr;
};

class TRosePeriods : public QObject {
public:
    // Adds the choice to aSide and the grid view beside aRoseArea in aRow. The grid has a legend of its own
    // with each panel's calms: aRoseLegend, the single rose's legend with the whole run's, is hidden with the
    // rose.
    TRosePeriods(TKavrelTable& aWindow, QWidget* aRoseArea, QWidget* aRoseLegend, QBoxLayout* aRow,
                 QBoxLayout* aSide);
    ~TRosePeriods() override;

    // A grid is shown instead of the single rose.
    bool Active() const;
    TPeriodKind Kind() const;
    // Chooses the periods (as the user does with the list) and counts again.
    void Choose(TPeriodKind aKind);
    // Rebuilds the grid from the run's periods; called whenever the rose is rebuilt.
    void Redraw();
    // Zoom In and Zoom Out of the tab while the grid is shown.
    void ZoomIn();
    void ZoomOut();

    TRoseGrid* Grid() const { return fGrid.get(); }
    QComboBox* Choice() const { return fChoice; }
    TRoseGridView* View() const { return fView; }

private:
    void ChoiceChanged(int aIndex);

    TKavrelTable& fWindow;
    QWidget* fRoseArea;
    QWidget* fRoseLegend;
    QComboBox* fChoice = nullptr;
    TRoseGridView* fView = nullptr;
    std::unique_ptr<TRoseGrid> fGrid;
};
