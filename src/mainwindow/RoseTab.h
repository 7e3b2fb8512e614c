// The "Wind Rose" tab of the main window: the title above the rose, the rose kept square and centred, its legend
// in a column of its own, and the buttons beside them (zoom, options, print, export). It owns these widgets
// and says what the user asked for; the window draws the rose and runs the commands.
#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class TDrawSpace2DControl;
class TWindRoseDrawing;

class TRoseTab : public QWidget {
    Q_OBJECT
public:
    // aRose: the drawing the tab shows (not owned).
    explicit TRoseTab(TWindRoseDrawing& aRose, QWidget* aParent = nullptr);

    void SetTitle(const QString& aText);
    // Shows the rose as last drawn, the legend as wide as the tab's height lets it.
    void Repaint();
    QPushButton* ExportButton() const { return btnExportKml; }
    QPushButton* OptionsButton() const { return btnOptions; }

    // Where the "Roses by" choice puts its grid of roses (beside the rose, in the row) and its list (in the
    // column of buttons): see TRosePeriods.
    QWidget* RoseArea() const { return fRoseArea; }
    QWidget* Legend() const;
    QBoxLayout* Row() const { return fRow; }
    QBoxLayout* Side() const { return fSide; }

signals:
    void ZoomInRequested();
    void ZoomOutRequested();
    void OptionsRequested();
    void PrintRequested();
    void ExportRequested();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FitLegend();
    static constexpr int kLegendWidth = 150;

    TWindRoseDrawing& fRose;
    QLabel* pnlPlotTitle = nullptr;
    QWidget* fRoseArea = nullptr;
    TDrawSpace2DControl* DrawSpace2D1 = nullptr;
    TDrawSpace2DControl* DrawSpace2D2 = nullptr;
    QPushButton* btnOptions = nullptr;
    QPushButton* btnExportKml = nullptr;
    QBoxLayout* fRow = nullptr;
    QBoxLayout* fSide = nullptr;
};
