#include "readers/MetStatReader.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsRow(const std::vector<std::string_view>& aItems) {
    return aItems.size() == AKSSectorColumns;
}

// For recognising the file a row must also be 36 whole numbers: any text line can split into 36 words,
// and a long remark in another format's file must not pass as statistics.
bool IsCountRow(const std::vector<std::string_view>& aItems) {
    std::int32_t value = 0;
    return IsRow(aItems) && std::all_of(aItems.begin(), aItems.end(),
                                        [&](std::string_view item) { return TryStrToInt(item, value); });
}

// A row of counts with a few items damaged: 36 items of which most are whole numbers. Taken as the first
// row rather than as one more header line, so that it becomes an error and keeps its slot.
bool IsDamagedCountRow(const std::vector<std::string_view>& aItems) {
    std::int32_t value = 0;
    return IsRow(aItems) && std::count_if(aItems.begin(), aItems.end(), [&](std::string_view item) {
                                return TryStrToInt(item, value);
                            }) >= AKSSectorColumns * 3 / 4;
}

// A count above this is no hour count of any real period (a century has 876,600 hours); refusing it
// keeps the accumulator's sums inside their range.
constexpr std::int32_t kMaxHourCount = 1000000;

} // namespace

bool IsAKSPrecipitationLine(std::string_view aLine) {
    const auto items = SplitAtBlanks(aLine);
    return !items.empty() &&
           (SameNoCase(items[0], "Niederschlag:") || SameNoCase(items[0], "Precipitation:"));
}

void TMetStatReader::Create(const std::string& aFileName) {
    fHeader.clear();
    fPrecipitationID = -1;
    fRainDispersionClass = -1;
    fDateRangeRead = false;
    TKavrelReader::Create(aFileName);
}

bool TMetStatReader::ParseDateRange(const std::string& aText) {
    std::string kept;
    for (char c : aText) {
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            kept += c;
        }
    }
    const bool dotted = kept.find('.') != std::string::npos;
    std::int32_t first = 0;
    std::int32_t last = 0;
    // dd.mm.yyyy-dd.mm.yyyy or yyyy-yyyy
    const bool ok =
        dotted ? TryStrToInt(CopyColumns(kept, 7, 4), first) && TryStrToInt(CopyColumns(kept, 18, 4), last)
               : TryStrToInt(CopyColumns(kept, 1, 4), first) && TryStrToInt(CopyColumns(kept, 6, 4), last);
    if (!ok || first < 0 || last < 0) {
        // Line 2 is the text a reader of the file would recognise as its period.
        Years = FDateRange;
        return false;
    }
    Years.clear();
    for (int y = first; y <= last; ++y) {
        if (!Years.empty()) {
            Years += ' ';
        }
        Years += std::to_string(y);
    }
    FDateRange = kept;
    return true;
}

std::string TMetStatReader::ExtractCoordinates(const std::string& aText) try {
    std::string result;
    for (const auto item : SplitAtBlanks(aText)) {
        std::int32_t value = 0;
        if (TryStrToInt(item, value) && value > 100000) {
            result += std::string(item) + ' ';
        }
    }
    return result.empty() ? aText : result;
}
KAVREL_WRAP_METHOD("ExtractCoordinates")

bool TMetStatReader::Recognises(const TFileHead& aHead) {
    // A statistics file has a few lines of header, then rows of counts.
    for (std::size_t i = 0; i < aHead.LineCount(); ++i) {
        const std::string_view line = aHead.Line(i);
        const auto items = SplitAtBlanks(line);
        if (IsAKSPrecipitationLine(line) || IsCountRow(items) || IsDamagedCountRow(items)) {
            return true;
        }
    }
    return false;
}

bool TMetStatReader::CheckFormat() {
    if (!Recognises(Head())) {
        return false;
    }
    fHeader.clear();
    fDateRangeRead = false;
    NewLine();
    bool accepted = false;
    for (int i = 1;; ++i) {
        switch (i) {
        case 1:
            FLocation = FLine;
            break;
        case 2:
            FDateRange = FLine;
            break;
        case 3:
            FDispersionClass = FLine;
            break;
        case 4:
            FAverageTime = FLine;
            break;
        default:
            break;
        }
        if (i == 2 && !fDateRangeRead) {
            fDateRangeRead = ParseDateRange(FDateRange);
        }
        const auto items = SplitAtBlanks(FLine);
        if (IsAKSPrecipitationLine(FLine) || IsCountRow(items) || IsDamagedCountRow(items)) {
            accepted = true;
            break;
        }
        fHeader.push_back(FLine);
        if (!NewLine()) {
            break;
        }
    }
    if (!accepted) {
        return false;
    }
    if (!fDateRangeRead) {
        const std::string line2 = FDateRange;
        fDateRangeRead = ParseDateRange(FAverageTime);
        if (!fDateRangeRead) {
            FDateRange = line2;
            Years = line2;
        }
    }
    FLocation = ExtractCoordinates(FLocation);
    return true;
}

