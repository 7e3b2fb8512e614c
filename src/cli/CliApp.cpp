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
    switch (parsed.Action) {
    case TCliAction::caError:
        aErr << "kavrel: " << parsed.Error << "\nTry 'kavrel --help'.\n";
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
            const std::filesystem::path target = parsed.Options.Files.front();
            if (target.has_parent_path())
                std::filesystem::create_directories(target.parent_path());
            const long lines = WriteSyntheticSamson(target);
            aErr << "kavrel: wrote " << lines << " hours to " << parsed.Options.Files.front() << "\n";
            return kExitOk;
        } catch (const std::exception& e) {
            aErr << "kavrel: " << parsed.Options.Files.front() << ": " << e.what() << "\n";
            return kExitUnreadable;
        }
    case TCliAction::caImportStations:
        return ImportStationsCommand(parsed.Options.Files.front(), aOut, aErr);
    case TCliAction::caRun:
        break;
    }
    const TCliOptions& o = parsed.Options;
    if (OutputIsAnInput(o, aErr))
        return kExitBadArguments;

    TGlobalModels models;
    TCliMessages messages(aErr);
    // The hours of each set a comparison needs, noted as the files are read.
    TSetHours hoursA, hoursB;
    TSetHoursObserver observeA(hoursA), observeB(hoursB);
    TProcessingRun run(models.Data(), messages);
    if (!o.Versus.empty())
        run.AddHourObserver(&observeA);
    GlobalWindDirections->SetCount(o.Sectors.value_or(16));
    if (o.Classes)
        SetCurrentWindClasses(*o.Classes, {}, {});
    if (o.Days)
        run.Filter.DateRanges = *o.Days;
    if (o.Hours) {
        run.Filter.StartHour = o.Hours->first;
        run.Filter.EndHour = o.Hours->second;
    }
    if (!o.HoursFile.empty()) {
        if (const std::string why = WhyNotReadable(o.HoursFile); !why.empty()) {
            aErr << "kavrel: " << o.HoursFile << ": cannot read the hour list: " << why << "\n";
            return kExitUnreadable;
        }
        try {
            run.Filter.LoadAvailableHours(o.HoursFile);
        } catch (const std::exception& e) {
            aErr << "kavrel: " << e.what() << "\n";
            return kExitUnreadable;
        }
    }
    run.UseMetricHuswoUnits = o.MetricHuswo;
    run.RainUse = o.Report.RainUse;
    run.SelectedDispersionClass = o.DispersionClass;
    models.Data().SetOnlyRainHours(o.OnlyRainHours);
    run.SetPeriods(o.By);

    int exitCode = ReadFiles(run, o.Files, messages, aErr);
    if (run.Files().empty())
        return kExitUnreadable;
    bool reread = false;
    if (!o.Precipitation.empty()) {
        const auto& choices = run.PrecipitationChoices;
        const auto it = std::find(choices.begin(), choices.end(), o.Precipitation);
        if (it == choices.end()) {
            std::string known;
            for (const std::string& c : choices)
                known += (known.empty() ? "'" : ", '") + c + "'";
            aErr << "kavrel: --precipitation: "
                 << (choices.empty() ? "no statistics (AKS) file with precipitation blocks was read"
                                     : "'" + o.Precipitation + "' is none of the file's blocks " + known)
                 << "\n";
            return kExitBadArguments;
        }
        if (it + 1 != choices.end()) {
            run.SelectedPrecipitation = static_cast<int>(it - choices.begin());
            reread = true;
        }
    }
    if (o.Years) {
        run.Filter.fYearStart = o.Years->first;
        run.Filter.fYearEnd = o.Years->second;
        reread = true;
    }
    // "--display rain" on files that carry precipitation but no rain rates (SAMSON, HUSWO, ISC) means the
    // window's precipitation-intensity mode, not an empty rain-rate table.
    bool rainUse = o.Report.RainUse;
    if (!rainUse && o.Report.DisplayType == dtRainRate && run.SamsonOnly &&
        models.Data().GetMaxRainRate() <= 0) {
        rainUse = true;
        run.RainUse = true;
        reread = true;
    }
    if (reread) {
        const std::size_t listed = run.Files().size();
        run.Reprocess();
        // A file that changed on disk since it was read and can no longer be read was said and taken off;
        // figures without it are not what was asked for.
        if (run.Files().size() != listed)
            return kExitUnreadable;
    }

    // Set B of a comparison: an accumulator and a run of its own, counting with the options of set A.
    std::unique_ptr<WRData> dataB;
    std::unique_ptr<TProcessingRun> runB;
    if (!o.Versus.empty()) {
        dataB = std::make_unique<WRData>();
        runB = std::make_unique<TProcessingRun>(*dataB, messages);
        runB->Filter = run.Filter;
        runB->UseMetricHuswoUnits = o.MetricHuswo;
        runB->RainUse = run.RainUse;
        runB->SelectedDispersionClass = o.DispersionClass;
        runB->SetPeriods(o.By);
        dataB->SetOnlyRainHours(o.OnlyRainHours);
        runB->AddHourObserver(&observeB);
        exitCode = std::max(exitCode, ReadFiles(*runB, o.Versus, messages, aErr));
        if (runB->Files().empty()) {
            aErr << "kavrel: --versus: none of the files of set B could be read\n";
            return kExitUnreadable;
        }
        if (o.Concurrent) {
            // Both sets are counted again over the hours both counted, through each run's hour list.
            std::vector<std::int64_t> listA = CommonHourList(hoursA, hoursB);
            std::vector<std::int64_t> listB = CommonHourList(hoursB, hoursA);
            if (listA.empty()) {
                aErr << "kavrel: --concurrent: the two sets have no hour in common; nothing is counted\n";
                listA = listB = {0}; // a key no hour has: an empty list would mean every hour
            }
            for (auto [r, list] : {std::pair{&run, &listA}, std::pair{runB.get(), &listB}}) {
                r->Filter.fAvailbleHours = *list;
                const std::size_t listed = r->Files().size();
                r->Reprocess();
                if (r->Files().size() != listed)
                    return kExitUnreadable;
            }
        }
    }

    const bool knots =
        o.Units == TCliUnits::cuKnots || (o.Units == TCliUnits::cuDefault && !run.MetresPerSecondSuggested());
    const TRunSummary summary = run.Summary(knots);
    TReportOptions view = o.Report;
    view.Knots = knots;
    // The window's Run ID is its Name field, which shows the station's name: the same report by default.
    if (!view.RunIDGiven)
        view.RunID = run.Station.Name;
    if (rainUse) {
        view.RainUse = true;
        view.DisplayType = dtWindSpeed;
    }
    PrepareDataForDisplay(models.Data(), view);
    TPeriodSplit* periods = run.Periods();
    run.SyncPeriodModes();
    const TFrequencyTable table(models.Data(), *GlobalWindDirections, ReportView(view));
    std::vector<std::string> paths;
    for (const TMetFileEntry& f : run.Files())
        paths.push_back(f.Path);
    std::unique_ptr<TFrequencyTable> tableB;
    std::optional<TDataSetComparison> comparison;
    if (runB) {
        PrepareDataForDisplay(*dataB, view);
        runB->SyncPeriodModes();
        tableB = std::make_unique<TFrequencyTable>(*dataB, *GlobalWindDirections, ReportView(view));
        TComparedSet a =
            CompareFigures(o.LabelA.empty() ? DefaultSetLabel(run) : o.LabelA, table, summary, hoursA);
        TComparedSet b = CompareFigures(o.LabelB.empty() ? DefaultSetLabel(*runB) : o.LabelB, *tableB,
                                        runB->Summary(knots), hoursB);
        DescribeSet(a, run, models.Data());
        DescribeSet(b, *runB, *dataB);
        comparison = CompareDataSets(a, b, table, hoursA, hoursB, o.Concurrent);
    }
    try {
        if (!o.HoursCsv.empty()) {
            // The hours are listed while every file is read once more: the run keeps no copy of them.
            const std::size_t listed = run.Files().size();
            THourListing listing(o.HoursCsv, table);
            run.AddHourObserver(&listing);
            run.Reprocess();
            run.RemoveHourObserver(&listing);
            if (run.Files().size() != listed)
                return kExitUnreadable;
            listing.Commit();
            PrepareDataForDisplay(models.Data(), view);
            run.SyncPeriodModes();
        }
        if (!o.CompletenessCsv.empty())
            ExportCompletenessCSV(run.Completeness().Report(run.Filter, o.Threshold(), paths),
                                  o.CompletenessCsv);
        WriteReportFiles(table, view, {models.Data().GetStationId(), view.RunID});
        if (NeedsPictureOutputs(o)) {
            const TPictureOutputsFunc draw = PictureOutputs();
            if (draw == nullptr) {
                aErr << "kavrel: this program draws no pictures, pages or KML; run kavrel-pictures\n";
                return kExitUnreadable;
            }
            exitCode =
                std::max(exitCode, draw({o, view, run, models.Data(), table, aErr,
                                         comparison ? &*comparison : nullptr, runB.get(), dataB.get()}));
        }
    } catch (const std::exception& e) {
        aErr << "kavrel: " << e.what() << "\n";
        return kExitUnreadable;
    }
    TCliReport report{
        run,     summary, models.Data().GetStationId(), run.LastFormatLabel(), models.Data().DateRange(),
        o.Errors};
    if (o.Json)
        report.TableJson = FrequencyTableJson(table);
    report.Warnings = run.Completeness().Warnings(paths);
    if (o.Completeness) {
        const TCompletenessReport completeness = run.Completeness().Report(run.Filter, o.Threshold(), paths);
        if (o.Json)
            report.CompletenessJson = CompletenessJson(completeness, paths);
        else
            report.CompletenessText = CompletenessText(completeness);
    }
    if (periods && o.Json)
        report.PeriodsJson = FormatPeriodsJson(run, *periods, knots, ReportView(view));
    else if (periods)
        report.PeriodsText = FormatPeriodsText(run, *periods, knots);
    report.RainDisplay = view.DisplayType == dtRainRate;
    if (o.DisplayGiven)
        report.TableText = FormatGridText(table.Grid(fgCount));
    if (comparison)
        (o.Json ? report.ComparisonJson : report.ComparisonText) =
            o.Json ? ComparisonJson(*comparison) : ComparisonText(*comparison);
    aOut << (o.Json ? FormatJson(report) : FormatSummaryText(report));
    return exitCode;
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
