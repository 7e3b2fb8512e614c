// Drives the real main window: files in and out, options, the grids and figures they produce, the
// command line and the window settings.
#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/PeriodSplit.h"
#include "engine/kvrWindClasses.h"
#include "engine/ui/YearFilterFrame.h"
#include "graphics/RoseGrid.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/WindowTestFixture.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "mainwindow/RosePeriods.h"
#include "readers/SamsonSynthetic.h"
#include "reports/FrequencyTable.h"
#include "services/AppPath.h"
#include "stations/MetStatDM.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Drives a real TKavrelTable through the TWindowTest fixture: files are added with
// AddThroughDialog, the options are changed through the window's own widgets and slots, and the
// checks read back the file list, the count and distribution grids, the summary, the charts, the
// clipboard and QSettings. The fixture's Messages collects what the window reported, Answers holds
// the replies the tests want given to its questions, and the hooks (file dialog, HUSWO units form,
// bitmap width) stand in for the dialogs a user would answer. Several tests change global state
// such as GlobalWindDirections, so each test builds its own window and resets what it relies on.
const std::string kFixtures = KAVREL_FIXTURES;

using MainWindowTest = TWindowTest;

// Reads a grid cell as an integer. A cell that is not a number is reported with its coordinates,
// but as an EXPECT rather than an ASSERT, so the test goes on and QString::toInt's failure value
// of 0 is returned.
int CellInt(const TFrequencyGridWidget* g, int col, int row) {
    bool ok = false;
    const int v = g->CellText(col, row).toInt(&ok);
    EXPECT_TRUE(ok) << "cell (" << col << ", " << row << ") = " << g->CellText(col, row).toStdString();
    return v;
}

} // namespace

// Checks one added SAMSON file end to end: its row in the file list, the station field, the switch
// of units, the grid layout and the summary figures that must agree with the grid.
TEST_F(MainWindowTest, AddedFileFillsItsRowTheSummaryAndBothGrids) {
    TKavrelTable w;
    const std::string fixture = kFixtures + "/samson/station.sam";
    AddThroughDialog(w, fixture);
    EXPECT_EQ(DialogTitles, QStringList{"Specify Met Data File"});
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();

    const TMetFileGrid* files = w.FileGrid();
    ASSERT_EQ(files->rowCount(), 1);
    EXPECT_EQ(files->Cell(0, flcStation), "03812");
    EXPECT_EQ(files->Cell(0, flcPath).toStdString(), fixture);
    EXPECT_EQ(files->Cell(0, flcFormat), "SAMSON");
    const TMetFileEntry& entry = w.Run().Files().front();
    EXPECT_EQ(files->Cell(0, flcStartDate).toStdString(), entry.Span.StartDateText());
    EXPECT_EQ(files->Cell(0, flcEndDate).toStdString(), entry.Span.EndDateText());
    EXPECT_TRUE(files->Cell(0, flcStartDate).contains("1961"));
    EXPECT_TRUE(files->Cell(0, flcEndDate).contains("1962"));
    // The fixture holds bad lines (a bad month, missing speed and direction, a short line).
    EXPECT_GT(files->Cell(0, flcErrors).toInt(), 0);
    EXPECT_EQ(files->Cell(0, flcErrors).toInt(), entry.ErrorCount);
    EXPECT_EQ(w.StationIDField()->text(), "03812");

    // SAMSON files switch to m/s.
    EXPECT_TRUE(w.MetresButton()->isChecked());
    const TFrequencyGridWidget* count = w.CountGrid();
    const TFrequencyGridWidget* dist = w.DistributionGrid();
    EXPECT_EQ(count->CellText(1, 0), "Directions / Wind Classes (m/s)");
    // Column 1 holds the row labels, columns 2 to last-1 one wind class each and the last column
    // the row totals, so the width is the class count plus 3.
    EXPECT_EQ(count->columnCount(), CurrentWindClasses.Count + 3);
    // Row 0 is the caption, rows 1 to 36 the sectors, then four summary rows; the bottom one (36 +
    // 4) is the total read just below.
    EXPECT_EQ(count->GridRowCount(), 36 + 5);
    const int total = CellInt(count, count->columnCount() - 1, 36 + 4);
    // The bottom-right total includes the file's bad lines, so subtracting the file's ErrorCount
    // must give the records used.
    EXPECT_EQ(QString::number(total - w.Run().Files().front().ErrorCount),
              w.SummaryText("Total Records Used:"));
    EXPECT_EQ(w.SummaryText("Incomplete/Missing Records:"), files->Cell(0, flcErrors));
    // The distribution grid holds fractions in this mode, so its grand total reads 1.00.
    EXPECT_EQ(dist->CellText(dist->columnCount() - 1, 36 + 4), "1.00");
    EXPECT_TRUE(w.SaveReportsAction()->isEnabled());
}

