#pragma once
// Hourly data from a worksheet into a SAMSON file: the user's choices, their checks, and the worker that
// converts the rows, writes the file and fills the preview. Used by the import dialog and by
// `kavrel --import-sheet`, so both give the same file and the same messages.

#include "readers/sheets/SheetBook.h"
#include "services/Errlog.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The field rows of the import, in grid order.
enum TImportField {
    ifYear,
    ifMonth,
    ifDay,
    ifHour,
    ifWindDirection,
    ifWindSpeed,
    ifHourlyPrecipitation,
    // One time-stamp cell instead of the four date fields: a date-time cell or a text such as
    // "2010-01-01 13:00"; hh:00 is hour hh of that day and 00:00 hour 24 of the day before.
    ifDateTime,
    ifFieldCount
};

// Unit codes as the field grid stores them.
enum THourUnit { huZeroTo23 = 0, huOneTo24 = 1 };
// ft/s is offered by the command line only; the dialog's list has the first four.
enum TSpeedUnit { suKnots = 0, suMetresPerSecond = 1, suMph = 2, suKmh = 3, suFeetPerSecond = 4 };
enum TPrecipitationUnit { puHundredthsOfInches = 0, puInches = 1, puMillimetres = 2 };

// Captions of the fields and of their units, as the dialog shows them.
const char* ImportFieldName(TImportField aField);
// The unit captions of a field with a unit list (hour, wind speed, precipitation); empty for the others.
std::vector<std::string> ImportUnitCaptions(TImportField aField);

struct TImportFieldSetting {
    std::string Column;           // column letters; empty: no column
    std::string MissingIndicator; // a cell showing exactly this text is missing
    int Unit = 0;                 // unit code for hour, wind speed and precipitation
};

// The station header of the SAMSON file.
struct TSamsonStation {
    std::string StationID; // up to 5 characters
    std::string City;      // up to 22 characters
    std::string State;     // 2 characters
    int TimeZone = 0;      // signed hours from UTC
    bool North = true;
    int LatDeg = 0, LatMin = 0;
    bool West = true;
    int LongDeg = 0, LongMin = 0;
    int Elevation = 0; // metres
};

struct TImportSettings {
    std::array<TImportFieldSetting, ifFieldCount> Fields;
    int FirstRow = 1; // sheet rows, counted from 1
    int LastRow = 1;
    TSamsonStation Station;

    TImportSettings(); // units as the dialog starts: hours 01 to 24, m/s, hundredths of inches
};

// A failed check or a row the import cannot take. Cell positions count from 0; -1 when none applies.
class EImportError : public Exception {
public:
    EImportError(std::string aMessage, int aRow = -1, int aCol = -1, int aFieldRow = -1, bool aDataFields = false)
        : Exception(std::move(aMessage)), Row(aRow), Col(aCol), FieldRow(aFieldRow), OpenDataFields(aDataFields) {}
    int Row, Col;        // the sheet cell to make active
    int FieldRow;        // the field grid row to select
    bool OpenDataFields; // the "Data Fields" page should open
};

// The checks of the choices against the sheet, in the order the dialog makes them (column letters,
// required columns, duplicate letters, the first hours, the hours of the first day). Throws EImportError;
// a message about a cell names it.
void CheckImportSettings(const TWorkSheet& aSheet, const TImportSettings& aSettings);

// What a cell gives the import: numbers whose first decimal is 0 show as whole numbers, as the workbook
// view shows them; other cells their shown text.
std::string ImportCellText(const TSheetCell& aCell);

// One record of the preview table; empty optionals are the table's empty fields.
struct TPreviewRecord {
    int PKey = 0;
    int Year = 0, Month = 0, Day = 0, Hour = 0;
    std::optional<int> WindDirection;
    std::optional<double> WindSpeed;           // m/s
    std::optional<int> HourlyPrecipitation;    // hundredths of an inch
};

enum TImportProgress { ipStart, ipStep, ipEnd };
// aValue: the total for ipStart, the percentage for ipStep.
using TImportStatus = std::function<void(TImportProgress, int aValue)>;

class TImportExcel2SamsonObject {
public:
    TImportExcel2SamsonObject(const TWorkSheet& aSheet, const TImportSettings& aSettings,
                              std::filesystem::path aFileName);
    // The sheet is read while Execute runs: it must outlive the worker.
    TImportExcel2SamsonObject(TWorkSheet&&, const TImportSettings&, std::filesystem::path) = delete;

    // Converts the rows and writes the file. A failure (EImportError) leaves an existing file of that name
    // as it was and the preview with the records kept so far.
    void Execute(const TImportStatus& aStatus = {});

    // The dialog shows every record in its preview table; the command line shows none and need not keep them.
    void KeepPreview(bool aKeep) { fKeepPreview = aKeep; }
    const std::vector<TPreviewRecord>& Preview() const { return fPreview; }
    int LinesWritten() const { return fLinesWritten; }

private:
    struct TRowValues;
    bool ConvertRow(int r, TPreviewRecord& aRecord, TRowValues& aValues);
    void ReadDateTime(int r, int (&aDate)[4]) const;

    const TWorkSheet& fSheet;
    TImportSettings fSettings;
    std::filesystem::path FFileName;
    int FHoursFormat, FWindSpeedFormat, FHourlyPrecipitationFormat;
    bool fDateTime; // the date and hour come from the time-stamp column
    int fColumns[ifFieldCount] = {}; // of each field while Execute runs; -1 for none
    int fYear = 0, fMonth = 0, fDay = 0, fHour = 0; // of the current record
    bool fHaveRecord = false;
    std::vector<TPreviewRecord> fPreview;
    bool fKeepPreview = true;
    int fLinesWritten = 0;
};
