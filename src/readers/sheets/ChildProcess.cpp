/*
 * Runs work in a forked child and passes what the child writes back through a pipe, turning a
 * crash, a failure exit or a silent child into an ESheetError. RunInChildProcess makes the pipe
 * and forks. The parent reads with poll, so a child that stops writing is killed once the silence
 * limit passes. Reap collects the child's end on every path, whether it was killed or not.
 * WriteAll is the child's side: it pushes a whole buffer through short and interrupted writes.
 */
#include "readers/sheets/ChildProcess.h"

#include "readers/sheets/SheetBook.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A partial write is resumed from where it stopped, and a write interrupted by a signal is
// retried. A write of zero bytes or any other error ends with false.
bool WriteAll(int aFd, std::string_view aBytes) {
    while (!aBytes.empty()) {
        const ssize_t n = ::write(aFd, aBytes.data(), aBytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        aBytes.remove_prefix(std::size_t(n));
    }
    return true;
}

namespace {

// The child's end, whatever happened: its exit status or the signal that ended it.
std::string Reap(pid_t aChild, bool aKill) {
    // Killing first stops a child that has gone silent or can no longer be read. waitpid then
    // collects it, retrying when a signal interrupts the wait. An empty result means a normal exit
    // with status 0.
    if (aKill)
        ::kill(aChild, SIGKILL);
    int status = 0;
    while (::waitpid(aChild, &status, 0) < 0) {
        if (errno != EINTR)
            return "its reader was lost (" + std::string(std::strerror(errno)) + ")";
    }
    if (WIFSIGNALED(status))
        return "its reader failed on it (signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "its reader failed on it (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return {};
}

} // namespace

void RunInChildProcess(const std::function<int(int aFd)>& aChild, const std::function<void(std::string_view)>& aTake,
                       std::chrono::seconds aSilence, const std::string& aWhat) {
    int fds[2];
    // O_CLOEXEC keeps both ends out of any program this process later executes.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ESheetError(aWhat + ": no pipe for its reader (" + std::strerror(errno) + ")");
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw ESheetError(aWhat + ": no process for its reader (" + std::strerror(error) + ")");
    }
    if (child == 0) {
        ::close(fds[0]);
        // A parent that stopped listening ends the child quietly.
        ::signal(SIGPIPE, SIG_DFL);
        // Stays 1 when aChild throws, so an exception is reported as a failure exit.
        int status = 1;
        // An exception must not climb into the copy of the caller's stack and go on as the program.
        try {
            status = aChild(fds[1]);
        } catch (...) {
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed above so that read returns 0 once the child
    // closes its end or exits. Without that, the loop could only end at the silence limit.
    const int in = fds[0];
    std::string failure;
    bool kill = false;
    try {
        char buffer[64 * 1024];
        for (;;) {
            pollfd p{in, POLLIN, 0};
            // Each wait is bounded by aSilence: 30 seconds becomes a 30000 ms timeout. No ready
            // descriptor then means the child wrote nothing for that long.
            const int ready = ::poll(&p, 1, int(std::chrono::milliseconds(aSilence).count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                failure = "its reader gave nothing for " + std::to_string(aSilence.count()) + " seconds";
                kill = true;
                break;
            }
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = "its reader could not be heard (" + std::string(std::strerror(errno)) + ")";
                kill = true;
                break;
            }
            if (n == 0)
                break;
            aTake(std::string_view(buffer, std::size_t(n)));
        }
    } catch (...) {
        ::close(in);
        // When aTake throws, the child is killed and reaped before the exception goes on, so it is
        // neither left running nor left unreaped.
        Reap(child, true);
        throw;
    }
    ::close(in);
    const std::string end = Reap(child, kill);
    // The parent's own failure (silence or a read error) comes before the child's end, which after
    // a kill would only name SIGKILL.
    if (!failure.empty())
        throw ESheetError(aWhat + ": " + failure);
    if (!end.empty())
        throw ESheetError(aWhat + ": " + end);
}
