#pragma once
// The calm limit of dispersion-class data: the readers of those files and the statistics both ask it.

// m/s; a setting of its own, kept with the speed classes (engine/kvrWindClasses.h reads and writes it).
constexpr double DefaultWindSpeedCalm = 0.5;
extern double WindSpeedCalm;