TEST_F(MainWindowTest, GridsFollowTheSectorCountTheUnitTheOrientationAndThePercentMode) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("demo.sam"));
    TFrequencyGridWidget* count = w.CountGrid();
    TFrequencyGridWidget* dist = w.DistributionGrid();
    // Index of the row-total column, used as the right edge of the class columns throughout.
    const int last = count->columnCount() - 1;
    const int total = CellInt(count, last, 36 + 4);
    // The synthetic file must be large enough that the later per-sector comparisons are not
    // trivially zero.
    ASSERT_GT(total, 8000);

    // Sum of the sector rows + calms + missing is the total in every layout.
    auto checkSums = [&](int n) {
        ASSERT_EQ(count->GridRowCount(), n + 5);
        int rows = 0;
        for (int r = 1; r <= n; ++r) {
            int sum = 0;
            for (int c = 2; c < last; ++c)
                sum += CellInt(count, c, r);
            EXPECT_EQ(sum, CellInt(count, last, r)) << "row " << r;
            rows += sum;
        }
        EXPECT_EQ(rows, CellInt(count, last, n + 1));
        EXPECT_EQ(rows + CellInt(count, last, n + 2) + CellInt(count, last, n + 3),
                  CellInt(count, last, n + 4));
        EXPECT_EQ(CellInt(count, last, n + 4), total);
    };
    checkSums(36);

    QComboBox* dirs = w.WindDirList();
    dirs->setCurrentIndex(dirs->findText("8"));
    // Changing the combo alone does not recount; the click slot is what rebuilds
    // GlobalWindDirections and the grids.
    w.cbWindDirClick();
    EXPECT_EQ(GlobalWindDirections->Count(), 8);
    checkSums(8);
    // With 8 sectors each is 45 degrees wide and the first one is centred on north, so it spans
    // 337.5 to 22.5.
    EXPECT_EQ(count->CellText(1, 1), "337.5 - 22.5");

    // Direction labels stay; the flow vector moves the values by half the sectors.
    std::vector<int> from;
    for (int r = 1; r <= 8; ++r)
        from.push_back(CellInt(count, last, r));
    w.FlowVectorButton()->setChecked(true);
    w.OrientationClick();
    EXPECT_EQ(count->CellText(1, 1), "337.5 - 22.5");
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(CellInt(count, last, r), from[size_t((r - 1 + 4) % 8)]) << "row " << r;

    // The unit changes captions and speeds, not counts.
    const QString average = w.SummaryText("Average Wind Speed:");
    EXPECT_TRUE(average.endsWith(" m/s"));
    w.KnotsButton()->setChecked(true);
    w.UnitTypeClick();
    EXPECT_EQ(count->CellText(1, 0), "Directions / Wind Classes (Knots)");
    EXPECT_TRUE(w.SummaryText("Average Wind Speed:").endsWith(" Knots"));
    EXPECT_NEAR(w.SummaryText("Average Wind Speed:").split(' ').front().toDouble(),
                average.split(' ').front().toDouble() / 0.5144444444, 0.02);
    checkSums(8);

    // "% On" shows percentages; the cells are the normalized counts.
    const double fraction = dist->CellText(last, 1).toDouble();
    // Index 0 of the percent list is the "% On" mode, the opposite of the default index 1 checked
    // in the settings test.
    w.PercentList()->setCurrentIndex(0);
    w.cbModeChange();
    EXPECT_TRUE(w.Percents());
    EXPECT_NEAR(dist->CellText(last, 1).toDouble(), fraction * 100, 1e-3);
    EXPECT_EQ(dist->CellText(last, 0), "Total (%)");
    // Row 8 + 4 is the bottom total row at 8 sectors, so the whole distribution reads 100.00
    // percent.
    EXPECT_EQ(dist->CellText(last, 8 + 4), "100.00");
}

