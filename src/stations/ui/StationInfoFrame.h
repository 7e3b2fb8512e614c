#pragma once
// The station information panel of the spreadsheet import: number, city, state, position, elevation and
// time zone of the station a written file will carry, with "Search Stations..." to take them from the
// station database.

#include "stations/MetStatDM.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The panel's values, as a SAMSON header wants them.
struct TStationInfoValues {
    QString StationID;
    QString City;
    QString State;
    bool North = true;
    int LatDeg = 0, LatMin = 0;
    bool West = true;
    int LongDeg = 0, LongMin = 0;
    std::optional<int> Elevation; // metres; nothing when the box is empty
    int TimeZone = 0;             // signed hours from UTC: -5 for US Eastern
};

class TStationInfoFrame : public QWidget {
    Q_OBJECT
public:
    explicit TStationInfoFrame(QWidget* parent = nullptr);

    // All boxes blank, hemispheres north and west, time zone "UTC+0 (GMT)".
    void ResetControls();
    // Shows the warning of the first box that is missing and returns that box; nullptr when all are given.
    QWidget* CheckControls();
    // Takes a station of the database: number, name (22 characters), state (2), position in whole degrees
    // and rounded minutes with the hemisphere of its sign, time zone and elevation when the record has them.
    void SetStationInfo(const TMetStatCopyPasteRecord& stationInfo);

    TStationInfoValues Values() const;
    void SetValues(const TStationInfoValues& values);

    // The "Search Stations..." command: opens the station database on the frame's station.
    void SearchStations();

    // Tests and the import dialog answer the database dialog instead of the user: the hook gets the station
    // number the search starts from and returns the chosen station, nothing for Cancel.
    using TSearchHook = std::function<std::optional<TMetStatCopyPasteRecord>(int aStartNo)>;
    static void SetSearchHook(TSearchHook aHook);

    QLineEdit* StationIdBox() const { return edtStationID; }
    QLineEdit* CityBox() const { return edtCity; }
    QLineEdit* StateBox() const { return edtState; }
    QComboBox* TimeZoneList() const { return cbTimeZone; }
    QPushButton* SearchButton() const { return btnSearch; }

signals:
    // Any value of the panel changed (typed, chosen or taken from the database).
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edtStationID;
    QLineEdit* edtCity;
    QLineEdit* edtState;
    QLineEdit* edtLatDeg;
    QLineEdit* edtLatMin;
    QComboBox* cbLatDir;
    QLineEdit* edtLongDeg;
    QLineEdit* edtLongMin;
    QComboBox* cbLongDir;
    QLineEdit* edtElevation;
    QComboBox* cbTimeZone;
    QPushButton* btnSearch;
};
