// The workbook reading on arbitrary bytes, as the import dialog and `kavrel --import-sheet` run it: the
// book's kind found from its content, its first sheet read, the settings checked and the rows converted.
// Inputs that are a zip or an Excel 97-2003 file are taken as they are (the container mutated); an input
// that begins with '<' is the XML of a sheet, packed here into a book, so that the XML itself is mutated
// rather than its compressed form; anything else is a text book.
#include "FuzzSupport.h"
#include "readers/SheetFiles.h"
#include "readers/sheets/ImportExcel2Samson.h"

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzFolder();
    return 0;
}

namespace {

std::filesystem::path PackSheet(std::string_view aXml, bool aOds) {
    const std::filesystem::path p = FuzzFolder() / (aOds ? "book.ods" : "book.xlsx");
    if (aOds) {
        WriteStoredZip(p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                           {"content.xml", std::string(aXml)}});
        return p;
    }
    TXlsxPackage k;
    k.SharedStrings = {"Year", "Month", "calm"};
    k.NumFmts = R"(<numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/>)";
    k.CellFormats = {0, 164, 20, 2};
    k.SheetTarget = "/xl/worksheets/sheet1.xml";
    const auto at = aXml.find("<sheetData>");
    const auto end = aXml.rfind("</sheetData>");
    k.SheetData = at != std::string_view::npos && end != std::string_view::npos && end > at
                      ? std::string(aXml.substr(at + 11, end - at - 11))
                      : std::string(aXml);
    WriteXlsxPackage(p, k);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    const std::string_view bytes(reinterpret_cast<const char*>(aData), aSize);
    std::filesystem::path book;
    if (bytes.substr(0, 2) == "PK" || bytes.substr(0, 4) == "\xD0\xCF\x11\xE0")
        book = WriteFuzzInput(bytes.substr(0, 2) == "PK" ? "input.xlsx" : "input.xls", aData, aSize);
    else if (!bytes.empty() && bytes[0] == '<')
        book = PackSheet(bytes, aSize % 2 == 1);
    else
        book = WriteFuzzInput("input.csv", aData, aSize);
    try {
        const TWorkSheet sheet = LoadFirstSheet(book);
        for (int r = 0; r < std::min(sheet.RowCount(), 20); ++r)
            for (int c = 0; c < std::min(sheet.ColCount(), 12); ++c)
                (void)ImportCellText(sheet.Cell(r, c));
        TImportSettings s;
        const bool stamped = aSize % 3 == 0;
        const char* letters[] = {"A", "B", "C", "D", "E", "F"};
        for (int f = 0; f <= ifWindSpeed; ++f)
            s.Fields[f].Column = stamped && f < ifWindDirection ? "" : letters[f];
        if (stamped) {
            s.Fields[ifDateTime].Column = "A";
            s.Fields[ifWindDirection].Column = "B";
            s.Fields[ifWindSpeed].Column = "C";
        }
        s.Fields[ifHour].Unit = aSize % 2 ? huZeroTo23 : huOneTo24;
        s.FirstRow = 2;
        s.LastRow = std::max(2, std::min(sheet.ContentRowCount(), 2000));
        s.Station = {"12345", "FUZZ", "XX", -6, true, 32, 51, true, 96, 51, 134};
        CheckImportSettings(sheet, s);
        TImportExcel2SamsonObject worker(sheet, s, FuzzFolder() / "out.sam");
        worker.Execute();
    } catch (const ESheetError&) {
    } catch (const EImportError&) {
    }
    return 0;
}
