#include "engine/ProcessingRun.h"

#include "base/Rounding.h"
#include "base/TextHelpers.h"
#include "engine/KVRDATA.h"
#include "stations/MetStatDM.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// The WBAN number of a station that has none (TD-3505 files of stations outside the US).
constexpr const char* kNoWBAN = "99999";
// The USAF number of a station that has none (TD-3505 files of old US stations known by their WBAN number).
constexpr const char* kNoUSAF = "999999";

// Shows the hourglass for as long as one file is read, also when the read fails.
class TBusyGuard {
public:
    explicit TBusyGuard(TRunMessages& aMessages) : fMessages(aMessages) { fMessages.SetBusy(true); }
    ~TBusyGuard() { fMessages.SetBusy(false); }

private:
    TRunMessages& fMessages;
};

} // namespace

std::string FormatFixed2(double aValue, char aDecimalSeparator) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, aValue, std::chars_format::fixed, 2);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    std::replace(s.begin(), s.end(), '.', aDecimalSeparator);
    return s;
}

TProcessingRun::TProcessingRun(WRData& aData, TRunMessages& aMessages) : fData(aData), fMessages(aMessages) {
    fRandomVector.SetSupplement(0);
    fObservers.push_back(&fCompleteness);
}

void TProcessingRun::AddHourObserver(THourObserver* aObserver) {
    if (std::find(fObservers.begin(), fObservers.end(), aObserver) == fObservers.end())
        fObservers.push_back(aObserver);
}

void TProcessingRun::RemoveHourObserver(THourObserver* aObserver) {
    std::erase(fObservers, aObserver);
}

void TProcessingRun::NotifyRunStarts() {
    for (THourObserver* o : fObservers)
        o->RunStarts();
}

void TProcessingRun::NoteCounted(std::span<const std::int32_t> aIntegers, bool aNewHour, bool aReport) {
    const TEntryNote& e = fData.LastEntry();
    if (!e.Counted)
        return;
    THourNote n;
    n.FileIndex = fReadingIndex;
    n.Line = fReader ? fReader->FLineNumber : 0;
    if (fReader)
        n.Station = fReader->StationID;
    n.Year = aIntegers[dsYear];
    n.Month = aIntegers[dsMonth];
    n.Day = aIntegers[dsDay];
    n.Hour = aIntegers[dsHour];
    n.Status = e.Rotating ? hstRotating : e.Calm ? hstCalm : hstUsed;
    n.NewHour = aNewHour;
    n.Entry = e;
    if (aReport && aIntegers.size() >= rpCount && aIntegers[rpReportDate] != 0) {
        n.ReportDate = aIntegers[rpReportDate];
        n.ReportTime = aIntegers[rpReportTime];
    }
    for (THourObserver* o : fObservers)
        o->Hour(n);
}

void TProcessingRun::NoteIncomplete(const TRecordDate* aHour, std::string_view aReason) {
    // The hour belongs to its period, so that every row of the periods adds up to the whole; a line whose
    // date could not be read belongs to none.
    if (aHour == nullptr)
        ++fUndatedInRead;
    else if (fPeriods)
        fPeriods->CountIncomplete(aHour->Year, aHour->Month, aHour->Day, aHour->Hour);
    THourNote n;
    n.FileIndex = fReadingIndex;
    n.Line = fReader ? fReader->FLineNumber : 0;
    if (fReader)
        n.Station = fReader->StationID;
    if (aHour != nullptr) {
        n.Year = aHour->Year;
        n.Month = aHour->Month;
        n.Day = aHour->Day;
        n.Hour = aHour->Hour;
    }
    n.Status = hstIncomplete;
    n.Reason = aReason;
    for (THourObserver* o : fObservers)
        o->Hour(n);
}

TProcessingRun::~TProcessingRun() {
    if (fData.PeriodSplit() == fPeriods.get())
        fData.SetPeriodSplit(nullptr);
}

