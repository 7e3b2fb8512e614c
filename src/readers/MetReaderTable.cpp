/*
 * Holds the single ordered list of met reader entries and derives from it the reader order, the
 * file-dialog filters, the format lookup by code and the choice of reader for a file.
 * OpenMetReader reads the file's head once and hands it to each entry in turn: Recognises is a
 * quick test, and the first recognised entry whose creation succeeds is returned with its reader.
 * The table is built once, on first use, and is never changed, so entry pointers handed out stay
 * valid.
 */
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
    // Built on the first call, so its construction does not depend on when other files' statics
    // start; it is never resized, so spans and Entry pointers into it stay valid.
    static const std::vector<TMetReaderEntry> table = {
        MetReader<TSAMSONWReader>("TSAMSONWReader", rlSamson, {fcSAMSON, "SAMSON", uhMetresPerSecond}, {},
                                  {{30, "Surface Met Data (SAMSON) (*.sam)", "*.sam"}},
                                  {.PositionInHeader = true, .PrecipitationMode = true}),
        MetReader<TPreProcessReader>(
            "TPreProcessReader", rlPreProcess, {fcISC, "ISC FORMAT", uhNone, dkPreprocessedISC}, {},
            {{70, "Preprocessed ISC Met Data (*.met)", "*.met"}}, {.PrecipitationMode = true}),
        MetReader<TMET144Reader>("TMET144Reader", rlMET144, {fcSCRAM, "SCRAM", uhMetresPerSecond},
                                 {fcCD144, "CD-144"},
                                 {{10, "Surface Met Data (SCRAM) (*.dat; *.txt)", "*.dat;*.txt"},
                                  {20, "Surface Met Data (CD-144) (*.dat)", "*.dat"}}),
        MetReader<TGenericCSVReader>("TGenericCSVReader", rlGenericCSV, {fcGenericCSV, "Generic CSV"}, {},
                                     {{120, "Generic CSV Files (*.csv)", "*.csv"}},
                                     {.RainRateClasses = true}),
        MetReader<TTimeSeriesTRCReader>("TTimeSeriesTRCReader", rlTimeSeriesTRC,
                                        {fcTimeSeriesTRC, "Time Series File"}, {},
                                        {{110, "CALMET Time Series Files (*.dat)", "*.dat"}}),
        MetReader<TMetOneReader>("TMetOneReader", rlNewHour, {fcMetOne, "MET-ONE", uhMetresPerSecond}),
        MetReader<TCARBReader>("TCARBReader", rlNewHour, {fcCARB, "CARB"}, {},
                               {{60, "Surface Met Data (CARB) (*.*)", "*.*"}}),
        MetReader<THUSWOWReader>("THUSWOWReader", rlSamson, {fcHUSWO, "HUSWO", uhMetresPerSecondWhenMetric},
                                 {}, {{40, "Surface Met Data (HUSWO) (*.hus)", "*.hus"}},
                                 {.PrecipitationMode = true}),
        MetReader<TAermetSurfaceReader>(
            "TAermetSurfaceReader", rlSpeedDir, {fcAermetSurface, "AERMET-SURFACE"}, {},
            {{80, "Preprocessed AERMET Surface File (*.sfc)", "*.sfc"}}, {.PositionInHeader = true}),
        MetReader<TAermetProfileReader>("TAermetProfileReader", rlSpeedDir,
                                        {fcAermetProfile, "AERMET-PROFILE"}, {},
                                        {{90, "Preprocessed AERMET Profile File (*.pfl)", "*.pfl"}}),
        MetReader<TAerminuteReader>("TAerminuteReader", rlSpeedDir, {fcAerminute, "AERMINUTE File"}, {},
                                    {{100, "AERMINUTE Hourly Winds File (*.dat)", "*.dat"}}),
        MetReader<TUSWXDecodedOBSReader>("TUSWXDecodedOBSReader", rlNewHour, {fcUSWX, "USWX Decoded OBS"}),
        MetReader<TGHCNhReader>("TGHCNhReader", rlGHCNh, {fcGHCNh, "GHCNh"}, {},
                                {{55, "NOAA GHCNh Hourly (*.psv,*.psv.gz)", "*.psv;*.psv.gz"}},
                                {.PositionInHeader = true, .RainRateClasses = true}),
        MetReader<TTD3505Reader>(
            "TTD3505Reader", rlTD3505, {fcTD3505, "TD-3505"}, {},
            {{50, "Surface Met Data (TD-3505) (*.ish,*.txt,*.dat,*.op)", "*.ish;*.txt;*.dat;*.op"}},
            {.StationOnEveryLine = true}),
        MetReader<TTD3505OldReader>("TTD3505OldReader", rlTD3505, {fcTD3505, "TD-3505"}, {}, {},
                                    {.StationOnEveryLine = true}),
        MetReader<TKavrelMeteoReader>("TKavrelMeteoReader", rlNewHour, {fcTamsel, "Tamsel Format"}, {},
                                      {{130, "Tamsel Format (*.txt)", "*.txt"}}),
        MetReader<TAUSTALMeteoOldReader>("TAUSTALMeteoOldReader", rlAKTOld,
                                         {fcAKT, "AKT", uhNone, dkDispersionSeries}),
        MetReader<TAUSTALMeteoNewReader>("TAUSTALMeteoNewReader", rlAKTNew,
                                         {fcAKT, "AKT", uhNone, dkDispersionSeries}),
        MetReader<TMetStatReader>("TMetStatReader", rlMetStat,
                                  {fcAKS, "AKS", uhNone, dkDispersionStatistics}),
        MetReader<TAustalZFileReader>("TAustalZFileReader", rlAustalZ,
                                      {fcAustalZ, "AustalZ", uhNone, dkDispersionSeries}),
        MetReader<TAustalMoninObukhovFileReader>("TAustalMoninObukhovFileReader", rlMoninObukhov,
                                                 {fcMoninObukhov, "Monin-Obukhov"}),
        MetReader<TAUSTALMeteoRainReader>("TAUSTALMeteoRainReader", rlAKTRain,
                                          {fcAKTRain, "AKT (Rain)", uhNone, dkDispersionSeries}),
    };
    return table;
}

} // namespace

