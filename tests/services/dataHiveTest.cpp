/*
 * Tests the hive, a settings store that keeps keys as nested XML elements under a top Hive element
 * and values as leaf elements. GetUserHive hands out handles that share one cached document per
 * file. A handle opens a key by a backslash path from MakeKeyPath and reads or writes typed values
 * there. UpdateChanges saves the whole document. The fixture sends the program folders to a
 * temporary directory, and ResetHiveFactory drops cached documents so that later reads come from
 * disk.
 */
#include "services/dataHive.h"
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "services/Errlog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>

#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class HiveTest : public ::testing::Test {
protected:
    TempDir dir;
    TScopedAppFolders folders{dir.Path()};

    std::string UserFile() {
        // The hive file is the per-user settings file with its extension changed to .xml.
        return fs::path(AppName().GetUserSettingsName()).replace_extension(".xml").string();
    }

    // Writes `values` under \Hive\<key>\ through a fresh handle and saves.
    void Save(const std::string& key, const std::string& name, const std::string& value) {
        // Each call takes a fresh handle; since handles on one file share its document, the save
        // includes changes made through other handles.
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({key});
        ASSERT_TRUE(hive->CreateKey(path));
        ASSERT_TRUE(hive->OpenKey(path));
        hive->WriteString(name, value);
        hive->UpdateChanges();
    }
    std::string Load(const std::string& key, const std::string& name) {
        THiveHandle hive = GetUserHive();
        // The two marker results tell a missing key apart from a missing value.
        if (!hive->OpenKey(hive->MakeKeyPath({key})))
            return "<no key>";
        return hive->ReadString(name, "<default>");
    }
};

} // namespace

TEST_F(HiveTest, MakeKeyPath) {
    struct Case {
        std::vector<std::string> keys;
        std::string rootPath;
        std::string expected; // or the error text
        bool raises = false;
    };
    const Case cases[] = {
        {{"RosePlotLocation"}, "", "\\Hive\\RosePlotLocation\\"},
        {{"\\Hive\\A\\", "B"}, "", "\\Hive\\A\\B\\"},
        {{"hive"}, "", "\\hive\\"},
        {{"A"}, "R", "\\Hive\\R\\A\\"},
        {{"Preferences\\Printing", " Page "}, "", "\\Hive\\Preferences\\Printing\\Page\\"},
        {{""}, "", "\\Hive\\"},
        {{}, "R", "\\Hive\\R\\"},
        {{"x", ""}, "", "Cannot MakeKeyPath with empty keys", true},
        {{"\\\\"}, "", "Key cannot consist of only \"\\\"s", true},
        {{"\\ \\"}, "", "Keys cannot contain only \"\\\"s and spaces: \"\\ \\\"", true},
    };
    THiveHandle hive = GetUserHive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // rootPath stays set on the handle, so each case sets it anew.
        hive->SetrootPath(c.rootPath);
        if (!c.raises) {
            EXPECT_EQ(hive->MakeKeyPath(c.keys), c.expected);
            continue;
        }
        try {
            hive->MakeKeyPath(c.keys);
            ADD_FAILURE() << "no error";
        } catch (const ExceptionLog& e) {
            // The error arrives already wrapped, with an "Exception: " prefix and the method name.
            EXPECT_EQ(e.Message(), "Exception: " + c.expected + "\r\nTDataHive_NativeXml.MakeKeyPath");
        }
    }
}

TEST(HiveNames, SanitiseElementName) {
    // Invalid characters become "_", each non-ASCII byte becomes its own "_", a name not starting
    // with a letter, "_" or ":" gets a "Z" prefix, and an empty name becomes ":".
    const std::pair<const char*, const char*> cases[] = {
        {"1st item", "Z1st_item"}, {"", ":"},     {"Page Layout/2", "Page_Layout_2"},
        {"_ok:9", "_ok:9"},        {"-x", "Z_x"}, {"\xc3\xa4t", "Z__t"},
    };
    for (auto [name, element] : cases)
        EXPECT_EQ(TDataHiveXMLBase::SanitiseElementName(name), element) << name;
}