bool TProcessingRun::CheckRecordDate(int aYear, int aMonth, int aDay, int aHour) {
    // Readers refuse impossible dates before they ask; a handler asking about one counts nothing.
    // In a read, the reader asks about a record's hour, then its handler about the same hour again: the
    // second answer is the first one (everything below gives the same result for the same hour within a
    // read; outside one the spans may have been reset in between).
    if (fReader == nullptr)
        return CheckNewRecordDate(aYear, aMonth, aDay, aHour);
    const TRecordDate asked{aYear, aMonth, aDay, aHour};
    if (fLastCheck && fLastCheck->Hour == asked)
        return fLastCheck->Accepted;
    const bool accepted = CheckNewRecordDate(aYear, aMonth, aDay, aHour);
    fLastCheck = TLastDateCheck{asked, accepted};
    return accepted;
}

bool TProcessingRun::CheckNewRecordDate(int aYear, int aMonth, int aDay, int aHour) {
    if (!IsValidDateHour(aYear, aMonth, aDay, aHour))
        return false;
    fCurrentDateRange.SetValidDate(aYear, aMonth, aDay, aHour);
    if (!Filter.Accepts(aYear, aMonth, aDay, aHour)) {
        if (fPeriods)
            fPeriods->Unselect();
        return false;
    }
    fData.DateRange().SetValidDate(aYear, aMonth, aDay, aHour);
    // The record about to be counted belongs to the period of the hour just accepted.
    if (fPeriods)
        fPeriods->Select(aYear, aMonth, aDay, aHour);
    return true;
}

bool TProcessingRun::AcceptHour(std::span<const std::int32_t> aIntegers, double aDirection, double aSpeed) {
    if (aDirection > 360 || aSpeed >= 500)
        return false;
    return CheckRecordDate(aIntegers[dsYear], aIntegers[dsMonth], aIntegers[dsDay], aIntegers[dsHour]);
}

TOnProcessing TProcessingRun::RecordHandler(TRecordLayout aLayout) {
    switch (aLayout) {
    case rlSamson:
        // SAMSON and HUSWO: degrees and m/s, or precipitation in hundredths of an inch in rain mode.
        return
            [this](std::span<const std::int32_t> I, std::span<const double> F, std::span<const std::string>) {
                const int direction = I[ssDirection];
                if (I[ssRainFlag] != 1) {
                    if (AcceptHour(I, direction, F[wsSpeed])) {
                        fData.SEntry(direction, F[wsSpeed], 0);
                        NoteCounted(I, true);
                    }
                    return;
                }
                if (!AcceptHour(I, direction, F[wsRain]))
                    return;
                const double rain = F[wsRain] / 100.0 * MillimetresPerInch;
                // A calm hour's 0 degrees is no direction: its rain must not land in the north sector.
                if (F[wsSpeed] == 0.0)
                    fData.CalmWindRainEntry(rain);
                else
                    fData.SEntry(direction, rain, 0);
                NoteCounted(I, true);
            };
    case rlMET144:
        // SCRAM and CD-144: tens of degrees and whole knots, spread by the random offset of the hour.
        return
            [this](std::span<const std::int32_t> I, std::span<const double>, std::span<const std::string>) {
                const int direction = I[msDirection];
                const int speed = I[msSpeed];
                // Tens of degrees: 36 is north; a larger code (99 = missing) would count outside the sectors.
                if (direction < 0 || !AcceptHour(I, direction * 10, speed))
                    return;
                const int rand = RoundInt(
                    fRandomVector.GetRandomFlowVector(direction * 10, I[dsMonth], I[dsDay], I[dsHour] + 1) -
                    direction * 10);
                fData.METEntry(direction, speed, rand);
                NoteCounted(I, true);
            };
    case rlPreProcess:
        return PreProcessRecordHandler();
    case rlSpeedDir:
        return SpeedDirRecordHandler();
    case rlTD3505:
        return TD3505RecordHandler();
    case rlGHCNh:
        return GHCNhRecordHandler();
    case rlTimeSeriesTRC:
        return TimeSeriesTRCRecordHandler();
    case rlGenericCSV:
        return GenericCSVRecordHandler();
    case rlNewHour:
        return NewHourRecordHandler();
    case rlAKTOld:
    case rlAKTNew:
    case rlAKTRain:
    case rlAustalZ:
    case rlMoninObukhov:
    case rlMetStat:
        return DispersionRecordHandler(aLayout);
    default:
        throw std::logic_error("No record handler for record layout " + std::to_string(int(aLayout)));
    }
}

