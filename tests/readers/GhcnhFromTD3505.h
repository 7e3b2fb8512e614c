// Writes a TD-3505 file (full-length records) as a GHCNh file: one line per report, in the same order, with
// the wind, its codes and its quality flags carried over. The columns stand in an order of our own, with one
// NOAA does not have, so that a reader that takes them by position fails.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

inline std::string GhcnhWindFields(const std::string& aLine) {
    const std::string dir = aLine.substr(60, 3);
    const char dirQuality = aLine[63];
    const char type = aLine[64];
    const std::string speedText = aLine.substr(65, 4);
    const char speedQuality = aLine[69];
    std::string direction, directionCode, speed, speedCode;
    if (type == 'C') {
        directionCode = speedCode = "C-Calm";
    } else if (type == 'V') {
        directionCode = speedCode = "V-Variable";
        direction = "VRB";
    } else {
        directionCode = speedCode = (type == '9' ? "9-Missing" : "N-Normal");
    }
    if (type != 'V' && dir != "999") {
        direction = dir;
    } else if (type != 'V' && type != 'C') {
        directionCode = "9-Missing";
    }
    if (speedText == "9999") {
        speedCode = "9-Missing";
    } else {
        const int tenths = std::stoi(speedText);
        speed = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }
    // wind_speed block first, then an unknown column, then wind_direction.
    return speed + "|" + speedCode + "|" + speedQuality + "|" + aLine.substr(41, 5) + "|" + "343" + "|x|" +
           direction + "|" + directionCode + "|" + dirQuality + "|" + aLine.substr(41, 5);
}

inline constexpr const char* kGhcnhTestHeader =
    "Station_ID|Station_name|Year|Month|Day|Hour|Minute|Latitude|Longitude|Elevation|"
    "wind_speed|wind_speed_Measurement_Code|wind_speed_Quality_Code|wind_speed_Report_Type|"
    "wind_speed_Source_Code|something_new|"
    "wind_direction|wind_direction_Measurement_Code|wind_direction_Quality_Code|wind_direction_Report_Type";

// Returns the number of reports written.
inline int ConvertTD3505ToGhcnh(const std::string& aIn, const std::string& aOut) {
    std::ifstream in(aIn, std::ios::binary);
    std::ofstream out(aOut, std::ios::binary);
    if (!in || !out) {
        throw std::runtime_error("cannot convert " + aIn + " to " + aOut);
    }
    out << kGhcnhTestHeader << "\n";
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.size() < 105) {
            continue;
        }
        const std::string wban = line.substr(10, 5);
        out << "USW000" << wban << "|DALLAS LOVE FIELD|" << line.substr(15, 4) << "|" << line.substr(19, 2)
            << "|" << line.substr(21, 2) << "|" << line.substr(23, 2) << "|" << line.substr(25, 2) << "|"
            << std::stoi(line.substr(28, 6)) / 1000.0 << "|" << std::stoi(line.substr(34, 7)) / 1000.0 << "|"
            << std::stoi(line.substr(46, 5)) << "|" << GhcnhWindFields(line) << "\n";
        ++n;
    }
    return n;
}
