// The window commands that open the Google Earth export, the station database and the about box.
#include "mainwindow/KVRMAIN.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/RosePlotOptions.h"
#include "kml/ui/FormKMLExport.h"
#include "widgets/MessageBoxes.h"
#include "reports/FrequencyTable.h"
#include "services/ui/ErrorLogSettings.h"
#include "stations/ui/MetStatEditForm.h"

#include <QApplication>
#include <QLineEdit>

void TKavrelTable::ExportKmlClick() {
    RunGuarded("ExportKmlClick", [&] {
        // The snapshot of what the Wind Rose tab shows: classes, sectors, colours and the counts.
        const TFrequencyTable table(fData, *GlobalWindDirections, View());
        TWindRoseFillSource source;
        source.Directions = GlobalWindDirections;
        source.Classes = &CurrentWindClasses;
        source.RainClasses = &fData.RainClasses();
        source.DisplayType = fDisplayType;
        source.RainMode = fRun->RainUse;
        source.UnitsIndex = Knots() ? 0 : 1;
        source.BlowingTo = FlowVector();
        source.DispersionClassesLoaded = fData.AKTLoaded() || fData.AKSLoaded();
        source.StationID = fRun->Station.StationID;
        source.PetalSize = GlobalWindRoseOptions.PetalsSize();
        source.PetalUniform = GlobalWindRoseOptions.PetalsUniform();
        source.GetValue = [&table](int aClass, int aSector) { return table.GetValue(aClass, aSector); };
        ExecuteKmlExport(this, source, fParameters + QApplication::arguments().mid(1));
    });
}

void TKavrelTable::StationsClick() {
    RunGuarded("StationsClick", [&] {
        TMetStatEditForm form(MetStatDataModule(), this);
        form.SetCanSelect(false);
        // Opens on the file's station: the one its look-up found (a WBAN number may name several).
        const std::string& found = fRun->Station.LookupID;
        form.LocateStationId(found.empty() ? fStation->StationID().toStdString() : found);
        form.exec();
    });
}

void TKavrelTable::AboutClick() {
    RunGuarded("AboutClick", [&] {
        TAboutBox box(this);
        box.exec();
    });
}
