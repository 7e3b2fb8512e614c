// Reader of the program's own met format: "TAMSEL FORMAT" on line 1, comment lines beginning with "*",
// then one line an hour of station, year, month, day, hour, direction (degrees) and speed (whole knots),
// separated by blanks or tabs.
#pragma once

#include "readers/KVRConvert.h"

class TKavrelMeteoReader : public TKavrelReader {
public:
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
    static bool Recognises(const TFileHead& aHead);

private:
    // Decodes the current line, already cut; false when the date filter does not want its hour.
    bool Decode(int& aYear, int& aMonth, int& aDay, int& aHour, int& aDirection, double& aSpeed);
};
