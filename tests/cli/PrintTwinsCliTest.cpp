// What kavrel writes for File > Print's twins (--print-graph, --print-date-range), the files of hostile
// titles, and pictures on a full disk.
#include "cli/CliApp.h"
#include "support/KavrelCli.h"
#include "NeedsPictures.h"
#include "readers/SamsonSynthetic.h"
#include "support/PdfText.h"
#include "support/PdfWords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Shared(const std::string& aFile) { return std::string(KAVREL_SHARED_DATA) + "/" + aFile; }

} // namespace

// The printed graph's texts have the size they have in the window (they came out about 1 pt high).
TEST(KavrelPrintTwins, PrintedGraphIsLegible) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string met = Shared("isd/S722583_2010.ish");
    if (!fs::exists(met) || !HavePdfToText())
        GTEST_SKIP() << "no " << met << " or no pdftotext";
    TempDir dir;
    const std::string pdf = dir.File("graph.pdf");
    int code = 0;
    const std::string messages = Kv({"--print-graph", pdf, "--paper", "letter", met}, code);
    ASSERT_EQ(code, kExitOk) << messages;
    const TPdfWords page = PdfWords(pdf);
    ASSERT_GT(page.Words.size(), 20u);
    for (const TPdfWord& w : page.Words)
        EXPECT_GE(w.Points(), 5.7) << "\"" << w.Text << "\" is " << w.Points() << " pt";
    for (const std::string& overprint : Overprints(page))
        ADD_FAILURE() << overprint;
    EXPECT_NE(PdfText(pdf).find("Kavrel View - Tamsel Software"), std::string::npos) << "the footer";

    EXPECT_NE(Kv({"--print-graph", dir.File("graph.png"), met}, code)
                  .find("--print-graph: '" + dir.File("graph.png") + "' must end in .pdf"),
              std::string::npos);
    EXPECT_EQ(code, kExitBadArguments);
}

// The calendar is the data's year (it printed the current year), the hours the run's.
TEST(KavrelPrintTwins, DateRangeReportShowsTheYearCountedAndTheHours) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string met = Shared("isd/S722583_2010.ish");
    if (!fs::exists(met) || !HavePdfToText())
        GTEST_SKIP() << "no " << met << " or no pdftotext";
    TempDir dir;
    const std::string pdf = dir.File("dates.pdf");
    int code = 0;
    const std::string messages = Kv({"--print-date-range", pdf, "--hours", "7-19", met}, code);
    ASSERT_EQ(code, kExitOk) << messages;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Year: 2010"), std::string::npos) << text;
    EXPECT_NE(text.find("Time Range: 07:00 - 19:00"), std::string::npos) << text;
    EXPECT_NE(text.find("Date Range Report"), std::string::npos) << text;
}

// Every SVG and KML the tool writes for a title of hostile text is well-formed XML that carries the title.
TEST(KavrelPrintTwins, HostileTitlesGiveWellFormedXml) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string met = Shared("isd/S722583_2010.ish");
    if (!fs::exists(met))
        GTEST_SKIP() << "no " << met;
    std::string longTitle;
    while (longTitle.size() < 1000)
        longTitle += "Ветер & <Sons> \"q\" 'a' ";
    for (const std::string& title : {std::string("Smith & Sons <plant> \"north\" 'yard'"), longTitle}) {
        TempDir dir;
        int code = 0;
        const std::string messages =
            Kv({"--title", title, "--rose", dir.File("rose.svg"), "--page", dir.File("page.svg"), "--kml",
                dir.File("kml"), "--lat", "32.85", "--lon", "-96.85", met},
               code);
        ASSERT_EQ(code, kExitOk) << messages;
        Kv({"--title", title, "--by", "season", "--rose", dir.File("grid.svg"), met}, code);
        ASSERT_EQ(code, kExitOk);
        std::vector<std::string> files = {dir.File("rose.svg"), dir.File("page.svg"), dir.File("grid.svg")};
        for (const auto& e : fs::recursive_directory_iterator(dir.File("kml")))
            if (e.path().extension() == ".kml")
                files.push_back(e.path().string());
        ASSERT_GT(files.size(), 3u) << "no KML written";
        for (const std::string& file : files) {
            pugi::xml_document doc;
            const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
            EXPECT_TRUE(parsed) << file << ": " << parsed.description() << " at " << parsed.offset;
        }
        pugi::xml_document rose;
        ASSERT_TRUE(rose.load_file(dir.File("rose.svg").c_str()));
        EXPECT_EQ(rose.child("svg").child_value("title"), title);
    }
}

