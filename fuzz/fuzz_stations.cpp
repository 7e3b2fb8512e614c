// Station files on arbitrary bytes: the XML list, the semicolon text and the NOAA station history.
#include "FuzzSupport.h"
#include "stations/StationFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string file = WriteFuzzInput("stations.in", aData, aSize);
    for (auto read : {&ReadStationXml, &ReadStationText, &ReadAnyStationFile}) {
        try {
            const auto records = read(file);
            WriteStationText((FuzzFolder() / "stations.out").string(), records);
        } catch (const std::exception&) {
        }
    }
    try {
        if (IsNoaaStationHistory(file))
            ReadNoaaStationHistory(file, {});
    } catch (const std::exception&) {
    }
    return 0;
}
