// Reader of CALMET point time series ("Timeseries at gridpoint"): column names on line 2, units on line 3,
// data from line 5, two time groups (begin and end of the hour) and the wind, optionally the stability
// class.
#pragma once

#include "readers/KVRConvert.h"

#include <array>
#include <cstdint>

// Column indexes, in this order: first time group, second time group, speed, direction, class.
enum TTimeSeriesColumn {
    tcYear1,
    tcMonth1,
    tcDay1,
    tcHour1,
    tcSecond1,
    tcYear2,
    tcMonth2,
    tcDay2,
    tcHour2,
    tcSecond2,
    tcSpeed,
    tcDirection,
    tcClass,
    tcColumnCount
};

class TTimeSeriesTRCReader : public TRecognisedReader<TTimeSeriesTRCReader> {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);

    int BakH = -1;
    bool fIsInKnots = false;
    // tcClass is -1 when the file has no stability class column.
    std::array<int, tcColumnCount> Position{};

private:
    std::int64_t fBakKey = -1;
};
