// The catalogue of met file formats with one recognition test per format. A met file carries no format
// tag, so recognition looks at its first lines (of the decompressed text for a ".gz" file).
#pragma once

#include "readers/FileHead.h"

#include <memory>
#include <string>
#include <string_view>

enum TMeteoFormat {
    mfUnknown,
    mfSamson,
    mfCD144,
    mfMET144,
    mfPreProcess,
    mfMeteoOne,
    mfCARB,
    mfNCDC,
    mfHUSWO,
    mfTD6201F,
    mfTD6201V,
    mfTD3505,
    mfFSL,
    mfMixSCRAM,
    mfPreProcessDry,
    mfPreProcessWet,
    mfTamsel,
    mfTD3280,
    mfAermetSFC,
    mfTD3280V,
    mfTD3240F,
    mfTD3240V,
    mfAKTOld,
    mfAKTNew,
    mfAermetPFL,
    mfCanberra,
    mfTD3505Old,
    mfAKS,
    mfAustalZ,
    mfMoninObukhov,
    mfMM4,
    mfMM5,
    mfM3D,
    mfAKTRain,
    mfAKSRain,
    mfTD9956,
    mfGenericCSV,
    mfNDBC,
    mfNODC,
    mfTimeSeriesTRC,
    mfDSI6405,
    mfASOSWindHour,
    mfSCIPUFF30A8Surface,
    mfSCIPUFF30A8Profile,
    mfDSI6401,
};

constexpr int MeteoFormatCount = mfDSI6401 + 1;

// The display name of a member ("SAMSON", "NCDC TD-3505", ...).
const char* MeteoFormatName(TMeteoFormat aFormat);

// Line source of the recognition tests over a file's head. A line ends at a carriage return, a line feed
// or a zero byte; CR LF and LF CR count as one line end. Reading past the end yields empty lines.
class TStringFile {
public:
    explicit TStringFile(std::string_view aText) : fText(aText) {}
    bool Eof() const { return fPos >= fText.size(); }
    // The next line; valid as long as the text.
    std::string_view ReadLine();
    void Rewind() { fPos = 0; }

private:
    std::string_view fText;
    std::size_t fPos = 0;
};

// The tests look at the file's head only (TFileHead): a test that would scan every line scans the head.

// Runs the tests of members 1 to 44 in order; the first that passes, or mfUnknown.
TMeteoFormat DetectMeteoFormat(const TFileHead& aHead);
TMeteoFormat DetectMeteoFormat(const std::string& aFileName);
// False when the member has no test; otherwise the member's test.
bool IsMeteoFormat(const TFileHead& aHead, TMeteoFormat aFormat);
// As above; also false when the file does not exist (an error while reading it reaches the caller).
bool IsMeteoFormat(const std::string& aFileName, TMeteoFormat aFormat);
// Whether the member has a recognition test at all.
bool HasMeteoFormatTest(TMeteoFormat aFormat);
