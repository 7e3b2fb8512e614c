// The pictures of the guide (doc/guide.md), taken of the real window with the demo year, so that they are
// made again whenever the window changes: `make screenshots`.
//
// Usage: guide-screenshots OUT_FOLDER DEMO.sam
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (xvfb-run works too). The settings
// live in a temporary folder: the user's own are neither read nor changed.
#include "graphics/RosePlotOptions.h"
#include "mainwindow/ComparisonView.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/StandardDialogs.h"
#include "printing/ui/BasePrintPrev.h"
#include "readers/SamsonSynthetic.h"
#include "readers/ui/ImportExcel2SamsonForm.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>

#ifdef KAVREL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

int gFailures = 0;

void Settle(int aMilliseconds = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < aMilliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Save(QWidget& aWidget, const QString& aFile) {
    Settle();
    if (aWidget.grab().save(aFile))
        std::cout << "wrote " << aFile.toStdString() << "\n";
    else {
        std::cerr << "guide-screenshots: cannot write " << aFile.toStdString() << "\n";
        ++gFailures;
    }
}

// Runs aOpen, which shows a modal dialog, and grabs that dialog once it is up (after aPrepare), then
// closes it as Cancel would.
void GrabModal(const QString& aFile, const std::function<void()>& aOpen,
               const std::function<void(QWidget&)>& aPrepare = {}) {
    bool grabbed = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || grabbed)
            return;
        grabbed = true;
        poll.stop();
        if (aPrepare)
            aPrepare(*dialog);
        Save(*dialog, aFile);
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
        else
            dialog->close();
    });
    poll.start();
    aOpen();
    if (!grabbed) {
        std::cerr << "guide-screenshots: no dialog opened for " << aFile.toStdString() << "\n";
        ++gFailures;
    }
}

QAction* ActionNamed(QWidget& aWindow, const QString& aText) {
    for (QAction* a : aWindow.findChildren<QAction*>())
        if (a->text() == aText)
            return a;
    std::cerr << "guide-screenshots: the window has no command " << aText.toStdString() << "\n";
    ++gFailures;
    return nullptr;
}

QPushButton* ButtonNamed(QWidget& aWindow, const QString& aText) {
    for (QPushButton* b : aWindow.findChildren<QPushButton*>())
        if (b->text() == aText && b->isVisible())
            return b;
    std::cerr << "guide-screenshots: the window has no button " << aText.toStdString() << "\n";
    ++gFailures;
    return nullptr;
}

// The title block as a modeller fills it for a permit application; the preview keeps what is typed in.
void FillTitleBlock(QWidget& aPreview) {
    auto* preview = qobject_cast<TBasePrintPreview*>(&aPreview);
    if (preview == nullptr)
        return;
    preview->PrintPrevTitle1->DefaultChk->setChecked(false);
    preview->PrintPrevTitle1->edtTitle1->setText(QStringLiteral("Kavrel Demo Field, KS (#89999) - Wind Rose 1990"));
    preview->PrintPrevTitle1->edtTitle2->setText(QStringLiteral("Air permit application, boiler stack"));
    preview->printPrevInfo1->edtProjNum->setText(QStringLiteral("P-2026-014"));
    preview->printPrevInfo1->mmoComments->setPlainText(
        QStringLiteral("All hours of 1990.\nCalms: wind speed below 0.5 m/s."));
}

// Company and modeller of the title block, as the print preferences keep them.
void StorePrintPreferences() {
    THiveHandle hive = GetUserHive();
    const std::string path = hive->MakeKeyPath({"Preferences", "Printing", "PageLayout"});
    hive->CreateKey(path);
    if (hive->OpenKey(path)) {
        hive->WriteString("LblEditCompanyName", "Example Environmental Consulting");
        hive->WriteString("LblEditModelerName", "A. Modeller");
    }
    hive->UpdateChanges();
}

#ifdef KAVREL_HAVE_XLSXWRITER
// January 1990 of hourly wind as pandas writes a data frame with to_excel(): the row index in column A,
// the column names in row 1.
bool WritePandasWorkbook(const QString& aFile) {
    lxw_workbook* book = workbook_new(aFile.toLocal8Bit().constData());
    if (book == nullptr)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* names[] = {"Year", "Month", "Day", "Hour", "Direction", "Speed"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c + 1), names[c], nullptr);
    for (int i = 0; i < 31 * 24; ++i) {
        const lxw_row_t row = lxw_row_t(i + 1);
        const double direction = std::fmod(230.0 + 70.0 * std::sin(i / 17.0) + 25.0 * std::sin(i / 3.0), 360.0);
        const double speed = std::max(0.0, 4.0 + 3.0 * std::sin(i / 11.0) + 1.5 * std::cos(i / 5.0));
        const double values[] = {double(i), 1990, 1, double(1 + i / 24), double(i % 24),
                                 std::round(direction / 10.0) * 10.0, std::round(speed * 10.0) / 10.0};
        for (int c = 0; c < 7; ++c)
            worksheet_write_number(sheet, row, lxw_col_t(c), values[c], nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}
#endif

} // namespace

