#include "cli/CliApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code;
    std::string out, err;
};

Result Kv(const std::vector<std::string>& aArgs) {
    std::ostringstream out, err;
    const int code = RunKavrelCli(aArgs, out, err);
    return {code, out.str(), err.str()};
}

std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ImportSheetCli : public ::testing::Test {
protected:
    void SetUp() override {
        fDir = fs::temp_directory_path() / ("kavrel_import_cli_" + std::to_string(getpid()));
        fs::create_directories(fDir);
        // Two days from 00 to 23 with a header row, as a user's export would look.
        std::ofstream csv(fDir / "site.csv", std::ios::binary);
        csv << "date,yr,mo,dy,hr,wd,ws,rain\r\n";
        for (int d = 1; d <= 2; ++d)
            for (int h = 0; h < 24; ++h)
                csv << "x,2021,6," << d << "," << h << "," << (h * 15) % 360 << "," << (h == 3 ? "-999" : "4.5")
                    << ",0\r\n";
    }
    void TearDown() override { fs::remove_all(fDir); }

    std::vector<std::string> Args(std::vector<std::string> aExtra) const {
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
    EXPECT_NE(r.err.find("wrote 48 hours"), std::string::npos) << r.err;
    const std::string text = FileText(fDir / "site.sam");
    // 41.995 degrees: 59.7 minutes round to 60 and carry into the degrees.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "~94846 CHICAGO O HARE         IL  -6  N42 00  W087 56     0\r\n");

    const Result summary = Kv({"--json", (fDir / "site.sam").string()});
    ASSERT_EQ(summary.code, kExitOk) << summary.err;
    // Hour 24 reads as hour 0 of its day; the two missing speeds and the closing record are the errors.
    EXPECT_NE(summary.out.find("\"station\": \"94846\", \"format\": \"SAMSON\", \"start\": \"2021-06-01 00\", "
                               "\"end\": \"2021-06-02 23\", \"errors\": 3"),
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
