#pragma once
// Random direction offsets (-4..+5 degrees) for observations reported in whole tens of degrees or whole
// degrees, taken from a fixed table of one digit per hour of a leap year, so a re-read gives the same counts.

#include <array>
#include <chrono>
#include <cstdint>

class TMetRandomFlowVector {
public:
    static constexpr int kDigitCount = 366 * 24;
    static const std::array<std::uint8_t, kDigitCount> kRandomDigits;

    double Supplement() const { return FSupplement; }
    void SetSupplement(double aValue) { FSupplement = aValue; }

    // The table digit of (day of the leap year 1..366, hour 1..24). Hour 0 is the hour-24 observation that
    // some readers hand over as hour 0 of the same day, so it takes the hour-24 digit; any index outside
    // the table throws std::out_of_range rather than reading past it.
    static int Digit(int aDayNumber, int aHour);

    // (direction + Supplement + digit - 4) modulo 360, keeping the sign of the sum.
    double GetRandomFlowVector(double aWindDirection, int aMonth, int aDay, int aHour) const;
    double GetRandomFlowVector(double aWindDirection, int aDayNumber, int aHour) const;
    double GetRandomFlowVector(double aWindDirection, std::chrono::sys_seconds aDateTime) const;

private:
    double FSupplement = 180;
};
