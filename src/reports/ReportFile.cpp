/*
 * Turns grids of cell texts into CSV text and writes it to a file. GridToCSV takes the separator
 * from CSVSeparator, formats each row with FormatLineCSV and ends it with CR LF, and
 * ExportGridToCSV hands the whole text to WriteFileSafely in one call.
 */
#include "reports/ReportFile.h"

#include "services/filehelper.h"

char CSVSeparator(std::string_view aDecimalSeparator) {
    return aDecimalSeparator == "," ? ';' : ',';
}

std::string FormatLineCSV(const std::vector<std::string>& aCells, char aSeparator) {
    std::string line;
    for (size_t i = 0; i < aCells.size(); ++i) {
        if (i > 0)
            line += aSeparator;
        const std::string& cell = aCells[i];
        // The active separator is part of the quoting set, so with ';' the cell 1,5 stays bare
        // while a;b is written as "a;b".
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
