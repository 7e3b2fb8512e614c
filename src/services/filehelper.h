#pragma once
// File utilities shared by every writer of the program.

#include <string>
#include <string_view>

// Replaces `fileName` by `data` safely: the bytes go to a temporary file in the same folder, are flushed
// to disk and then renamed over the target, so a failed write leaves the old file whole. The permissions
// of an existing file are kept (a read-only file stays read-only). Raises Exception on failure.
void WriteFileSafely(const std::string& fileName, std::string_view data);

// The same for a file written piece by piece (a listing too long to hold in memory): Write appends to the
// temporary file, Commit puts it in place; a writer dropped without Commit removes its temporary file and
// leaves the target as it was. Each operation raises Exception naming the target.
class TSafeFileWriter {
public:
    explicit TSafeFileWriter(const std::string& fileName);
    ~TSafeFileWriter();
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Buffered; written out in large blocks.
    void Write(std::string_view data);
    void Commit();

private:
    void Flush();
    [[noreturn]] void Fail(const char* what, int err);
    std::string fFileName;
    std::string fTempName;
    std::string fBuffer;
    int fFile = -1;
};

// The whole file as bytes; raises Exception when it cannot be read.
std::string ReadFileToString(const std::string& fileName);

// Copies `source` over `target` (a read-only target is replaced). True without copying when both name
// the same file, false when the source is missing. Errors are raised wrapped.
bool CopyAnyFile(const std::string& source, const std::string& target);

// Both names lead to one existing file (the same file on the same device), whatever their spelling,
// links or folders on the way.
bool SameFile(const std::string& a, const std::string& b);

// Empty when aPath is a regular file this process can open for reading; otherwise why not, in a few words
// for the user: "no such file", "a folder, not a file", "a pipe, not a file", "a device, not a file",
// or the system's reason ("Permission denied").
std::string WhyNotReadable(const std::string& aPath);

// Lifts the read-only flag of a file for the lifetime of the guard and puts it back afterwards.
class Tfileguard_ReadOnly {
public:
    explicit Tfileguard_ReadOnly(std::string pathAndFilename);
    ~Tfileguard_ReadOnly();
    Tfileguard_ReadOnly(const Tfileguard_ReadOnly&) = delete;
    Tfileguard_ReadOnly& operator=(const Tfileguard_ReadOnly&) = delete;

private:
    std::string fFileName;
    bool fWasReadOnly = false;
    unsigned fOldMode = 0;
};
