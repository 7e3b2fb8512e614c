/*
 * Resolves the folders and file names the program uses: the program folder, the per-user, shared
 * and documents folders, and the settings and manual files. Locations follow the XDG environment
 * variables, with the passwd entry as a fallback for the home folder. A single TAppName, created
 * lazily by AppName() and dropped by ResetAppName(), fixes the program folder once in Init; every
 * other path is recomputed from the environment on each call. Folder getters return paths ending
 * in "/", or an empty string when no base folder can be found, so callers append file names
 * directly. The public fCreateDirOnDemand flag decides whether getters create the folders they
 * return, and exceptions escaping a getter are re-raised through KAVREL_WRAP naming that getter.
 */
#include "services/AppPath.h"

#include "services/Errlog.h"
#include "services/filehelper.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The instance behind AppName(); null until the first call and again after ResetAppName().
std::unique_ptr<TAppName> gAppName;

// An unset variable and one set to an empty value both read as an empty string, so callers treat
// them alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An empty path stays empty rather than becoming "/", so callers can still test for a missing
// folder; "/opt/x" becomes "/opt/x/".
std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// $HOME wins; only when it is unset or empty is the passwd entry of the real user id consulted,
// and an empty string comes back when neither gives a folder.
std::string HomeFolder() {
    std::string home = Env("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    return home;
}

// $XDG_DATA_HOME, or ~/.local/share; only absolute paths count, as the XDG rules say.
std::string DataHome() {
    std::string dir = Env("XDG_DATA_HOME");
    if (!dir.empty() && dir.front() == '/')
        return WithSlash(dir);
    // With no home folder there is no data folder, and callers return the empty string instead of
    // building a relative path.
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : WithSlash(home) + ".local/share/";
}

// Creates a missing folder with its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

// A folder counts only when it exists and the process may both write and search it, which creating
// entries inside it needs.
bool IsWritableFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs, with $HOME expanded.
std::string DocumentsBase() {
    std::string dir = Env("XDG_DOCUMENTS_DIR");
    if (dir.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty() || config.front() != '/')
            config = WithSlash(HomeFolder()) + ".config";
        std::ifstream in(WithSlash(config) + "user-dirs.dirs");
        // When several lines set the key the last one wins; a quoted value such as
        // "$HOME/Documents" loses its quotes and becomes the home folder plus "/Documents".
        for (std::string line; std::getline(in, line);) {
            const std::string key = "XDG_DOCUMENTS_DIR=";
            if (line.rfind(key, 0) != 0)
                continue;
            dir = line.substr(key.size());
            if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
                dir = dir.substr(1, dir.size() - 2);
            if (dir.rfind("$HOME", 0) == 0)
                dir = HomeFolder() + dir.substr(5);
        }
    }
    // A missing or relative value, including one still starting with another unexpanded variable,
    // falls back to ~/Documents; with no home the result is empty.
    if (dir.empty() || dir.front() != '/') {
        const std::string home = HomeFolder();
        dir = home.empty() ? std::string() : WithSlash(home) + "Documents";
    }
    return WithSlash(dir);
}

// Ends in "/" so the display name can be appended directly.
const std::string kMakerFolder = "Tamsel/";

} // namespace

TAppName::TAppName() {
    Init();
}