TEST_F(HiveTest, TypedValuesSurviveARealFile) {
    // A decimal comma locale must not leak into the file.
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    // If this locale is not installed, setlocale fails and leaves the old locale in force.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    {
        THiveHandle hive = GetUserHive();
        const std::string path = hive->MakeKeyPath({"Plot", "Options"});
        ASSERT_TRUE(hive->CreateKey(path));
        ASSERT_TRUE(hive->OpenKey(path));
        hive->WriteString("Title", "Rose <1> & \"2\"");
        hive->WriteString("Lines", "first\r\nsecond");
        hive->WriteString("Unix", "a\n\nb");
        hive->WriteString("Blank", "   ");
        hive->WriteString("1st item", "named");
        hive->WriteString("Empty", "");
        hive->WriteBoolean("Show", true);
        hive->WriteBoolean("Hide", false);
        hive->WriteInteger("Colour", -16777216);
        hive->WriteFloat("Lat", 43.65);
        hive->WriteFloat("Tiny", 1.25e-7);
        // Fixed format with 3 digits writes 2/3 as 0.667.
        hive->WriteFloat("Fixed", 2.0 / 3.0, wffFixed, 15, 3);
        hive->UpdateChanges();
    }
    // The locale is restored before reading, so the checks below do not depend on it.
    std::setlocale(LC_NUMERIC, oldLocale.c_str());
    const std::string text = TempDir::Read(UserFile());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Hive><Plot><Options><Title>", 0), 0u)
        << text;
    EXPECT_NE(text.find("<Lat>43.65</Lat>"), std::string::npos);
    // A CR becomes the reference &#13;, because an XML parser turns a raw CR LF into LF.
    EXPECT_NE(text.find("<Lines>first&#13;\nsecond</Lines>"), std::string::npos) << "CR kept for any reader";
    EXPECT_NE(text.find("<Fixed>0.667</Fixed>"), std::string::npos);
    EXPECT_NE(text.find("<Z1st_item>named</Z1st_item>"), std::string::npos);
    EXPECT_EQ(text.find("\n ", 0), std::string::npos) << "no indentation";

    ResetHiveFactory(); // forget the document in memory: everything below comes from the file
    THiveHandle hive = GetUserHive();
    ASSERT_TRUE(hive->OpenKey("\\Hive\\Plot\\Options\\"));
    EXPECT_EQ(hive->ReadString("Title", ""), "Rose <1> & \"2\"");
    EXPECT_EQ(hive->ReadString("Lines", ""), "first\r\nsecond");
    EXPECT_EQ(hive->ReadString("Unix", ""), "a\n\nb");
    EXPECT_EQ(hive->ReadString("Blank", ""), "   ");
    EXPECT_EQ(hive->ReadString("1st item", ""), "named");
    // An empty stored value differs from a missing one: it reads as empty, not as the default.
    EXPECT_EQ(hive->ReadString("Empty", "dflt"), "");
    EXPECT_EQ(hive->ReadString("Missing", "dflt"), "dflt");
    EXPECT_TRUE(hive->ReadBoolean("Show", false));
    EXPECT_FALSE(hive->ReadBoolean("Hide", true));
    EXPECT_EQ(hive->ReadInteger("Colour", 0), -16777216);
    EXPECT_DOUBLE_EQ(hive->ReadFloat("Lat", 0), 43.65);
    EXPECT_DOUBLE_EQ(hive->ReadFloat("Tiny", 0), 1.25e-7);
}

