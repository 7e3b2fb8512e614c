// Builds the program's default station list from NOAA's station history (isd-history.csv, a work of the
// US government in the public domain) and the project's own stations (the demo station), and writes it as
// a gzip-compressed station list. Run through tools/make-station-list.sh.
//
//     make-station-list isd-history.csv resources/Stations/extra-stations.txt MetStations.xml.gz
#include "stations/MetStatDM.h"
#include "stations/StationFiles.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace {

// Standard time, in hours behind UTC, of the US states and territories that lie in one zone. States split
// between zones (TX, FL, KY, TN, IN, MI, KS, NE, ND, SD, ID, OR, AK) are left without one rather than
// given a zone that is wrong for part of them.
const std::map<std::string, int> kStateZones = {
    {"CT", 5}, {"DE", 5},  {"DC", 5}, {"GA", 5}, {"ME", 5},   {"MD", 5}, {"MA", 5}, {"NH", 5}, {"NJ", 5},
    {"NY", 5}, {"NC", 5},  {"OH", 5}, {"PA", 5}, {"RI", 5},   {"SC", 5}, {"VT", 5}, {"VA", 5}, {"WV", 5},
    {"AL", 6}, {"AR", 6},  {"IL", 6}, {"IA", 6}, {"LA", 6},   {"MN", 6}, {"MS", 6}, {"MO", 6}, {"OK", 6},
    {"WI", 6}, {"AZ", 7},  {"CO", 7}, {"MT", 7}, {"NM", 7},   {"UT", 7}, {"WY", 7}, {"CA", 8}, {"NV", 8},
    {"WA", 8}, {"HI", 10}, {"PR", 4}, {"VI", 4}, {"GU", -10}, {"AS", 11}};

bool IsUs(const TStationRecord& r) {
    return r.Description.find("CTRY US") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make-station-list isd-history.csv extra-stations.txt OUT.xml.gz\n";
        return 2;
    }
    try {
        TNoaaHistoryStats stats;
        std::vector<TStationRecord> stations = ReadNoaaStationHistory(argv[1], &stats);
        const std::vector<TStationRecord> extra = ReadStationText(argv[2]);
        std::set<std::string> keys;
        for (TStationRecord& r : stations) {
            keys.insert(StationKey(r));
            if (IsUs(r))
                if (const auto zone = kStateZones.find(r.State); zone != kStateZones.end())
                    r.TimeZone = zone->second;
        }
        for (const TStationRecord& r : extra) {
            if (!keys.insert(StationKey(r)).second) {
                std::cerr << argv[2] << ": station " << StationKey(r) << " is already in " << argv[1] << "\n";
                return 1;
            }
            stations.push_back(r);
        }
        int key = 1;
        for (TStationRecord& r : stations)
            r.PKey = key++;

        const std::filesystem::path out(argv[3]);
        const std::string plain = out.string() + ".tmp.xml";
        WriteStationXml(plain, stations);
        const std::string text = [&] {
            std::FILE* f = std::fopen(plain.c_str(), "rb");
            std::string s;
            char buf[1 << 16];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                s.append(buf, n);
            std::fclose(f);
            return s;
        }();
        std::filesystem::remove(plain);
        // No name and no time in the gzip header: the same input gives the same bytes.
        gzFile gz = gzopen(out.string().c_str(), "wb9");
        if (!gz ||
            gzwrite(gz, text.data(), static_cast<unsigned>(text.size())) != static_cast<int>(text.size()) ||
            gzclose(gz) != Z_OK) {
            std::cerr << out.string() << ": cannot write\n";
            return 1;
        }
        std::cout << "wrote " << stations.size() << " stations to " << out.string() << " (" << stats.Rows
                  << " rows of " << argv[1] << ", " << stats.Duplicates
                  << " merged into a later row of the same station)\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