void TProcessingRun::ReadDataFile(const std::string& aFileName, std::string& aYear, std::string& aStation,
                                  std::string& aYears, bool& aReadStarted) {
    aReadStarted = false;
    // The filters, spans and periods may have changed since the last read.
    fLastCheck.reset();
    Filter.TakeRangeSnapshot();
    // A file no reader takes, or that its reader cannot use, is an error of the caller's to show.
    TOpenedMetReader opened = OpenMetReader(aFileName);
    if (!opened.Reader)
        throw EMetFileUnusable(UnknownFileFormatMessage);
    TKavrelReader& reader = *opened.Reader;
    const TMetReaderEntry& entry = *opened.Entry;

    reader.fCheckDateFunc = [this](int y, int m, int d, int h) { return CheckRecordDate(y, m, d, h); };
    // Dry hours are counted only in precipitation mode; the accumulator's reset clears the flag.
    fData.RainUse = RainUse;
    TReaderRunOptions options;
    options.RainUse = RainUse;
    options.UseMetricHuswoUnits = fReadMetricHuswo;
    reader.SetRunOptions(options);
    BeforeDispersionRead(entry, reader);
    fData.SetStationId(reader.StationID);
    // 0, 0 is what a reader leaves without a position.
    if (entry.Traits.PositionInHeader && (reader.Latitude != 0 || reader.Longitude != 0))
        OfferPosition(reader.Latitude, reader.Longitude);
    aYear = std::to_string(reader.Year);
    fUndatedInRead = 0;
    if (!FChekingErrors) {
        reader.SetProcessing(RecordHandler(entry.Layout));
        reader.fOnLineError = [this](const TRecordDate* aHour, TErrorType, std::string_view aReason) {
            NoteIncomplete(aHour, aReason);
        };
        fReader = &reader;
        for (THourObserver* o : fObservers)
            o->FileStarts(fReadingIndex, aFileName);
    }

    reader.SetProgressing([this, &reader, &aFileName](int, bool&) {
        if ((reader.FLineNumber & 0xFFF) == 0)
            fMessages.ReadProgress(aFileName, reader.FLineNumber, reader.PercentRead());
    });

    aReadStarted = true;
    struct TReaderGone {
        const TKavrelReader*& Reader;
        ~TReaderGone() { Reader = nullptr; }
    } gone{fReader};
    reader.Execute();
    // The reading counted the lines (for the error window's rows).
    FLineCount = reader.LineCount;
    AfterDispersionRead(entry, reader);

    aYears = reader.Years;
    // The reader knows the station only once it has read a line.
    if (entry.Traits.StationOnEveryLine) {
        fData.SetStationId(reader.StationID);
        aYear = std::to_string(reader.Year);
    }
    if (entry.Traits.RainRateClasses && reader.CarriesPrecipitation())
        fData.SetGenericCSVLoaded(true);
    ErrList.insert(ErrList.end(), reader.ErrorList.begin(), reader.ErrorList.end());
    const std::vector<std::string> notKept = reader.NotKeptReport();
    ErrList.insert(ErrList.end(), notKept.begin(), notKept.end());
    fErrorsNotKept = static_cast<int>(std::min<long long>(reader.NotKeptCount(), INT_MAX / 2));
    const TReaderFormat& format = entry.FormatOf(reader);
    fData.TypeFlag = format.Code;
    fLastLabel = format.Label ? format.Label : "";
    fLastUnit = format.Unit;
    if (entry.Traits.PrecipitationMode && reader.CarriesPrecipitation())
        ++CntSamson;
    ++CntTotal;
    aStation = reader.StationID;
    if (!FChekingErrors)
        for (THourObserver* o : fObservers)
            o->FileEnds(fReadingIndex, Trimmed(aStation));
    LookupStationOf(reader);
    fMessages.StationLookup(aStation);
}

