/*
 * Runs the kavrel command line in-process through Kv on a demo year that is made once per test
 * process, and in places starts the built kavrel and kavrel-pictures programs through std::system
 * to check their exit status. JSON figures are checked against each other: used plus incomplete
 * hours, table sums and unit conversions. Other tests count the listed error lines, check the
 * reason and exit code for unreadable inputs, for outputs that name an input and for a full
 * standard output, and check that pictures are drawn by the twin program. Temp files carry the
 * process id in their names so parallel processes never share them.
 */
#include "cli/CliApp.h"
#include "support/KavrelCli.h"
#include "NeedsPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives the empty string rather than
// an error.
std::string FileText(const fs::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Kavrel : public ::testing::Test {
protected:
    // The demo year is written once for the whole suite by the program's own --make-demo, and
    // every test reads fDemo; tests that need a changed file write a copy.
    static void SetUpTestSuite() {
        // ctest runs each test in its own process, in parallel: one file per process.
        fDemo =
            (fs::temp_directory_path() / ("kavrel_cli_demo" + std::to_string(getpid()) + ".sam")).string();
        ASSERT_EQ(RunKavrelCli({"--make-demo", fDemo}, std::cout, std::cerr), kExitOk);
    }
    static void TearDownTestSuite() { fs::remove(fDemo); }
    static std::string fDemo;
};
std::string Kavrel::fDemo;

} // namespace

// The demo is 1990, which has 365 × 24 = 8760 hours.
TEST_F(Kavrel, JsonSummaryOfTheDemoYear) {
    const Result r = Kv({"--json", "--sectors", "16", fDemo});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.out.find("\"files\": ["), std::string::npos);
    EXPECT_NE(r.out.find("\"format\": \"SAMSON\""), std::string::npos) << r.out;
    // "start" is the hour of the first record, 01, not the midnight before it.
    EXPECT_NE(r.out.find("\"start\": \"1990-01-01 01\""), std::string::npos) << "the first record, not before it" << r.out;
    EXPECT_NE(r.out.find("\"unit\": \"m/s\""), std::string::npos);
    const double used = JsonNumber(r.out, "records_used");
    const double incomplete = JsonNumber(r.out, "incomplete");
    EXPECT_EQ(used + incomplete, 8760) << "every hour of 1990 is used or reported as missing";
    EXPECT_GT(incomplete, 0);
    // Each incomplete hour is counted as exactly one error.
    EXPECT_EQ(JsonNumber(r.out, "errors"), incomplete);
    EXPECT_EQ(JsonNumber(r.out, "hours"), 8760);
    // Availability is the used hours as a percent of all 8760, e.g. 8700 used hours give 99.315,
    // checked within 0.006.
    EXPECT_NEAR(JsonNumber(r.out, "availability"), 100.0 * used / 8760, 0.006);
    // The calm frequency is taken over all 8760 hours, not only the used ones.
    EXPECT_NEAR(JsonNumber(r.out, "calm_frequency"), 100.0 * JsonNumber(r.out, "calms") / 8760, 0.006);
    EXPECT_GT(JsonNumber(r.out, "maximum_speed"), JsonNumber(r.out, "average_speed"));
    // Objects and arrays are balanced (a cheap check that the text is one JSON object).
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), std::count(r.out.begin(), r.out.end(), '}'));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '['), std::count(r.out.begin(), r.out.end(), ']'));
}

TEST_F(Kavrel, OptionsChangeWhatIsCounted) {
    const Result all = Kv({"--json", fDemo});
    const Result knots = Kv({"--json", "--units", "knots", fDemo});
    EXPECT_NE(knots.out.find("\"unit\": \"knots\""), std::string::npos);
    // Speeds in knots times 0.5144444444 give m/s, e.g. 20 knots is 10.29 m/s, so the two maxima
    // must agree within 0.01.
    EXPECT_NEAR(JsonNumber(knots.out, "maximum_speed") * 0.5144444444, JsonNumber(all.out, "maximum_speed"),
                0.01);

    const Result night = Kv({"--json", "--hours", "22-3", fDemo});
    // A window across midnight keeps only a few hours of each day, so fewer than 30% of the
    // records used with no filter.
    EXPECT_LT(JsonNumber(night.out, "records_used"), JsonNumber(all.out, "records_used") * 0.3);
    const Result july = Kv({"--json", "--days", "7/1-7/31", fDemo});
    // July has 31 × 24 = 744 hours, each either used or incomplete.
    EXPECT_NEAR(JsonNumber(july.out, "records_used") + JsonNumber(july.out, "incomplete"), 31 * 24, 0.5);
    EXPECT_NE(july.out.find("\"start\": \"1990-07-01 01\""), std::string::npos) << july.out;
    const Result otherYear = Kv({"--json", "--years", "1991-1995", fDemo});
    // A filter that keeps no year of the file leaves zero records used.
    EXPECT_EQ(JsonNumber(otherYear.out, "records_used"), 0);
}

