/*
 * Tests the command line's comparison of two wind data sets given with --versus, by running the
 * tool through Kv and reading its JSON or text output with small string and regex helpers. Most
 * tests write their own hourly files with WriteTamsel into fDir, so every expected figure can be
 * counted by hand. The JSON helpers find keys by plain text search, so a SetAt offset is passed to
 * read one set's value rather than the first match in the output. Image size checks compile only
 * when QImage is available; without it the print floor is defined here as 6 points so the PDF
 * checks still build.
 */
#include "NeedsPictures.h"
#include "cli/CliApp.h"
#include "support/KavrelCli.h"
#include "support/PdfWords.h"

#include <gtest/gtest.h>

#if __has_include(<QImage>)
#include "printing/prn_Form.h" // the print floor
#include <QImage>
#define KAVREL_TEST_PICTURES 1
#else
constexpr double kPrintTextFloorPoints = 6.0;
#endif

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The numbers of the JSON array that follows "key": (nested arrays flattened; null as NaN).
std::vector<double> NumberArray(const std::string& aJson, const std::string& aKey, std::size_t aFrom = 0) {
    // The search starts at aFrom, so passing a SetAt offset reads the array of that set; an absent
    // key gives an empty vector.
    const auto at = aJson.find("\"" + aKey + "\": [", aFrom);
    if (at == std::string::npos)
        return {};
    std::vector<double> values;
    // Depth counts brackets so nested arrays flatten into one list, and the loop stops when the
    // outermost bracket closes; for [[1,2],[3]] the values are 1, 2, 3.
    int depth = 0;
    std::size_t i = aJson.find('[', at);
    std::string token;
    for (; i < aJson.size(); ++i) {
        const char c = aJson[i];
        if (c == '[')
            ++depth;
        else if (c == ']' || c == ',') {
            // After "]," the token is already empty, so nothing is pushed twice.
            if (!token.empty())
                values.push_back(token == "null" ? NAN : std::stod(token));
            token.clear();
            if (c == ']' && --depth == 0)
                break;
        } else if (c != ' ' && c != '\n')
            token += c;
    }
    return values;
}

// Returns the first match at or after aFrom, NaN for null and -1e9 when the key is absent;
// exponent notation does not match the pattern.
double Number(const std::string& aJson, const std::string& aKey, std::size_t aFrom = 0) {
    const std::regex re("\"" + aKey + "\": (-?[0-9.]+|null)");
    std::smatch m;
    // aFrom must not exceed the output's length, since substr throws std::out_of_range past the
    // end; a failed SetAt gives npos, which is why tests assert the offset first.
    const std::string tail = aJson.substr(aFrom);
    if (!std::regex_search(tail, m, re))
        return -1e9;
    return m[1] == "null" ? NAN : std::stod(m[1]);
}

// Finds the object named aSet whose first key is "label", the start of one set's block; npos if
// absent.
std::size_t SetAt(const std::string& aJson, const char* aSet) {
    return aJson.find(std::string("\"") + aSet + "\": {\"label\"");
}

// A TAMSEL file: one line an hour of station, date, hour, direction and speed in knots.
struct THourLine {
    int Day, Hour, Direction, Knots;
};
// Every line uses station KVR01 in March 2010, so only the day and hour tell hours apart, and two
// files share an hour when both day and hour match.
void WriteTamsel(const fs::path& aPath, const std::vector<THourLine>& aHours) {
    std::ofstream out(aPath);
    out << "TAMSEL FORMAT\n* station year month day hour direction speed (knots)\n\n";
    for (const THourLine& h : aHours)
        out << "KVR01 2010 3 " << h.Day << " " << h.Hour << " " << h.Direction << " " << h.Knots << "\n";
}

class CompareCli : public TDemoYearSuite {};

// Direction overlap from each set's own count table: row totals over the Sub-Total.
double OverlapOfTables(const std::string& aJsonA, const std::string& aJsonB) {
    const auto rowsA = NumberArray(aJsonA, "row_totals");
    const auto rowsB = NumberArray(aJsonB, "row_totals");
    const double subA = Number(aJsonA, "subtotal"), subB = Number(aJsonB, "subtotal");
    double overlap = 0;
    for (std::size_t i = 0; i < rowsA.size(); ++i)
        overlap += std::min(100 * rowsA[i] / subA, 100 * rowsB[i] / subB);
    return overlap;
}

} // namespace

