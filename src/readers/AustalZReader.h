// Readers of files of the AUSTAL dispersion model environment: the meteorological time series
// ("zeitreihe.dmna": keyword header, a "*" line, then one line per hour with time stamp, direction,
// speed and Monin-Obukhov length) and the comma-separated Monin-Obukhov length files.
#pragma once

#include "readers/KVRConvert.h"

#include <array>
#include <memory>

// Klug/Manier dispersion class of an hour from the Monin-Obukhov length and the roughness length.
class TMoninObukhovStabilityClass {
public:
    TMoninObukhovStabilityClass();
    // aRough: roughness length in metres; MoninObukh: Monin-Obukhov length in metres. Returns 1 (I) to
    // 6 (V); a roughness at or beyond the last column raises an error.
    int GetStability(double aRough, int MoninObukh);

    // Lengths in metres by class (I .. V) and roughness column; 99999 stands for infinity.
    std::array<std::array<int, 10>, 6> Matrix{};
    // Inverse lengths of the roughness last asked for.
    std::array<double, 6> MoninInverse{};
};

class TAustalZFileReader : public TRecognisedReader<TAustalZFileReader> {
public:
    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void Execute() override;

    double Roughness = 0;
    std::unique_ptr<TMoninObukhovStabilityClass> StabClass; // alive during Execute
    int CurrentPos = 1;
    int LineLen = 0;

private:
    void DecodeLine();
    // Reads "yyyy-mm-dd.hh:mm:ss" at the scan position.
    void ReadTimeStamp(int& aYear, int& aMonth, int& aDay, int& aHour);
    // The next blank- or tab-separated value at the scan position.
    double ReadValue();
    void SkipBlanks();
};

class TAustalMoninObukhovFileReader : public TRecognisedReader<TAustalMoninObukhovFileReader> {
public:
    static bool Recognises(const TFileHead& aHead);
    void ReadHeader() override;
    void Execute() override;
};
