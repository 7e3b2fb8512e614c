#include "readers/MET144Reader.h"

#include <array>

namespace {

// Fields: year, month, day, hour, columns 14-16, direction, speed, columns 22-24, 25-26, 27-28.
constexpr std::string_view kScramFormat = "5x,4i2,i3,i2,i3,i3,i2,i2";
// Fields: year, month, day, hour, columns 14-16, 25-29, direction, speed, 43-46, 47-49, 53-55, 79.
constexpr std::string_view kCD144Format = "5x,4i2,i3,8x,a5,9x,i2,i2,i4,i3,3x,i3,23x,i1";
constexpr std::string_view kHeaderFormat = "a5,i2";

} // namespace

void TMET144Reader::Create(const std::string& aFileName) {
    FIsCD144 = false;
    TKavrelReader::Create(aFileName);
}

namespace {

enum class TMet144Layout { None, Scram, CD144 };

// The layout a line has by its shape: its length, its first characters and the digits of its record's date
// (columns 6 to 13, yymmddhh, in both layouts). Whether that date exists is the line's own matter.
TMet144Layout LineShape(std::string_view aLine) {
    const std::size_t n = aLine.size();
    const bool scram = n == 27 || n == 28;
    const bool cd144 = n >= 79 && n <= 99;
    if ((!scram && !cd144) || aLine[0] < '0' || aLine[0] > '9' || aLine[4] == '/' || aLine[5] == ' ') {
        return TMet144Layout::None;
    }
    std::int32_t value = 0;
    for (int column = 6; column <= 12; column += 2) {
        if (!TryStrToInt(CopyColumns(aLine, column, 2), value)) {
            return TMet144Layout::None;
        }
    }
    return scram ? TMet144Layout::Scram : TMet144Layout::CD144;
}

// The layout of a line that is a whole record: its shape, and a date that exists.
TMet144Layout LineLayout(std::string_view aLine) {
    const TMet144Layout shape = LineShape(aLine);
    if (shape == TMet144Layout::None) {
        return shape;
    }
    const auto field = [aLine](int column) { return StrToInt(CopyColumns(aLine, column, 2)); };
    return IsValidDateHour(ExpandYear(field(6)), field(8), field(10), field(12)) ? shape : TMet144Layout::None;
}

// The layout of the file by its first lines: the first must have the shape of a record of either layout,
// and most of the lines looked at must be whole records; one line of the longer layout among them makes the
// file CD-144. A damaged line among them, the first one included (an impossible date), stays a line error of
// the read; a blank last line decides nothing.
TMet144Layout FileLayout(const TFileHead& aHead) {
    constexpr int kLinesLooked = 24;
    bool cd144 = false;
    int looked = 0;
    int records = 0;
    for (std::size_t i = 0; looked < kLinesLooked && i < aHead.LineCount(); ++i) {
        const std::string_view line = aHead.Line(i);
        if (TrimBlanks(line).empty()) {
            continue;
        }
        if (looked++ == 0 && LineShape(line) == TMet144Layout::None) {
            break;
        }
        const TMet144Layout l = LineLayout(line);
        if (l != TMet144Layout::None) {
            ++records;
        }
        cd144 = cd144 || LineShape(line) == TMet144Layout::CD144;
    }
    if (records == 0 || records * 2 <= looked) {
        return TMet144Layout::None;
    }
    return cd144 ? TMet144Layout::CD144 : TMet144Layout::Scram;
}

} // namespace

bool TMET144Reader::Recognises(const TFileHead& aHead) {
    return FileLayout(aHead) != TMet144Layout::None;
}

bool TMET144Reader::CheckFormat() {
    const TMet144Layout layout = FileLayout(Head());
    FIsCD144 = layout == TMet144Layout::CD144;
    NewLine();
    return layout != TMet144Layout::None;
}

void TMET144Reader::ReadHeader() {
    FormatName = "SCRAM";
    try {
        ReadFormatted(kHeaderFormat);
        StationID = std::string(Param(0));
        SetFirstYear(ExpandYear(StrToInt(Param(1))));
    } catch (const std::exception&) {
        CorruptData();
    }
}

void TMET144Reader::Execute() {
    TKavrelReader::Execute();
    const std::string_view format = FIsCD144 ? kCD144Format : kScramFormat;
    // Positions of direction and speed, and of the extra fields passed on as text.
    const std::size_t dirField = FIsCD144 ? 6 : 5;
    const std::size_t speedField = FIsCD144 ? 7 : 6;
    static constexpr std::array<std::size_t, 4> kScramExtras = {4, 7, 8, 9};
    static constexpr std::array<std::size_t, 6> kCD144Extras = {4, 5, 8, 9, 10, 11};
    const std::span<const std::size_t> extras =
        FIsCD144 ? std::span<const std::size_t>(kCD144Extras) : std::span<const std::size_t>(kScramExtras);

    std::array<std::int32_t, msCount> integers{};
    std::array<std::string, 7> strings;
    ForEachLine([&] {
        ReadFormatted(format);
        const auto [year, month, day, hour] =
            DecodeDateHour(Param(0), Param(1), Param(2), Param(3), ExpandYear);
        if (!AllowDateTime(year, month, day, hour)) {
            return;
        }
        FErrorType = erWindDir;
        const int direction = StrToInt(Param(dirField));
        FErrorType = erWindSpeed;
        const int speed = StrToInt(Param(speedField));
        if (!WindInRange(0, speed)) {
            return;
        }
        // The direction is checked in degrees: codes 37 to 99 (99 is the missing code) have no sector.
        FErrorType = erWindDir;
        if (!WindInRange(direction * 10.0, 0)) {
            return;
        }
        FErrorType = erUnknown;
        integers = {year, month, day, hour};
        integers[msDirection] = direction;
        integers[msSpeed] = speed;
        strings[0].assign(TrimBlanks(CopyColumns(FLine, 1, 5)));
        for (std::size_t k = 0; k < extras.size(); ++k) {
            strings[k + 1].assign(Param(extras[k]));
        }
        Deliver(integers, {}, std::span<const std::string>(strings.data(), extras.size() + 1));
    });
}
