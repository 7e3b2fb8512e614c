// Unit factors of the met files and the program: one place, so that every reader converts alike. Knots
// keep ten decimals, as the rest of the program uses.
#pragma once

constexpr double MetresPerSecondPerKnot = 0.5144444444;
constexpr double MetresPerSecondPerMph = 0.44704;
constexpr double MetresPerSecondPerKmh = 0.2777777777777778;
constexpr double MetresPerSecondPerFootPerSecond = 0.3048;
constexpr double MillimetresPerInch = 25.4;
