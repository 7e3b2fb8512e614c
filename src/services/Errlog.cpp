#include "services/Errlog.h"

#include "services/AppPath.h"
#include "services/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include <unistd.h>

void Assert(bool condition, std::string_view message) {
    if (!condition)
        throw EAssertionFailed(std::string(message));
}

namespace {

// Opens a log file for appending, making its folder when missing; null when that fails.
std::FILE* OpenForAppend(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
        std::filesystem::create_directories(folder, ec);
    return std::fopen(name.c_str(), "ab");
}

std::string MessageOf(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->Message();
    return e.what();
}

// Appends raw lines (CR LF ended) to the log file; a log that cannot be written stays unwritten.
void AppendLogLines(std::initializer_list<std::string_view> lines) {
    const std::string name = SystemFlags().LogFileName();
    std::FILE* f = OpenForAppend(name);
    if (!f)
        return;
    for (std::string_view line : lines) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fwrite("\r\n", 1, 2, f);
    }
    std::fclose(f);
}

// Is `e` the error being handled right now? Then it can be re-raised as itself, keeping its class.
std::exception_ptr CurrentIf(const std::exception& e) {
    std::exception_ptr current = std::current_exception();
    if (!current)
        return nullptr;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& c) {
        if (&c == &e)
            return current;
    } catch (...) {
    }
    return nullptr;
}

} // namespace

std::string ExceptionLog::WrapMessage(const std::exception& E, std::string_view Msg, bool throughTrace) {
    if (auto* abort = dynamic_cast<const EAbort*>(&E)) {
        // An abort stays an abort of its own class and is never logged.
        std::exception_ptr same = CurrentIf(E);
        std::string message = abort->Message();
        if (throughTrace)
            message += "\r\n" + std::string(Msg);
        if (same) {
            const_cast<EAbort*>(abort)->SetMessage(message);
            std::rethrow_exception(same);
        }
        throw EAbort(message);
    }
    const bool firstWrap = dynamic_cast<const ExceptionLog*>(&E) == nullptr;
    std::string message = MessageOf(E) + "\r\n" + std::string(Msg);
    if (firstWrap)
        message = ClassNameOf(E) + ": " + message;
    try {
        if (LogEnabled()) {
            if (firstWrap) {
                const std::string when = "The Following Exception Occured at " + LogTimeStamp();
                AppendLogLines({when, MessageOf(E), "<0><0><0>"});
            }
            AppendLogLines({Msg});
        }
    } catch (...) {
        // The log never makes an error worse.
    }
    return message;
}

ExceptionLog ExceptionLog::CreateLog(const std::exception& E, std::string_view Msg) {
    return ExceptionLog(WrapMessage(E, Msg, false));
}

