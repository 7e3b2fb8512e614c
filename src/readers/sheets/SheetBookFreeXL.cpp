// Legacy binary .xls books through FreeXL. FreeXL gives values but not number formats: numbers show as
// "General" does, and dates and times as FreeXL writes them (YYYY-MM-DD, HH:MM:SS).

#include "readers/sheets/SheetBook.h"

#include <freexl.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
    return at + 4 > b.size() ? 0xFFFFFFFFu
                             : std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
                                   std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// FreeXL 1.0.6 trusts the compound file's directory: an entry that says its name is longer than the 64
// bytes an entry has makes it convert that many bytes from a 64-byte buffer on its stack (iconv reads past
// it), and a stream that claims more bytes than the file has makes it read past its own buffers. Such a
// book is damaged; it is refused here, before FreeXL sees it. So is one whose header or chains name a sector
// past the end of the file: FreeXL works out a sector's place in 32 bits, so such a number lands on some
// other sector (the allocation table, as a rule), which FreeXL then takes for the directory.
void CheckCompoundDirectory(const std::filesystem::path& aFileName) {
    std::ifstream in(aFileName, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 512)
        return;
    const unsigned shift = std::uint8_t(b[0x1E]) | std::uint8_t(b[0x1F]) << 8;
    if (shift != 9 && shift != 12)
        return;
    const std::size_t sectorSize = std::size_t(1) << shift, perSector = sectorSize / 4;
    const std::uint64_t sectors = b.size() / sectorSize;
    auto at = [&](std::uint32_t sector) { return (std::size_t(sector) + 1) * sectorSize; };
    auto damaged = [](const std::string& aWhat) {
        throw ESheetError("the Excel 97-2003 workbook is damaged: " + aWhat);
    };
    // Numbers from 0xFFFFFFFA up mark the end of a chain or a free sector; any other is a sector.
    auto pastTheEnd = [&](std::uint32_t aSector) { return aSector < 0xFFFFFFFAu && aSector >= sectors; };
    // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
    std::vector<std::uint32_t> fat;
    const std::uint32_t fatCount = U32(b, 0x2C);
    if (fatCount > sectors)
        damaged("its header gives " + std::to_string(fatCount) + " sectors of allocation table, and the file has " +
                std::to_string(sectors));
    auto takeFatSector = [&](std::uint32_t aSector) {
        if (pastTheEnd(aSector))
            damaged("a sector of its allocation table (" + std::to_string(aSector) + ") lies past the end of the file");
        fat.push_back(aSector);
    };
    for (std::size_t i = 0; i < 109 && fat.size() < fatCount; ++i)
        takeFatSector(U32(b, 0x4C + 4 * i));
    for (std::uint32_t d = U32(b, 0x44), hops = 0; fat.size() < fatCount && hops < sectors; ++hops) {
        if (pastTheEnd(d))
            damaged("the chain of its allocation table goes on past the end of the file");
        if (d >= sectors)
            break;
        for (std::size_t i = 0; i + 1 < perSector && fat.size() < fatCount; ++i)
            takeFatSector(U32(b, at(d) + 4 * i));
        d = U32(b, at(d) + 4 * (perSector - 1));
    }
    if (pastTheEnd(U32(b, 0x3C)))
        damaged("its small-stream table begins past the end of the file");
    auto next = [&](std::uint32_t sector) {
        const std::size_t k = sector / perSector;
        return k < fat.size() && fat[k] < sectors ? U32(b, at(fat[k]) + 4 * (sector % perSector)) : 0xFFFFFFFFu;
    };
    std::uint32_t sector = U32(b, 0x30);
    for (std::uint64_t hops = 0; hops < sectors; ++hops, sector = next(sector)) {
        if (pastTheEnd(sector))
            damaged("its directory goes on past the end of the file, at sector " + std::to_string(sector));
        if (sector >= sectors)
            break;
        for (std::size_t e = at(sector); e + 128 <= at(sector) + sectorSize && e + 128 <= b.size(); e += 128) {
            // FreeXL converts the name of every entry, unused ones included.
            const unsigned nameBytes = std::uint8_t(b[e + 64]) | std::uint8_t(b[e + 65]) << 8;
            if (nameBytes > 64 || nameBytes % 2 != 0)
                damaged("an entry of its directory gives its name as " + std::to_string(nameBytes) +
                        " bytes long (an entry holds 64)");
            const unsigned type = std::uint8_t(b[e + 66]);
            if (type == 0)
                continue;
            const std::uint64_t size = U32(b, e + 120) | (shift == 12 ? std::uint64_t(U32(b, e + 124)) << 32 : 0);
            if (type == 2 && size > b.size())
                damaged("a stream of it claims " + std::to_string(size) + " bytes, more than the file holds");
        }
    }
}

class TFreeXLBook {
public:
    explicit TFreeXLBook(const std::filesystem::path& aFileName) {
        const int rc = freexl_open(aFileName.string().c_str(), &fHandle);
        if (rc != FREEXL_OK) {
            fHandle = nullptr;
            throw ESheetError("cannot read the Excel 97-2003 workbook (FreeXL error " + std::to_string(rc) + ")");
        }
    }
    ~TFreeXLBook() {
        if (fHandle)
            freexl_close(fHandle);
    }
    TFreeXLBook(const TFreeXLBook&) = delete;
    TFreeXLBook& operator=(const TFreeXLBook&) = delete;
    const void* Handle() const { return fHandle; }

private:
    const void* fHandle = nullptr;
};

void Check(int aCode, const char* aWhat) {
    if (aCode != FREEXL_OK)
        throw ESheetError(std::string("cannot read the Excel 97-2003 workbook: ") + aWhat + " (FreeXL error " +
                          std::to_string(aCode) + ")");
}

} // namespace

TWorkSheet LoadSheetWithFreeXL(const std::filesystem::path& aFileName) {
    std::error_code ec;
    if (std::filesystem::file_size(aFileName, ec) > kMaxInflatedBookBytes)
        throw ESheetError("the workbook is larger than " + std::to_string(kMaxInflatedBookBytes >> 20) +
                          " MiB, the most this program reads");
    CheckCompoundDirectory(aFileName);
    TFreeXLBook book(aFileName);
    TWorkSheet result;
    unsigned int sheets = 0;
    Check(freexl_get_info(book.Handle(), FREEXL_BIFF_SHEET_COUNT, &sheets), "sheet count");
    if (sheets == 0)
        return result;
    Check(freexl_select_active_worksheet(book.Handle(), 0), "first sheet");
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book.Handle(), 0, &name) == FREEXL_OK && name)
        result.Name = name;
    unsigned int rows = 0;
    unsigned short cols = 0;
    Check(freexl_worksheet_dimensions(book.Handle(), &rows, &cols), "sheet size");
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            Check(freexl_get_cell_value(book.Handle(), r, c, &v), "cell");
            switch (v.type) {
            case FREEXL_CELL_INT:
                result.SetNumber(int(r), c, v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                result.SetNumber(int(r), c, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                result.SetString(int(r), c, v.value.text_value ? v.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                result.SetDateText(int(r), c, v.value.text_value ? v.value.text_value : "");
                break;
            default:
                break;
            }
        }
    }
    return result;
}