void TakePictures(const QString& out, const QString& work, const QString& demo);

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Usage: guide-screenshots OUT_FOLDER DEMO.sam\n";
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A folder of a fixed name, so that the paths the pictures show are the same on every machine.
    const QString work = QDir::tempPath() + QStringLiteral("/kavrel-guide");
    QDir(work).removeRecursively();
    QDir().mkpath(work + "/met");
    setenv("XDG_DATA_HOME", (work + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/config").toLocal8Bit().constData(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrel View"));
    QApplication::setOrganizationName(QStringLiteral("Tamsel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kavrel View"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString demo = work + "/met/demo.sam";
    QDir().mkpath(out);
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), demo)) {
        std::cerr << "guide-screenshots: cannot copy " << argv[2] << " to " << demo.toStdString() << "\n";
        return 1;
    }

    SystemFlags();
    AppName();
    InitSettingsStore();
    InstallStandardDialogs();
    LoadGlobalWindRoseOptions();
    StorePrintPreferences();
    TakePictures(out, work, demo);
    // After the window is gone: it stores its settings when it closes.
    QDir(work).removeRecursively();
    return gFailures == 0 ? 0 : 1;
}

void TakePictures(const QString& out, const QString& work, const QString& demo) {
    TKavrelTable window({demo});
    window.resize(1040, 720);
    window.show();
    for (int i = 0; i < 100 && window.Run().Files().empty(); ++i)
        Settle(100);
    if (window.Run().Files().empty()) {
        std::cerr << "guide-screenshots: the window did not read " << demo.toStdString() << "\n";
        ++gFailures;
        return;
    }

    const char* tabs[] = {"window-met-data", "window-frequency-count", "window-frequency-distribution",
                          "window-wind-rose", "window-graph"};
    for (int i = 0; i < 5; ++i) {
        window.Tabs()->setCurrentIndex(i);
        Save(window, QStringLiteral("%1/%2.png").arg(out, QString::fromLatin1(tabs[i])));
    }

    // The Comparison tab: the demo year against a made-up second site whose winds come from the north-east.
    const QString other = work + "/met/other-site.sam";
    TSyntheticSamsonOptions site;
    site.Seed = 99;
    site.PrevailingDirection = 40;
    WriteSyntheticSamson(other.toStdString(), site);
    window.Comparison()->SetFilesB({other});
    window.Tabs()->setCurrentIndex(mtComparison);
    Save(window, out + "/window-comparison.png");

    window.Tabs()->setCurrentIndex(mtWindRose);
    if (QPushButton* options = ButtonNamed(window, QStringLiteral("Options...")))
        GrabModal(out + "/rose-options.png", [&] { options->click(); });
    // Typed in once and closed, as a user does, so that the second opening shows the page with them.
    if (QAction* print = ActionNamed(window, QStringLiteral("&Wind Rose..."))) {
        GrabModal(out + "/.discard.png", [&] { print->trigger(); }, FillTitleBlock);
        GrabModal(out + "/print-preview.png", [&] { print->trigger(); }, [](QWidget& w) {
            w.resize(1100, 800);
            Settle(500);
        });
        QFile::remove(out + "/.discard.png");
    }
    GrabModal(out + "/google-earth-export.png", [&] { window.ExportKmlClick(); });
    if (QAction* completeness = ActionNamed(window, QStringLiteral("Data &Completeness...")))
        GrabModal(out + "/data-completeness.png", [&] { completeness->trigger(); }, [](QWidget& w) {
            w.resize(760, 620);
            Settle(300);
        });
    else
        ++gFailures;

#ifdef KAVREL_HAVE_XLSXWRITER
    const QString book = work + "/met/site.xlsx";
    if (!WritePandasWorkbook(book)) {
        std::cerr << "guide-screenshots: cannot write " << book.toStdString() << "\n";
        ++gFailures;
    } else {
        TImportExcel2SamsonForm form(&window);
        form.InitGrid(false);
        form.resize(1040, 720);
        form.show();
        if (form.LoadWorkbook(book)) {
            // The columns of a workbook written by pandas: the row index first, then the named columns.
            const std::pair<TImportField, const char*> columns[] = {
                {ifYear, "B"}, {ifMonth, "C"}, {ifDay, "D"}, {ifHour, "E"}, {ifWindDirection, "F"},
                {ifWindSpeed, "G"}};
            for (const auto& [field, column] : columns)
                form.SetColumn(field, QString::fromLatin1(column));
            form.SetUnit(ifHour, huZeroTo23);
            form.SetUnit(ifWindSpeed, suMetresPerSecond);
            form.FirstRowBox()->setValue(2);
            Save(form, out + "/import-dialog.png");
        } else {
            ++gFailures;
        }
        form.close();
    }
#else
    std::cerr << "guide-screenshots: built without libxlsxwriter, so without the import dialog\n";
    ++gFailures;
#endif
    window.close();
}
