// TKavrelReader: the base of every met data reader. Adds the station and year information, the date
// filter call-back, the per-line decoding loop and the error report to TFormatTextReader.
//
// How a processing run drives a reader (see MetReaderTable.h for the order and the format codes):
//   auto reader = entry.Create(path);          // throws: the file is not in this format
//   reader->fCheckDateFunc = ...;              // optional
//   reader->SetRunOptions(options);            // rain mode, HUSWO units, ...
//   reader->SetProcessing(handler);            // unless only errors are checked
//   reader->StationID, Year, Latitude, Longitude, LineCount
//   reader->Execute();                         // never throws for a bad line
//   reader->Years, reader->ErrorList
#pragma once

#include "base/Calendar.h" // EConvertError: one class for number fields and date arithmetic
#include "base/UnitFactors.h"
#include "readers/FormatReader.h"
#include "readers/RecordSlots.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum TErrorType { erUnknown, erDate, erHour, erWindSpeed, erWindDir, erRainSpeed };

// The date and hour of a record as written in the file.
struct TRecordDate {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    bool operator==(const TRecordDate&) const = default;
};

// True when the hour is wanted (the processing run's date, time and year filter).
using TCheckDateFunc = std::function<bool(int aYear, int aMonth, int aDay, int aHour)>;
// Told of every error record as it is made: the hour the line belongs to (null when the line's date and hour
// were not read, or the hour was never accepted), the error's kind and the reader's words for it.
using TOnLineError = std::function<void(const TRecordDate* aHour, TErrorType aType, std::string_view aReason)>;

class EStabilityClass : public Exception {
public:
    explicit EStabilityClass(int aStabClass);
    int StabClass;
};

// Options the processing run copies into a reader before Execute; each reader takes what it needs.
struct TReaderRunOptions {
    bool RainUse = false;             // deliver precipitation instead of wind speed where the format has it
    bool UseMetricHuswoUnits = false; // HUSWO speeds are in m/s, not mph
};

class TKavrelReader : public TFormatTextReader {
public:
    TKavrelReader();
    ~TKavrelReader() override;

    void Create(const std::string& aFileName) override;
    // Clears ErrorList; every derived Execute calls it first.
    void Execute() override;
    // A line longer than any format allows is an error record of its own and is passed over: the reader
    // goes on with the next line. A new line has no accepted hour yet.
    bool NewLine() override;

    // Appends one error record for the current line to ErrorList. Only the first KeptErrorRecords records
    // are kept with their texts (a file of nothing but bad lines would otherwise need many times its own
    // size); the rest are counted by kind in NotKeptErrors.
    void ProcessException(const std::exception& aExcept);
    // The same record for an error of the line met without an exception.
    void LineError(std::string_view aMessage);
    // CheckWindRange for a reader's own line: false, with the line's error record made, when the wind is
    // out of range. Missing hours are common in real files, and this way they cost no unwinding.
    bool WindInRange(double aDirection, double aSpeed);
    static constexpr int KeptErrorRecords = 10000;
    // The shown text of a line in an error record is cut after this many characters.
    static constexpr std::size_t ShownLineLength = 1000;
    // Error records of the read, kept or not.
    long long ErrorRecords = 0;
    // Records past the kept ones: their kind (the error without the line's values) and how many.
    std::vector<std::pair<std::string, long long>> NotKeptErrors;
    long long NotKeptCount() const { return ErrorRecords > KeptErrorRecords ? ErrorRecords - KeptErrorRecords : 0; }
    // The lines that end the error report when records were not kept: how many, and of which kinds.
    std::vector<std::string> NotKeptReport() const;
    // Asks fCheckDateFunc (true when unassigned); its errors come back wrapped with "<class>.AllowDateTime".
    bool AllowDateTime(int aYear, int aMonth, int aDay, int aHour);
    bool AllowDateTime(const TRecordDate& aDate) {
        return AllowDateTime(aDate.Year, aDate.Month, aDate.Day, aDate.Hour);
    }
    // Year, month and day (a field that is no number is a date error) and hour (an hour error) of a
    // record from their fields; aExpandYear, when given, turns a year of two digits into four.
    TRecordDate DecodeDateHour(std::string_view aYear, std::string_view aMonth, std::string_view aDay,
                               std::string_view aHour, int (*aExpandYear)(int) = nullptr);

    // Copies the run's options into the reader's own fields (IsRain, IsMetric, ...).
    virtual void SetRunOptions(const TReaderRunOptions& aOptions) {}
    // 0 for the reader's usual format code, 1 for its alternative (e.g. CD-144 rather than SCRAM); read
    // after Execute.
    virtual int FormatVariant() const { return 0; }
    // The file can carry precipitation (SAMSON-like files enable the precipitation commands).
    virtual bool CarriesPrecipitation() const { return false; }

