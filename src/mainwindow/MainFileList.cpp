// The main window's list of met files: adding (dialog, drop), the controls a file's format decides,
// removing and clearing, and the error window and preview of a listed file.
#include "mainwindow/KVRMAIN.h"

#include "charts/kvrPesGraphFrame.h"
#include "engine/KVRDATA.h"
#include "mainwindow/ErrorWindow.h"
#include "mainwindow/FileListGrid.h"
#include "mainwindow/FrequencyGrid.h"
#include "mainwindow/HuswoUnitsForm.h"
#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "readers/MetReaderTable.h"
#include "readers/typ_meteoFormat.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

using namespace KavrelMain;

// Hands each name chosen in the multi-select dialog to AddChosenFile, so dialog files get the same
// checks as dropped ones.
void TKavrelTable::btnMetFileClick() {
    RunGuarded("btnMetFileClick", [this] {
        TNvOpenDialog dialog;
        dialog.Title = "Specify Met Data File";
        std::string filter;
        // Filters are joined as description|patterns pairs, all split by '|': A (*.a) and B (*.b)
        // give "A|*.a|B|*.b".
        for (const TFileFilter& f : MetFileDialogFilters())
            filter += std::string(filter.empty() ? "" : "|") + f.Description + "|" + f.Patterns;
        dialog.Filter = filter;
        dialog.FilterIndex = fFilterIndex;
        dialog.HistoryIdentifier = "MetDataFile";
        dialog.MultiSelect = true;
        if (!dialog.Execute(this))
            return;
        fFilterIndex = dialog.FilterIndex;
        // The folder here always follows the dialog, while AddMetFile sets it only when none is
        // known yet.
        fLastMetFolder = QFileInfo(Q(dialog.FileName)).absolutePath().toStdString();
        QApplication::processEvents();
        for (const std::string& file : dialog.FileNames)
            AddChosenFile(Q(file));
    });
}

// Checks a chosen file before AddMetFile: the HUSWO units question first, then the rule that an
// AKS file is listed alone.
void TKavrelTable::AddChosenFile(const QString& aFileName) {
    RunGuarded("AddChosenFile", [this, aFileName] {
        // Whatever becomes of this file, the export offers the run's position: the first file's stays when
        // a second is added, fails or is cancelled.
        struct TPublishLocation {
            TKavrelTable& Window;
            // The destructor runs on every way out of the lambda, early returns and exceptions
            // included.
            ~TPublishLocation() { Window.PublishExportLocation(); }
        } publish{*this};
        if (!AskHuswoUnits(aFileName))
            return;
        if (!fRun->Files().empty()) {
            // The list counts as AKS when the data says so or when the last file read was a
            // statistics file.
            const bool aksLoaded = fData.AKSLoaded() || fRun->StatisticsReadLast();
            const bool aks = IsAKSFile(aFileName);
            const char* warning = nullptr;
            // Both AKS gives the one-at-a-time warning, exactly one AKS gives the mixed-format
            // warning, and neither gives no warning, so a non-AKS list plus a new AKS file takes
            // the second branch.
            if (aks && aksLoaded)
                warning =
                    "Only one AKS met file can be opened at a time.\r\rIf you proceed, the existing file "
                    "will be\rautomatically removed.";
            else if (aks || aksLoaded)
                warning =
                    "The AKS met file cannot be opened\rtogether with other met file formats.\r\rIf you "
                    "proceed, the existing file(s) will be\rautomatically removed.";
            if (warning) {
                if (ShowMessage(this, QMessageBox::Warning, MessageText(warning),
                                QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) != QMessageBox::Ok)
                    return;
                // The list is cleared without a second question, so the file goes into an empty
                // run.
                btnClearClick(false);
            }
        }
        AddMetFile(aFileName);
    });
}

// Returns false only when the units form is cancelled; a file already listed or not in HUSWO
// format passes without a question.
bool TKavrelTable::AskHuswoUnits(const QString& aFileName) {
    // A listed file keeps the units it was read in; the run turns it away as listed twice.
    for (const TMetFileEntry& f : fRun->Files())
        if (Q(f.Path) == aFileName)
            return true;
    if (!IsMeteoFormat(aFileName.toStdString(), mfHUSWO))
        return true;
    const std::optional<bool> metric = THUSWOUnitsForm::Ask(this);
    if (!metric)
        return false;
    fRun->UseMetricHuswoUnits = *metric;
    return true;
}