TEST_F(Kavrel, TextSummaryAndErrorReports) {
    const Result r = Kv({"--errors", fDemo});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The labels are padded to one column, so the spaces are part of what is matched.
    EXPECT_NE(r.out.find("Station ID:                     89999"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Total No. of Hours:             8760"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Calm Winds Frequency:"), std::string::npos);
    EXPECT_NE(r.out.find(" m/s\n"), std::string::npos);
    EXPECT_NE(r.out.find("(TYPE = SAMSON)"), std::string::npos);
    EXPECT_NE(r.out.find("Missing wind speed"), std::string::npos);
}

TEST_F(Kavrel, ManyBadLinesAreCountedButOnlyTheFirstAreListed) {
    // The demo year with 12,000 blank lines after its first hour: each is an error, the first 10,000 are
    // listed with their lines, the rest only counted, and the count says so.
    const fs::path file = fs::temp_directory_path() / ("kavrel_cli_blank" + std::to_string(getpid()) + ".sam");
    {
        std::ifstream in(fDemo, std::ios::binary);
        std::ofstream out(file, std::ios::binary);
        std::string line;
        for (int i = 0; std::getline(in, line); ++i) {
            out << line << "\n";
            if (i == 2)
                out << std::string(12000, '\n');
        }
    }
    const Result demo = Kv({"--json", fDemo});
    const Result json = Kv({"--json", file.string()});
    ASSERT_EQ(json.code, kExitOk) << json.err;
    // Each blank line adds one error and none changes the records used.
    EXPECT_EQ(JsonNumber(json.out, "errors"), JsonNumber(demo.out, "errors") + 12000);
    EXPECT_EQ(JsonNumber(json.out, "records_used"), JsonNumber(demo.out, "records_used"));
    const Result text = Kv({"--errors", file.string()});
    std::size_t listed = 0;
    for (std::size_t at = text.out.find("\n  Line "); at != std::string::npos; at = text.out.find("\n  Line ", at + 1))
        ++listed;
    EXPECT_EQ(listed, 10000u);
    EXPECT_NE(text.out.find("  Line 5: \n"), std::string::npos) << "the blank lines are listed as they are";
    // The first 10,000 errors listed are all blanks, so the unlisted ones are the other 2,000
    // blanks plus every error of the demo itself: with 50 demo errors, 12,050 - 10,000 = 2,050.
    const std::string more = std::to_string(int(JsonNumber(demo.out, "errors")) + 2000);
    EXPECT_NE(text.out.find("  " + more + " more records not kept (only the first 10000 are listed), by kind:\n"
                            "    2000 x Empty line\n"),
              std::string::npos)
        << text.out.substr(text.out.rfind("  Line "));
    fs::remove(file);
}

