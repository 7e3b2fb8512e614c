// Legacy binary .xls books through FreeXL. FreeXL gives values but not number formats: numbers show as
// "General" does, and dates and times as FreeXL writes them (YYYY-MM-DD, HH:MM:SS).

#include "readers/sheets/ChildProcess.h"
#include "readers/sheets/SheetBook.h"

#include <freexl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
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

// FreeXL runs in a child process (ChildProcess.h), which sends the first sheet as records: a kind byte, then
// for a cell its row (4 bytes) and column (2), and a number (8) or a text (length, 4, and bytes); a name or
// an error is a text alone. 'Z' ends a sheet said whole.
enum TSheetRecord : char {
    srNumber = 'N',
    srString = 'S',
    srDateText = 'D',
    srName = 'M',
    srError = 'E',
    srEnd = 'Z',
};

// A damaged book can keep FreeXL busy for ever; a whole book of the largest size is read in seconds.
constexpr std::chrono::seconds kFreeXLSilence{60};

// The child's side: no exceptions (it is a copy of a process with other threads), and every record
// through one buffer.
class TSheetSender {
public:
    explicit TSheetSender(int aFd) : fFd(aFd) {}
    void Number(unsigned aRow, unsigned short aCol, double aValue) {
        Cell(srNumber, aRow, aCol);
        Put(&aValue, 8);
        Flush(false);
    }
    void CellText(char aKind, unsigned aRow, unsigned short aCol, const char* aText) {
        Cell(aKind, aRow, aCol);
        PutText(aText);
    }
    void Text(char aKind, const char* aText) {
        fOut += aKind;
        PutText(aText);
    }
    // FreeXL's failure: the call that failed (none for the opening) and its code, as the book's error.
    int Error(const char* aWhat, int aCode) {
        const std::string text =
            (aWhat ? std::string(": ") + aWhat : std::string()) + " (FreeXL error " + std::to_string(aCode) + ")";
        Text(srError, text.c_str());
        Flush(true);
        return 0;
    }
    int End() {
        fOut += srEnd;
        Flush(true);
        return 0;
    }

private:
    void Cell(char aKind, unsigned aRow, unsigned short aCol) {
        fOut += aKind;
        Put(&aRow, 4);
        Put(&aCol, 2);
    }
    void PutText(const char* aText) {
        const std::uint32_t n = aText ? std::uint32_t(std::strlen(aText)) : 0;
        Put(&n, 4);
        fOut.append(aText ? aText : "", n);
        Flush(false);
    }
    void Put(const void* aBytes, std::size_t aSize) { fOut.append(static_cast<const char*>(aBytes), aSize); }
    // A parent that no longer listens has given up on this child.
    void Flush(bool aAll) {
        if (!aAll && fOut.size() < 60 * 1024)
            return;
        if (!WriteAll(fFd, fOut))
            ::_exit(1);
        fOut.clear();
    }
    int fFd;
    std::string fOut;
};

int SendFirstSheet(const std::string& aFileName, int aFd) {
    TSheetSender out(aFd);
    const void* handle = nullptr;
    if (const int rc = freexl_open(aFileName.c_str(), &handle); rc != FREEXL_OK)
        return out.Error(nullptr, rc);
    struct TClose {
        const void* Handle;
        ~TClose() { freexl_close(Handle); }
    } close{handle};
    unsigned int sheets = 0;
    if (const int rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK)
        return out.Error("sheet count", rc);
    if (sheets == 0)
        return out.End();
    if (const int rc = freexl_select_active_worksheet(handle, 0); rc != FREEXL_OK)
        return out.Error("first sheet", rc);
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK && name)
        out.Text(srName, name);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (const int rc = freexl_worksheet_dimensions(handle, &rows, &cols); rc != FREEXL_OK)
        return out.Error("sheet size", rc);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (const int rc = freexl_get_cell_value(handle, r, c, &v); rc != FREEXL_OK)
                return out.Error("cell", rc);
            switch (v.type) {
            case FREEXL_CELL_INT:
                out.Number(r, c, v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                out.Number(r, c, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.CellText(srString, r, c, v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                out.CellText(srDateText, r, c, v.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    return out.End();
}

// The parent's side: records as they arrive, into the sheet.
class TSheetStreamReader {
public:
    explicit TSheetStreamReader(TWorkSheet& aSheet) : fSheet(aSheet) {}
    void Take(std::string_view aBytes) {
        fPending.append(aBytes);
        std::size_t at = 0;
        while (at < fPending.size() && !fEnded) {
            const std::size_t used = Record(std::string_view(fPending).substr(at));
            if (used == 0)
                break;
            at += used;
        }
        fPending.erase(0, at);
    }
    void Finish() {
        if (!fError.empty())
            throw ESheetError("cannot read the Excel 97-2003 workbook" + fError);
        if (!fEnded || !fPending.empty())
            throw ESheetError("cannot read the Excel 97-2003 workbook: its reader stopped in the middle");
    }

private:
    template <class T> static T Get(std::string_view aBytes, std::size_t aAt) {
        T value;
        std::memcpy(&value, aBytes.data() + aAt, sizeof value);
        return value;
    }
    // One whole record from the start of aBytes: the bytes it took, 0 when it is not all there yet.
    std::size_t Record(std::string_view aBytes) {
        const char kind = aBytes[0];
        const bool cell = kind == srNumber || kind == srString || kind == srDateText;
        const std::size_t head = 1 + (cell ? 6 : 0);
        if (kind == srEnd) {
            fEnded = true;
            return 1;
        }
        if (kind == srNumber) {
            if (aBytes.size() < head + 8)
                return 0;
            fSheet.SetNumber(int(Get<std::uint32_t>(aBytes, 1)), Get<std::uint16_t>(aBytes, 5),
                             Get<double>(aBytes, head));
            return head + 8;
        }
        if (aBytes.size() < head + 4)
            return 0;
        const std::uint32_t n = Get<std::uint32_t>(aBytes, head);
        if (aBytes.size() < head + 4 + n)
            return 0;
        const std::string text(aBytes.substr(head + 4, n));
        switch (kind) {
        case srString:
            fSheet.SetString(int(Get<std::uint32_t>(aBytes, 1)), Get<std::uint16_t>(aBytes, 5), text);
            break;
        case srDateText:
            fSheet.SetDateText(int(Get<std::uint32_t>(aBytes, 1)), Get<std::uint16_t>(aBytes, 5), text);
            break;
        case srName:
            fSheet.Name = text;
            break;
        case srError:
            fError = text;
            fEnded = true;
            break;
        default:
            throw ESheetError("cannot read the Excel 97-2003 workbook: its reader said what cannot be read");
        }
        return head + 4 + n;
    }
    TWorkSheet& fSheet;
    std::string fPending;
    std::string fError;
    bool fEnded = false;
};

} // namespace

TWorkSheet LoadSheetWithFreeXL(const std::filesystem::path& aFileName) {
    std::error_code ec;
    if (std::filesystem::file_size(aFileName, ec) > kMaxInflatedBookBytes)
        throw ESheetError("the workbook is larger than " + std::to_string(kMaxInflatedBookBytes >> 20) +
                          " MiB, the most this program reads");
    CheckCompoundDirectory(aFileName);
    TWorkSheet result;
    TSheetStreamReader reader(result);
    const std::string path = aFileName.string();
    RunInChildProcess([&path](int aFd) { return SendFirstSheet(path, aFd); },
                      [&reader](std::string_view aBytes) { reader.Take(aBytes); }, kFreeXLSilence,
                      "cannot read the Excel 97-2003 workbook");
    reader.Finish();
    return result;
}
