/*
 * Builds and runs the Comparison tab. Set A is the window's file list and set B is a list of files
 * the user chooses; each set is read into its own WRData through its own TProcessingRun, with the
 * window's filter and modes copied over. A change calls Invalidate, which only marks the result
 * stale and, when the tab is showing, queues a single Refresh on the event loop. Refresh runs
 * Recount only when the result is stale. Recount rebuilds the runs, the hour records, the
 * frequency tables, the comparison, the sheet painted by TComparisonSheetView and the figures text
 * from scratch. Printing and export call Refresh first and throw when there is nothing to show.
 */
#include "mainwindow/ComparisonView.h"

#include "engine/KVRDATA.h"
#include "engine/kvrWindClasses.h"
#include "graphics/ComparisonSheet.h"
#include "graphics/PictureExport.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "mainwindow/PrintCommands.h"
#include "printing/ComparisonPage.h"
#include "printing/WindRosePreferences.h"
#include "readers/MetReaderTable.h"
#include "reports/FrequencyTable.h"
#include "reports/ReportOptions.h"
#include "services/filehelper.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TComparisonSheetView::TComparisonSheetView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(300, 260);
}

// The view only borrows the sheet. TComparisonView owns it and calls SetSheet(nullptr) before
// freeing it, so paintEvent never draws a freed sheet.
void TComparisonSheetView::SetSheet(TComparisonSheet* aSheet) {
    fSheet = aSheet;
    update();
}

void TComparisonSheetView::SetMessage(const QString& aText) {
    fMessage = aText;
    update();
}

void TComparisonSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Without a sheet, the message is drawn centred and wrapped inside a 20-pixel margin.
    if (fSheet == nullptr) {
        painter.setPen(Qt::darkGray);
        painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, fMessage);
        return;
    }
    const QSizeF sheet = fSheet->SheetSize();
    // One factor for both axes keeps the sheet's proportions. Example: a 400 by 300 sheet in a 600
    // by 600 widget gives k = min(1.5, 2) = 1.5, so it is drawn 600 by 450 and shifted (600 - 450)
    // / 2 = 75 pixels down to centre it.
    const double k = std::min(width() / sheet.width(), height() / sheet.height());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate((width() - sheet.width() * k) / 2, (height() - sheet.height() * k) / 2);
    painter.scale(k, k);
    fSheet->Paint(painter);
}

TComparisonView::TComparisonView(TKavrelTable& aWindow) : QObject(&aWindow), fWindow(aWindow) {
    // fTab is created without a parent here; Tab() hands it out so the window can place it.
    fTab = new QWidget;
    auto* layout = new QVBoxLayout(fTab);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    fCompareButton = new QPushButton(QStringLiteral("Compare with..."));
    fCompareButton->setStatusTip(QStringLiteral("Choose the files of the data set to compare with (set B)"));
    fClearButton = new QPushButton(QStringLiteral("Clear Set B"));
    fConcurrent = new QCheckBox(QStringLiteral("Only hours in both sets"));
    fConcurrent->setStatusTip(QStringLiteral("Count only the date-hours counted in both sets"));
    fSetBLabel = new QLabel;
    fSetBLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fPrintButton = new QPushButton(QStringLiteral("Print Comparison..."));
    fExportButton = new QPushButton(QStringLiteral("Save Picture..."));
    fExportButton->setStatusTip(QStringLiteral("Save the comparison as a picture"));
    top->addWidget(fCompareButton);
    top->addWidget(fClearButton);
    top->addWidget(fConcurrent);
    top->addWidget(fSetBLabel, 1);
    top->addWidget(fPrintButton);
    top->addWidget(fExportButton);
    layout->addLayout(top);
    auto* splitter = new QSplitter(Qt::Horizontal);
    fView = new TComparisonSheetView;
    fFigures = new QPlainTextEdit;
    fFigures->setReadOnly(true);
    fFigures->setLineWrapMode(QPlainTextEdit::NoWrap);
    fFigures->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->addWidget(fView);
    splitter->addWidget(fFigures);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The figures are wide lines of text: they get room enough for the names and a first column.
    splitter->setSizes({600, 400});
    layout->addWidget(splitter, 1);
    fStatus = new QLabel;
    fStatus->setWordWrap(true);
    layout->addWidget(fStatus);

    connect(fCompareButton, &QPushButton::clicked, this, [this] { ChooseSetB(); });
    connect(fClearButton, &QPushButton::clicked, this, [this] { ClearSetB(); });
    // Toggling only marks the result stale; the count follows through Invalidate's queued Refresh
    // when the tab is shown.
    connect(fConcurrent, &QCheckBox::toggled, this, [this](bool) { Invalidate(); });
    connect(fPrintButton, &QPushButton::clicked, this, [this] {
        // When the window has no print commands, the button does nothing.
        if (fWindow.PrintCommands())
            fWindow.PrintCommands()->PrintComparison();
    });
    // Saving the picture goes through the window's CopyToFile with false, the bitmap path, not
    // through ExportPicture directly.
    connect(fExportButton, &QPushButton::clicked, this, [this] { fWindow.CopyToFile(false); });
    UpdateControls();
}