void TAppName::Init() {
    std::error_code ec;
    // The link target is the running executable's full path; on failure ec is set and fNameOfApp
    // becomes empty.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fNameOfApp = ec ? std::string() : exe.string();
    // The override is read after fNameOfApp is filled, so NameOfApp() still names the binary while
    // the program folder comes from the variable.
    const std::string forced = Env("KAVREL_PROGRAM_DIR");
    if (!forced.empty()) {
        fPathToApp = WithSlash(forced);
        return;
    }
    // Without the executable's path, the current working folder serves as the program folder.
    fPathToApp = ec ? WithSlash(fs::current_path(ec).string()) : WithSlash(exe.parent_path().string());
    // An installed program keeps its data files beside the binaries' prefix: <prefix>/bin/kavrel and
    // <prefix>/libexec/kavrel/kavrel-pictures both read <prefix>/share/kavrel-view/.
    if (!ec) {
        fs::path prefix;
        const fs::path dir = exe.parent_path();
        if (dir.filename() == "bin")
            prefix = dir.parent_path();
        else if (dir.parent_path().filename() == "libexec" || dir.parent_path().filename() == "lib")
            prefix = dir.parent_path().parent_path();
        // Only an existing share folder replaces the executable's folder; a binary outside bin,
        // lib or libexec leaves prefix empty and keeps its own folder.
        const fs::path shared = prefix / "share" / "kavrel-view";
        if (!prefix.empty() && fs::is_directory(shared, ec))
            fPathToApp = WithSlash(shared.string());
    }
}

// No separator is added: fPathToApp already ends in "/" unless empty, so "Help/x" lands inside it.
std::string TAppName::ReferenceAppPath(std::string_view nameOfFile) const {
    return fPathToApp + std::string(nameOfFile);
}

std::string ManualPath() {
    const std::string beside = AppName().ReferenceAppPath("Help/manual.html");
    std::error_code ec;
    if (fs::is_regular_file(beside, ec))
        return beside;
    // An installed program: <prefix>/bin/kavrel-view and <prefix>/share/doc/kavrel-view/.
    // The data folder of an installed program is <prefix>/share/kavrel-view/, its manual's folder a sibling.
    const fs::path data = fs::path(AppName().PathToApp()).parent_path();
    // A slash-ended path has an empty last element, so parent_path() gives the folder itself:
    // "<p>/share/<d>/" yields "<p>/share/<d>", whose parent's name is "share", and the result is
    // "<p>/share/doc/<d>/manual.html".
    if (data.filename() == "kavrel-view" && data.parent_path().filename() == "share")
        return (data.parent_path() / "doc" / "kavrel-view" / "manual.html").string();
    // When the program folder has no installed layout, the build-folder path comes back even
    // though that file is missing.
    return beside;
}

std::string TAppName::GetAppSettingsName() const {
    return ReferenceAppPath(kAppSettingsFile);
}

std::string TAppName::GetUserSettingsName() {
    const std::string name = std::string(kAppBaseName) + "_user.ini";
    const std::string folder = GetApplicationDataPath();
    const std::string oldIni = ReferenceAppPath(name);
    const std::string newIni = folder + name;
    // Copies only when the target is missing and the source exists, so a file already in the data
    // folder is not replaced and later calls do nothing.
    auto migrate = [](const std::string& from, const std::string& to) {
        std::error_code ec;
        if (!fs::exists(to, ec) && fs::exists(from, ec))
            CopyAnyFile(from, to);
    };
    migrate(oldIni, newIni);
    // The companion .xml file migrates by the same rule; replace_extension turns "..._user.ini"
    // into "..._user.xml" on both sides.
    migrate(fs::path(oldIni).replace_extension(".xml").string(),
            fs::path(newIni).replace_extension(".xml").string());
    return newIni;
}

std::string TAppName::GetApplicationDataPath() const {
    std::string path;
    try {
        path = DataHome();
        if (path.empty())
            return path;
        path += kMakerFolder + kAppDisplayName + "/";
        if (fCreateDirOnDemand)
            EnsureFolder(path); // a folder that cannot be made shows when it is used
        return path;
    }
    // Any std::exception leaving the block is re-raised as EStackTrace whose context names the
    // method and the path built so far.
    KAVREL_WRAP("TAppName.GetApplicationDataPath " + path)
}

