// The one picture writer: the type by extension, a document title that survives any text the user types,
// and a failed write that leaves the old file whole.
#include "graphics/PictureWriter.h"
#include "support/TempDir.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

// Texts a user can type into a title box or a met file can bring as a station name.
const std::string kLongTitle = [] {
    std::string s;
    while (s.size() < 1000)
        s += "Smith & Sons <plant> \"north\" 'yard' ";
    return s.substr(0, 1000);
}();
const std::string kHostileTitles[] = {
    "Smith & Sons <plant> \"north\" 'yard' ]]> &amp;",
    "Ветер — 気象 — Ωμέγα — Ðåñ",
    kLongTitle,
    "Station\x01\x02 with control\x1f bytes",
};

void PaintTitle(QPainter& aPainter, const TPictureSurface& aSurface, const QString& aTitle) {
    aPainter.setFont(QFont(QStringLiteral("Arial"), 10));
    aPainter.drawText(QRect(QPoint(0, 0), aSurface.Size), Qt::AlignCenter | Qt::TextWordWrap, aTitle);
}

std::string Command(const std::string& aCommand) {
    std::string out;
    FILE* pipe = popen(aCommand.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The title as the reader of the file sees it: no control characters, which XML and PDF viewers drop.
std::string Readable(const std::string& aTitle) {
    std::string s;
    for (char c : aTitle)
        if (static_cast<unsigned char>(c) >= 0x20)
            s += c;
    return s;
}

} // namespace

TEST(PictureWriter, TitlesOfAnyTextGiveWellFormedFiles) {
    TempDir dir;
    for (const std::string& title : kHostileTitles) {
        const QString qtitle = QString::fromStdString(title);
        const auto paint = [&](QPainter& p, const TPictureSurface& s) { PaintTitle(p, s, qtitle); };

        const std::string svg = dir.File("t.svg");
        WritePicture(svg, QSize(300, 200), qtitle, paint);
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file(svg.c_str());
        ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << " for " << title;
        EXPECT_EQ(doc.child("svg").child_value("title"), Readable(title));
        // The drawn text is escaped too: the title's start is in the text nodes.
        std::string drawn;
        for (const pugi::xpath_node& n : doc.select_nodes("//text"))
            drawn += n.node().child_value();
        EXPECT_NE(drawn.find(Readable(title).substr(0, 5)), std::string::npos) << drawn;

        const std::string pdf = dir.File("t.pdf");
        WritePicture(pdf, QSize(300, 200), qtitle, paint);
        if (std::system("pdfinfo -v >/dev/null 2>&1") == 0) {
            const std::string info = Command("pdfinfo -enc UTF-8 '" + pdf + "' 2>&1");
            const std::size_t line = info.find("Title:");
            ASSERT_NE(line, std::string::npos) << info;
            EXPECT_EQ(info.find(Readable(title).substr(0, 60), line), info.find_first_not_of(' ', line + 6)) << info;
            EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        }
    }
}

TEST(PictureWriter, TypeComesFromTheExtensionInAnyCase) {
    TempDir dir;
    const auto paint = [](QPainter& p, const TPictureSurface& s) { p.fillRect(QRect(QPoint(0, 0), s.Size), Qt::red); };
    const struct {
        const char* Name;
        const char* Magic;
    } cases[] = {{"a.PNG", "\x89PNG"}, {"b.bmp", "BM"}, {"c.Svg", "<?xml"}, {"d.pdf", "%PDF"}};
    for (const auto& c : cases) {
        WritePicture(dir.File(c.Name), QSize(40, 30), QStringLiteral("t"), paint);
        EXPECT_EQ(TempDir::Read(dir.File(c.Name)).rfind(c.Magic, 0), 0u) << c.Name;
    }
    const QImage png(QString::fromStdString(dir.File("a.PNG")));
    EXPECT_EQ(png.size(), QSize(40, 30));
    EXPECT_EQ(png.pixelColor(20, 15), QColor(Qt::red));

    try {
        TPictureLayout onlyPdf;
        onlyPdf.Types = 1u << ptPdf;
        WritePicture(dir.File("e.png"), QSize(40, 30), {}, paint, onlyPdf);
        FAIL() << "a type not accepted was written";
    } catch (const EPictureExport& e) {
        EXPECT_STREQ(e.what(), ("Unknown picture type \"" + dir.File("e.png") + "\": use .pdf.").c_str());
    }
    EXPECT_THROW(WritePicture(dir.File("f.gif"), QSize(40, 30), {}, paint), EPictureExport);
    EXPECT_FALSE(std::filesystem::exists(dir.File("e.png")));
}

// A write that fails part-way (here the file size limit stands in for a full disk: the same failing
// write(2) with the system's reason) is an error naming the file and the reason, the old picture stays,
// and no temporary file is left beside it. Small pictures matter most: their bytes fit in one buffer.
TEST(PictureWriter, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto paint = [](QPainter& p, const TPictureSurface& s) {
        for (int i = 0; i < 50; ++i)
            p.fillRect(QRect(i * 3, i * 2, 40, 30), QColor::fromHsv(i * 7, 200, 200));
        p.drawText(10, 10, QStringLiteral("Wind rose"));
    };
    const std::string old = "the old picture";
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const char* name : {"r.png", "r.bmp", "r.svg", "r.pdf"}) {
        const std::string file = dir.File(name);
        TempDir::Write(file, old);
        struct rlimit small = saved;
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string message;
        try {
            WritePicture(file, QSize(160, 120), QStringLiteral("Wind rose"), paint);
        } catch (const EPictureExport& e) {
            message = e.what();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_NE(message.find(file), std::string::npos) << name << ": " << message;
        EXPECT_NE(message.find("File too large"), std::string::npos) << name << ": " << message;
        EXPECT_EQ(TempDir::Read(file), old) << name;
    }
    std::signal(SIGXFSZ, previousHandler);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 4) << "a temporary file was left behind";
}

// The paint callback's own error leaves nothing behind either.
TEST(PictureWriter, PaintErrorWritesNothing) {
    TempDir dir;
    const std::string file = dir.File("p.svg");
    TempDir::Write(file, "old");
    EXPECT_THROW(WritePicture(file, QSize(10, 10), {},
                              [](QPainter&, const TPictureSurface&) { throw EPictureExport("no data"); }),
                 EPictureExport);
    EXPECT_EQ(TempDir::Read(file), "old");
}