TEST_F(Kavrel, UnreadableFilesAndBadArgumentsGiveTheirExitCodes) {
    const fs::path text =
        fs::temp_directory_path() / ("kavrel_cli_notmet" + std::to_string(getpid()) + ".txt");
    // One line that matches no known format.
    std::ofstream(text) << "not a met file\n";
    const Result unknown = Kv({text.string()});
    EXPECT_EQ(unknown.code, kExitUnreadable);
    EXPECT_NE(unknown.err.find("Unknown file format"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find(text.string()), std::string::npos) << "the message names the file";

    // A good file and a bad one: the figures of the good one, and exit code 1.
    const Result mixed = Kv({"--json", fDemo, "/no/such/file.sam"});
    EXPECT_EQ(mixed.code, kExitUnreadable);
    // The message names the missing file and the reason, and the figures of the good file are
    // still printed.
    EXPECT_NE(mixed.err.find("/no/such/file.sam: cannot read the file: no such file"), std::string::npos)
        << mixed.err;
    EXPECT_GT(JsonNumber(mixed.out, "records_used"), 0);

    EXPECT_EQ(Kv({"--hours-file", "/no/such/hours.txt", fDemo}).code, kExitUnreadable);
    // 40 sectors is out of range, and no argument at all is a bad argument too.
    EXPECT_EQ(Kv({"--sectors", "40", fDemo}).code, kExitBadArguments);
    EXPECT_EQ(Kv({}).code, kExitBadArguments);
    const Result formats = Kv({"--list-formats"});
    EXPECT_EQ(formats.code, kExitOk);
    EXPECT_NE(formats.out.find("1. SAMSON"), std::string::npos) << formats.out;
    fs::remove(text);

    // The built program returns the same codes.
    const std::string kavrel = std::string(KAVREL_BINARY_DIR) + "/kavrel";
    // The in-process checks above still count when the binary is absent; only the checks of the
    // built program are skipped.
    if (!fs::exists(kavrel))
        GTEST_SKIP() << "kavrel not built";
    // WEXITSTATUS reads the program's exit code from the status std::system returns; standard
    // error is thrown away.
    EXPECT_EQ(WEXITSTATUS(std::system((kavrel + " --bogus 2>/dev/null").c_str())), kExitBadArguments);
    EXPECT_EQ(WEXITSTATUS(std::system((kavrel + " /no/such/file 2>/dev/null").c_str())), kExitUnreadable);
    EXPECT_EQ(WEXITSTATUS(std::system((kavrel + " " + fDemo + " >/dev/null").c_str())), kExitOk);
}

namespace {
// Width of a PNG file from its IHDR chunk.
int PngWidth(const std::string& aFile) {
    // A PNG file starts with an 8-byte signature and then the IHDR chunk's length and type, so the
    // width is the big-endian 32-bit value in bytes 16 to 19. A short file or a file whose bytes 1
    // to 3 are not "PNG" gives -1.
    std::ifstream in(aFile, std::ios::binary);
    unsigned char b[24] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    if (!in || b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
        return -1;
    return (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
}
} // namespace

TEST_F(Kavrel, SaysWhyAFileCannotBeRead) {
    const fs::path dir = fs::temp_directory_path() / ("kavrel_cli_why" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe.sam").string();
    // A named pipe with no writer would block a reader that opened it, so each case must be
    // refused by what the name is, before any read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/no/such/file.sam", "no such file"},
        {dir.string(), "a folder, not a file"},
        {fifo, "a pipe, not a file"},
        {"/dev/zero", "a device, not a file"},
    };
    for (const Case& c : cases) {
        // Nothing blocks (the pipe has no writer) and each says what the name is.
        const Result r = Kv({c.path});
        EXPECT_EQ(r.code, kExitUnreadable) << c.path;
        EXPECT_NE(r.err.find(c.path + ": cannot read the file: " + c.says), std::string::npos) << r.err;
        // An hour list given by the same names fails the same way, with "hour list" in place of
        // "file" in the message.
        const Result hours = Kv({"--hours-file", c.path, fDemo});
        EXPECT_EQ(hours.code, kExitUnreadable) << c.path;
        EXPECT_NE(hours.err.find(c.path + ": cannot read the hour list: " + c.says), std::string::npos)
            << hours.err;
    }
    fs::remove_all(dir);
}

TEST_F(Kavrel, RefusesAnOutputThatIsOneOfTheInputs) {
    const fs::path dir = fs::temp_directory_path() / ("kavrel_cli_same" + std::to_string(getpid()));
    fs::create_directories(dir / "sub");
    const fs::path met = dir / "x.sam";
    // x.sam is a copy of the demo, reached below by a symlink, by a path through sub/.., and by
    // its own name.
    fs::copy_file(fDemo, met);
    const std::string original = FileText(met);
    fs::create_symlink(met, dir / "link.sam");
    // m.svg holds the demo year under a picture's name, so it is both a valid rose target and a
    // met input.
    fs::copy_file(fDemo, dir / "m.svg");
    const fs::path hours = dir / "hours.txt";
    // The hour list is an input as well: the last case names it as the report.
    std::ofstream(hours) << "1990010101\n";
    // Other spellings and links of the same file are the same file.
    const std::string viaSub = (dir / "sub" / ".." / "x.sam").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--report", met.string(), met.string()},
        {"--csv-count", viaSub, met.string()},
        {"--csv-dist", (dir / "link.sam").string(), met.string()},
        // Met files are known by their content, whatever their names.
        {"--rose", (dir / "m.svg").string(), (dir / "m.svg").string()},
        {"--report", hours.string(), "--hours-file", hours.string(), met.string()},
    };
    for (const auto& args : cases) {
        const Result r = Kv(args);
        EXPECT_EQ(r.code, kExitBadArguments) << args[0];
        // Each is refused as a bad argument with "option path: this is the input file", and x.sam
        // keeps its bytes.
        EXPECT_NE(r.err.find(args[0] + " " + args[1] + ": this is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(FileText(met), original) << args[0];
    }
    // Neither the met file named .svg nor the hour list was written over.
    EXPECT_EQ(FileText(dir / "m.svg"), original);
    EXPECT_EQ(FileText(hours), "1990010101\n");
    // A file beside the input is fine.
    EXPECT_EQ(Kv({"--report", (dir / "x.txt").string(), met.string()}).code, kExitOk);
    fs::remove_all(dir);
}

TEST_F(Kavrel, AFailingStandardOutputIsAnError) {
    // Output cut short (a full disk, here /dev/full) must not look whole to a script: exit 1 and a reason.
    const std::string bin = KAVREL_BINARY_DIR;
    const fs::path err = fs::temp_directory_path() / ("kavrel_cli_full" + std::to_string(getpid()));
    // Both programs are tried, with a run that prints a summary and with --help, since either one
    // may fill standard output.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"kavrel", "--json " + fDemo},
        {"kavrel", fDemo},
        {"kavrel", "--errors " + fDemo},
        {"kavrel", "--help"},
        {"kavrel-pictures", "--json " + fDemo},
        {"kavrel-pictures", "--help"},
    };
    for (const auto& [program, args] : cases) {
        // GTEST_SKIP returns from the test, so a missing program also ends the cases after it.
        if (!fs::exists(bin + "/" + program))
            GTEST_SKIP() << program << " not built";
        const int status =
            std::system((bin + "/" + program + " " + args + " > /dev/full 2> " + err.string()).c_str());
        EXPECT_EQ(WEXITSTATUS(status), kExitUnreadable) << program << " " << args;
        EXPECT_NE(FileText(err).find("cannot write to standard output: No space left on device"),
                  std::string::npos)
            << program << " " << args << ": " << FileText(err);
        // The same run to a working output succeeds.
        EXPECT_EQ(WEXITSTATUS(std::system((bin + "/" + program + " " + args + " > /dev/null").c_str())), kExitOk);
    }
    fs::remove(err);
}

TEST_F(Kavrel, JsonTableAddsUpToTheSummary) {
    const Result r = Kv({"--json", "--sectors", "8", fDemo});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    std::smatch m;
    // The lazy match stops at the first "]], ", the end of the first counts grid, and only digits
    // are summed, so each cell must be a non-negative count.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"counts\": \\[(.*?)\\]\\], ")));
    long sum = 0;
    const std::string counts = m[1];
    const std::regex number("[0-9]+");
    for (std::sregex_iterator it(counts.begin(), counts.end(), number), end; it != end; ++it)
        sum += std::stol(it->str());
    // Searching from the "table" key makes JsonNumber read the table's calms, missing and total
    // rather than the summary's keys that come before it.
    const std::string table = r.out.substr(r.out.find("\"table\""));
    EXPECT_EQ(sum, JsonNumber(table, "subtotal"));
    EXPECT_EQ(JsonNumber(table, "calms"), JsonNumber(r.out, "calms"));
    EXPECT_EQ(JsonNumber(table, "missing"), JsonNumber(r.out, "incomplete"));
    // The table's total is its sector cells plus calms plus missing hours.
    EXPECT_EQ(sum + JsonNumber(table, "calms") + JsonNumber(table, "missing"), JsonNumber(table, "total"));
    ASSERT_TRUE(std::regex_search(table, m, std::regex("\"sectors\": \\[([^\\]]*)\\]")));
    const std::string sectors = m[1];
    // 8 sectors give 8 list items, so 7 commas.
    EXPECT_EQ(std::count(sectors.begin(), sectors.end(), ',') + 1, 8) << sectors;
}

TEST_F(Kavrel, WritesReportTablesAndRose) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const fs::path dir = fs::temp_directory_path() / ("kavrel_cli_out" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string rose = (dir / "rose.png").string();
    const Result r = Kv({"--report", (dir / "r.txt").string(), "--csv-count", (dir / "c.csv").string(),
                         "--rose", rose, "--size", "640", "--title", "Demo", fDemo});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The PNG's width is the --size asked for.
    EXPECT_EQ(PngWidth(rose), 640);
    EXPECT_GT(fs::file_size(dir / "r.txt"), 1000u);
    EXPECT_GT(fs::file_size(dir / "c.csv"), 100u);
    fs::remove_all(dir);
}

TEST_F(Kavrel, WritesTheClassChartsAtTheAskedWidth) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const fs::path dir = fs::temp_directory_path() / ("kavrel_cli_graph" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string graph = (dir / "graph.png").string();
    const std::string svg = (dir / "graph.svg").string();
    // --graph may be given twice, one format each, and both files are written in one run.
    const Result r = Kv({"--graph", graph, "--graph", svg, "--size", "520", fDemo});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(PngWidth(graph), 520);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Calms"), std::string::npos);
    fs::remove_all(dir);
}

TEST_F(Kavrel, RefusesBadPictureOptions) {
    // Refused here: a GIF rose, sizes 0 and 20001, a size that is not a number, and a JPEG graph.
    // Only the exit code and a non-empty message are checked.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--rose", "rose.gif", fDemo},
                                                 {"--rose", "r.png", "--size", "0", fDemo},
                                                 {"--rose", "r.png", "--size", "20001", fDemo},
                                                 {"--size", "abc", fDemo},
                                                 {"--graph", "g.jpg", fDemo}}) {
        const Result r = Kv(args);
        EXPECT_EQ(r.code, kExitBadArguments) << args[1];
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(Kavrel, BuiltProgramLeavesQtAndWorkbooksToItsTwin) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string kavrel = std::string(KAVREL_BINARY_DIR) + "/kavrel";
    if (!fs::exists(kavrel))
        GTEST_SKIP() << "kavrel not built";
    // What kavrel loads at start, its libraries' libraries too: neither Qt nor the workbook libraries of the
    // import (liborcus with boost and its compressors, FreeXL), whose loading would slow every run.
    const std::string libs = (fs::temp_directory_path() / ("kavrel_ldd" + std::to_string(getpid()))).string();
    // ldd lists the libraries the program loads and the libraries those load in turn; libc must be
    // in the text, or the list is not a real one.
    ASSERT_EQ(std::system(("ldd " + kavrel + " > " + libs).c_str()), 0);
    std::ifstream in(libs);
    const std::string needed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
    for (const char* lib : {"libQt6", "liborcus", "libixion", "libboost", "libfreexl", "libbz2", "liblzma", "libzstd"})
        EXPECT_EQ(needed.find(lib), std::string::npos) << lib << " in\n" << needed;
    fs::remove(libs);

    // A picture is drawn by its twin, with the arguments handed on whole.
    const fs::path dir = fs::temp_directory_path() / ("kavrel_cli_twin" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string rose = (dir / "rose.png").string();
    const std::string json = (dir / "out.json").string();
    // One kavrel call with --rose runs entirely in the twin: the PNG is 300 wide and the JSON
    // written to standard output has records.
    ASSERT_EQ(WEXITSTATUS(std::system(
                  (kavrel + " --json --rose " + rose + " --size 300 " + fDemo + " > " + json).c_str())),
              kExitOk);
    EXPECT_EQ(PngWidth(rose), 300);
    std::ifstream js(json);
    const std::string out((std::istreambuf_iterator<char>(js)), std::istreambuf_iterator<char>());
    EXPECT_GT(JsonNumber(out, "records_used"), 0) << "the twin does the whole run";

    // Without its twin the program says where it looked and fails.
    const std::string err = (dir / "err.txt").string();
    // KAVREL_PICTURES names a twin that does not exist, and the copied kavrel lies in a folder
    // with no kavrel-pictures beside it.
    const std::string missing = "KAVREL_PICTURES=/no/such/kavrel-pictures ";
    fs::copy_file(kavrel, dir / "kavrel");
    EXPECT_EQ(WEXITSTATUS(std::system((missing + (dir / "kavrel").string() + " --rose " + rose + " " + fDemo +
                                       " 2> " + err)
                                          .c_str())),
              kExitUnreadable);
    std::ifstream es(err);
    const std::string message((std::istreambuf_iterator<char>(es)), std::istreambuf_iterator<char>());
    // The message names the program it looked for and the path it tried.
    EXPECT_NE(message.find("kavrel-pictures"), std::string::npos) << message;
    EXPECT_NE(message.find("/no/such/kavrel-pictures"), std::string::npos) << message;
    fs::remove_all(dir);
}

TEST_F(Kavrel, PrecipitationIntensityOfFilesThatCarryIt) {
    // A SAMSON file with 12 and 25 hundredths of an inch in two hours: both spellings give the window's
    // precipitation mode, with intensities where speeds were.
    const std::string sam = std::string(KAVREL_FIXTURES) + "/samson/station.sam";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "--precipitation-intensity", sam},
                                                 {"--json", "--display", "rain", sam}}) {
        const Result r = Kv(args);
        ASSERT_EQ(r.code, kExitOk) << r.err;
        EXPECT_NE(r.out.find("\"unit\": \"mm/hr\""), std::string::npos) << args[1] << r.out;
        // 25 hundredths of an inch is 0.25 × 25.4 = 6.35 mm, and it fell in one hour, so the
        // highest intensity is 6.35 mm/hr.
        EXPECT_NEAR(JsonNumber(r.out, "maximum_speed"), 6.35, 0.005) << args[1];
        const std::string table = r.out.substr(r.out.find("\"table\""));
        // Only the two wet hours fill the table: dry hours are not cells of zero intensity.
        EXPECT_EQ(JsonNumber(table, "subtotal"), 2) << args[1] << ": the wet hours, not an all-zero table";
        EXPECT_NE(table.find("mm/hr"), std::string::npos) << "the classes are intensities";
    }
    const Result text = Kv({"--display", "rain", sam});
    EXPECT_NE(text.out.find("6.35 mm/hr"), std::string::npos) << text.out;
}

