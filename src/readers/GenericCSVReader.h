// Reader of comma-separated files with named columns: "GENERIC" on line 1, the column names on lines 2
// and 3 (year, month, day, hour as hhmm, Wdir10m, Wspeed10m, Precip), data from line 4.
#pragma once

#include "readers/KVRConvert.h"

#include <array>
#include <cstdint>

// Column indexes, in this order.
enum TGenericCSVColumn {
    gcYear,
    gcMonth,
    gcDay,
    gcHour,
    gcDirection,
    gcSpeed,
    gcPrecipitation,
    gcColumnCount
};

class TGenericCSVReader : public TKavrelReader {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    void SetRunOptions(const TReaderRunOptions& aOptions) override { IsRain = aOptions.RainUse; }
    // Precip is one of the columns its files must name.
    bool CarriesPrecipitation() const override { return true; }

    // Hour of the last record delivered (or passed over by the date filter), -1 before the first.
    int BakH = -1;
    std::array<int, gcColumnCount> Position{};
    // The current line carries a precipitation value.
    bool IsRain = false;

private:
    void LocateColumns();
    std::int64_t fBakKey = -1; // date and hour of BakH
};
