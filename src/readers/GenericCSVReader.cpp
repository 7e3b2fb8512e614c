/*
 * Reads a comma-separated file whose second and third lines name the columns, delivering one
 * record per clock hour. Create resets the hour memory and the column positions before the base
 * creation runs CheckFormat and ReadHeader. ReadHeader finds the columns by case-insensitive name.
 * Execute then decodes each data line, drops hours that are disallowed or repeated, and passes
 * date, hour, direction, rain flag, precipitation and speed to Deliver.
 */
#include "readers/GenericCSVReader.h"

#include "base/Rounding.h"
#include "readers/ReaderDates.h"
#include "readers/typ_meteoFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr std::array<std::string_view, gcColumnCount> kColumnNames = {"year",    "month",     "day",   "hour",
                                                                      "Wdir10m", "Wspeed10m", "Precip"};

} // namespace

void TGenericCSVReader::Create(const std::string& aFileName) {
    BakH = -1;
    fBakKey = -1;
    // A column whose name is never found keeps position 0 and reads the line's first field.
    Position.fill(0);
    IsRain = false;
    TKavrelReader::Create(aFileName);
}

bool TGenericCSVReader::Recognises(const TFileHead& aHead) {
    const std::string_view names = aHead.Line(1);
    return IsMeteoFormat(aHead, mfGenericCSV) && ContainsNoCase(names, "Wdir10m") &&
           ContainsNoCase(names, "Wspeed10m") && ContainsNoCase(names, "Precip");
}

bool TGenericCSVReader::CheckFormat() {
    // Two calls leave the line with the column names current for ReadHeader.
    NewLine();
    NewLine();
    return Recognises(Head());
}

void TGenericCSVReader::LocateColumns() {
    for (std::size_t i = 0; i < StrParams.size(); ++i) {
        for (std::size_t c = 0; c < kColumnNames.size(); ++c) {
            if (SameNoCase(StrParams[i], kColumnNames[c])) {
                // Names on the third line overwrite positions found on the second line.
                Position[c] = static_cast<int>(i);
            }
        }
    }
}

void TGenericCSVReader::ReadHeader() {
    FormatName = "Generic CSV";
    StationID.clear();
    Separator = ',';
    // An empty field is a field: dropping it would read the following values from the wrong columns.
    AddEmpty = true;
    try {
        SplitLine();
        if (StrParams.size() > 5) {
            // Taken from the current line, the line with the column names, and only when it has
            // more than five fields.
            StationID = StrParams[3];
        }
        LocateColumns();
        NewLine();
        SplitLine();
        LocateColumns();
        NewLine();
        SplitLine();
        // The first data line gives the first year. Any failure in this block is reported as
        // corrupt data.
        SetFirstYear(ExpandYear(StrToInt(Param(static_cast<std::size_t>(Position[gcYear])))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TGenericCSVReader::Execute() {
    TKavrelReader::Execute();
    std::array<std::int32_t, gsCount> integers{};
    std::array<double, 1> floats{};
    ForEachLine([&] {
        SplitLine();
        auto field = [this](TGenericCSVColumn c) { return Param(static_cast<std::size_t>(Position[c])); };
        FErrorType = erDate;
        int year = ExpandYear(StrToInt(field(gcYear)));
        int month = StrToInt(field(gcMonth));
        int day = StrToInt(field(gcDay));

        double precipitation = 9999;
        // Unreadable or empty precipitation becomes 9999, which sets IsRain to false.
        if (!TryStrToFloat(field(gcPrecipitation), precipitation)) {
            precipitation = 9999;
        }
        // Halves to even, as the default rounding mode does.
        const auto rain = RoundInt(precipitation);
        IsRain = rain < 9000;

        FErrorType = erHour;
        int hour = StrToInt(field(gcHour));
        // The hour is written as hhmm: 1330 gives 13, and -30 gives -1, so negative times stay
        // negative for the range check.
        hour = hour >= 0 ? hour / 100 : -((-hour + 99) / 100); // hhmm, rounded down
        CheckHourRange(hour, field(gcHour));
        // 2400 means midnight, which belongs to the next day.
        if (hour == 24) {
            hour = 0;
            IncDay(year, month, day);
        }
        const std::int64_t key = DateHourKey(year, month, day, hour);
        if (!AllowDateTime(year, month, day, hour)) {
            // A disallowed hour is remembered, so a following line of the same date and hour is
            // dropped as well.
            BakH = hour;
            fBakKey = key;
            return;
        }
        FErrorType = erWindDir;
        const int direction = StrToInt(field(gcDirection));
        FErrorType = erWindSpeed;
        const double speed = StrToFloat(field(gcSpeed));
        if (!WindInRange(direction, speed)) {
            // An out-of-range wind leaves fBakKey unchanged, so a later line of the same hour can
            // still deliver it.
            return;
        }
        FErrorType = erUnknown;
        // A second line of the same hour is dropped; the same hour of another day is not the same hour.
        if (key != fBakKey) {
            integers = {year, month, day, hour};
            integers[gsDirection] = direction;
            integers[gsRainFlag] = IsRain ? 1 : 0;
            integers[gsPrecipitation] = rain;
            floats[wsSpeed] = speed;
            Deliver(integers, floats);
            BakH = hour;
            fBakKey = key;
        }
    });
}