    bool fRaiseExceptionAtNoData = true;
    bool fValidData = true;
    TCheckDateFunc fCheckDateFunc;
    TOnLineError fOnLineError;
    TErrorType FErrorType = erUnknown;
    std::string StationID;
    // A second number the station is known by, tried by the station look-up when StationID is not
    // in the station list or is 99999 (no WBAN number). TD-3505: the USAF number, columns 5 to 10.
    std::string AlternateStationID;
    // NOAA's two numbers of the station, "USAF-WBAN" ("719590-26394"), where the file gives both (TD-3505,
    // GHCNh's source station): one WBAN number can name several stations, the pair names one. The look-up
    // tries it before StationID.
    std::string StationPairID;
    // StationID is a number of another service than NOAA (the German weather service's in AKTerm and AUSTAL
    // files): it is looked up only in the user's own station list, where the user gave it a meaning.
    bool OwnStationNumbers = false;
    double Latitude = 0;
    double Longitude = 0;
    std::string Years;
    int Year = 0;
    std::string FormatName = "UNKNOWN";
    std::vector<std::string> ErrorList;

protected:
    // Decodes the current line and every following one; an exception from aDecode becomes one error
    // record and the loop goes on.
    template <class F> void ForEachLine(F&& aDecode) {
        do {
            try {
                aDecode();
            } catch (const std::exception& e) {
                ProcessException(e);
            }
        } while (NewLine());
    }
    // Hands one observation to Processing (when assigned) and updates the year list.
    void Deliver(std::span<const std::int32_t> aIntegers, std::span<const double> aFloats,
                 std::span<const std::string> aStrings = {});
    // Sets Year and Years to the year of the first data line.
    void SetFirstYear(int aYear);
    void UpdateYears(int aYear);
    // The hour the filter last accepted on the current line; readers that report an hour's error after
    // reading on (a level of a later hour, the next report) put the hour of that error back here first.
    bool fHourAccepted = false;
    TRecordDate fAcceptedHour;
    // "%s - Corrupt Data : %s" with FormatName and the current line.
    [[noreturn]] void CorruptData() const;

private:
    bool fExecuting = false;
    // Error records of lines cut while the header was read, before Execute starts the report.
    std::vector<std::string> fHeaderErrors;
};

// The usual base of a reader: its CheckFormat is the reader's own static Recognises on the file's head,
// with the first line made current for ReadHeader. TBase is TKavrelReader or a reader this one refines.
template <class TReader, class TBase = TKavrelReader> class TRecognisedReader : public TBase {
public:
    bool CheckFormat() override {
        this->NewLine();
        return TReader::Recognises(this->Head());
    }
};

// Two-phase creation: construct, then run the open sequence with the derived class's checks.
template <class TReader> std::unique_ptr<TReader> CreateReader(const std::string& aFileName) {
    auto reader = std::make_unique<TReader>();
    reader->Create(aFileName);
    return reader;
}

// Years of two digits: 0..50 are 20xx, 51..99 are 19xx; 100 and more stay.
int ExpandYear(int aValue);
// Raises "Wind speed out of range", "Missing wind speed", "Wind direction out of range" or
// "Missing wind direction", tested in that order.
void CheckWindRange(double aDirection, double aSpeed);
// That message, or null for a wind in range.
const char* WindRangeFault(double aDirection, double aSpeed);

// Number conversion with "." as decimal separator whatever the locale. An integer accepts leading blanks
// and a sign, nothing after the digits; a real accepts blanks around it, a sign, a point and an exponent.
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& aValue);
// The digits of TryStrToInt after the blanks and the sign, when there are none or more than nine.
bool TryLongStrToInt(std::string_view aDigits, bool aNegative, std::int32_t& aValue);
[[noreturn]] void ThrowNotAnInteger(std::string_view s);

// Every field of every line passes here: the usual one (blanks, a sign, up to nine digits, which cannot
// overflow) is read in line.
inline bool TryStrToInt(std::string_view s, std::int32_t& aValue) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || s.size() - i > 9) {
        return TryLongStrToInt(s.substr(i), negative, aValue);
    }
    std::int32_t value = 0;
    for (; i < s.size(); ++i) {
        const unsigned digit = unsigned(s[i]) - unsigned('0');
        if (digit > 9) {
            return false;
        }
        value = value * 10 + std::int32_t(digit);
    }
    aValue = negative ? -value : value;
    return true;
}

inline std::int32_t StrToInt(std::string_view s) {
    std::int32_t value = 0;
    if (!TryStrToInt(s, value)) {
        ThrowNotAnInteger(s);
    }
    return value;
}
