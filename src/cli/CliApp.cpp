#include "cli/CliApp.h"

#include "cli/CliImportSheet.h"

#include "cli/CliKml.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliPictureEntry.h"
#include "cli/CliPictures.h"
#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "engine/kvrWindClasses.h"
#include "kavrel_version.h"
#include "readers/MetReaderTable.h"
#include "readers/SamsonSynthetic.h"
#include "reports/CompletenessReport.h"
#include "reports/DataSetComparison.h"
#include "reports/FrequencyTable.h"
#include "reports/HourListing.h"
#include "reports/ReportOptions.h"
#include "services/dataHive.h"
#include "services/filehelper.h"
#include "stations/StationsCli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Messages of the run go to standard error, naming the file being read.
class TCliMessages : public TRunMessages {
public:
    explicit TCliMessages(std::ostream& aErr) : fErr(aErr) {}
    void ShowError(const std::string& aText) override {
        std::string text = aText;
        std::replace(text.begin(), text.end(), '\r', ' ');
        fErr << "kavrel: " << (CurrentFile.empty() ? "" : CurrentFile + ": ") << text << "\n";
    }
    std::string CurrentFile;

private:
    std::ostream& fErr;
};

// The process-wide models are set up for one run of the tool and put back afterwards.
class TGlobalModels {
public:
    TGlobalModels() : fData(CreateGlobalWindData()) {}
    ~TGlobalModels() {
        FreeGlobalWindData();
        ResetGlobalWindDirections();
        ResetCurrentWindClasses();
    }
    WRData& Data() { return fData; }

private:
    WRData& fData;
};

int ListFormats(std::ostream& aOut) {
    aOut << "Formats in the order kavrel tries them on a file:\n";
    int i = 0;
    for (const TMetReaderEntry& e : MetReaderOrder()) {
        aOut << "  " << ++i << ". " << e.Format.Label;
        if (e.Variant.Code != 0)
            aOut << " / " << e.Variant.Label;
        aOut << "\n";
    }
    return kExitOk;
}

// An output that is one of the inputs would be replaced by what is made of it: refused before anything
// is read. Compared by file identity, so that another spelling or a link is caught as well.
bool OutputIsAnInput(const TCliOptions& aOptions, std::ostream& aErr) {
    const std::vector<std::string> inputs = InputFiles(aOptions);
    for (const auto& [option, output] : OutputFiles(aOptions))
        for (const std::string& input : inputs)
            if (SameFile(output, input)) {
                aErr << "kavrel: " << option << " " << output << ": this is the input file " << input
                     << "; writing it would replace it\nTry 'kavrel --help'.\n";
                return true;
            }
    return false;
}

void DescribeSet(TComparedSet& aSet, const TProcessingRun& aRun, const WRData& aData) {
    for (const TMetFileEntry& f : aRun.Files())
        aSet.Files.push_back(f.Path);
    aSet.Start = SpanStartText(aData.DateRange());
    aSet.End = SpanEndText(aData.DateRange());
}

// Reads each file on top of what the run holds; files that cannot be read are said and left out.
int ReadFiles(TProcessingRun& aRun, const std::vector<std::string>& aFiles, TCliMessages& aMessages,
              std::ostream& aErr) {
    int exitCode = kExitOk;
    for (const std::string& file : aFiles) {
        aMessages.CurrentFile = file;
        if (const std::string why = WhyNotReadable(file); !why.empty()) {
            aErr << "kavrel: " << file << ": cannot read the file: " << why << "\n";
            exitCode = kExitUnreadable;
            continue;
        }
        if (!aRun.AddMetFile(file))
            exitCode = kExitUnreadable;
    }
    aMessages.CurrentFile.clear();
    return exitCode;
}

// The commands that read no met file: help, version, the format list, the demo year, the station import.
int RunOtherAction(const TCliParseResult& aParsed, std::ostream& aOut, std::ostream& aErr) {
    switch (aParsed.Action) {
    case TCliAction::caError:
        aErr << "kavrel: " << aParsed.Error << "\nTry 'kavrel --help'.\n";
        return kExitBadArguments;
    case TCliAction::caHelp:
        aOut << UsageText();
        return kExitOk;
    case TCliAction::caVersion:
        aOut << "kavrel " << KAVREL_VERSION << "\n";
        return kExitOk;
    case TCliAction::caListFormats:
        return ListFormats(aOut);
    case TCliAction::caMakeDemo:
        try {
            const std::filesystem::path target = aParsed.Options.Files.front();
            if (target.has_parent_path())
                std::filesystem::create_directories(target.parent_path());
            const long lines = WriteSyntheticSamson(target);
            aErr << "kavrel: wrote " << lines << " hours to " << aParsed.Options.Files.front() << "\n";
            return kExitOk;
        } catch (const std::exception& e) {
            aErr << "kavrel: " << aParsed.Options.Files.front() << ": " << e.what() << "\n";
            return kExitUnreadable;
        }
    case TCliAction::caImportStations:
        return ImportStationsCommand(aParsed.Options.Files.front(), aOut, aErr);
    case TCliAction::caRun:
        break;
    }
    return kExitBadArguments;
}

