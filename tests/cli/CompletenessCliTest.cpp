/*
 * Runs the tool through Kv against a demo year and checks the completeness report in each of its
 * forms: JSON, CSV, the text table and the printed PDF. It also checks the warning for hours read
 * twice, the hourly CSV listing and the refusal of bad option values. The suite builds one cut
 * copy of the year before its first test. Every test shares that copy through fCut, together with
 * fDemo and fDir from TDemoYearSuite. Checks compare exact keys, counts and row texts, not whole
 * outputs.
 */
#include "cli/CliApp.h"
#include "support/KavrelCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the file's bytes with no newline translation, so CRLF endings can be counted. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each search restarts one past the previous hit, so overlapping hits count too: "aaa" holds "aa"
// twice.
std::size_t Count(const std::string& aText, const std::string& aWhat) {
    std::size_t n = 0;
    for (auto at = aText.find(aWhat); at != std::string::npos; at = aText.find(aWhat, at + 1))
        ++n;
    return n;
}

class CompletenessCli : public TDemoYearSuite {
protected:
    // The base set-up must run first because fDemo and fDir come from it. Every line starting with
    // " 90  2 " is dropped. That removes February, and the 1990-02 checks below rely on it being
    // wholly absent.
    static void SetUpTestSuite() {
        TDemoYearSuite::SetUpTestSuite();
        // The same year without February.
        std::istringstream in(ReadAll(fDemo));
        std::string cut, line;
        while (std::getline(in, line))
            if (line.rfind(" 90  2 ", 0) != 0)
                cut += line + "\n";
        // Written once per suite into the suite's folder. The static inline fCut keeps the path
        // for every test.
        fCut = (fDir / "nofeb.sam").string();
        std::ofstream(fCut, std::ios::binary) << cut;
    }
    static inline std::string fCut;
};

} // namespace

// The JSON rows carry the keys a script reads, quarters before months; the CSV holds the same rows and the
// text table says which periods fall short.
TEST_F(CompletenessCli, JsonCsvAndTextTellTheSameRows) {
    const fs::path csv = fDir / "complete.csv";
    // One run writes the JSON to stdout and the CSV to a file, so both are checked against the
    // same computation.
    const Result r = Kv({"--completeness", "--json", "--completeness-csv", csv.string(), fCut});
    ASSERT_EQ(r.code, 0) << r.err;
    // Each match is one period row. Group 1 is the period, 2 calendar hours, 3 present, 4 valid, 5
    // missing, 6 availability and 7 meets. The period pattern accepts both "1990 Q1" and
    // "1990-02".
    const std::regex row("\\{\"period\": \"([0-9]{4}(?: Q[1-4]|-[0-9]{2}))\", \"calendar_hours\": ([0-9]+), "
                         "\"present\": ([0-9]+), \"valid\": ([0-9]+), \"missing\": ([0-9]+), "
                         "\"availability\": ([0-9.]+), \"meets\": (true|false)\\}");
    std::vector<std::string> periods;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), row); it != std::sregex_iterator();
         ++it) {
        periods.push_back((*it)[1]);
        if ((*it)[1] == "1990 Q1") {
            // January to March is 31 + 28 + 31 = 90 days, and 90 × 24 = 2160.
            EXPECT_EQ((*it)[2], "2160");
            EXPECT_EQ((*it)[7], "false"); // February is a third of the quarter
        }
        if ((*it)[1] == "1990-02") {
            // 28 days × 24 = 672 hours, all missing because every February line was cut.
            EXPECT_EQ((*it)[2], "672");
            EXPECT_EQ((*it)[3], "0");
            EXPECT_EQ((*it)[5], "672");
            EXPECT_EQ((*it)[6], "0.00");
        }
    }
    // Four quarters plus twelve months make 16 rows. January sitting at index 4 shows that every
    // quarter precedes the months.
    ASSERT_EQ(periods.size(), 16u);
    EXPECT_EQ(periods[0], "1990 Q1");
    EXPECT_EQ(periods[4], "1990-01");
    // The whole of February is reported as one gap from its first hour to its last.
    EXPECT_NE(
        r.out.find("\"gaps\": [{\"start\": \"1990-02-01 01\", \"end\": \"1990-02-28 24\", \"hours\": 672}"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"duplicates\": []"), std::string::npos);

    const std::string text = ReadAll(csv);
    EXPECT_EQ(text.rfind("period,calendar_hours,present,valid,missing,availability,meets\r\n", 0), 0u);
    // One header line plus 16 rows, each ended by CRLF.
    EXPECT_EQ(Count(text, "\r\n"), 17u);
    EXPECT_NE(text.find("\r\n1990-02,672,0,0,672,0.00,false\r\n"), std::string::npos);

    // At 50 % the first quarter passes: (2160 − 672) / 2160 = 68.89 %, which the 6x.xx pattern
    // accepts. Under the default threshold of the JSON run above, it failed.
    const Result table = Kv({"--completeness", "--completeness-threshold", "50", fCut});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_TRUE(std::regex_search(
        table.out, std::regex("\n1990 Q1 +2160 +[0-9]+ +[0-9]+ +[0-9]+ +6[0-9]\\.[0-9]{2} +yes\n")))
        << table.out;
    EXPECT_TRUE(std::regex_search(table.out, std::regex("\n1990-02 +672 +0 +0 +672 +0\\.00 +no\n")));
    EXPECT_NE(table.out.find("at least 50.00 %"), std::string::npos);
}

