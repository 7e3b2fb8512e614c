// The one table of met readers. Its order is the order in which a processing run tries the readers on a
// file: the file's head is read once, each reader's Recognises is asked in turn, and the first reader that
// recognises the file and whose creation succeeds reads it. Each entry also gives the format code and
// label the run records, the layout of the records the reader delivers, the file-dialog filters and the
// traits that decide what the run and the window do with such a file beyond counting it.
//
// Adding a format:
//   1. Its reader, in a file of its own: a class derived from TRecognisedReader<TMyReader> with a static
//      `bool Recognises(const TFileHead&)` (a cheap look at the head that never throws) and a ReadHeader
//      and Execute that deliver records of one TRecordLayout through Processing (the slots are named in
//      RecordSlots.h). A reader whose check needs more than its Recognises derives from TKavrelReader and
//      writes its own CheckFormat, never stricter than its Recognises.
//   2. One entry in the table in MetReaderTable.cpp, at its place in the order, made with MetReader<>: a
//      new member of TFormatCode with its label, the file-dialog filters and the traits that hold for it
//      (position in the header, rain-rate classes, the unit to suggest, ...). The file dialog, the
//      format list of `kavrel --list-formats` and the run take everything from there.
//   3. Only when no layout of TRecordLayout fits its records: a new member there and a record handler
//      for it in TProcessingRun::RecordHandler, which opens with TProcessingRun::AcceptHour.
//   Tests: a tiny file in tests/fixtures/<format>/ and its folder in the recognition matrix
//   (tests/readers/RecognitionMatrixTest.cpp), which checks that no other reader takes it.
#pragma once

#include "readers/KVRConvert.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// Which record layout a reader delivers through Processing (Integers after year, month, day, hour /
// Floats / Strings; the slots are named in RecordSlots.h). The processing run has one record handler per
// layout.
enum TRecordLayout {
    rlMET144,        // direction (tens of degrees), speed (knots) / none / station id and extra fields
    rlSamson,        // direction (degrees), rain flag 0/1 / speed m/s or precipitation
    rlPreProcess,    // flow vector, stability class 1..7, rain flag / speed m/s or precipitation rate
    rlSpeedDir,      // 1 / speed (m/s), direction (degrees)  (AERMET, AERMINUTE)
    rlTD3505,        // as rlSpeedDir, whole degrees that get the random offset of their hour
    rlAKTOld,        // dispersion class, 1, column-16 digit / speed as in file, direction (tens)
    rlAKTNew,        // dispersion class, extra value / speed (m/s), direction (degrees)
    rlAKTRain,       // dispersion class, extra value, rain flag / speed, direction, rain rate (mm/h)
    rlAustalZ,       // dispersion class, 0 / speed (m/s), direction (degrees)
    rlMoninObukhov,  // 1 / speed, direction
    rlTimeSeriesTRC, // direction, knots flag, stability class or -1 / speed as in file
    rlGenericCSV,    // direction, precipitation flag, precipitation / speed
    rlNewHour,       // new-hour flag / speed (m/s), direction (degrees)  (MET-ONE, CARB, USWX, in-house)
    rlMetStat,       // 36 sector counts, no date
    rlGHCNh,         // as rlTD3505, and the hour's precipitation in mm as a third float (9000 and more: none)
};

// The format codes a processing run records (the accumulator's TypeFlag), one per reader of the table
// (two for the SCRAM reader's layouts). The one list of them: code that must tell formats apart asks
// for a member here, never for a number.
enum TFormatCode {
    fcNone = 0,
    fcISC = 1,
    fcSCRAM = 2,
    fcSAMSON = 3,
    fcMetOne = 5,
    fcCARB = 6,
    fcHUSWO = 8,
    fcAermetSurface = 9,
    fcAermetProfile = 10,
    fcUSWX = 11,
    fcTD3505 = 12,
    fcTamsel = 13,
    fcAKT = 14,
    fcAKS = 15,
    fcCD144 = 16,
    fcAustalZ = 17,
    fcMoninObukhov = 18,
    fcAKTRain = 19,
    fcGenericCSV = 20,
    fcTimeSeriesTRC = 21,
    fcAerminute = 22,
    fcGHCNh = 23,
};

// The unit the window switches to after a file of the format is added.
enum TUnitHint {
    uhNone,                      // the unit chosen stays
    uhMetresPerSecond,           // m/s
    uhMetresPerSecondWhenMetric, // m/s when the files are read in metric units (HUSWO)
};

