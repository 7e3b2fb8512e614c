/*
 * Checks the sheet import from the command line. Each test starts from a CSV of two days of hours
 * written into a folder named by the process id, which is removed afterwards. Args builds the full
 * import command and appends test-specific options last, so a later option can override an earlier
 * one. Most runs go through Kv. The twin test runs the built programs through the shell with its
 * own exit status and stderr capture. The remaining tests cover bad options, real workbooks,
 * separators, refusing to overwrite the source and a failing write.
 */
#include "cli/CliApp.h"
#include "support/KavrelCli.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One shell word.
std::string Quoted(const std::string& s) {
    // Wraps the text in single quotes and turns each inner quote into '\''. For example, a'b
    // becomes 'a'\''b', so the shell passes it as one word.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads the whole file in binary, so a CRLF-ended file compares byte for byte.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ImportSheetCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid in the folder name keeps parallel test processes apart.
        fDir = fs::temp_directory_path() / ("kavrel_import_cli_" + std::to_string(getpid()));
        fs::create_directories(fDir);
        // Two days from 00 to 23 with a header row, as a user's export would look.
        std::ofstream csv(fDir / "site.csv", std::ios::binary);
        // The header takes row 1, so the 48 data rows fill rows 2 to 49.
        csv << "date,yr,mo,dy,hr,wd,ws,rain\r\n";
        // Hour 3 of each day has speed -999, which gives two missing speeds. The direction steps
        // 15 degrees an hour: hour 23 gives 345.
        for (int d = 1; d <= 2; ++d)
            for (int h = 0; h < 24; ++h)
                csv << "x,2021,6," << d << "," << h << "," << (h * 15) % 360 << "," << (h == 3 ? "-999" : "4.5")
                    << ",0\r\n";
    }
    void TearDown() override { fs::remove_all(fDir); }

    std::vector<std::string> Args(std::vector<std::string> aExtra) const {
        // Column A and the rain column are never mapped. "--first-row 2" skips the header, and
        // "--missing speed=-999" turns the placeholder into a missing value.
        std::vector<std::string> a = {"--import-sheet", (fDir / "site.csv").string(),
                                      "--columns", "year=B,month=C,day=D,hour=E,direction=F,speed=G",
                                      "--first-row", "2", "--hours-00-23", "--speed-unit", "knots",
                                      "--missing", "speed=-999", "--station", "94846", "--name", "Chicago O Hare",
                                      "--state", "IL", "--lat", "41.995", "--lon", "-87.9336", "--tz", "-6",
                                      "--out", (fDir / "site.sam").string()};
        a.insert(a.end(), aExtra.begin(), aExtra.end());
        return a;
    }
    fs::path fDir;
};

} // namespace

TEST_F(ImportSheetCli, WritesAFileTheToolThenReads) {
    const Result r = Kv(Args({}));
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // 2 days × 24 hours = 48.
    EXPECT_NE(r.err.find("wrote 48 hours"), std::string::npos) << r.err;
    const std::string text = FileText(fDir / "site.sam");
    // 41.995 degrees: 59.7 minutes round to 60 and carry into the degrees.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "~94846 CHICAGO O HARE         IL  -6  N42 00  W087 56     0\r\n");

    const Result summary = Kv({"--json", (fDir / "site.sam").string()});
    ASSERT_EQ(summary.code, kExitOk) << summary.err;
    // The file runs from hour 1 to hour 24; the two missing speeds and the closing record are the errors.
    EXPECT_NE(summary.out.find("\"station\": \"94846\", \"format\": \"SAMSON\", \"start\": \"2021-06-01 01\", "
                               "\"end\": \"2021-06-02 24\", \"errors\": 3"),
              std::string::npos)
        << summary.out;
}

