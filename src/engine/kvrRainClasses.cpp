/*
 * Keeps the upper ends of up to MaxRainRateClasses rain-rate classes, maps a rain rate to its
 * class, writes class captions and stores the ends in the per-user hive. Class i runs from
 * GetClassStart(i), the previous class's end (0 for class 0), to GetClassEnd(i). While
 * fUseDefaultMax is set, GetClassEnd reports GetMaxRainRate for the last class instead of its
 * stored end. GetRainClass and ClassCaption read every bound through these two methods.
 */
#include "engine/kvrRainClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "services/Errlog.h"
#include "services/dataHive.h"

TRainRateClasses::TRainRateClasses(int aCount) {
    SetCount(aCount);
    fUseDefaultMax = true;
}

void TRainRateClasses::SetCount(int Value) try {
    // Same count: the stored ends stay as they are, so loaded or edited classes survive.
    if (Value == Count())
        return;
    if (Value < 0 || Value > MaxRainRateClasses)
        throw ERainRateClass("Rain rate classes: " + std::to_string(Value) +
                             " classes requested, allowed are 0 to " + std::to_string(MaxRainRateClasses));
    // Growing adds zero ends. Shrinking keeps the lower ends, and the loop below rewrites indexes
    // 1 to Value-2, so only the last slot keeps its old or zero value.
    fClassEnds.resize(static_cast<size_t>(Value), 0.0);
    if (Value > 0)
        fClassEnds[0] = 1.0;
    // Fills the middle ends upward from 1 in steps of 49/m, each rounded up. For Value 8: m = 6
    // and the step is about 8.17, giving 1, 10, 19, 28, 37, 46, 55.
    const int m = Value - 2;
    if (m >= 1) {
        const double d = 49.0 / m;
        for (int i = 1; i <= m; ++i)
            fClassEnds[i] = std::ceil(fClassEnds[i - 1] + d);
    }
}
KAVREL_WRAP("TRainRateClasses.SetCount")

void TRainRateClasses::SetDefault() try {
    fClassEnds.assign({1, 2, 3, 5, 10, 20, 50, 0});
    fUseDefaultMax = true;
}
KAVREL_WRAP("TRainRateClasses.SetDefault")

double TRainRateClasses::GetClassEnd(int Index) const try {
    // This test runs before the range check, so with the default max any index from Count()-1
    // upward gives 1E10 instead of an error.
    if (fUseDefaultMax && Index >= Count() - 1)
        return GetMaxRainRate();
    if (Index < 0 || Index >= Count())
        throw ERainRateClass("Rain rate class " + std::to_string(Index) + " does not exist");
    return fClassEnds[static_cast<size_t>(Index)];
}
KAVREL_WRAP("TRainRateClasses.GetClassEnd")

double TRainRateClasses::GetClassStart(int Index) const try {
    // Negative indexes also start at 0. Index == Count is accepted and gives the last stored end.
    if (Index <= 0)
        return 0.0;
    if (Index > Count())
        throw ERainRateClass("Rain rate class " + std::to_string(Index) + " does not exist");
    return fClassEnds[static_cast<size_t>(Index - 1)];
}
KAVREL_WRAP("TRainRateClasses.GetClassEnd")

int TRainRateClasses::AddClass(double aClass) try {
    if (Count() >= MaxRainRateClasses)
        throw ERainRateClass("Rain rate classes: no more than " + std::to_string(MaxRainRateClasses) +
                             " classes can be kept");
    fClassEnds.push_back(aClass);
    return Count() - 1;
}
KAVREL_WRAP("TRainRateClasses.AddClass")

void TRainRateClasses::ExtendLastClass(double aClassEnd) {
    if (fClassEnds.empty())
        throw ERainRateClass("Rain rate classes: no class to extend");
    // Only raises the end; a smaller value leaves it unchanged.
    if (aClassEnd > fClassEnds.back())
        fClassEnds.back() = aClassEnd;
}

int TRainRateClasses::GetRainClass(double aRainRate) const try {
    // Zero or negative rates belong to no class.
    if (aRainRate <= 0.0)
        return -1;
    const int n = Count();
    if (n == 0)
        return -1;
    // Picks the first class whose end is at or above the rate, with the ends inclusive. With the
    // default ends {1, 2, 3, 5, 10, 20, 50} and the default max, 2.0 gives class 1, 4.0 gives
    // class 3 and 80 gives class 7.
    for (int i = 0; i < n; ++i)
        if (aRainRate <= GetClassEnd(i))
            return i;
    // Reached only when fUseDefaultMax is off and the rate lies above every stored end; that rate
    // counts in the last class.
    return n - 1;
}
KAVREL_WRAP("TRainRateClasses.GetRainClass")

std::string TRainRateClasses::ClassCaption(int aClass, bool aIsExact) const try {
    char buf[96];
    // With the default classes, non-exact captions read "<= 1.0" for class 0, "3.0 - 5.0" for
    // class 3 and ">= 50.0" for the last class. Exact captions use %g, so the last class reads "50
    // - 1e+10" while the default max is on.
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
KAVREL_WRAP("TRainRateClasses.ClassCaption")

void TRainRateClasses::LoadFromHive() {
    // Defaults come first, so a missing key leaves the eight default classes with fUseDefaultMax
    // set.
    SetDefault();
    THiveHandle hive = GetUserHive();
    if (!hive->OpenKey(hive->MakeKeyPath({"RainClasses"})))
        return;
    // The accumulator keeps 1..8 classes; a stored count beyond that is clamped, not trusted.
    const int n = std::clamp(hive->ReadInteger("Count", 1), 1, MaxRainRateClasses);
    // A stored count equal to the current count keeps the old ends; the loop then overwrites them.
    // A missing ClassEnd entry reads as 0.
    SetCount(n);
    for (int d = 0; d < n; ++d)
        fClassEnds[static_cast<size_t>(d)] = hive->ReadFloat("ClassEnd" + std::to_string(d), 0.0);
}

// Stores only the count and the stored ends, not fUseDefaultMax. The key is created first so that
// OpenKey finds it on a first save.
void TRainRateClasses::SaveToHive() const {
    THiveHandle hive = GetUserHive();
    const std::string path = hive->MakeKeyPath({"RainClasses"});
    hive->CreateKey(path);
    hive->OpenKey(path);
    hive->WriteInteger("Count", Count());
    for (int d = 0; d < Count(); ++d)
        hive->WriteFloat("ClassEnd" + std::to_string(d), fClassEnds[static_cast<size_t>(d)], wffGeneral, 15,
                         7);
    hive->UpdateChanges();
}
