// A frequency table tab of the main window ("Frequency Count", "Frequency Distribution"): the caption above
// the table, the CSV export button, the "% On"/"% Off" choice of the distribution, and the table. It owns
// these widgets and says what the user asked for; the window fills the table and runs the commands.
#pragma once

#include "mainwindow/FrequencyGrid.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class TFrequencyTab : public QWidget {
    Q_OBJECT
public:
    // aDistribution: the distribution's tab, with the percentage choice.
    explicit TFrequencyTab(bool aDistribution, QWidget* aParent = nullptr);

    TFrequencyGridWidget* Grid() const { return fGrid; }
    // The "% On"/"% Off" list of the distribution; null on the count's tab.
    QComboBox* PercentList() const { return cbMode; }
    bool PercentOn() const;
    void SetPercentOn(bool aOn);

    QString Caption() const;
    void SetCaption(const QString& aText);
    // The export and the percentage choice need a listed file.
    void SetLoaded(bool aLoaded);

signals:
    void ExportRequested();
    void PercentChosen();
    void DirectionLabelsChosen(bool aDegrees);

private:
    QLabel* pnlCaption = nullptr;
    QComboBox* cbMode = nullptr;
    QPushButton* btnExport = nullptr;
    TFrequencyGridWidget* fGrid = nullptr;
};
