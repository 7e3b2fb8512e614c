/*
 * Checks TIniFile: typed reads with defaults, section and key names matched in any letter case,
 * boolean parsing, saving that keeps comments and order, and reading a missing file as empty.
 */
#include "services/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(IniFile, ReadsTypedValuesIgnoringLetterCase) {
    TIniFile ini;
    ini.SetText(
        "; comment\r\n[Classes]\r\nCount = 6\r\nBound=0.5\r\nFlag=yes\r\nBad=12x\r\n[Other]\r\nCount=9\r\n");
    // Spaces around "=" are trimmed.
    EXPECT_EQ(ini.ReadInteger("classes", "COUNT", -1), 6);
    EXPECT_EQ(ini.ReadInteger("Other", "Count", -1), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Classes", "Bound", 0), 0.5);
    // "12x" is not a whole integer, so the default comes back.
    EXPECT_EQ(ini.ReadInteger("Classes", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Classes", "Missing", -1), -1);
    // Keys are listed in file order with their original spelling.
    EXPECT_EQ(ini.ReadSection("CLASSES"), (std::vector<std::string>{"Count", "Bound", "Flag", "Bad"}));

    struct Case {
        const char* text;
        bool def, expected;
    };
    // Any nonzero number and words like True read as true, while 0 and off read as false; text
    // that cannot be parsed, including an empty value, returns the default.
    for (const Case& c : {Case{"1", false, true}, Case{"0", true, false}, Case{"-3", false, true},
                          Case{"True", false, true}, Case{"off", true, false}, Case{"maybe", true, true},
                          Case{"maybe", false, false}, Case{"", true, true}}) {
        SCOPED_TRACE(c.text);
        ini.WriteString("B", "v", c.text);
        EXPECT_EQ(ini.ReadBool("B", "v", c.def), c.expected);
    }
}

TEST(IniFile, SaveKeepsCommentsAndOrderAndReplacesValues) {
    TempDir dir;
    const std::string file = dir.File("kavrel.ini");
    TempDir::Write(file, "; keep me\n[Settings]\nlogEnabled=0\n\n[Later]\nx=1\n");
    TIniFile ini(file);
    // Writes find an existing section in any letter case and keep the file's spelling. New keys go
    // at the end of their section and new sections at the end of the file. Deleting the last key
    // leaves the section header.
    ini.WriteBool("SETTINGS", "logEnabled", true);
    ini.WriteString("Settings", "logPath", "/tmp/");
    ini.WriteInteger("New", "n", -4);
    ini.DeleteKey("Later", "x");
    ini.UpdateFile();
    // The saved file uses CRLF throughout, though the input used LF, and keeps the blank line and
    // the comment.
    EXPECT_EQ(TempDir::Read(file),
              "; keep me\r\n[Settings]\r\nlogEnabled=1\r\nlogPath=/tmp/\r\n\r\n[Later]\r\n[New]\r\nn=-4\r\n");
    EXPECT_EQ(TIniFile(file).ReadInteger("new", "N", 0), -4);
}

TEST(IniFile, MissingFileReadsEmpty) {
    TempDir dir;
    TIniFile ini(dir.File("none.ini"));
    EXPECT_FALSE(ini.SectionExists("Settings"));
    EXPECT_EQ(ini.ReadString("Settings", "logPath", "ERR"), "ERR");
}