// A value may hold anything the user pasted or a met file carried. The file stays XML 1.0 that any parser
// reads: the characters XML cannot carry in any form are dropped (never written as "&#1;"), a byte that is
// not UTF-8 is taken as Latin-1, and everything else comes back as it was.
TEST_F(HiveTest, HostileTextsGiveAWellFormedFile) {
    const std::string longText(1000, 'W');
    // Each case pairs the text written with the text expected after a reload. DEL (0x7F) is
    // allowed in XML 1.0 and comes back, while the lower controls other than tab, LF and CR are
    // dropped. A lone 0xE9 byte returns in its two-byte UTF-8 form, and the long text loses only
    // its trailing control.
    const struct {
        const char* Name;
        std::string Written, Read;
    } cases[] = {
        {"Markup", "& < > \" ' ]]> <!-- -->", "& < > \" ' ]]> <!-- -->"},
        {"Controls", std::string("a\x01" "b\x08" "c\x0B" "d\x0C" "e\x1F" "f\x7F", 13), "abcdef\x7F"},
        {"Letters", "\xC3\x85sa \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE5\x8C\x97\xE4\xBA\xAC",
         "\xC3\x85sa \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE5\x8C\x97\xE4\xBA\xAC"},
        {"Latin1", "caf\xE9", "caf\xC3\xA9"},
        {"Long", longText + "\x02", longText},
    };
    for (const auto& c : cases)
        Save("Hostile", c.Name, c.Written);
    const std::string text = TempDir::Read(UserFile());
    pugi::xml_document doc;
    // The file must parse despite markup, control and non-UTF-8 input.
    EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    // Tab, line feed and carriage return are the only control characters XML 1.0 has, raw or as references.
    const std::regex forbidden("&#(x0*([0-8bBcCeEfF]|1[0-9a-fA-F])|0*([0-8]|1[1-24-9]|2[0-9]|3[01]));");
    // The pattern matches decimal or hex references to code points 0-8, 11, 12 and 14-31.
    EXPECT_FALSE(std::regex_search(text, forbidden)) << text;
    // Raw bytes are checked too: none may fall below 0x20 apart from tab, LF and CR.
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        EXPECT_FALSE(b < 0x20 && b != '\t' && b != '\n' && b != '\r') << int(b);
    }
    // Reloading from disk tests what the file carries, not the document in memory.
    ResetHiveFactory();
    for (const auto& c : cases)
        EXPECT_EQ(Load("Hostile", c.Name), c.Read) << c.Name;
}