bool TExportLocation::Offer(double aLatitude, double aLongitude) {
    bool taken = false;
    if (aLatitude != NoCoordinate && Latitude == NoCoordinate) {
        Latitude = aLatitude;
        taken = true;
    }
    if (aLongitude != NoCoordinate && Longitude == NoCoordinate) {
        Longitude = aLongitude;
        taken = true;
    }
    return taken;
}

void TProcessingRun::OfferPosition(double aLatitude, double aLongitude) {
    if (Location.Offer(aLatitude, aLongitude))
        fMessages.SetLatLong(Location.Latitude, Location.Longitude);
}

void TProcessingRun::LookupStationOf(const TKavrelReader& aReader) {
    Station = {aReader.StationID, "", "", ""};
    std::optional<TStationLookup> found;
    const std::string id = Trimmed(aReader.StationID, kBlanksAndTabs);
    const std::string alternate = Trimmed(aReader.AlternateStationID, kBlanksAndTabs);
    const std::string pair = Trimmed(aReader.StationPairID, kBlanksAndTabs);
    const TStationLists lists = aReader.OwnStationNumbers ? slUserOnly : slUserAndDefault;
    try {
        // The pair of NOAA numbers names one station; each number alone may name several.
        if (!pair.empty())
            found = LookupStation(pair, lists);
        if (!found && !id.empty() && id != kNoWBAN)
            found = LookupStation(id, lists);
        if (!found && !alternate.empty() && alternate != kNoUSAF)
            found = LookupStation(alternate, lists);
    } catch (const std::exception&) {
        // A station list that cannot be searched leaves the station unnamed; the read stands.
        found.reset();
    }
    if (!found)
        return;
    Station.LookupID = found->Key;
    Station.Name = found->StationName;
    Station.State = found->State;
    // The list keeps longitudes positive east, as the export wants them: taken as they are.
    OfferPosition(found->Latitude, found->Longitude);
}

int TProcessingRun::CountErrorLines(const std::vector<std::string>& aLines) {
    int n = 0;
    for (const std::string& line : aLines) {
        const auto p = line.find("  Line ");
        if (p != std::string::npos && line.find(':', p + 7) != std::string::npos)
            ++n;
    }
    return n;
}

bool TProcessingRun::AddMetFile(const std::string& aFileName) {
    for (const TMetFileEntry& f : fFiles)
        if (f.Path == aFileName) {
            fMessages.ShowError("File is already being used.");
            return false;
        }
    TBusyGuard busy(fMessages);
    ErrList.clear();
    fErrorsNotKept = 0;
    fCurrentDateRange.Reset();
    // Adding a file shows all years again; files counted under a narrower choice are re-read below, so
    // that every listed file is counted under the same filters.
    const int oldYearStart = Filter.fYearStart;
    const int oldYearEnd = Filter.fYearEnd;
    const bool yearsWereNarrowed = oldYearStart != -1 || oldYearEnd != INT_MAX;
    Filter.SetAllYears();
    fReadMetricHuswo = UseMetricHuswoUnits;

    std::string year, station, years;
    bool started = false;
    bool ok = false;
    fReadingIndex = fFiles.size();
    try {
        ReadDataFile(aFileName, year, station, years, started);
        ok = true;
    } catch (const std::exception& e) {
        for (THourObserver* o : fObservers)
            o->FileFailed(fReadingIndex);
        // A file that cannot be read to its end (damaged or cut-short compressed data, a read error) is
        // said, not dropped without a word.
        fMessages.ShowError(e.what());
        ok = false;
    }
    if (!ok) {
        // A failed add changes nothing: the year choice the lists still show stays in force, and a read
        // that failed part way (some of its hours already counted) has the listed files counted afresh.
        Filter.fYearStart = oldYearStart;
        Filter.fYearEnd = oldYearEnd;
        if (started)
            Reprocess();
        return false;
    }

    TMetFileEntry entry;
    entry.Path = aFileName;
    entry.Station = station.substr(0, 16);
    entry.Years = years;
    entry.Span = fCurrentDateRange;
    entry.ErrorCount = CountErrorLines(ErrList) + fErrorsNotKept;
    entry.ErrorsNotKept = fErrorsNotKept;
    entry.UndatedErrors = fUndatedInRead;
    entry.ErrorReport = ErrList;
    entry.FormatLabel = fLastLabel;
    entry.FormatCode = fData.TypeFlag;
    entry.MetricHuswo = fReadMetricHuswo;
    fFiles.push_back(std::move(entry));
    RefreshYearFilter();
    DispersionFileAdded();

    fMetresSuggested =
        fLastUnit == uhMetresPerSecond || (fLastUnit == uhMetresPerSecondWhenMetric && UseMetricHuswoUnits);
    UpdateSamsonOnly();
    if (yearsWereNarrowed && fFiles.size() > 1)
        Reprocess();
    else
        UpdateTotalErrorCount();
    return true;
}

