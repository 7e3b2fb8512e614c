// kavrel --page and --print-report on real met files: the texts a reader of the PDF gets.
#include "cli/CliApp.h"
#include "support/KavrelCli.h"
#include "NeedsPictures.h"
#include "support/PdfText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes the first match of "key": value anywhere in the text. The value stops at a quote or a
// comma and loses its quotes, so later keys of the same name are never seen, and an absent key
// gives the empty string.
std::string JsonValue(const std::string& aJson, const std::string& aKey) {
    std::smatch m;
    if (!std::regex_search(aJson, m, std::regex("\"" + aKey + "\": \"?([^\",]*)\"?")))
        return {};
    return m[1];
}

// Writes a JSON number with two decimals so it can be looked for in the PDF text, e.g. "3.1"
// becomes "3.10".
std::string Fixed2(const std::string& aNumber) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::stod(aNumber));
    return buffer;
}

// Every test reads PDF text, so SetUp skips the test when the pdftotext tool cannot run. Each
// process works in its own folder, named with its process id, which TearDown removes.
class KavrelPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        fDir = fs::temp_directory_path() / ("kavrel_page_" + std::to_string(getpid()));
        fs::create_directories(fDir);
    }
    void TearDown() override { fs::remove_all(fDir); }
    fs::path fDir;
};

} // namespace

// The page shows the station, the data period, the calm frequency and the average speed of the same
// run that --json reports, on both orientations and both papers.
TEST_F(KavrelPage, PageCarriesTheFiguresOfTheRun) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string data = KAVREL_SHARED_DATA;
    // Each shared data file is paired with the --units value passed to both runs and the label the
    // page must print after the average speed.
    const struct {
        const char* File;
        const char* Units;
        const char* Unit;
    } files[] = {{"/aermet-sfc/ANCH-99_ADJU.SFC", "knots", "Knots"}, {"/isd/S722583_2010.ish", "ms", "m/s"}};
    for (const auto& f : files) {
        const std::string met = data + f.File;
        if (!fs::exists(met))
            GTEST_SKIP() << met << " is not there";
        int code = 0;
        // The figures the page must show come from a --json run with the same units, so both
        // describe the same counted hours.
        const std::string json = Kv({"--json", "--units", f.Units, met}, code);
        ASSERT_EQ(code, kExitOk) << json;
        // Only the first ten characters of "start", the date, are expected after "Start Date:".
        const std::string start = JsonValue(json, "start").substr(0, 10);
        const std::string calm = Fixed2(JsonValue(json, "calm_frequency")) + "%";
        const std::string average = Fixed2(JsonValue(json, "average_speed")) + " " + f.Unit;
        const std::string station = JsonValue(json, "station");
        for (const char* paper : {"letter", "a4"}) {
            for (bool landscape : {false, true}) {
                // One PDF path serves all four paper and orientation runs, each run writing over
                // the last.
                const std::string pdf = (fDir / "page.pdf").string();
                std::vector<std::string> args = {"--page", pdf, "--paper", paper, "--units", f.Units, met};
                if (landscape)
                    args.push_back("--landscape");
                const std::string messages = Kv(args, code);
                ASSERT_EQ(code, kExitOk) << messages;
                const std::string text = PdfText(pdf);
                const std::string where = std::string(f.File) + " " + paper + (landscape ? " landscape" : "");
                EXPECT_NE(text.find("WIND ROSE PLOT:"), std::string::npos) << where;
                EXPECT_NE(text.find("Station #" + station), std::string::npos) << where << "\n" << text;
                EXPECT_NE(text.find("Start Date: " + start), std::string::npos) << where << "\n" << text;
                EXPECT_NE(text.find(calm), std::string::npos) << where << " " << calm << "\n" << text;
                EXPECT_NE(text.find(average), std::string::npos) << where << " " << average << "\n" << text;
                EXPECT_NE(text.find("Kavrel View - Tamsel Software"), std::string::npos) << where;
            }
        }
    }
}

TEST_F(KavrelPage, PrintedReportHasCountAndNormalizedPages) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string met = std::string(KAVREL_SHARED_DATA) + "/aermet-sfc/AERMET2.SFC";
    if (!fs::exists(met))
        GTEST_SKIP() << met << " is not there";
    const std::string pdf = (fDir / "report.pdf").string();
    int code = 0;
    // The JSON run uses the same sectors and units as the printed report, so its class captions
    // and total are the ones the report prints.
    const std::string json = Kv({"--json", "--sectors", "16", "--units", "knots", met}, code);
    ASSERT_EQ(code, kExitOk);
    const std::string messages = Kv({"--print-report", pdf, "--sectors", "16", "--units", "knots", met}, code);
    ASSERT_EQ(code, kExitOk) << messages;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("(Count)"), std::string::npos) << text;
    EXPECT_NE(text.find("(Normalized)"), std::string::npos);
    // A form feed in the extracted text marks a page break, so its presence shows there is more
    // than one page.
    EXPECT_NE(text.find("\f"), std::string::npos) << "two pages";
    // 16 sectors are 22.5 degrees wide, with the first centred on north: 360 - 11.25 = 348.75 to
    // 11.25.
    EXPECT_NE(text.find("348.75-11.25"), std::string::npos) << "the first of 16 sectors";
    // Every class caption stands apart from its neighbours (knot captions are wider than a column).
    std::smatch classes;
    ASSERT_TRUE(std::regex_search(json, classes, std::regex("\"classes\": \\[([^\\]]*)\\]")));
    const std::string list = classes[1];
    std::regex quoted("\"([^\"]+)\"");
    int captions = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted); it != std::sregex_iterator(); ++it) {
        const std::string caption = (*it)[1];
        // The dots of a caption are escaped so "1.5" cannot match "105", and the caption must have
        // whitespace or a text edge on both sides, so two captions printed together fail.
        EXPECT_TRUE(std::regex_search(text, std::regex("(^|\\s)" + std::regex_replace(caption, std::regex("[.]"), "\\.") +
                                                           "(\\s|$)")))
            << caption << "\n" << text;
        ++captions;
    }
    EXPECT_GT(captions, 3);
    // The count page's grand total is the table's total.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(json, m, std::regex("\"total\": ([0-9]+)")));
    // The total must end a line that starts with "Total", so a number elsewhere on the page cannot
    // stand in for it.
    EXPECT_TRUE(std::regex_search(text, std::regex("Total[^\\n]* " + m[1].str() + "\\s*\\n"))) << text;

    // A target not ending in .pdf is refused before anything runs, with the whole message and the
    // help hint compared exactly.
    EXPECT_EQ(Kv({"--print-report", (fDir / "report.txt").string(), met}, code), std::string()
                  .append("kavrel: --print-report: '" + (fDir / "report.txt").string() + "' must end in .pdf\n")
                  .append("Try 'kavrel --help'.\n"));
    EXPECT_EQ(code, kExitBadArguments);
    // A page that cannot be written, here in a missing folder, exits with the same code as an
    // unreadable input.
    Kv({"--page", "/no/such/folder/page.pdf", met}, code);
    EXPECT_EQ(code, kExitUnreadable);
}
