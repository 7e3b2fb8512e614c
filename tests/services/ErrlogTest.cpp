/*
 * Exercises the error-wrapping and logging services. KAVREL_WRAP adds the enclosing method name to
 * a failure as it passes out, so the resulting EStackTrace message grows one line per level while
 * the innermost error's class stays known. Aborts pass through with context lines but without
 * wrapping and are never logged. The log switches come from a settings ini that SystemFlags reads
 * and StoreErrLogSettings writes back. Each test gets fresh temporary folders, and WriteSettings
 * resets the flags so the next SystemFlags call rereads the file.
 */
#include "services/Errlog.h"
#include "support/ScopedAppFolders.h"
#include "services/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Two local classes give an inner error with a known class name and a base class, for the
// class-name and IsException checks.
class EReaderFault : public Exception {
public:
    using Exception::Exception;
};
class EReaderFaultDetail : public EReaderFault {
public:
    using EReaderFault::EReaderFault;
};

// Three levels of the wrapping convention around a failing innermost call.
template <class Raise> void ThreeLevels(Raise raise) {
    // Innermost level: its wrap adds the first context line, right after the original message.
    auto level1 = [&] {
        try {
            raise();
        }
        KAVREL_WRAP("TReader.ReadLine")
    };
    auto level2 = [&] {
        try {
            level1();
        }
        KAVREL_WRAP("TReader.ReadFile")
    };
    try {
        level2();
    }
    // The outermost wrap appends its name last, which is why messages read innermost first.
    KAVREL_WRAP("TKavrelTable.Reprocess")
}

class ErrlogTest : public ::testing::Test {
protected:
    TempDir dir;
    TScopedAppFolders folders{dir.Path()};

    // The log file name is derived from the current switches, so it follows flogPath.
    std::string LogFile() const { return SystemFlags().LogFileName(); }
    void WriteSettings(const std::string& text) {
        TempDir::Write(TSystemFlags::SettingsFileName(), text);
        // Without the reset, the switches already cached in memory would hide the file just
        // written.
        ResetSystemFlags();
    }
};

} // namespace

TEST_F(ErrlogTest, WrappedMessageGrowsOneLinePerLevelInnermostFirst) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::string expected;
        std::string innerClass;
        std::string innerMessage;
    };
    // Each method name is preceded by CRLF, innermost first.
    const std::string ctx = "\r\nTReader.ReadLine\r\nTReader.ReadFile\r\nTKavrelTable.Reprocess";
    // Own and plain exceptions get a "Class: message" prefix, and a standard library error gets
    // its class name without the namespace. An ExceptionLog counts as already wrapped, so it gets
    // no prefix.
    const Case cases[] = {
        {"own error", [] { throw EReaderFault("bad wind"); }, "EReaderFault: bad wind" + ctx, "EReaderFault",
         "bad wind"},
        {"plain Exception", [] { throw Exception("x"); }, "Exception: x" + ctx, "Exception", "x"},
        {"standard library error", [] { throw std::out_of_range("index 7"); }, "out_of_range: index 7" + ctx,
         "out_of_range", "index 7"},
        // An error that is already a wrapped one gets no class prefix.
        {"already wrapped", [] { throw ExceptionLog("Cannot MakeKeyPath with empty keys"); },
         "Cannot MakeKeyPath with empty keys" + ctx, "ExceptionLog", "Cannot MakeKeyPath with empty keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ThreeLevels(c.raise);
            FAIL() << "no error passed";
        } catch (const EStackTrace& e) {
            // Message() and what() hold the full text, while ExceptionClassName and ErrorMessage
            // keep only the innermost error's parts.
            EXPECT_EQ(e.Message(), c.expected);
            EXPECT_STREQ(e.what(), c.expected.c_str());
            EXPECT_EQ(e.ExceptionClassName(), c.innerClass);
            EXPECT_EQ(e.ErrorMessage(), c.innerMessage);
        }
    }
}

