/*
 * Checks ParseCommandLine and ParseDayRanges directly, with no met file read: each test passes an
 * argument vector and reads back the action, the error text and the parsed TCliOptions. A good
 * line must give caRun with every value in place. A bad one must give caError with a message that
 * names the cause. --help, --version and --list-formats each return an action of their own.
 * Options are tried both with the value as the next argument and joined by '=', and '--' ends the
 * options, so any name after it is a file.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

// One line mixes both spellings, the value apart ("--sectors 16") and joined ("--hours=22-3"),
// with the flags --metric-huswo, --errors and --json, which take no value and only set booleans.
TEST(CliOptions, ParsesEveryOptionInBothSpellings) {
    const auto r =
        ParseCommandLine({"--sectors", "16", "--classes=0.5,2.1,3.6", "--days", "7/1-7/31,1/1-1/31",
                          "--hours=22-3", "--years", "2001-2003", "--hours-file", "h.txt", "--units", "knots",
                          "--metric-huswo", "--errors", "--json", "a.sam", "--", "--b.sam"});
    ASSERT_EQ(r.Action, TCliAction::caRun) << r.Error;
    const TCliOptions& o = r.Options;
    // After '--' nothing is an option: "--b.sam" is kept as a file name, and files keep their
    // order on the line.
    EXPECT_EQ(o.Files, (std::vector<std::string>{"a.sam", "--b.sam"}));
    EXPECT_EQ(o.Sectors, 16);
    // Classes, Days, Hours and Years are optional and dereferenced here, so each must be set once
    // its option is given.
    EXPECT_EQ(*o.Classes, (std::vector<double>{0.5, 2.1, 3.6}));
    ASSERT_EQ(o.Days->size(), 2u);
    // Ranges come back in calendar order, not the order given: "7/1-7/31" was written first yet is
    // element 1, and Text is the readable form of the same packed range.
    EXPECT_EQ((*o.Days)[0].Range, PackDayRange(1, 1, 1, 31)); // calendar order
    EXPECT_EQ((*o.Days)[0].Text, "January, 1 - January, 31");
    EXPECT_EQ((*o.Days)[1].Range, PackDayRange(7, 1, 7, 31));
    // A window across midnight such as 22-3 is kept as given, (22, 3), and is not swapped into (3,
    // 22).
    EXPECT_EQ(*o.Hours, std::make_pair(22, 3));
    EXPECT_EQ(*o.Years, std::make_pair(2001, 2003));
    EXPECT_EQ(o.HoursFile, "h.txt");
    EXPECT_EQ(o.Units, TCliUnits::cuKnots);
    EXPECT_TRUE(o.MetricHuswo && o.Errors && o.Json);
}

TEST(CliOptions, DayRangesAreOrderedJoinedAndCheckedAsTheCalendarDoes) {
    std::vector<TDayRange> r;
    std::string error;
    // Ranges that overlap or touch are joined: the whole year swallows the other two, leaving one
    // range whose text is kAllObservations, and 2/29 is taken as a real day.
    ASSERT_TRUE(ParseDayRanges("3/1-3/10,2/28-2/29,1/1-12/31", r, error)) << error;
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Text, kAllObservations);
    // 2/20-2/29 ends the day before 3/1-3/10 starts, so the two join into 2/20-3/10, and a lone
    // day "5/5" becomes a range that starts and ends on 5/5.
    ASSERT_TRUE(ParseDayRanges("3/1-3/10,2/20-2/29,5/5", r, error)) << error;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Range, PackDayRange(2, 20, 3, 10));
    EXPECT_EQ(r[1].Range, PackDayRange(5, 5, 5, 5));
    // Refused: an end before its start within the year, a day the month lacks, month 13, a missing
    // end, text that is not a date, and the empty string.
    for (const char* bad : {"12/1-1/31", "2/30-3/1", "13/1-13/2", "1/1-", "x", ""})
        EXPECT_FALSE(ParseDayRanges(bad, r, error)) << bad;
}

TEST(CliOptions, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The cases are no file at all, unknown long and short options, 3 and 37 sectors, classes that
    // fall, ten class limits, nan and inf as speeds, hour 24, years given backwards, an unknown
    // unit, a value given to a flag, and an option the build lacks. Each needs only a fragment of
    // its message to match.
    const Case cases[] = {
        {{}, "no met data file"},
        {{"--bogus", "a"}, "--bogus"},
        {{"-x", "a"}, "-x"},
        {{"--sectors", "3", "a"}, "--sectors"},
        {{"--sectors", "37", "a"}, "--sectors"},
        {{"--sectors"}, "needs a value"},
        {{"--classes", "2,1", "a"}, "rise"},
        {{"--classes", "1,2,3,4,5,6,7,8,9,10", "a"}, "nine"},
        {{"--classes", "0,nan,5", "a"}, "'nan' is not a speed"},
        {{"--classes", "0,inf", "a"}, "'inf' is not a speed"},
        {{"--hours", "0-24", "a"}, "--hours"},
        {{"--years", "2005-2001", "a"}, "--years"},
        {{"--units", "mph", "a"}, "--units"},
        {{"--json=yes", "a"}, "takes no value"},
        {{"--class-set", "x", "a"}, "not available"},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.Action, TCliAction::caError) << c.mentions;
        EXPECT_NE(r.Error.find(c.mentions), std::string::npos) << r.Error;
    }
    // These actions need no met file, unlike a run, whose missing file is an error in the first
    // case above.
    EXPECT_EQ(ParseCommandLine({"--help"}).Action, TCliAction::caHelp);
    EXPECT_EQ(ParseCommandLine({"--version"}).Action, TCliAction::caVersion);
    EXPECT_EQ(ParseCommandLine({"--list-formats"}).Action, TCliAction::caListFormats);
}

TEST(CliOptions, ReportAndPictureOptionsInBothSpellings) {
    // "--orientation to" sets FlowVector, "--compass" clears Degrees, "--paper=A4" is stored
    // lower-cased as "a4", and "--display rain" both selects dtRainRate and sets DisplayGiven.
    const auto r = ParseCommandLine({"--display", "rain", "--sectors=8", "--orientation", "to", "--percent",
                                     "--compass", "--report", "r.txt", "--csv-count=c.csv", "--csv-dist", "d.csv",
                                     "--rose=a.svg", "--size", "640", "--paper=A4", "--landscape", "met.sam"});
    ASSERT_EQ(r.Action, TCliAction::caRun) << r.Error;
    const TReportOptions& options = r.Options.Report;
    EXPECT_EQ(r.Options.Files, (std::vector<std::string>{"met.sam"}));
    EXPECT_EQ(r.Options.Sectors, 8);
    EXPECT_TRUE(r.Options.DisplayGiven);
    EXPECT_EQ(options.DisplayType, dtRainRate);
    EXPECT_TRUE(options.FlowVector && options.Percents && !options.Degrees);
    EXPECT_EQ(options.ReportFile, "r.txt");
    EXPECT_EQ(options.CsvCountFile, "c.csv");
    EXPECT_EQ(options.CsvDistFile, "d.csv");
    EXPECT_EQ(r.Options.Pictures.Roses, (std::vector<std::string>{"a.svg"}));
    EXPECT_EQ(r.Options.Pictures.Size, 640);
    EXPECT_EQ(r.Options.Pictures.Paper, "a4");
    EXPECT_TRUE(r.Options.Pictures.Landscape);
    // A rose is drawn by the twin program; a report alone is not.
    EXPECT_TRUE(r.Options.NeedsPictures);
    // --size alone does not make a run need the picture program; only an output that is drawn
    // does.
    EXPECT_FALSE(ParseCommandLine({"--report", "r.txt", "--size", "9", "met.sam"}).Options.NeedsPictures);
    // Every printed output takes its .pdf in any letter case.
    for (const char* option : {"--print-report", "--print-graph", "--print-date-range", "--print-completeness"})
        EXPECT_EQ(ParseCommandLine({option, "OUT.PDF", "met.sam"}).Error, "") << option;
}

// Each bad value is followed by a met file so that the option is the only fault. The message must
// contain the option's name cut at '=': "--report=" is looked for as "--report", while a name with
// no '=' is kept whole.
TEST(CliOptions, BadReportAndPictureValuesNameTheOption) {
    const std::vector<std::vector<std::string>> cases = {
        {"--display", "wind"}, {"--orientation", "north"}, {"--report="},       {"--csv-dist="},
        {"--rose", "a.gif"},   {"--size", "0"},           {"--paper", "legal"}, {"--print-report", "a.png"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> line = args;
        line.push_back("met.sam");
        const auto r = ParseCommandLine(line);
        EXPECT_EQ(r.Action, TCliAction::caError) << args[0];
        EXPECT_NE(r.Error.find(args[0].substr(0, args[0].find('='))), std::string::npos) << r.Error;
    }
}
