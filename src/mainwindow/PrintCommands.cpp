/*
 * Adds a Print submenu of five commands (frequency report, date range report, wind rose, graph,
 * comparison) and renders each onto a `QPrinter` chosen through `ChoosePrinter`. Every command
 * runs inside `Guard`, so its failures become message boxes instead of leaving the slot. Two
 * installable hooks, both held in function-local statics, can replace parts of the path. The
 * preview function replaces single-rose printing, and the dialog hook replaces the printer dialog,
 * for example to pick a printer without user interaction. Enabling follows the window's run:
 * commands are enabled only while files are listed, and this is refreshed each time a menu opens.
 */
#include "mainwindow/PrintCommands.h"
#include "mainwindow/ComparisonView.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "mainwindow/RosePeriods.h"
#include "graphics/PictureWriter.h"
#include "graphics/RoseGrid.h"
#include "printing/PrintedReports.h"
#include "printing/WindRosePreferences.h"
#include "printing/ui/BasePrintPrev.h"
#include "reports/DateRangeReport.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportOptions.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Empty until `SetWindRosePreview` installs a function; while it is empty, the wind rose is
// printed directly.
TWindRosePreviewFunc& PreviewSlot() {
    static TWindRosePreviewFunc preview;
    return preview;
}

TPrintDialogHook& DialogHook() {
    static TPrintDialogHook hook;
    return hook;
}

} // namespace

// Installing an empty function brings back the default path.
void SetWindRosePreview(TWindRosePreviewFunc aPreview) { PreviewSlot() = std::move(aPreview); }
void SetPrintDialogHook(TPrintDialogHook aHook) { DialogHook() = std::move(aHook); }

// The summary is taken in knots only when knots are chosen and the run is not in rain mode.
TWindRosePageData WindowPageData(TKavrelTable& aWindow) {
    TReportOptions view;
    view.DisplayType = aWindow.DisplayType();
    view.Knots = aWindow.Knots();
    view.FlowVector = aWindow.FlowVector();
    const TProcessingRun& run = aWindow.Run();
    return WindRosePageData(run, run.Summary(aWindow.Knots() && !run.RainUse), view);
}

// Everything from "Dates:" on is dropped and the rest trimmed; a title without it is only trimmed.
QString WindowDefaultPageTitle(TKavrelTable& aWindow) {
    QString title = aWindow.PlotTitle();
    const int dates = title.indexOf(QStringLiteral("Dates:"));
    return (dates >= 0 ? title.left(dates) : title).trimmed();
}

// Parented to the window, which owns this object and the menu.
TPrintCommands::TPrintCommands(TKavrelTable& aWindow, QMenu* aFileMenu, QAction* aBefore)
    : QObject(&aWindow), fWindow(aWindow) {
    fMenu = new QMenu(QStringLiteral("&Print"), &aWindow);
    actFrequency = fMenu->addAction(QStringLiteral("&Frequency Report..."), this, &TPrintCommands::Print1Click);
    actDateRange = fMenu->addAction(QStringLiteral("&Date Range Report..."), this, &TPrintCommands::PrintDateReport);
    actWindRose = fMenu->addAction(QStringLiteral("&Wind Rose..."), this, &TPrintCommands::PrintWindRose);
    actGraph = fMenu->addAction(QStringLiteral("&Graph..."), this, &TPrintCommands::PrintGraph);
    actComparison = fMenu->addAction(QStringLiteral("&Comparison..."), this, &TPrintCommands::PrintComparison);
    // Without a file menu the submenu is created but not placed anywhere; `aBefore` sets its
    // position in the file menu, and without it the submenu goes last.
    if (aFileMenu != nullptr) {
        QAction* menuAction = fMenu->menuAction();
        if (aBefore != nullptr)
            aFileMenu->insertAction(aBefore, menuAction);
        else
            aFileMenu->addAction(menuAction);
        // Refreshed whenever either menu opens, because the window's files change in between.
        connect(aFileMenu, &QMenu::aboutToShow, this, &TPrintCommands::UpdateEnabled);
    }
    connect(fMenu, &QMenu::aboutToShow, this, &TPrintCommands::UpdateEnabled);
    UpdateEnabled();
}

