/*
 * Builds the main window's option row and translates user clicks into its signals, while the
 * window drives what is shown through the setters. The widgets are made once in the constructor.
 * Only user actions emit signals: `clicked`, `idClicked` and `activated` fire on the user's
 * choice, so the setters (`SetKnots`, `SetSectorIndex`, `SetDisplayType`, `Clear`) change the
 * panel without emitting anything. `fRainUnits` and `fKnotsBeforeRain` carry the speed unit across
 * precipitation mode, so `ShowRainUnits` and `SpeedInMetresPerSecond` depend on each other.
 */
#include "mainwindow/OptionPanel.h"

#include "mainwindow/MainWindowShared.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace KavrelMain;

namespace {

// The run's index of "Total"; the statistics list has no "Unknown" before it.
constexpr int kTotalClass = 7;

} // namespace

TOptionPanel::TOptionPanel(QWidget* aParent) : QWidget(aParent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);

    grpDisplay = new QGroupBox(QStringLiteral("Display"));
    auto* display = new QGridLayout(grpDisplay);
    rbWindSpeed = new QRadioButton(QStringLiteral(" Wind Speed"));
    rbStability = new QRadioButton(QStringLiteral(" Stability Class"));
    rbRainRate = new QRadioButton(QStringLiteral(" Rain Rate"));
    grpDisplayButtons = new QButtonGroup(this);
    // The button ids are the display types that `DisplayChosen` reports and `SetDisplayType`
    // accepts: 0 wind speed, 1 stability, 2 rain rate.
    grpDisplayButtons->addButton(rbWindSpeed, 0);
    grpDisplayButtons->addButton(rbStability, 1);
    grpDisplayButtons->addButton(rbRainRate, 2);
    rbWindSpeed->setChecked(true);
    auto* radios = new QVBoxLayout;
    radios->addWidget(rbWindSpeed);
    radios->addWidget(rbStability);
    radios->addWidget(rbRainRate);
    display->addLayout(radios, 0, 0, 3, 1);

    auto* windDirLabel = new QLabel(QStringLiteral(" Wind Directions:"));
    cbWindDir = new QComboBox;
    // Each item's text is the sector count itself, so `SectorCount` reads the number back from the
    // text, and items added later by `SelectSectorCount` work the same way.
    for (int n : kWindDirItems)
        cbWindDir->addItem(QString::number(n));
    cbWindDir->setStatusTip(QStringLiteral("Number of wind direction sectors"));
    display->addWidget(windDirLabel, 0, 1);
    display->addWidget(cbWindDir, 0, 2);
    btnWindClasses = new QPushButton;
    btnWindClasses->setStatusTip(QStringLiteral("Edit the wind speed classes"));
    display->addWidget(btnWindClasses, 1, 1, 1, 2);
    lblDispersion = new QLabel(QStringLiteral("Dispersion Class"));
    cbxStabilityClasses = new QComboBox;
    // The stability list follows the run's class order, including "Unknown" at 6 and "Total" at 7,
    // so its index is the run class. The dispersion list lacks "Unknown", so only its first six
    // positions match.
    for (const char* c : kTimeSeriesClasses)
        cbxStabilityClasses->addItem(QString::fromLatin1(c));
    cbxDispersionClasses = new QComboBox;
    for (const char* c : kStatisticsClasses)
        cbxDispersionClasses->addItem(QString::fromLatin1(c));
    display->addWidget(lblDispersion, 2, 1);
    auto* classLists = new QHBoxLayout;
    classLists->addWidget(cbxStabilityClasses);
    classLists->addWidget(cbxDispersionClasses);
    display->addLayout(classLists, 2, 2);
    lblPrecipitation = new QLabel(QStringLiteral("Precipitation:"));
    // Starts empty; `SetPrecipitations` fills it per file.
    cbxPrecipitation = new QComboBox;
    display->addWidget(lblPrecipitation, 0, 3);
    display->addWidget(cbxPrecipitation, 1, 3);
    row->addWidget(grpDisplay);

    grpUnits = new QGroupBox(QStringLiteral("Units"));
    auto* units = new QVBoxLayout(grpUnits);
    rbKnots = new QRadioButton(QStringLiteral("Knots"));
    rbMS = new QRadioButton(QStringLiteral("m/s"));
    rbMMHR = new QRadioButton(QStringLiteral("mm/hr"));
    // The three unit buttons share the group box as parent, so Qt's auto-exclusivity keeps at most
    // one checked. "mm/hr" stays hidden until `ShowRainUnits(true)`.
    rbKnots->setChecked(true);
    units->addWidget(rbKnots);
    units->addWidget(rbMS);
    units->addWidget(rbMMHR);
    units->addStretch();
    rbMMHR->hide();
    row->addWidget(grpUnits);

    grpOrientation = new QGroupBox(QStringLiteral("Orientation"));
    auto* orientation = new QVBoxLayout(grpOrientation);
    rbDirection = new QRadioButton(QStringLiteral("Direction (blowing from)"));
    rbFlowVector = new QRadioButton(QStringLiteral("Flow Vector (blowing to)"));
    rbDirection->setChecked(true);
    orientation->addWidget(rbDirection);
    orientation->addWidget(rbFlowVector);
    orientation->addStretch();
    // Stretch factor 1: the orientation box takes the row's spare width.
    row->addWidget(grpOrientation, 1);

    auto* help = new QToolButton;
    help->setText(QStringLiteral("?"));
    help->setStatusTip(QStringLiteral("Help"));
    row->addWidget(help, 0, Qt::AlignTop);

    connect(grpDisplayButtons, &QButtonGroup::idClicked, this, &TOptionPanel::DisplayChosen);
    connect(rbKnots, &QRadioButton::clicked, this, &TOptionPanel::UnitChosen);
    connect(rbMS, &QRadioButton::clicked, this, &TOptionPanel::UnitChosen);
    connect(rbDirection, &QRadioButton::clicked, this, &TOptionPanel::OrientationChosen);
    connect(rbFlowVector, &QRadioButton::clicked, this, &TOptionPanel::OrientationChosen);
    // `activated` comes only from the user, so programmatic index changes never emit
    // `SectorsChosen`.
    connect(cbWindDir, &QComboBox::activated, this, [this](int) { emit SectorsChosen(); });
    connect(btnWindClasses, &QPushButton::clicked, this, &TOptionPanel::ClassesRequested);
    // Passed through unchanged, since this list's positions are the run's class indices.
    connect(cbxStabilityClasses, &QComboBox::activated, this, &TOptionPanel::StabilityClassChosen);
    // With seven entries, choosing "Total" at index 6 emits 7. Indices 0 to 5 pass unchanged, so
    // the run's "Unknown" (6) is never sent from this list.
    connect(cbxDispersionClasses, &QComboBox::activated, this, [this](int aIndex) {
        // The statistics list has no "Unknown": its "Total" is the run's "Total".
        emit DispersionClassChosen(aIndex == cbxDispersionClasses->count() - 1 ? kTotalClass : aIndex);
    });
    connect(cbxPrecipitation, &QComboBox::activated, this, &TOptionPanel::PrecipitationChosen);
    connect(help, &QToolButton::clicked, this, &TOptionPanel::HelpRequested);
}