// Returns whether the run took the file; only then are the controls that depend on the list
// updated.
bool TKavrelTable::AddMetFile(const QString& aFileName) {
    bool added = false;
    RunGuarded("AddMetFile", [this, aFileName, &added] {
        FPESGraphFrame->SetGraph2Visible(false);
        // FollowSamsonOnly at the end compares this with the state after the add.
        const bool wasSamsonOnly = fRun->SamsonOnly;
        RememberUserClasses();
        // What the run says while it takes the file names the file: several may be added at once.
        fAddingFile = aFileName;
        // The catch clears fAddingFile before the exception goes on to RunGuarded, so a failed
        // read never leaves a file named as being added.
        const bool taken = [&] {
            try {
                return fRun->AddMetFile(aFileName.toStdString());
            } catch (...) {
                fAddingFile.clear();
                throw;
            }
        }();
        fAddingFile.clear();
        if (!taken)
            return;
        added = true;
        RefreshYearsList();
        // The row is made from the run's last entry, so this relies on the run appending the file
        // it took.
        fFileList->AddFile(fRun->Files().back());
        if (fLastMetFolder.empty())
            fLastMetFolder = QFileInfo(aFileName).absolutePath().toStdString();
        if (fRun->MetresPerSecondSuggested())
            fOptions->SetKnots(false);
        fOptions->SetFileListed(true);
        // Statistics files name their precipitation classes; the list ends with "Total".
        if (fRun->StatisticsReadLast()) {
            QStringList names;
            for (const std::string& p : fData.Precipitations())
                names << Q(p);
            fOptions->SetPrecipitations(names);
        }
        // WindStabClick(-1) below applies this stored type 0 rather than a new one.
        fDisplayType = 0;
        ApplyFormatControls();
        WindStabClick(-1);
        UpdateCommands();
        FollowSamsonOnly(wasSamsonOnly);
    });
    return added;
}

// Skips index aExcept: with files [A, B] where only B counts, HasDispersionFile(1) is false and
// HasDispersionFile(0) is true.
bool TKavrelTable::HasDispersionFile(int aExcept) const {
    const auto& files = fRun->Files();
    for (int i = 0; i < int(files.size()); ++i)
        if (i != aExcept && files[size_t(i)].CountsInDispersionClasses())
            return true;
    return false;
}

// The snapshot is taken only while no listed file counts in dispersion classes, so it keeps the
// classes from before such a file was listed.
void TKavrelTable::RememberUserClasses() {
    if (!HasDispersionFile())
        fUserClasses = CurrentWindClasses;
}

void TKavrelTable::RestoreUserClasses(int aRemoving) {
    // Nothing is restored without a snapshot, or while a file other than the one at aRemoving
    // still counts in dispersion classes.
    if (!fUserClasses || HasDispersionFile(aRemoving))
        return;
    CurrentWindClasses = *fUserClasses;
    UpdateClassButton();
}

void TKavrelTable::ApplyFormatControls() {
    const bool timeSeries = fRun->DispersionSeriesReadLast();
    const bool statistics = fRun->StatisticsReadLast();
    fOptions->ShowFormat(timeSeries, statistics);
    if (statistics)
        fTableCaption = fOptions->DispersionCaption();
    // A statistics file turns off the range filters and hides the six summary figures below; other
    // formats show them again.
    fFilters->SetRangesEnabled(!statistics);
    for (const char* hidden :
         {kCalmRecords, kCalmFrequency, kMaximumSpeed, kIncomplete, kRecordsUsed, kAvailability}) {
        fSummary->SetShown(hidden, !statistics);
    }
    UpdateClassLists();
}

void TKavrelTable::RefreshYearsList() {
    const std::vector<std::pair<int, int>> spans = fRun->YearSpans();
    fFilters->SetYears(spans);
}