// An AKS statistics file with precipitation blocks shows the precipitation and dispersion lists
// and hides the stability list; each choice re-counts the records.
TEST_F(MainWindowTest, StatisticsFileCountsTheDispersionClassAndPrecipitationBlockChosen) {
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/aks/rain-blocks.aks");
    ASSERT_EQ(w.FileGrid()->rowCount(), 1) << Messages.join("|").toStdString();
    TOptionPanel* options = w.Options();
    QComboBox* blocks = options->PrecipitationList();
    QComboBox* classes = options->DispersionList();
    EXPECT_FALSE(blocks->isHidden());
    EXPECT_FALSE(classes->isHidden());
    EXPECT_TRUE(options->StabilityList()->isHidden());
    QStringList items;
    for (int i = 0; i < blocks->count(); ++i)
        items << blocks->itemText(i);
    EXPECT_EQ(items, QStringList({"0.0 - 0.1 mm/h", "0.1 - 1.0 mm/h", "1.0 - 10.0 mm/h", "Total"}));
    EXPECT_EQ(blocks->currentText(), "Total");

    // The user's choices one after the other, as the lists offer them; each is counted again, to the
    // figures kavrel gives for --precipitation and --dispersion-class.
    const int table = 9 * 21 + 54; // the counts of one precipitation block over all classes
    // Each step picks an item in one list and leaves the other list as the previous steps left it,
    // so the order matters: after "III1" the class stays III1 while the block changes. The first
    // step has no list and checks the state straight after adding.
    const struct {
        QComboBox* list;
        const char* item;
        int used;
        const char* caption;
    } steps[] = {
        {nullptr, nullptr, 6 * table, "Dispersion Class Total"},
        {blocks, "0.1 - 1.0 mm/h", 2 * table, "Dispersion Class Total"},
        {blocks, "Total", 6 * table, "Dispersion Class Total"},
        {classes, "III1", 6 * 36, "Dispersion Class III1"},
        {blocks, "1.0 - 10.0 mm/h", 3 * 36, "Dispersion Class III1"},
        {classes, "Total", 3 * table, "Dispersion Class Total"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item ? step.item : "as added");
        if (step.list) {
            const int index = step.list->findText(QString::fromLatin1(step.item));
            ASSERT_GE(index, 0);
            step.list->setCurrentIndex(index);
            // setCurrentIndex does not emit activated in Qt; the window reacts to activated, as it
            // would after a user's choice, so the signal is raised by hand.
            emit step.list->activated(index);
        }
        EXPECT_EQ(w.SummaryText("Total Records Used:").toInt(), step.used);
        EXPECT_TRUE(w.CountTab()->Caption().startsWith(QString::fromLatin1(step.caption)))
            << w.CountTab()->Caption().toStdString();
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

// Adding a file twice, removing with both answers, removing the last file and Clear All, with the
// grid total checked after each change.
TEST_F(MainWindowTest, DuplicateRemoveAndClearAll) {
    TKavrelTable w;
    const std::string a = Synthetic("a.sam", 1990), b = Synthetic("b.sam", 1992);
    AddThroughDialog(w, a);
    const int totalA = CellInt(w.CountGrid(), w.CountGrid()->columnCount() - 1, 36 + 4);
    AddThroughDialog(w, b);
    ASSERT_EQ(w.FileGrid()->rowCount(), 2);
    const int totalAB = CellInt(w.CountGrid(), w.CountGrid()->columnCount() - 1, 36 + 4);
    // The second file adds its own records, so the combined total must exceed the first file's
    // alone.
    EXPECT_GT(totalAB, totalA);

    AddThroughDialog(w, a);
    // The run's message, and the file it is about.
    EXPECT_EQ(Messages, QStringList{"File is already being used.\n\n" + QString::fromStdString(a)});
    EXPECT_EQ(w.FileGrid()->rowCount(), 2);
    // A refused duplicate leaves both the list and the counts as they were.
    EXPECT_EQ(CellInt(w.CountGrid(), w.CountGrid()->columnCount() - 1, 36 + 4), totalAB);

    // Remove asks; No keeps the file.
    Messages.clear();
    // Row 1 is the second file added (b), so the Yes below must leave only a.
    w.FileGrid()->setCurrentCell(1, 0);
    Answers = {QMessageBox::No};
    w.btnRemoveClick();
    EXPECT_EQ(Messages, QStringList{"Do you want to remove selected file from the list?"});
    EXPECT_EQ(w.FileGrid()->rowCount(), 2);
    Answers = {QMessageBox::Yes};
    w.btnRemoveClick();
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    EXPECT_EQ(w.FileGrid()->Cell(0, flcPath).toStdString(), a);
    EXPECT_EQ(CellInt(w.CountGrid(), w.CountGrid()->columnCount() - 1, 36 + 4), totalA);

    // Removing the last file empties the list without a second question.
    Messages.clear();
    Answers = {QMessageBox::Yes};
    w.btnRemoveClick();
    // Exactly one question is asked for the last file, and answering it empties the run and
    // disables saving reports.
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);
    EXPECT_TRUE(w.Run().Files().empty());
    EXPECT_FALSE(w.SaveReportsAction()->isEnabled());

    AddThroughDialog(w, a);
    Messages.clear();
    Answers = {QMessageBox::Yes};
    w.btnClearClick(true);
    EXPECT_EQ(Messages, QStringList{"Do you want to remove all files from the list?"});
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);
    EXPECT_EQ(GlobalWindData->GetTotalRecords(true), 0);
    // After Clear All the grid, the summary and the station field are blank rather than zero.
    EXPECT_EQ(w.CountGrid()->CellText(w.CountGrid()->columnCount() - 1, 36 + 4), "");
    EXPECT_EQ(w.SummaryText("Total Records Used:"), "");
    EXPECT_EQ(w.StationIDField()->text(), "");
}

