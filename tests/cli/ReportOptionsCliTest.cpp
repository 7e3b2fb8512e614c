/*
 * Checks that report and table switches on the command line reach the run options, and that an
 * unknown --orientation value turns the whole parse into an error.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

TEST(CliReportOptions, TableAndReportOptionsReachTheRun) {
    // "--orientation=to" sets FlowVector and "--percent" sets Percents, while Degrees stays off;
    // the single file name is the only positional argument.
    const auto parsed = ParseCommandLine({"--display", "stability", "--orientation=to", "--percent",
                                          "--report", "r.txt", "--compass", "met.sam"});
    ASSERT_EQ(parsed.Action, TCliAction::caRun) << parsed.Error;
    EXPECT_EQ(parsed.Options.Files, std::vector<std::string>{"met.sam"});
    EXPECT_EQ(parsed.Options.Report.DisplayType, dtStability);
    EXPECT_TRUE(parsed.Options.Report.FlowVector);
    EXPECT_TRUE(parsed.Options.Report.Percents);
    EXPECT_FALSE(parsed.Options.Report.Degrees);
    EXPECT_EQ(parsed.Options.Report.ReportFile, "r.txt");

    // "up" is not an accepted orientation, so the parse fails and its message must name the
    // offending switch.
    const auto bad = ParseCommandLine({"--orientation", "up", "met.sam"});
    EXPECT_EQ(bad.Action, TCliAction::caError);
    EXPECT_NE(bad.Error.find("--orientation"), std::string::npos) << bad.Error;
}
