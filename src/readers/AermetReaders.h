// Readers of the output of the regulatory meteorological preprocessors: the AERMET surface and profile
// files and the AERMINUTE hourly averaged winds. Their columns are blank-separated items, not fixed columns;
// all three deliver speed in m/s and direction in degrees.
#pragma once

#include <optional>

#include "readers/KVRConvert.h"

class TAermetSurfaceReader : public TRecognisedReader<TAermetSurfaceReader> {
public:
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
};

class TAermetProfileReader : public TRecognisedReader<TAermetProfileReader> {
public:
    void Create(const std::string& aFileName) override;
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);

    // Hour of the levels being read; the first level of an hour with a wind is delivered, once.
    int FHour = -1;

private:
    // Date of FHour, so that two hours of the same clock hour on different days stay two hours.
    int fLastDate = -1;
    bool fHourDelivered = false;
    // The first wind error of the current hour: it becomes the hour's error record only when no level
    // of the hour has a wind, since missing upper levels do not make a delivered hour missing.
    struct TPendingError {
        std::string Message;
        TErrorType Type = erUnknown;
        int LineNumber = 0;
        std::string Line;
        TRecordDate Hour; // the hour the level belongs to
    };
    std::optional<TPendingError> fPendingError;
    void FlushPendingError();
};

class TAerminuteReader : public TRecognisedReader<TAerminuteReader> {
public:
    void ReadHeader() override;
    void Execute() override;
    static bool Recognises(const TFileHead& aHead);
};