EStackTrace EStackTrace::CreateTrace(const std::exception& E, std::string_view Msg) {
    EStackTrace result(WrapMessage(E, Msg, true));
    if (auto* inner = dynamic_cast<const EStackTrace*>(&E)) {
        result.fExceptionClass = inner->fExceptionClass;
        result.fExceptionClassName = inner->fExceptionClassName;
        result.fErrorMessage = inner->fErrorMessage;
        result.fInnermost = inner->fInnermost;
    } else {
        result.fExceptionClass = &typeid(E);
        result.fExceptionClassName = ClassNameOf(E);
        result.fErrorMessage = MessageOf(E);
        result.fInnermost = CurrentIf(E);
        if (!result.fInnermost) {
            // Not inside its handler: keep a copy so IsException still knows the base classes we know.
            if (auto* ex = dynamic_cast<const Exception*>(&E))
                result.fInnermost = std::make_exception_ptr(*ex);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TSystemFlags> gSystemFlags;
const char* const kSection = "Settings";
} // namespace

TSystemFlags::TSystemFlags() {
    // The default log folder is the per-user data folder: the program folder is rarely writable here.
    // Nothing is created here: merely reading the switches must not make folders (the log makes its
    // folder when it first writes).
    TAppName& app = AppName();
    const bool create = app.fCreateDirOnDemand;
    app.fCreateDirOnDemand = false;
    try {
        flogPath = app.GetApplicationDataPath();
    } catch (...) {
        flogPath.clear();
    }
    app.fCreateDirOnDemand = create;
}

namespace {
// Whether the switches can be kept beside the program. Asked on every log-level read, so it only asks the
// file system for permissions and never tries a write.
bool SwitchesBesideProgram(const std::string& aFile) {
    std::error_code ec;
    const std::string folder = AppName().PathToApp();
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    return !std::filesystem::exists(aFile, ec) || ::access(aFile.c_str(), W_OK) == 0;
}
} // namespace

std::string TSystemFlags::SettingsFileName() {
    const std::string beside = AppName().ReferenceAppPath("debug_log.ini");
    if (SwitchesBesideProgram(beside))
        return beside;
    // An installed program's folder is read-only: the user's own switches live in the per-user data
    // folder, and until there are any, the ones shipped beside the program are read.
    const std::string own = UserSettingsFileName();
    std::error_code ec;
    if (own.empty() || (!std::filesystem::exists(own, ec) && std::filesystem::exists(beside, ec)))
        return beside;
    return own;
}

std::string TSystemFlags::UserSettingsFileName() {
    TAppName& app = AppName();
    const bool create = app.fCreateDirOnDemand;
    app.fCreateDirOnDemand = false;
    std::string folder;
    try {
        folder = app.GetApplicationDataPath();
    } catch (...) {
    }
    app.fCreateDirOnDemand = create;
    return folder.empty() ? folder : folder + "debug_log.ini";
}

void TSystemFlags::FetchErrLogSettings() {
    TIniFile ini(SettingsFileName());
    flogEnabled = ini.ReadBool(kSection, "logEnabled", false);
    flogCodesite = ini.ReadBool(kSection, "logCodesite", false);
    flogPassedAsserts = ini.ReadBool(kSection, "logPassedAsserts", false);
    flogToDebugStr = ini.ReadBool(kSection, "logToDebugStr", false);
    fExceptionAssert = ini.ReadBool(kSection, "ExceptionAssert", false);
    fLogMemoryUsage = ini.ReadBool(kSection, "LogMemoryUsage", false);
    flogGDI = ini.ReadBool(kSection, "logGDI", false);
    flogDiskSpace = ini.ReadBool(kSection, "logDiskSpace", false);
    flogTasks = ini.ReadBool(kSection, "logTasks", false);
    flogElapsed = ini.ReadBool(kSection, "logElapsed", false);
    const std::string path = ini.ReadString(kSection, "logPath", "ERR");
    if (path != "ERR") {
        flogPath = path;
        if (!flogPath.empty() && flogPath.back() != '/')
            flogPath += '/';
    }
    fLogLevel = ini.ReadInteger(kSection, "logLevel", 1);
}

void TSystemFlags::StoreErrLogSettings() {
    try {
        std::string name = AppName().ReferenceAppPath("debug_log.ini");
        // A read-only program folder (an installed program) is left alone: the switches go to the
        // per-user file that SettingsFileName() reads from then on.
        if (!SwitchesBesideProgram(name)) {
            name = UserSettingsFileName();
            if (name.empty())
                return;
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
            if (!TIniFile::CanWrite(name))
                throw Exception("Cannot write the log settings to \"" + name + "\"");
        }
        TIniFile ini(name);
        ini.WriteBool(kSection, "logEnabled", flogEnabled);
        ini.WriteBool(kSection, "logCodesite", flogCodesite);
        ini.WriteBool(kSection, "logPassedAsserts", flogPassedAsserts);
        ini.WriteBool(kSection, "logToDebugStr", flogToDebugStr);
        ini.WriteBool(kSection, "ExceptionAssert", fExceptionAssert);
        ini.WriteBool(kSection, "LogMemoryUsage", fLogMemoryUsage);
        ini.WriteBool(kSection, "logGDI", flogGDI);
        ini.WriteBool(kSection, "logDiskSpace", flogDiskSpace);
        ini.WriteBool(kSection, "logTasks", flogTasks);
        ini.WriteBool(kSection, "logElapsed", flogElapsed);
        ini.WriteString(kSection, "logPath", flogPath);
        ini.UpdateFile();
    }
    KAVREL_WRAP_METHOD("StoreErrLogSettings")
}

int TSystemFlags::FetchLogLevel() {
    TIniFile ini(SettingsFileName());
    fLogLevel = ini.ReadInteger(kSection, "logLevel", 1);
    return fLogLevel;
}

TSystemFlags& SystemFlags() {
    if (!gSystemFlags) {
        auto flags = std::make_unique<TSystemFlags>();
        try {
            flags->FetchErrLogSettings();
        } catch (...) {
            // An unreadable settings file reads as the defaults.
        }
        gSystemFlags = std::move(flags);
    }
    return *gSystemFlags;
}

void ResetSystemFlags() {
    gSystemFlags.reset();
}

bool LogEnabled() {
    return SystemFlags().flogEnabled;
}
bool LogPassedAsserts() {
    return SystemFlags().flogPassedAsserts;
}
bool LogCodesite() {
    return SystemFlags().flogCodesite;
}
bool LogTasks() {
    return SystemFlags().flogTasks;
}

int LogLevel() {
    try {
        return SystemFlags().FetchLogLevel();
    } catch (...) {
        return SystemFlags().fLogLevel;
    }
}

std::string LogTimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

void writeSpecLog(const std::string& fileName, std::string_view text) {
    try {
        std::FILE* f = OpenForAppend(fileName);
        if (!f)
            return;
        const std::string line = LogTimeStamp() + " - " + std::string(text) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
    KAVREL_WRAP("writeSpecLog")
}

void WriteToLog(std::string_view text) {
    try {
        if (LogEnabled())
            writeSpecLog(SystemFlags().LogFileName(), text);
    }
    KAVREL_WRAP("WriteToLog")
}

void WriteToLog(int level, std::string_view text) {
    if (LogEnabled() && level >= LogLevel())
        WriteToLog(text);
}

void CheckAssertion(bool condition, std::string_view text) {
    if (!condition)
        throw Exception("Assertion Failed: " + std::string(text));
    if (LogPassedAsserts())
        WriteToLog("PASSED: " + std::string(text));
}
