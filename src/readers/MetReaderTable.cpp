#include "readers/MetReaderTable.h"

#include "readers/AUSTALMeteoReader.h"
#include "readers/AustalZReader.h"
#include "readers/CARBReader.h"
#include "readers/GenericCSVReader.h"
#include "readers/KavrelMeteoReader.h"
#include "readers/MetOneReader.h"
#include "readers/MetStatReader.h"
#include "readers/SamsonHuswoReader.h"
#include "readers/TimeSeriesTRCReader.h"
#include "readers/USWXDecodedOBSReader.h"

#include <algorithm>

namespace {

// Readers not written yet take their place in this order: TPreProcessReader after SAMSON, then
// TMET144Reader, TGenericCSVReader, TTimeSeriesTRCReader, TMetOneReader, TCARBReader, then HUSWO, then
// TAermetSurfaceReader, TAermetProfileReader, TAerminuteReader, TUSWXDecodedOBSReader, TTD3505Reader,
// TTD3505OldReader, TKavrelMeteoReader, TAUSTALMeteoOldReader, TAUSTALMeteoNewReader, TMetStatReader,
// TAustalZFileReader, TAustalMoninObukhovFileReader, TAUSTALMeteoRainReader.
//
// Filter ranks (the Add File dialog's order): 10 SCRAM, 20 CD-144, 30 SAMSON, 40 HUSWO, 50 TD-3505,
// 60 CARB, 70 preprocessed ISC, 80 AERMET surface, 90 AERMET profile, 100 AERMINUTE, 110 CALMET time
// series, 120 generic CSV, 130 in-house format.
const std::vector<TMetReaderEntry>& Table() {
    static const std::vector<TMetReaderEntry> table = {
        {"TSAMSONWReader",
         rlSamson,
         {3, "SAMSON"},
         {},
         &CreateMetReader<TSAMSONWReader>,
         {{30, "Surface Met Data (SAMSON) (*.sam)", "*.sam"}}},
        {"TGenericCSVReader",
         rlGenericCSV,
         {20, "Generic CSV"},
         {},
         &CreateMetReader<TGenericCSVReader>,
         {{120, "Generic CSV Files (*.csv)", "*.csv"}}},
        {"TTimeSeriesTRCReader",
         rlTimeSeriesTRC,
         {21, "Time Series File"},
         {},
         &CreateMetReader<TTimeSeriesTRCReader>,
         {{110, "CALMET Time Series Files (*.dat)", "*.dat"}}},
        {"TMetOneReader", rlNewHour, {5, "MET-ONE"}, {}, &CreateMetReader<TMetOneReader>, {}},
        {"TCARBReader",
         rlNewHour,
         {6, "CARB"},
         {},
         &CreateMetReader<TCARBReader>,
         {{60, "Surface Met Data (CARB) (*.*)", "*.*"}}},
        {"THUSWOWReader",
         rlSamson,
         {8, "HUSWO"},
         {},
         &CreateMetReader<THUSWOWReader>,
         {{40, "Surface Met Data (HUSWO) (*.hus)", "*.hus"}}},
        {"TUSWXDecodedOBSReader",
         rlNewHour,
         {11, "USWX Decoded OBS"},
         {},
         &CreateMetReader<TUSWXDecodedOBSReader>,
         {}},
        {"TKavrelMeteoReader",
         rlNewHour,
         {13, "Tamsel Format"},
         {},
         &CreateMetReader<TKavrelMeteoReader>,
         {{130, "Tamsel Format (*.txt)", "*.txt"}}},
        {"TAUSTALMeteoOldReader", rlAKTOld, {14, "AKT"}, {}, &CreateMetReader<TAUSTALMeteoOldReader>, {}},
        {"TAUSTALMeteoNewReader", rlAKTNew, {14, "AKT"}, {}, &CreateMetReader<TAUSTALMeteoNewReader>, {}},
        {"TMetStatReader", rlMetStat, {15, "AKS"}, {}, &CreateMetReader<TMetStatReader>, {}},
        {"TAustalZFileReader", rlAustalZ, {17, "AustalZ"}, {}, &CreateMetReader<TAustalZFileReader>, {}},
        {"TAustalMoninObukhovFileReader",
         rlMoninObukhov,
         {18, "Monin-Obukhov"},
         {},
         &CreateMetReader<TAustalMoninObukhovFileReader>,
         {}},
        {"TAUSTALMeteoRainReader",
         rlAKTRain,
         {19, "AKT (Rain)"},
         {},
         &CreateMetReader<TAUSTALMeteoRainReader>,
         {}},
    };
    return table;
}

} // namespace

std::span<const TMetReaderEntry> MetReaderOrder() {
    return Table();
}

std::vector<TFileFilter> MetFileDialogFilters() {
    std::vector<TFileFilter> filters;
    for (const auto& entry : Table()) {
        filters.insert(filters.end(), entry.Filters.begin(), entry.Filters.end());
    }
    std::stable_sort(filters.begin(), filters.end(),
                     [](const TFileFilter& a, const TFileFilter& b) { return a.Rank < b.Rank; });
    filters.push_back({1000, "All Files (*.*)", "*.*"});
    return filters;
}

TOpenedMetReader OpenMetReader(const std::string& AFileName, std::vector<std::string>* ARejections) {
    for (const auto& entry : Table()) {
        try {
            TOpenedMetReader opened;
            opened.Reader = entry.Create(AFileName);
            opened.Entry = &entry;
            return opened;
        } catch (const std::exception& e) {
            if (ARejections != nullptr) {
                ARejections->push_back(std::string(entry.ClassName) + ": " + e.what());
            }
        }
    }
    return {};
}