// A run of the tool over met files: set up from the options, read (set A, then set B of a comparison), then
// every output written. Each step returns the exit code to stop with, or nothing to go on.
class TCliRun {
public:
    TCliRun(const TCliOptions& aOptions, std::ostream& aOut, std::ostream& aErr)
        : o(aOptions), fOut(aOut), fErr(aErr), fMessages(aErr), fObserveA(fHoursA), fObserveB(fHoursB),
          fRun(fModels.Data(), fMessages) {}

    int Run() {
        if (const auto stop = SetUp())
            return *stop;
        if (const auto stop = ReadSetA())
            return *stop;
        if (const auto stop = ReadSetB())
            return *stop;
        return WriteOutputs();
    }

private:
    using TStop = std::optional<int>;

    // The sectors, classes and filters of the options; the hour list read.
    TStop SetUp() {
        if (!o.Versus.empty())
            fRun.AddHourObserver(&fObserveA);
        GlobalWindDirections->SetCount(o.Sectors.value_or(16));
        if (o.Classes)
            SetCurrentWindClasses(*o.Classes, {}, {});
        if (o.Days)
            fRun.Filter.DateRanges = *o.Days;
        if (o.Hours) {
            fRun.Filter.StartHour = o.Hours->first;
            fRun.Filter.EndHour = o.Hours->second;
        }
        if (!o.HoursFile.empty()) {
            if (const std::string why = WhyNotReadable(o.HoursFile); !why.empty()) {
                fErr << "kavrel: " << o.HoursFile << ": cannot read the hour list: " << why << "\n";
                return kExitUnreadable;
            }
            try {
                fRun.Filter.LoadAvailableHours(o.HoursFile);
            } catch (const std::exception& e) {
                fErr << "kavrel: " << e.what() << "\n";
                return kExitUnreadable;
            }
        }
        fRun.UseMetricHuswoUnits = o.MetricHuswo;
        fRun.RainUse = o.Report.RainUse;
        fRun.SelectedDispersionClass = o.DispersionClass;
        fModels.Data().SetOnlyRainHours(o.OnlyRainHours);
        fRun.SetPeriods(o.By);
        return {};
    }

    // Reads the files; then the choices that need what was read (the precipitation block, the years, the
    // rain display of files with precipitation) count them again.
    TStop ReadSetA() {
        fExitCode = ReadFiles(fRun, o.Files, fMessages, fErr);
        if (fRun.Files().empty())
            return kExitUnreadable;
        bool reread = false;
        if (!o.Precipitation.empty()) {
            const auto& choices = fRun.PrecipitationChoices;
            const auto it = std::find(choices.begin(), choices.end(), o.Precipitation);
            if (it == choices.end()) {
                std::string known;
                for (const std::string& c : choices)
                    known += (known.empty() ? "'" : ", '") + c + "'";
                fErr << "kavrel: --precipitation: "
                     << (choices.empty() ? "no statistics (AKS) file with precipitation blocks was read"
                                         : "'" + o.Precipitation + "' is none of the file's blocks " + known)
                     << "\n";
                return kExitBadArguments;
            }
            if (it + 1 != choices.end()) {
                fRun.SelectedPrecipitation = static_cast<int>(it - choices.begin());
                reread = true;
            }
        }
        if (o.Years) {
            fRun.Filter.fYearStart = o.Years->first;
            fRun.Filter.fYearEnd = o.Years->second;
            reread = true;
        }
        // "--display rain" on files that carry precipitation but no rain rates (SAMSON, HUSWO, ISC) means the
        // window's precipitation-intensity mode, not an empty rain-rate table.
        fRainUse = o.Report.RainUse;
        if (!fRainUse && o.Report.DisplayType == dtRainRate && fRun.SamsonOnly &&
            fModels.Data().GetMaxRainRate() <= 0) {
            fRainUse = true;
            fRun.RainUse = true;
            reread = true;
        }
        // A file that changed on disk since it was read and can no longer be read was said and taken off;
        // figures without it are not what was asked for.
        if (reread && !Reprocess(fRun))
            return kExitUnreadable;
        return {};
    }

