// Legacy binary .xls books through FreeXL. FreeXL gives values but not number formats: numbers show as
// "General" does, and dates and times as FreeXL writes them (YYYY-MM-DD, HH:MM:SS).

#include "readers/sheets/SheetBook.h"

#include <freexl.h>

namespace {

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