TComparisonView::~TComparisonView() = default;

bool TComparisonView::Shown() const {
    // A null Tabs() counts as not shown, so Invalidate then queues nothing.
    return fWindow.Tabs() != nullptr && fWindow.Tabs()->currentWidget() == fTab;
}

void TComparisonView::ChooseSetB() {
    fWindow.RunGuarded("ChooseSetB", [this] {
        TNvOpenDialog dialog;
        dialog.Title = "Compare with";
        std::string filter;
        // Joins the filters as description|patterns pairs, with | between pairs as well, and with
        // no leading bar before the first pair.
        for (const TFileFilter& f : MetFileDialogFilters())
            filter += std::string(filter.empty() ? "" : "|") + f.Description + "|" + f.Patterns;
        dialog.Filter = filter;
        dialog.HistoryIdentifier = "MetDataFile";
        dialog.MultiSelect = true;
        // Cancelling leaves set B and the last count unchanged.
        if (!dialog.Execute(&fWindow))
            return;
        QStringList files;
        for (const std::string& f : dialog.FileNames)
            files << QString::fromStdString(f);
        SetFilesB(files);
        // The tab is brought forward after the count, so it shows the new result.
        if (fWindow.Tabs())
            fWindow.Tabs()->setCurrentWidget(fTab);
    });
}

void TComparisonView::SetFilesB(const QStringList& aFiles) {
    fFilesB = aFiles;
    // fStale makes sure the count runs. fSayErrors is on only for this Recount, so problems with
    // files chosen now pop up message boxes, while later recounts only list them below the sheet.
    fStale = true;
    fSayErrors = true;
    Recount();
    fSayErrors = false;
}

void TComparisonView::ClearSetB() {
    fFilesB.clear();
    Invalidate();
    // Counts at once even when the tab is hidden, so the sheet returns to the prompt. Any Refresh
    // that Invalidate queued then finds fStale false and does nothing.
    Recount();
}

void TComparisonView::SetConcurrent(bool aConcurrent) {
    fConcurrent->setChecked(aConcurrent);
    // setChecked emits toggled only when the value changes, and that signal already called
    // Invalidate. Refresh then counts only if the result is stale.
    Refresh();
}

bool TComparisonView::Concurrent() const {
    return fConcurrent->isChecked();
}

void TComparisonView::Invalidate() {
    fStale = true;
    // Several options change at once (a re-read refreshes the tables, then the rose): counted once after.
    if (Shown() && !fPending) {
        fPending = true;
        QTimer::singleShot(0, this, [this] {
            fPending = false;
            Refresh();
        });
    }
}

void TComparisonView::Refresh() {
    if (fStale)
        Recount();
}

void TComparisonView::ShowError(const std::string& aText) {
    QString text = QString::fromStdString(aText);
    // Carriage returns become line breaks, so a reader's message shows as separate lines in the
    // status label.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fMessages << text;
    // Every message is kept for the status label; the message box is added only while SetFilesB
    // reads the user's choice.
    if (fSayErrors)
        ShowMessage(&fWindow, QMessageBox::Critical, text);
}

