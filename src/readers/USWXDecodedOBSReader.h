// Reader of tab-separated decoded weather observations: a time stamp "Sun Jan  1 00:53:00 1995", a
// further field, the direction, the speed and its unit ("KT", "MPH" or m/s) on each line; an optional
// header line beginning with "Time (GMT)".
#pragma once

#include "readers/KVRConvert.h"

class TUSWXDecodedOBSReader : public TKavrelReader {
public:
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);

private:
    // Decodes the time stamp of field 0 of the current line (cut at tabs), then cuts the line at tabs
    // again. False when field 0 has fewer than five words.
    bool DecodeTimeStamp(int& aYear, int& aMonth, int& aDay, int& aHour);
};