// Four commands need only a listed file. Comparison also needs a comparison view whose second file
// set is not empty.
void TPrintCommands::UpdateEnabled() {
    const bool listed = !fWindow.Run().Files().empty();
    for (QAction* a : {actFrequency, actDateRange, actWindRose, actGraph})
        a->setEnabled(listed);
    actComparison->setEnabled(listed && fWindow.Comparison() && !fWindow.Comparison()->FilesB().isEmpty());
}

// An `EAbort` ends the command with no message. Other standard exceptions show their text;
// anything else shows "<context> failed.".
void TPrintCommands::Guard(const char* aContext, const std::function<void()>& aCommand) {
    try {
        aCommand();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowMessage(&fWindow, QMessageBox::Critical, MessageText(e.what()));
    } catch (...) {
        ShowMessage(&fWindow, QMessageBox::Critical, QStringLiteral("%1 failed.").arg(QLatin1String(aContext)));
    }
}

// The preferred paper size is set before the hook or dialog sees the printer. The hook's answer is
// returned as is, and the no-printer check is skipped when a hook is installed.
bool TPrintCommands::ChoosePrinter(QPrinter& aPrinter, const QString& aTitle) {
    aPrinter.setPageSize(PreferredPaperSize());
    if (DialogHook())
        return DialogHook()(aPrinter);
    if (!TPrintPreviewBaseForm::AnyPrinterInstalled())
        return ChoosePdfFile(aPrinter, aTitle);
    QPrintDialog dialog(&aPrinter, &fWindow);
    dialog.setWindowTitle(aTitle);
    return dialog.exec() == QDialog::Accepted;
}