// On a full disk a picture is an error with the system's reason, exit 1, and the old file stays whole.
// A small tmpfs is the full disk; it needs root, so elsewhere the test is skipped (the picture writer's
// own test covers the failing write without root).
TEST(KavrelPrintTwins, FullDiskKeepsTheOldPicture) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const std::string met = Shared("isd/S722583_2010.ish");
    if (!fs::exists(met))
        GTEST_SKIP() << "no " << met;
    TempDir dir;
    const std::string disk = dir.File("disk");
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (not root)";
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount(Path.c_str()); }
    } unmount{disk};
    const struct {
        std::vector<std::string> Args;
        const char* File;
    } cases[] = {{{"--rose", disk + "/r.png", "--size", "120"}, "r.png"},
                 {{"--rose", disk + "/r.bmp"}, "r.bmp"},
                 {{"--rose", disk + "/r.pdf"}, "r.pdf"},
                 {{"--rose", disk + "/r.svg"}, "r.svg"},
                 {{"--print-report", disk + "/pr.pdf"}, "pr.pdf"}};
    for (const auto& c : cases) {
        const std::string file = disk + "/" + c.File;
        TempDir::Write(file, "old picture");
        // Fill the disk up.
        {
            std::ofstream filler(disk + "/filler", std::ios::binary | std::ios::trunc);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()))
                ;
        }
        std::vector<std::string> args = c.Args;
        args.push_back(met);
        int code = 0;
        const std::string messages = Kv(args, code);
        EXPECT_EQ(code, kExitUnreadable) << c.File << ": " << messages;
        EXPECT_NE(messages.find("No space left on device"), std::string::npos) << c.File << ": " << messages;
        EXPECT_EQ(TempDir::Read(file), "old picture") << c.File;
        fs::remove(disk + "/filler");
    }
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(disk))
        ++left;
    EXPECT_EQ(left, int(std::size(cases))) << "a temporary file was left behind";
}

// The grids of roses by month and by year of a 40-year file: no text under 9 pixels of a 1000-pixel
// picture, none over another or off the sheet, each panel with its own hours and calms, the heading with
// the years.
TEST(KavrelPrintTwins, PeriodGridsOfFortyYearsAreLegible) {
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    if (!HavePdfToText())
        GTEST_SKIP() << "no pdftotext";
    TempDir dir;
    const std::string met = dir.File("forty.sam");
    TSyntheticSamsonOptions forty;
    forty.FirstYear = 1971;
    forty.Years = 40;
    WriteSyntheticSamson(met, forty);
    for (const char* by : {"month", "year", "hour"}) {
        const std::string pdf = dir.File(std::string(by) + ".pdf");
        int code = 0;
        const std::string messages = Kv({"--by", by, "--rose", pdf, "--size", "1000", "--sectors", "36", met}, code);
        ASSERT_EQ(code, kExitOk) << messages;
        const TPdfWords sheet = PdfWords(pdf); // 1000 pixels at 96 per inch: 0.75 pt a pixel
        ASSERT_GT(sheet.Words.size(), 30u) << by;
        for (const TPdfWord& w : sheet.Words) {
            EXPECT_GE(w.Points() / 0.75, 9 - 0.5) << by << ": \"" << w.Text << "\" is " << w.Points() / 0.75 << " px";
            EXPECT_TRUE(w.X0 >= 0 && w.Y0 >= 0 && w.X1 <= sheet.Width && w.Y1 <= sheet.Height)
                << by << ": \"" << w.Text << "\" leaves the sheet";
        }
        for (const std::string& overprint : Overprints(sheet))
            ADD_FAILURE() << by << ": " << overprint;
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find("1971\u20132010"), std::string::npos) << by << ": the years in the heading\n" << text;
        EXPECT_NE(text.find("calms"), std::string::npos) << by << ": each panel's calms";
    }
}
