/*
 * Wraps a libzip archive opened read-only so that a spreadsheet book's parts can be found by name
 * without regard to case and inflated. Every read goes through StreamInto, which inflates one part
 * piece by piece into a buffer the caller supplies. Stream and Read build on it, first with one
 * reused 64 KiB buffer and then by appending to a string. Every inflated byte adds to a single
 * running total per object, so the book's bound holds across all parts read, even when a part is
 * read twice.
 */
#include "readers/sheets/SheetZip.h"

#include <zip.h>

#include <vector>

std::string InflatedBoundMessage() {
    // The shift by 20 gives whole MiB, rounded down: a bound of 3 << 20 bytes prints 3.
    return "the workbook's parts inflate to more than " + std::to_string(kMaxInflatedBookBytes >> 20) +
           " MiB, the most this program reads";
}

TSheetZip::TSheetZip(const std::filesystem::path& aFileName) : fName(aFileName.string()) {
    int error = 0;
    fZip = zip_open(fName.c_str(), ZIP_RDONLY, &error);
    if (!fZip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        // The text is copied into a std::string before zip_error_fini releases the error it came
        // from.
        const std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw ESheetError("not a readable zip archive (" + why + ")");
    }
}

TSheetZip::~TSheetZip() {
    // zip_discard closes the archive without writing anything back, which fits the read-only open.
    if (fZip)
        zip_discard(fZip);
}

bool TSheetZip::LooksLikeZip(std::string_view aFirstBytes) {
    // A view shorter than four bytes gives a shorter substr, which never equals the four-byte
    // signature, so the answer is false.
    return aFirstBytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

std::int64_t TSheetZip::Locate(const std::string& aPart) const {
    // ZIP_FL_NOCASE makes the name match ignore case; a missing part gives a negative index, which
    // Has and the readers test for.
    return zip_name_locate(fZip, aPart.c_str(), ZIP_FL_NOCASE);
}

bool TSheetZip::Has(const std::string& aPart) const {
    return Locate(aPart) >= 0;
}

std::uint64_t TSheetZip::DeclaredSize() const {
    std::uint64_t total = 0;
    const zip_int64_t n = zip_get_num_entries(fZip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // An entry whose stat fails or that lacks a size adds nothing, so the sum is only what the
        // archive claims.
        if (zip_stat_index(fZip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += st.size;
    }
    return total;
}

std::uint64_t TSheetZip::DeclaredSize(const std::string& aPart) const {
    const std::int64_t index = Locate(aPart);
    zip_stat_t st;
    return index >= 0 && zip_stat_index(fZip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
}

void TSheetZip::Count(std::size_t aBytes) {
    // The total covers every part read through this object, so several moderate parts can still
    // cross the bound together.
    fInflated += aBytes;
    if (fInflated > kMaxInflatedBookBytes)
        throw ESheetError(InflatedBoundMessage());
}

bool TSheetZip::StreamInto(const std::string& aPart, std::size_t aPieceSize,
                           const std::function<char*(std::size_t)>& aBuffer,
                           const std::function<void(std::size_t)>& aFilled) {
    const std::int64_t index = Locate(aPart);
    if (index < 0)
        return false;
    zip_file_t* file = zip_fopen_index(fZip, zip_uint64_t(index), 0);
    if (!file)
        throw ESheetError("part " + aPart + " cannot be read (" + zip_strerror(fZip) + ")");
    // Closes the part on every way out, including a throw from aBuffer, aFilled or Count.
    struct TClose {
        zip_file_t* f;
        ~TClose() { zip_fclose(f); }
    } close{file};
    for (;;) {
        char* buffer = aBuffer(aPieceSize);
        const zip_int64_t n = zip_fread(file, buffer, aPieceSize);
        if (n < 0)
            throw ESheetError("part " + aPart + " is damaged (" + zip_file_strerror(file) + ")");
        if (n == 0)
            break;
        // The piece is counted before aFilled runs, so a piece that crosses the bound throws
        // before the consumer sees it.
        Count(std::size_t(n));
        aFilled(std::size_t(n));
    }
    return true;
}

bool TSheetZip::Stream(const std::string& aPart, const std::function<void(const char*, std::size_t)>& aPiece) {
    // One buffer serves every piece, so aPiece must copy whatever it keeps before it returns.
    std::vector<char> buffer(64 * 1024);
    return StreamInto(
        aPart, buffer.size(), [&](std::size_t) { return buffer.data(); },
        [&](std::size_t n) { aPiece(buffer.data(), n); });
}

std::optional<std::string> TSheetZip::Read(const std::string& aPart, std::size_t aMaxBytes) {
    std::string text;
    if (!Stream(aPart, [&](const char* p, std::size_t n) {
            // The check runs before appending, so text never exceeds aMaxBytes: with the default
            // 64 MiB, 63.95 MiB already held and a 64 KiB piece, the sum passes the bound and the
            // call throws.
            if (text.size() + n > aMaxBytes)
                throw ESheetError("part " + aPart + " inflates to more than " + std::to_string(aMaxBytes >> 20) +
                                  " MiB, the most this program reads of such a part");
            text.append(p, n);
        }))
        return std::nullopt;
    return text;
}
