// Station files on arbitrary bytes: the XML list, the semicolon text and the NOAA station history; and
// for every input that reads as a list, its index must answer each key as the whole list does.
#include "FuzzSupport.h"
#include "stations/StationFiles.h"
#include "stations/StationIndex.h"

#include <utility>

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
        const std::string list = WriteFuzzInput("stations.xml", aData, aSize);
        TStationTable table;
        table.Assign(ReadStationXml(list));
        WriteStationIndex(list, StationIndexPathOf(list), 3);
        for (const TStationRecord& r : std::as_const(table).Records())
            for (const std::string& key : {StationKey(r), r.USAF ? UsafKey(*r.USAF) : std::string("0")}) {
                const TStationIndexAnswer indexed = FindInStationIndex(list, key);
                std::optional<TStationRecord> whole;
                if (table.LocateKey(key))
                    whole = *std::as_const(table).Current();
                if (!indexed.Usable || indexed.Station != whole)
                    std::abort(); // the index answers otherwise than the list it was made from
            }
    } catch (const std::exception&) {
    }
    try {
        if (IsNoaaStationHistory(file))
            ReadNoaaStationHistory(file, {});
    } catch (const std::exception&) {
    }
    return 0;
}
