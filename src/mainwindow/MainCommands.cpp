// The main window's commands that the menus (CommandMenus.h) and the buttons run: reports, CSV export,
// pictures to a file or the clipboard, help and the tools that open other programs; and UpdateCommands,
// which enables the menus and buttons from what is listed and shown.
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/ComparisonView.h"

#include "charts/ExportGraph.h"
#include "graphics/ComparisonSheet.h"
#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/PictureExport.h"
#include "graphics/RoseGrid.h"
#include "graphics/ui/DrawSpace2DControl.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "mainwindow/PrintCommands.h"
#include "mainwindow/RosePeriods.h"
#include "reports/FrequencyReport.h"
#include "reports/ReportFile.h"
#include "services/AppPath.h"
#include "services/ui/ManualHelp.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>

using namespace KavrelMain;

namespace {

// The hook lives in a function-local static, so it exists from its first use and is shared by
// every window. An empty hook, the default, means AskBitmapWidth shows the real input box.
std::function<std::optional<QString>()>& BitmapWidthHook() {
    static std::function<std::optional<QString>()> hook;
    return hook;
}

} // namespace

// Enables commands from four facts: whether the run lists any file, whether display type 2 (rain
// rate) is shown, whether the run is SamsonOnly, and which tab is current. Only the rose, graph
// and comparison tabs count as showing a picture, the same three tabs that CopyToClipboard and
// CopyToFile accept. It must run again whenever files, the display type or the tab change.
void TKavrelTable::UpdateCommands() {
    const bool loaded = !fRun->Files().empty();
    const int tab = pcMain->currentIndex();
    fCommands->Update({.FilesListed = loaded,
                       .RainRateShown = fDisplayType == 2,
                       .SamsonOnly = fRun->SamsonOnly,
                       .PictureShown = tab == mtWindRose || tab == mtGraph || tab == mtComparison});
    fFileList->SetLoaded(loaded);
    fCountTab->SetLoaded(loaded);
    fDistributionTab->SetLoaded(loaded);
    const TMainWindowDialogs& dialogs = MainWindowDialogs();
    fOptions->SetClassesEnabled(bool(dialogs.WindClasses));
    // Each dialog is enabled only when its dialog function is set. The days dialog is also
    // disabled whenever statistics were read last. The time dialog is disabled by that only while
    // files are listed, so with an empty list it stays available whatever StatisticsReadLast says.
    fFilters->SetDialogsEnabled(bool(dialogs.SpecifyDays) && !fRun->StatisticsReadLast(),
                                bool(dialogs.SpecifyTime) && (!loaded || !fRun->StatisticsReadLast()));
    // The rose options button is enabled whatever is loaded.
    fRoseTab->OptionsButton()->setEnabled(true);
}

void TKavrelTable::SetOpenUrlHook(std::function<bool(const QUrl&)> aHook) {
    SetDesktopOpenHook(std::move(aHook)); // one opener for the window and every dialog's Help
}

// The local path becomes a file URL, so a folder opens in the file manager and a text file in the
// text editor. False means nothing was started.
bool TKavrelTable::OpenWithDesktop(const QString& aPath) {
    return OpenDesktopUrl(QUrl::fromLocalFile(aPath));
}

// OpenManual returns an empty text on success. Any other text is the reason the manual could not
// open, and it is shown as information.
void TKavrelTable::HelpContents() {
    if (const QString failed = OpenManual(); !failed.isEmpty())
        ShowMessage(this, QMessageBox::Information, failed);
}

// It falls back to the home folder both when no met folder has been remembered and when the
// remembered one is no longer a directory. The success note stays in the status bar for 10000 ms,
// that is 10 seconds.
void TKavrelTable::BrowseClick() {
    QString folder = fLastMetFolder.empty() ? QDir::homePath() : Q(fLastMetFolder);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (!OpenWithDesktop(folder))
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("No file manager could be started to show the folder:\n") + folder);
    else
        statusBar()->showMessage(QStringLiteral("The folder was opened in the file manager: ") + folder,
                                 10000);
}

void TKavrelTable::EditorClick() {
    // A desktop opens a file, not a program: the editor is the one for text files, on an empty page of
    // our own in the temporary folder.
    const QString page = QDir::temp().filePath(QStringLiteral("Kavrel View - Untitled.txt"));
    QFile file(page);
    // The page is created only when it is missing. An existing page is reused as it is, so text
    // left in it by an earlier session is kept.
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("No text editor could be started: the page could not be made:\n") + page);
        return;
    }
    file.close();
    if (!OpenWithDesktop(page))
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("No text editor could be started. Set a program for text files in your "
                                   "desktop's settings."));
}