// A file no reader recognizes gives one message that ends with its path and adds no row.
TEST_F(MainWindowTest, UnknownFormatIsReportedAndNotListed) {
    TKavrelTable w;
    const std::string junk = fRoot + "junk.txt";
    // Written at run time in the fixture's folder so no fixture of that content is needed.
    std::ofstream(junk) << "nothing a reader knows\n";
    AddThroughDialog(w, junk);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("Unknown file format. Please refer to the help\n"));
    EXPECT_TRUE(Messages[0].endsWith("\n\n" + QString::fromStdString(junk))) << Messages[0].toStdString();
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);
}

// The HUSWO hook answers the units question: nullopt plays a cancelled dialog, true the metric
// choice.
TEST_F(MainWindowTest, CancelledHuswoUnitsQuestionLeavesTheListUnchanged) {
    TKavrelTable w;
    int asked = 0;
    THUSWOUnitsForm::SetHook([&]() -> std::optional<bool> {
        ++asked;
        return std::nullopt;
    });
    AddThroughDialog(w, kFixtures + "/huswo/station.hus");
    // The question is asked once per file, and cancelling it must leave the list empty.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.FileGrid()->rowCount(), 0);

    THUSWOUnitsForm::SetHook([]() -> std::optional<bool> { return true; });
    AddThroughDialog(w, kFixtures + "/huswo/station.hus");
    EXPECT_TRUE(w.UseMetricHuswoUnits());
    EXPECT_EQ(w.FileGrid()->rowCount(), 1);
    EXPECT_EQ(w.FileGrid()->Cell(0, flcFormat), "HUSWO");
}

// Command-line arguments: a "metric" switch, an HOURS= list file and met files, where a file that
// does not exist is skipped without a message.
TEST_F(MainWindowTest, CommandLineReadsFilesWithMetricAndHourListAndOpensTheRose) {
    const std::string a = Synthetic("a.sam", 1990);
    const std::string hours = fRoot + "hours.txt";
    {
        // Ten entries built as 1990*1000000 + 1*10000 + 2*100 + h, so h = 1 gives 1990010201 and h
        // = 10 gives 1990010210.
        std::ofstream out(hours);
        for (int h = 1; h <= 10; ++h)
            out << 1990 * 1000000LL + 1 * 10000 + 2 * 100 + h << "\n";
    }
    TKavrelTable w({"metric", QString::fromStdString("HOURS=" + hours), QString::fromStdString(a),
                    QString::fromStdString(fRoot + "does-not-exist.sam")});
    // Unlike the other tests the arguments are only acted on by Setup, which is called here
    // explicitly.
    w.Setup();
    EXPECT_TRUE(w.UseMetricHuswoUnits());
    EXPECT_EQ(w.FileGrid()->rowCount(), 1);
    EXPECT_EQ(w.Tabs()->currentIndex(), int(mtWindRose));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    // Only the listed hours are counted.
    EXPECT_LE(GlobalWindData->GetTotalRecords(true) - GlobalWindData->TotalErrorCount(), 10);
    EXPECT_GT(GlobalWindData->Total, 0);
}

