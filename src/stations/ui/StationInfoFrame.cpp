/*
 * Holds one station's details as boxes: number, city, state, latitude and longitude in degrees and
 * minutes with a hemisphere, elevation and time zone, in the limits the SAMSON header allows. A
 * station comes in through SetStationInfo (a record from the station list) or SetValues, and goes
 * out through Values. CheckControls must pass before the values are used. Every edit reaches
 * Changed. SearchStations opens the station database dialog, or a test hook, at the typed number
 * and fills the frame from the station chosen there.
 */
#include "stations/ui/StationInfoFrame.h"

#include "widgets/MessageBoxes.h"
#include "stations/StationEditing.h"
#include "stations/ui/MetStatEditForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {

// One hook for the whole program, empty until SetSearchHook; while it is set, SearchStations calls
// it instead of opening the dialog.
TStationInfoFrame::TSearchHook& SearchHook() {
    static TStationInfoFrame::TSearchHook hook;
    return hook;
}

// Upper-case letters as they are typed, as the SAMSON header keeps them.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always accepts, so this validator never blocks typing; the length limit comes from each
    // box's maxLength.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Blank or partial text still stands in these boxes, so blanks are caught by CheckControls, not
// here.
QLineEdit* NumberBox(int maxLength, int minimum, int maximum, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    box->setValidator(new QIntValidator(minimum, maximum, box));
    return box;
}

} // namespace

// An empty function brings the real dialog back.
void TStationInfoFrame::SetSearchHook(TSearchHook aHook) {
    SearchHook() = std::move(aHook);
}

