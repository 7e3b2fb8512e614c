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

    // The table digit of (day of the leap year 1..366, hour 1..24). Readers deliver hours 0..23 or 1..24
    // and some callers pass hour + 1, so the table is read as one cycle of hours: hour 0 is hour 24 of the
    // day before, hour 25 is hour 1 of the day after, and the hour after December 31, 24 is January 1, 1.
    // A day outside 1..366 throws std::out_of_range.
    static int Digit(int aDayNumber, int aHour);

    // (direction + Supplement + digit - 4) modulo 360, keeping the sign of the sum.
    double GetRandomFlowVector(double aWindDirection, int aMonth, int aDay, int aHour) const;
    double GetRandomFlowVector(double aWindDirection, int aDayNumber, int aHour) const;
    double GetRandomFlowVector(double aWindDirection, std::chrono::sys_seconds aDateTime) const;

private:
    double FSupplement = 180;
};
