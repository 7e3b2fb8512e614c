// Readers of the output of the regulatory meteorological preprocessors: the AERMET surface and profile
// files and the AERMINUTE hourly averaged winds. Their columns are blank-separated items, not fixed columns;
// all three deliver speed in m/s and direction in degrees.
#pragma once

#include "readers/KVRConvert.h"

class TAermetSurfaceReader : public TKavrelReader {
public:
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
};

class TAermetProfileReader : public TKavrelReader {
public:
    void Create(const std::string& AFileName) override;
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;

    // Hour of the last delivered observation; only the first height level of an hour is delivered.
    int FHour = -1;

private:
    // Date of FHour, so that two hours of the same clock hour on different days stay two hours.
    int fLastDate = -1;
};

class TAerminuteReader : public TKavrelReader {
public:
    void ReadHeader() override;
    void Execute() override;
    bool CheckFormat() override;
};