TEST_F(HiveTest, TypedReadsOfOddTextGiveTheDefault) {
    struct Case {
        const char* text;
        bool boolean;    // read with default false
        int integer;     // read with default -1
        double floating; // read with default -1
    };
    // In these cases any non-empty text except "0" reads as true. Integers accept only plain
    // digits with optional surrounding spaces, while floats also take an exponent and a leading
    // plus. A decimal comma fails both.
    const Case cases[] = {
        {"yes", true, -1, -1}, {"0", false, 0, 0},      {"", false, -1, -1},     {"-7", true, -7, -7},
        {"12x", true, -1, -1}, {"abc", true, -1, -1},   {"1e3", true, -1, 1000}, {"43,65", true, -1, -1},
        {" 5 ", true, 5, 5},   {"+2.5", true, -1, 2.5},
    };
    THiveHandle hive = GetUserHive();
    ASSERT_TRUE(hive->CreateKey("\\Hive\\T\\"));
    ASSERT_TRUE(hive->OpenKey("\\Hive\\T\\"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hive->WriteString("v", c.text);
        EXPECT_EQ(hive->ReadBoolean("v", false), c.boolean);
        // Empty text gives the default, so with default true it reads true; the other texts give
        // the same result whatever the default.
        EXPECT_EQ(hive->ReadBoolean("v", true), c.text[0] ? c.boolean : true);
        EXPECT_EQ(hive->ReadInteger("v", -1), c.integer);
        EXPECT_DOUBLE_EQ(hive->ReadFloat("v", -1), c.floating);
    }
}

TEST_F(HiveTest, HandlesShareOneDocumentAndReloadAfterAnOutsideChange) {
    THiveHandle a = GetUserHive();
    THiveHandle b = GetUserHive();
    ASSERT_TRUE(a->CreateKey("\\Hive\\K\\"));
    ASSERT_TRUE(a->OpenKey("\\Hive\\K\\"));
    a->WriteInteger("n", 1);
    ASSERT_TRUE(b->OpenKey("\\Hive\\K\\"));
    // b sees a's write at once because both handles use the one shared document.
    EXPECT_EQ(b->ReadInteger("n", 0), 1) << "seen at once, before any write to disk";
    a->UpdateChanges();
    // Two handles on the same file keep a single shared document.
    EXPECT_EQ(HiveFactory().SharedDocumentCount(), 1u);

    // Our own write is not taken for an outside change: unsaved changes made since stay.
    b->WriteInteger("unsaved", 5);
    // With both handles dropped the document stays cached, so Load's new handle still sees the
    // unsaved value.
    a.reset();
    b.reset();
    EXPECT_EQ(Load("K", "unsaved"), "5");

    // Another program replaces the file.
    TempDir::Write(UserFile(), "<?xml version=\"1.0\"?><Hive><K><n>2</n></K></Hive>");
    // A file replaced from outside is reloaded by the next handle, which drops the unsaved value.
    EXPECT_EQ(Load("K", "n"), "2");
    EXPECT_EQ(Load("K", "unsaved"), "<default>");
}

TEST_F(HiveTest, MissingOrBrokenDocumentsReadAsEmpty) {
    // Empty, unclosed, non-XML and declaration-only files all read as an empty Hive.
    for (const char* text : {"", "<Hive><unclosed>", "not xml at all", "<?xml version=\"1.0\"?>"}) {
        SCOPED_TRACE(text);
        ResetHiveFactory();
        TempDir::Write(UserFile(), text);
        THiveHandle hive = GetUserHive();
        // Right after opening, the current key is the top key, named without backslashes.
        EXPECT_EQ(hive->CurrentKey(), "Hive");
        EXPECT_EQ(hive->KeyCount("\\Hive\\"), 0);
        EXPECT_FALSE(hive->OpenKey("\\Hive\\unclosed\\"));
        // and it can be written over
        ASSERT_TRUE(hive->CreateKey("\\Hive\\New\\"));
        hive->UpdateChanges();
        EXPECT_NE(TempDir::Read(UserFile()).find("<Hive><New/></Hive>"), std::string::npos);
    }
}

TEST_F(HiveTest, ABrokenDocumentIsKeptAsACopyThatNoLaterCopyOverwrites) {
    const std::string first = "<Hive><Units Value=\"1\"></Hive>";
    const std::string second = "garbage";
    // Notices collect across the whole process, so earlier ones are drained first.
    TakeHiveNotices(); // what earlier tests of this process left
    // Each broken file is copied aside before it is written over; the second copy gets ".2" and
    // leaves ".bad" alone.
    for (const std::string& text : {first, second}) {
        ResetHiveFactory();
        TempDir::Write(UserFile(), text);
        THiveHandle hive = GetUserHive();
        ASSERT_TRUE(hive->CreateKey("\\Hive\\New\\"));
        hive->UpdateChanges();
    }
    EXPECT_EQ(TempDir::Read(UserFile() + ".bad"), first);
    EXPECT_EQ(TempDir::Read(UserFile() + ".bad.2"), second);
    // Each copy was said once, naming the file and its copy.
    const std::vector<std::string> notices = TakeHiveNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[1].find(UserFile() + " could not be read"), std::string::npos) << notices[1];
    EXPECT_NE(notices[1].find("kept as " + UserFile() + ".bad.2"), std::string::npos) << notices[1];
    // A broken file nobody writes over (runs that save nothing) is found at every start: kept and said
    // once, whichever copy it matches.
    for (const std::string& text : {second, second, first}) {
        ResetHiveFactory();
        TempDir::Write(UserFile(), text);
        GetUserHive();
    }
    // Three more starts with broken files that match ".bad" or ".bad.2" make no ".bad.3" and no
    // notice.
    EXPECT_FALSE(fs::exists(UserFile() + ".bad.3"));
    EXPECT_TRUE(TakeHiveNotices().empty());
    // Sound documents, also empty ones, leave no copy.
    ResetHiveFactory();
    // "<Hive/>" is a sound empty document.
    TempDir::Write(UserFile(), "<Hive/>");
    GetUserHive();
    EXPECT_FALSE(fs::exists(UserFile() + ".bad.3"));
}

