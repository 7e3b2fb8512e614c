#include "readers/AUSTALMeteoReader.h"

#include "base/CalmThreshold.h"
#include "readers/typ_meteoFormat.h"

#include <array>

namespace {

constexpr std::string_view kOldDescriptor = "a5,i4,3i2,i1,2i2,i1";
constexpr std::string_view kNewDescriptor = "3x,a5,x,i4,3i3,3x,2i2,2i4,2x,i2,2x,i5";
constexpr std::string_view kRainDescriptor = "3x,a5,x,i4,3i3,3x,2i2,2i4,2x,i2,2x,i5,2x,i4,i2";

// Klug/Manier classes I to V are 1 to 6, 7 is a class that could not be determined. Anything else
// (9 is the file's own "undefined") would be counted in a wrong class by the accumulator, which only
// knows seven rows.
bool IsDispersionClass(int aClass) {
    return aClass >= 1 && aClass <= 7;
}

// Decodes one line; an abort ends the whole read, every other error is one error record.
template <class F> void Guarded(TKavrelReader& aReader, F&& aDecode) {
    try {
        aDecode();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        aReader.ProcessException(e);
    }
}

} // namespace

double AKTermRainRate(int aCode) {
    if (aCode < 0) {
        return 0.0;
    }
    return aCode < 990 ? aCode : (aCode - 990) / 10.0;
}

// ---------------------------------------------------------------------------------------------------------
// TAUSTALMeteoOldReader

bool TAUSTALMeteoOldReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfAKTOld);
}