// The span views the static vector itself; no entry is copied.
std::span<const TMetReaderEntry> MetReaderOrder() {
    return Table();
}

std::vector<TFileFilter> MetFileDialogFilters() {
    std::vector<TFileFilter> filters;
    for (const auto& entry : Table()) {
        // Entries with no filters, such as Met One, USWX and the AUSTAL readers, add no dialog
        // entry.
        filters.insert(filters.end(), entry.Filters.begin(), entry.Filters.end());
    }
    // The stable sort keeps table order among equal ranks; GHCNh's rank 55 places it between
    // TD-3505 (50) and CARB (60) although it comes later in the table.
    std::stable_sort(filters.begin(), filters.end(),
                     [](const TFileFilter& a, const TFileFilter& b) { return a.Rank < b.Rank; });
    // Added after the sort, so it is last whatever ranks the readers use.
    filters.push_back({1000, "All Files (*.*)", "*.*"});
    return filters;
}

// A code shared by several entries (fcTD3505, fcAKT) gives the format of the first of them in
// table order.
const TReaderFormat& ReaderFormatOfCode(int aCode) {
    for (const auto& entry : Table()) {
        if (entry.Format.Code == aCode) {
            return entry.Format;
        }
        // Example: for aCode 16 the MET144 entry's format code 2 misses and its variant code 16
        // gives CD-144. Entries without a variant have variant code fcNone, so without the test on
        // aCode a request for fcNone would return the first entry's empty variant.
        if (entry.Variant.Code == aCode && aCode != fcNone) {
            return entry.Variant;
        }
    }
    // A default TReaderFormat: code fcNone, null label, uhNone, dkWind; callers must cope with the
    // null label.
    static const TReaderFormat none;
    return none;
}

TOpenedMetReader OpenMetReader(const std::string& aFileName, std::vector<std::string>* aRejections) {
    // Texts are recorded only when the caller passed a vector; each is the class name, a colon and
    // the reason.
    auto reject = [aRejections](const TMetReaderEntry& aEntry, const std::string& aWhy) {
        if (aRejections != nullptr) {
            aRejections->push_back(std::string(aEntry.ClassName) + ": " + aWhy);
        }
    };
    // Used when the file cannot be read at all: every reader gets the same reason and the result
    // holds a null entry and reader.
    auto rejectAll = [&](const std::string& aWhy) {
        for (const auto& entry : Table()) {
            reject(entry, aWhy);
        }
        return TOpenedMetReader{};
    };
    std::shared_ptr<const TFileHead> head;
    try {
        // The head is read once and shared, const, with each reader that gets as far as creation,
        // rather than each reading the file again.
        head = std::make_shared<const TFileHead>(aFileName);
    } catch (const std::exception& e) {
        return rejectAll(e.what());
    }
    // An empty file is turned away for every reader before any Recognises is asked.
    if (head->Empty()) {
        return rejectAll("File is empty: " + aFileName);
    }
    for (const auto& entry : Table()) {
        // False from Recognises is final for that entry; the loop moves on to the next one in
        // table order.
        if (!entry.Recognises(*head)) {
            reject(entry, "Invalid File Format: " + aFileName);
            continue;
        }
        // Recognised: the creation reads the header, and may still find it is not this reader's file.
        try {
            TOpenedMetReader opened;
            // If Create throws, nothing is returned, so no half-made reader escapes; the entry
            // pointer points into the static table and stays valid.
            opened.Reader = entry.Create(aFileName, head);
            opened.Entry = &entry;
            return opened;
        } catch (const EMetFileUnusable&) {
            throw; // the file is this reader's, so no other reader may take it
        } catch (const std::exception& e) {
            // Any other failure counts as this reader declining the file, and the next entry still
            // gets its turn; if TAUSTALMeteoOldReader's creation throws, TAUSTALMeteoNewReader
            // after it is tried.
            reject(entry, e.what());
        }
    }
    // Reached when no entry both recognises and creates; the rejections then hold one text per
    // entry.
    return {};
}
