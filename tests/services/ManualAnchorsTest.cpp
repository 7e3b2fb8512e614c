// Every Help button opens the manual at a section: each section it names must be in the manual, or the
// browser opens the page at its top and the user is left to search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The anchors of the manual's Markdown as pandoc makes them: an explicit {#id}, else the heading in lower
// case with spaces as hyphens and other punctuation left out.
std::set<std::string> MarkdownAnchors(const std::string& aText) {
    std::set<std::string> anchors;
    const std::regex heading("(^|\n)#+ ([^\n]*)");
    for (auto it = std::sregex_iterator(aText.begin(), aText.end(), heading); it != std::sregex_iterator(); ++it) {
        std::string title = (*it)[2];
        std::smatch id;
        if (std::regex_search(title, id, std::regex("\\{#([A-Za-z0-9_.-]+)\\}"))) {
            anchors.insert(id[1]);
            continue;
        }
        std::string slug;
        for (const char c : title) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')
                slug += char(std::tolower(static_cast<unsigned char>(c)));
            else if (c == ' ')
                slug += '-';
        }
        anchors.insert(slug);
    }
    return anchors;
}

} // namespace

TEST(ManualAnchors, EverySectionAHelpButtonOpensIsInTheManual) {
    const fs::path source(KAVREL_SOURCE_DIR);
    std::set<std::string> anchors;
    for (const char* page : {"doc/guide.md", "doc/manual.md"})
        for (const std::string& a : MarkdownAnchors(ReadAll(source / page)))
            anchors.insert(a);
    // The page Help opens, when the build made it: its ids are what the browser looks for.
    const fs::path html = fs::path(KAVREL_BINARY_DIR) / "Help/manual.html";
    const std::string built = fs::exists(html) ? ReadAll(html) : std::string();

    const std::regex call("OpenManual\\(\\s*QStringLiteral\\(\"([^\"]*)\"\\)");
    int sections = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
        if (entry.path().extension() != ".cpp")
            continue;
        const std::string text = ReadAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string section = (*it)[1];
            ++sections;
            EXPECT_TRUE(anchors.count(section)) << entry.path().filename() << " opens #" << section
                                                << ", which no heading of doc/guide.md or doc/manual.md makes";
            if (!built.empty())
                EXPECT_NE(built.find("id=\"" + section + "\""), std::string::npos)
                    << "Help/manual.html has no #" << section;
        }
    }
    // The import dialog, the preview, the view options, Google Earth and the station list name sections.
    EXPECT_GE(sections, 5);
}
