// The "Surface Station (Optional)" box of the "Met Data Information" tab: the station's number (as found in
// the files), and its name and state, which the user may type over for the titles and reports.
#pragma once

#include <QGroupBox>

class QLineEdit;

class TStationBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TStationBox(QWidget* aParent = nullptr);

    QString StationID() const;
    QString Name() const;
    QString State() const;
    // "Station #<id> - <name>, <state>", each part only when given.
    QString Title() const;

    // What the station look-up found; a long name shows its start.
    void ShowStation(const QString& aID, const QString& aName, const QString& aState);
    void Clear();

    QLineEdit* IDField() const { return edtStationID; }
    QLineEdit* NameField() const { return edtName; }

private:
    QLineEdit* edtStationID = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtState = nullptr;
};