void TComparisonView::Recount() {
    // Everything from the last count is cleared first, so that a failure below leaves no part of
    // an old result. The view is detached from the sheet before fSheet is freed.
    fStale = false;
    fMessages.clear();
    fComparison.reset();
    fView->SetSheet(nullptr);
    fSheet.reset();
    fFigures->clear();
    fRunA.reset();
    fRunB.reset();
    const TProcessingRun& window = fWindow.Run();
    try {
        // With a set missing, the view says what to do next, and asks for set A first when both
        // are missing.
        if (window.Files().empty() || fFilesB.isEmpty()) {
            fView->SetMessage(window.Files().empty()
                                  ? QStringLiteral("Add the files of set A to the file list, then choose "
                                                   "\"Compare with...\" for set B.")
                                  : QStringLiteral("Choose \"Compare with...\" for the files of set B."));
            UpdateControls();
            return;
        }
        // Both sets with the window's options, each in accumulators of its own.
        fDataA = std::make_unique<WRData>();
        fDataB = std::make_unique<WRData>();
        // Both runs report reading problems through this object's ShowError, by way of the
        // TRunMessages base.
        TRunMessages& messages = *this;
        fRunA = std::make_unique<TProcessingRun>(*fDataA, messages);
        fRunB = std::make_unique<TProcessingRun>(*fDataB, messages);
        // The observers record which hours each run reads into fHoursA and fHoursB. They are
        // locals of this call, hence TDetach below.
        TSetHoursObserver observeA(fHoursA), observeB(fHoursB);
        fHoursA.Clear();
        fHoursB.Clear();
        for (TProcessingRun* r : {fRunA.get(), fRunB.get()}) {
            r->Filter = window.Filter;
            r->RainUse = window.RainUse;
            r->SelectedDispersionClass = window.SelectedDispersionClass;
            r->SelectedPrecipitation = window.SelectedPrecipitation;
        }
        // Set B follows set A's only-rain-hours setting, which comes from the window's global
        // data, or is false when there is none.
        fDataA->SetOnlyRainHours(GlobalWindData != nullptr && GlobalWindData->OnlyRainHours());
        fDataB->SetOnlyRainHours(fDataA->OnlyRainHours());
        fRunA->AddHourObserver(&observeA);
        fRunB->AddHourObserver(&observeB);
        // Detach before the observers go, whatever happens below.
        struct TDetach {
            TProcessingRun* A;
            TProcessingRun* B;
            TSetHoursObserver* OA;
            TSetHoursObserver* OB;
            ~TDetach() {
                A->RemoveHourObserver(OA);
                B->RemoveHourObserver(OB);
            }
        } detach{fRunA.get(), fRunB.get(), &observeA, &observeB};
        for (const TMetFileEntry& f : window.Files()) {
            // Each file of set A keeps its own unit setting from the list, while set B uses the
            // window's single setting for all its files.
            fRunA->UseMetricHuswoUnits = f.MetricHuswo;
            fRunA->AddMetFile(f.Path);
        }
        fRunB->UseMetricHuswoUnits = window.UseMetricHuswoUnits;
        QStringList unread;
        for (const QString& f : fFilesB) {
            const std::string path = f.toStdString();
            // A file that cannot be opened is reported and skipped before any reader sees it. A
            // file the run rejects is dropped without a message here.
            if (const std::string why = WhyNotReadable(path); !why.empty()) {
                ShowError(path + ": cannot read the file: " + why);
                unread << f;
                continue;
            }
            if (!fRunB->AddMetFile(path))
                unread << f;
        }
        for (const QString& f : unread)
            fFilesB.removeAll(f);
        // A comparison needs at least one read file in each set; A is named when both sets failed.
        if (fRunA->Files().empty() || fRunB->Files().empty()) {
            fView->SetMessage(
                QStringLiteral("No file of set %1 could be read.").arg(fRunA->Files().empty() ? "A" : "B"));
            UpdateControls();
            return;
        }
        // In concurrent mode, each run is reprocessed keeping only the hours that the other set
        // also read, passed through its filter's fAvailbleHours list.
        if (Concurrent()) {
            std::vector<std::int64_t> listA = CommonHourList(fHoursA, fHoursB);
            std::vector<std::int64_t> listB = CommonHourList(fHoursB, fHoursA);
            if (listA.empty()) {
                fMessages << QStringLiteral("The two sets have no hour in common; nothing is counted.");
                listA = listB = {0}; // a key no hour has: an empty list would mean every hour
            }
            for (auto [r, list] : {std::pair{fRunA.get(), &listA}, std::pair{fRunB.get(), &listB}}) {
                r->Filter.fAvailbleHours = *list;
                r->Reprocess();
            }
        }
        const TFrequencyView view = fWindow.CurrentView();
        TReportOptions display;
        display.DisplayType = view.DisplayType;
        display.RainUse = view.RainUse;
        display.Knots = view.Knots;
        display.FlowVector = view.FlowVector;
        // Both data sets are prepared with the same display options, so that their tables can be
        // compared.
        PrepareDataForDisplay(*fDataA, display);
        PrepareDataForDisplay(*fDataB, display);
        const TFrequencyTable tableA(*fDataA, *GlobalWindDirections, view);
        const TFrequencyTable tableB(*fDataB, *GlobalWindDirections, view);
        const bool knots = fWindow.Knots();
        // The summaries use the window's knots setting, and each label is made from its own run.
        TComparedSet a = CompareFigures(DefaultSetLabel(*fRunA), tableA, fRunA->Summary(knots), fHoursA);
        TComparedSet b = CompareFigures(DefaultSetLabel(*fRunB), tableB, fRunB->Summary(knots), fHoursB);
        for (auto [set, run, data] :
             {std::tuple{&a, fRunA.get(), fDataA.get()}, std::tuple{&b, fRunB.get(), fDataB.get()}}) {
            for (const TMetFileEntry& f : run->Files())
                set->Files.push_back(f.Path);
            const TDateRangeContainer& span = data->DateRange();
            // Start and end are filled only when the set has a date range, formatted as
            // zero-padded year-month-day and hour.
            if (!span.IsEmpty()) {
                char start[40], end[40];
                std::snprintf(start, sizeof start, "%04d-%02d-%02d %02d", span.StartYear(), span.StartMonth(),
                              span.StartDay(), span.StartHour());
                std::snprintf(end, sizeof end, "%04d-%02d-%02d %02d", span.EndYear(), span.EndMonth(),
                              span.EndDay(), span.EndHour());
                set->Start = start;
                set->End = end;
            }
        }
        fComparison = CompareDataSets(a, b, tableA, fHoursA, fHoursB, Concurrent());
        // The sheet is made from the comparison and both data sets, and is given the current
        // display, orientation, unit and rain mode before Build.
        fSheet = std::make_unique<TComparisonSheet>(*fComparison, *fDataA, *fDataB);
        fSheet->DisplayType = view.DisplayType;
        fSheet->Orientation = view.FlowVector ? roFlowVector : roDirection;
        fSheet->UnitType = view.Knots ? rutKnots : rutMS;
        fSheet->RainUse = view.RainUse;
        fSheet->Build();
        fView->SetSheet(fSheet.get());
        fFigures->setPlainText(QString::fromStdString(ComparisonText(*fComparison)));
    } catch (const std::exception& e) {
        // A fault of a reader or of the drawing is said here; the window and its other tabs go on.
        fComparison.reset();
        fSheet.reset();
        fView->SetSheet(nullptr);
        fView->SetMessage(QStringLiteral("The comparison could not be made."));
        fMessages << MessageText(e.what());
    }
    // Reached after a success and after a caught failure, so the buttons, the set B label and the
    // messages always match the outcome.
    UpdateControls();
}

