/*
 * Reads AUSTAL meteorological time series and comma-separated Monin-Obukhov length files, and
 * delivers one record per hour with speed and direction. The time series also gets a dispersion
 * class for each hour. ReadHeader takes the roughness from the "z0" keyword and stops on the first
 * line long enough to hold a time stamp. Execute decodes that line and every later one, and turns
 * each hour's Monin-Obukhov length into a class through TMoninObukhovStabilityClass, which exists
 * only while Execute runs. A failing line goes to ProcessException and reading goes on; EAbort is
 * passed on.
 */
#include "readers/AustalZReader.h"

#include "base/Rounding.h"
#include "readers/typ_meteoFormat.h"

#include <cstdio>

namespace {

// Roughness lengths (m) of the columns of the class table; the last stands for "any larger".
constexpr std::array<double, 10> kRoughness = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 1.5, 2.0, 1E10};
// Row 2 of the table holds only this value, and GetStability gives that row an inverse of 0. A
// Monin-Obukhov length of 0 is given this value as its inverse, which is above every row's
// inverse, so it gets class 1.
constexpr int kInfinite = 99999;

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TMoninObukhovStabilityClass

TMoninObukhovStabilityClass::TMoninObukhovStabilityClass() {
    // The last two columns are equal, so any roughness from 2.0 up to 1E10 gets exactly the 2.0
    // values: the interpolation step is 0.
    Matrix = {{
        {7, 9, 13, 17, 24, 40, 65, 90, 118, 118},
        {25, 31, 44, 60, 83, 139, 223, 310, 406, 406},
        {kInfinite, kInfinite, kInfinite, kInfinite, kInfinite, kInfinite, kInfinite, kInfinite, kInfinite,
         kInfinite},
        {-25, -32, -45, -60, -81, -130, -196, -260, -326, -326},
        {-10, -13, -19, -25, -34, -55, -83, -110, -137, -137},
        {-4, -5, -7, -10, -14, -22, -34, -45, -56, -56},
    }};
}

int TMoninObukhovStabilityClass::GetStability(double aRough, int MoninObukh) {
    int i = 1;
    // Finds the first column whose roughness exceeds aRough. For aRough = 0.1, kRoughness[3] = 0.1
    // is not greater, so i stops at 4 and the lengths are taken between columns 3 and 4.
    while (i <= 9 && !(aRough < kRoughness[i])) {
        ++i;
    }
    if (i > 9) {
        char text[120];
        std::snprintf(text, sizeof text, "Could not find Roughness Index (Roughness: %f)", aRough);
        throw EReaderError(text);
    }
    // A roughness below 0.01 also gives i = 1, but with a negative t, so the first two columns are
    // extrapolated rather than interpolated.
    const double t = (aRough - kRoughness[i - 1]) / (kRoughness[i] - kRoughness[i - 1]);
    for (int r = 0; r < 6; ++r) {
        const int l0 = Matrix[r][i - 1];
        MoninInverse[r] = l0 == kInfinite ? 0.0 : 1.0 / (l0 + (Matrix[r][i] - l0) * t);
    }
    // For aRough = 0.1 and a length of 100, v = 0.01 and the inverses start 1/17, 1/60, 0. The
    // loop passes k = 1, because the midpoint 0.0377 is above v. It returns 2 at the midpoint
    // 0.0083. The inverses fall from row 0 to row 5, so the midpoints fall too.
    const double v = MoninObukh == 0 ? static_cast<double>(kInfinite) : 1.0 / MoninObukh;
    if (v > MoninInverse[0]) {
        return 1;
    }
    if (v < MoninInverse[5]) {
        return 6;
    }
    for (int k = 1; k <= 5; ++k) {
        if (v > (MoninInverse[k - 1] + MoninInverse[k]) / 2) {
            return k;
        }
    }
    return 6;
}

// ---------------------------------------------------------------------------------------------------------
// TAustalZFileReader

bool TAustalZFileReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfAustalZ);
}

void TAustalZFileReader::ReadHeader() {
    OwnStationNumbers = true; // the German weather service's numbers, not NOAA's
    Roughness = 0;
    FormatName = MeteoFormatName(mfAustalZ);
    for (;;) {
        // The size test makes substr(3) valid. A value that does not parse leaves the roughness at
        // 0, which the check at the end of the header rejects.
        if (FLine.size() > 2 && FLine.compare(0, 2, "z0") == 0) {
            double value = 0;
            Roughness = TryStrToFloat(TrimBlanks(std::string_view(FLine).substr(3)), value) ? value : 0;
        }
        if (FLine == "*" || !NewLine()) {
            break;
        }
    }
    // A time stamp "yyyy-mm-dd.hh:mm:ss" needs 19 characters, so shorter lines cannot hold an
    // hour.
    while (FLine.size() <= 18) {
        if (!NewLine()) {
            CorruptData(); // a header without a single hour
        }
    }
    try {
        int year = 0, month = 0, day = 0, hour = 0;
        CurrentPos = 1;
        LineLen = static_cast<int>(FLine.size());
        ReadTimeStamp(year, month, day, hour);
        SetFirstYear(year);
    } catch (const std::exception&) {
        CorruptData();
    }
    // Without a positive roughness no hour could be given a class.
    if (!(Roughness > 0)) {
        throw EReaderError(FormatName + " - Could not extract the roughness length (z0)");
    }
}

