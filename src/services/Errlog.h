#pragma once
// Error classes of the program, the wrapping convention and the error log.
//
// Wrapping: an operation that catches an error re-raises it with one context line naming itself:
//
//     void TFoo::Bar()
//     try {
//         ...
//     }
//     KAVREL_WRAP("TFoo.Bar")
//
// or, around a part of a body, `try { ... } KAVREL_WRAP("TFoo.Bar")`, or explicitly
// `catch (const std::exception& e) { throw EStackTrace::CreateTrace(e, "TFoo.Bar"); }`.
// An EAbort passes through as an EAbort (its message grows, nothing is logged).

#include "base/Exception.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

// The silent error that cancels an operation: never logged, never shown.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// A failed assertion (a programming error), raised by Assert().
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// Raises EAssertionFailed with `message` when `condition` is false.
void Assert(bool condition, std::string_view message);

// An error whose message has been extended by a context line.
class ExceptionLog : public Exception {
public:
    using Exception::Exception;
    // A new error with E's message + CR LF + Msg (prefixed by E's class name on the first wrap); appended
    // to the error log when logging is on. An EAbort is re-raised unchanged instead.
    static ExceptionLog CreateLog(const std::exception& E, std::string_view Msg);

protected:
    // Builds the wrapped message and writes the log; `throughTrace` tells how an abort grows.
    static std::string WrapMessage(const std::exception& E, std::string_view Msg, bool throughTrace);
};

// A wrapped error that also remembers the innermost error: its class and its bare message.
class EStackTrace : public ExceptionLog {
public:
    using ExceptionLog::ExceptionLog;

    static EStackTrace CreateTrace(const std::exception& E, std::string_view Msg);
    // Context = class name of `instance` + "." + Msg.
    template <class T>
    static EStackTrace CreateMethodTrace(const std::exception& E, const T& instance, std::string_view Msg) {
        return CreateTrace(E, ClassNameOf(instance) + "." + std::string(Msg));
    }

    // True when `e` is a T (or derives from it), or is an EStackTrace whose innermost error is.
    template <class T> static bool IsException(const std::exception& e) {
        if (dynamic_cast<const T*>(&e))
            return true;
        auto* trace = dynamic_cast<const EStackTrace*>(&e);
        if (!trace || !trace->fInnermost)
            return false;
        try {
            std::rethrow_exception(trace->fInnermost);
        } catch (const T&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    const std::type_info& ExceptionClass() const { return *fExceptionClass; }
    const std::string& ExceptionClassName() const { return fExceptionClassName; }
    const std::string& ErrorMessage() const { return fErrorMessage; }

private:
    const std::type_info* fExceptionClass = &typeid(EStackTrace);
    std::string fExceptionClassName = "EStackTrace";
    std::string fErrorMessage;
    std::exception_ptr fInnermost; // the innermost error itself, for IsException
};

// Closes a try block (or a function-try-block): every std::exception is re-raised wrapped with
// `context`; an EAbort stays an EAbort.
#define KAVREL_WRAP(context)                                                                                 \
    catch (const std::exception& kavrelWrappedError_) {                                                      \
        throw EStackTrace::CreateTrace(kavrelWrappedError_, context);                                        \
    }

// Same, the context being the dynamic class name of *this + "." + method.
#define KAVREL_WRAP_METHOD(method)                                                                           \
    catch (const std::exception& kavrelWrappedError_) {                                                      \
        throw EStackTrace::CreateMethodTrace(kavrelWrappedError_, *this, method);                            \
    }

// Runs f(); errors leave it wrapped with `context`.
template <class F> decltype(auto) WithTrace(std::string_view context, F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, context);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Error-log switches, kept in "debug_log.ini" (section "Settings") in the program folder.

class TSystemFlags {
public:
    TSystemFlags();

    bool flogEnabled = false;
    bool flogCodesite = false;
    bool flogPassedAsserts = false;
    bool flogToDebugStr = false;
    bool fExceptionAssert = false;
    bool fLogMemoryUsage = false;
    bool flogGDI = false;
    bool flogDiskSpace = false;
    bool flogTasks = false;
    bool flogElapsed = false;
    std::string flogPath; // folder of the log, with a trailing "/"
    std::string flogFileName = "error.log";
    int fLogLevel = 1;

    // "debug_log.ini" in the program folder; where that folder is read-only (an installed program), the
    // per-user one once the user has stored switches.
    static std::string SettingsFileName();
    // "debug_log.ini" in the per-user data folder.
    static std::string UserSettingsFileName();
    void FetchErrLogSettings();
    // Writes the switches back beside the program where it can, else into the per-user file.
    void StoreErrLogSettings();
    int FetchLogLevel();
    std::string LogFileName() const { return flogPath + flogFileName; }
};

// The shared switches; created and read from "debug_log.ini" on first use.
TSystemFlags& SystemFlags();
// Drops the shared switches so that the next SystemFlags() reads them anew (tests, folder changes).
void ResetSystemFlags();

bool LogEnabled();
bool LogPassedAsserts();
bool LogCodesite();
bool LogTasks();
// Re-reads "logLevel" from the file on every call.
int LogLevel();

// Appends "<date time> - text" to the log when logging is on.
void WriteToLog(std::string_view text);
// The same, only when level >= LogLevel(); trace calls use level 5.
void WriteToLog(int level, std::string_view text);
// Appends "<date time> - text" to `fileName`; I/O failures are ignored.
void writeSpecLog(const std::string& fileName, std::string_view text);
// False: raises Exception("Assertion Failed: " + text); true: logs "PASSED: " + text when asked to.
void CheckAssertion(bool condition, std::string_view text);

// Date and time as the log writes them: "YYYY-MM-DD hh:mm:ss", local time.
std::string LogTimeStamp();
