#pragma once
// The program's folders and file names.
//
// Folders here (all with a trailing "/"):
//   program folder       $KAVREL_PROGRAM_DIR, else the executable's folder, or <prefix>/share/kavrel-view/
//                        when the executable sits in <prefix>/bin and that folder exists
//   per-user data        $XDG_DATA_HOME/Tamsel/Kavrel View/   ($XDG_DATA_HOME defaults to ~/.local/share)
//   shared data          first writable $XDG_DATA_DIRS entry + Tamsel/Kavrel View/, else the per-user folder
//   documents            $XDG_DOCUMENTS_DIR, else ~/Documents
// Environment variables are read on every call, so the tests redirect every folder through it.

#include <string>
#include <string_view>

// Product labels.
inline constexpr const char* kAppBaseName = "KAVREL";
inline constexpr const char* kAppDisplayName = "Kavrel View";
inline constexpr const char* kAppHelpFile = "Help/KAVREL_View.chm";
inline constexpr const char* kAppSettingsFile = "kavrel.ini";
inline constexpr const char* kAppMakerName = "Tamsel Software";

class TAppName {
public:
    TAppName();

    // Fills NameOfApp and PathToApp from the executable (or $KAVREL_PROGRAM_DIR).
    void Init();

    const std::string& NameOfApp() const { return fNameOfApp; }
    const std::string& PathToApp() const { return fPathToApp; }
    std::string ReferenceAppPath(std::string_view nameOfFile) const;

    // Program folder + "kavrel.ini".
    std::string GetAppSettingsName() const;
    static std::string GetAppSettingsResIDXML() { return "RESID_APPSETTINGS"; }
    // Per-user folder + "KAVREL_user.ini" (the hive reads and writes "KAVREL_user.xml"); copies an old
    // user settings file from the program folder the first time.
    std::string GetUserSettingsName();

    std::string GetApplicationDataPath() const;
    std::string GetApplicationCommonData() const;
    std::string GetApplicationSharedPath() const;
    std::string DocumentsFolder() const;
    std::string GetUserAppDocumentPath() const;
    std::string ReferenceUserAppDocumentPath(std::string_view nameOfFile) const;
    std::string DocumentsFolderFallback() const;
    // Key of the per-user settings store: "Software/Tamsel/Kavrel View/".
    static std::string RegistryKeyPath();
    // $KAVREL_TUTORIAL_DIR when it exists, else the documents fallback.
    std::string TutorialFolderPath() const;

    bool fCreateDirOnDemand = true;

private:
    std::string fNameOfApp;
    std::string fPathToApp;
};

// The HTML manual that Help opens: Help/manual.html in the program folder while developing (the build
// folder), else <prefix>/share/doc/kavrel-view/manual.html beside an installed program. When neither
// exists, the installed location, so that a message can say where it was looked for.
std::string ManualPath();

// The one TAppName, created on first use.
TAppName& AppName();
// Drops it so that the next AppName() resolves the program folder anew.
void ResetAppName();
