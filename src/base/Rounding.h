#pragma once
// Rounding of the statistics: one rule everywhere, so that a direction or count never differs between two
// places that round it.

#include <algorithm>
#include <cmath>

// Round half to even without a library call: adding 2^52 leaves no fraction bits, so the
// hardware's default nearest-even rounding does the work.
inline double RoundHalfEven(double y) {
    const double a = std::fabs(y);
    if (!(a < 0x1p51))
        return y; // already integral (or NaN)
    return std::copysign((a + 0x1p52) - 0x1p52, y);
}

// To the nearest integer, halves to even (the default rounding mode); values beyond an int's reach are
// held at +-2e9 rather than left to the processor.
inline int RoundInt(double x) {
    return static_cast<int>(std::lrint(std::clamp(x, -2.0e9, 2.0e9)));
}