void TComparisonView::UpdateControls() {
    fClearButton->setEnabled(!fFilesB.isEmpty());
    // Printing and saving need a counted comparison; clearing needs a set B.
    fPrintButton->setEnabled(fComparison.has_value());
    fExportButton->setEnabled(fComparison.has_value());
    QStringList names;
    for (const QString& f : fFilesB)
        names << QFileInfo(f).fileName();
    fSetBLabel->setText(names.isEmpty() ? QStringLiteral("Set B: none")
                                        : QStringLiteral("Set B: ") + names.join(QStringLiteral(", ")));
    fStatus->setText(fMessages.join(QLatin1Char('\n')));
    fStatus->setVisible(!fMessages.isEmpty());
}

QString TComparisonView::FiguresText() const {
    return fFigures->toPlainText();
}

void TComparisonView::PrintTo(QPrinter& aPrinter) {
    // Refresh first, so a stale result from a hidden tab is counted before printing.
    Refresh();
    if (!fComparison || !fSheet)
        throw Exception("Nothing to print: choose the files of set B with \"Compare with...\" first.");
    const bool landscape = aPrinter.pageLayout().orientation() == QPageLayout::Landscape;
    const PageOrientation orientation = landscape ? pageLandScape : PagePortrait;
    const TFrequencyView view = fWindow.CurrentView();
    TReportOptions display;
    display.DisplayType = view.DisplayType;
    display.Knots = view.Knots;
    display.FlowVector = view.FlowVector;
    // The page's sheet is set up for the page; the tab's is rebuilt afterwards as it was.
    TComparisonSheet sheet(*fComparison, *fDataA, *fDataB);
    sheet.DisplayType = fSheet->DisplayType;
    sheet.Orientation = fSheet->Orientation;
    sheet.UnitType = fSheet->UnitType;
    sheet.RainUse = fSheet->RainUse;
    // The rain page options are loaded when the display is rain rate or rain use is on. The page's
    // data and summary come from set A.
    const bool rain = view.DisplayType == dtRainRate || view.RainUse;
    auto page = CreateComparisonPage(
        orientation, aPrinter.pageLayout().pageSize(), LoadWindRosePageOptions(rain, orientation),
        WindRosePageData(*fRunA, fComparison->A.Summary, display), sheet, *fComparison);
    page->JobName = QStringLiteral("Kavrel View");
    page->Print(aPrinter);
}

void TComparisonView::ExportPicture(const std::string& aFileName, int aWidth) {
    // Counts first if stale. Throws when there is still no sheet, for example without a set B.
    Refresh();
    if (!fSheet)
        throw Exception("Nothing to export: choose the files of set B with \"Compare with...\" first.");
    fSheet->Export(aFileName, aWidth);
}