TEST_F(Kavrel, PrecipitationWithACalmWindIsCountedApartFromTheSectors) {
    // Rain with a calm wind twice, from the east and from the north once each, two dry hours.
    const std::string sam = std::string(KAVREL_FIXTURES) + "/samson/rain-calm.sam";
    const fs::path report =
        fs::temp_directory_path() / ("kavrel_rain_calm" + std::to_string(getpid()) + ".txt");
    const Result r =
        Kv({"--json", "--precipitation-intensity", "--sectors", "4", "--report", report.string(), sam});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const std::string table = r.out.substr(r.out.find("\"table\""));
    // The two rainy hours with a calm wind are counted apart from the sectors, the two with a
    // direction fill the sector table, and the total of 6 also holds the two dry hours.
    EXPECT_EQ(JsonNumber(table, "calm_wind"), 2);
    EXPECT_EQ(JsonNumber(table, "subtotal"), 2);
    EXPECT_EQ(JsonNumber(table, "total"), 6);
    std::smatch north;
    // row_totals starts with the north sector, which holds the one northern hour.
    ASSERT_TRUE(std::regex_search(table, north, std::regex("\"row_totals\": \\[([0-9]+)")));
    EXPECT_EQ(north[1], "1") << table;

    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(report);
    // The report's lines end in CRLF, and "Calm Wind:" is padded before its count of 2.
    EXPECT_TRUE(std::regex_search(text, std::regex("Calm Wind: +2\r\n"))) << text;
}
