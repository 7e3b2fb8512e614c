#pragma once
// Rain-rate classes: ascending upper ends in mm/h, the last class open upwards by default.

#include <string>
#include <vector>

constexpr int MaxRainRateClasses = 8; // slots of the accumulator's rain arrays

class TRainRateClasses {
public:
    TRainRateClasses() : TRainRateClasses(MaxRainRateClasses) {}
    explicit TRainRateClasses(int aCount);
    virtual ~TRainRateClasses() = default;

    int Count() const { return static_cast<int>(fClassEnds.size()); }
    // Resizes to Value (0..8); more than 8 classes are refused with an error.
    void SetCount(int Value);
    void SetDefault();

    bool UseDefaultMax() const { return fUseDefaultMax; }
    void SetUseDefaultMax(bool aValue) { fUseDefaultMax = aValue; }

    double GetClassEnd(int Index) const;
    double GetClassStart(int Index) const;
    double ClassEnd(int Index) const { return GetClassEnd(Index); }
    double ClassStart(int Index) const { return GetClassStart(Index); }
    // Appends an end and returns its index; a ninth class is refused with an error.
    int AddClass(double aClass);
    // Moves the stored end of the last class up; used to fold surplus statistics-file blocks into it.
    void ExtendLastClass(double aClassEnd);
    int GetRainClass(double aRainRate) const;
    std::string ClassCaption(int aClass, bool aIsExact) const;
    static double GetMaxRainRate() { return 1E10; }

    // Per-user hive, key "RainClasses"; a stored count is clamped to 1..8.
    void LoadFromHive();
    void SaveToHive() const;

private:
    std::vector<double> fClassEnds;
    bool fUseDefaultMax = true;
};
