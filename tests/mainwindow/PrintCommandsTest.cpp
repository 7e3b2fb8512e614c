// File > Print of the real main window, printed to PDF files through Qt's PDF printer.
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/WindowTestFixture.h"
#include "mainwindow/MessageBoxes.h"
#include "mainwindow/PrintCommands.h"
#include "engine/kvrWindClasses.h"
#include "readers/SamsonSynthetic.h"
#include "services/AppPath.h"
#include "stations/MetStatDM.h"
#include "support/PdfText.h"

#include <QAction>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class PrintCommandsTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        fMet = fRoot + "station.sam";
        WriteSyntheticSamson(fMet);
    }
    void TearDown() override {
        SetPrintDialogHook({});
        TWindowTest::TearDown();
    }
    std::string fMet;
};

} // namespace

TEST_F(PrintCommandsTest, CommandsFollowTheFileList) {
    TKavrelTable w;
    TPrintCommands& print = *w.PrintCommands();
    const QList<QAction*> actions = {print.FrequencyReportAction(), print.DateRangeReportAction(),
                                     print.WindRoseAction(), print.GraphAction()};
    for (QAction* a : actions)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    for (QAction* a : actions)
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    w.btnClearClick(false);
    for (QAction* a : actions)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(PrintCommandsTest, EachCommandPrintsItsPagesToAPdfFile) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TKavrelTable w;
    ASSERT_TRUE(w.AddMetFile(QString::fromStdString(fMet)));
    TPrintCommands& print = *w.PrintCommands();
    const struct {
        QAction* Action;
        const char* File;
        std::vector<std::string> Texts;
    } cases[] = {
        {print.FrequencyReportAction(), "frequency.pdf", {"(Count)", "(Normalized)", "Start Date: 1990-01-01", "\f"}},
        {print.DateRangeReportAction(), "dates.pdf", {"Date Range Report", "Time Range: 00:00 - 23:00", "Dec"}},
        {print.WindRoseAction(), "rose.pdf", {"WIND ROSE PLOT:", "DATA PERIOD:", "End Date: 1990-12-31", "hrs."}},
        {print.GraphAction(), "graph.pdf", {"Wind Class Frequency Distribution", "Tamsel Software"}},
    };
    for (const auto& c : cases) {
        const QString file = fTemp.path() + "/" + c.File;
        bool asked = false;
        SetPrintDialogHook([&](QPrinter& printer) {
            asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        c.Action->trigger();
        EXPECT_TRUE(asked) << c.File;
        const std::string text = PdfText(file.toStdString());
        for (const std::string& t : c.Texts)
            EXPECT_NE(text.find(t), std::string::npos) << c.File << ": " << t << "\n" << text;
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();

    // A printer that cannot start is reported, not passed on; Cancel prints nothing.
    SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/no/such/folder/out.pdf"));
        return true;
    });
    print.WindRoseAction()->trigger();
    ASSERT_EQ(Messages.size(), 1);
    SetPrintDialogHook([](QPrinter&) { return false; });
    print.GraphAction()->trigger();
    EXPECT_EQ(Messages.size(), 1);
}