    // Set B of a comparison: an accumulator and a run of its own, counting with the options of set A.
    TStop ReadSetB() {
        if (o.Versus.empty())
            return {};
        fDataB = std::make_unique<WRData>();
        fRunB = std::make_unique<TProcessingRun>(*fDataB, fMessages);
        fRunB->Filter = fRun.Filter;
        fRunB->UseMetricHuswoUnits = o.MetricHuswo;
        fRunB->RainUse = fRun.RainUse;
        fRunB->SelectedDispersionClass = o.DispersionClass;
        fRunB->SetPeriods(o.By);
        fDataB->SetOnlyRainHours(o.OnlyRainHours);
        fRunB->AddHourObserver(&fObserveB);
        fExitCode = std::max(fExitCode, ReadFiles(*fRunB, o.Versus, fMessages, fErr));
        if (fRunB->Files().empty()) {
            fErr << "kavrel: --versus: none of the files of set B could be read\n";
            return kExitUnreadable;
        }
        if (o.Concurrent) {
            // Both sets are counted again over the hours both counted, through each run's hour list.
            std::vector<std::int64_t> listA = CommonHourList(fHoursA, fHoursB);
            std::vector<std::int64_t> listB = CommonHourList(fHoursB, fHoursA);
            if (listA.empty()) {
                fErr << "kavrel: --concurrent: the two sets have no hour in common; nothing is counted\n";
                listA = listB = {0}; // a key no hour has: an empty list would mean every hour
            }
            for (auto [r, list] : {std::pair{&fRun, &listA}, std::pair{fRunB.get(), &listB}}) {
                r->Filter.fAvailbleHours = *list;
                if (!Reprocess(*r))
                    return kExitUnreadable;
            }
        }
        return {};
    }

    // The tables, the comparison, the files the options name, the pictures, and the summary or JSON.
    int WriteOutputs() {
        const bool knots = o.Units == TCliUnits::cuKnots ||
                           (o.Units == TCliUnits::cuDefault && !fRun.MetresPerSecondSuggested());
        const TRunSummary summary = fRun.Summary(knots);
        TReportOptions view = o.Report;
        view.Knots = knots;
        // The window's Run ID is its Name field, which shows the station's name: the same report by default.
        if (!view.RunIDGiven)
            view.RunID = fRun.Station.Name;
        if (fRainUse) {
            view.RainUse = true;
            view.DisplayType = dtWindSpeed;
        }
        WRData& data = fModels.Data();
        PrepareDataForDisplay(data, view);
        TPeriodSplit* periods = fRun.Periods();
        fRun.SyncPeriodModes();
        const TFrequencyTable table(data, *GlobalWindDirections, ReportView(view));
        std::vector<std::string> paths;
        for (const TMetFileEntry& f : fRun.Files())
            paths.push_back(f.Path);
        const std::optional<TDataSetComparison> comparison = Compare(table, summary, view, knots);
        try {
            if (!o.HoursCsv.empty()) {
                // The hours are listed while every file is read once more: the run keeps no copy of them.
                THourListing listing(o.HoursCsv, table);
                fRun.AddHourObserver(&listing);
                const bool whole = Reprocess(fRun);
                fRun.RemoveHourObserver(&listing);
                if (!whole)
                    return kExitUnreadable;
                listing.Commit();
                PrepareDataForDisplay(data, view);
                fRun.SyncPeriodModes();
            }
            if (!o.CompletenessCsv.empty())
                ExportCompletenessCSV(fRun.Completeness().Report(fRun.Filter, o.Threshold(), paths),
                                      o.CompletenessCsv);
            WriteReportFiles(table, view, {data.GetStationId(), view.RunID});
            if (NeedsPictureOutputs(o)) {
                const TPictureOutputsFunc draw = PictureOutputs();
                if (draw == nullptr) {
                    fErr << "kavrel: this program draws no pictures, pages or KML; run kavrel-pictures\n";
                    return kExitUnreadable;
                }
                fExitCode = std::max(fExitCode, draw({o, view, fRun, data, table, fErr,
                                                      comparison ? &*comparison : nullptr, fRunB.get(),
                                                      fDataB.get()}));
            }
        } catch (const std::exception& e) {
            fErr << "kavrel: " << e.what() << "\n";
            return kExitUnreadable;
        }
        TCliReport report{.Run = fRun,
                          .Summary = summary,
                          .Station = data.GetStationId(),
                          .Format = fRun.LastFormatLabel(),
                          .Accepted = data.DateRange(),
                          .ErrorReports = o.Errors};
        if (o.Json)
            report.TableJson = FrequencyTableJson(table);
        report.Warnings = fRun.Completeness().Warnings(paths);
        if (o.Completeness) {
            const TCompletenessReport completeness = fRun.Completeness().Report(fRun.Filter, o.Threshold(), paths);
            if (o.Json)
                report.CompletenessJson = CompletenessJson(completeness, paths);
            else
                report.CompletenessText = CompletenessText(completeness);
        }
        if (periods && o.Json)
            report.PeriodsJson = FormatPeriodsJson(fRun, *periods, knots, ReportView(view));
        else if (periods)
            report.PeriodsText = FormatPeriodsText(fRun, *periods, knots);
        report.RainDisplay = view.DisplayType == dtRainRate;
        if (o.DisplayGiven)
            report.TableText = FormatGridText(table.Grid(fgCount));
        if (comparison)
            (o.Json ? report.ComparisonJson : report.ComparisonText) =
                o.Json ? ComparisonJson(*comparison) : ComparisonText(*comparison);
        fOut << (o.Json ? FormatJson(report) : FormatSummaryText(report));
        return fExitCode;
    }