// In precipitation mode "mm/hr" is checked, so both `Knots` and `MetresPerSecond` return false.
bool TOptionPanel::Knots() const {
    return rbKnots->isChecked();
}

bool TOptionPanel::MetresPerSecond() const {
    return rbMS->isChecked();
}

// In precipitation mode this answers from the unit remembered on entering it: with
// `fKnotsBeforeRain` true it returns false (knots), even though neither speed button is checked.
bool TOptionPanel::SpeedInMetresPerSecond() const {
    return fRainUnits ? !fKnotsBeforeRain : rbMS->isChecked();
}

bool TOptionPanel::FlowVector() const {
    return rbFlowVector->isChecked();
}

// Checking one unit button unchecks the other by auto-exclusivity. No `clicked` is emitted, so
// `UnitChosen` stays silent.
void TOptionPanel::SetKnots(bool aKnots) {
    (aKnots ? rbKnots : rbMS)->setChecked(true);
}

// An index of -1 (nothing selected) gives 0; otherwise the item text is parsed, e.g. "16" gives
// 16.
int TOptionPanel::SectorCount() const {
    return cbWindDir->currentIndex() >= 0 ? cbWindDir->currentText().toInt() : 0;
}

int TOptionPanel::SectorIndex() const {
    return cbWindDir->currentIndex();
}

// A stored index that is negative (the settings default of -1) or past the list's end leaves
// nothing selected, so `SectorCount` then returns 0.
void TOptionPanel::SetSectorIndex(int aIndex) {
    cbWindDir->setCurrentIndex(aIndex >= 0 && aIndex < cbWindDir->count() ? aIndex : -1);
}

// Example: 14 in the list 4, 6, 8, 10, 12, 16, and so on. It is not found; the last item below 14
// is "12" at index 4, so "14" is inserted at index 5, before "16". A count below every item goes
// first. The inserted item stays in the list afterwards.
void TOptionPanel::SelectSectorCount(int aCount) {
    const QString text = QString::number(aCount);
    int index = cbWindDir->findText(text);
    if (index < 0) {
        index = 0;
        for (int i = 0; i < cbWindDir->count(); ++i)
            if (cbWindDir->itemText(i).toInt() < aCount)
                index = i + 1;
        cbWindDir->insertItem(index, text);
    }
    cbWindDir->setCurrentIndex(index);
}

// An id that names no button (outside 0 to 2) leaves the checked button unchanged.
void TOptionPanel::SetDisplayType(int aDisplayType) {
    if (QAbstractButton* b = grpDisplayButtons->button(aDisplayType))
        b->setChecked(true);
}

