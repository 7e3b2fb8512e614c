#pragma once
// Points every folder of the program (program, per-user, shared, documents, config) into `root` through the
// environment, resets the paths, the error-log switches, the settings factory and the folder history, and
// restores the environment and resets them again when it goes. The program reads its folders from the
// environment on every call (services/AppPath.h), so nothing of a test's settings reaches the user's.

#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/FolderHistory.h"
#include "services/dataHive.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TScopedAppFolders {
public:
    explicit TScopedAppFolders(const std::string& root) : fRoot(root) {
        if (!fRoot.empty() && fRoot.back() != '/')
            fRoot += '/';
        for (Saved& s : fSaved)
            if (const char* v = std::getenv(s.name)) {
                s.had = true;
                s.value = v;
            }
        for (const std::string& dir :
             {ProgramFolder(), DataHome(), CommonData(), Documents(), Config(), fRoot + "home/"}) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
        }
        ::setenv("KAVREL_PROGRAM_DIR", ProgramFolder().c_str(), 1);
        ::setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        ::setenv("XDG_DATA_DIRS", CommonData().c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", Documents().c_str(), 1);
        ::setenv("HOME", (fRoot + "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
        ::unsetenv("KAVREL_TUTORIAL_DIR");
        ResetAll();
    }
    ~TScopedAppFolders() {
        for (const Saved& s : fSaved) {
            if (s.had)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        ResetAll();
    }
    TScopedAppFolders(const TScopedAppFolders&) = delete;
    TScopedAppFolders& operator=(const TScopedAppFolders&) = delete;

    std::string ProgramFolder() const { return fRoot + "program/"; }
    std::string DataHome() const { return fRoot + "data/"; }
    std::string CommonData() const { return fRoot + "common/"; }
    std::string Documents() const { return fRoot + "Documents/"; }
    std::string Config() const { return fRoot + "config/"; }

private:
    static void ResetAll() {
        ResetAppName();
        ResetSystemFlags();
        ResetHiveFactory();
        ResetFolderHistoryManager();
    }

    struct Saved {
        Saved(const char* aName) : name(aName) {}
        const char* name;
        bool had = false;
        std::string value;
    };
    std::string fRoot;
    Saved fSaved[7] = {{"KAVREL_PROGRAM_DIR"}, {"XDG_DATA_HOME"}, {"XDG_DATA_DIRS"}, {"XDG_DOCUMENTS_DIR"},
                       {"HOME"},               {"KAVREL_TUTORIAL_DIR"}, {"XDG_CONFIG_HOME"}};
};
