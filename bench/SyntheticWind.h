#pragma once
// Counts the painting benchmarks draw: a year of hourly wind with a prevailing south-west direction,
// the same every run.

#include "engine/KVRDATA.h"

#include <cmath>
#include <random>

inline void FillOneYear() {
    WRData& data = CreateGlobalWindData();
    std::mt19937 rnd(7);
    std::normal_distribution<double> dir(235, 60);
    std::gamma_distribution<double> speed(2.2, 2.0);
    for (int h = 0; h < 8760; ++h) {
        const int d = (int(std::lround(dir(rnd))) % 360 + 360) % 360;
        data.SEntry(d, speed(rnd), 0);
    }
}