// Settings written by one window when it closes must be read by the next window.
TEST_F(MainWindowTest, WindowSettingsPersistThroughARestart) {
    {
        TKavrelTable w;
        // The defaults of a fresh settings store: knots, the percent list at index 1 and 36
        // sectors.
        EXPECT_TRUE(w.KnotsButton()->isChecked());
        EXPECT_EQ(w.PercentList()->currentIndex(), 1);
        EXPECT_EQ(GlobalWindDirections->Count(), 36);
        w.MetresButton()->setChecked(true);
        w.PercentList()->setCurrentIndex(0);
        w.WindDirList()->setCurrentIndex(w.WindDirList()->findText("16"));
        w.cbWindDirClick();
        w.close();
    }
    // Without this reset the second window would inherit the 16 sectors from the global left by
    // the first window, and the check would not prove that the setting was read.
    ResetGlobalWindDirections();
    {
        TKavrelTable w;
        EXPECT_TRUE(w.MetresButton()->isChecked());
        EXPECT_EQ(w.PercentList()->currentIndex(), 0);
        EXPECT_TRUE(w.Percents());
        EXPECT_EQ(w.WindDirList()->currentText(), "16");
        EXPECT_EQ(GlobalWindDirections->Count(), 16);
    }
    QSettings settings("Tamsel", "Kavrel View");
    // UnitType is 1 once metres are chosen; UsePercent is stored as the list's index, 0 while
    // percentages are shown.
    EXPECT_EQ(settings.value("KavrelTable/UnitType").toInt(), 1);
    EXPECT_EQ(settings.value("KavrelTable/UsePercent").toInt(), 0);
}

// A sector count absent from the list is inserted between its neighbours and selected.
TEST_F(MainWindowTest, SectorCountMissingFromTheListIsInsertedInOrder) {
    TKavrelTable w;
    w.SelectWindDirItem(7);
    QComboBox* list = w.WindDirList();
    EXPECT_EQ(list->currentText(), "7");
    // At least index 2 so that both neighbours read below exist.
    ASSERT_GE(list->currentIndex(), 2);
    EXPECT_EQ(list->itemText(list->currentIndex() - 1), "6");
    EXPECT_EQ(list->itemText(list->currentIndex() + 1), "8");
    w.SelectWindDirItem(2);
    // 2 ends up first in the list, at index 0.
    EXPECT_EQ(list->currentIndex(), 0);
}

// Copying is enabled only on tabs with a figure; the rose goes to the clipboard as an image
// together with SVG data.
TEST_F(MainWindowTest, RoseCopiesToTheClipboardAsImageAndSvg) {
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("demo.sam"));
    w.Tabs()->setCurrentIndex(mtMetData);
    EXPECT_FALSE(w.CopyBitmapAction()->isEnabled());
    w.Tabs()->setCurrentIndex(mtWindRose);
    EXPECT_TRUE(w.CopyBitmapAction()->isEnabled());

    QApplication::clipboard()->clear();
    w.CopyToClipboard(true);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_TRUE(mime->data("image/svg+xml").startsWith("<?xml"));

    // The hook answers the width question; "abc" is not a number, and the copy still gives a 1000
    // by 1000 image.
    TKavrelTable::SetBitmapWidthHook([] { return std::optional<QString>("abc"); });
    w.CopyToClipboard(false);
    const QImage image = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(image.size(), QSize(1000, 1000));
}