void TAustalZFileReader::SkipBlanks() {
    while (CurrentPos <= LineLen && IsBlankOrTab(FLine[CurrentPos - 1])) {
        ++CurrentPos;
    }
}

void TAustalZFileReader::ReadTimeStamp(int& aYear, int& aMonth, int& aDay, int& aHour) {
    SkipBlanks();
    const int start = CurrentPos;
    // CurrentPos is 1-based. For "2020-03-15.07:00:00" starting at column 1, this reads columns
    // 1-4, 6-7, 9-10 and 12-13, so minutes and seconds are skipped. The scan then goes on at
    // column 20.
    const TRecordDate d = DecodeDateHour(CopyColumns(FLine, start, 4), CopyColumns(FLine, start + 5, 2),
                                         CopyColumns(FLine, start + 8, 2), CopyColumns(FLine, start + 11, 2));
    aYear = d.Year;
    aMonth = d.Month;
    aDay = d.Day;
    aHour = d.Hour;
    CurrentPos = start + 19;
}

double TAustalZFileReader::ReadValue() {
    SkipBlanks();
    const int start = CurrentPos;
    while (CurrentPos <= LineLen && !IsBlankOrTab(FLine[CurrentPos - 1])) {
        ++CurrentPos;
    }
    return StrToFloat(CopyColumns(FLine, start, CurrentPos - start));
}

void TAustalZFileReader::Execute() {
    TKavrelReader::Execute();
    StabClass = std::make_unique<TMoninObukhovStabilityClass>();
    // Resets StabClass when Execute leaves, by an exception too.
    struct TFree {
        std::unique_ptr<TMoninObukhovStabilityClass>& P;
        ~TFree() { P.reset(); }
    } freeStabClass{StabClass};
    // The do-while decodes the line current on entry before calling NewLine.
    do {
        if (FLine.size() <= 18) {
            continue; // the closing "***" and any short line carry no hour
        }
        try {
            DecodeLine();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ProcessException(e);
        }
    } while (NewLine());
}

void TAustalZFileReader::DecodeLine() {
    CurrentPos = 1;
    LineLen = static_cast<int>(FLine.size());
    int year = 0, month = 0, day = 0, hour = 0;
    ReadTimeStamp(year, month, day, hour);
    if (!AllowDateTime(year, month, day, hour)) {
        return;
    }
    fValidData = true;
    // FErrorType is set before each value is read, so it marks which value was being read if an
    // exception leaves DecodeLine.
    FErrorType = erWindDir;
    const double direction = ReadValue();
    if (direction > 360 || direction < 0) {
        fValidData = false;
        throw EReaderError("Wind direction out of range");
    }
    FErrorType = erWindSpeed;
    const double speed = ReadValue();
    if (speed < 0) {
        fValidData = false;
        throw EReaderError("Wind speed out of range");
    }
    FErrorType = erUnknown;
    double length = ReadValue();
    // Lengths beyond a million metres are neutral in every class table; clamping keeps the rounding
    // inside the integer range.
    if (length > 1E9) {
        length = 1E9;
    } else if (length < -1E9) {
        length = -1E9;
    }
    const int dispersionClass = StabClass->GetStability(Roughness, static_cast<int>(RoundHalfEven(length)));
    if (FProcessing) {
        std::array<std::int32_t, ksFlag> integers = {year, month, day, hour};
        integers[ksClass] = dispersionClass;
        const std::array<double, 2> floats = {speed, direction};
        FProcessing(integers, floats, {});
    }
    // The series runs from hour 1 of its first day to hour 0 of the day after its last: that last hour
    // still belongs to the year before.
    if (year != Year && !(month == 1 && day == 1 && hour == 0)) {
        if (!Years.empty()) {
            Years += ' ';
        }
        Years += std::to_string(year);
        Year = year;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TAustalMoninObukhovFileReader

bool TAustalMoninObukhovFileReader::Recognises(const TFileHead& aHead) {
    return IsMeteoFormat(aHead, mfMoninObukhov);
}

void TAustalMoninObukhovFileReader::ReadHeader() {
    OwnStationNumbers = true; // the German weather service's numbers, not NOAA's
    FormatName = MeteoFormatName(mfMoninObukhov);
    // Line 1, the heading, is current and holds nothing the statistics use.
}

void TAustalMoninObukhovFileReader::Execute() {
    TKavrelReader::Execute();
    StationID = "99999";
    Separator = ',';
    // Calling NewLine first skips the heading line. Only the first six fields are read.
    while (NewLine()) {
        if (FLine.empty()) {
            continue;
        }
        try {
            SplitLine();
            fValidData = true;
            const auto [year, month, day, hour] = DecodeDateHour(Param(0), Param(1), Param(2), Param(3));
            if (!AllowDateTime(year, month, day, hour)) {
                continue;
            }
            FErrorType = erWindDir;
            const double direction = StrToFloat(Param(4));
            FErrorType = erWindSpeed;
            const double speed = StrToFloat(Param(5));
            // An out-of-range wind skips the line without raising an error.
            if (!WindInRange(direction, speed)) {
                fValidData = false;
                continue;
            }
            FErrorType = erUnknown;
            std::array<std::int32_t, hsCount> integers = {year, month, day, hour};
            // Every delivered line starts a new hour. This format does not merge lines of the same
            // hour.
            integers[hsNewHour] = 1;
            const std::array<double, 2> floats = {speed, direction};
            Deliver(integers, floats);
        } catch (const std::exception& e) {
            ProcessException(e);
        }
    }
}