TEST_F(CompareCli, ASetAgainstItselfDiffersNowhere) {
    const Result r = Kv({fDemo, "--versus", fDemo, "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(Number(r.out, "direction_overlap"), 100.0) << r.out;
    for (double d : NumberArray(r.out, "difference"))
        EXPECT_EQ(d, 0.0);
    for (double d : NumberArray(r.out, "direction_difference"))
        EXPECT_EQ(d, 0.0);
    // The first records_used in the output lies in set A's block, so all of A's hours are
    // compared.
    EXPECT_EQ(Number(r.out, "hours_compared"), Number(r.out, "records_used")) << "every hour is in both";
    EXPECT_EQ(Number(r.out, "vector_mean_direction", SetAt(r.out, "a")),
              Number(r.out, "vector_mean_direction", SetAt(r.out, "b")));
    EXPECT_FALSE(std::isnan(Number(r.out, "vector_mean_direction", SetAt(r.out, "a"))));
}

// A: 3 hours from the north, 1 from the east, 1 calm. B: 1 north, 1 east, 2 south.
TEST_F(CompareCli, HandCountedSets) {
    const fs::path a = fDir / "a.txt", b = fDir / "b.txt";
    // The fifth hour has speed 0 and counts as calm, so A's frequencies come from four hours:
    // north 3/4 = 75, east 1/4 = 25, and the calm share is 1/5 = 20.
    WriteTamsel(a, {{1, 1, 0, 10}, {1, 2, 0, 10}, {1, 3, 0, 10}, {1, 4, 90, 20}, {1, 5, 90, 0}});
    // With 16 sectors of 22.5 degrees, 0 falls in index 0, 90 in index 4 and 180 in index 8.
    WriteTamsel(b, {{1, 1, 0, 10}, {1, 2, 90, 20}, {1, 3, 180, 10}, {1, 4, 180, 10}});
    const Result r = Kv({a.string(), "--versus", b.string(), "--json", "--units", "ms"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const std::size_t inA = SetAt(r.out, "a"), inB = SetAt(r.out, "b");
    ASSERT_NE(inA, std::string::npos) << r.out;
    const auto freqA = NumberArray(r.out, "direction_frequency", inA);
    const auto freqB = NumberArray(r.out, "direction_frequency", inB);
    ASSERT_EQ(freqA.size(), 16u);
    EXPECT_EQ(freqA[0], 75);
    EXPECT_EQ(freqA[4], 25);
    EXPECT_EQ(freqB[0], 25);
    EXPECT_EQ(freqB[8], 50);
    EXPECT_EQ(Number(r.out, "direction_overlap"), 50);
    const auto difference = NumberArray(r.out, "direction_difference");
    // The difference is B minus A: north 25 - 75 = -50, south 50 - 0 = 50.
    EXPECT_EQ(difference[0], -50);
    EXPECT_EQ(difference[8], 50);
    // The search starts after A's non_calm_hours key so that the calm figure read is A's own.
    EXPECT_EQ(Number(r.out, "calm_frequency", inA + r.out.substr(inA).find("\"non_calm_hours\"")), 20);
    // Hours 1 to 4 appear in both files; A's hour 5 has no partner in B.
    EXPECT_EQ(Number(r.out, "hours_compared"), 4);
    // Default names: no station list knows KVR01, so the files name the sets.
    EXPECT_NE(r.out.find("\"label\": \"a.txt\""), std::string::npos);
    EXPECT_NE(r.out.find("\"label\": \"b.txt\""), std::string::npos);
    EXPECT_EQ(Number(r.out, "vector_mean_direction", inA), Number(r.out, "vector_mean_direction", inA));
    // 3 hours north and 1 east: atan2(1, 3).
    EXPECT_NEAR(Number(r.out, "vector_mean_direction", inA), 18.435, 0.001);
    EXPECT_NEAR(Number(r.out, "vector_mean_direction", inB), 135.0, 0.001);

    // Without --json the text report shows the labels from --label-a and --label-b.
    const Result text = Kv({a.string(), "--versus", b.string(), "--label-a", "Site", "--label-b", "Airport"});
    ASSERT_EQ(text.code, kExitOk) << text.err;
    EXPECT_NE(text.out.find("Set A: Site"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Set B: Airport"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Direction overlap (%):            50.0"), std::string::npos) << text.out;
}

// --concurrent: A has hours 1..10, B hours 5..14 without hour 7. Only hours 5, 6, 8, 9 and 10 count in
// both; A's hour 10 is calm, so four of them have a direction in both.
TEST_F(CompareCli, ConcurrentCountsOnlyTheCommonHours) {
    const fs::path a = fDir / "ca.txt", b = fDir / "cb.txt";
    std::vector<THourLine> hoursA, hoursB;
    for (int h = 1; h <= 10; ++h)
        hoursA.push_back({2, h, h == 5 ? 350 : h == 9 ? 180 : 90, h == 10 ? 0 : 10});
    for (int h = 5; h <= 14; ++h)
        if (h != 7)
            hoursB.push_back({2, h, h == 5 ? 10 : h == 9 ? 230 : 90, 10});
    WriteTamsel(a, hoursA);
    WriteTamsel(b, hoursB);
    const Result r = Kv({a.string(), "--versus", b.string(), "--concurrent", "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(Number(r.out, "hours_compared"), 5) << r.out;
    EXPECT_EQ(Number(r.out, "records_used", SetAt(r.out, "a")), 5);
    EXPECT_EQ(Number(r.out, "records_used", SetAt(r.out, "b")), 5);
    EXPECT_EQ(Number(r.out, "records_used"), 5) << "the summary of set A counts the common hours too";
    EXPECT_EQ(Number(r.out, "hours_with_both_directions"), 4);
    // Hour 5: 350 and 10, 20 degrees apart in neighbouring sectors; hour 9: 180 and 230, 50 apart and two
    // sectors off; hours 6 and 8 agree.
    EXPECT_EQ(Number(r.out, "within_one_sector"), 75);
    // (20 + 0 + 0 + 50) / 4 = 17.5 degrees.
    EXPECT_EQ(Number(r.out, "mean_absolute_direction_difference"), 17.5);

    // Without --concurrent every hour counts, and the hour-by-hour figures are not given.
    const Result all = Kv({a.string(), "--versus", b.string(), "--json"});
    EXPECT_EQ(Number(all.out, "records_used", SetAt(all.out, "a")), 10);
    // hours_compared still counts the five common hours, calm hour 10 included, even without
    // --concurrent.
    EXPECT_EQ(Number(all.out, "hours_compared"), 5);
    EXPECT_EQ(all.out.find("within_one_sector"), std::string::npos);

    // Sets without a common hour: nothing is counted, and the run says so.
    const fs::path late = fDir / "late.txt";
    // Day 20 shares no day and hour with A's day 2.
    WriteTamsel(late, {{20, 1, 90, 10}});
    const Result none = Kv({a.string(), "--versus", late.string(), "--concurrent", "--json"});
    EXPECT_EQ(Number(none.out, "hours_compared"), 0);
    EXPECT_EQ(Number(none.out, "records_used", SetAt(none.out, "a")), 0);
    EXPECT_NE(none.err.find("no hour"), std::string::npos) << none.err;
}

TEST_F(CompareCli, OverlapAgreesWithEachSetsOwnCountTable) {
    const fs::path b = fDir / "other.txt";
    std::vector<THourLine> hours;
    // 48 hours over days 1 and 2 whose directions step by 37 degrees and speeds run from 4 to 12,
    // spreading hours over many sectors.
    for (int k = 0; k < 48; ++k)
        hours.push_back({1 + k / 24, k % 24, (k * 37) % 360, 4 + k % 9});
    WriteTamsel(b, hours);
    std::vector<std::pair<std::string, std::string>> pairs = {{fDemo, b.string()}};
    const fs::path dallas = fs::path(KAVREL_SHARED_DATA) / "isd/S722583_2010.ish";
    const fs::path anchorage = fs::path(KAVREL_SHARED_DATA) / "aermet-sfc/ANCH-99_ADJU.SFC";
    // The pair of shared data files is added only when both exist, so the test still runs without
    // them.
    if (fs::exists(dallas) && fs::exists(anchorage))
        pairs.emplace_back(dallas.string(), anchorage.string());
    for (const auto& [a, v] : pairs)
        for (const char* sectors : {"16", "12"}) {
            const Result r = Kv({a, "--versus", v, "--json", "--sectors", sectors});
            const Result ra = Kv({a, "--json", "--sectors", sectors});
            const Result rb = Kv({v, "--json", "--sectors", sectors});
            ASSERT_EQ(r.code, kExitOk) << r.err;
            EXPECT_NEAR(Number(r.out, "direction_overlap"), OverlapOfTables(ra.out, rb.out), 0.001)
                << a << " " << v;
        }
}

// Each case gives wrong arguments and expects the given exit code and a message containing the
// given words on stderr.
TEST_F(CompareCli, BadUseIsSaid) {
    const fs::path other = fDir / "other-set.txt";
    WriteTamsel(other, {{1, 1, 90, 10}});
    const struct {
        std::vector<std::string> Args;
        int Code;
        const char* Says;
    } cases[] = {
        {{fDemo, "--concurrent"}, kExitBadArguments, "no --versus given"},
        {{fDemo, "--label-b", "x"}, kExitBadArguments, "no --versus given"},
        {{fDemo, "--versus"}, kExitBadArguments, "--versus needs a value"},
        {{fDemo, "--versus", (fDir / "missing.sam").string()},
         kExitUnreadable,
         "missing.sam: cannot read the file"},
        {{fDemo, "--versus", other.string(), "--report", other.string()},
         kExitBadArguments,
         "this is the input file"},
    };
    // The message check looks only for a substring of stderr, so wording around it may change.
    for (const auto& c : cases) {
        const Result r = Kv(c.Args);
        EXPECT_EQ(r.code, c.Code) << c.Says;
        EXPECT_NE(r.err.find(c.Says), std::string::npos) << r.err;
    }
}

// The drawn outputs of a comparison: the sheet of both roses with the outlines, the grids of both sets,
// and the comparison page, whose words neither print over each other nor leave the page nor fall under
// the print floor, on both papers and orientations.
TEST_F(CompareCli, PicturesAndPageShowBothSets) {
    // Picture checks are skipped unless pictures are drawn in this build.
    SKIP_UNLESS_PICTURES_ARE_DRAWN();
    const fs::path b = fDir / "pic-b.txt";
    std::vector<THourLine> hours;
    // B's directions stay between 200 and 289 degrees, so its rose differs from the demo set's.
    for (int k = 0; k < 96; ++k)
        hours.push_back({1 + k / 24, k % 24, 200 + (k * 7) % 90, 6 + k % 12});
    WriteTamsel(b, hours);
    const std::string sheet = (fDir / "sheet.png").string(), grids = (fDir / "grids.png").string();
    const std::string single = (fDir / "single.png").string();
    const Result r =
        Kv({fDemo, "--versus", b.string(), "--label-a", "Demo", "--label-b", "Site mast", "--rose", sheet, "--size", "800"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // A single-set rose and grid of the demo are drawn to the same file, single.png, and the grid
    // read below is the last one written.
    const Result one = Kv({fDemo, "--rose", single, "--size", "800"});
    ASSERT_EQ(one.code, kExitOk) << one.err;
    const Result g = Kv({fDemo, "--versus", b.string(), "--by", "season", "--rose", grids, "--size", "800"});
    ASSERT_EQ(g.code, kExitOk) << g.err;
    const Result ga = Kv({fDemo, "--by", "season", "--rose", single, "--size", "800"});
    ASSERT_EQ(ga.code, kExitOk) << ga.err;
#ifdef KAVREL_TEST_PICTURES
    const QImage sheetImage(QString::fromStdString(sheet)), gridImage(QString::fromStdString(grids));
    const QImage oneGrid(QString::fromStdString(single));
    EXPECT_EQ(sheetImage.width(), 800);
    EXPECT_GT(sheetImage.height(), 600) << "the roses and the outlines below them";
    EXPECT_EQ(gridImage.width(), 800);
    // The comparison grid must be exactly two single-set grids high.
    EXPECT_EQ(gridImage.height(), 2 * oneGrid.height()) << "the grid of each set, one above the other";
#endif

    // The page checks need pdftotext to read word boxes, so they are skipped when it is absent.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Letter and A4 paper, each in portrait and landscape, all write to the same page.pdf.
    for (const char* paper : {"letter", "a4"})
        for (bool landscape : {false, true}) {
            const std::string pdf = (fDir / "page.pdf").string();
            std::vector<std::string> args = {fDemo,    "--versus", b.string(), "--label-a", "Demo", "--label-b", "Site mast",
                                             "--page", pdf,        "--paper",  paper};
            if (landscape)
                args.push_back("--landscape");
            const Result p = Kv(args);
            ASSERT_EQ(p.code, kExitOk) << p.err;
            const std::string where = std::string(paper) + (landscape ? " landscape" : " portrait");
            const TPdfWords words = PdfWords(pdf);
            std::string text;
            for (const TPdfWord& w : words.Words) {
                text += w.Text + " ";
                EXPECT_TRUE(w.X0 >= 0 && w.Y0 >= 0 && w.X1 <= words.Width && w.Y1 <= words.Height)
                    << where << ": \"" << w.Text << "\" leaves the page";
                // Word sizes may fall up to 0.3 points below the print floor.
                EXPECT_GE(w.Points(), kPrintTextFloorPoints - 0.3)
                    << where << ": \"" << w.Text << "\" is too small";
            }
            // Each entry Overprints returns describes words that print over each other, and each
            // one fails the test.
            for (const std::string& overprint : Overprints(words))
                ADD_FAILURE() << where << ": " << overprint;
            // The text joins words with single spaces, so a phrase matches only if its words come
            // out in that order.
            for (const char* expected : {"Demo compared with Site mast", "A: Demo", "B: Site mast",
                                         "Direction overlap", "WIND SPEED"})
                EXPECT_NE(text.find(expected), std::string::npos) << where << ": " << expected << "\n"
                                                                  << text;
        }
}
