#pragma once
// The zip container of .xlsx, .xlsm and .ods books through libzip: parts found by name as the package
// format compares them (without regard to case), read whole or in pieces, and every inflated byte counted
// against the book's bound, whatever sizes the archive claims.

#include "readers/sheets/SheetBook.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct zip;

class TSheetZip {
public:
    // Throws ESheetError when the file is no zip archive.
    explicit TSheetZip(const std::filesystem::path& aFileName);
    ~TSheetZip();
    TSheetZip(const TSheetZip&) = delete;
    TSheetZip& operator=(const TSheetZip&) = delete;

    static bool LooksLikeZip(std::string_view aFirstBytes);

    bool Has(const std::string& aPart) const;
    // The whole part, for the small ones (relationships, workbook, styles); nothing when the archive has no
    // such part. A part beyond aMaxBytes is refused with a message naming the bound.
    std::optional<std::string> Read(const std::string& aPart, std::size_t aMaxBytes = std::size_t(64) << 20);
    // The part in pieces of some tens of kilobytes, for parts too big to hold. False when there is no such part.
    bool Stream(const std::string& aPart, const std::function<void(const char*, std::size_t)>& aPiece);
    // The same, inflated straight into the buffer aBuffer hands out for each piece of up to aPieceSize bytes
    // (a parser's own, so that no byte is copied on its way); aFilled is told how many bytes it holds.
    bool StreamInto(const std::string& aPart, std::size_t aPieceSize, const std::function<char*(std::size_t)>& aBuffer,
                    const std::function<void(std::size_t)>& aFilled);
    // What the archive says its parts inflate to, all together or one part (0 when it has no such part).
    std::uint64_t DeclaredSize() const;
    std::uint64_t DeclaredSize(const std::string& aPart) const;

private:
    std::int64_t Locate(const std::string& aPart) const;
    void Count(std::size_t aBytes);

    zip* fZip = nullptr;
    std::string fName;
    std::uint64_t fInflated = 0;
};

// "The workbook's parts inflate to more than 1 GiB ..." for a book beyond the bound.
std::string InflatedBoundMessage();
