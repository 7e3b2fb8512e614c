/*
 * Tests a spreadsheet-to-SAMSON import. Grids of text, or cells set directly, become a TWorkSheet,
 * and import settings map each field to a column letter. CheckImportSettings validates those
 * settings against the sheet and throws a message, which ErrorOf turns into text.
 * TImportExcel2SamsonObject then writes the SAMSON file, which the tests read back either as fixed
 * columns of data lines or through the SAMSON reader. Most tests run the check before the worker,
 * but the worker's Execute throws its own row errors, so some tests call it without the check.
 */
#include "readers/sheets/ImportExcel2Samson.h"
#include "readers/SamsonHuswoReader.h"

#include "SheetFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the file in binary so "\r\n" endings stay, which lets a test compare an untouched file
// byte for byte.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drops the '~' lines (the station header, as seen in the round-trip test) and empty lines, and
// strips a trailing '\r', so only data lines are counted and compared.
std::vector<std::string> DataLines(const fs::path& p) {
    std::istringstream in(FileText(p));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (!l.empty() && l[0] != '~')
            lines.push_back(l);
    }
    return lines;
}

// Columns are 1-based and inclusive, as in the SAMSON layout; for example, Cols(l, 76, 85) is the
// ten characters from index 75.
std::string Cols(const std::string& line, int first, int last) {
    return line.substr(first - 1, last - first + 1);
}

// Rows of year, month, day, hour, direction, speed, precipitation from sheet row 1 on.
TWorkSheet Sheet(const TGrid& g) {
    TWorkSheet s;
    for (int r = 0; r < int(g.size()); ++r)
        for (int c = 0; c < int(g[r].size()); ++c) {
            // Cells that GridNumber accepts become numbers and other non-empty cells become
            // strings, so "calm", "x" or "Year" stay text; empty grid cells are never set.
            double x = 0;
            if (GridNumber(g[r][c], x))
                s.SetNumber(r, c, x);
            else if (!g[r][c].empty())
                s.SetString(r, c, g[r][c]);
        }
    return s;
}

// Field indices 0 through ifHourlyPrecipitation get letters A to G in order, matching the column
// order Days writes. FirstRow and LastRow are 1-based and inclusive, so Settings(1, 48) covers 48
// grid rows.
TImportSettings Settings(int aFirst, int aLast, int aHourUnit = huOneTo24) {
    TImportSettings s;
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G"};
    for (int f = 0; f <= ifHourlyPrecipitation; ++f)
        s.Fields[f].Column = letters[f];
    s.Fields[ifHour].Unit = aHourUnit;
    s.FirstRow = aFirst;
    s.LastRow = aLast;
    // These station values come back in the header written by the import: the name is upper-cased
    // and the longitude reads back as west.
    s.Station = {"23234", "San Francisco", "ca", -8, true, 37, 37, true, 122, 23, 5};
    return s;
}

// Hours from a day's start: rows of one station with a direction and speed that tell the rows apart.
TGrid Days(int aYear, int aMonth, int aDay, int aDays, int aFirstHour) {
    // With aFirstHour 0 the hours are 0 to 23, and with 1 they are 1 to 24. Direction 10*(h+1)
    // runs from 10 to 240 and speed is h%10 plus ".5", so the row of hour 0 has 10 and 0.5. The
    // day is aDay + d, with no month rollover.
    TGrid g;
    for (int d = 0; d < aDays; ++d)
        for (int h = 0; h < 24; ++h)
            g.push_back({std::to_string(aYear), std::to_string(aMonth), std::to_string(aDay + d),
                         std::to_string(h + aFirstHour), std::to_string(10 * (h + 1)),
                         std::to_string(h % 10) + ".5", "0"});
    return g;
}

// Returns the exception text, or "(no error)" as a string the cases can expect like any message;
// only std::exception is caught.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

struct Read {
    int year, month, day, hour, direction;
    double speed;
};