void TMetStatReader::ReadHeader() {
    OwnStationNumbers = true; // the German weather service's numbers, not NOAA's
    FormatName = "Meteorological Statistics";
    fMinRain = 0;
    fMaxRain = 0;
    fRainBuffer.fill(0);
}

void TMetStatReader::Execute() {
    TKavrelReader::Execute();
    fCurrentDispersionClass = 0;
    fCurrentVelocityClass = 0;
    fCurrentPrecipitationID = -1;
    fRainBlocks = 0;
    // Blank lines are errors only when something follows them: a blank line at the end of the file is no
    // record that went missing.
    std::vector<std::pair<int, std::string>> blanks;
    auto reportBlanks = [&] {
        const int lineNumber = FLineNumber;
        std::string line = std::move(FLine);
        for (auto& [number, text] : blanks) {
            FLineNumber = number;
            FLine = std::move(text);
            ProcessException(EAbort());
        }
        blanks.clear();
        FLineNumber = lineNumber;
        FLine = std::move(line);
    };
    ForEachLine([&] {
        if (TrimBlanks(FLine).empty()) {
            blanks.emplace_back(FLineNumber, FLine);
            return;
        }
        reportBlanks();
        const auto items = SplitAtBlanks(FLine);
        if (IsRow(items)) {
            HandleRow();
        } else if (IsAKSPrecipitationLine(FLine)) {
            StartBlock();
        } else {
            throw EAbort(); // neither a row nor a block heading: one error record
        }
    });
    try {
        DeliverBlock();
    } catch (const std::exception& e) {
        ProcessException(e);
    }
}

void TMetStatReader::StartBlock() {
    DeliverBlock();
    ++fCurrentPrecipitationID;
    const auto colon = FLine.find(':');
    fLastPrecipitation = std::string(TrimBlanks(std::string_view(FLine).substr(colon + 1)));
    // A heading whose bounds do not read still starts a block, so that the blocks after it keep their
    // numbers; its rows are counted as wind, but it yields no precipitation counts.
    fMinRain = 0;
    fMaxRain = 0;
    const auto items = SplitAtBlanks(FLine);
    const double minRain = StrToFloat(items.size() > 1 ? items[1] : std::string_view());
    const double maxRain = StrToFloat(items.size() > 3 ? items[3] : std::string_view());
    fMinRain = minRain;
    fMaxRain = maxRain;
    if (fMinRain > 0 && fMaxRain > 0) {
        ++fRainBlocks;
    }
}

void TMetStatReader::HandleRow() {
    if (fCurrentPrecipitationID >= 0 && fPrecipitationID >= 0 &&
        fCurrentPrecipitationID != fPrecipitationID) {
        return;
    }
    if (fCurrentDispersionClass > 5) {
        fCurrentDispersionClass = 0;
    }
    // The row keeps its place in the table even when it cannot be read, so that the rows after a bad
    // one still land in their own dispersion and speed class.
    const int rowClass = fCurrentDispersionClass;
    const int rowVelocityClass = fCurrentVelocityClass;
    if (++fCurrentVelocityClass > 8) {
        fCurrentVelocityClass = 0;
        ++fCurrentDispersionClass;
    }
    if (!FProcessing) {
        return;
    }
    std::array<std::int32_t, AKSRowSlotInts> counts{};
    counts[AKSSectorColumns] = rowClass;
    counts[AKSSectorColumns + 1] = rowVelocityClass;
    const auto items = SplitAtBlanks(FLine);
    for (int i = 0; i < AKSSectorColumns; ++i) {
        counts[i] = StrToInt(items[i]);
        if (counts[i] < 0 || counts[i] > kMaxHourCount) {
            throw EReaderError("'" + std::string(items[i]) + "' is not a valid hour count");
        }
    }
    if (fRainDispersionClass == -1 || fRainDispersionClass == rowClass) {
        for (int i = 0; i < AKSSectorColumns; ++i) {
            fRainBuffer[i] += counts[i];
        }
    }
    static const std::array<double, 2> kNoRain = {0.0, 0.0};
    FProcessing(counts, kNoRain, {});
}

void TMetStatReader::DeliverBlock() {
    const bool selected =
        fCurrentPrecipitationID < 0 || fPrecipitationID < 0 || fCurrentPrecipitationID == fPrecipitationID;
    if (fMaxRain > 0 && FProcessing && selected) {
        std::array<std::int32_t, AKSSectorColumns> sums{};
        for (int i = 0; i < AKSSectorColumns; ++i) {
            sums[i] = static_cast<std::int32_t>(std::min<std::int64_t>(fRainBuffer[i], INT32_MAX));
        }
        const std::array<double, 2> bounds = {fMinRain, fMaxRain};
        const std::array<std::string, 1> label = {fLastPrecipitation};
        fRainBuffer.fill(0);
        FProcessing(sums, bounds, label);
    }
    fRainBuffer.fill(0);
}
