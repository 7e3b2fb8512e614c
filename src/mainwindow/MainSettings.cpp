// The main window's settings: the five values kept per user between sessions, written on close, and the
// export location ("RosePlotLocation") handed to the Google Earth export.
#include "mainwindow/KVRMAIN.h"

#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "readers/MetReaderTable.h"
#include "services/Errlog.h"
#include "services/dataHive.h"

#include <QCloseEvent>
#include <QSettings>

using namespace KavrelMain;

void TKavrelTable::LoadFormSettings() {
    try {
        QSettings settings(QStringLiteral("Tamsel"), QStringLiteral("Kavrel View"));
        settings.beginGroup(QStringLiteral("KavrelTable"));
        const int unit = settings.value(QStringLiteral("UnitType"), 0).toInt();
        fOptions->SetKnots(unit != 1);
        const int percent = settings.value(QStringLiteral("UsePercent"), 1).toInt();
        fDistributionTab->SetPercentOn(percent == 0);
        FPercents = fDistributionTab->PercentOn();
        fPercentWc = settings.value(QStringLiteral("UsePercentWc"), 1).toInt();
        // Until the user picks a file type, the Add File dialog shows every file ("All Files", the last
        // type): met files often have no extension at all.
        fFilterIndex =
            settings.value(QStringLiteral("FilterIndex"), int(MetFileDialogFilters().size()) - 1).toInt();
        const int windDir = settings.value(QStringLiteral("WindDirIndex"), -1).toInt();
        fOptions->SetSectorIndex(windDir);
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "LoadFormSettings");
    }
}

void TKavrelTable::SaveFormSettings() {
    try {
        QSettings settings(QStringLiteral("Tamsel"), QStringLiteral("Kavrel View"));
        settings.beginGroup(QStringLiteral("KavrelTable"));
        // Closed in precipitation mode: the speed unit the mode would give back, not knots for want of a checked
        // speed button.
        settings.setValue(QStringLiteral("UnitType"), fOptions->SpeedInMetresPerSecond() ? 1 : 0);
        settings.setValue(QStringLiteral("UsePercent"), fDistributionTab->PercentOn() ? 0 : 1);
        settings.setValue(QStringLiteral("UsePercentWc"), fPercentWc);
        settings.setValue(QStringLiteral("FilterIndex"), fFilterIndex);
        settings.setValue(QStringLiteral("WindDirIndex"), fOptions->SectorIndex());
        settings.endGroup();
        settings.sync();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "LoadFormSettings");
    }
}

void TKavrelTable::closeEvent(QCloseEvent* event) {
    try {
        SaveFormSettings();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
    event->accept();
}

void TKavrelTable::SetLatitude(double aValue) {
    fLat = aValue;
    if (fLatWritten)
        return;
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteFloat("Lat", aValue, wffGeneral, 15, 7);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->UpdateChanges();
        fLatWritten = true;
    } catch (const std::exception& e) {
        // The export location lives in the settings only to be offered again: without it the export asks.
        WriteToLog(std::string("Export location latitude not stored: ") + e.what());
    }
}

void TKavrelTable::SetLongitude(double aValue) {
    fLong = aValue;
    if (fLongWritten)
        return;
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteFloat("Long", aValue, wffGeneral, 15, 7);
        hive->WriteBoolean("LatLongCoordinates", true);
        hive->UpdateChanges();
        fLongWritten = true;
    } catch (const std::exception& e) {
        // The export location lives in the settings only to be offered again: without it the export asks.
        WriteToLog(std::string("Export location longitude not stored: ") + e.what());
    }
}

void TKavrelTable::ClearExportLocation() {
    fLatWritten = fLongWritten = false;
    THiveHandle hive = GetUserHive();
    if (!hive->OpenKey(hive->MakeKeyPath({"RosePlotLocation"})))
        return;
    const bool changed =
        hive->DeleteValue("Long") | hive->DeleteValue("Lat") | hive->DeleteValue("LocModified");
    if (changed)
        hive->UpdateChanges();
}

void TKavrelTable::PublishExportLocation() {
    try {
        ClearExportLocation();
        SetLatLong(fRun->Location.Latitude, fRun->Location.Longitude);
    } catch (const std::exception&) {
        // Settings that cannot be written leave the export to ask for the location.
    }
}

void TKavrelTable::MarkExportLocationModified() {
    try {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"RosePlotLocation"});
        hive->CreateKey(path);
        hive->OpenKey(path);
        hive->WriteBoolean("LocModified", true);
        hive->UpdateChanges();
    } catch (const std::exception& e) {
        // The export location lives in the settings only to be offered again: without it the export asks.
        WriteToLog(std::string("Export location modified mark not stored: ") + e.what());
    }
}
