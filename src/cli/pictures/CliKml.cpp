/*
 * Writes the Google Earth export of a wind rose for the command line. WriteKmlExport picks the
 * station position, counts the data into a frequency table and fills a TWindRoseFillSource with
 * plain numbers and a lookup into that table, then hands it to TKavrel_KML to write into the
 * chosen folder. The rose's style and position come from a copy of the user's settings, so the
 * saved settings stay as they were. Failures become one line on the error stream and an exit code.
 */
#include "cli/CliKml.h"

#include "cli/CliApp.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "graphics/RosePlotOptions.h"
#include "kml/kmlExporter_WindRose.h"
#include "reports/ReportOptions.h"
#include "services/dataHive.h"

#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

// The innermost message: the user wants what went wrong, not the call chain.
std::string UserMessage(const std::exception& e) {
    // An EStackTrace with a non-empty ErrorMessage gives that text; any other exception, or one
    // with an empty message, falls back to what().
    if (const auto* trace = dynamic_cast<const EStackTrace*>(&e); trace && !trace->ErrorMessage().empty())
        return trace->ErrorMessage();
    return e.what();
}

// A copy of the user's settings with the rose placed at the position: the export reads its style
// from there, and the user's own settings keep their saved location.
std::unique_ptr<TDataHive> ExportSettings(double aLatitude, double aLongitude) {
    std::stringstream document;
    {
        // The user hive is written to the stream and read back as a separate hive, so the writes
        // below land only in the copy.
        THiveHandle user = GetUserHive();
        user->WriteHiveToStream(document);
    }
    std::unique_ptr<TDataHive> hive = HiveFactory().GetHiveInstanceForStream();
    hive->ReadHiveFromStream(document);
    const std::string key = hive->MakeKeyPath({kRosePlotLocationKey});
    hive->CreateKey(key);
    hive->OpenKey(key);
    hive->WriteBoolean("LatLongCoordinates", true);
    hive->WriteFloat("Lat", aLatitude);
    hive->WriteFloat("Long", aLongitude);
    return hive;
}

} // namespace

// Trims spaces around the station number, then adds the name and state when there is a name: an ID
// of "  723 " with name Bay and state XY gives "Station #723 - Bay, XY". A state without a name is
// dropped.
std::string StationTitle(const TProcessingRun& aRun) {
    const TRunStation& s = aRun.Station;
    std::string id = s.StationID;
    // For an ID of only spaces find_first_not_of gives npos, which clears the whole string; the
    // next erase then starts at 0 and leaves it empty.
    id.erase(0, id.find_first_not_of(' '));
    id.erase(id.find_last_not_of(' ') + 1);
    std::string title = "Station #" + id;
    if (!s.Name.empty())
        title += " - " + s.Name + (s.State.empty() ? "" : ", " + s.State);
    return title;
}

int WriteKmlExport(const TCliKmlOptions& aKml, const TReportOptions& aReport, TProcessingRun& aRun,
                   WRData& aData, std::ostream& aErr) {
    double lat = 0, lon = 0;
    // Both --lat and --lon must be given to win. One alone falls back to the position the run
    // found, and with no position at all the export stops before any counting.
    if (aKml.Latitude && aKml.Longitude) {
        lat = *aKml.Latitude;
        lon = *aKml.Longitude;
    } else if (aRun.Location.Known()) {
        lat = aRun.Location.Latitude;
        lon = aRun.Location.Longitude;
    } else {
        aErr << "kavrel: --kml: no station position: the files give none and station '"
             << aRun.Station.StationID << "' is not in the station list with one; give --lat D --lon D\n";
        return kExitUnreadable;
    }
    try {
        PrepareDataForDisplay(aData, aReport);
        // The lambda below holds this table by reference, so GetValue must not be called after
        // this block ends.
        const TFrequencyTable table(aData, *GlobalWindDirections, ReportView(aReport));
        TWindRoseFillSource source;
        source.Directions = GlobalWindDirections;
        source.Classes = &CurrentWindClasses;
        source.RainClasses = &aData.RainClasses();
        source.DisplayType = aReport.DisplayType;
        source.RainMode = aRun.RainUse;
        // Index 0 is knots and 1 is metres per second.
        source.UnitsIndex = aReport.Knots ? 0 : 1;
        source.BlowingTo = aReport.FlowVector;
        source.DispersionClassesLoaded = aData.AKTLoaded() || aData.AKSLoaded();
        source.StationID = aRun.Station.StationID;
        // Petals as the rose picture draws them, handed over as plain numbers.
        LoadGlobalWindRoseOptions();
        source.PetalSize = GlobalWindRoseOptions.PetalsSize();
        source.PetalUniform = GlobalWindRoseOptions.PetalsUniform();
        source.GetValue = [&table](int aClass, int aSector) { return table.GetValue(aClass, aSector); };

        TKavrel_KML kml;
        kml.PopulateWindRoseData(source);
        const std::unique_ptr<TDataHive> settings = ExportSettings(lat, lon);
        kml.Export(aKml.Folder, settings.get(), StationTitle(aRun));
        const std::filesystem::path folder(aKml.Folder);
        aErr << "kavrel: wrote " << (folder / kKmlExportsFileName).string() << " and "
             << (folder / (std::string(kRosePlotSceneID) + ".kml")).string() << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        aErr << "kavrel: --kml " << aKml.Folder << ": " << UserMessage(e) << "\n";
        return kExitUnreadable;
    }
}