// What kind of data a format holds, which decides what the window offers after reading it.
enum TDataKind {
    dkWind,                 // hourly wind observations
    dkPreprocessedISC,      // stability classes shown only where the file has them
    dkDispersionSeries,     // dispersion-class time series (AKTerm, with or without rain, AUSTAL Z)
    dkDispersionStatistics, // dispersion-class statistics (AKS)
};

// A format code (the accumulator's TypeFlag) with the label shown in the file list, and the traits that
// belong to the code (a reader's variant may differ from its usual format in them).
struct TReaderFormat {
    int Code = fcNone;
    const char* Label = nullptr;
    TUnitHint Unit = uhNone;
    TDataKind Kind = dkWind;
};

// The format of a code the run recorded; codes of no reader give a format of code fcNone.
const TReaderFormat& ReaderFormatOfCode(int aCode);

// What the processing run does with a reader's files besides counting their records.
struct TFormatTraits {
    bool PositionInHeader = false;   // the header gives the station's latitude and longitude
    bool StationOnEveryLine = false; // the station is known only once a line is read
    // These two hold for a file that carries precipitation (TKavrelReader::CarriesPrecipitation):
    bool RainRateClasses = false;   // the rain-rate classes can be shown
    bool PrecipitationMode = false; // counts towards the precipitation mode of the SAMSON family
};

// One entry of the Add File dialog's type list. Rank orders the entries across readers.
struct TFileFilter {
    int Rank = 0;
    const char* Description = nullptr;
    const char* Patterns = nullptr; // "*.dat;*.txt"
};

struct TMetReaderEntry {
    const char* ClassName;
    TRecordLayout Layout;
    TReaderFormat Format;  // what the run records after reading
    TReaderFormat Variant; // used instead when the reader's FormatVariant() is 1 (Code 0: none)
    // False: the file is surely not this reader's. True: the reader's creation decides.
    bool (*Recognises)(const TFileHead& aHead);
    std::unique_ptr<TKavrelReader> (*Factory)(const std::string& aFileName,
                                              std::shared_ptr<const TFileHead> aHead);
    std::vector<TFileFilter> Filters;
    TFormatTraits Traits;

    // A reader of this entry on the file; throws when the file is not in its format. aHead, when given,
    // is the file's head already read.
    std::unique_ptr<TKavrelReader> Create(const std::string& aFileName,
                                          std::shared_ptr<const TFileHead> aHead = {}) const {
        return Factory(aFileName, std::move(aHead));
    }

    // The code and label for a reader of this entry after its Execute.
    const TReaderFormat& FormatOf(const TKavrelReader& aReader) const {
        return (aReader.FormatVariant() == 1 && Variant.Code != 0) ? Variant : Format;
    }
};

// The readers in the order a processing run tries them.
std::span<const TMetReaderEntry> MetReaderOrder();

// The Add File dialog's file types in their order, "All Files (*.*)" last; it is the one preselected.
std::vector<TFileFilter> MetFileDialogFilters();

// The first entry whose reader accepts the file, with that reader created on it; both null when none
// does. Creation failures are kept in aRejections (one text per reader tried) when it is given. A reader
// that recognises the file but cannot read it raises EMetFileUnusable, which passes to the caller.
struct TOpenedMetReader {
    const TMetReaderEntry* Entry = nullptr;
    std::unique_ptr<TKavrelReader> Reader;
};
TOpenedMetReader OpenMetReader(const std::string& aFileName, std::vector<std::string>* aRejections = nullptr);

// Shown when no reader accepts a file.
inline constexpr const char* UnknownFileFormatMessage =
    "Unknown file format. Please refer to the help\rfor a list of supported file formats.";

// Helper for the table: the factory of a reader class.
template <class TReader>
std::unique_ptr<TKavrelReader> CreateMetReader(const std::string& aFileName,
                                               std::shared_ptr<const TFileHead> aHead) {
    auto reader = std::make_unique<TReader>();
    reader->SetHead(std::move(aHead));
    reader->Create(aFileName);
    return reader;
}

// Helper for the table: an entry for a reader class.
template <class TReader>
TMetReaderEntry MetReader(const char* aClassName, TRecordLayout aLayout, TReaderFormat aFormat,
                          TReaderFormat aVariant = {}, std::vector<TFileFilter> aFilters = {},
                          TFormatTraits aTraits = {}) {
    return {aClassName,          aLayout, aFormat, aVariant, &TReader::Recognises, &CreateMetReader<TReader>,
            std::move(aFilters), aTraits};
}
