// A library we cannot mend, run where its faults cannot end the program: in a child process that sends
// what it read through a pipe. FreeXL, which reads Excel 97-2003 books, frees pointers it never allocated and
// reads past its buffers on some damaged books; in a child such a fault is one refused book.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// Runs aChild in a forked child with the write end of a pipe; aChild's result is the child's exit status
// (0: all was said). Each piece the child writes goes to aTake as it arrives. Throws ESheetError with
// aWhat and the reason when the child dies of a signal, ends with a failure, or writes nothing for aSilence
// (it is then killed). aChild runs after fork in a copy of this process: it must not throw, and it ends
// with _exit, so nothing of the program's own (buffers, Qt, destructors) runs twice.
void RunInChildProcess(const std::function<int(int aFd)>& aChild, const std::function<void(std::string_view)>& aTake,
                       std::chrono::seconds aSilence, const std::string& aWhat);

// Writes all of aBytes to aFd; false when the pipe is gone.
bool WriteAll(int aFd, std::string_view aBytes);
