#include "WindowTestFixture.h"

#include "mainwindow/CompletenessView.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class CompletenessViewTest : public TWindowTest {
protected:
    void TearDown() override {
        TCompletenessCommands::SetViewHook({});
        TWindowTest::TearDown();
    }
    // The synthetic year without the hours of aMonth.
    std::string WithoutMonth(const std::string& aName, int aMonth) {
        const std::string path = Synthetic(aName);
        std::istringstream in(TempDir::Read(path));
        std::string kept, line;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, " 90 %2d ", aMonth);
        while (std::getline(in, line))
            if (line.rfind(prefix, 0) != 0)
                kept += line + "\n";
        TempDir::Write(path, kept);
        return path;
    }
};

} // namespace

// The view shows the rows of the report; a period below the threshold stands out in bold on a tint, and a
// lower threshold lets it pass.
TEST_F(CompletenessViewTest, PeriodsBelowTheThresholdStandOut) {
    TKavrelTable w;
    AddThroughDialog(w, WithoutMonth("cut.sam", 6));
    ASSERT_EQ(w.Run().Files().size(), 1u);
    TCompletenessCommands* commands = w.CompletenessCommands();
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(commands->CompletenessAction()->isEnabled());

    bool shown = false;
    TCompletenessCommands::SetViewHook([&](TCompletenessView& view) {
        shown = true;
        QTableWidget* t = view.Table();
        ASSERT_EQ(t->rowCount(), 16);
        int june = -1, july = -1;
        for (int r = 0; r < t->rowCount(); ++r) {
            june = t->item(r, 0)->text() == "1990-06" ? r : june;
            july = t->item(r, 0)->text() == "1990-07" ? r : july;
        }
        ASSERT_GE(june, 0);
        EXPECT_EQ(t->item(june, 1)->text(), "720");
        EXPECT_EQ(t->item(june, 3)->text(), "0");
        EXPECT_EQ(t->item(june, 6)->text(), "no");
        EXPECT_TRUE(t->item(june, 0)->font().bold());
        EXPECT_NE(t->item(june, 0)->background().color(), t->item(july, 0)->background().color());
        EXPECT_FALSE(t->item(july, 0)->font().bold());
        EXPECT_TRUE(view.Notes()->toPlainText().contains("1990-06-01 01 to 1990-06-30 24: 720 hours"));

        view.SetThreshold(0);
        EXPECT_EQ(view.Table()->item(june, 6)->text(), "yes");

        // Printed: the same rows on paper.
        const QString pdf = QString::fromStdString(fRoot + "complete.pdf");
        view.Print(pdf);
        const std::string text = PdfText(pdf.toStdString());
        if (!text.empty()) {
            EXPECT_NE(text.find("Data Completeness"), std::string::npos);
            EXPECT_NE(text.find("1990-06"), std::string::npos);
            EXPECT_NE(text.find("1990 Q4"), std::string::npos);
        }
    });
    commands->CompletenessAction()->trigger();
    EXPECT_TRUE(shown);
}

// Two files of the same hours and of two stations: said below the file list, and gone with Clear All.
TEST_F(CompletenessViewTest, TheFileListSaysWhatWasReadTwice) {
    TKavrelTable w;
    w.show();
    AddThroughDialog(w, Synthetic("a.sam"));
    EXPECT_TRUE(w.FileWarningsLabel()->isHidden());
    AddThroughDialog(w, WithoutMonth("b.sam", 2));
    ASSERT_EQ(w.Run().Files().size(), 2u);
    EXPECT_FALSE(w.FileWarningsLabel()->isHidden());
    EXPECT_TRUE(w.FileWarningsLabel()->text().contains("read twice"))
        << w.FileWarningsLabel()->text().toStdString();
    EXPECT_TRUE(w.FileWarningsLabel()->text().contains(QString::fromStdString(fRoot + "b.sam")));
    w.btnClearClick(false);
    EXPECT_TRUE(w.FileWarningsLabel()->isHidden());
}

// The export writes a row per hour of the table's total, and leaves the figures as they were.
TEST_F(CompletenessViewTest, ExportHoursListsTheHoursOfTheTables) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("year.sam"));
    const QString total = w.SummaryText(QStringLiteral("Total No. of Hours:"));
    const std::string file = fRoot + "hours.csv";
    ChosenFile = file;
    w.CompletenessCommands()->ExportHoursAction()->trigger();
    std::ifstream in(file);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_EQ(lines, 8760 + 1);
    EXPECT_EQ(w.SummaryText(QStringLiteral("Total No. of Hours:")), total);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}