TStationInfoFrame::TStationInfoFrame(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;

    // Five digits at most, so six-digit numbers cannot be typed here; SetStationInfo keeps the
    // same limit.
    edtStationID = NumberBox(5, 0, 99999, this);
    btnSearch = new QPushButton(QStringLiteral("Search Stations..."), this);
    grid->addWidget(new QLabel(QStringLiteral("Station ID:")), row, 0);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(edtStationID);
    idRow->addWidget(btnSearch);
    idRow->addStretch(1);
    grid->addLayout(idRow, row++, 1);

    edtCity = new QLineEdit(this);
    edtCity->setMaxLength(22);
    edtCity->setValidator(new TUpperCaseValidator(edtCity));
    grid->addWidget(new QLabel(QStringLiteral("City:")), row, 0);
    grid->addWidget(edtCity, row++, 1);

    edtState = new QLineEdit(this);
    edtState->setMaxLength(2);
    edtState->setMaximumWidth(48);
    edtState->setValidator(new TUpperCaseValidator(edtState));
    grid->addWidget(new QLabel(QStringLiteral("State:")), row, 0);
    grid->addWidget(edtState, row++, 1, Qt::AlignLeft);

    // Index 0 of the hemisphere list is N for latitude and W for longitude; Values and SetValues
    // depend on that order.
    const auto angleRow = [&](const QString& label, QLineEdit*& deg, QLineEdit*& min, QComboBox*& dir,
                              int maxDeg, const QStringList& hemispheres) {
        deg = NumberBox(3, 0, maxDeg, this);
        min = NumberBox(2, 0, 59, this);
        deg->setMaximumWidth(48);
        min->setMaximumWidth(40);
        dir = new QComboBox(this);
        dir->addItems(hemispheres);
        auto* box = new QHBoxLayout;
        box->addWidget(deg);
        box->addWidget(new QLabel(QStringLiteral("°")));
        box->addWidget(min);
        box->addWidget(new QLabel(QStringLiteral("'")));
        box->addWidget(dir);
        box->addStretch(1);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addLayout(box, row++, 1);
    };
    angleRow(QStringLiteral("Latitude:"), edtLatDeg, edtLatMin, cbLatDir, 90,
             {QStringLiteral("N"), QStringLiteral("S")});
    angleRow(QStringLiteral("Longitude:"), edtLongDeg, edtLongMin, cbLongDir, 180,
             {QStringLiteral("W"), QStringLiteral("E")});

    // "-9999" is exactly five characters, so the whole range fits maxLength.
    edtElevation = NumberBox(5, -9999, 99999, this);
    edtElevation->setMaximumWidth(64);
    auto* elevationRow = new QHBoxLayout;
    elevationRow->addWidget(edtElevation);
    elevationRow->addWidget(new QLabel(QStringLiteral("(Optional)")));
    elevationRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Station Elevation (MSL) [m]:")), row, 0);
    grid->addLayout(elevationRow, row++, 1);

    cbTimeZone = new QComboBox(this);
    // Each item carries its offset as data (0 when the entry gives none); Values returns that data
    // and SetValues looks items up by it, not by index.
    for (int i = 0; i < kTimeZoneCount; ++i) {
        const std::string entry = InfoTimeZoneEntry(i);
        cbTimeZone->addItem(QString::fromStdString(entry), TimeZoneOffsetOfEntry(entry).value_or(0));
    }
    grid->addWidget(new QLabel(QStringLiteral("Time Zone:")), row, 0);
    grid->addWidget(cbTimeZone, row++, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    for (QLineEdit* box :
         {edtStationID, edtCity, edtState, edtLatDeg, edtLatMin, edtLongDeg, edtLongMin, edtElevation}) {
        connect(box, &QLineEdit::textChanged, this, &TStationInfoFrame::Changed);
        box->installEventFilter(this);
    }
    for (QComboBox* list : {cbLatDir, cbLongDir, cbTimeZone})
        connect(list, &QComboBox::currentIndexChanged, this, &TStationInfoFrame::Changed);
    connect(btnSearch, &QPushButton::clicked, this, &TStationInfoFrame::SearchStations);
    ResetControls();
}

// Enter moves on, as in the other station forms.
bool TStationInfoFrame::eventFilter(QObject* watched, QEvent* event) {
    // The key is consumed, so Enter moves focus instead of reaching a dialog's default button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TStationInfoFrame::ResetControls() {
    for (QLineEdit* box :
         {edtStationID, edtCity, edtState, edtLatDeg, edtLatMin, edtLongDeg, edtLongMin, edtElevation})
        box->clear();
    cbLatDir->setCurrentIndex(0);
    cbLongDir->setCurrentIndex(0);
    // By the zone + 12 mapping that SetStationInfo uses, index 12 is zone 0.
    cbTimeZone->setCurrentIndex(12);
}

// Returns the first box that still needs filling, after warning and focusing it, or nullptr when
// all are filled; elevation and time zone are never required. For an angle, the degrees box is
// blamed when it is blank, otherwise the minutes box.
QWidget* TStationInfoFrame::CheckControls() {
    struct TCheck {
        bool Missing;
        QWidget* Box;
        const char* Text;
    };
    const auto blank = [](const QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    const TCheck checks[] = {
        {blank(edtStationID), edtStationID, "Please specify Station Number."},
        {blank(edtCity), edtCity, "Please specify City where station is located."},
        {blank(edtState), edtState, "Please specify State where station is located."},
        {blank(edtLatDeg) || blank(edtLatMin), blank(edtLatDeg) ? edtLatDeg : edtLatMin,
         "Please specify Latitude of the station."},
        {blank(edtLongDeg) || blank(edtLongMin), blank(edtLongDeg) ? edtLongDeg : edtLongMin,
         "Please specify Longitude of the station."},
    };
    for (const TCheck& c : checks)
        if (c.Missing) {
            ShowMessage(this, QMessageBox::Warning, QString::fromLatin1(c.Text));
            c.Box->setFocus();
            return c.Box;
        }
    return nullptr;
}

void TStationInfoFrame::SetStationInfo(const TMetStatCopyPasteRecord& s) {
    // A number the SAMSON header cannot hold (a six-digit USAF number) is not cut: the box stays empty
    // and the check asks for a number.
    const QString number = QString::fromStdString(s.CStationNo).trimmed();
    // setText would cut a longer number to the limit, so the length is tested first: " 14732" fits
    // after trimming, but "012920" (six characters) leaves the box empty.
    edtStationID->setText(number.size() <= edtStationID->maxLength() ? number : QString());
    edtCity->setText(QString::fromStdString(s.CStationName).left(22).toUpper());
    edtState->setText(QString::fromStdString(s.CState).left(2).toUpper());
    // The list keeps the sign of a position (east and north positive): the hemisphere follows it, so a
    // western longitude is never written as a negative number under "W".
    const auto angle = [](const std::string& text, QLineEdit* deg, QLineEdit* min, QComboBox* dir,
                          int positiveIndex) {
        // Text that is not a finite number leaves all three controls as they were; the frame is
        // not cleared first, so any field the record cannot supply keeps its old value.
        bool ok = false;
        const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return;
        const TDmsAngle a = SplitDegMin(value);
        deg->setText(QString::number(a.Degrees));
        min->setText(QString::number(a.Minutes));
        // A zero value leaves the hemisphere unchanged. Otherwise a positive latitude picks N
        // (index 0) and a positive longitude picks E (index 1), while negative values pick the
        // other entry.
        if (value != 0)
            dir->setCurrentIndex(a.Positive ? positiveIndex : 1 - positiveIndex);
    };
    angle(s.CLatitude, edtLatDeg, edtLatMin, cbLatDir, 0);
    angle(s.CLongitude, edtLongDeg, edtLongMin, cbLongDir, 1);
    bool ok = false;
    // A zone of "-5" selects index 7; an unparsable zone, or one outside -12..12, leaves the list
    // as it was.
    const int zone = QString::fromStdString(s.CTimeZone).trimmed().toInt(&ok);
    if (ok && zone >= -12 && zone <= 12)
        cbTimeZone->setCurrentIndex(zone + 12);
    const int height = QString::fromStdString(s.CHeight).trimmed().toInt(&ok);
    if (ok)
        edtElevation->setText(QString::number(height));
}

TStationInfoValues TStationInfoFrame::Values() const {
    TStationInfoValues v;
    v.StationID = edtStationID->text().trimmed();
    v.City = edtCity->text().trimmed();
    v.State = edtState->text().trimmed();
    // Blank degree or minute boxes read as 0, since toInt fails to 0.
    v.North = cbLatDir->currentIndex() == 0;
    v.LatDeg = edtLatDeg->text().toInt();
    v.LatMin = edtLatMin->text().toInt();
    v.West = cbLongDir->currentIndex() == 0;
    v.LongDeg = edtLongDeg->text().toInt();
    v.LongMin = edtLongMin->text().toInt();
    bool ok = false;
    // A blank or unparsable elevation leaves v.Elevation empty.
    const int elevation = edtElevation->text().trimmed().toInt(&ok);
    if (ok)
        v.Elevation = elevation;
    v.TimeZone = cbTimeZone->currentData().toInt();
    return v;
}

void TStationInfoFrame::SetValues(const TStationInfoValues& v) {
    edtStationID->setText(v.StationID);
    edtCity->setText(v.City.left(22).toUpper());
    edtState->setText(v.State.left(2).toUpper());
    cbLatDir->setCurrentIndex(v.North ? 0 : 1);
    edtLatDeg->setText(QString::number(v.LatDeg));
    edtLatMin->setText(QString::number(v.LatMin));
    cbLongDir->setCurrentIndex(v.West ? 0 : 1);
    edtLongDeg->setText(QString::number(v.LongDeg));
    edtLongMin->setText(QString::number(v.LongMin));
    edtElevation->setText(v.Elevation ? QString::number(*v.Elevation) : QString());
    // If no item carries this offset, the list keeps its current zone.
    const int index = cbTimeZone->findData(v.TimeZone);
    if (index >= 0)
        cbTimeZone->setCurrentIndex(index);
}

void TStationInfoFrame::SearchStations() {
    try {
        // A blank or non-numeric ID starts the search at 0.
        const int start = edtStationID->text().trimmed().toInt();
        std::optional<TMetStatCopyPasteRecord> chosen;
        if (SearchHook()) {
            chosen = SearchHook()(start);
        } else {
            // The constructor may throw when the station files cannot be found; this is caught
            // below. A station that is not found still opens the dialog, just without it located.
            TMetStatEditForm form(MetStatDataModule(), this);
            form.LocateStation(start);
            // Selected is set in done and owned by the form, so the record is copied before the
            // form goes out of scope; accepting with no station selected changes nothing.
            if (form.exec() == QDialog::Accepted && form.Selected())
                chosen = *form.Selected();
        }
        if (chosen)
            SetStationInfo(*chosen);
    } catch (const std::exception& e) {
        // Any std::exception from the dialog or the hook is reported, and the frame is left
        // unchanged.
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}