// Two files of the same hours are said where the files are listed, in the text and in the JSON.
TEST_F(CompletenessCli, HoursReadTwiceAreSaidBelowTheFiles) {
    // fCut repeats every fDemo hour outside February, so reading both files gives hours read
    // twice.
    const Result r = Kv({fDemo, fCut});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto files = r.out.find("File 2: ");
    const auto warning = r.out.find("Warning: ");
    ASSERT_NE(warning, std::string::npos) << r.out;
    // The warning must sit after the file list and before the station block.
    EXPECT_LT(files, warning);
    EXPECT_LT(warning, r.out.find("Station ID:"));
    EXPECT_NE(r.out.find("in " + fDemo + " and again in " + fCut), std::string::npos) << r.out;
    // The warnings key appears only when there is something to warn about.
    EXPECT_NE(Kv({"--json", fDemo, fCut}).out.find("\"warnings\": [\""), std::string::npos);
    EXPECT_EQ(Kv({"--json", fDemo}).out.find("\"warnings\""), std::string::npos);
}

// The hourly listing has a row for every hour of the table's total.
TEST_F(CompletenessCli, HoursCsvListsEveryHourOfTheTotal) {
    const fs::path hours = fDir / "hours.csv";
    const Result r = Kv({"--json", "--hours-csv", hours.string(), fDemo});
    ASSERT_EQ(r.code, 0) << r.err;
    // Takes the first "total" in the JSON. If the key is absent, the match stays empty and the
    // assertion below stops the test.
    const std::smatch total = [&] {
        std::smatch m;
        std::regex_search(r.out, m, std::regex("\"total\": ([0-9]+)"));
        return m;
    }();
    ASSERT_FALSE(total.empty());
    const std::string text = ReadAll(hours);
    // One line per hour plus the header line.
    EXPECT_EQ(Count(text, "\r\n"), std::stoul(total[1]) + 1);
    EXPECT_EQ(
        text.rfind(
            "file,line,station,date,hour,time,report_time,direction,speed_ms,sector,class,status,reason", 0),
        0u);
}

// Each bad value ends with exit code 2 and a message naming the option.
TEST_F(CompletenessCli, BadValuesAreRefused) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {{"--completeness", "--completeness-threshold", "101", fDemo},
         "--completeness-threshold: '101' is not a percentage of 0..100"},
        {{"--completeness", "--completeness-threshold", "ninety", fDemo},
         "--completeness-threshold: 'ninety' is not a percentage of 0..100"},
        {{"--completeness-threshold", "80", fDemo},
         "--completeness-threshold sets the threshold of --completeness, --completeness-csv or "
         "--print-completeness; none is given"},
        {{"--print-completeness", "report.txt", fDemo},
         "--print-completeness: 'report.txt' must end in .pdf"},
        {{"--hours-csv=", fDemo}, "--hours-csv needs a file name"},
        {{"--completeness-csv"}, "--completeness-csv needs a value"},
    };
    for (const Case& c : cases) {
        const Result r = Kv(c.Args);
        EXPECT_EQ(r.code, 2) << c.Message;
        EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
    }
    // A listing that cannot be written is said, naming the file.
    const std::string nowhere = (fDir / "no" / "such" / "hours.csv").string();
    // The folder does not exist, so the listing cannot be written. The run ends with code 1, and
    // the message carries the path.
    const Result r = Kv({"--hours-csv", nowhere, fDemo});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(nowhere), std::string::npos) << r.err;
}

#if __has_include(<QImage>)
#include "support/PdfText.h"

// The printed report, from the command line as from the window: the rows, the gap and the threshold.
TEST_F(CompletenessCli, PrintedReportHoldsTheRows) {
    const fs::path pdf = fDir / "complete.pdf";
    const Result r = Kv({"--print-completeness", pdf.string(), "--completeness-threshold", "95", fCut});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
    const std::string text = PdfText(pdf.string());
    // An empty text is taken to mean pdftotext is missing, so the content checks are skipped, not
    // failed. The %PDF signature was already checked above.
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const char* shown : {"Data Completeness", "Station #89999", "at least 95.00 %", "1990 Q1", "1990-12",
                              "1990-02-01 01 to 1990-02-28 24: 672 hours"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}
#endif
