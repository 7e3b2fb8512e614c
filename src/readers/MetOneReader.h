// Reader of the comma-separated exports of Met One data loggers: date (year/month/day), time (hh:mm),
// speed in m/s and direction on every line, from line 1; several lines may share an hour.
#pragma once

#include "readers/KVRConvert.h"

class TMetOneReader : public TRecognisedReader<TMetOneReader> {
public:
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
};
