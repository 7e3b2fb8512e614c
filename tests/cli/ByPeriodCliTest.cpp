#include "cli/CliApp.h"
#include "support/KavrelCli.h"

#include <gtest/gtest.h>

// The picture test needs Qt to look at the bitmap; a build without Qt draws nothing.
#if __has_include(<QImage>)
#include <QImage>
#define KAVREL_TEST_PICTURES 1
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every "counts" grid of a JSON text, in order, flattened.
std::vector<std::vector<long>> CountGrids(const std::string& aJson) {
    std::vector<std::vector<long>> grids;
    const std::regex grid("\"counts\": \\[(\\[[^\\]]*\\](, )?)*\\]");
    for (auto it = std::sregex_iterator(aJson.begin(), aJson.end(), grid); it != std::sregex_iterator();
         ++it) {
        std::vector<long> values;
        const std::string text = it->str().substr(9);
        const std::regex number("-?[0-9]+");
        for (auto n = std::sregex_iterator(text.begin(), text.end(), number); n != std::sregex_iterator();
             ++n)
            values.push_back(std::stol(n->str()));
        grids.push_back(values);
    }
    return grids;
}

std::vector<long> Numbers(const std::string& aJson, const std::string& aKey) {
    std::vector<long> values;
    const std::regex re("\"" + aKey + "\": (-?[0-9]+)");
    for (auto it = std::sregex_iterator(aJson.begin(), aJson.end(), re); it != std::sregex_iterator(); ++it)
        values.push_back(std::stol((*it)[1]));
    return values;
}

std::string ReadAll(const fs::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ByPeriod : public TDemoYearSuite {};

} // namespace

// The tables of the periods add up, cell by cell, to the table of the whole period, for every kind of
// period and under a filter of the hours.
TEST_F(ByPeriod, PeriodTablesAddUpToTheWholeTable) {
    for (const std::string by : {"season", "month", "hour", "year"}) {
        SCOPED_TRACE(by);
        const Result r = Kv({"--json", "--by", by, "--sectors", "8", "--hours", "6-20", fDemo});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto grids = CountGrids(r.out);
        const std::size_t periods = by == "season" || by == "hour" ? 4 : by == "month" ? 12 : 1;
        ASSERT_EQ(grids.size(), periods + 1);
        std::vector<long> sum(grids[0].size(), 0);
        for (std::size_t p = 1; p < grids.size(); ++p) {
            ASSERT_EQ(grids[p].size(), sum.size());
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += grids[p][i];
        }
        EXPECT_EQ(sum, grids[0]);
        // "calms" of the whole summary, the whole table, then of each period's summary and table.
        const auto calms = Numbers(r.out, "calms");
        ASSERT_EQ(calms.size(), 2 + 2 * periods);
        long periodCalms = 0;
        for (std::size_t p = 0; p < periods; ++p)
            periodCalms += calms[2 + 2 * p];
        EXPECT_EQ(periodCalms, calms[0]);
        const auto hours = Numbers(r.out, "hours");
        long periodHours = 0;
        for (std::size_t p = 1; p < hours.size(); ++p)
            periodHours += hours[p];
        // Incomplete hours belong to their periods too.
        EXPECT_EQ(periodHours, Numbers(r.out, "records").front());
        EXPECT_GT(Numbers(r.out, "records").front(), Numbers(r.out, "records_used").front());
    }
    EXPECT_NE(Kv({"--json", "--by", "hour", fDemo}).out.find("\"period\": \"18-23\""), std::string::npos);
}

#ifdef KAVREL_TEST_PICTURES
TEST_F(ByPeriod, GridPictureHasAPanelPerPeriodAndSaysWhenOneIsEmpty) {
    const fs::path svg = fDir / "summer.svg";
    const Result r = Kv({"--by", "season", "--days", "6/1-8/31", "--rose", svg.string(), fDemo});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = ReadAll(svg);
    for (const char* title : {"DJF: 0 hours", "MAM: 0 hours", "SON: 0 hours", "Seasons: DJF"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_TRUE(std::regex_search(text, std::regex("JJA: 2[0-9]{3} hours")));
    std::size_t empty = 0;
    for (std::size_t at = text.find("No hours in this period"); at != std::string::npos;
         at = text.find("No hours in this period", at + 1))
        ++empty;
    EXPECT_EQ(empty, 3u);

    // The bitmap: 2 x 2 panels below a title, the legend beside them; the summer panel (bottom left) has
    // petals in colour, an empty one (top left) none.
    const fs::path png = fDir / "summer.png";
    ASSERT_EQ(
        Kv({"--by", "season", "--days", "6/1-8/31", "--rose", png.string(), "--size", "1000", fDemo}).code,
        0);
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.width(), 1000);
    EXPECT_GT(image.height(), 900);
    auto coloured = [&](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.saturation() > 120 && c.value() > 160 ? 1 : 0; // petals, not the dark grid
            }
        return n;
    };
    const int cell = (1000 - 190) / 2, heading = 56;
    EXPECT_GT(coloured(QRect(40, heading + cell + 60, cell - 80, cell - 120)), 2000);
    EXPECT_LT(coloured(QRect(40, heading + 60, cell - 80, cell - 120)), 50);
}

// A month whose every hour was calm has hours but no petal: its panel says why in the legible type of the
// empty panels, not the single rose's message shrunk over its compass labels.
TEST_F(ByPeriod, CalmMonthPanelSaysWhyInLegibleType) {
    std::string text = "~03812 ASHEVILLE NC -5 N35 26 W082 32 661\n~YR MO DA HR I    1    2    3       4       5     6  "
                       "7     8     9  10   11  12    13     14     15        16   17    18   19  20    21\n";
    for (int month : {1, 2})
        for (int hour = 1; hour <= 4; ++hour) {
            char line[160];
            std::snprintf(line, sizeof line,
                          " 61 %2d  1 %2d 0    0    0    0       0       0     8  5   3.9  -1.1  70  937 %3d   %.1f   "
                          "11.3   1524 999999999    9 0.000    0  99     0\n",
                          month, hour, month == 1 ? 0 : 90, month == 1 ? 0.0 : 3.0);
            text += line;
        }
    const fs::path met = fDir / "calm-january.sam", svg = fDir / "calm-january.svg";
    std::ofstream(met, std::ios::binary) << text;
    const Result r = Kv({"--by", "month", "--rose", svg.string(), met.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string picture = ReadAll(svg);
    EXPECT_NE(picture.find("calms 100.00%"), std::string::npos);
    EXPECT_NE(picture.find(">No record</text>"), std::string::npos);
    EXPECT_EQ(picture.find("The rose is empty"), std::string::npos);
}
#endif

TEST_F(ByPeriod, BadChoiceAndUnusableFilesAreRefusedClearly) {
    const Result bad = Kv({"--by", "week", fDemo});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--by: 'week' is none of season, month, hour, year"), std::string::npos);

    const fs::path noWind = fDir / "nowind.psv";
    std::ofstream(noWind)
        << "Station_ID|Station_name|Year|Month|Day|Hour|Minute|Latitude|Longitude|"
           "Elevation|temperature\nUSW00013960|DALLAS|2010|01|01|00|53|32.8|-96.8|134|4.0\n";
    const Result r = Kv({noWind.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(noWind.string() +
                         ", line 1: GHCNh header without the columns \"wind_direction\", \"wind_speed\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Unknown file format"), std::string::npos);
}
