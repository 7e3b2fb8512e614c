/*
 * Replaces files by staging their bytes in a temporary file beside the target, syncing it to disk,
 * giving it the old file's mode and renaming it over the target, and adds helpers that read a
 * whole file, copy one file onto another, compare two paths by device and inode, explain why a
 * path cannot be read, and lift a read-only mode for a scope. TSafeFileWriter must be used in
 * order: constructor, then Write calls, then Commit. Its fFile is -1 once the descriptor is
 * closed, and that is how the destructor tells an abandoned temporary file from a committed one.
 */
#include "services/filehelper.h"

#include "services/Errlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds text such as `Cannot open "a.txt": No such file or directory` from the system's message
// for err.
[[noreturn]] void RaiseIo(const std::string& what, const std::string& fileName, int err) {
    throw Exception(what + " \"" + fileName + "\": " + std::strerror(err));
}

// The umask can only be read by setting it, so it is set to 0 and put straight back; this briefly
// changes a process-wide value.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// If Write or Commit throws, the writer's destructor removes the temporary file and the target
// stays as it was.
void WriteFileSafely(const std::string& fileName, std::string_view data) {
    TSafeFileWriter writer(fileName);
    writer.Write(data);
    writer.Commit();
}

TSafeFileWriter::TSafeFileWriter(const std::string& fileName) : fFileName(fileName) {
    if (fileName.empty())
        throw Exception("Cannot write a file without a name");
    // mkstemp rewrites the six X's in place, for example "a.csv" becomes "a.csv.tmpAb12Cd", so
    // fTempName is only taken once that succeeded; staying in the target's folder keeps the later
    // rename on one file system.
    std::string tmpl = fileName + ".tmpXXXXXX";
    fFile = ::mkstemp(tmpl.data());
    if (fFile < 0)
        RaiseIo("Cannot create a temporary file for", fileName, errno);
    fTempName = tmpl;
}

// A descriptor still open means Commit never finished, so the partial file is discarded.
TSafeFileWriter::~TSafeFileWriter() {
    if (fFile >= 0) {
        ::close(fFile);
        ::unlink(fTempName.c_str());
    }
}

void TSafeFileWriter::Fail(const char* what, int err) {
    if (fFile >= 0) {
        ::close(fFile);
        ::unlink(fTempName.c_str());
        // Marking the writer closed stops the destructor from closing or unlinking a second time.
        fFile = -1;
    }
    RaiseIo(what, fFileName, err);
}

void TSafeFileWriter::Write(std::string_view data) {
    if (fFile < 0)
        throw Exception("Cannot write \"" + fFileName + "\": the file is closed");
    fBuffer.append(data);
    // Data collects until 65536 bytes are buffered; Commit writes whatever is left.
    if (fBuffer.size() >= (1u << 16))
        Flush();
}

void TSafeFileWriter::Flush() {
    const char* p = fBuffer.data();
    std::size_t left = fBuffer.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances p by n; on EINTR it retries
        // from the same place.
        const ssize_t n = ::write(fFile, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot write", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    fBuffer.clear();
}

void TSafeFileWriter::Commit() {
    if (fFile < 0)
        throw Exception("Cannot write \"" + fFileName + "\": the file is closed");
    Flush();
    // The data reaches the disk before the rename makes the name point to it.
    if (::fsync(fFile) != 0)
        Fail("Cannot flush", errno);
    // Keep the old file's permissions (also a read-only file stays read-only); new files get the usual.
    struct stat old {};
    // mkstemp creates the file as 0600. An existing target lends its bits through 07777, which
    // includes setuid, setgid and sticky; a new file with umask 022 gets 0666 & ~022 = 0644.
    const mode_t mode =
        ::stat(fFileName.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fFile, mode) != 0)
        Fail("Cannot set the permissions of", errno);
    // fFile is cleared before close, so a failing close is not followed by a second close in the
    // destructor; the temporary file is unlinked here instead.
    const int fd = fFile;
    fFile = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(fTempName.c_str());
        RaiseIo("Cannot write", fFileName, err);
    }
    if (::rename(fTempName.c_str(), fFileName.c_str()) != 0) {
        const int err = errno;
        ::unlink(fTempName.c_str());
        RaiseIo("Cannot replace", fFileName, err);
    }
}

std::string ReadFileToString(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // A failed open may leave errno at 0, hence the ENOENT fallback; EIO plays the same part
    // below.
    if (!in)
        RaiseIo("Cannot open", fileName, errno ? errno : ENOENT);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        RaiseIo("Cannot read", fileName, errno ? errno : EIO);
    return out.str();
}

bool CopyAnyFile(const std::string& source, const std::string& target) {
    try {
        std::error_code ec;
        // equivalent reports an error through ec when the target does not exist yet, and the copy
        // then goes ahead.
        if (source == target || fs::equivalent(source, target, ec))
            return true;
        if (!fs::exists(source))
            return false;
        // The write keeps the mode of an existing target, and rename needs no write permission on
        // the target itself; owner write is added afterwards.
        WriteFileSafely(target, ReadFileToString(source));
        // A copy is a normal file, writable by its owner.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        return true;
    }
    KAVREL_WRAP("filehelper.CopyAnyFile: " + source + " -> " + target)
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // An empty name or a failed stat yields false before any comparison.
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string WhyNotReadable(const std::string& aPath) {
    struct stat st {};
    if (aPath.empty())
        return "no file name";
    if (::stat(aPath.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "a folder, not a file";
    if (S_ISFIFO(st.st_mode))
        return "a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device, not a file";
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // Opening without blocking: a file is never a pipe here, but it may have been replaced by one since.
    const int fd = ::open(aPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

Tfileguard_ReadOnly::Tfileguard_ReadOnly(std::string pathAndFilename)
    : fFileName(std::move(pathAndFilename)) {
    struct stat st {};
    // Only a file lacking the owner write bit is changed; if stat fails, the guard does nothing.
    if (::stat(fFileName.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
        fWasReadOnly = true;
        fOldMode = st.st_mode & 07777;
        ::chmod(fFileName.c_str(), fOldMode | S_IWUSR);
    }
}

Tfileguard_ReadOnly::~Tfileguard_ReadOnly() {
    struct stat st {};
    // The old mode is put back only if the guard changed it and the file still exists.
    if (fWasReadOnly && ::stat(fFileName.c_str(), &st) == 0)
        ::chmod(fFileName.c_str(), fOldMode);
}
