// Reader of AKS files: dispersion-class statistics that hold counted hours instead of observations, one
// row of 36 ten-degree sector counts per dispersion class (6) and speed class (9), optionally repeated in
// blocks of precipitation intensity.
#pragma once

#include "readers/KVRConvert.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int AKSSectorColumns = 36;
// A row record's Integers: the 36 counts, then the row's dispersion class (0..5) and speed class (0..8).
constexpr std::size_t AKSRowSlotInts = AKSSectorColumns + 2;

class TMetStatReader : public TKavrelReader {
public:
    void Create(const std::string& aFileName) override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void Execute() override;

    // Keeps the years of a "yyyy-yyyy" or "dd.mm.yyyy-dd.mm.yyyy" text in Years; false when the text
    // holds no such range.
    bool ParseDateRange(const std::string& aText);
    // The grid coordinates (integers above 100000) of a location text, each followed by a blank; the
    // text itself when it has none.
    std::string ExtractCoordinates(const std::string& aText);

    std::string FLocation;
    std::string FDateRange;
    std::string FDispersionClass;
    std::string FAverageTime;
    std::array<std::int64_t, AKSSectorColumns> fRainBuffer{};
    double fMinRain = 0;
    double fMaxRain = 0;
    int fCurrentDispersionClass = 0;
    int fCurrentVelocityClass = 0;
    int fRainDispersionClass = -1; // class summed into the block records; -1 all
    std::vector<std::string> fHeader;
    std::string fLastPrecipitation;
    int fPrecipitationID = -1; // block to read; -1 all
    int fCurrentPrecipitationID = -1;
    // Precipitation blocks with a lower bound above 0 (the rain classes of the file) seen so far.
    int fRainBlocks = 0;

private:
    void HandleRow();
    void StartBlock();
    void DeliverBlock();
    bool fDateRangeRead = false;
};

// A precipitation line: its first item is "Niederschlag:" or "Precipitation:" (any letter case).
bool IsAKSPrecipitationLine(std::string_view aLine);
