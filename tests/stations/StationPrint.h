/*
 * Gives googletest a readable form of TStationRecord for failure messages: every field in order,
 * with '-' for an empty optional.
 */
#pragma once
// Readable station records in test failures.
#include "stations/MetStatDM.h"

#include <ostream>

inline void PrintTo(const TStationRecord& r, std::ostream* os) {
    const auto opt = [&](const auto& v) {
        if (v)
            *os << *v;
        else
            *os << "-";
    };
    *os << "{PKey " << r.PKey << ", " << r.StationNo << " \"" << r.StationName << "\" \"" << r.State
        << "\" \"" << r.Description << "\" lat ";
    // 17 significant digits tell 0.30000000000000004 from 0.3; the stream keeps this precision
    // afterwards.
    os->precision(17);
    opt(r.Latitude);
    *os << " lon ";
    opt(r.Longitude);
    *os << " height ";
    opt(r.Height);
    *os << " anemo ";
    opt(r.AnemographHeight);
    *os << " tz ";
    opt(r.TimeZone);
    *os << " usaf ";
    opt(r.USAF);
    *os << " wban ";
    opt(r.WBAN);
    *os << "}";
}
