/*
 * Copies a chosen picture into the per-user logo folder without overwriting anything.
 * CopyLogoToLogoFolder cleans the name with SafePart, then tries "name.ext", "name (2).ext" and so
 * on in turn. An existing file with the same bytes (SameContent) is reused. A free name is claimed
 * with CopyExclusive, whose exclusive create sends the loop on to the next number when another
 * writer takes the name first.
 */
#include "printing/LogoStore.h"

#include "services/AppPath.h"
#include "services/Errlog.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every character except letters, digits, blank, "-", "_" and "." becomes "_". Leading and
// trailing dots and blanks are then removed, and the rest is cut to 80 characters: ".my logo?"
// becomes "my logo_".
std::string SafePart(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        out += (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.') ? char(c) : '_';
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(out.begin());
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.pop_back();
    if (out.size() > 80)
        out.resize(80);
    return out;
}

bool SameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Different sizes, or an error reading either size, count as different content before any
    // bytes are compared.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

// Creates `target` only when no file of that name exists (atomic), and fills it from `source`.
// False when the name is taken; throws on any other failure, removing a partial copy.
bool CopyExclusive(const fs::path& source, const fs::path& target) {
    // O_EXCL makes creation fail when the name already exists, even if another process created the
    // file a moment ago.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw Exception("Cannot create the logo copy " + target.string() + ": " + std::strerror(errno));
    }
    std::ifstream in(source, std::ios::binary);
    char buffer[65536];
    bool ok = static_cast<bool>(in);
    while (ok && in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        // This loops because write may take fewer bytes than asked. A result of zero or less ends
        // the copy as failed.
        for (std::streamsize done = 0; ok && done < n;) {
            const ssize_t w = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    // Reading that stopped before end-of-file means a read error, not a finished copy.
    ok = ok && in.eof();
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        // The partial copy is removed so that no half-written file keeps the name.
        fs::remove(target, ec);
        throw Exception("Cannot copy the logo " + source.string() + " to " + target.string());
    }
    return true;
}

} // namespace

std::string LogoFolder() {
    return AppName().GetApplicationDataPath() + "Logos/";
}

std::string CopyLogoToLogoFolder(const std::string& source)
try {
    const fs::path src(source);
    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(src, ec))
        throw Exception("The logo file was not found: " + source);
    const fs::path folder(LogoFolder());
    fs::create_directories(folder, ec);
    if (ec)
        throw Exception("Cannot create the logo folder " + folder.string() + ": " + ec.message());
    // A source already in the logo folder is returned as its canonical path, without copying.
    if (fs::equivalent(fs::canonical(src).parent_path(), fs::canonical(folder), ec))
        return fs::canonical(src).string();

    std::string stem = SafePart(src.stem().string());
    // extension() keeps its dot and SafePart strips leading dots, so the dot is added back:
    // "Photo.PNG" gives stem "Photo" and ".PNG".
    std::string ext = SafePart(src.extension().string());
    if (stem.empty())
        stem = "logo";
    if (!ext.empty())
        ext = "." + ext;
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = folder / (n == 1 ? stem + ext : stem + " (" + std::to_string(n) + ")" + ext);
        // A name that holds different content, or is not a regular file, is skipped in favour of
        // the next number.
        if (fs::exists(target, ec)) {
            if (fs::is_regular_file(target, ec) && SameContent(src, target))
                return target.string();
            continue;
        }
        // False means the name was taken after the exists check, so the loop tries the next
        // number.
        if (CopyExclusive(src, target))
            return target.string();
    }
    throw Exception("No free name for the logo copy in " + folder.string());
}
KAVREL_WRAP("CopyLogoToLogoFolder")