void TProcessingRun::Reprocess() {
    // A listed file that can no longer be read (changed, cut short or removed on disk since it was added) is
    // taken off the list with a message naming it, and the other files are counted afresh: its hours never
    // leave the figures without a word, nor stay half counted.
    for (;;) {
        fData.Reset();
        NotifyRunStarts();
        if (fFiles.empty()) {
            ClearAll();
            return;
        }
        CntSamson = 0;
        CntTotal = 0;
        std::optional<std::size_t> failed;
        std::string reason;
        for (std::size_t i = 0; i < fFiles.size() && !failed; ++i) {
            TMetFileEntry& f = fFiles[i];
            TBusyGuard busy(fMessages);
            ErrList.clear();
            fErrorsNotKept = 0;
            std::string year, station, years;
            fReadMetricHuswo = f.MetricHuswo;
            bool started = false;
            fReadingIndex = i;
            try {
                ReadDataFile(Trimmed(f.Path, kBlanksAndTabs), year, station, years, started);
            } catch (const std::exception& e) {
                for (THourObserver* o : fObservers)
                    o->FileFailed(i);
                failed = i;
                reason = e.what();
                continue;
            }
            f.ErrorCount = CountErrorLines(ErrList) + fErrorsNotKept;
            f.ErrorsNotKept = fErrorsNotKept;
            f.UndatedErrors = fUndatedInRead;
            f.ErrorReport = ErrList;
        }
        if (!failed)
            break;
        const std::string path = fFiles[*failed].Path;
        fFiles.erase(fFiles.begin() + std::ptrdiff_t(*failed));
        Location.Modified = Location.Latitude != TExportLocation::NoCoordinate ||
                            Location.Longitude != TExportLocation::NoCoordinate;
        Filter.SetAllYears();
        RefreshYearFilter();
        fMessages.ShowError(reason + "\n\n" + path + "\n\n" + FileTakenOffMessage);
    }
    UpdateSamsonOnly();
    UpdateTotalErrorCount();
}

void TProcessingRun::RemoveMetFile(std::size_t aIndex) {
    if (aIndex >= fFiles.size())
        return;
    fFiles.erase(fFiles.begin() + std::ptrdiff_t(aIndex));
    Location.Modified = Location.Latitude != TExportLocation::NoCoordinate ||
                        Location.Longitude != TExportLocation::NoCoordinate;
    Filter.SetAllYears();
    RefreshYearFilter();
    Reprocess();
}

void TProcessingRun::SetFileMetricHuswo(std::size_t aIndex, bool aMetric) {
    if (aIndex >= fFiles.size())
        return;
    fFiles[aIndex].MetricHuswo = aMetric;
    Reprocess();
}

void TProcessingRun::ClearAll() {
    fFiles.clear();
    NotifyRunStarts();
    Station = {};
    Location = {};
    ErrList.clear();
    fData.Reset();
    CntSamson = 0;
    CntTotal = 0;
    UpdateSamsonOnly();
    fLastLabel.clear();
    fMetresSuggested = false;
    RefreshYearFilter();
}