// Returns false when the user declines PDF output or cancels the file dialog; the printer is then
// left unchanged.
bool TPrintCommands::ChoosePdfFile(QPrinter& aPrinter, const QString& aTitle) {
    if (ShowMessage(&fWindow, QMessageBox::Question,
                    QStringLiteral("No printer is installed.\n\nPrint to a PDF file instead?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return false;
    TNvSaveDialog dialog;
    dialog.Title = (aTitle + QStringLiteral(" to PDF File")).toStdString();
    dialog.Filter = "PDF Documents (*.pdf)|*.pdf";
    dialog.DefaultExt = "pdf";
    dialog.HistoryIdentifier = "PrintToPdf";
    if (!dialog.Execute(&fWindow))
        return false;
    // Keeps the orientation and margins that the caller set before the switch.
    const QPageLayout layout = aPrinter.pageLayout(); // a new output format starts from its own page
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(QString::fromStdString(dialog.FileName));
    aPrinter.setPageLayout(layout);
    return true;
}

// Portrait is set before the dialog so the dialog shows it; `PrintFrequencyReportTo` sets it again
// after any change made in the dialog.
void TPrintCommands::Print1Click() {
    Guard("Print1Click", [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Portrait);
        if (ChoosePrinter(printer, QStringLiteral("Print Frequency Report")))
            PrintFrequencyReportTo(printer);
    });
}

void TPrintCommands::PrintDateReport() {
    Guard("PrintDateReport", [this] {
        QPrinter printer(QPrinter::HighResolution);
        if (ChoosePrinter(printer, QStringLiteral("Print Date Range Report")))
            PrintDateReportTo(printer);
    });
}

// Precedence: an active period grid first, then the installed preview, then direct printing.
void TPrintCommands::PrintWindRose() {
    Guard("PrintWindRose", [this] {
        // The grid of roses by period is printed as shown: the page preview lays out the single rose.
        if (TRosePeriods* periods = fWindow.RosePeriods(); periods != nullptr && periods->Active()) {
            QPrinter printer(QPrinter::HighResolution);
            const QSizeF sheet = periods->Grid()->SheetSize();
            // The page orientation follows the sheet's shape: a sheet wider than it is tall prints
            // landscape.
            printer.setPageOrientation(sheet.width() > sheet.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
            printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            if (ChoosePrinter(printer, QStringLiteral("Print Wind Roses")))
                PrintRoseGridTo(printer);
            return;
        }
        if (PreviewSlot()) {
            PreviewSlot()(fWindow);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        if (ChoosePrinter(printer, QStringLiteral("Print Wind Rose")))
            PrintWindRoseTo(printer);
    });
}

void TPrintCommands::PrintGraph() {
    Guard("PrintGraph", [this] {
        QPrinter printer(QPrinter::HighResolution);
        if (ChoosePrinter(printer, QStringLiteral("Print Graph")))
            PrintGraphTo(printer);
    });
}

void TPrintCommands::PrintComparison() {
    Guard("PrintComparison", [this] {
        QPrinter printer(QPrinter::HighResolution);
        if (ChoosePrinter(printer, QStringLiteral("Print Comparison")))
            PrintComparisonTo(printer);
    });
}

// With no comparison view nothing is printed, and no message is shown.
void TPrintCommands::PrintComparisonTo(QPrinter& aPrinter) {
    if (fWindow.Comparison() == nullptr)
        return;
    fWindow.Comparison()->PrintTo(aPrinter);
}

// Full-page mode places the page origin at the paper corner. The table comes from the global wind
// data and directions with the window's current view, and the header carries the station ID and
// run ID.
void TPrintCommands::PrintFrequencyReportTo(QPrinter& aPrinter) {
    aPrinter.setPageOrientation(QPageLayout::Portrait);
    aPrinter.setFullPage(true);
    const TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, fWindow.CurrentView());
    PrintFrequencyReport(aPrinter, table,
                         {fWindow.StationIDField()->text().toStdString(), fWindow.RunID().toStdString()});
}

// Start year 0 is passed when nothing was counted.
void TPrintCommands::PrintDateReportTo(QPrinter& aPrinter) {
    aPrinter.setFullPage(true);
    const TDateRangeContainer& counted = GlobalWindData->DateRange();
    const TDateRangeReport report =
        RunDateRangeReport(fWindow.Run().Filter, counted.IsEmpty() ? 0 : counted.StartYear(),
                           fWindow.StationIDField()->text().toStdString(), fWindow.RunID().toStdString());
    PrintDateRangeReport(aPrinter, report);
}

// Uses the orientation left by the dialog. The title from the stored options is replaced by the
// window's default title.
void TPrintCommands::PrintWindRoseTo(QPrinter& aPrinter) {
    const bool landscape = aPrinter.pageLayout().orientation() == QPageLayout::Landscape;
    auto page = CreateWindRosePage(landscape ? pageLandScape : PagePortrait);
    const TWindRosePageData data = WindowPageData(fWindow);
    TWindRosePageOptions options = LoadWindRosePageOptions(data.RainMode, page->Orientation);
    options.Title1 = WindowDefaultPageTitle(fWindow);
    ApplyWindRosePage(*page, options, data, &fWindow.Rose().DrawSpace2D1, &fWindow.Rose().DrawSpace2D2);
    page->JobName = QStringLiteral("Kavrel View");
    page->Print(aPrinter);
}

// Throws when no grid is active; `Guard` reports the error.
void TPrintCommands::PrintRoseGridTo(QPrinter& aPrinter) {
    TRosePeriods* periods = fWindow.RosePeriods();
    if (periods == nullptr || !periods->Active())
        throw EPrintPage("No grid of wind roses is shown.");
    TRoseGrid& grid = *periods->Grid();
    const auto paint = [&grid](QPainter& aPainter, const TPictureSurface& aSurface) {
        grid.PaintFitted(aPainter, QRectF(QPointF(0, 0), QSizeF(aSurface.Size)));
    };
    // A PDF file is written as every picture file is: whole or not at all, titled with the heading.
    if (aPrinter.outputFormat() == QPrinter::PdfFormat && !aPrinter.outputFileName().isEmpty()) {
        TPictureLayout layout;
        layout.PdfPage = aPrinter.pageLayout();
        WritePicture(aPrinter.outputFileName().toStdString(), grid.PictureSize(1000), grid.HeadingText(), paint,
                     layout);
        return;
    }
    // The painter is ended on any exception before it is rethrown, so the print job is closed and
    // `Guard` can show the error.
    QPainter painter;
    if (!painter.begin(&aPrinter))
        throw EPrintPage("The printer could not start the print job.");
    try {
        const QRect area = aPrinter.pageLayout().paintRectPixels(aPrinter.resolution());
        paint(painter, {ptPdf, area.size(), aPrinter.resolution(), &aPrinter});
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}

// Same begin, paint and end pattern as the rose grid, with the page laid out against the paper
// edge.
void TPrintCommands::PrintGraphTo(QPrinter& aPrinter) {
    aPrinter.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&aPrinter))
        throw EPrintPage("The printer could not start the print job.");
    try {
        PaintGraphsPage(painter, aPrinter, fWindow.GraphFrame()->Content(), LoadGraphPrintOptions());
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}
