#include "cli/CliOptions.h"
#include "cli/sheets/CliImportSheetRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The help is grouped as the manual is; every option it names must be one the parsers take, so that a
// renamed or mistyped option in the help (which the bash completion offers too) shows here.
TEST(CliHelp, GroupsTheOptionsAsTheManualDoesAndNamesOnlyOptionsTheParsersTake) {
    const std::string help = UsageText();
    const char* groups[] = {"Input and filters:\n", "Tables and reports:\n", "Pictures and pages:\n",
                            "Google Earth:\n",      "Stations and import:\n", "Output:\n"};
    size_t last = 0;
    for (const char* group : groups) {
        const size_t at = help.find(group);
        ASSERT_NE(at, std::string::npos) << group;
        EXPECT_GT(at, last) << group << " is out of order";
        last = at;
    }
    const size_t importFrom = help.find("Stations and import:\n");
    const size_t importTo = help.find("Output:\n");

    const std::regex option("--[a-z][a-z0-9-]*");
    int checked = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
        const std::string name = it->str();
        const size_t at = size_t(it->position());
        ++checked;
        std::string error;
        if (at > importFrom && at < importTo && name != "--import-stations") {
            TCliImportSheet sheet;
            ParseImportSheetOptions({"--import-sheet", "book.xlsx", name, "1"}, sheet, error);
        } else {
            const TCliParseResult r = ParseCommandLine({name, "1", "a.sam"});
            error = r.Error;
        }
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
    }
    EXPECT_GT(checked, 10); // the pattern found the options at all
}