// The table is built from View() at the moment of saving, so the report follows the options on
// screen. Cancelling the file dialog returns quietly, while a failure in building or writing the
// report is shown as a critical message.
void TKavrelTable::SaveClick() {
    RunGuarded("SaveClick", [&] {
        TNvSaveDialog dialog;
        dialog.Title = "Save Frequency Report File";
        dialog.Filter = "Text File (*.txt)|*.txt";
        dialog.DefaultExt = "txt";
        if (!dialog.Execute(this))
            return;
        try {
            const TFrequencyTable table(fData, *GlobalWindDirections, View());
            SaveFrequencyReport(table, {fStation->StationID().toStdString(), fStation->Name().toStdString()},
                                dialog.FileName);
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        }
    });
}

// Writes the grid's texts as displayed rather than recounting them. The system locale's decimal
// point is passed along; for example, a locale with "," as the decimal point hands "," to the CSV
// writer.
void TKavrelTable::ExportGrid(bool aDistribution) {
    RunGuarded("ExportGrid", [&] {
        TNvSaveDialog dialog;
        dialog.Title = "Specify CSV File to Export";
        dialog.Filter = "Comma Delimeted Files (*.csv)|*.csv";
        dialog.DefaultExt = "csv";
        if (!dialog.Execute(this))
            return;
        try {
            const TFrequencyGridWidget* grid = aDistribution ? DistributionGrid() : CountGrid();
            ExportGridToCSV(grid->Texts(), dialog.FileName, QLocale().decimalPoint().toStdString());
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        }
    });
}

void TKavrelTable::SetBitmapWidthHook(std::function<std::optional<QString>()> aHook) {
    BitmapWidthHook() = std::move(aHook);
}

// A set hook takes the place of the dialog, whose default text is "1000". Both a hook returning
// nothing and Cancel in the dialog give nullopt. Any other text goes to BitmapWidthFromText, and
// that result is returned unchanged.
std::optional<int> TKavrelTable::AskBitmapWidth() {
    std::optional<QString> text;
    if (BitmapWidthHook()) {
        text = BitmapWidthHook()();
    } else {
        bool ok = false;
        const QString t =
            QInputDialog::getText(this, QStringLiteral("Bitmap Width"), QStringLiteral("Pixels:"),
                                  QLineEdit::Normal, QStringLiteral("1000"), &ok);
        if (ok)
            text = t;
    }
    if (!text)
        return std::nullopt;
    return BitmapWidthFromText(*text);
}