TEST_F(ErrlogTest, IsExceptionLooksThroughTheWrapping) {
    try {
        ThreeLevels([] { throw EReaderFaultDetail("d"); });
    } catch (const EStackTrace& e) {
        // IsException tests the innermost error's class and its bases, and also the EStackTrace
        // wrapper itself.
        EXPECT_TRUE(EStackTrace::IsException<EReaderFaultDetail>(e));
        EXPECT_TRUE(EStackTrace::IsException<EReaderFault>(e)); // a base class of the innermost error
        EXPECT_TRUE(EStackTrace::IsException<EStackTrace>(e));
        // Classes outside that chain do not match.
        EXPECT_FALSE(EStackTrace::IsException<EAbort>(e));
        EXPECT_FALSE(EStackTrace::IsException<std::runtime_error>(e));
        EXPECT_TRUE(e.ExceptionClass() == typeid(EReaderFaultDetail));
        // Returning here is needed because the FAIL below only marks the case where no EStackTrace
        // arrived.
        return;
    }
    FAIL();
}

TEST_F(ErrlogTest, CreateTraceOutsideAHandlerStillKnowsTheInnermostClass) {
    const EReaderFault inner("outside");
    // CreateTrace takes the inner error as an argument, so no exception needs to be in flight; the
    // single context line "T.M" follows the prefixed message.
    const EStackTrace e = EStackTrace::CreateTrace(inner, "T.M");
    EXPECT_EQ(e.Message(), "EReaderFault: outside\r\nT.M");
    EXPECT_TRUE(EStackTrace::IsException<Exception>(e));
    EXPECT_EQ(e.ExceptionClassName(), "EReaderFault");
}

TEST_F(ErrlogTest, MethodTraceNamesTheDynamicClass) {
    struct Base {
        virtual ~Base() = default;
    };
    struct TDerivedWorker : Base {};
    TDerivedWorker worker;
    const Base& asBase = worker;
    // The context line is named after the object's dynamic type, so a Base reference still yields
    // TDerivedWorker.Run.
    const EStackTrace e = EStackTrace::CreateMethodTrace(Exception("m"), asBase, "Run");
    EXPECT_NE(e.Message().find("TDerivedWorker.Run"), std::string::npos) << e.Message();
}

