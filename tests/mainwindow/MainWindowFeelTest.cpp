// The main window as a desktop program should feel: the keyboard gets out of the tables, texts too long
// for their place say so, long names show their start, exports get their extension.
#include "charts/kvrPesGraphFrame.h"
#include "engine/kvrWindClasses.h"
#include "graphics/ds2d.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/WindowTestFixture.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "readers/SamsonSynthetic.h"
#include "services/AppPath.h"
#include "stations/MetStatDM.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Root of the fixture files, taken from the KAVREL_FIXTURES macro; tests append paths such as
// /samson/station.sam to it.
const std::string kFixtures = KAVREL_FIXTURES;

using MainWindowFeel = TWindowTest;

// The texts a view's delegate draws for one cell aWidth pixels wide, read back from an SVG of it.
QStringList DrawnTexts(QAbstractItemView* aView, const QModelIndex& aIndex, int aWidth) {
    // The SVG generator writes into this in-memory buffer, and buffer.data() is parsed only after
    // the painter below has gone out of scope.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The canvas is 40 pixels high while the cell rect is 17, so text drawn below the first line
    // would still land in the SVG.
    svg.setSize(QSize(aWidth, 40));
    {
        // The painter lives only in this block: when it is destroyed, QPainter ends painting and
        // the generator finishes its output, so the XML read afterwards is complete.
        QPainter p(&svg);
        QStyleOptionViewItem option;
        option.initFrom(aView);
        // Only aWidth varies between calls, so whether the delegate elides depends on this width
        // alone.
        option.rect = QRect(0, 0, aWidth, 17);
        option.widget = aView;
        // As the view hands it over: its word wrap setting and the default elision.
        if (aView->property("wordWrap").toBool())
            option.features |= QStyleOptionViewItem::WrapText;
        // The delegate is looked up per index, so a column with its own delegate is measured
        // through that delegate rather than the view's default.
        aView->itemDelegateForIndex(aIndex)->paint(&p, option, aIndex);
    }
    QStringList texts;
    // Each SVG text element counts as one drawn text. Because a wrapped cell yields several
    // elements, callers can spot wrapping by the list size.
    QXmlStreamReader xml(buffer.data());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
            // IncludeChildElements gathers the text of nested child elements too. Whitespace-only
            // results are dropped.
            const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (!t.isEmpty())
                texts << t;
        }
    return texts;
}

} // namespace

