#include "cli/CliOptionTable.h"
#include "cli/CliOptions.h"
#include "cli/sheets/CliImportSheetRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

// The error, if any, of one option in its command with a value that passes the grammar.
std::string ParseError(const TCliOptionRow& aRow, const std::string& aValue) {
    std::vector<std::string> args;
    if (aRow.Command == ccImportSheet && aRow.Id != coImportSheet)
        args = {"--import-sheet", "book.xlsx"};
    args.push_back(aRow.Name);
    if (aRow.Value)
        args.push_back(aValue);
    if (aRow.Command == ccImportSheet) {
        TCliImportSheet sheet;
        std::string error;
        ParseImportSheetOptions(args, sheet, error);
        return error;
    }
    args.push_back("a.sam");
    return ParseCommandLine(args).Error;
}

} // namespace

// The help is grouped as the manual is; every option it names must be one the parsers take, so that a
// renamed or mistyped option in the help shows here.
TEST(CliHelp, GroupsTheOptionsAsTheManualDoesAndNamesOnlyOptionsTheParsersTake) {
    const std::string help = UsageText();
    size_t last = 0;
    for (const TCliGroupRow& group : CliGroupTable()) {
        const size_t at = help.find(std::string(group.HelpTitle ? group.HelpTitle : group.Title) + ":\n");
        ASSERT_NE(at, std::string::npos) << group.Title;
        EXPECT_GT(at, last) << group.Title << " is out of order";
        last = at;
    }
    std::set<std::string> known;
    for (const TCliOptionRow& row : CliOptionTable())
        if (row.Id != coLater) {
            known.insert(row.Name);
            const std::string indent = row.Command == ccImportSheet && row.Id != coImportSheet ? "    " : "  ";
            const std::string entry = "\n" + indent + row.Name;
            EXPECT_TRUE(help.find(entry + " ") != std::string::npos || help.find(entry + "\n") != std::string::npos)
                << row.Name << " is not listed";
        }
    const std::regex option("--[a-z][a-z0-9-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(known.count(it->str())) << it->str() << " is named in the help but is no option";
    // The manual and the completion come from the same rows.
    const std::string manual = OptionManualMarkdown();
    const std::string completion = OptionBashCompletion();
    for (const std::string& name : known) {
        EXPECT_NE(manual.find("`" + name), std::string::npos) << name << " is not in the manual";
        EXPECT_NE(completion.find(" " + name), std::string::npos) << name << " is not completed";
    }
    EXPECT_NE(completion.find("--display) COMPREPLY=($(compgen -W \"speed stability rain\""), std::string::npos);
    EXPECT_NE(completion.find("--kml) COMPREPLY=($(compgen -d"), std::string::npos);
}

// Every row is one the parser of its command takes, in both spellings, and refuses a value it does not want.
TEST(CliHelp, EveryRowIsTakenByItsParserInBothSpellings) {
    for (const TCliOptionRow& row : CliOptionTable()) {
        if (row.Id == coLater)
            continue;
        std::string value = row.Kind == cvChoice ? std::string(row.Choices).substr(0, std::string(row.Choices).find(' ')) : "x";
        const std::string error = ParseError(row, value);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << row.Name << ": " << error;
        EXPECT_EQ(error.find("needs a value"), std::string::npos) << row.Name << ": " << error;
        if (row.Value == nullptr) {
            std::vector<std::string> args = {std::string(row.Name) + "=1"};
            if (row.Command == ccImportSheet) {
                TCliImportSheet sheet;
                std::string importError;
                ParseImportSheetOptions({"--import-sheet", "b.xlsx", args[0]}, sheet, importError);
                EXPECT_NE(importError.find("takes no value"), std::string::npos) << row.Name << ": " << importError;
            } else {
                args.push_back("a.sam");
                EXPECT_NE(ParseCommandLine(args).Error.find("takes no value"), std::string::npos) << row.Name;
            }
        }
    }
}
