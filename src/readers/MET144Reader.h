// Reader of the National Weather Service hourly surface observations in their two fixed-column layouts:
// the 28-column SCRAM (MET144) layout and the 79-column CD-144 layout. Direction comes in tens of degrees,
// speed in whole knots, exactly as the file holds them; the processing run spreads and converts them.
#pragma once

#include "readers/KVRConvert.h"

class TMET144Reader : public TKavrelReader {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);
    int FormatVariant() const override { return FIsCD144 ? 1 : 0; }

    // The file holds at least one line longer than 78 characters: every line is cut as CD-144.
    bool FIsCD144 = false;
};
