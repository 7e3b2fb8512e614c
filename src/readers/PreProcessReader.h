// Reader of preprocessed ISC meteorological files in their plain, dry deposition and wet deposition
// layouts. It delivers the flow vector, the speed and the Pasquill-Gifford stability class, or in rain
// mode the precipitation rate of the wet deposition layout instead of the speed.
#pragma once

#include "readers/KVRConvert.h"

class TPreProcessReader : public TRecognisedReader<TPreProcessReader> {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
    void SetRunOptions(const TReaderRunOptions& aOptions) override { FWantRain = aOptions.RainUse; }
    bool CarriesPrecipitation() const override { return FHasRain; }

    // Deliver the precipitation rate instead of the speed.
    bool FWantRain = false;
    // Decided on the first data line: the file carries precipitation (wet deposition layout).
    bool FHasRain = false;
};