// Removes the current row once the user confirms; when it is the only file listed, a full clear is
// done instead.
void TKavrelTable::btnRemoveClick() {
    RunGuarded("btnRemoveClick", [&] {
        const int row = fFileList->CurrentRow();
        if (fRun->Files().empty() || row < 0)
            return;
        if (ShowMessage(this, QMessageBox::Question,
                        QStringLiteral("Do you want to remove selected file from the list?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        MarkExportLocationModified();
        fOptions->ClearPrecipitations();
        if (fRun->Files().size() == 1) {
            btnClearClick(false);
            return;
        }
        // Order matters: the row leaves the widget, the classes are restored with that row
        // excluded, and only then does the run drop the file and read the rest again.
        fFileList->RemoveFile(row);
        RestoreUserClasses(row); // before the remaining files are read again
        fRun->RemoveMetFile(size_t(row));
        fFileList->SyncWith(fRun->Files()); // a file that could not be read again was taken off with it
        RefreshYearsList();
        // The error counts of the rows stay as they were when each file was added.
        ApplyFormatControls();
        WindStabClick(-1);
        UpdateCommands();
    });
}

// Resets the run and every control to the empty state; the question is asked only when aAsk is
// true and files are listed.
void TKavrelTable::btnClearClick(bool aAsk) {
    RunGuarded("btnClearClick", [&] {
        if (aAsk && !fRun->Files().empty() &&
            ShowMessage(this, QMessageBox::Question,
                        QStringLiteral("Do you want to remove all files from the list?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        fRun->ClearAll();
        fFileList->SetWarnings(QString());
        RestoreUserClasses();
        // Rain use is turned off on the run, the data and the controls together.
        if (fRun->RainUse)
            ApplyRainUse(false);
        RefreshYearsList();
        fFileList->ClearFiles();
        fOptions->Clear();
        fDisplayType = 0;
        fStation->Clear();
        fPlotTitle.clear();
        fLat = fLong = 0;
        fRun->SelectedDispersionClass = 7;
        fTableCaption.clear();
        fFilters->SetRangesEnabled(true);
        fSummary->ShowAll();
        // FillSummary may have renamed this figure "Total Count:" for a statistics file.
        fSummary->SetCaption(kTotalHours, QString::fromLatin1(kTotalHours));
        UpdateClassLists();
        WindStabClick(-1);
        CountGrid()->ClearValues();
        DistributionGrid()->ClearValues();
        ClearSummary();
        UpdateCommands();
    });
}

void TKavrelTable::btnShowErrorClick() {
    RunGuarded("btnShowErrorClick", [&] {
        const int row = fFileList->CurrentRow();
        const auto& files = fRun->Files();
        if (row < 0 || row >= int(files.size()))
            return;
        const TMetFileEntry& entry = files[size_t(row)];
        if (fFileList->ShowsNoErrors(row)) {
            ShowMessage(this, QMessageBox::Information,
                        QStringLiteral("No Error Messages for file:\n") + Q(entry.Path));
            return;
        }
        // The run keeps each file's error report from its last read, so the file is not read again here.
        if (entry.ErrorReport.empty())
            return;
        ShowFileLines(row, QStringLiteral("List of Incomplete/Missing Records"));
    });
}

namespace {

// The bad lines of a file's error report, each with the reason the reader gave on the entry before it.
std::vector<std::pair<int, QString>> BadLines(const std::vector<std::string>& aReport) {
    std::vector<std::pair<int, QString>> lines;
    for (std::size_t i = 0; i < aReport.size(); ++i) {
        const auto p = aReport[i].find("  Line ");
        if (p == std::string::npos)
            continue;
        const std::string rest = aReport[i].substr(p + 7);
        const auto n = IntegerOf(rest.substr(0, rest.find(':')));
        if (!n)
            continue;
        QString reason;
        if (i > 0 && aReport[i - 1].find("  Line ") == std::string::npos)
            reason = Q(aReport[i - 1]).trimmed();
        // The report quotes the value it could not read; a blank or cut-off field leaves nothing to quote.
        if (reason.isEmpty())
            reason = QStringLiteral("a field is blank or the line ends before it");
        lines.emplace_back(*n, reason);
    }
    return lines;
}

} // namespace

// aRow indexes the run's files without a check here; exceptions from the modal window become a
// critical message rather than reaching RunGuarded.
void TKavrelTable::ShowFileLines(int aRow, const QString& aTitle) {
    const TMetFileEntry& entry = fRun->Files()[size_t(aRow)];
    try {
        TErrorWindow window(this);
        window.SetRowCount(fRun->FLineCount);
        window.SetNotKept(entry.ErrorsNotKept);
        window.LoadFile(entry.Path);
        for (const auto& [line, reason] : BadLines(entry.ErrorReport))
            window.AddError(line, reason);
        window.SetAppearaence();
        window.setWindowTitle(aTitle);
        window.SetLabelCaption_Errors(QStringLiteral("Incomplete/Missing Records:"));
        window.exec();
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

// A double-click on the error column shows the error report; anywhere else the desktop viewer is
// tried before the built-in preview.
void TKavrelTable::ListBox1DblClick() {
    RunGuarded("ListBox1DblClick", [&] {
        const int row = fFileList->CurrentRow();
        if (fRun->Files().empty() || row < 0)
            return;
        if (fFileList->ErrorColumnPressed()) {
            btnShowErrorClick();
            return;
        }
        const QString path = Q(fRun->Files()[size_t(row)].Path);
        // Where no viewer of the desktop starts, the file is shown read-only here, its bad lines marked.
        if (!OpenWithDesktop(path))
            ShowFileLines(row, QStringLiteral("Preview - ") + QFileInfo(path).fileName());
    });
}

// The drag is accepted once any of its URLs is a local file; otherwise it stays unaccepted and Qt
// delivers no drop.
void TKavrelTable::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void TKavrelTable::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The URL list is copied into the lambda, because the event is gone by the time the timer
    // fires.
    event->acceptProposedAction();
    // Reading may take a while: let the drop finish first.
    QTimer::singleShot(0, this, [this, urls] { AddDroppedFiles(urls); });
}

void TKavrelTable::AddDroppedFiles(const QList<QUrl>& aUrls) {
    // Remote URLs and folders are skipped; each remaining file goes through AddChosenFile with
    // native separators, like a file from the dialog.
    for (const QUrl& url : aUrls)
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            AddChosenFile(QDir::toNativeSeparators(url.toLocalFile()));
}
