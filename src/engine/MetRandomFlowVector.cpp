/*
 * Shifts a wind direction by Supplement plus a table digit minus 4 and reduces the sum modulo 360.
 * The month-day and time-point overloads convert to a day number and an hour, then end in the
 * day-number overload, which reads its digit through Digit.
 */
#include "engine/MetRandomFlowVector.h"

#include "engine/DateFilter.h"

#include <cmath>
#include <stdexcept>
#include <string>

int TMetRandomFlowVector::Digit(int aDayNumber, int aHour) {
    if (aDayNumber < 1 || aDayNumber > 366)
        throw std::out_of_range("No random digit for day " + std::to_string(aDayNumber));
    // Out-of-cycle hours wrap through the double modulo below: day 1, hour 0 gives index -1, and
    // (-1 % 8784 + 8784) % 8784 = 8783, the last hour of day 366.
    const long long index = (long long)(aDayNumber - 1) * 24 + (long long)aHour - 1;
    return kRandomDigits[std::size_t(((index % kDigitCount) + kDigitCount) % kDigitCount)];
}

double TMetRandomFlowVector::GetRandomFlowVector(double aWindDirection, int aDayNumber, int aHour) const {
    const double x = aWindDirection + FSupplement + (Digit(aDayNumber, aHour) - 4);
    return x - 360.0 * std::trunc(x / 360.0);
}

double TMetRandomFlowVector::GetRandomFlowVector(double aWindDirection, int aMonth, int aDay,
                                                 int aHour) const {
    return GetRandomFlowVector(aWindDirection, DayNumber(aMonth, aDay), aHour);
}

double TMetRandomFlowVector::GetRandomFlowVector(double aWindDirection,
                                                 std::chrono::sys_seconds aDateTime) const {
    using namespace std::chrono;
    const auto day = floor<days>(aDateTime);
    const year_month_day ymd{day};
    const int hour = int(duration_cast<hours>(aDateTime - day).count());
    return GetRandomFlowVector(aWindDirection, int(unsigned(ymd.month())), int(unsigned(ymd.day())), hour);
}
