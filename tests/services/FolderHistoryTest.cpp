/*
 * Checks how file dialogs get their starting folder. LoadInitFolder fills a TFileDialogState's
 * InitialDir from the remembered folder, the project folder or a forced folder, as the
 * TInitDirOptions select. SaveInitFolder records the folder of the confirmed file. Entries are
 * keyed by the dialog identifier or, without one, by the SHA-1 hash of title plus filter. They are
 * stored per user in FolderHistory.ini, so a reset manager finds them again.
 */
#include "services/FolderHistory.h"
#include "support/ScopedAppFolders.h"
#include "services/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FolderHistoryTest : public ::testing::Test {
protected:
    TempDir dir;
    TScopedAppFolders folders{dir.Path()};

    // Creates the folder and returns it with a trailing slash, the form in which the history
    // reports folders.
    std::string Folder(const std::string& name) {
        fs::create_directories(dir.Path() + name);
        return dir.Path() + name + "/";
    }
    // A dialog run: opens, the user confirms `file`, the folder is remembered.
    void Confirm(TFileDialogState dialog, TInitDirOptions options, const std::string& id,
                 const std::string& file) {
        // The state Load leaves in the dialog, with FileName set, is what Save then records.
        FolderHistoryManager().LoadInitFolder(&dialog, options, id);
        dialog.FileName = file;
        FolderHistoryManager().SaveInitFolder(&dialog, options, id);
    }
    std::string Opens(TFileDialogState dialog, TInitDirOptions options, const std::string& id = "") {
        FolderHistoryManager().LoadInitFolder(&dialog, options, id);
        return dialog.InitialDir;
    }
};

} // namespace

TEST(InitDirOptions, ForcedFoldersExcludeEachOther) {
    struct Case {
        TInitDirOptions current, requested, expected;
    };
    // At most one of the project and program forced folders survives: from an empty set the first
    // one requested, and when one is set already the other one. Options that do not conflict are
    // all kept.
    const Case cases[] = {
        {{}, {idoForcePrjFolder, idoForceAppFolder}, {idoForcePrjFolder}},
        {{idoForcePrjFolder}, {idoForcePrjFolder, idoForceAppFolder}, {idoForceAppFolder}},
        {{idoForceAppFolder}, {idoForceAppFolder, idoForcePrjFolder}, {idoForcePrjFolder}},
        {{idoIgnoreProject},
         {idoIgnoreProject, idoForceUserAppDocs},
         {idoIgnoreProject, idoForceUserAppDocs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TInitDirOptions::Adjust(c.current, c.requested).Bits(), c.expected.Bits());
    // The options form a bitmask; these two set bits 0 and 5, giving 0b100001.
    EXPECT_EQ(TInitDirOptions({idoIgnoreHistory, idoForceAppProject}).Bits(), 0b100001);
}

TEST(FolderHistoryHash, Sha1InUpperCaseHex) {
    // The expected values are the well-known SHA-1 digests of the empty string, "abc" and the
    // 56-letter test message, in upper-case hex.
    EXPECT_EQ(TFolderHistoryManager::HistoryHash(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(TFolderHistoryManager::HistoryHash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(TFolderHistoryManager::HistoryHash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
}

TEST_F(FolderHistoryTest, AnIdentifiedDialogRemembersItsFolderWhateverItsTitle) {
    const std::string met = Folder("met data");
    Confirm({"Open Met File", "*.sam", "", ""}, {idoForcePrjFolder}, "MetFile", met + "a.sam");
    // With an identifier, only the identifier keys the entry, so a different title and filter
    // still get the folder and a different identifier gets none.
    EXPECT_EQ(Opens({"Another title", "*.*", "", ""}, {idoForcePrjFolder}, "MetFile"), met);
    EXPECT_EQ(Opens({"Open Met File", "*.sam", "", ""}, {idoForcePrjFolder}, "OtherDialog"), "");

    // Stored per user, so a new run finds it.
    ResetFolderHistoryManager();
    // The new manager reloads the entry from the per-user ini, under the LastOpenFolders section.
    EXPECT_EQ(Opens({"x", "y", "", ""}, {}, "MetFile"), met);
    TIniFile ini(folders.Config() + "Tamsel/Kavrel View/FolderHistory.ini");
    EXPECT_EQ(ini.ReadString("LastOpenFolders", "MetFile", ""), met);
}

TEST_F(FolderHistoryTest, WithoutIdentifierTitleAndFilterNameTheHistory) {
    const std::string reports = Folder("reports");
    const std::string project = Folder("project");
    const TFileDialogState save{"Save Report", "Text (*.txt)", "", ""};
    // Remembered without the project...
    Confirm(save, {idoIgnoreProject}, "", reports + "r.txt");
    EXPECT_EQ(
        FolderHistoryManager().GetInitFolder(TFolderHistoryManager::HistoryHash("Save ReportText (*.txt)")),
        reports);
    // ...is found as the second try, unless the project folder is forced.
    FolderHistoryManager().SetProjectFolder(project.substr(0, project.size() - 1));
    EXPECT_EQ(FolderHistoryManager().ProjectFolder(), project);
    EXPECT_EQ(Opens(save, {}), reports);
    // Forcing the project folder puts it ahead of the history.
    EXPECT_EQ(Opens(save, {idoForcePrjFolder}), project);
    // A folder already chosen by the caller stays.
    EXPECT_EQ(Opens({"Save Report", "Text (*.txt)", "/given/", ""}, {}), "/given/");
    // With the history ignored and nothing forced, no folder is chosen.
    EXPECT_EQ(Opens(save, {idoIgnoreHistory}), "");
}

TEST_F(FolderHistoryTest, AVanishedFolderGivesWayToTheFirstForcedFolder) {
    const std::string gone = Folder("gone");
    Confirm({"T", "F", "", ""}, {}, "D", gone + "file.csv");
    // The remembered folder no longer exists, so its entry cannot be used.
    fs::remove_all(gone);
    struct Case {
        TInitDirOptions options;
        std::string expected;
    };
    // With no options the vanished entry gives an empty folder; otherwise the first forced folder
    // that can be resolved is used.
    const Case cases[] = {
        {{}, ""},
        {{idoForceAppFolder}, folders.ProgramFolder()},
        {{idoForceUserAppDocs}, folders.Documents() + "Tamsel/Kavrel View/"},
        // no project folder set: the next option serves
        {{idoForcePrjFolder, idoForceUserAppDocs}, folders.Documents() + "Tamsel/Kavrel View/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Opens({"T", "F", "", ""}, c.options, "D"), c.expected) << int(c.options.Bits());
}

TEST_F(FolderHistoryTest, NothingIsSavedWithoutAFolderOrWhenIgnored) {
    // With the history ignored nothing is stored, and a dialog with neither a file name nor an
    // initial folder stores nothing either.
    Confirm({"T", "F", "", ""}, {idoIgnoreHistory}, "D", Folder("a") + "x");
    TFileDialogState blank{"T", "F", "", ""};
    FolderHistoryManager().SaveInitFolder(&blank, {}, "D");
    EXPECT_EQ(FolderHistoryManager().GetInitFolder("D"), "");
    // Confirmed without a file name (a folder choice): its initial folder is remembered.
    TFileDialogState opened{"T", "F", Folder("b"), ""};
    FolderHistoryManager().SaveInitFolder(&opened, {}, "D");
    EXPECT_EQ(FolderHistoryManager().GetInitFolder("D"), dir.Path() + "b/");
}
