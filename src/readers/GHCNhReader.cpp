/*
 * Turns the pipe-separated hourly reports of a GHCNh file into TD-3505 observations. CheckFormat
 * reads the header line, finds every column by its trimmed name and rejects the file when the date
 * or wind columns are absent. ReadHeader takes the station, its position and the first year from
 * the first report. DecodeLine then cuts each later line into views into FLine and decodes one
 * report. Column indexes stay -1 for absent columns, and Field turns them into empty text, so
 * optional columns need no checks of their own.
 */
#include "readers/GHCNhReader.h"

#include "readers/ReaderDates.h"

#include <algorithm>

namespace {

constexpr double kMissingDirection = 999;
constexpr double kMissingSpeed = 999.9; // what the TD-3505 files write as 9999 tenths
constexpr double kNoPrecipitation = 9999;

bool StartsWith(std::string_view s, char c) {
    return !s.empty() && s.front() == c;
}

} // namespace

bool GHCNhQualityAccepted(std::string_view aCode) {
    // Blanks are trimmed first, so " 5 " passes. Any code of two or more characters, such as "AB",
    // fails, and so does a single character outside the list, such as "2".
    aCode = TrimBlanks(aCode);
    if (aCode.empty()) {
        return true;
    }
    if (aCode.size() != 1) {
        return false;
    }
    switch (aCode.front()) {
    case '0':
    case '1':
    case '4':
    case '5':
    case '9':
    case 'A':
    case 'I':
    case 'M':
    case 'P':
    case 'R':
    case 'U':
        return true;
    default:
        return false;
    }
}

