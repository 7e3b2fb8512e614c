#include "mainwindow/ErrorWindow.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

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