void TProcessingRun::SelectYears(int aStartIndex, int aEndIndex) {
    YearFilter.SetStartIndex(aStartIndex);
    YearFilter.SetEndIndex(aEndIndex);
    Filter.fYearStart = YearFilter.GetStartYear();
    Filter.fYearEnd = YearFilter.GetEndYear();
    Reprocess();
}

std::vector<std::pair<int, int>> TProcessingRun::YearSpans() const {
    std::vector<std::pair<int, int>> spans;
    for (const TMetFileEntry& f : fFiles)
        spans.emplace_back(f.Span.StartYear(), f.Span.EndYear());
    return spans;
}

void TProcessingRun::RefreshYearFilter() {
    const auto spans = YearSpans();
    YearFilter.SetYearsList(&spans);
}

void TProcessingRun::UpdateTotalErrorCount() {
    int total = 0;
    int undated = 0;
    for (const TMetFileEntry& f : fFiles)
        if (f.Span.StartYear() <= Filter.fYearEnd && f.Span.EndYear() >= Filter.fYearStart) {
            total += f.ErrorCount;
            undated += f.UndatedErrors;
        }
    fData.SetTotalErrorCount(total);
    if (fPeriods)
        fPeriods->SetUndated(undated);
}

void TProcessingRun::SetPeriods(TPeriodKind aKind) {
    if (aKind == pkNone) {
        fData.SetPeriodSplit(nullptr);
        fPeriods.reset();
        return;
    }
    if (fPeriods && fPeriods->Kind() == aKind)
        return;
    fData.SetPeriodSplit(nullptr);
    fPeriods = std::make_unique<TPeriodSplit>(aKind);
    fPeriods->Reset(fData);
    fData.SetPeriodSplit(fPeriods.get());
}

void TProcessingRun::SyncPeriodModes() {
    if (fPeriods)
        fPeriods->TakeModes(fData);
}

TRunSummary TProcessingRun::Summary(bool aKnots, char aDecimalSeparator) const {
    return SummaryOf(fData, aKnots, aDecimalSeparator);
}

TRunSummary TProcessingRun::SummaryOf(const WRData& aData, bool aKnots, char aDecimalSeparator) const {
    TRunSummary s;
    s.CalmRecords = aData.GetCalmWindsDryRain();
    s.CalmFrequency = aData.NormalizeValue(s.CalmRecords, true);
    s.RecordsUsed = aData.Total;
    s.Incomplete = aData.TotalErrorCount();
    s.Hours = aData.GetTotalHours();
    s.HoursAndRecords = aData.Total + s.Incomplete;
    s.Availability = aData.GetTotalRecords(true) > 0 ? aData.NormalizeValue(aData.Total, true) : 0.0;
    // In precipitation-intensity mode the accumulator holds mm/h where it usually holds m/s.
    const bool knots = aKnots && !RainUse;
    s.AverageSpeed = aData.GetAvgWindSpeed(knots);
    s.MaximumSpeed = aData.GetMaxWindSpeed(knots);
    s.Unit = RainUse ? "mm/hr" : (knots ? "Knots" : "m/s");
    s.AverageRainRate = aData.GetAvgRainRate();
    s.MaximumRainRate = aData.GetMaxRainRate();
    s.RainDays = aData.fRainDaysCount;

    s.CalmFrequencyText = FormatFixed2(s.CalmFrequency, aDecimalSeparator) + "%";
    if (s.Hours == s.RecordsUsed) {
        s.HoursLabel = "Total No. of Hours:";
        s.HoursText = std::to_string(s.HoursAndRecords);
    } else {
        s.HoursLabel = "Total No. of Hours / Records:";
        s.HoursText = std::to_string(s.Hours) + " / " + std::to_string(s.HoursAndRecords);
    }
    s.AvailabilityText = FormatFixed2(s.Availability, aDecimalSeparator) + "%";
    s.AverageSpeedText = FormatFixed2(s.AverageSpeed, aDecimalSeparator) + " " + s.Unit;
    s.MaximumSpeedText = FormatFixed2(s.MaximumSpeed, aDecimalSeparator) + " " + s.Unit;
    return s;
}
