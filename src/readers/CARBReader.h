// Reader of the California air board's export files: "EXPORT..." on line 1, the station after the ":" of
// line 2, then header lines up to the first line that begins with a digit; data lines hold the date, the
// time, the speed in mph and the direction, separated by tabs, commas or blanks.
#pragma once

#include "readers/KVRConvert.h"
#include "readers/ReaderDates.h"

class TCARBReader : public TKavrelReader {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);

    // Line 1 is longer than 255 characters. Lines of any length are read whole, so this changes nothing
    // in the reading; it is kept for what it tells about the file.
    bool IsLong = false;

private:
    TDateOrder fDateOrder = doYMD;
};
