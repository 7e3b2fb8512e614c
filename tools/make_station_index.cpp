// Writes the index beside a station list, so that looking up one station reads one block of it instead of
// the whole list (see stations/StationIndex.h). The build runs it on the default list.
//
//     make-station-index LIST [INDEX]        INDEX defaults to LIST.idx
#include "stations/StationIndex.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: make-station-index LIST [INDEX]\n";
        return 2;
    }
    const std::string list = argv[1];
    const std::string index = argc == 3 ? argv[2] : StationIndexPathOf(list);
    try {
        WriteStationIndex(list, index);
    } catch (const std::exception& e) {
        std::cerr << "make-station-index: " << list << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
