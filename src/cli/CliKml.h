#pragma once
// `kavrel --kml DIR [--lat D --lon D]`: the Google Earth export of the rose the options describe.

#include <iosfwd>
#include <optional>
#include <string>

class TProcessingRun;
class WRData;
struct TReportOptions;

struct TCliKmlOptions {
    std::string Folder;              // --kml DIR
    std::optional<double> Latitude;  // --lat, decimal degrees, north positive
    std::optional<double> Longitude; // --lon, decimal degrees, east positive
};

// "Station #<id> - <name>, <state>" as the rose's title; "Station #<id>" without a name.
std::string StationTitle(const TProcessingRun& aRun);

// Writes "KML Exports.kml" and "Rose Plot.kml" into the folder. The rose sits at --lat/--lon, else at
// the position the files or the station list gave; the style comes from the user's saved settings,
// which are not changed. Returns the exit code: 0 written, 1 no position or the files not written.
int WriteKmlExport(const TCliKmlOptions& aKml, const TReportOptions& aReport, TProcessingRun& aRun,
                   WRData& aData, std::ostream& aErr);