TEST_F(HiveTest, KeysValuesAndDeletion) {
    // Stations holds S1 with children, an empty S2, Blank holding a single space and Val holding
    // text.
    TempDir::Write(UserFile(),
                   "<?xml version=\"1.0\"?>\n<Hive><Stations><S1><Name>Alpha</Name><Sub><x>1</x></Sub>"
                   "</S1><S2/><Blank> </Blank><Val>3</Val></Stations><Other/></Hive>");
    THiveHandle hive = GetUserHive();
    // KeyCount counts every child element, values included, so S1, S2, Blank and Val give 4; a
    // missing key gives -1.
    EXPECT_EQ(hive->KeyCount("\\Hive\\Stations\\"), 4);
    EXPECT_EQ(hive->KeyCount("\\Hive\\Nope\\"), -1);
    // KeyExists and CreateKey reject paths whose first part is not the top key.
    EXPECT_FALSE(hive->KeyExists("\\Other\\Stations\\")) << "paths start at the top key";
    EXPECT_FALSE(hive->CreateKey("\\Other\\X\\"));

    ASSERT_TRUE(hive->OpenKey("\\Hive\\Stations\\"));
    TStrings keys, values;
    hive->GetSubKeyNames(keys);
    hive->GetValueNames(values);
    // S2, with no content, is a subkey only and Val only a value, while Blank, holding just a
    // space, is listed as both.
    EXPECT_EQ(keys, (TStrings{"S1", "S2", "Blank"}));
    EXPECT_EQ(values, (TStrings{"Blank", "Val"}));
    EXPECT_TRUE(hive->HasSubKeys());

    // OpenKeyWithID opens the child at a zero-based index and returns its name; an index past the
    // end gives an empty name.
    EXPECT_EQ(hive->OpenKeyWithID("\\Hive\\Stations\\", 1), "S2");
    EXPECT_EQ(hive->CurrentKey(), "\\Hive\\Stations\\S2");
    EXPECT_FALSE(hive->HasSubKeys());
    EXPECT_EQ(hive->OpenKeyWithID("\\Hive\\Stations\\", 9), "");
    EXPECT_EQ(hive->KeyCountTotal(), 8); // Hive, Stations, S1, Name, Sub, x, Blank, Val

    ASSERT_TRUE(hive->OpenKey("\\Hive\\Stations\\"));
    EXPECT_FALSE(hive->DeleteValue("S1")) << "a key with subkeys is no value";
    ASSERT_TRUE(hive->OpenKey("\\Hive\\Stations\\S1\\"));
    // Deleting a key removes its whole subtree, so a second delete finds nothing and fails.
    EXPECT_TRUE(hive->DeleteKey("\\Hive\\Stations\\S1\\"));
    EXPECT_FALSE(hive->KeyExists("\\Hive\\Stations\\S1\\Sub\\"));
    EXPECT_FALSE(hive->DeleteKey("\\Hive\\Stations\\S1\\"));
    EXPECT_FALSE(hive->DeleteKey("\\Hive\\")) << "the top key stays";
    // The open key went with it: a write now lands nowhere instead of in a freed element.
    hive->WriteString("Name", "lost");
    EXPECT_EQ(hive->ReadString("Name", "none"), "none");

    ASSERT_TRUE(hive->OpenKey("\\Hive\\Stations\\"));
    EXPECT_TRUE(hive->ValueExists("Val"));
    EXPECT_TRUE(hive->DeleteValue("Val"));
    EXPECT_FALSE(hive->ValueExists("Val"));
    hive->UpdateChanges();
    // The saved file starts with the UTF-8 declaration and ends with a newline; S1 and Val are
    // gone.
    EXPECT_EQ(TempDir::Read(UserFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Hive><Stations><S2/><Blank> "
              "</Blank></Stations><Other/></Hive>\n");
}

TEST_F(HiveTest, FailedWriteRaisesWrappedAndLeavesTheOldFileWhole) {
    Save("Keep", "v", "old");
    const std::string before = TempDir::Read(UserFile());

    auto expectFailure = [&](const char* how) {
        SCOPED_TRACE(how);
        THiveHandle hive = GetUserHive();
        ASSERT_TRUE(hive->OpenKey("\\Hive\\Keep\\"));
        // The 100000-byte value is far beyond the 4096-byte limit below, so the save fails while
        // writing.
        hive->WriteString("v", std::string(100000, 'n'));
        try {
            hive->UpdateChanges();
            ADD_FAILURE() << "the failure was reported as success";
        } catch (const ExceptionLog& e) {
            // UpdateChanges wraps the failure with its own method name.
            EXPECT_NE(e.Message().find("\r\nTDataHiveXMLBase.UpdateChanges"), std::string::npos)
                << e.Message();
        }
        // The old file stays unchanged, and no ".tmp" file is left beside it.
        EXPECT_EQ(TempDir::Read(UserFile()), before);
        for (const auto& entry : fs::directory_iterator(fs::path(UserFile()).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "temp file left";
    };

    {
        // A disk that fills up while writing (a file size limit works for every user).
        std::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored so that exceeding the limit fails the write with an error instead of
        // ending the process.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        expectFailure("file size limit");
        // The old limit is restored so that later writes are not cut short.
        setrlimit(RLIMIT_FSIZE, &old);
    }
    // Root ignores directory permissions, so this case runs only for other users.
    if (::geteuid() != 0) {
        fs::permissions(fs::path(UserFile()).parent_path(), fs::perms::owner_write, fs::perm_options::remove);
        expectFailure("read-only folder");
        fs::permissions(fs::path(UserFile()).parent_path(), fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST_F(HiveTest, AReadOnlyFileIsWrittenAndStaysReadOnly) {
    Save("K", "v", "1");
    // The file loses owner write; saving still replaces it and keeps these permission bits.
    fs::permissions(UserFile(), fs::perms::owner_read | fs::perms::group_read);
    Save("K", "v", "2");
    ResetHiveFactory();
    EXPECT_EQ(Load("K", "v"), "2");
    EXPECT_EQ(fs::status(UserFile()).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(HiveTest, DelayedUpdatesWriteOnceAtTheEnd) {
    THiveHandle outer = GetUserHive();
    // While delays are on, saves on this document are postponed, including those made through the
    // other handles in Save.
    outer->SetDelayUpdates(true);
    Save("A", "v", "1"); // a nested routine with its own handle saves too
    Save("B", "v", "2");
    EXPECT_FALSE(fs::exists(UserFile()));
    outer->SetDelayUpdates(false);
    // This one save writes both postponed keys.
    outer->UpdateChanges();
    ResetHiveFactory();
    EXPECT_EQ(Load("A", "v"), "1");
    EXPECT_EQ(Load("B", "v"), "2");
}

TEST_F(HiveTest, TheDefaultsTemplateIsReadOnly) {
    THiveHandle defaults = GetDefaultsHive();
    ASSERT_TRUE(defaults->OpenKey("\\Hive\\BoxFontStyles\\boxAvgWind1\\BoxFont\\"));
    // The defaults document has content although no file exists at its path.
    EXPECT_EQ(defaults->ReadInteger("FontColor", -1), 8);
    EXPECT_EQ(defaults->ReadString("FontName", ""), "Arial");
    EXPECT_EQ(defaults->KeyCount("\\Hive\\BoxFontStyles\\"), 22);
    EXPECT_EQ(defaults->KeyCount("\\Hive\\Preferences\\Order\\Printing\\"), 6);

    defaults->SetReadOnly(false); // even asked to, a handle cannot change it
    // The write is ignored: a later handle still reads 8.
    defaults->WriteInteger("FontColor", 3);
    EXPECT_FALSE(defaults->CreateKey("\\Hive\\New\\"));
    defaults->SetDelayUpdates(false);
    // Saving the read-only document raises no error and creates no file.
    EXPECT_NO_THROW(defaults->UpdateChanges());
    defaults.reset();
    THiveHandle again = GetDefaultsHive();
    ASSERT_TRUE(again->OpenKey("\\Hive\\BoxFontStyles\\boxAvgWind1\\BoxFont\\"));
    EXPECT_EQ(again->ReadInteger("FontColor", -1), 8);
    EXPECT_FALSE(fs::exists(again->HiveFilePath()));
}

TEST_F(HiveTest, HandleRules) {
    THiveHandle unbound = HiveFactory().GetNewHiveInstance();
    // A handle from GetNewHiveInstance has no document, so opening a key fails an assertion.
    EXPECT_THROW(unbound->OpenKey("\\Hive\\"), EAssertionFailed);

    THiveHandle user = GetUserHive();
    // A handle bound to the shared user file cannot be pointed at another file.
    EXPECT_THROW(user->SetHiveFilePath("other.xml"), EAssertionFailed);
    EXPECT_EQ(user->HiveFilePath(), UserFile());

    // A private document written to a stream.
    THiveHandle stream = HiveFactory().GetHiveInstanceByName("");
    std::istringstream in("<Hive><A><b>7</b></A></Hive>");
    stream->ReadHiveFromStream(in);
    ASSERT_TRUE(stream->OpenKey("\\Hive\\A\\"));
    EXPECT_EQ(stream->ReadInteger("b", 0), 7);
    try {
        stream->UpdateChanges();
        ADD_FAILURE();
    } catch (const ExceptionLog& e) {
        // With no file path, saving raises an error wrapped with the method name.
        EXPECT_EQ(e.Message(),
                  "Exception: HiveFilePath is an empty string\r\nTDataHiveXMLBase.UpdateChanges");
    }
    std::ostringstream out;
    stream->WriteHiveToStream(out);
    // The stream gets the same format as a saved file.
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Hive><A><b>7</b></A></Hive>\n");

    // Shared documents stay cached until released with no handle left.
    user.reset();
    // Releasing drops cached documents with no handle left; with the last user handle gone, none
    // remain.
    HiveFactory().ReleasedZeroRefCountedHives();
    EXPECT_EQ(HiveFactory().SharedDocumentCount(), 0u);
}

TEST_F(HiveTest, StringLists) {
    THiveHandle hive = GetUserHive();
    // The list is kept under KeyName as NumEntries plus one value per item, written through the
    // handle given here.
    THive_StringList list(hive.get());
    list.KeyName = hive->MakeKeyPath({"Recent"});
    TStrings got{"stale"};
    // A missing key clears the target rather than leaving its old contents.
    list.FetchStrings(got);
    EXPECT_TRUE(got.empty()) << "missing key";

    // Lists with an empty item, a single item and no items; each is saved, the cache dropped and
    // the list fetched from disk.
    const std::vector<TStrings> cases = {{"a.sam", "", "c d.txt"}, {"only"}, {}};
    for (const TStrings& items : cases) {
        list.StoreStrings(items);
        hive->UpdateChanges();
        ResetHiveFactory();
        hive = GetUserHive();
        // list.Hive must follow the new handle, since the one it pointed to was replaced.
        list.Hive = hive.get();
        list.FetchStrings(got);
        EXPECT_EQ(got, items);
        ASSERT_TRUE(hive->OpenKey(list.KeyName));
        EXPECT_EQ(hive->ReadInteger("NumEntries", -1), static_cast<int>(items.size()));
        // Storing a shorter list removes the entries beyond the new count.
        EXPECT_EQ(hive->KeyCount(list.KeyName), static_cast<int>(items.size()) + 1) << "old entries removed";
    }

    THive_StringList unset(nullptr);
    unset.KeyName = "\\Hive\\X\\";
    // A list without a hive fails an assertion when fetching.
    EXPECT_THROW(unset.FetchStrings(got), EAssertionFailed);
}
