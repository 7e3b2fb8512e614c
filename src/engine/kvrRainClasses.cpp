#include "engine/kvrRainClasses.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

TRainRateClasses::TRainRateClasses(int aCount) {
    SetCount(aCount);
    fUseDefaultMax = true;
}

void TRainRateClasses::SetCount(int Value) {
    if (Value == Count())
        return;
    if (Value < 0 || Value > MaxRainRateClasses)
        throw std::invalid_argument("Rain rate classes: " + std::to_string(Value) +
                                    " classes requested, allowed are 0 to " +
                                    std::to_string(MaxRainRateClasses));
    fClassEnds.resize(static_cast<size_t>(Value), 0.0);
    if (Value > 0)
        fClassEnds[0] = 1.0;
    const int m = Value - 2;
    if (m >= 1) {
        const double d = 49.0 / m;
        for (int i = 1; i <= m; ++i)
            fClassEnds[i] = std::ceil(fClassEnds[i - 1] + d);
    }
}

void TRainRateClasses::SetDefault() {
    fClassEnds.assign({1, 2, 3, 5, 10, 20, 50, 0});
    fUseDefaultMax = true;
}

double TRainRateClasses::GetClassEnd(int Index) const {
    if (fUseDefaultMax && Index >= Count() - 1)
        return GetMaxRainRate();
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Rain rate class " + std::to_string(Index) + " does not exist");
    return fClassEnds[static_cast<size_t>(Index)];
}

double TRainRateClasses::GetClassStart(int Index) const {
    if (Index <= 0)
        return 0.0;
    if (Index > Count())
        throw std::out_of_range("Rain rate class " + std::to_string(Index) + " does not exist");
    return fClassEnds[static_cast<size_t>(Index - 1)];
}

int TRainRateClasses::AddClass(double aClass) {
    if (Count() >= MaxRainRateClasses)
        throw std::length_error("Rain rate classes: no more than " + std::to_string(MaxRainRateClasses) +
                                " classes can be kept");
    fClassEnds.push_back(aClass);
    return Count() - 1;
}

void TRainRateClasses::ExtendLastClass(double aClassEnd) {
    if (fClassEnds.empty())
        throw std::out_of_range("Rain rate classes: no class to extend");
    if (aClassEnd > fClassEnds.back())
        fClassEnds.back() = aClassEnd;
}

int TRainRateClasses::GetRainClass(double aRainRate) const {
    if (aRainRate <= 0.0)
        return -1;
    const int n = Count();
    if (n == 0)
        return -1;
    for (int i = 0; i < n; ++i)
        if (aRainRate <= GetClassEnd(i))
            return i;
    return n - 1;
}

std::string TRainRateClasses::ClassCaption(int aClass, bool aIsExact) const {
    char buf[96];
    if (!aIsExact && aClass <= 0)
        std::snprintf(buf, sizeof buf, "<= %.1f", GetClassEnd(0));
    else if (aIsExact)
        std::snprintf(buf, sizeof buf, "%g - %g", GetClassStart(aClass), GetClassEnd(aClass));
    else if (aClass < Count() - 1)
        std::snprintf(buf, sizeof buf, "%.1f - %.1f", GetClassStart(aClass), GetClassEnd(aClass));
    else
        std::snprintf(buf, sizeof buf, ">= %.1f", GetClassStart(Count() - 1));
    return buf;
}

void TRainRateClasses::LoadFromHive() {
    SetDefault();
    // The settings store is wired in with the services layer; until then the defaults hold.
}
