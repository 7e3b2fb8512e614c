/*
 * Lays out three line edits in a form and reads their text back; the ID edit is read-only, so only
 * ShowStation and Clear change it, while the user may edit name and state.
 */
#include "mainwindow/StationBox.h"

#include <QFormLayout>
#include <QLineEdit>

TStationBox::TStationBox(QWidget* aParent) : QGroupBox(QStringLiteral("Surface Station (Optional) "), aParent) {
    auto* stationForm = new QFormLayout(this);
    edtStationID = new QLineEdit;
    edtStationID->setReadOnly(true);
    edtName = new QLineEdit;
    edtState = new QLineEdit;
    stationForm->addRow(QStringLiteral("Station ID:"), edtStationID);
    stationForm->addRow(QStringLiteral("Name:"), edtName);
    stationForm->addRow(QStringLiteral("State:"), edtState);
}

QString TStationBox::StationID() const {
    return edtStationID->text();
}

QString TStationBox::Name() const {
    return edtName->text();
}

QString TStationBox::State() const {
    return edtState->text();
}

// Each part is added only when non-empty, and its separator only when something comes before it:
// ID "7" with state "X" and no name gives "Station #7, X"; a name alone gives just the name.
QString TStationBox::Title() const {
    QString title;
    const QString id = StationID(), name = Name(), state = State();
    if (!id.isEmpty())
        title = QStringLiteral("Station #") + id;
    if (!name.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(" - ")) + name;
    if (!state.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(", ")) + state;
    return title;
}

void TStationBox::ShowStation(const QString& aID, const QString& aName, const QString& aState) {
    edtStationID->setText(aID);
    edtName->setText(aName);
    edtState->setText(aState);
    // setText leaves the cursor at the end, which scrolls a long text to its tail.
    edtName->setCursorPosition(0);
    edtState->setCursorPosition(0);
}

void TStationBox::Clear() {
    edtStationID->clear();
    edtName->clear();
    edtState->clear();
}