TEST_F(ErrlogTest, AbortPassesSilentlyAsAnAbort) {
    // Logging is on, so the missing log file checked after the loop shows that aborts are never
    // logged.
    SystemFlags().flogEnabled = true;
    struct Case {
        const char* name;
        std::function<void()> raise;
        const std::type_info& cls;
    };
    class EUserCancel : public EAbort {
    public:
        using EAbort::EAbort;
    };
    const Case cases[] = {
        {"EAbort", [] { throw EAbort(); }, typeid(EAbort)},
        {"derived abort keeps its class", [] { throw EUserCancel("stop"); }, typeid(EUserCancel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ThreeLevels(c.raise);
            FAIL();
        } catch (const EStackTrace&) {
            FAIL() << "an abort was wrapped";
        } catch (const EAbort& e) {
            // The abort keeps its own class, including a subclass declared inside this test.
            EXPECT_TRUE(typeid(e) == c.cls);
            // Aborts get the context lines appended but no "Class:" prefix, so the message has no
            // colon.
            EXPECT_EQ(e.Message().find(':'), std::string::npos) << "no class prefix: " << e.Message();
            EXPECT_NE(e.Message().find("\r\nTReader.ReadLine\r\nTReader.ReadFile\r\nTKavrelTable.Reprocess"),
                      std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(LogFile()));

    // CreateLog called directly re-raises the abort with its message alone.
    try {
        throw ExceptionLog::CreateLog(EAbort("quiet"), "ignored");
    } catch (const EAbort& e) {
        // The context text "ignored" is not added: the message is just "quiet".
        EXPECT_EQ(e.Message(), "quiet");
    }
}

TEST_F(ErrlogTest, LogGetsOneHeaderAndEveryContextLineOnlyWhenEnabled) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        // The log is removed before each pass so that each pass sees only its own writes.
        std::filesystem::remove(LogFile());
        SystemFlags().flogEnabled = enabled;
        EXPECT_THROW(ThreeLevels([] { throw EReaderFault("bad wind"); }), EStackTrace);
        WriteToLog("a trace line");
        if (!enabled) {
            EXPECT_FALSE(std::filesystem::exists(LogFile()));
            continue;
        }
        const std::string log = TempDir::Read(LogFile());
        const std::string head = "The Following Exception Occured at ";
        ASSERT_EQ(log.rfind(head, 0), 0u) << log;
        // afterStamp points at the CRLF that ends the header and time stamp line.
        const std::size_t afterStamp = log.find("\r\n");
        // After the header come the innermost message, a line of three <0> markers and the three
        // context lines. The expected text ends with the log's own last line, because that line's
        // prefix before " - " varies.
        EXPECT_EQ(log.substr(afterStamp),
                  "\r\nbad "
                  "wind\r\n<0><0><0>\r\nTReader.ReadLine\r\nTReader.ReadFile\r\nTKavrelTable.Reprocess\r\n" +
                      log.substr(log.rfind("\r\n", log.size() - 3) + 2));
        EXPECT_NE(log.find(" - a trace line\r\n"), std::string::npos);
    }
}

TEST_F(ErrlogTest, SwitchesComeFromDebugLogIni) {
    // Without a settings file, the log folder is the per-user data folder and logging is off.
    const std::string defaultPath = SystemFlags().flogPath;
    EXPECT_EQ(defaultPath, folders.DataHome() + "Tamsel/Kavrel View/");
    EXPECT_FALSE(LogEnabled());

    struct Case {
        const char* ini;
        bool enabled, passed;
        std::string path;
    };
    // Section and key names match in any letter case, and LF and CRLF line ends both work.
    // logPath=ERR keeps the default path, a given path gains a trailing slash, and text without
    // sections leaves every switch at its default.
    const Case cases[] = {
        {"[Settings]\r\nlogEnabled=1\r\nlogPath=ERR\r\n", true, false, defaultPath},
        {"[settings]\nLOGENABLED=0\nlogPassedAsserts=1\nlogPath=/var/tmp/kv\n", false, true, "/var/tmp/kv/"},
        {"garbage without sections", false, false, defaultPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteSettings(c.ini);
        EXPECT_EQ(LogEnabled(), c.enabled);
        EXPECT_EQ(LogPassedAsserts(), c.passed);
        EXPECT_EQ(SystemFlags().flogPath, c.path);
    }
}

TEST_F(ErrlogTest, LogLevelIsReadAnewOnEveryCall) {
    SystemFlags().flogEnabled = true;
    for (int level : {1, 5, 6, 9}) {
        SCOPED_TRACE(level);
        std::filesystem::remove(LogFile());
        // Changed in the file while the program runs; the switches object stays.
        TempDir::Write(TSystemFlags::SettingsFileName(),
                       "[Settings]\nlogLevel=" + std::to_string(level) + "\n");
        // A level-5 message is written only while the configured logLevel is at most 5: levels 1
        // and 5 write, 6 and 9 do not.
        WriteToLog(5, "trace");
        EXPECT_EQ(std::filesystem::exists(LogFile()), level <= 5);
        // LogLevel() reports the file's current value although the switches object was not reset.
        EXPECT_EQ(LogLevel(), level);
    }
}

TEST_F(ErrlogTest, StoreWritesSwitchesBackButNeverTheLevel) {
    TSystemFlags& flags = SystemFlags();
    flags.flogEnabled = true;
    flags.flogTasks = true;
    flags.fLogLevel = 4;
    // Switches are written as 1 or 0 together with the path; logLevel is left out of the file.
    flags.StoreErrLogSettings();
    TIniFile ini(TSystemFlags::SettingsFileName());
    EXPECT_EQ(ini.ReadString("Settings", "logEnabled", ""), "1");
    EXPECT_EQ(ini.ReadString("Settings", "logTasks", ""), "1");
    EXPECT_EQ(ini.ReadString("Settings", "logCodesite", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "logPath", ""), flags.flogPath);
    EXPECT_FALSE(ini.ValueExists("Settings", "logLevel"));
    // Rereading after the reset shows that the stored switches are what a later run gets.
    ResetSystemFlags();
    EXPECT_TRUE(LogEnabled());
    EXPECT_TRUE(LogTasks());
}

TEST_F(ErrlogTest, StoreLeavesAReadOnlyProgramFolderAlone) {
    // Root ignores permission bits, so the read-only folder would not stop the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    // Removing owner write makes the program folder read-only for the test user.
    std::filesystem::permissions(folders.ProgramFolder(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    SystemFlags().flogEnabled = true;
    EXPECT_NO_THROW(SystemFlags().StoreErrLogSettings());
    EXPECT_FALSE(std::filesystem::exists(folders.ProgramFolder() + "debug_log.ini"));
}

// An installed program's folder cannot be written (here: it is not there at all, since the tests run as
// root): the shipped switches are read until the user stores their own, which then go per user.
TEST_F(ErrlogTest, AProgramFolderThatCannotBeWrittenKeepsTheSwitchesPerUser) {
    // With the program folder gone, SettingsFileName resolves to the per-user file.
    std::filesystem::remove_all(folders.ProgramFolder());
    ResetSystemFlags();
    EXPECT_FALSE(LogEnabled());
    SystemFlags().flogEnabled = true;
    SystemFlags().flogTasks = true;
    // Storing writes the per-user file and does not recreate the program folder.
    ASSERT_NO_THROW(SystemFlags().StoreErrLogSettings());
    EXPECT_FALSE(std::filesystem::exists(folders.ProgramFolder()));
    EXPECT_EQ(TSystemFlags::SettingsFileName(), TSystemFlags::UserSettingsFileName());
    EXPECT_EQ(TSystemFlags::UserSettingsFileName().rfind(folders.DataHome(), 0), 0u);
    ResetSystemFlags();
    EXPECT_TRUE(LogEnabled());
    EXPECT_TRUE(LogTasks());
}

TEST_F(ErrlogTest, CheckAssertion) {
    SystemFlags().flogEnabled = true;
    try {
        // A failed check raises a plain Exception, not an EStackTrace, with the "Assertion Failed:
        // " prefix.
        CheckAssertion(false, "sectors > 0");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(typeid(e) == typeid(Exception));
        EXPECT_EQ(e.Message(), "Assertion Failed: sectors > 0");
    }
    // Passed checks reach the log only while flogPassedAsserts is on.
    CheckAssertion(true, "quiet");
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    SystemFlags().flogPassedAsserts = true;
    CheckAssertion(true, "loud");
    EXPECT_NE(TempDir::Read(LogFile()).find(" - PASSED: loud\r\n"), std::string::npos);
}

TEST_F(ErrlogTest, ReadingTheSwitchesMakesNoFolderButTheLogMakesItsOwn) {
    const std::string folder = SystemFlags().flogPath;
    // Reading the switches creates no folder; the first WriteToLog call creates the log folder
    // itself.
    EXPECT_FALSE(std::filesystem::exists(folder));
    SystemFlags().flogEnabled = true;
    WriteToLog("first line");
    EXPECT_NE(TempDir::Read(LogFile()).find(" - first line\r\n"), std::string::npos);
}

TEST_F(ErrlogTest, AnUnwritableLogIsSilent) {
    TempDir::Write(dir.Path() + "plainfile", "x");
    SystemFlags().flogEnabled = true;
    // A path that runs through a plain file can never be created, so the log cannot be opened.
    SystemFlags().flogPath = dir.Path() + "plainfile/folder/";
    // Log failures are swallowed, and wrapping still throws EStackTrace without a log.
    EXPECT_NO_THROW(WriteToLog("x"));
    EXPECT_THROW(ThreeLevels([] { throw Exception("y"); }), EStackTrace);
}