std::string TAppName::GetApplicationCommonData() const {
    std::string path;
    try {
        std::string dirs = Env("XDG_DATA_DIRS");
        if (dirs.empty())
            dirs = "/usr/local/share/:/usr/share/";
        std::size_t pos = 0;
        // Splitting on ':' with pos <= size keeps the final entry: "/a::/b" gives "/a", an empty
        // entry that is skipped, and "/b"; relative entries are skipped too.
        while (pos <= dirs.size()) {
            std::size_t end = dirs.find(':', pos);
            if (end == std::string::npos)
                end = dirs.size();
            const std::string base = dirs.substr(pos, end - pos);
            pos = end + 1;
            if (base.empty() || base.front() != '/')
                continue;
            const std::string candidate = WithSlash(base) + kMakerFolder + kAppDisplayName + "/";
            // An existing product folder the user may write to is taken at once.
            if (IsWritableFolder(candidate))
                return candidate;
            // Otherwise an entry whose base or maker folder is writable is used; with creation off
            // it is returned uncreated, and a failed creation moves on to the next entry.
            if (IsWritableFolder(WithSlash(base)) || IsWritableFolder(WithSlash(base) + kMakerFolder)) {
                path = candidate;
                if (!fCreateDirOnDemand || EnsureFolder(candidate))
                    return candidate;
            }
        }
        // No shared folder this user may write to: the per-user one serves.
        return GetApplicationDataPath();
    }
    KAVREL_WRAP("TAppName.GetApplicationCommonData " + path)
}

std::string TAppName::GetApplicationSharedPath() const {
    std::string path;
    try {
        path = DataHome();
        if (path.empty())
            return path;
        path += kMakerFolder + "Shared Files/";
        // Unlike the other data getters, a folder that cannot be made is an error here, raised and
        // then wrapped by KAVREL_WRAP.
        if (fCreateDirOnDemand && !EnsureFolder(path))
            throw Exception("Cannot create the folder \"" + path + "\"");
        return path;
    }
    KAVREL_WRAP("TAppName.GetApplicationSharedPath " + path)
}

std::string TAppName::DocumentsFolder() const {
    return DocumentsBase();
}

std::string TAppName::GetUserAppDocumentPath() const {
    std::string path;
    try {
        path = DocumentsBase();
        if (path.empty())
            return path;
        path += kMakerFolder + kAppDisplayName + "/";
        if (fCreateDirOnDemand)
            EnsureFolder(path);
        return path;
    }
    KAVREL_WRAP("TAppName.GetUserAppDocumentPath " + path)
}

std::string TAppName::ReferenceUserAppDocumentPath(std::string_view nameOfFile) const {
    return GetUserAppDocumentPath() + std::string(nameOfFile);
}

// Candidates run from most to least specific: product documents folder (created first when
// fCreateDirOnDemand is set), maker folder, documents folder, working folder, program folder; the
// first existing one wins, and the program folder comes back even when it does not exist.
std::string TAppName::DocumentsFolderFallback() const {
    std::error_code ec;
    const std::string docs = DocumentsBase();
    for (const std::string& candidate :
         {GetUserAppDocumentPath(), docs.empty() ? std::string() : docs + kMakerFolder, docs,
          WithSlash(fs::current_path(ec).string()), fPathToApp})
        if (!candidate.empty() && fs::is_directory(candidate, ec))
            return candidate;
    return fPathToApp;
}

std::string TAppName::RegistryKeyPath() {
    return "Software/" + kMakerFolder + kAppDisplayName + "/";
}

std::string TAppName::TutorialFolderPath() const {
    std::error_code ec;
    // WithSlash leaves an unset variable empty, so it falls through to the documents fallback
    // without a file-system check.
    const std::string tutorial = WithSlash(Env("KAVREL_TUTORIAL_DIR"));
    if (!tutorial.empty() && fs::is_directory(tutorial, ec))
        return tutorial;
    return DocumentsFolderFallback();
}

// Created on first call, so Init runs once until ResetAppName().
TAppName& AppName() {
    if (!gAppName)
        gAppName = std::make_unique<TAppName>();
    return *gAppName;
}

void ResetAppName() {
    gAppName.reset();
}
