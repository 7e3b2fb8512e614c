#include "mainwindow/ErrorWindow.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

#include <zlib.h>

TEST(ErrorWindow, LoadsNumberedLinesAndJumpsBetweenErrorLines) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/met.txt";
    {
        std::ofstream out(file);
        for (int i = 1; i <= 450; ++i)
            out << "line\t" << i << "\r\n";
    }
    TErrorWindow w;
    w.LoadFile(file);
    EXPECT_EQ(w.RowCount(), 450);
    EXPECT_EQ(w.LineText(0), "line 1"); // tab shown as one blank, line end dropped
    w.AddError(12, "Wind speed error");
    w.AddError(40, "");
    w.SetAppearaence();
    EXPECT_EQ(w.CurrentRow(), 11); // the first error line
    EXPECT_TRUE(w.IsErrorRow(11));
    EXPECT_FALSE(w.IsErrorRow(12));
    EXPECT_EQ(w.ShownError(), "Wind speed error");

    w.btnNextClick();
    EXPECT_EQ(w.CurrentRow(), 39);
    EXPECT_FALSE(w.NextButton()->isEnabled());
    EXPECT_TRUE(w.PrevButton()->isEnabled());
    EXPECT_EQ(w.ShownError(), ""); // an error line without a message hides the panel
    w.btnPrevClick();
    EXPECT_EQ(w.CurrentRow(), 11);
    EXPECT_FALSE(w.PrevButton()->isEnabled());
    w.btnPrevClick(); // nothing before
    EXPECT_EQ(w.CurrentRow(), 11);
}

TEST(ErrorWindow, FilesRunOnAndAMissingFileRaises) {
    QTemporaryDir dir;
    const std::string a = dir.path().toStdString() + "/a.txt", b = dir.path().toStdString() + "/b.txt";
    std::ofstream(a) << "a1\na2\n";
    std::ofstream(b) << "b1\n";
    TErrorWindow w;
    w.LoadFiles({a, b});
    EXPECT_EQ(w.RowCount(), 3);
    EXPECT_EQ(w.LineText(2), "b1");
    EXPECT_ANY_THROW(w.LoadFile(dir.path().toStdString() + "/none.txt"));
}

TEST(ErrorWindow, LongLinesScrollSidewaysToTheirEnd) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/long.txt";
    const QString longLine = QString(300, QLatin1Char('0')) + QStringLiteral(" 9999");
    const QString shortLine = QString(100, QLatin1Char('1'));
    {
        std::ofstream out(file);
        out << shortLine.toStdString() << "\n" << longLine.toStdString() << "\n";
    }
    TErrorWindow w;
    w.LoadFile(file);
    w.AddError(2, "Missing wind speed");
    w.SetAppearaence();
    w.show();
    QTableView* grid = w.Grid();
    const int needed = grid->fontMetrics().horizontalAdvance(longLine);
    // The line column holds the whole line, and scrolling right brings its end into view.
    EXPECT_GE(grid->columnWidth(1), needed);
    QScrollBar* bar = grid->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    EXPECT_LE(grid->columnViewportPosition(1) + grid->columnWidth(1), grid->viewport()->width());
    // The window opened wider than its old 720 pixels to show more of the line, as far as the screen allows.
    const int screenWidth = w.screen()->availableGeometry().width();
    EXPECT_GE(w.width(), std::min(screenWidth * 9 / 10, 900));
}

TEST(ErrorWindow, CompressedMetFileShowsItsInflatedLines) {
    QTemporaryDir dir;
    const std::string plain = dir.path().toStdString() + "/met.dat";
    const std::string packed = plain + ".gz";
    const std::string text = "1387490010101020180 504510 8\r\n1387490010102990180 504510 8\r\n"
                             "1387490010103020180 504510 8\r\n";
    std::ofstream(plain, std::ios::binary) << text;
    gzFile gz = gzopen(packed.c_str(), "wb");
    ASSERT_TRUE(gz);
    gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
    gzclose(gz);

    TErrorWindow shown, expected;
    shown.LoadFile(packed);
    expected.LoadFile(plain);
    ASSERT_EQ(shown.RowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(shown.LineText(row), expected.LineText(row)) << "row " << row;
    shown.AddError(2, "Missing wind direction");
    shown.SetAppearaence();
    EXPECT_EQ(shown.CurrentRow(), 1);
    EXPECT_TRUE(shown.IsErrorRow(1));
    EXPECT_EQ(shown.LineText(1), "1387490010102990180 504510 8");

    // A damaged compressed file raises its reason instead of showing bytes.
    std::ofstream(dir.path().toStdString() + "/cut.gz", std::ios::binary) << std::string("\x1f\x8b\x08\x00", 4);
    TErrorWindow damaged;
    EXPECT_ANY_THROW(damaged.LoadFile(dir.path().toStdString() + "/cut.gz"));
}

// A hostile file cannot exhaust memory in the window: an endless line keeps its start and says how much was
// left out, and beyond the line bound the lines are counted (the total says how many were shown) while the
// errors of all lines are still listed.
TEST(ErrorWindow, HoldsABoundedPartOfAHostileFile) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/hostile.txt";
    const int lines = kErrorWindowLines + 10;
    {
        std::ofstream out(file, std::ios::binary);
        out << "first\n" << std::string(10 * 1000 * 1000, 'A') << "\n";
        const std::string rest = "x\n";
        for (int i = 3; i <= lines; ++i)
            out << rest;
    }
    TErrorWindow w;
    w.LoadFile(file);
    EXPECT_EQ(w.LineText(0), "first");
    const QString cut = w.LineText(1);
    EXPECT_EQ(cut.left(kErrorWindowLineChars), QString(kErrorWindowLineChars, QLatin1Char('A')));
    EXPECT_TRUE(cut.endsWith(QStringLiteral(" \u2026 (%1 more characters not shown)").arg(10 * 1000 * 1000 - kErrorWindowLineChars)))
        << cut.right(60).toStdString();
    EXPECT_EQ(w.RowCount(), kErrorWindowLines);
    EXPECT_EQ(w.TotalLines(), lines);
    w.AddError(2, "Line too long");
    w.AddError(lines, "Not a date");
    w.SetAppearaence();
    EXPECT_EQ(w.TotalText(), QStringLiteral("%1 (the first %2 shown)").arg(lines).arg(kErrorWindowLines));
    EXPECT_EQ(w.ErrorListTexts().last(), QStringLiteral("Line %1: Not a date").arg(lines));
    EXPECT_EQ(w.CurrentRow(), 1);
    w.btnNextClick(); // the error beyond the shown lines: nothing to select, nothing breaks
    EXPECT_EQ(w.ErrorListTexts().size(), 2);
}