void TAUSTALMeteoOldReader::ReadHeader() {
    OwnStationNumbers = true; // the German weather service's numbers, not NOAA's
    FormatName = "AKT (Old)";
    for (;;) {
        FLine = std::string(TrimBlanks(FLine));
        std::int32_t station = 0;
        if (!FLine.empty() && TryStrToInt(CopyColumns(FLine, 1, 5), station)) {
            break;
        }
        if (!NewLine()) {
            break;
        }
    }
    try {
        ReadFormatted("a5,i4");
        StationID = std::string(Param(0));
        SetFirstYear(ExpandYear(StrToInt(Param(1))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TAUSTALMeteoOldReader::Execute() {
    TKavrelReader::Execute();
    do {
        Guarded(*this, [this] { DecodeLine(); });
    } while (NewLine());
}

void TAUSTALMeteoOldReader::DecodeLine() {
    if (FLine.size() < 15) {
        throw EReaderError("Wrong string length");
    }
    ReadFormatted("a5,i4,3i2");
    FErrorType = erUnknown;
    StationID = std::string(Param(0));
    const auto [year, month, day, hour] = DecodeDateHour(Param(1), Param(2), Param(3), Param(4));
    if (!AllowDateTime(year, month, day, hour)) {
        return;
    }
    if (FLine.size() < 21) {
        throw EReaderError("Wrong string length");
    }
    ReadFormatted(kOldDescriptor);
    FErrorType = erWindDir;
    if (Param(6) == "99") {
        throw EReaderError("Wind Direction = 99");
    }
    const int direction = StrToInt(Param(6));
    // Tens of degrees: 0 (calm) to 36 (north). A negative or larger code has no sector.
    if (direction < 0 || direction > 36) {
        throw EReaderError("Wind direction out of range");
    }
    FErrorType = erWindSpeed;
    const int speed = StrToInt(Param(7));
    if (speed < 0 || speed > 998) {
        throw EReaderError("Wind speed is missing");
    }
    if (direction == 0 && speed != 0) {
        throw EReaderError("Wrong combination wind direction and wind speed");
    }
    FErrorType = erUnknown;
    const int digit = StrToInt(Param(5));
    const int dispersionClass = StrToInt(Param(8));
    if (!IsDispersionClass(dispersionClass)) {
        throw EReaderError("Dispersion class is undefined");
    }
    std::array<std::int32_t, ksCount> integers = {year, month, day, hour};
    integers[ksClass] = dispersionClass;
    integers[ksExtra] = 1;
    integers[ksFlag] = digit;
    const std::array<double, 2> floats = {static_cast<double>(speed), static_cast<double>(direction)};
    Deliver(integers, floats);
}

// ---------------------------------------------------------------------------------------------------------
// TAUSTALMeteoNewReader

TAUSTALMeteoNewReader::TAUSTALMeteoNewReader() = default;

TAUSTALMeteoNewReader::~TAUSTALMeteoNewReader() = default;

bool TAUSTALMeteoNewReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfAKTNew);
}

void TAUSTALMeteoNewReader::ReadHeader() {
    OwnStationNumbers = true; // the German weather service's numbers, not NOAA's
    FormatName = MeteoFormatName(mfAKTNew);
    while (FLine.empty() || FLine[0] == '*') {
        if (!NewLine()) {
            break;
        }
    }
    if (FLine.empty() || FLine[0] != '+') {
        CorruptData();
    }
    // The "+" line holds the anemometer heights, which the statistics do not use.
    if (!NewLine()) {
        return;
    }
    try {
        SplitLine();
        StationID = std::string(Param(1));
        SetFirstYear(ExpandYear(StrToInt(Param(2))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

std::string_view TAUSTALMeteoNewReader::RecordDescriptor() const {
    return kNewDescriptor;
}

void TAUSTALMeteoNewReader::Execute() {
    TKavrelReader::Execute();
    fSubstMode = false;
    fBufferMode = false;
    fGapContinues = false;
    fLineBuffer.clear();
    do {
        Guarded(*this, [this] { DecodeLine(); });
        const std::size_t held = fLineBuffer.size();
        if ((fValidData && held < 3) || held > 2) {
            ReadHeldLines();
        }
    } while (NewLine());
    ReadHeldLines();
}

void TAUSTALMeteoNewReader::ReadHeldLines() {
    // Held lines are re-read in batches of at most three; without this, the last line of a gap of
    // four, seven, ... missing directions would stand alone in its batch and be counted as rotating.
    const bool gapBefore = fGapContinues;
    fGapContinues = !fValidData;
    if (fLineBuffer.empty()) {
        return;
    }
    // The held lines are decoded as the current line in turn; the file position is kept.
    const std::string line = FLine;
    const int lineNumber = FLineNumber;
    struct TRestore {
        TAUSTALMeteoNewReader& R;
        const std::string& Line;
        int Number;
        ~TRestore() {
            R.fSubstMode = false;
            R.fBufferMode = false;
            R.fLineBuffer.clear();
            R.FLine = Line;
            R.FLineNumber = Number;
        }
    } restore{*this, line, lineNumber};

    fBufferMode = true;
    fSubstMode = fValidData && fLineBuffer.size() < 3 && !gapBefore;
    const auto held = fLineBuffer; // decoding in buffer mode never adds to the buffer, but stay safe
    for (const auto& [text, number] : held) {
        FLine = text;
        FLineNumber = number;
        Guarded(*this, [this] { DecodeLine(); });
    }
}

bool TAUSTALMeteoNewReader::ReadRecordFields() {
    std::vector<std::string_view> fields;
    std::string_view line(FLine);
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    if (fields.size() != RecordFieldCount() || fields[0] != "AK") {
        return false;
    }
    // Station, year, month, day, hour, the two flags, direction, speed, class, the value after it and
    // the precipitation code and flag: the items of the column descriptor, in its order.
    static constexpr std::size_t kItems[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 14, 16, 17};
    BeginParams();
    for (std::size_t k : kItems) {
        if (k < fields.size()) {
            AddParam(fields[k]);
        }
    }
    EndParams();
    return true;
}

void TAUSTALMeteoNewReader::DecodeLine() {
    if (FLine.size() < 22) {
        throw EReaderError("Wrong string length");
    }
    // Files written with a five-digit mixing height ("-9999") shift the columns after it by one; their
    // fields still stand apart, so a line with exactly the fields of a record is read by its fields.
    const bool byFields = ReadRecordFields();
    if (!byFields) {
        ReadFormatted("3x,a5,x,i4,3i3");
    }
    FErrorType = erUnknown;
    StationID = std::string(Param(0));
    const auto [year, month, day, hour] = DecodeDateHour(Param(1), Param(2), Param(3), Param(4));
    if (!AllowDateTime(year, month, day, hour)) {
        return;
    }
    if (FLine.size() < 48) {
        throw EReaderError("Wrong string length");
    }
    if (!byFields) {
        ReadFormatted(RecordDescriptor());
    }
    ProcessRecord(year, month, day, hour);
}

bool TAUSTALMeteoNewReader::DecodeWind(double& aSpeed, double& aDirection, int& aClass) {
    fValidData = true;
    const int directionFlag = StrToInt(Param(5));
    const int speedFlag = StrToInt(Param(6));
    FErrorType = erWindSpeed;
    double speed = StrToInt(Param(8));
    if (speedFlag == 9 || speed < 0 || speed >= 999) {
        fValidData = false;
        throw EReaderError("Wind speed is missing");
    }
    aClass = StrToInt(Param(9));
    if (!IsDispersionClass(aClass)) {
        fValidData = false;
        throw EReaderError("Dispersion class is undefined");
    }
    if (speedFlag == 0) {
        speed *= MetresPerSecondPerKnot;
    } else if (speedFlag >= 1 && speedFlag <= 3) {
        speed *= 0.1; // tenths of m/s
    }
    aSpeed = speed;

    FErrorType = erWindDir;
    double direction = StrToInt(Param(7));
    if (directionFlag == 0) {
        direction *= 10;
    }
    // 999 is the file's "rotating" direction; any other value beyond 360 is no direction at all and
    // is treated like a missing one.
    const bool missing = directionFlag == 9 || direction < 0 || (direction > 360 && direction != 999) ||
                         (direction == 999 && speed <= WindSpeedCalm);
    if (missing) {
        if (fSubstMode) {
            direction = 999;
        } else {
            fValidData = false;
            if (fBufferMode) {
                throw EReaderError("Wind direction out of range");
            }
            aDirection = direction;
            return false;
        }
    }
    aDirection = direction;
    return true;
}

void TAUSTALMeteoNewReader::ProcessRecord(int aYear, int aMonth, int aDay, int aHour) {
    double speed = 0;
    double direction = 0;
    int dispersionClass = 0;
    const bool hasDirection = DecodeWind(speed, direction, dispersionClass);
    FErrorType = erUnknown;
    const int extra = StrToInt(Param(10));
    // Held only once every field converted, so that a held line cannot fail a second time.
    if (!fBufferMode && (!hasDirection || !fLineBuffer.empty())) {
        fLineBuffer.emplace_back(FLine, FLineNumber);
    }
    if (FProcessing && MayDeliver()) {
        std::array<std::int32_t, ksFlag> integers = {aYear, aMonth, aDay, aHour};
        integers[ksClass] = dispersionClass;
        integers[ksExtra] = extra;
        const std::array<double, 2> floats = {speed, direction};
        FProcessing(integers, floats, {});
    }
    UpdateYears(aYear);
}

// ---------------------------------------------------------------------------------------------------------
// TAUSTALMeteoRainReader

bool TAUSTALMeteoRainReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfAKTRain);
}

std::string_view TAUSTALMeteoRainReader::RecordDescriptor() const {
    return kRainDescriptor;
}

void TAUSTALMeteoRainReader::ProcessRecord(int aYear, int aMonth, int aDay, int aHour) {
    double speed = 0;
    double direction = 0;
    int dispersionClass = 0;
    const bool hasDirection = DecodeWind(speed, direction, dispersionClass);
    FErrorType = erUnknown;
    const int extra = StrToInt(Param(10));
    const int code = StrToInt(Param(11));
    const int flag = StrToInt(Param(12));
    if (!fBufferMode && (!hasDirection || !fLineBuffer.empty())) {
        fLineBuffer.emplace_back(FLine, FLineNumber);
    }
    if (FProcessing && MayDeliver()) {
        std::array<std::int32_t, ksCount> integers = {aYear, aMonth, aDay, aHour};
        integers[ksClass] = dispersionClass;
        integers[ksExtra] = extra;
        integers[ksFlag] = flag;
        const std::array<double, 3> floats = {speed, direction, AKTermRainRate(code)};
        FProcessing(integers, floats, {});
    }
    UpdateYears(aYear);
}