// The graph tab and the year filter are rebuilt from the listed files and follow later changes to
// them.
TEST_F(MainWindowTest, GraphTabAndYearFilterFollowTheListedFiles) {
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    ASSERT_EQ(w.Run().Files().size(), 1u);

    // The charts show the accumulator's figures: bar 0 the calms, bar k the class k-1 over all sectors.
    const WRData& data = *GlobalWindData;
    const TGraphContent& graph = w.GraphFrame()->Content();
    // One bar for calms plus one per wind class.
    ASSERT_EQ(int(graph.Graph1.Values.size()), CurrentWindClasses.Count + 1);
    long long classTwo = 0;
    for (int s = 0; s < GlobalWindDirections->Count(); ++s)
        classTwo += data.Retrieve(1, s);
    ASSERT_GT(classTwo, 0);
    EXPECT_DOUBLE_EQ(graph.Graph1.Values[2], data.NormalizeValue(double(classTwo), true));
    EXPECT_DOUBLE_EQ(graph.Graph1.Values[0], data.NormalizeValue(data.GetCalmWindsDryRain(), true));
    EXPECT_EQ(graph.Graph1.XAxisLabel, "Wind Class (m/s)");
    EXPECT_TRUE(w.GraphFrame()->Caption().contains("03812"));

    // A presentation change redraws the charts.
    w.KnotsButton()->click();
    EXPECT_EQ(w.GraphFrame()->Content().Graph1.XAxisLabel, "Wind Class (Knots)");

    // The year filter lists the file's years; choosing one re-reads only that year.
    const TYearFilterFrame* years = w.YearsFilter();
    ASSERT_EQ(years->StartList()->count(), 2);
    EXPECT_EQ(years->StartList()->itemText(0), "1961");
    EXPECT_EQ(years->EndList()->itemText(1), "1962");
    const int allRecords = data.GetTotalRecords(true);
    // Choosing 1961 as the last year sets the run's filter and re-reads the data, so fewer records
    // remain; the selection must survive the rebuild.
    years->EndList()->setCurrentIndex(0);
    EXPECT_EQ(w.Run().Filter.fYearEnd, 1961);
    EXPECT_LT(data.GetTotalRecords(true), allRecords);
    EXPECT_EQ(years->EndList()->currentIndex(), 0);

    // The graph tab copies its charts as a bitmap of the width asked for.
    w.Tabs()->setCurrentIndex(mtGraph);
    ASSERT_TRUE(w.CopyBitmapAction()->isEnabled());
    TKavrelTable::SetBitmapWidthHook([] { return std::optional<QString>("600"); });
    QApplication::clipboard()->clear();
    w.CopyToClipboard(false);
    const QImage image = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    // The graph bitmap is square at the width given, as the rose was at 1000.
    EXPECT_EQ(image.size(), QSize(600, 600));

    // Clear All empties both.
    w.btnClearClick(false);
    // Clearing empties the charts and the year lists along with the file list.
    EXPECT_TRUE(w.GraphFrame()->Content().Graph1.Values.empty());
    EXPECT_EQ(years->StartList()->count(), 0);
}

// ShortenPath drops whole folders from the left behind "...", never part of a name, and always
// keeps the file name even when the width is 1. A width exactly that of ".../2001/a.sam" keeps one
// folder, and the separator style of the path is kept.
TEST(FileListPath, WholeFoldersGiveWayFromTheLeft) {
    const QFontMetrics fm(QApplication::font());
    const QString path = "/data/met/2001/a.sam";
    EXPECT_EQ(ShortenPath(path, fm, 10000), path);
    EXPECT_EQ(ShortenPath(path, fm, fm.horizontalAdvance(".../2001/a.sam")), ".../2001/a.sam");
    EXPECT_EQ(ShortenPath(path, fm, fm.horizontalAdvance(".../met/2001/a.sam")), ".../met/2001/a.sam");
    EXPECT_EQ(ShortenPath(path, fm, 1), ".../a.sam");
    EXPECT_EQ(ShortenPath("C:\\met\\a.sam", fm, fm.horizontalAdvance("...\\a.sam")), "...\\a.sam");
}

// QtNameFilters turns "description|patterns" pairs into Qt filters, replacing ";" between patterns
// with a space; "*.*" becomes "*".
TEST(NvFileDialogFilters, PairsBecomeQtFilters) {
    EXPECT_EQ(QtNameFilters("Text File (*.txt)|*.txt"), QStringList{"Text File (*.txt)"});
    // "*.*" is every file, also one without an extension.
    EXPECT_EQ(QtNameFilters("Met (*.dat;*.txt)|*.dat;*.txt|All Files (*.*)|*.*"),
              (QStringList{"Met (*.dat *.txt)", "All Files (*)"}));
}