// Checks each of three tabs in turn: when a view has focus, Tab must move focus out of it, not
// move the current cell.
TEST_F(MainWindowFeel, TabLeavesTheFileListAndTheTables) {
    TKavrelTable w;
    w.show();
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    TSyntheticSamsonOptions options;
    WriteSyntheticSamson(fRoot + "b.sam", options);
    AddThroughDialog(w, fRoot + "b.sam");
    // With two files, the file grid has a second row, so the table has somewhere for Tab to move
    // to inside itself.
    ASSERT_EQ(w.FileGrid()->rowCount(), 2);
    const std::vector<std::pair<int, QAbstractItemView*>> views = {
        {mtMetData, w.FileGrid()}, {mtCount, w.CountGrid()}, {mtDistribution, w.DistributionGrid()}};
    for (const auto& [tab, view] : views) {
        SCOPED_TRACE(tab);
        // The tab is made current first, so its view is shown and can take focus.
        w.Tabs()->setCurrentIndex(tab);
        view->setFocus();
        // Starting at cell (0,0): if that cell is still current after Tab and focus has changed,
        // Tab left the table.
        view->setCurrentIndex(view->model()->index(0, 0));
        ASSERT_EQ(w.focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_NE(w.focusWidget(), view);
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_EQ(view->currentIndex().column(), 0) << "Tab moved inside the table instead of out of it";
    }
}

// For each case, a cell one pixel narrower than its text must draw one elided line, and a wide
// cell must draw the full text.
TEST_F(MainWindowFeel, TextsTooLongForTheirCellEndInAnEllipsis) {
    TKavrelTable w;
    const std::string folder = fRoot + "a-folder/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The file name alone is 60 characters plus .sam, inside a folder, so the path column has both
    // folders and a long name to shorten.
    const std::string longName = folder + std::string(60, 'n') + ".sam";
    WriteSyntheticSamson(longName, TSyntheticSamsonOptions{});
    AddThroughDialog(w, longName);
    ASSERT_EQ(w.FileGrid()->rowCount(), 1);
    TFrequencyGridWidget* grid = w.CountGrid();
    const int last = grid->columnCount() - 1;
    struct Case {
        const char* name;
        QAbstractItemView* view;
        QModelIndex index;
    };
    // Looks at every row except the last four, and at columns 2 up to but not including the last.
    // It keeps the index whose text is longest; on a tie, the first one found stays.
    QModelIndex widest = grid->model()->index(0, 2); // the longest figure of a sector and class
    for (int r = 0; r < grid->rowCount() - 4; ++r)
        for (int c = 2; c < last; ++c)
            if (grid->model()->index(r, c).data().toString().size() > widest.data().toString().size())
                widest = grid->model()->index(r, c);
    const Case cases[] = {
        {"count cell", grid, widest},
        {"total cell", grid, grid->model()->index(grid->rowCount() - 1, last)},
        {"file name", w.FileGrid(), w.FileGrid()->model()->index(0, flcPath)},
        {"start date", w.FileGrid(), w.FileGrid()->model()->index(0, flcStartDate)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString full = c.index.data().toString();
        // At least two characters are needed, so some text remains when the ellipsis replaces part
        // of it.
        ASSERT_GE(full.size(), 2) << full.toStdString();
        // A cell a pixel too narrow (for a path: for its file name alone, as folders give way first):
        // one line, fitting its cell, with the ellipsis.
        const QFontMetrics fm(c.view->font());
        // For the path column, only the file name is measured. With the full path measuring 420
        // pixels and its file name 300, the cell gets 299 pixels. The folders must therefore
        // already be gone and part of the name cut as well.
        const int width = fm.horizontalAdvance(c.view == w.FileGrid() && c.index.column() == flcPath
                                                   ? QFileInfo(full).fileName()
                                                   : full) -
                          1;
        const QStringList drawn = DrawnTexts(c.view, c.index, width);
        // Exactly one text element means the delegate did not wrap the text onto a second line.
        ASSERT_EQ(drawn.size(), 1) << drawn.join("|").toStdString();
        EXPECT_TRUE(drawn[0].contains(QChar(0x2026))) << drawn[0].toStdString();
        // The elided text is measured with the view's own font metrics and must fit in the
        // narrowed width.
        EXPECT_LE(fm.horizontalAdvance(drawn[0]), width) << drawn[0].toStdString();
        // And a cell wide enough shows the whole text.
        EXPECT_EQ(DrawnTexts(c.view, c.index, fm.horizontalAdvance(full) + 40), QStringList{full});
    }
}

// A NOAA file of WBAN 99999 is known to the station list by its USAF number: the window shows the name the
// command line finds, not an empty field.
TEST_F(MainWindowFeel, AStationListedByItsUsafNumberIsNamedInTheWindow) {
    // A station module built on paths under the test root. It is given one user station and
    // installed before the window is created and the file is added.
    auto stations = std::make_unique<TMetStatDataModule>(
        TStationPaths{fRoot + "none.xml", fRoot + "Stations/MetStations_user.xml", ""});
    TStationRecord station;
    // Both the station number and the USAF number match the 722583 at the start of the file name
    // written below.
    station.StationNo = 722583;
    station.USAF = 722583;
    station.StationName = "USAF KEYED FIELD";
    station.State = "TX";
    ASSERT_TRUE(stations->AddUserStation(station));
    SetMetStatDataModule(std::move(stations));
    std::ifstream in(kFixtures + "/td3505/ish.txt");
    const std::string path = fRoot + "722583-99999-2010";
    std::ofstream out(path);
    // Each fixture line is copied with the five characters starting at index 10 replaced by 99999,
    // so every record carries WBAN 99999.
    for (std::string line; std::getline(in, line);)
        out << line.replace(10, 5, "99999") << "\n";
    // Closing flushes the copy to disk before the window reads it.
    out.close();
    TKavrelTable w;
    w.show();
    AddThroughDialog(w, path);
    // Any message collected by the fixture while the file was added fails the test, and the
    // messages are printed.
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
    EXPECT_EQ(w.NameField()->text().toStdString(), "USAF KEYED FIELD");
}

// A station name far longer than the name field must still show from its first character.
TEST_F(MainWindowFeel, TheNameFieldShowsTheStartOfALongStationName) {
    const std::string name = "A STATION WHOSE NAME IS FAR LONGER THAN THE FIELD THAT SHOWS IT, SO IT SCROLLS";
    auto stations = std::make_unique<TMetStatDataModule>(
        TStationPaths{fRoot + "none.xml", fRoot + "Stations/MetStations_user.xml", ""});
    TStationRecord station;
    station.StationNo = 3812;
    station.StationName = name;
    station.State = "NC";
    ASSERT_TRUE(stations->AddUserStation(station));
    SetMetStatDataModule(std::move(stations));
    TKavrelTable w;
    w.show();
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    ASSERT_EQ(w.NameField()->text().toStdString(), name);
    // Cursor position 0 means the line edit is scrolled to the start of the name, not to its end.
    EXPECT_EQ(w.NameField()->cursorPosition(), 0);
}

// Each export is given a name without an extension and must write the file under that name plus
// .csv.
TEST_F(MainWindowFeel, ExportsAddTheirExtensionWhenNoneWasTyped) {
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    const std::vector<std::pair<const char*, std::function<void()>>> exports = {
        {"count table", [&] { w.ExportGrid(false); }},
        {"distribution table", [&] { w.ExportGrid(true); }},
        {"graph", [&] { w.GraphFrame()->btnExportClick(); }},
    };
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        // The name is the test root plus the export's label, such as "graph", with no extension.
        const std::string typed = fRoot + name;
        ChosenFile = typed;
        run();
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
        // Nothing may be written under the bare name; the export must go only to the .csv name.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(typed)));
        QFile written(QString::fromStdString(typed + ".csv"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // More than 20 bytes rules out an empty or header-only file.
        EXPECT_GT(written.size(), 20);
    }
    // An extension the user typed stays.
    ChosenFile = fRoot + "table.txt";
    w.ExportGrid(false);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(fRoot + "table.txt")));
}

// Resizes the window through several sizes, from its minimum up to full HD, and checks that the
// Met data page keeps every group and caption at its minimum size hint.
TEST_F(MainWindowFeel, MetDataTabKeepsItsGroupsWholeAtSmallSizes) {
    TKavrelTable w;
    w.show();
    WriteSyntheticSamson(fRoot + "a.sam", TSyntheticSamsonOptions{});
    AddThroughDialog(w, fRoot + "a.sam");
    // The Met data tab page must be a scroll area; qobject_cast yields null otherwise, and the
    // test stops.
    auto* page = qobject_cast<QScrollArea*>(w.Tabs()->widget(mtMetData));
    ASSERT_NE(page, nullptr);
    for (const QSize size : {w.minimumSize(), QSize(800, 600), QSize(1024, 700), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        w.resize(size);
        QApplication::processEvents();
        // The window cannot shrink below its minimum width, so the bound is the larger of the
        // requested and minimum widths.
        EXPECT_LE(w.width(), std::max(size.width(), w.minimumWidth()));
        // Every group and every caption gets at least the room it asks for (it scrolls instead).
        for (QGroupBox* part : page->widget()->findChildren<QGroupBox*>()) {
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->title().toStdString();
            EXPECT_GE(part->height(), part->minimumSizeHint().height()) << part->title().toStdString();
        }
        for (QLabel* label : page->widget()->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
        }
        // From 800 pixels on, the page fits across: no sideways scrolling.
        if (size.width() >= 800)
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    }
    // The option panel above the tabs is never cut either.
    EXPECT_GE(w.minimumWidth(), 600);
    EXPECT_GE(w.minimumHeight(), 400);
}

TEST_F(MainWindowFeel, TheWholeLegendShowsAtSmallWindowSizes) {
    TKavrelTable w;
    w.show();
    WriteSyntheticSamson(fRoot + "a.sam", TSyntheticSamsonOptions{});
    AddThroughDialog(w, fRoot + "a.sam");
    w.Tabs()->setCurrentIndex(mtWindRose);
    QWidget* legend = nullptr;
    // The legend is taken to be a TDrawSpace2DControl on the wind rose tab that is taller than it
    // is wide. If several match, the last one found is used.
    for (QWidget* child : w.Tabs()->widget(mtWindRose)->findChildren<QWidget*>())
        if (child->inherits("TDrawSpace2DControl") && child->width() < child->height())
            legend = child;
    ASSERT_NE(legend, nullptr);
    // The number of classes whose swatches must appear in the legend.
    const int classes = CurrentWindClasses.Count;
    for (const QSize size : {QSize(800, 600), w.minimumSize(), QSize(1024, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        w.resize(size);
        QApplication::processEvents();
        // grab() renders the legend as it currently looks, after the resize has been processed.
        const QImage shown = legend->grab().toImage();
        // Every class's swatch is on screen, down to the lowest.
        for (int c = 0; c < classes; ++c) {
            const QColor colour = GraphColorToQColor(CurrentWindClasses.Colors[size_t(c)]);
            bool found = false;
            // The scan stops at the first pixel of exactly the class colour. A swatch counts only
            // if at least one pixel matches exactly, so blended edges do not count.
            for (int y = 0; y < shown.height() && !found; ++y)
                for (int x = 0; x < shown.width() && !found; ++x)
                    found = shown.pixelColor(x, y) == colour;
            EXPECT_TRUE(found) << "class " << c << " " << colour.name().toStdString();
        }
    }
}

// Graph > Export...: every type its filter offers is the type of the file written (the chart values as
// CSV lines), and a name typed with a workbook's extension does not get CSV text under that name.
TEST_F(MainWindowFeel, GraphExportWritesTheTypeItsFilterOffers) {
    TKavrelTable w;
    AddThroughDialog(w, kFixtures + "/samson/station.sam");
    std::string filter;
    // Each time the export dialog opens, the hook records its filter string and answers with
    // ChosenFile as the chosen name.
    TNvFileDialog::SetHook([&](const TNvFileDialog& d) {
        filter = d.Filter;
        return ChosenFile;
    });
    ChosenFile = fRoot + "probe.csv";
    // This first export is a probe that captures the filter the dialog offers.
    w.GraphFrame()->btnExportClick();
    // The captured filter converted into a list of entries, which must not be empty.
    const QStringList offered = QtNameFilters(filter);
    ASSERT_FALSE(offered.isEmpty()) << filter;
    // Captures the extension after each "*." pattern. For example, "*.csv" gives "csv", and an
    // entry with two patterns counts twice.
    const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    int types = 0;
    for (const QString& entry : offered) {
        for (auto it = pattern.globalMatch(entry); it.hasNext();) {
            const QString ext = it.next().captured(1);
            ++types;
            SCOPED_TRACE(ext.toStdString());
            // Only CSV text is written, so only CSV may be offered.
            EXPECT_EQ(ext.toLower(), QStringLiteral("csv"));
            ChosenFile = fRoot + "chart." + ext.toStdString();
            w.GraphFrame()->btnExportClick();
            QFile file(QString::fromStdString(ChosenFile));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Lines are split on CRLF, and empty parts, such as the one after a final line break,
            // are skipped.
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_GT(lines.size(), 2);
            // A line is a quoted label, optionally followed by a comma and a number with exactly
            // two decimals. For example, "N",-12.50 matches, but "N",12.5 does not.
            const QRegularExpression row(QStringLiteral("^\"[^\"]*\"(,-?[0-9]+\\.[0-9]{2})?$"));
            for (const QString& line : lines)
                EXPECT_TRUE(row.match(line).hasMatch()) << line.toStdString();
        }
    }
    // At least one extension must have been tested, so the checks above did not pass vacuously.
    EXPECT_GT(types, 0);
    // A name typed with the .xlsx extension must not receive CSV text. The file goes to
    // chart.xlsx.csv instead.
    ChosenFile = fRoot + "chart.xlsx";
    w.GraphFrame()->btnExportClick();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ChosenFile)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ChosenFile + ".csv")));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}