    // The comparison of both sets (--versus), counted with the view of set A.
    std::optional<TDataSetComparison> Compare(const TFrequencyTable& aTable, const TRunSummary& aSummary,
                                              const TReportOptions& aView, bool aKnots) {
        if (!fRunB)
            return std::nullopt;
        PrepareDataForDisplay(*fDataB, aView);
        fRunB->SyncPeriodModes();
        fTableB = std::make_unique<TFrequencyTable>(*fDataB, *GlobalWindDirections, ReportView(aView));
        TComparedSet a =
            CompareFigures(o.LabelA.empty() ? DefaultSetLabel(fRun) : o.LabelA, aTable, aSummary, fHoursA);
        TComparedSet b = CompareFigures(o.LabelB.empty() ? DefaultSetLabel(*fRunB) : o.LabelB, *fTableB,
                                        fRunB->Summary(aKnots), fHoursB);
        DescribeSet(a, fRun, fModels.Data());
        DescribeSet(b, *fRunB, *fDataB);
        return CompareDataSets(a, b, aTable, fHoursA, fHoursB, o.Concurrent);
    }

    // Counts every file of aRun again; false when one of them could no longer be read.
    static bool Reprocess(TProcessingRun& aRun) {
        const std::size_t listed = aRun.Files().size();
        aRun.Reprocess();
        return aRun.Files().size() == listed;
    }

    const TCliOptions& o;
    std::ostream& fOut;
    std::ostream& fErr;
    TGlobalModels fModels;
    TCliMessages fMessages;
    // The hours of each set a comparison needs, noted as the files are read.
    TSetHours fHoursA, fHoursB;
    TSetHoursObserver fObserveA, fObserveB;
    TProcessingRun fRun;
    std::unique_ptr<WRData> fDataB;
    std::unique_ptr<TProcessingRun> fRunB;
    std::unique_ptr<TFrequencyTable> fTableB;
    bool fRainUse = false;
    int fExitCode = kExitOk;
};

} // namespace

int RunKavrelCli(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr) {
    // Whatever the run read of the settings and must be said (a broken file put aside), at its end.
    struct TSettingsNotices {
        std::ostream& Err;
        ~TSettingsNotices() {
            for (const std::string& notice : TakeHiveNotices())
                Err << "kavrel: " << notice << "\n";
        }
    } notices{aErr};
    if (IsImportSheetCommand(aArgs)) {
        const TImportSheetFunc import = ImportSheetEntry();
        if (import == nullptr) {
            aErr << "kavrel: this program imports no workbooks; run kavrel-pictures\n";
            return kExitUnreadable;
        }
        return import(aArgs, aOut, aErr);
    }
    const TCliParseResult parsed = ParseCommandLine(aArgs);
    if (parsed.Action != TCliAction::caRun)
        return RunOtherAction(parsed, aOut, aErr);
    if (OutputIsAnInput(parsed.Options, aErr))
        return kExitBadArguments;
    return TCliRun(parsed.Options, aOut, aErr).Run();
}

static int FinishStandardOutput(int aExitCode, std::ostream& aOut, std::ostream& aErr) {
    aOut.flush();
    if (aOut.good())
        return aExitCode;
    // What was written may be cut short (a full disk, a closed pipe): a script must not take it as whole.
    const int error = errno;
    aErr << "kavrel: cannot write to standard output: " << (error != 0 ? std::strerror(error) : "write error")
         << "\n";
    return std::max(aExitCode, kExitUnreadable);
}

int RunKavrelCli(const std::vector<std::string>& aArgs) {
    int code = kExitUnreadable;
    try {
        code = RunKavrelCli(aArgs, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "kavrel: " << e.what() << "\n";
    }
    return FinishStandardOutput(code, std::cout, std::cerr);
}