// Only the rose, graph and comparison tabs copy anything. The mime data is made with new and
// deleted by hand on each early return, because only setMimeData hands it to the clipboard.
void TKavrelTable::CopyToClipboard(bool aMetafile) {
    RunGuarded("CopyToClipboard", [&] {
        const int tab = pcMain->currentIndex();
        if (tab != mtWindRose && tab != mtGraph && tab != mtComparison)
            return;
        try {
            auto* mime = new QMimeData;
            if (tab == mtComparison) {
                // The comparison is refreshed first so the sheet matches the current sets. A null
                // sheet means there is nothing to copy.
                fComparison->Refresh();
                TComparisonSheet* sheet = fComparison->Sheet();
                if (sheet == nullptr) {
                    delete mime;
                    return;
                }
                // A metafile copy puts both SVG and a bitmap at kDefaultBitmapWidth on the
                // clipboard, so programs that cannot paste SVG still get a picture.
                if (aMetafile) {
                    mime->setData(QStringLiteral("image/svg+xml"), sheet->Svg(kDefaultBitmapWidth));
                    mime->setImageData(sheet->Bitmap(kDefaultBitmapWidth));
                } else {
                    const std::optional<int> width = AskBitmapWidth();
                    if (!width) {
                        delete mime;
                        return;
                    }
                    mime->setImageData(sheet->Bitmap(*width));
                }
            } else if (tab == mtGraph) {
                // The charts as the picture export draws them: a 470-unit sheet, or the bitmap width asked
                // for.
                int width = kRoseSheetSize;
                // Both branches fall through to the bitmap below. In metafile mode it uses width
                // kRoseSheetSize, and otherwise the width the user asked for, once checked.
                if (aMetafile) {
                    mime->setData(QStringLiteral("image/svg+xml"),
                                  PictureBytes(ptSvg, QSize(width, width), QStringLiteral("Class frequency charts"),
                                               [&](QPainter& painter, const TPictureSurface&) {
                                                   PaintGraphsPicture(painter, FPESGraphFrame->Content(), width,
                                                                      LoadGraphPrintOptions());
                                               }));
                } else {
                    const std::optional<int> asked = AskBitmapWidth();
                    if (!asked) {
                        delete mime;
                        return;
                    }
                    // The asked width goes through CheckPictureSize for the charts and the single
                    // rose. The comparison and period-grid paths pass their widths on without that
                    // call.
                    CheckPictureSize(*asked);
                    width = *asked;
                }
                mime->setImageData(
                    RenderGraphsImage(FPESGraphFrame->Content(), width, LoadGraphPrintOptions()));
            } else if (fRosePeriods && fRosePeriods->Active()) {
                // The grid of roses by period takes the rose's place.
                if (aMetafile) {
                    mime->setData(QStringLiteral("image/svg+xml"),
                                  fRosePeriods->Grid()->Svg(kDefaultBitmapWidth));
                    mime->setImageData(fRosePeriods->Grid()->Bitmap(kDefaultBitmapWidth));
                } else {
                    const std::optional<int> width = AskBitmapWidth();
                    if (!width) {
                        delete mime;
                        return;
                    }
                    mime->setImageData(fRosePeriods->Grid()->Bitmap(*width));
                }
            } else if (aMetafile) {
                mime->setData(
                    QStringLiteral("image/svg+xml"),
                    WindRoseSvg(fRose.DrawSpace2D1, fRose.DrawSpace2D2, kRoseSheetSize, RoseTitle()));
                mime->setImageData(fRose.Bitmap(kDefaultBitmapWidth, RoseTitle()));
            } else {
                const std::optional<int> width = AskBitmapWidth();
                if (!width) {
                    delete mime;
                    return;
                }
                CheckPictureSize(*width);
                mime->setImageData(fRose.Bitmap(*width, RoseTitle()));
            }
            // From here the clipboard owns the mime data.
            QApplication::clipboard()->setMimeData(mime);
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        }
    });
}

// A comparison tab with no comparison returns before any dialog appears. The bitmap width is asked
// before the file dialog, so cancelling the width never shows the file dialog.
void TKavrelTable::CopyToFile(bool aMetafile) {
    RunGuarded("CopyToFile", [&] {
        const int tab = pcMain->currentIndex();
        if (tab != mtWindRose && tab != mtGraph && tab != mtComparison)
            return;
        if (tab == mtComparison && fComparison->Comparison() == nullptr)
            return;
        TNvSaveDialog dialog;
        if (aMetafile) {
            // Vector pictures here are SVG (or PDF), the portable stand-in for metafiles.
            dialog.Title = "Save Enhanced Metafile";
            dialog.DefaultExt = "svg";
            dialog.Filter = "SVG Pictures (*.svg)|*.svg|PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*";
        } else {
            dialog.Title = "Export As Bitmap";
            dialog.DefaultExt = "bmp";
            dialog.Filter = "Windows Bitmap (*.bmp)|*.bmp|PNG Pictures (*.png)|*.png|All Files (*.*)|*.*";
        }
        // size stays kRoseSheetSize for vector pictures. In vector mode the comparison and the
        // period grid get kDefaultBitmapWidth instead, while the charts and the single rose get
        // size.
        int size = kRoseSheetSize;
        if (!aMetafile) {
            const std::optional<int> width = AskBitmapWidth();
            if (!width)
                return;
            size = *width;
        }
        if (!dialog.Execute(this))
            return;
        try {
            if (tab == mtComparison)
                fComparison->ExportPicture(dialog.FileName, aMetafile ? kDefaultBitmapWidth : size);
            else if (tab == mtGraph)
                ExportGraphPicture(FPESGraphFrame->Content(), dialog.FileName, size, LoadGraphPrintOptions());
            else if (fRosePeriods && fRosePeriods->Active())
                fRosePeriods->Grid()->Export(dialog.FileName, aMetafile ? kDefaultBitmapWidth : size);
            else
                ExportWindRosePicture(fRose.DrawSpace2D1, fRose.DrawSpace2D2, dialog.FileName, size,
                                      RoseTitle());
        } catch (const std::exception& e) {
            // A failed export is reported here rather than passed to RunGuarded, so the window
            // stays as it was and only the message shows.
            ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
        }
    });
}