TEST_F(ImportSheetCli, BadChoicesAndRowsAreNamed) {
    struct Case {
        std::vector<std::string> extra;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--columns", "year=B,month=C,day=D"}, kExitBadArguments, "Please specify column containing Hour"},
        {{"--columns", "year=B,month=C,day=D,hour=E,speed=E"}, kExitBadArguments,
         "Excel Column 'E' was specified for more than one data field."},
        {{"--columns", "year=B,month=C,day=D,hour=E,wind=F"}, kExitBadArguments, "'wind=F' is not FIELD=VALUE"},
        {{"--first-row", "1"}, kExitUnreadable, "First Row to Import \"1\" does not contain valid Hour \"hr\""},
        {{"--speed-unit", "furlongs"}, kExitBadArguments, "--speed-unit must be"},
        {{"--lat", "95"}, kExitBadArguments, "--lat must be decimal degrees"},
        {{"--name", ""}, kExitBadArguments, "Please specify City where station is located."},
        {{"--import-sheet", "/nonexistent/book.xlsx"}, kExitUnreadable, "/nonexistent/book.xlsx"},
    };
    std::ofstream(fDir / "site.sam", std::ios::binary) << "kept";
    for (const Case& c : cases) {
        const Result r = Kv(Args(c.extra));
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(FileText(fDir / "site.sam"), "kept");
    }
    // A row that cannot be taken names its cell; the old file stays.
    std::ofstream(fDir / "site.csv", std::ios::app | std::ios::binary) << "x,2021,6,3,,0,1,0\r\n";
    const Result r = Kv(Args({}));
    EXPECT_EQ(r.code, kExitUnreadable);
    EXPECT_NE(r.err.find("Missing hour value at cell \"E50\""), std::string::npos) << r.err;
    EXPECT_EQ(FileText(fDir / "site.sam"), "kept");
}

