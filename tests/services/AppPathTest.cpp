/*
 * Checks where TAppName places the program folder, the per-user and shared data folders and the
 * settings files on an XDG-style system. TScopedAppFolders points the environment and the program
 * folder at a temporary directory for each test, so every expected path is built from its
 * accessors. The tests cover the normal layout, fallbacks when the variables are unset or
 * relative, and the one-time carry-over of user settings from the program folder.
 */
#include "services/AppPath.h"
#include "support/ScopedAppFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

class AppPathTest : public ::testing::Test {
protected:
    TempDir dir;
    TScopedAppFolders folders{dir.Path()};
};

TEST_F(AppPathTest, FoldersFollowTheXdgVariables) {
    TAppName& app = AppName();
    // Per-user data sits in the vendor and product subfolder of the data home.
    const std::string user = folders.DataHome() + "Tamsel/Kavrel View/";
    EXPECT_EQ(app.PathToApp(), folders.ProgramFolder());
    EXPECT_EQ(app.ReferenceAppPath("debug_log.ini"), folders.ProgramFolder() + "debug_log.ini");
    EXPECT_EQ(app.GetAppSettingsName(), folders.ProgramFolder() + "kavrel.ini");
    EXPECT_EQ(app.GetApplicationDataPath(), user);
    EXPECT_EQ(app.GetUserSettingsName(), user + "KAVREL_user.ini");
    EXPECT_EQ(app.GetApplicationSharedPath(), folders.DataHome() + "Tamsel/Shared Files/");
    EXPECT_EQ(app.GetApplicationCommonData(), folders.CommonData() + "Tamsel/Kavrel View/");
    EXPECT_EQ(app.DocumentsFolder(), folders.Documents());
    EXPECT_EQ(app.GetUserAppDocumentPath(), folders.Documents() + "Tamsel/Kavrel View/");
    // The registry-style key path uses forward slashes and the same vendor and product pair.
    EXPECT_EQ(TAppName::RegistryKeyPath(), "Software/Tamsel/Kavrel View/");
    // Asked-for folders are made on demand.
    EXPECT_TRUE(fs::is_directory(user));
    // The shared folder is created on demand, like the per-user one.
    EXPECT_TRUE(fs::is_directory(folders.DataHome() + "Tamsel/Shared Files/"));
    // The name comes from the running test executable, whose name contains test_services.
    EXPECT_TRUE(app.NameOfApp().find("test_services") != std::string::npos) << app.NameOfApp();
}

TEST_F(AppPathTest, FallbacksWhenVariablesAreMissingOrUnusable) {
    struct Case {
        const char* name;
        const char* dataHome; // nullptr: unset
        std::string dataDirs;
        std::string expectedUser, expectedCommon;
    };
    // When XDG_DATA_HOME is unusable, the user folder is expected under .local/share inside
    // dir/home/.
    const std::string home = dir.Path() + "home/";
    const std::string fallbackUser = home + ".local/share/Tamsel/Kavrel View/";
    // Only absolute entries count, so a relative XDG_DATA_HOME or XDG_DATA_DIRS is skipped. The
    // common folder takes the first XDG_DATA_DIRS entry that exists; when none exists, it is the
    // user folder.
    const Case cases[] = {
        {"unset", nullptr, "/nonexistent/a:/nonexistent/b", fallbackUser, fallbackUser},
        {"relative paths do not count", "rel/data", "rel/common", fallbackUser, fallbackUser},
        {"first usable shared entry", nullptr, "/nonexistent/a:" + folders.CommonData(), fallbackUser,
         folders.CommonData() + "Tamsel/Kavrel View/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dataHome)
            ::setenv("XDG_DATA_HOME", c.dataHome, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_DATA_DIRS", c.dataDirs.c_str(), 1);
        // The same AppName() object yields a different path for each case, so the paths follow the
        // environment at the time of the call.
        EXPECT_EQ(AppName().GetApplicationDataPath(), c.expectedUser);
        EXPECT_EQ(AppName().GetApplicationCommonData(), c.expectedCommon);
    }
}

TEST_F(AppPathTest, UserSettingsMoveOnceFromTheProgramFolder) {
    // Both settings files start out in the program folder; the first GetUserSettingsName call
    // carries them to the per-user folder.
    TempDir::Write(folders.ProgramFolder() + "KAVREL_user.xml", "<Hive><Old/></Hive>");
    TempDir::Write(folders.ProgramFolder() + "KAVREL_user.ini", "[a]\nb=1\n");
    const std::string name = AppName().GetUserSettingsName();
    // The hive document has the same stem as the user ini and the .xml extension.
    const std::string xml = fs::path(name).replace_extension(".xml").string();
    EXPECT_EQ(TempDir::Read(xml), "<Hive><Old/></Hive>");
    EXPECT_EQ(TempDir::Read(name), "[a]\nb=1\n");

    // Once the per-user document exists, the old one is ignored.
    TempDir::Write(xml, "<Hive><Mine/></Hive>");
    // A newer file in the program folder must not overwrite the per-user copy that already exists.
    TempDir::Write(folders.ProgramFolder() + "KAVREL_user.xml", "<Hive><Newer/></Hive>");
    AppName().GetUserSettingsName();
    EXPECT_EQ(TempDir::Read(xml), "<Hive><Mine/></Hive>");
}