// Wind speed is enabled only when there is another choice to switch to. Rain rate can be shown yet
// disabled.
void TOptionPanel::SetDisplayChoices(bool aStability, bool aRainRateShown, bool aRainRate) {
    grpDisplay->setEnabled(true);
    rbStability->setEnabled(aStability);
    rbRainRate->setVisible(aRainRateShown);
    rbRainRate->setEnabled(aRainRate);
    rbWindSpeed->setEnabled(aStability || aRainRate);
}

// The precipitation list is shown only when it holds at least one named block besides the "Total"
// that `SetPrecipitations` appends. This does not depend on the arguments.
void TOptionPanel::ShowClassLists(bool aTimeSeries, bool aStatistics) {
    cbxDispersionClasses->setVisible(aStatistics);
    cbxStabilityClasses->setVisible(aTimeSeries);
    lblDispersion->setVisible(aStatistics || aTimeSeries);
    const bool precipitation = cbxPrecipitation->count() > 1;
    lblPrecipitation->setVisible(precipitation);
    cbxPrecipitation->setVisible(precipitation);
}

// Selecting "Total" here uses `setCurrentIndex`, so no class signal is emitted.
void TOptionPanel::ShowFormat(bool aTimeSeries, bool aStatistics) {
    btnWindClasses->setVisible(!aTimeSeries && !aStatistics);
    if (aTimeSeries)
        cbxStabilityClasses->setCurrentIndex(cbxStabilityClasses->count() - 1);
    if (aStatistics)
        cbxDispersionClasses->setCurrentIndex(cbxDispersionClasses->count() - 1);
}

QString TOptionPanel::StabilityCaption() const {
    return QStringLiteral("STABILITY CLASS ") + cbxStabilityClasses->currentText();
}

QString TOptionPanel::DispersionCaption() const {
    return QStringLiteral("Dispersion Class ") + cbxDispersionClasses->currentText();
}

// Cleared first so repeated calls do not pile up entries. "Total" ends the list, so in
// `PrecipitationChosen` the index equal to `aNames.size()` means "Total".
void TOptionPanel::SetPrecipitations(const QStringList& aNames) {
    cbxPrecipitation->clear();
    cbxPrecipitation->addItems(aNames);
    cbxPrecipitation->addItem(QStringLiteral("Total"));
    cbxPrecipitation->setCurrentIndex(cbxPrecipitation->count() - 1);
}

void TOptionPanel::ClearPrecipitations() {
    cbxPrecipitation->clear();
}

// The unit is recorded only when entering precipitation mode. A second `ShowRainUnits(true)` would
// otherwise record false, because "mm/hr" is by then checked. On leaving, the hidden "mm/hr" is
// still checked and neither speed button is, so the remembered unit is checked again.
void TOptionPanel::ShowRainUnits(bool aRainUse) {
    if (aRainUse && !fRainUnits)
        fKnotsBeforeRain = rbKnots->isChecked();
    fRainUnits = aRainUse;
    rbMMHR->setVisible(aRainUse);
    rbKnots->setVisible(!aRainUse);
    rbMS->setVisible(!aRainUse);
    if (aRainUse)
        rbMMHR->setChecked(true);
    else if (!rbKnots->isChecked() && !rbMS->isChecked())
        (fKnotsBeforeRain ? rbKnots : rbMS)->setChecked(true);
}

// For example "Wind Classes [6]...".
void TOptionPanel::SetClassesCaption(bool aRainUse, int aCount) {
    btnWindClasses->setText(
        QStringLiteral("%1 [%2]...")
            .arg(aRainUse ? QStringLiteral("Rain Rate Classes") : QStringLiteral("Wind Classes"))
            .arg(aCount));
}

void TOptionPanel::SetRainTips(bool aRainUse) {
    btnWindClasses->setStatusTip(aRainUse ? QStringLiteral("Edit the precipitation classes")
                                          : QStringLiteral("Edit the wind speed classes"));
    cbWindDir->setStatusTip(aRainUse ? QStringLiteral("Number of direction sectors")
                                     : QStringLiteral("Number of wind direction sectors"));
}

void TOptionPanel::SetClassesEnabled(bool aEnabled) {
    btnWindClasses->setEnabled(aEnabled);
}

// The display group is not touched here; `SetDisplayChoices` enables it.
void TOptionPanel::SetFileListed(bool aListed) {
    grpUnits->setEnabled(aListed);
    grpOrientation->setEnabled(aListed);
}

// Leaves the sector list, the unit and the display choice as they are, and emits no signals.
void TOptionPanel::Clear() {
    cbxPrecipitation->clear();
    rbDirection->setChecked(true);
    SetFileListed(false);
    btnWindClasses->show();
    cbxStabilityClasses->setCurrentIndex(cbxStabilityClasses->count() - 1);
    cbxDispersionClasses->setCurrentIndex(cbxDispersionClasses->count() - 1);
}