TEST_F(ImportSheetCli, TheProgramHandsTheImportToItsTwin) {
    const std::string kavrel = std::string(KAVREL_BINARY_DIR) + "/kavrel";
    if (!fs::exists(kavrel) || !fs::exists(std::string(KAVREL_BINARY_DIR) + "/kavrel-pictures") ||
        !fs::exists(std::string(KAVREL_BINARY_DIR) + "/kavrel-sheets"))
        GTEST_SKIP() << "kavrel and its twins not built";
    // kavrel links no workbook library: the twin imports (kavrel-sheets, or kavrel-pictures where that is
    // missing), with the same file, messages and exit codes.
    const auto run = [&](const std::string& aProgram, const std::vector<std::string>& aArgs, const std::string& aEnv) {
        // The environment prefix goes before the quoted program, so the variables apply only to
        // that one command.
        std::string command = aEnv + Quoted(aProgram);
        for (const std::string& a : aArgs)
            command += " " + Quoted(a);
        const fs::path err = fDir / "err.txt";
        // Stdout is discarded and stderr goes to a file. WEXITSTATUS extracts the program's own
        // exit code from the system() status.
        const int status = std::system((command + " > /dev/null 2> " + Quoted(err.string())).c_str());
        return Result{WEXITSTATUS(status), "", FileText(err)};
    };
    ASSERT_EQ(Kv(Args({})).code, kExitOk);
    const std::string inProcess = FileText(fDir / "site.sam");
    const std::string twinOut = (fDir / "twin.sam").string();
    // The same import through the built program must give the same bytes as the in-process run.
    // Its message names both files.
    const Result twin = run(kavrel, Args({"--out", twinOut}), "");
    ASSERT_EQ(twin.code, kExitOk) << twin.err;
    EXPECT_EQ(twin.err, "kavrel: wrote 48 hours from " + (fDir / "site.csv").string() + " to " + twinOut + "\n");
    EXPECT_EQ(FileText(twinOut), inProcess);

    const Result bad = run(kavrel, Args({"--speed-unit", "furlongs"}), "");
    EXPECT_EQ(bad.code, kExitBadArguments);
    // A refused option gives the same message whether run through the binary or through Kv.
    EXPECT_EQ(bad.err, Kv(Args({"--speed-unit", "furlongs"})).err);

    // Without the twin: where it looked, and nothing written.
    fs::copy_file(kavrel, fDir / "kavrel");
    const std::string lost = (fDir / "lost.sam").string();
    const Result missing =
        run((fDir / "kavrel").string(), Args({"--out", lost}), "KAVREL_PICTURES=/no/such/kavrel-pictures ");
    EXPECT_EQ(missing.code, kExitUnreadable);
    EXPECT_NE(missing.err.find("--import-sheet"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("/no/such/kavrel-pictures"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find((fDir / "kavrel-sheets").string()), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find((fDir / "kavrel-pictures").string()), std::string::npos) << missing.err;
    // The failed run must not leave the output file behind.
    EXPECT_FALSE(fs::exists(lost));

    // kavrel-pictures imports where the twin without Qt is missing.
    const Result picturesOnly = run((fDir / "kavrel").string(), Args({"--out", lost}),
                                    "KAVREL_SHEETS=/no/such/kavrel-sheets KAVREL_PICTURES=" +
                                        Quoted((fs::path(kavrel).parent_path() / "kavrel-pictures").string()) + " ");
    ASSERT_EQ(picturesOnly.code, kExitOk) << picturesOnly.err;
    EXPECT_EQ(FileText(lost), inProcess);
}

// Real books as people's tools write them, each imported from the command line and then read: the figures
// of an independent count of the same hours.
TEST(ImportSheetCliBooks, RealBooksGiveTheIndependentCount) {
    // Without the shared data folder the test is skipped, not failed.
    const fs::path root = fs::path(KAVREL_SHARED_DATA) / "sheets";
    if (!fs::exists(root))
        GTEST_SKIP() << "no shared data";
    const fs::path dir = fs::temp_directory_path() / ("kavrel_import_books_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Every book holds the same hours, so each must reproduce these exact figures once imported
    // and read in m/s.
    const std::string expected[] = {"\"calms\": 465, \"calm_frequency\": 9.14, \"records_used\": 4987, \"incomplete\": 101",
                                    "\"availability\": 98.01, \"average_speed\": 4.38, \"maximum_speed\": 13.90"};
    for (const char* name : {"DAL2010.openpyxl.xlsx", "DAL2010.datetime.xlsx", "DAL2010.libreoffice.xlsx",
                             "DAL2010.libreoffice.ods", "DAL2010.libreoffice.xls", "DAL2010.comma.csv",
                             "DAL2010.semicolon.csv"}) {
        SCOPED_TRACE(name);
        // The datetime book keeps date and time in one column A, so it needs a different column
        // map.
        const bool stamped = std::string(name).find("datetime") != std::string::npos;
        const std::string out = (dir / (std::string(name) + ".sam")).string();
        const Result import = Kv({"--import-sheet", (root / name).string(), "--columns",
                                  stamped ? "datetime=A,direction=B,speed=C" : "year=A,month=B,day=C,hour=D,direction=E,speed=F",
                                  "--first-row", "2", "--missing", "direction=999,speed=9999", "--station", "13960",
                                  "--name", "Dallas", "--state", "TX", "--lat", "32.85", "--lon", "-96.85", "--tz",
                                  "-6", "--elevation", "134", "--out", out});
        ASSERT_EQ(import.code, kExitOk) << import.err;
        // Every book must import the same 5088 hours, whatever its format.
        EXPECT_NE(import.err.find("wrote 5088 hours"), std::string::npos) << import.err;
        const Result json = Kv({"--json", "--units", "ms", out});
        ASSERT_EQ(json.code, kExitOk) << json.err;
        for (const std::string& figures : expected)
            EXPECT_NE(json.out.find(figures), std::string::npos) << json.out;
    }
    fs::remove_all(dir);
}

// The separator and decimal mark of a text book can be given; a wrong choice is named.
TEST_F(ImportSheetCli, TextBookSeparatorAndDecimalMarkCanBeGiven) {
    {
        // The inner block closes the stream, so the file is flushed before the import reads it.
        std::ofstream csv(fDir / "site.csv", std::ios::binary);
        csv << "date;yr;mo;dy;hr;wd;ws;rain\r\n";
        for (int d = 1; d <= 2; ++d)
            for (int h = 0; h < 24; ++h)
                csv << "x;2021;6;" << d << ";" << h << ";" << (h * 15) % 360 << ";4,5;0\r\n";
    }
    const Result found = Kv(Args({}));
    ASSERT_EQ(found.code, kExitOk) << found.err;
    const std::string text = FileText(fDir / "site.sam");
    // Semicolons and the decimal comma are found without options: 4.5 knots × 0.5144 = 2.31 m/s,
    // shown as 2.3.
    EXPECT_NE(text.find("   2.3"), std::string::npos) << "4,5 knots are 2.3 m/s";
    const Result given = Kv(Args({"--csv-separator", "semicolon", "--decimal-comma"}));
    ASSERT_EQ(given.code, kExitOk) << given.err;
    // Naming the separator and decimal mark explicitly gives a byte-identical file.
    EXPECT_EQ(FileText(fDir / "site.sam"), text);
    // "colon" is not a separator choice the option accepts, so it is a bad argument.
    const Result wrong = Kv(Args({"--csv-separator", "colon"}));
    EXPECT_EQ(wrong.code, kExitBadArguments);
    EXPECT_NE(wrong.err.find("--csv-separator must be"), std::string::npos) << wrong.err;
}

TEST_F(ImportSheetCli, RefusesToWriteOverTheWorkbook) {
    const std::string book = FileText(fDir / "site.csv");
    // The link and the "./" spelling reach the workbook by other paths, so the check must compare
    // the files themselves, not their path strings.
    fs::create_symlink(fDir / "site.csv", fDir / "link.csv");
    for (const fs::path out : {fDir / "site.csv", fDir / "link.csv", fDir / "." / "site.csv"}) {
        const Result r = Kv(Args({"--out", out.string()}));
        EXPECT_EQ(r.code, kExitBadArguments) << out;
        // The message echoes the --out value exactly as given, and the workbook bytes stay
        // unchanged.
        EXPECT_NE(r.err.find("--out " + out.string() + ": this is the workbook"), std::string::npos) << r.err;
        EXPECT_EQ(FileText(fDir / "site.csv"), book);
    }
}

TEST_F(ImportSheetCli, AFailingWriteKeepsTheOldFileAndSaysWhy) {
    // The old output must survive the failed write below.
    std::ofstream(fDir / "site.sam", std::ios::binary) << "kept";
    // A file size limit makes the write fail the way a full disk does, without needing one.
    struct TSizeLimit {
        rlimit Old{};
        void (*OldHandler)(int) = nullptr;
        // Caps written file size at 1000 bytes. SIGXFSZ is ignored so that an oversized write
        // fails with "File too large" instead of killing the test process.
        TSizeLimit() {
            getrlimit(RLIMIT_FSIZE, &Old);
            OldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = Old;
            small.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        // Restores the old limit and handler, so later tests write normally.
        ~TSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &Old);
            std::signal(SIGXFSZ, OldHandler);
        }
    };
    Result r;
    {
        // The limit lives only inside this block and is lifted before any check reads or writes
        // files.
        TSizeLimit limit;
        r = Kv(Args({}));
    }
    EXPECT_EQ(r.code, kExitUnreadable);
    EXPECT_NE(r.err.find("Cannot write \"" + (fDir / "site.sam").string() + "\": File too large"), std::string::npos)
        << r.err;
    // The message names the file and the system's reason, with no internal class name and no row
    // number.
    EXPECT_EQ(r.err.find("TSamsonWriter"), std::string::npos) << "no internal names: " << r.err;
    EXPECT_EQ(r.err.find("Row "), std::string::npos) << "the disk failed, not a row: " << r.err;
    EXPECT_EQ(FileText(fDir / "site.sam"), "kept");
    // No file with ".tmp" in its name may be left in the folder after the failure.
    for (const auto& e : fs::directory_iterator(fDir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
