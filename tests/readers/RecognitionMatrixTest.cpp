// Every fixture and every shared real file against every reader of the table: only the file's own reader
// may accept it, intact or damaged (a line cut short, a line far too long, a blank last line).
#include "readers/MetReaderTable.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The readers a file of a folder belongs to; a file name may override its folder. Empty: a format no
// reader of the table reads (every reader must refuse it).
const std::map<std::string, std::set<std::string>>& Owners() {
    static const std::map<std::string, std::set<std::string>> owners = {
        {"aermet-sfc", {"TAermetSurfaceReader"}},
        {"aermet-pfl", {"TAermetProfileReader"}},
        {"aerminute", {"TAerminuteReader"}},
        {"aks", {"TMetStatReader"}},
        {"akterm/old.akt", {"TAUSTALMeteoOldReader"}},
        {"akterm/old-layout.akt", {"TAUSTALMeteoOldReader"}},
        {"akterm/new.akterm", {"TAUSTALMeteoNewReader"}},
        {"akterm/new-layout.akterm", {"TAUSTALMeteoNewReader"}},
        {"akterm/rain.akterm", {"TAUSTALMeteoRainReader"}},
        {"akterm/rain-layout.akterm", {"TAUSTALMeteoRainReader"}},
        {"akterm", {"TAUSTALMeteoNewReader", "TAUSTALMeteoRainReader"}},
        {"austalz", {"TAustalZFileReader"}},
        {"austal-dmna", {"TAustalZFileReader"}},
        {"carb", {"TCARBReader"}},
        {"cd144", {"TMET144Reader"}},
        {"scram", {"TMET144Reader"}},
        {"csv", {"TGenericCSVReader"}},
        {"fsl", {}},
        {"mixscram", {}},
        {"ncdc", {}},
        {"td6201", {}},
        {"huswo", {"THUSWOWReader"}},
        {"isc", {"TPreProcessReader"}},
        {"metone", {"TMetOneReader"}},
        {"moninobukhov", {"TAustalMoninObukhovFileReader"}},
        {"samson", {"TSAMSONWReader"}},
        {"tamsel", {"TKavrelMeteoReader"}},
        {"td3505", {"TTD3505Reader", "TTD3505OldReader"}},
        {"isd", {"TTD3505Reader", "TTD3505OldReader"}},
        {"trc", {"TTimeSeriesTRCReader"}},
        {"uswx", {"TUSWXDecodedOBSReader"}},
        {"ghcnh", {"TGHCNhReader"}},
    };
    return owners;
}

bool IsMetFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext != ".md" && ext != ".py" && p.filename().string()[0] != '.';
}

struct TCase {
    std::string Name;           // folder/file, as the owners table keys it
    std::string Path;
    std::set<std::string> Own;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    auto collect = [&](const fs::path& aRoot) {
        std::error_code ec;
        if (!fs::is_directory(aRoot, ec))
            return;
        for (const auto& dir : fs::directory_iterator(aRoot)) {
            const std::string folder = dir.path().filename().string();
            if (!dir.is_directory() || !Owners().count(folder))
                continue;
            for (const auto& f : fs::directory_iterator(dir.path())) {
                if (!f.is_regular_file() || !IsMetFile(f.path()))
                    continue;
                const std::string name = folder + "/" + f.path().filename().string();
                const auto own = Owners().count(name) ? Owners().at(name) : Owners().at(folder);
                cases.push_back({name, f.path().string(), own});
            }
        }
    };
    collect(KAVREL_FIXTURES);
    collect(KAVREL_SHARED_DATA);
    return cases;
}

std::vector<std::string> ReadLines(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

std::string Join(const std::vector<std::string>& aLines) {
    std::string text;
    for (const std::string& l : aLines)
        text += l + "\n";
    return text;
}

// The readers that accept the file. Each must also recognise the file by its head (the quick question
// is never stricter than the creation), and the run's choice must be the first of them in the order.
std::set<std::string> Accepting(const std::string& aPath, const std::string& aCase) {
    std::set<std::string> accepted;
    std::string first;
    const TFileHead head(aPath);
    for (const TMetReaderEntry& e : MetReaderOrder()) {
        try {
            e.Create(aPath);
            accepted.insert(e.ClassName);
            if (first.empty())
                first = e.ClassName;
            EXPECT_TRUE(e.Recognises(head))
                << aCase << " is read by " << e.ClassName << " but not recognised";
        } catch (const std::exception&) {
        }
    }
    std::string chosen;
    try {
        const auto opened = OpenMetReader(aPath);
        chosen = opened.Entry != nullptr ? opened.Entry->ClassName : "";
    } catch (const EMetFileUnusable&) {
    }
    EXPECT_EQ(chosen, first) << aCase;
    return accepted;
}

} // namespace

TEST(RecognitionMatrix, OnlyItsOwnReaderAcceptsAFile) {
    const auto cases = Cases();
    ASSERT_GT(cases.size(), 30u);
    for (const TCase& c : cases) {
        const auto accepted = Accepting(c.Path, c.Name);
        for (const std::string& reader : accepted)
            EXPECT_TRUE(c.Own.count(reader)) << c.Name << " is also accepted by " << reader;
    }
}

TEST(RecognitionMatrix, ADamagedFileIsTakenByItsOwnReaderOrByNone) {
    TempDir dir;
    // Real files can be large: the damage is done on their first lines.
    constexpr std::size_t kHead = 400;
    for (const TCase& c : Cases()) {
        std::vector<std::string> lines = ReadLines(c.Path);
        if (lines.size() > kHead)
            lines.resize(kHead);
        if (lines.size() < 4)
            continue;
        struct Damage {
            const char* What;
            std::vector<std::string> Lines;
        };
        std::vector<Damage> damaged;
        {
            auto l = lines;
            l[2] = l[2].substr(0, 30);
            damaged.push_back({"line 3 cut to 30 characters", l});
        }
        {
            auto l = lines;
            l[2] += std::string(120, '7');
            damaged.push_back({"line 3 made long", l});
        }
        {
            auto l = lines;
            l.emplace_back();
            damaged.push_back({"a blank last line", l});
        }
        for (const Damage& d : damaged) {
            const std::string path = dir.Put("damaged" + fs::path(c.Path).extension().string(), Join(d.Lines));
            const auto accepted = Accepting(path, c.Name + " with " + d.What);
            for (const std::string& reader : accepted)
                EXPECT_TRUE(c.Own.count(reader)) << c.Name << " with " << d.What << " is accepted by " << reader;
            if (std::string(d.What) == "a blank last line" && !Accepting(c.Path, c.Name).empty())
                EXPECT_FALSE(accepted.empty()) << c.Name << " with a blank last line is refused by every reader";
        }
    }
}
