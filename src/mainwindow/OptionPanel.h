// The option row at the top of the main window: what is shown (wind speed, stability or dispersion class,
// rain rate, with the class and precipitation lists of dispersion-class files), the number of sectors, the
// speed classes button, the unit and the orientation. It owns these widgets and says what the user chose;
// the run keeps the settings, and the window decides what a choice does (a re-read, or only a new
// presentation of the same counts) and tells the panel what to show.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TOptionPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOptionPanel(QWidget* aParent = nullptr);

    // The unit and orientation chosen. In precipitation mode neither speed unit is checked.
    bool Knots() const;
    bool MetresPerSecond() const;
    // The speed unit chosen, also in precipitation mode (the one the mode will give back): m/s or knots.
    bool SpeedInMetresPerSecond() const;
    bool FlowVector() const;
    void SetKnots(bool aKnots);

    // The sector count chosen, 0 when the list shows none.
    int SectorCount() const;
    // The list's position, as kept in the settings (-1: none).
    int SectorIndex() const;
    void SetSectorIndex(int aIndex);
    // Shows aCount, adding it in order when the list does not offer it (a sector set of the user's own).
    void SelectSectorCount(int aCount);

    // Which display button is checked, and which of them may be chosen.
    void SetDisplayType(int aDisplayType);
    void SetDisplayChoices(bool aStability, bool aRainRateShown, bool aRainRate);
    // The stability list for dispersion time series, the dispersion list for statistics files, the
    // precipitation list when a statistics file names more than one precipitation block.
    void ShowClassLists(bool aTimeSeries, bool aStatistics);
    // What a file's format decides: files counted in dispersion classes have no speed classes to edit, and
    // their class list starts on "Total".
    void ShowFormat(bool aTimeSeries, bool aStatistics);
    // The captions of the tables: "STABILITY CLASS <choice>" of a time series, "Dispersion Class <choice>"
    // of a statistics file.
    QString StabilityCaption() const;
    QString DispersionCaption() const;
    // The precipitation blocks of a statistics file, followed by "Total", which is selected.
    void SetPrecipitations(const QStringList& aNames);
    void ClearPrecipitations();

    // The speed units give way to "mm/hr" in precipitation mode; leaving it brings back the unit chosen
    // before.
    void ShowRainUnits(bool aRainUse);
    // "Wind Classes [n]..." or "Rain Rate Classes [n]...".
    void SetClassesCaption(bool aRainUse, int aCount);
    void SetRainTips(bool aRainUse);
    void SetClassesEnabled(bool aEnabled);
    // Units and orientation can be chosen once a file is listed.
    void SetFileListed(bool aListed);
    // As with no file listed: direction, both class lists on "Total", no precipitation list.
    void Clear();

    QComboBox* WindDirList() const { return cbWindDir; }
    QRadioButton* KnotsButton() const { return rbKnots; }
    QRadioButton* MetresButton() const { return rbMS; }
    QRadioButton* FlowVectorButton() const { return rbFlowVector; }
    QPushButton* ClassesButton() const { return btnWindClasses; }
    QComboBox* StabilityList() const { return cbxStabilityClasses; }
    QComboBox* DispersionList() const { return cbxDispersionClasses; }
    QComboBox* PrecipitationList() const { return cbxPrecipitation; }

signals:
    void DisplayChosen(int aDisplayType);
    void UnitChosen();
    void OrientationChosen();
    void SectorsChosen();
    void ClassesRequested();
    // A class of the time series' list or of the statistics list, as the run's class index (7: "Total").
    void StabilityClassChosen(int aRunClass);
    void DispersionClassChosen(int aRunClass);
    // A precipitation block of the list, by its position ("Total" last).
    void PrecipitationChosen(int aIndex);
    void HelpRequested();

private:
    QGroupBox* grpDisplay = nullptr;
    QRadioButton* rbWindSpeed = nullptr;
    QRadioButton* rbStability = nullptr;
    QRadioButton* rbRainRate = nullptr;
    QButtonGroup* grpDisplayButtons = nullptr;
    QLabel* lblPrecipitation = nullptr;
    QComboBox* cbxPrecipitation = nullptr;
    QComboBox* cbWindDir = nullptr;
    QLabel* lblDispersion = nullptr;
    QComboBox* cbxStabilityClasses = nullptr;
    QComboBox* cbxDispersionClasses = nullptr;
    QPushButton* btnWindClasses = nullptr;
    QGroupBox* grpUnits = nullptr;
    QRadioButton* rbKnots = nullptr;
    QRadioButton* rbMS = nullptr;
    QRadioButton* rbMMHR = nullptr;
    QGroupBox* grpOrientation = nullptr;
    QRadioButton* rbDirection = nullptr;
    QRadioButton* rbFlowVector = nullptr;
    bool fRainUnits = false;
    bool fKnotsBeforeRain = true; // the speed unit to return to after precipitation mode
};
