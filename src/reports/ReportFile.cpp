#include "reports/ReportFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {
std::string ErrorText(const std::string& aFileName, int aErrno) {
    return "Cannot write file \"" + aFileName + "\": " + std::strerror(aErrno);
}

std::string FolderOf(const std::string& aFileName) {
    const auto slash = aFileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : aFileName.substr(0, slash + 1);
}
} // namespace

void WriteFileSafely(const std::string& aFileName, std::string_view aBytes) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(aFileName);
    std::string tempName;
    int fd = -1;
    // O_EXCL with a fresh name; the mode 0666 lets the umask decide the permissions as for any new file.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName =
            folder + ".kavrel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw std::runtime_error(ErrorText(aFileName, errno));

    const char* p = aBytes.data();
    size_t left = aBytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(tempName.c_str(), aFileName.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempName.c_str());
        throw std::runtime_error(ErrorText(aFileName, error));
    }
}

char CSVSeparator(std::string_view aDecimalSeparator) {
    return aDecimalSeparator == "," ? ';' : ',';
}

std::string FormatLineCSV(const std::vector<std::string>& aCells, char aSeparator) {
    std::string line;
    for (size_t i = 0; i < aCells.size(); ++i) {
        if (i > 0)
            line += aSeparator;
        const std::string& cell = aCells[i];
        if (cell.find_first_of(std::string{aSeparator, '"', '\r', '\n'}) == std::string::npos) {
            line += cell;
            continue;
        }
        line += '"';
        for (char ch : cell) {
            if (ch == '"')
                line += '"';
            line += ch;
        }
        line += '"';
    }
    return line;
}

std::string GridToCSV(const TGridTexts& aGrid, std::string_view aDecimalSeparator) {
    const char separator = CSVSeparator(aDecimalSeparator);
    std::string text;
    for (const auto& row : aGrid) {
        text += FormatLineCSV(row, separator);
        text += "\r\n";
    }
    return text;
}

void ExportGridToCSV(const TGridTexts& aGrid, const std::string& aFileName,
                     std::string_view aDecimalSeparator) {
    WriteFileSafely(aFileName, GridToCSV(aGrid, aDecimalSeparator));
}
