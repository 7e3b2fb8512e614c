/*
 * Shows and exports the data completeness of the files listed in the window. TCompletenessCommands
 * adds two File menu actions: one opens a TCompletenessView dialog, and the other writes every
 * hour read to a CSV file. The dialog holds a function that makes a TCompletenessReport for a
 * given threshold. Fill calls it whenever the threshold changes and redraws the heading, table and
 * notes, while saving and printing use the last report made. When a hook is set through
 * SetViewHook, it receives the dialog instead of the dialog running modally.
 */
#include "mainwindow/CompletenessView.h"

#include "engine/KVRDATA.h"
#include "engine/ProcessingRun.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "printing/CompletenessPages.h"
#include "printing/prn_Form.h"
#include "reports/CompletenessReport.h"
#include "reports/FrequencyTable.h"
#include "reports/HourListing.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A function-local static, so the hook exists on first use and is shared by every
// TCompletenessCommands. While it is empty, the dialog runs with exec.
std::function<void(TCompletenessView&)>& ViewHook() {
    static std::function<void(TCompletenessView&)> hook;
    return hook;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The band a period below the threshold is drawn on, here and on the printed page.
const QColor kShortfall(255, 214, 214);

} // namespace

TCompletenessView::TCompletenessView(std::function<TCompletenessReport(double)> aMake,
                                     const QString& aSubject, QWidget* parent)
    : QDialog(parent), fMake(std::move(aMake)), fSubject(aSubject) {
    setWindowTitle(QStringLiteral("Data Completeness"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Threshold:"));
    fThreshold = new QDoubleSpinBox;
    // The threshold is a percentage from 0 to 100 with one decimal, starting at 90.
    fThreshold->setRange(0, 100);
    fThreshold->setDecimals(1);
    fThreshold->setSuffix(QStringLiteral(" %"));
    fThreshold->setValue(90);
    fThreshold->setToolTip(QStringLiteral("A period meets the threshold with this share of its hours valid"));
    label->setBuddy(fThreshold);
    top->addWidget(label);
    top->addWidget(fThreshold);
    top->addStretch();
    layout->addLayout(top);
    fHeading = new QLabel;
    fHeading->setWordWrap(true);
    layout->addWidget(fHeading);
    fTable = new QTableWidget;
    fTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fTable->verticalHeader()->hide();
    // One line per period, so that a year's quarters and months show at once.
    fTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row's height is fixed at the font height plus 6 pixels.
    fTable->verticalHeader()->setDefaultSectionSize(fTable->fontMetrics().height() + 6);
    layout->addWidget(fTable, 3);
    fNotes = new QPlainTextEdit;
    fNotes->setReadOnly(true);
    layout->addWidget(fNotes, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* save = buttons->addButton(QStringLiteral("&Save CSV..."), QDialogButtonBox::ActionRole);
    auto* print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { SaveCsv(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    // Every change makes a new report through fMake, so the table always matches the spin box.
    connect(fThreshold, &QDoubleSpinBox::valueChanged, this, [this](double) { Fill(); });
    resize(760, 620);
    // setValue(90) ran before this connection existed, so this first Fill is what gives the dialog
    // a report when it opens.
    Fill();
}

void TCompletenessView::SetThreshold(double aPercent) {
    // valueChanged fires only when the value differs. The explicit Fill also rebuilds the report
    // when the same value is given.
    fThreshold->setValue(aPercent);
    Fill();
}

void TCompletenessView::Fill() {
    fReport = fMake(fThreshold->value());
    QStringList heading;
    if (!fSubject.isEmpty())
        heading << fSubject;
    // The subject line, when there is one, comes before the report's own heading lines.
    for (const std::string& line : CompletenessHeading(fReport))
        heading << Q(line);
    fHeading->setText(heading.join(QLatin1Char('\n')));

    const auto captions = CompletenessCaptions();
    // clear() drops the items and the header labels, so the column count and headers are set again
    // on every fill.
    fTable->clear();
    fTable->setColumnCount(int(captions.size()));
    fTable->setRowCount(int(fReport.Rows.size()));
    QStringList headers;
    for (const std::string& c : captions)
        headers << Q(c);
    fTable->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < int(fReport.Rows.size()); ++r) {
        const TCompletenessRow& row = fReport.Rows[std::size_t(r)];
        const auto cells = CompletenessCells(row);
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(Q(cells[std::size_t(c)]));
            // The first column is left-aligned and the figures are right-aligned.
            item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            // Every cell of a period below the threshold gets the shortfall band and bold text.
            if (!row.Meets) {
                item->setBackground(kShortfall);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            fTable->setItem(r, c, item);
        }
    }
    fTable->resizeColumnsToContents();

    QStringList notes;
    // GapCount is the total number of gaps, and Gaps holds the runs listed below it.
    notes << QStringLiteral("Longest runs of missing hours (%1 in all):").arg(fReport.GapCount);
    if (fReport.Gaps.empty())
        notes << QStringLiteral("  none");
    for (const THourRun& g : fReport.Gaps)
        notes << QStringLiteral("  %1 to %2: %3 %4")
                     .arg(Q(g.Start), Q(g.End))
                     .arg(g.Hours)
                     .arg(g.Hours == 1 ? QStringLiteral("hour") : QStringLiteral("hours"));
    notes << QStringLiteral("Hours read twice: %1").arg(fReport.DuplicateHours);
    for (const std::string& w : fReport.Warnings)
        notes << QStringLiteral("  ") + Q(w);
    // An empty report puts this line before all the others; the remaining notes still follow.
    if (fReport.Empty())
        notes.prepend(QStringLiteral("No hour was read."));
    fNotes->setPlainText(notes.join(QLatin1Char('\n')));
}

void TCompletenessView::SaveCsv() {
    try {
        TNvSaveDialog dialog;
        dialog.Title = "Save Completeness Table";
        dialog.Filter = "Comma Delimeted Files (*.csv)|*.csv";
        dialog.DefaultExt = "csv";
        if (!dialog.Execute(this))
            return;
        // Writes the last report made, at the threshold currently shown; errors go to a message
        // box on the dialog.
        ExportCompletenessCSV(fReport, dialog.FileName);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TCompletenessView::Print(const QString& aPdfFile) {
    try {
        // With a file name, the report goes straight to PDF at the locale's paper size; otherwise
        // the print dialog chooses the printer.
        if (!aPdfFile.isEmpty()) {
            SaveCompletenessReportPdf(aPdfFile.toStdString(), fReport, fSubject, LocalePaperSize());
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        PrintCompletenessReport(printer, fReport, fSubject);
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TCompletenessCommands::SetViewHook(std::function<void(TCompletenessView&)> aHook) {
    ViewHook() = std::move(aHook);
}

TCompletenessCommands::TCompletenessCommands(TKavrelTable& aWindow, QMenu* aMenu)
    : QObject(&aWindow), fWindow(aWindow) {
    // The actions are connected to this object, whose parent is the window, and are appended
    // wherever the menu currently ends.
    fCompleteness =
        aMenu->addAction(QStringLiteral("Data &Completeness..."), this, [this] { ShowCompleteness(); });
    fCompleteness->setStatusTip(QStringLiteral("Valid hours per quarter and month against the calendar"));
    fExportHours =
        aMenu->addAction(QStringLiteral("Export &Hours (CSV)..."), this, [this] { ExportHours(); });
    fExportHours->setStatusTip(QStringLiteral("One row per hour read, as the tables count it"));
}

TCompletenessReport TCompletenessCommands::MakeReport(double aThreshold) const {
    // The paths of the listed files, in list order.
    std::vector<std::string> paths;
    for (const TMetFileEntry& f : fWindow.Run().Files())
        paths.push_back(f.Path);
    // Built from the run's completeness records, with its current filter and the given threshold.
    return fWindow.Run().Completeness().Report(fWindow.Run().Filter, aThreshold, paths);
}

QString TCompletenessCommands::FileWarnings() const {
    std::vector<std::string> paths;
    for (const TMetFileEntry& f : fWindow.Run().Files())
        paths.push_back(f.Path);
    QStringList lines;
    for (const std::string& w : fWindow.Run().Completeness().Warnings(paths))
        lines << Q(w);
    return lines.join(QLatin1Char('\n'));
}

void TCompletenessCommands::ShowCompleteness() {
    fWindow.RunGuarded("ShowCompleteness", [&] {
        // The subject reads "Station #" followed by the id, and is empty when there is no global
        // data or no id.
        const std::string station = GlobalWindData ? GlobalWindData->GetStationId() : std::string();
        TCompletenessView view([this](double t) { return MakeReport(t); },
                               station.empty() ? QString() : QStringLiteral("Station #") + Q(station),
                               &fWindow);
        // With a hook, the dialog is handed over instead of exec, and is destroyed when this
        // lambda returns.
        if (ViewHook()) {
            ViewHook()(view);
            return;
        }
        view.exec();
    });
}

void TCompletenessCommands::ExportHours(const QString& aFileName) {
    fWindow.RunGuarded("ExportHours", [&] {
        std::string file = aFileName.toStdString();
        // An empty name opens a save dialog, and cancelling it exports nothing.
        if (file.empty()) {
            TNvSaveDialog dialog;
            dialog.Title = "Export the Hours Read";
            dialog.Filter = "Comma Delimeted Files (*.csv)|*.csv";
            dialog.DefaultExt = "csv";
            if (!dialog.Execute(&fWindow))
                return;
            file = dialog.FileName;
        }
        try {
            const TFrequencyTable table(*GlobalWindData, *GlobalWindDirections, fWindow.CurrentView());
            THourListing listing(file, table);
            // The hours are listed while every file is read once more: the run keeps no copy of them.
            fWindow.Run().AddHourObserver(&listing);
            try {
                fWindow.Reprocess();
            } catch (...) {
                fWindow.Run().RemoveHourObserver(&listing);
                throw;
            }
            fWindow.Run().RemoveHourObserver(&listing);
            // The listing is committed only after the whole re-read succeeds.
            listing.Commit();
        } catch (const std::exception& e) {
            // Errors are shown here, so they do not reach RunGuarded.
            ShowMessage(&fWindow, QMessageBox::Critical, MessageText(e.what()));
        }
    });
}
