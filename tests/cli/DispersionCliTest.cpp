// kavrel's options for dispersion-class data: the class choice, raining hours, the precipitation block
// of a statistics file and the stability and rain displays.

#include "cli/CliApp.h"
#include "support/KavrelCli.h"
#include "cli/CliOptions.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// Each test gets a fresh temporary folder, and the app folders are pointed into it. folders must
// stay declared after temp, because it is built from temp.Path() and members are built in
// declaration order.
class KavrelDispersion : public ::testing::Test {
protected:
    static std::string Fixture(const std::string& aRelative) {
        return std::string(KAVREL_FIXTURES) + "/" + aRelative;
    }
    TempDir temp;
    TScopedAppFolders folders{temp.Path()};
};

} // namespace

// Without a class option the value is 7. Names map in the order of the classes list: "III2" gives
// 3, "unknown" gives 6, and lowercase "i" gives 0, so case is ignored.
TEST(CliDispersionOptions, Parsing) {
    struct Case {
        std::vector<std::string> args;
        int dispersion;
        bool onlyRain;
        std::string precipitation;
    } cases[] = {
        {{"a.akterm"}, 7, false, ""},
        {{"--dispersion-class", "III2", "a.akterm"}, 3, false, ""},
        {{"--dispersion-class=unknown", "--only-rain-hours", "a.akterm"}, 6, true, ""},
        {{"--dispersion-class", "i", "--precipitation", "0.1 - 1.0 mm/h", "a.aks"},
         0,
         false,
         "0.1 - 1.0 mm/h"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        ASSERT_EQ(parsed.Action, TCliAction::caRun) << parsed.Error;
        EXPECT_EQ(parsed.Options.DispersionClass, c.dispersion);
        EXPECT_EQ(parsed.Options.OnlyRainHours, c.onlyRain);
        EXPECT_EQ(parsed.Options.Precipitation, c.precipitation);
    }
    // "VI" is no class, a class option needs a value, and --only-rain-hours takes none. Each of
    // these is an error.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--dispersion-class", "VI", "a"}, {"--dispersion-class"}, {"--only-rain-hours=yes", "a"}}) {
        EXPECT_EQ(ParseCommandLine(bad).Action, TCliAction::caError) << bad[0];
    }
    // The refusal lists the accepted names, so "III1" appears in it.
    EXPECT_NE(ParseCommandLine({"--dispersion-class", "VI", "a"}).Error.find("III1"), std::string::npos);
}

TEST_F(KavrelDispersion, ClassChoiceAndStabilityTable) {
    const Result all = Kv({"--json", "--display", "stability", Fixture("akterm/new-layout.akterm")});
    ASSERT_EQ(all.code, 0) << all.err;
    // With every class, 10 records are used and 6 are counted as incomplete.
    EXPECT_EQ(JsonNumber(all.out, "records_used"), 10);
    EXPECT_EQ(JsonNumber(all.out, "incomplete"), 6);
    EXPECT_NE(all.out.find("\"display\": \"stability\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"classes\": [\"I\", \"II\", \"III1\", \"III2\", \"IV\", \"V\", \"Unknown\"]"),
              std::string::npos)
        << all.out;

    // Choosing class II leaves 3 of those 10 records.
    const Result two = Kv({"--json", "--dispersion-class", "II", Fixture("akterm/new-layout.akterm")});
    EXPECT_EQ(JsonNumber(two.out, "records_used"), 3);

    // The text output shows the count table when a display is named.
    const Result text = Kv({"--display", "stability", "--sectors", "4", Fixture("akterm/new-layout.akterm")});
    EXPECT_NE(text.out.find("III1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Unknown"), std::string::npos) << text.out;
}

TEST_F(KavrelDispersion, RainDisplayAndRainingHours) {
    const Result rain = Kv({"--display", "rain", Fixture("akterm/rain-layout.akterm")});
    ASSERT_EQ(rain.code, 0) << rain.err;
    // Only the text output's exact label layout is matched here, padding included.
    EXPECT_NE(rain.out.find("Rain days (>= 0.3 mm/d):        3\n"), std::string::npos) << rain.out;
    EXPECT_NE(rain.out.find("Maximum Rain Rate:              12.00 mm/hr"), std::string::npos) << rain.out;

    // Keeping only raining hours leaves 28 records, and the rain-day count is unchanged at 3.
    const Result wet = Kv({"--json", "--only-rain-hours", Fixture("akterm/rain-layout.akterm")});
    EXPECT_EQ(JsonNumber(wet.out, "records_used"), 28);
    EXPECT_EQ(JsonNumber(wet.out, "rain_days"), 3);
}

TEST_F(KavrelDispersion, PrecipitationBlockOfAStatisticsFile) {
    const std::string aks = Fixture("aks/rain-blocks.aks");
    // 9 × 21 + 54 = 243 records per block. The whole file counts 6 × 243 = 1458, one precipitation
    // class counts 2 × 243 = 486, and "Total" counts the same 1458 as no choice.
    const int table = 9 * 21 + 54;
    EXPECT_EQ(JsonNumber(Kv({"--json", aks}).out, "records_used"), 6 * table);
    const Result one = Kv({"--json", "--precipitation", "0.1 - 1.0 mm/h", aks});
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(JsonNumber(one.out, "records_used"), 2 * table);
    EXPECT_EQ(JsonNumber(Kv({"--json", "--precipitation", "Total", aks}).out, "records_used"), 6 * table);

    // An unknown class is a bad argument, and the message lists valid labels such as '1.0 - 10.0
    // mm/h'. The same value is refused for an AKTerm file too.
    const Result unknown = Kv({"--precipitation", "heavy", aks});
    EXPECT_EQ(unknown.code, kExitBadArguments);
    EXPECT_NE(unknown.err.find("'1.0 - 10.0 mm/h'"), std::string::npos) << unknown.err;
    EXPECT_EQ(Kv({"--precipitation", "heavy", Fixture("akterm/rain-layout.akterm")}).code, kExitBadArguments);
}
