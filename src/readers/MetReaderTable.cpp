#include "readers/MetReaderTable.h"

#include "readers/AUSTALMeteoReader.h"
#include "readers/AermetReaders.h"
#include "readers/AustalZReader.h"
#include "readers/CARBReader.h"
#include "readers/GHCNhReader.h"
#include "readers/GenericCSVReader.h"
#include "readers/KavrelMeteoReader.h"
#include "readers/MET144Reader.h"
#include "readers/MetOneReader.h"
#include "readers/MetStatReader.h"
#include "readers/PreProcessReader.h"
#include "readers/SamsonHuswoReader.h"
#include "readers/TD3505Reader.h"
#include "readers/TimeSeriesTRCReader.h"
#include "readers/USWXDecodedOBSReader.h"

#include <algorithm>

namespace {

// The order matters: a reader whose recognition is loose (AKS statistics, the AUSTAL series) comes after
// those whose files it could otherwise mistake for its own.
//
// Filter ranks (the Add File dialog's order): 10 SCRAM, 20 CD-144, 30 SAMSON, 40 HUSWO, 50 TD-3505,
// 60 CARB, 70 preprocessed ISC, 80 AERMET surface, 90 AERMET profile, 100 AERMINUTE, 110 CALMET time
// series, 120 generic CSV, 130 in-house format, 55 GHCNh.
const std::vector<TMetReaderEntry>& Table() {
    static const std::vector<TMetReaderEntry> table = {
        {"TSAMSONWReader",
         rlSamson,
         {fcSAMSON, "SAMSON"},
         {},
         &CreateMetReader<TSAMSONWReader>,
         {{30, "Surface Met Data (SAMSON) (*.sam)", "*.sam"}}},
        {"TPreProcessReader",
         rlPreProcess,
         {fcISC, "ISC FORMAT"},
         {},
         &CreateMetReader<TPreProcessReader>,
         {{70, "Preprocessed ISC Met Data (*.met)", "*.met"}}},
        {"TMET144Reader",
         rlMET144,
         {fcSCRAM, "SCRAM"},
         {fcCD144, "CD-144"},
         &CreateMetReader<TMET144Reader>,
         {{10, "Surface Met Data (SCRAM) (*.dat; *.txt)", "*.dat;*.txt"},
          {20, "Surface Met Data (CD-144) (*.dat)", "*.dat"}}},
        {"TGenericCSVReader",
         rlGenericCSV,
         {fcGenericCSV, "Generic CSV"},
         {},
         &CreateMetReader<TGenericCSVReader>,
         {{120, "Generic CSV Files (*.csv)", "*.csv"}}},
        {"TTimeSeriesTRCReader",
         rlTimeSeriesTRC,
         {fcTimeSeriesTRC, "Time Series File"},
         {},
         &CreateMetReader<TTimeSeriesTRCReader>,
         {{110, "CALMET Time Series Files (*.dat)", "*.dat"}}},
        {"TMetOneReader", rlNewHour, {fcMetOne, "MET-ONE"}, {}, &CreateMetReader<TMetOneReader>, {}},
        {"TCARBReader",
         rlNewHour,
         {fcCARB, "CARB"},
         {},
         &CreateMetReader<TCARBReader>,
         {{60, "Surface Met Data (CARB) (*.*)", "*.*"}}},
        {"THUSWOWReader",
         rlSamson,
         {fcHUSWO, "HUSWO"},
         {},
         &CreateMetReader<THUSWOWReader>,
         {{40, "Surface Met Data (HUSWO) (*.hus)", "*.hus"}}},
        {"TAermetSurfaceReader",
         rlSpeedDir,
         {fcAermetSurface, "AERMET-SURFACE"},
         {},
         &CreateMetReader<TAermetSurfaceReader>,
         {{80, "Preprocessed AERMET Surface File (*.sfc)", "*.sfc"}}},
        {"TAermetProfileReader",
         rlSpeedDir,
         {fcAermetProfile, "AERMET-PROFILE"},
         {},
         &CreateMetReader<TAermetProfileReader>,
         {{90, "Preprocessed AERMET Profile File (*.pfl)", "*.pfl"}}},
        {"TAerminuteReader",
         rlSpeedDir,
         {fcAerminute, "AERMINUTE File"},
         {},
         &CreateMetReader<TAerminuteReader>,
         {{100, "AERMINUTE Hourly Winds File (*.dat)", "*.dat"}}},
        {"TUSWXDecodedOBSReader",
         rlNewHour,
         {fcUSWX, "USWX Decoded OBS"},
         {},
         &CreateMetReader<TUSWXDecodedOBSReader>,
         {}},
        {"TGHCNhReader",
         rlGHCNh,
         {fcGHCNh, "GHCNh"},
         {},
         &CreateMetReader<TGHCNhReader>,
         {{55, "NOAA GHCNh Hourly (*.psv,*.psv.gz)", "*.psv;*.psv.gz"}}},
        {"TTD3505Reader",
         rlTD3505,
         {fcTD3505, "TD-3505"},
         {},
         &CreateMetReader<TTD3505Reader>,
         {{50, "Surface Met Data (TD-3505) (*.ish,*.txt,*.dat,*.op)", "*.ish;*.txt;*.dat;*.op"}}},
        {"TTD3505OldReader", rlTD3505, {fcTD3505, "TD-3505"}, {}, &CreateMetReader<TTD3505OldReader>, {}},
        {"TKavrelMeteoReader",
         rlNewHour,
         {fcTamsel, "Tamsel Format"},
         {},
         &CreateMetReader<TKavrelMeteoReader>,
         {{130, "Tamsel Format (*.txt)", "*.txt"}}},
        {"TAUSTALMeteoOldReader", rlAKTOld, {fcAKT, "AKT"}, {}, &CreateMetReader<TAUSTALMeteoOldReader>, {}},
        {"TAUSTALMeteoNewReader", rlAKTNew, {fcAKT, "AKT"}, {}, &CreateMetReader<TAUSTALMeteoNewReader>, {}},
        {"TMetStatReader", rlMetStat, {fcAKS, "AKS"}, {}, &CreateMetReader<TMetStatReader>, {}},
        {"TAustalZFileReader", rlAustalZ, {fcAustalZ, "AustalZ"}, {}, &CreateMetReader<TAustalZFileReader>, {}},
        {"TAustalMoninObukhovFileReader",
         rlMoninObukhov,
         {fcMoninObukhov, "Monin-Obukhov"},
         {},
         &CreateMetReader<TAustalMoninObukhovFileReader>,
         {}},
        {"TAUSTALMeteoRainReader",
         rlAKTRain,
         {fcAKTRain, "AKT (Rain)"},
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
        } catch (const EMetFileUnusable&) {
            throw; // the file is this reader's, so no other reader may take it
        } catch (const std::exception& e) {
            if (ARejections != nullptr) {
                ARejections->push_back(std::string(entry.ClassName) + ": " + e.what());
            }
        }
    }
    return {};
}