// With IsRain set, the value taken for a row follows its precipitation, as the rain check below
// shows: the row with precipitation 7 reads back as 7.
std::vector<Read> ReadBack(const fs::path& p, bool aRain = false) {
    auto reader = CreateReader<TSAMSONWReader>(p.string());
    reader->IsRain = aRain;
    std::vector<Read> out;
    reader->SetProcessing([&](std::span<const std::int32_t> i, std::span<const double> f,
                              std::span<const std::string>) { out.push_back({i[0], i[1], i[2], i[3], i[4], i[5] ? f[2] : f[0]}); });
    reader->Execute();
    return out;
}

} // namespace

// Each case breaks one thing and expects its exact message. The good grid has hour 0, which is
// invalid under the default 01-to-24 unit, so the first three cases also show that column checks
// come before any hour is looked at.
TEST(ImportChecks, MessagesInTheirOrder) {
    struct Case {
        const char* what;
        std::function<void(TImportSettings&)> change;
        TGrid sheet;
        const char* message;
    };
    // Two days of hours 0 to 23, or 48 rows.
    const TGrid good = Days(1990, 1, 1, 2, 0);
    const Case cases[] = {
        {"letters beyond the content", [](TImportSettings& s) { s.Fields[ifWindSpeed].Column = "H"; }, good,
         "Column 'H' of your Excel File does not contain valid data."},
        {"no hour column", [](TImportSettings& s) { s.Fields[ifHour].Column.clear(); }, good,
         "Please specify column containing Hour of data file."},
        {"same letters twice", [](TImportSettings& s) { s.Fields[ifWindSpeed].Column = "e"; }, good,
         "Excel Column 'E' was specified\rfor more than one data field."},
        {"first hour not a number", [](TImportSettings& s) { s.FirstRow = 1; },
         TGrid{{"Year", "Month", "Day", "Hour", "", "", ""}, good[0]},
         "First Row to Import \"1\" does not contain valid Hour \"Hour\".\r\rPlease verify if you correctly "
         "specified the first row to import and/or columns were assigned properly.\r\rCell D1 of the sheet."},
        {"hours 1, 3, 4", [](TImportSettings& s) {},
         TGrid{{"90", "1", "1", "1"}, {"90", "1", "1", "3"}, {"90", "1", "1", "4"}},
         "Non-sequential hours detected.\r\rCells D1 to D2 of the sheet."},
        {"hour 0 with 01 to 24", [](TImportSettings& s) {}, TGrid{{"90", "1", "1", "23"}, {"90", "1", "1", "0"}},
         "Invalid Hours. Please make sure\ryou specified correct column or\runit for hour (00 to 23 or 01 to 24)."
         "\r\rCell D2 of the sheet."},
        {"hour 24 with 00 to 23", [](TImportSettings& s) { s.Fields[ifHour].Unit = huZeroTo23; },
         TGrid{{"90", "1", "1", "23"}, {"90", "1", "1", "24"}},
         "Invalid Hours. Please make sure\ryou specified correct column or\runit for hour (00 to 23 or 01 to 24)."
         "\r\rCell D2 of the sheet."},
        {"hours 23, 0, 1 follow each other", [](TImportSettings& s) { s.Fields[ifHour].Unit = huZeroTo23; },
         TGrid{{"90", "1", "1", "23", "1", "1", "1"}, {"90", "1", "2", "0"}, {"90", "1", "2", "1"}}, "(no error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LastRow is the grid size, so every row of the case is checked.
        TImportSettings s = Settings(1, int(c.sheet.size()));
        c.change(s);
        TWorkSheet sheet = Sheet(c.sheet);
        sheet.Reserve(1, 7); // seven columns with content
        EXPECT_EQ(ErrorOf([&] { CheckImportSettings(sheet, s); }), c.message);
    }
}

// Hours 00 to 23 become hours 1 to 24. The row of 2 January 00 is written as 1 January hour 24,
// and the file ends with a closing record for 2 January 24 with direction 999 and speed 9999.,
// giving 48 data lines in all.
TEST(ImportWorker, ZeroTo23GivesHours1To24WithAClosingRecord) {
    TempDir dir;
    const fs::path out = fs::path(dir.Put("out.sam", "")).string();
    const TWorkSheet sheet = Sheet(Days(1990, 1, 1, 2, 0));
    TImportSettings s = Settings(1, 48, huZeroTo23);
    CheckImportSettings(sheet, s);
    TImportExcel2SamsonObject worker(sheet, s, out);
    std::vector<int> progress;
    // Step events push their value, and every other event pushes -1-p. The expectations therefore
    // read: the first event is of kind 0, the last of kind 2, and the last step reports 100.
    worker.Execute([&](TImportProgress p, int v) { progress.push_back(p == ipStep ? v : -1 - p); });
    const auto lines = DataLines(out);
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(Cols(lines.front(), 1, 12), " 90  1  1  1");
    EXPECT_EQ(Cols(lines[22], 1, 12), " 90  1  1 23");
    EXPECT_EQ(Cols(lines[23], 1, 12), " 90  1  1 24"); // the row of 2 January 00
    EXPECT_EQ(Cols(lines[23], 76, 85), "  10   0.5");
    EXPECT_EQ(Cols(lines.back(), 1, 12), " 90  1  2 24");
    EXPECT_EQ(Cols(lines.back(), 76, 85), " 999 9999.");
    EXPECT_EQ(worker.Preview().size(), 48u);
    EXPECT_EQ(worker.Preview().back().PKey, 49);
    EXPECT_EQ(progress.front(), -1);
    EXPECT_EQ(progress.back(), -3);
    EXPECT_EQ(progress[progress.size() - 2], 100);
}

// With 00 to 23, each two-row case gives one data line and a closing line one hour after the last
// row. That closing hour rolls into a new day when needed: 2000-01-01 00 is 1999-12-31 hour 24, so
// the close is " 00  1  1  1". In 1948, February has a 29th.
TEST(ImportWorker, ClosingRecordAcrossTheYear) {
    struct Case {
        TGrid rows;
        const char* closing;
    };
    const Case cases[] = {
        {{{"1999", "12", "31", "22"}, {"1999", "12", "31", "23"}}, " 99 12 31 24"},
        {{{"1999", "12", "31", "23"}, {"2000", "1", "1", "0"}}, " 00  1  1  1"},
        {{{"48", "2", "28", "23"}, {"48", "2", "29", "0"}}, " 48  2 29  1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const fs::path out = dir.Put("y.sam", "");
        const TWorkSheet sheet = Sheet(c.rows);
        TImportExcel2SamsonObject w(sheet, Settings(1, 2, huZeroTo23), out);
        w.Execute();
        const auto lines = DataLines(out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(Cols(lines.back(), 1, 12), c.closing);
    }
}

// Speeds become m/s with one decimal and precipitation becomes hundredths of an inch, rounded half
// to even. For example, 2.54 mm is 0.1 in, written as 10, and 10 mph is 4.47 m/s, written as 4.5.
// Blanks, non-numbers and the missing indicator give 999, 9999. or a blank precipitation.
TEST(ImportWorker, UnitsMissingValuesAndDefaults) {
    struct Case {
        int speedUnit, precipitationUnit;
        std::string direction, speed, precipitation;
        const char* missing; // the missing indicator of every field
        const char* written; // columns 76-85 and 131-137
    };
    const Case cases[] = {
        {suMetresPerSecond, puMillimetres, "250", "5.14", "2.54", "", " 250   5.1     10"},
        {suKnots, puInches, "90.5", "10", "0.125", "", "  90   5.1     12"}, // 90.5 and 12.5 to even
        {suMph, puInches, "91.5", "10", "0.375", "", "  92   4.5     38"},
        {suKmh, puInches, "0", "36", "0.05", "", "   0  10.0      5"}, // 0.05 shows as "0" but is 5
        {suMetresPerSecond, puHundredthsOfInches, "", "calm", "", "", " 999 9999.       "},
        {suKnots, puHundredthsOfInches, "999", "999", "999", "999", " 999 9999.       "},
        {suMetresPerSecond, puHundredthsOfInches, "x", "4", "M", "M", " 999   4.0       "},
        {suMetresPerSecond, puInches, "4.5", "4.5", "0.045", "4.5", " 999 9999.      4"}, // "4.5" is missing
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TImportSettings s = Settings(1, 1);
        s.Fields[ifWindSpeed].Unit = c.speedUnit;
        s.Fields[ifHourlyPrecipitation].Unit = c.precipitationUnit;
        for (auto& f : s.Fields)
            f.MissingIndicator = c.missing;
        const fs::path out = dir.Put("u.sam", "");
        const TWorkSheet sheet = Sheet({{"2001", "7", "4", "12", c.direction, c.speed, c.precipitation}});
        TImportExcel2SamsonObject w(sheet, s, out);
        w.Execute();
        const auto lines = DataLines(out);
        ASSERT_EQ(lines.size(), 1u);
        const std::string& l = lines[0];
        EXPECT_EQ(Cols(l, 76, 85) + Cols(l, 131, 137), c.written);
        // No temperature column is mapped, so columns 55 to 60 hold the missing temperature.
        EXPECT_EQ(Cols(l, 55, 60), " 9999."); // temperature, absent
        if (std::string(c.written).substr(10).find_first_not_of(' ') == std::string::npos)
            EXPECT_EQ(l.size(), 144u) << "seven blanks of the default and seven of the flag";
    }
}

// Each row the file cannot hold makes Execute throw, with a message naming the cell or sheet row.
// Afterwards the existing output file is still byte-for-byte the earlier content.
TEST(ImportWorker, RowsTheFileCannotTakeStopTheImportAndKeepTheOldFile) {
    struct Case {
        TGrid rows;
        const char* message;
    };
    const Case cases[] = {
        {{{"1949", "1", "1", "1"}}, "year is either not [0..99] or [1950..2049].\r\rRow 1 of the sheet."},
        {{{"1990", "1", "1", "1"}, {"", "1", "1", "2"}}, "Missing year value at cell \"A2\""},
        {{{"1990", "1", "1", "1.5"}}, "Incorrect hour value (1.5) at cell \"D1\""},
        {{{"1990", "13", "1", "1"}}, "Incorrect month value (13) at cell \"B1\""},
        {{{"1990", "2", "29", "1"}}, "Incorrect day value (29) at cell \"C1\""},
        {{{"1990", "1", "1", "1", "1000"}},
         "Value 1000 is too wide for columns 76-79 of a SAMSON data line.\r\rRow 1 of the sheet."},
        {{{"1990", "1", "1", "1", "1", "12345"}},
         "Value 12345.0 is too wide for columns 80-85 of a SAMSON data line.\r\rRow 1 of the sheet."},
    };
    TempDir dir;
    // The file has "\r\n" on purpose, so that FileText can detect any rewrite, even one of the
    // same text.
    const fs::path out = dir.Put("keep.sam", "the file of an earlier import\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const TWorkSheet sheet = Sheet(c.rows);
        TImportExcel2SamsonObject w(sheet, Settings(1, int(c.rows.size())), out);
        EXPECT_EQ(ErrorOf([&] { w.Execute(); }), c.message);
        EXPECT_EQ(FileText(out), "the file of an earlier import\r\n");
    }
    // The years 2049 and 49 are both written as 49.
    const TWorkSheet sheet = Sheet({{"2049", "1", "1", "1"}, {"49", "1", "1", "2"}});
    TImportExcel2SamsonObject w(sheet, Settings(1, 2), out);
    w.Execute();
    const auto lines = DataLines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Cols(lines[0], 1, 3) + Cols(lines[1], 1, 3), " 49 49");
}

// Runs from Dec 31 1950 hours 1 to 24, through a 1951 row with precipitation 7 (index 24), to 2049
// Dec 31 hour 24: both ends of the 1950-to-2049 year window.
TEST(ImportWorker, WrittenFileReadsBackThroughTheSamsonReader) {
    TempDir dir;
    TGrid g = Days(1950, 12, 31, 1, 1);
    g.push_back({"1951", "1", "1", "1", "360", "0", "7"});
    g.push_back({"2049", "12", "31", "24", "5", "12.3", "0"});
    const fs::path out = dir.Put("round.sam", "");
    TImportSettings s = Settings(1, int(g.size()));
    // Hundredths of an inch are written unchanged, so the 7 of row 24 reads back as exactly 7.
    s.Fields[ifHourlyPrecipitation].Unit = puHundredthsOfInches;
    const TWorkSheet sheet = Sheet(g);
    TImportExcel2SamsonObject w(sheet, s, out);
    w.Execute();

    auto reader = CreateReader<TSAMSONWReader>(out.string());
    EXPECT_EQ(reader->StationID, "23234");
    EXPECT_NEAR(reader->Latitude, 37 + 37 / 60.0, 1e-9);
    // 37°37' north and 122°23' west read back as decimal degrees, with west negative.
    EXPECT_NEAR(reader->Longitude, -(122 + 23 / 60.0), 1e-9);
    EXPECT_EQ(reader->Year, 1950);
    EXPECT_NE(FileText(out).find("~23234 SAN FRANCISCO          CA  -8  N37 37  W122 23     5\r\n"),
              std::string::npos);

    const auto wind = ReadBack(out);
    ASSERT_EQ(wind.size(), g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        SCOPED_TRACE(i);
        const int hour = std::stoi(g[i][3]);
        EXPECT_EQ(wind[i].year, std::stoi(g[i][0]));
        EXPECT_EQ(wind[i].month, std::stoi(g[i][1]));
        EXPECT_EQ(wind[i].day, std::stoi(g[i][2]));
        EXPECT_EQ(wind[i].hour, hour); // hour 24 stays the day's last hour
        EXPECT_EQ(wind[i].direction, std::stoi(g[i][4]));
        // The tolerance of 0.05 covers speeds written with one decimal.
        EXPECT_NEAR(wind[i].speed, std::stod(g[i][5]), 0.05);
    }
    const auto rain = ReadBack(out, true);
    ASSERT_EQ(rain.size(), g.size());
    EXPECT_EQ(rain[24].speed, 7);
}

// The same week is written as CSV, ODS, SpreadsheetML, XLS and, where the writer succeeds, XLSX.
// Row 1 is a header, so import starts at row 2, and each book's SAMSON file must equal the first
// one byte for byte.
TEST(ImportWorker, EveryBookKindGivesTheSameFile) {
    TGrid g = {{"Year", "Month", "Day", "Hour", "Direction", "Speed (knots)", "Rain (mm)"}};
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            g.push_back({"2021", "3", std::to_string(d + 1), std::to_string(h), std::to_string((d * 24 + h) * 7 % 360),
                         h == 5 ? "calm" : std::to_string(h % 9) + "." + std::to_string(d), h == 7 ? "0.3" : "0"});
    TempDir dir;
    const fs::path base = fs::path(dir.Put("x", "")).parent_path();
    std::vector<fs::path> books = {base / "week.csv", base / "week.ods", base / "week.xml", base / "week.xls"};
    WriteCsv(books[0], g);
    WriteOds(books[1], g);
    WriteSpreadsheetML(books[2], g);
    WriteXls(books[3], g);
    if (WriteXlsx(base / "week.xlsx", g))
        books.push_back(base / "week.xlsx");
    std::string first;
    for (const fs::path& book : books) {
        SCOPED_TRACE(book.filename().string());
        const TWorkSheet sheet = LoadFirstSheet(book);
        // ContentRowCount gives the last row with content, which is 169 here: the header plus 7
        // days of 24 hours.
        TImportSettings s = Settings(2, sheet.ContentRowCount(), huZeroTo23);
        s.Fields[ifWindSpeed].Unit = suKnots;
        s.Fields[ifHourlyPrecipitation].Unit = puMillimetres;
        CheckImportSettings(sheet, s);
        const fs::path out = base / (book.filename().string() + ".sam");
        TImportExcel2SamsonObject(sheet, s, out).Execute();
        const std::string text = FileText(out);
        EXPECT_EQ(DataLines(out).size(), 7u * 24);
        if (first.empty())
            first = text;
        EXPECT_EQ(text, first);
    }
}

namespace {
// Time stamps in column A, direction in B, speed in C.
TImportSettings StampSettings(int aFirst, int aLast) {
    // All columns are cleared first, so only the time stamp, direction and speed are mapped, and
    // precipitation is not imported.
    TImportSettings s = Settings(aFirst, aLast);
    for (auto& f : s.Fields)
        f.Column.clear();
    s.Fields[ifDateTime].Column = "A";
    s.Fields[ifWindDirection].Column = "B";
    s.Fields[ifWindSpeed].Column = "C";
    return s;
}
} // namespace

// One time-stamp cell gives year, month, day and hour: hh:00 is hour hh of its day, 00:00 hour 24 of the day
// before; as a date-time cell or as a text.
TEST(ImportWorker, TimeStampsGiveDateAndHour) {
    struct Case {
        const char* what;
        std::vector<std::string> texts; // empty: date-time cells of 2010-01-01 01:00 on
        std::vector<std::string> dates; // year, month, day and hour of each line
    };
    const Case cases[] = {
        {"date-time cells", {}, {" 10  1  1  1", " 10  1  1  2", " 10  1  1  3", " 10  1  1 24", " 10  1  2  1"}},
        {"texts across the year",
         {"2010-12-31 22:00", "2010-12-31T23:00:00", "2011-01-01 00:00", "2011-01-01 01:00:00", "2011-01-01 02:00"},
         {" 10 12 31 22", " 10 12 31 23", " 10 12 31 24", " 11  1  1  1", " 11  1  1  2"}},
        {"24:00 is the end of its own day", {"2012-02-29 23:00", "2012-02-29 24:00", "2012-03-01 01:00"},
         {" 12  2 29 23", " 12  2 29 24", " 12  3  1  1"}},
    };
    TempDir dir;
    const fs::path out = dir.Folder() / "stamps.sam";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWorkSheet sheet;
        const int rows = c.texts.empty() ? 5 : int(c.texts.size());
        for (int r = 0; r < rows; ++r) {
            if (c.texts.empty())
                sheet.SetNumber(r, 0, 40179 + (r < 3 ? r + 1 : r + 21) / 24.0, "yyyy-mm-dd hh:mm");
            else
                sheet.SetString(r, 0, c.texts[r]);
            sheet.SetNumber(r, 1, 10 * (r + 1));
            sheet.SetNumber(r, 2, 4.5);
        }
        const TImportSettings s = StampSettings(1, rows);
        CheckImportSettings(sheet, s);
        TImportExcel2SamsonObject w(sheet, s, out);
        w.Execute();
        const auto lines = DataLines(out);
        ASSERT_EQ(lines.size(), c.dates.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(Cols(lines[i], 1, 12), c.dates[i]);
            // Direction 10*(i+1) is right-aligned in four columns: "  10" up to " 50".
            EXPECT_EQ(Cols(lines[i], 76, 79), (i + 1 < 10 ? "  " : " ") + std::to_string(10 * (i + 1)));
        }
    }
}

TEST(ImportWorker, TimeStampsThatAreNoHourNameTheirCell) {
    struct Case {
        std::vector<std::string> texts;
        const char* message;
    };
    const Case cases[] = {
        {{"2010-01-01 01:00", "2010-01-01 02:30"},
         "Minutes other than 00 in the date-time value (2010-01-01 02:30) at cell \"A2\""},
        {{"2010-01-01 01:00", "2010-02-30 02:00"}, "Incorrect date-time value (2010-02-30 02:00) at cell \"A2\""},
        {{"2010-01-01 01:00", "13:00"}, "Incorrect date-time value (13:00) at cell \"A2\""},
        {{"2010-01-01 01:00", ""}, "Missing date-time value at cell \"A2\""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TWorkSheet sheet;
        for (int r = 0; r < int(c.texts.size()); ++r) {
            sheet.SetString(r, 0, c.texts[r]);
            sheet.SetNumber(r, 2, 1);
        }
        // The worker is run without CheckImportSettings, so each time-stamp error comes from
        // Execute and names the row's cell, here A2.
        TImportExcel2SamsonObject w(sheet, StampSettings(1, int(c.texts.size())), dir.Folder() / "x.sam");
        EXPECT_EQ(ErrorOf([&] { w.Execute(); }), c.message);
    }
    // A time stamp stands for the four date columns, not beside them.
    TWorkSheet sheet;
    sheet.SetString(0, 0, "2010-01-01 01:00");
    sheet.SetNumber(0, 3, 1);
    TImportSettings s = StampSettings(1, 1);
    // Mapping an hour column next to the date-time column is refused by the check.
    s.Fields[ifHour].Column = "D";
    EXPECT_EQ(ErrorOf([&] { CheckImportSettings(sheet, s); }),
              "The Date and Time column gives year, month, day and hour:\rplease leave the Year, Month, Day and Hour "
              "columns empty.");
}

// Date cells in the date columns give their year, month or day; time cells in the hour column their hour.
TEST(ImportWorker, DateAndTimeCellsInTheDateColumns) {
    TWorkSheet sheet;
    for (int r = 0; r < 3; ++r) {
        // The year comes from a date cell formatted yyyy-mm-dd, the month is a plain number, and
        // the day comes from the same date shown as "d".
        sheet.SetNumber(r, 0, 43891, "yyyy-mm-dd"); // 2020-03-01
        sheet.SetNumber(r, 1, 3);
        sheet.SetNumber(r, 2, 43891, "d");
        // Time fractions (13+r)/24 give hours 13, 14 and 15, within the default 01-to-24 unit.
        sheet.SetNumber(r, 3, (13 + r) / 24.0, "hh:mm");
        sheet.SetNumber(r, 4, 200);
        sheet.SetNumber(r, 5, 3.5);
        sheet.SetNumber(r, 6, 0);
    }
    const TImportSettings s = Settings(1, 3);
    EXPECT_EQ(ErrorOf([&] { CheckImportSettings(sheet, s); }), "(no error)");
    TempDir dir;
    TImportExcel2SamsonObject w(sheet, s, dir.Folder() / "d.sam");
    w.Execute();
    const auto lines = DataLines(dir.Folder() / "d.sam");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Cols(lines[0], 1, 12), " 20  3  1 13");
    EXPECT_EQ(Cols(lines[2], 1, 12), " 20  3  1 15");
    // A time that is not on the hour is refused with its cell.
    sheet.SetNumber(1, 3, 14.5 / 24, "hh:mm");
    // 14.5/24 is 14:30, so the worker refuses the cell in sheet row 2.
    TImportExcel2SamsonObject half(sheet, s, dir.Folder() / "d.sam");
    EXPECT_EQ(ErrorOf([&] { half.Execute(); }), "Minutes other than 00 in the hour value (14:30) at cell \"D2\"");
}

// A check that finds a wrong hour names the cell, also far below the first row.
TEST(ImportChecks, AWrongHourNamesItsCell) {
    TGrid g = Days(1990, 1, 1, 3, 1);
    // Grid index 59 is sheet row 60, inside the checked rows 41 to 72, so the message must name
    // D60 rather than a cell near the first row.
    g[59][3] = "7a";
    const TWorkSheet sheet = Sheet(g);
    const TImportSettings s = Settings(41, 72);
    EXPECT_EQ(ErrorOf([&] { CheckImportSettings(sheet, s); }),
              "Invalid Hours. Please make sure\ryou specified correct column or\runit for hour (00 to 23 or 01 to 24)."
              "\r\rCell D60 of the sheet.");
}