// Linear search that returns the first column whose name matches exactly, or -1, which Field reads
// as an empty value.
int TGHCNhReader::Column(std::string_view aName) const {
    for (std::size_t i = 0; i < fNames.size(); ++i) {
        if (fNames[i] == aName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Empty fields are kept, so "a||b" gives three fields and an empty line gives one. The views point
// into FLine and are valid only until the next NewLine.
void TGHCNhReader::SplitFields() {
    fFields.clear();
    std::string_view line(FLine);
    // A trailing carriage return would otherwise stay on the last field and spoil its name or
    // value.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '|') {
            fFields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
}

std::string_view TGHCNhReader::Field(int aColumn) const {
    return aColumn >= 0 && static_cast<std::size_t>(aColumn) < fFields.size()
               ? fFields[static_cast<std::size_t>(aColumn)]
               : std::string_view();
}

bool TGHCNhReader::Recognises(const TFileHead& aHead) {
    // The header of named columns with the date and time of the reports; the creation checks the rest.
    const std::string_view header = aHead.Line(0);
    // Only Line(0) is tested, so a file whose header does not begin with these 11 characters
    // exactly is not recognised.
    if (header.substr(0, 11) != "Station_ID|") {
        return false;
    }
    const auto fields = SplitAt(header, '|');
    for (std::string_view name : {"Year", "Month", "Day", "Hour", "Minute"}) {
        if (std::none_of(fields.begin(), fields.end(),
                         [&](std::string_view f) { return TrimBlanks(f) == name; })) {
            return false;
        }
    }
    return true;
}

bool TGHCNhReader::CheckFormat() {
    // Makes the header the current line. The reports follow it.
    NewLine();
    std::string_view header(FLine);
    // The three-byte prefix is only dropped from this view. SplitFields cuts FLine itself, so the
    // first name may still carry it, and the overwrite of fNames.front() below corrects that.
    if (header.substr(0, 3) == "\xEF\xBB\xBF") {
        header.remove_prefix(3);
    }
    if (header.substr(0, 11) != "Station_ID|") {
        return false;
    }
    SplitFields();
    fNames.clear();
    for (std::string_view name : fFields) {
        fNames.emplace_back(TrimBlanks(name));
    }
    // fNames is never empty here, because SplitFields always yields at least one field.
    fNames.front() = "Station_ID";
    fStation = Column("Station_ID");
    fName = Column("Station_name");
    fYear = Column("Year");
    fMonth = Column("Month");
    fDay = Column("Day");
    fHour = Column("Hour");
    fMinute = Column("Minute");
    if (fYear < 0 || fMonth < 0 || fDay < 0 || fHour < 0 || fMinute < 0) {
        return false; // a table that starts like ours but is not hourly reports
    }
    fLatitude = Column("Latitude");
    fLongitude = Column("Longitude");
    fDirection = Column("wind_direction");
    fDirectionCode = Column("wind_direction_Measurement_Code");
    fDirectionQuality = Column("wind_direction_Quality_Code");
    fSpeed = Column("wind_speed");
    fSpeedCode = Column("wind_speed_Measurement_Code");
    fSpeedQuality = Column("wind_speed_Quality_Code");
    fSpeedSource = Column("wind_speed_Source_Station_ID");
    fPrecipitation = Column("precipitation");
    fPrecipitationCode = Column("precipitation_Measurement_Code");
    fPrecipitationQuality = Column("precipitation_Quality_Code");

    std::string missing;
    // Wind is the only thing the file is read for. Precipitation, position and station name may be
    // absent, but these two may not.
    for (const auto& [column, name] : {std::pair{fDirection, "wind_direction"}, {fSpeed, "wind_speed"}}) {
        if (column < 0) {
            // With both columns absent, missing becomes "\"wind_direction\", \"wind_speed\"", and
            // its comma selects "columns " in the message.
            missing += (missing.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
    }
    if (!missing.empty()) {
        throw EMetFileUnusable(FFileName + ", line 1: GHCNh header without the column" +
                               (missing.find(',') != std::string::npos ? "s " : " ") + missing +
                               ": the file holds no wind to count.");
    }
    return true;
}

void TGHCNhReader::ReadHeader() {
    FormatName = "GHCNh";
    // Precipitation is delivered only when the header has a precipitation column.
    fDeliverPrecipitation = fPrecipitation >= 0;
    // The station and its position stand on every report; the first one names them.
    NewLine();
    SplitFields();
    StationID = std::string(TrimBlanks(Field(fStation)));
    StationName = std::string(TrimBlanks(Field(fName)));
    // US stations of the network are "USW000" followed by the WBAN number the station list knows.
    AlternateStationID = StationID.size() == 11 && StationID.compare(0, 6, "USW000") == 0
                             ? StationID.substr(6)
                             : std::string();
    // The wind of a report comes from an ISD station, named by NOAA's pair of numbers ("723530-13967"):
    // the pair names one station where the WBAN number may name several.
    const std::string_view source = TrimBlanks(Field(fSpeedSource));
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Accepts only six digits, a '-' at index 6 and five digits. Any other text leaves
    // StationPairID empty.
    StationPairID = source.size() == 12 && source[6] == '-' && digits(source.substr(0, 6)) && digits(source.substr(7))
                        ? std::string(source)
                        : std::string();
    double value = 0;
    // When the text is not a number, the latitude or longitude keeps its previous value.
    if (TryStrToFloat(Field(fLatitude), value)) {
        Latitude = value;
    }
    if (TryStrToFloat(Field(fLongitude), value)) {
        Longitude = value;
    }
    std::int32_t year = 0;
    if (TryStrToInt(Field(fYear), year)) {
        SetFirstYear(year);
    }
}

void TGHCNhReader::DecodeLine(TTD3505Observation& aObservation) {
    SplitFields();
    // Extra fields are tolerated, but a short line is rejected, because a missing field would read
    // as empty, which counts as missing wind.
    if (fFields.size() < fNames.size()) {
        FErrorType = erUnknown;
        throw EReaderError("The line has " + std::to_string(fFields.size()) + " of the header's " +
                           std::to_string(fNames.size()) + " fields");
    }
    // Filled here only when the first report had no station ID.
    if (StationID.empty()) {
        StationID = std::string(TrimBlanks(Field(fStation)));
    }
    TTD3505Observation& o = aObservation;
    // FErrorType is set before each conversion, so a StrToInt that fails is reported under the
    // right category.
    FErrorType = erDate;
    o.Year = StrToInt(Field(fYear));
    o.Month = StrToInt(Field(fMonth));
    o.Day = StrToInt(Field(fDay));
    // DaysInMonth takes the year into account, so 2023-02-29 is rejected but 2024-02-29 is
    // accepted.
    if (o.Month < 1 || o.Month > 12 || o.Day < 1 || o.Day > DaysInMonth(o.Year, o.Month)) {
        throw EConvertError("'" + std::string(Field(fYear)) + "-" + std::string(Field(fMonth)) + "-" +
                            std::string(Field(fDay)) + "' is not a valid date");
    }
    FErrorType = erHour;
    o.Hour = StrToInt(Field(fHour));
    o.Minute = StrToInt(Field(fMinute));
    if (o.Hour < 0 || o.Hour > 23 || o.Minute < 0 || o.Minute > 59) {
        throw EConvertError("'" + std::string(Field(fHour)) + ":" + std::string(Field(fMinute)) +
                            "' is not a valid time");
    }

    const std::string_view dirText = TrimBlanks(Field(fDirection));
    const std::string_view dirCode = TrimBlanks(Field(fDirectionCode));
    const std::string_view speedText = TrimBlanks(Field(fSpeed));
    const std::string_view speedCode = TrimBlanks(Field(fSpeedCode));
    // The speed counts only when it is present, its measurement code does not start with '9' and
    // its quality code passes.
    const bool speedUsable =
        !speedText.empty() && !StartsWith(speedCode, '9') && GHCNhQualityAccepted(Field(fSpeedQuality));
    FErrorType = erWindDir;
    // Either column's code can make the wind calm or variable. The direction's quality is then
    // never looked at.
    const bool calm = StartsWith(dirCode, 'C') || StartsWith(speedCode, 'C');
    const bool variable = dirText == "VRB" || StartsWith(dirCode, 'V') || StartsWith(speedCode, 'V');
    if (calm || variable) {
        // No direction to count: delivered as the TD-3505 readers deliver calm and variable winds. Only
        // the speed's quality matters then.
        o.Direction = speedUsable ? 0 : kMissingDirection;
        o.Speed = speedUsable ? 0 : kMissingSpeed;
    } else {
        // A direction value of 999 passes through StrToInt unchanged and equals kMissingDirection.
        o.Direction =
            dirText.empty() || StartsWith(dirCode, '9') || !GHCNhQualityAccepted(Field(fDirectionQuality))
                ? kMissingDirection
                : StrToInt(dirText);
        FErrorType = erWindSpeed;
        o.Speed = speedUsable ? StrToFloat(speedText) : kMissingSpeed;
        // A direction of 0 forces the speed to 0, even when the speed itself was missing.
        if (o.Direction == 0) {
            o.Speed = 0;
        }
    }

    o.Precipitation = kNoPrecipitation;
    // Without a precipitation column, every report carries kNoPrecipitation.
    if (fPrecipitation >= 0) {
        const std::string_view text = TrimBlanks(Field(fPrecipitation));
        if (!text.empty() && !StartsWith(TrimBlanks(Field(fPrecipitationCode)), '9') &&
            GHCNhQualityAccepted(Field(fPrecipitationQuality))) {
            FErrorType = erRainSpeed;
            o.Precipitation = StrToFloat(text);
        }
    }
    // Left as the TD-3505 readers leave it, so that an hour without a usable wind is worded alike.
    FErrorType = erWindSpeed;
}