// The patterns of a Qt name filter ("All Files (*)") as the dialog applies them to a folder.
static QStringList ListedBy(const QString& aFolder, const QString& aQtFilter) {
    // The text after the last "(" minus the closing ")": "Met (*.dat *.txt)" gives "*.dat *.txt",
    // which is split into patterns at the spaces.
    const QString patterns = aQtFilter.section(QLatin1Char('('), -1).chopped(1);
    return QDir(aFolder).entryList(patterns.split(QLatin1Char(' ')), QDir::Files, QDir::Name);
}

TEST_F(MainWindowTest, AddFileOpensOnAllFilesWhichListsFilesWithoutExtension) {
    // A file name with no dot: Qt's "*.*" wildcard needs a dot, so only a "*" pattern lists it.
    std::ofstream(fRoot + "875930-99999-2019") << "x";
    std::ofstream(fRoot + "a.sam") << "x";
    QStringList filters;
    int index = -1;
    // The hook records the dialog's filters and the index it opens on, and returns an empty name,
    // so the dialog acts as cancelled.
    TNvFileDialog::SetHook([&](const TNvFileDialog& d) {
        filters = QtNameFilters(d.Filter);
        index = d.FilterIndex;
        return std::string();
    });
    TKavrelTable w;
    w.btnMetFileClick();
    ASSERT_TRUE(index >= 0 && index < filters.size()) << index;
    EXPECT_TRUE(filters[index].startsWith("All Files")) << filters[index].toStdString();
    EXPECT_EQ(ListedBy(fTemp.path(), filters[index]), (QStringList{"875930-99999-2019", "a.sam"}));
    for (const QString& f : filters) {
        if (f.startsWith("Surface Met Data (SAMSON)"))
            EXPECT_EQ(ListedBy(fTemp.path(), f), QStringList{"a.sam"});
    }
}

// The "Roses by" choice of the Wind Rose tab: the grid takes the rose's place, is counted with the rest,
// and the copy and export commands give the grid; the whole period brings the single rose back.
TEST_F(MainWindowTest, RosesBySeasonShowTheGridAndCopyIt) {
    // The seasonal split replaces the single rose, its four periods cover every hour of the data,
    // and copies and exports give the panel grid.
    TKavrelTable w;
    AddThroughDialog(w, Synthetic("demo.sam"));
    w.Tabs()->setCurrentIndex(mtWindRose);
    TRosePeriods* periods = w.RosePeriods();
    ASSERT_NE(periods, nullptr);
    // Setting the index through the combo is what the user's choice does and is enough to activate
    // the split.
    periods->Choice()->setCurrentIndex(1); // "Season", as the user picks it
    ASSERT_TRUE(periods->Active());
    EXPECT_FALSE(periods->View()->isHidden());
    const TPeriodSplit& split = *w.Run().Periods();
    ASSERT_EQ(split.Count(), 4u);
    int hours = 0;
    for (std::size_t i = 0; i < split.Count(); ++i)
        hours += split.Data(i).GetTotalHours();
    // Each hour falls in exactly one season, so the period totals must add up to the whole.
    EXPECT_EQ(hours, GlobalWindData->GetTotalHours());
    EXPECT_TRUE(periods->Grid()->PanelTitle(0).startsWith("DJF: 21"));

    // What the tab shows: petals in colour.
    periods->View()->resize(600, 560);
    const QImage shown = periods->View()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            coloured += shown.pixelColor(x, y).saturation() > 120 && shown.pixelColor(x, y).value() > 160;
    EXPECT_GT(coloured, 2000);

    TKavrelTable::SetBitmapWidthHook([] { return std::optional<QString>("800"); });
    QApplication::clipboard()->clear();
    w.CopyToClipboard(false);
    QImage image = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(image.width(), 800);
    EXPECT_EQ(image.height(), 725); // two rows of panels below the heading: not the square rose sheet
    // ChosenFile is the name the fixture gives to the save dialog.
    ChosenFile = fRoot + "seasons.svg";
    w.CopyToFile(true);
    std::ifstream svg(ChosenFile);
    const std::string text{std::istreambuf_iterator<char>(svg), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("SON: "), std::string::npos);

    // Back to the whole period: the split is dropped from the run and the copy is the square rose
    // again.
    periods->Choice()->setCurrentIndex(0);
    EXPECT_FALSE(periods->Active());
    EXPECT_TRUE(periods->View()->isHidden());
    EXPECT_EQ(w.Run().Periods(), nullptr);
    w.CopyToClipboard(false);
    image = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(image.size(), QSize(800, 800));
}
