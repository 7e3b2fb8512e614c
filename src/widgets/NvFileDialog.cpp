/*
 * Runs Qt's file dialog for the open and save classes and keeps them in step with the folder
 * history. Execute loads the starting folder from FolderHistoryManager, shows the dialog or asks
 * the test hook, fills FileName and FileNames from the choice, appends DefaultExt to a save name
 * without an extension, and saves the confirmed file back to the history. QtNameFilters turns the
 * pipe-separated filter string into the "description (patterns)" strings used both to show the
 * filters and to find which one was chosen.
 */
#include "widgets/NvFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
TNvFileDialog::THook& Hook() {
    static TNvFileDialog::THook hook;
    return hook;
}
} // namespace

void TNvFileDialog::SetHook(THook aHook) {
    Hook() = std::move(aHook);
}

QStringList QtNameFilters(const std::string& aFilter) {
    const QStringList parts = QString::fromStdString(aFilter).split(QLatin1Char('|'));
    QStringList filters;
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Parts are read in pairs; an odd last part is dropped. Example: "All Files (*.*)|*.*" loses
    // its own "(*.*)" to the regex, then gets its patterns back with "*.*" turned into "*", giving
    // "All Files (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        // "*.*" means every file, but Qt matches it literally: names without a dot (NOAA's archive files)
        // would not show.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p.trimmed() == QLatin1String("*.*"))
                p = QStringLiteral("*");
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

bool TNvFileDialog::Execute(QWidget* aParent) {
    FileNames.clear();
    TFileDialogState state{Title, Filter, InitialDir, FileName};
    FolderHistoryManager().LoadInitFolder(&state, InitDirOptions, HistoryIdentifier);
    // The history may replace the initial folder; copying it back lets the hook see the folder
    // that was set.
    InitialDir = state.InitialDir;

    std::string chosen;
    const QStringList filters = QtNameFilters(Filter);
    if (Hook()) {
        chosen = Hook()(*this);
    } else {
        QFileDialog dialog(aParent, QString::fromStdString(Title), QString::fromStdString(InitialDir));
        dialog.setNameFilters(filters);
        if (FilterIndex >= 0 && FilterIndex < filters.size())
            dialog.selectNameFilter(filters[FilterIndex]);
        if (!DefaultExt.empty())
            dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
        if (IsSave()) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            if (!OverwritePrompt)
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
            if (!FileName.empty())
                dialog.selectFile(QString::fromStdString(FileName));
        } else {
            dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        }
        // Cancel returns false with FileNames already cleared and FileName left as it was.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
        for (const QString& f : dialog.selectedFiles())
            FileNames.push_back(QDir::toNativeSeparators(f).toStdString());
        // selectedNameFilter returns one of the strings passed in, so indexOf finds its position;
        // -1 keeps the previous FilterIndex.
        const int index = filters.indexOf(dialog.selectedNameFilter());
        if (index >= 0)
            FilterIndex = index;
    }
    // A hook returning an empty string counts as Cancel.
    if (chosen.empty())
        return false;
    // A name typed without an extension gets the dialog's, whichever dialog the desktop showed.
    if (IsSave() && !DefaultExt.empty() && QFileInfo(QString::fromStdString(chosen)).suffix().isEmpty()) {
        chosen += "." + DefaultExt;
        // The stored names lack the added extension, so they are dropped and the single corrected
        // name is put back below; "report" with DefaultExt "txt" becomes "report.txt".
        FileNames.clear();
    }
    FileName = chosen;
    // The hook path fills no FileNames, so the one chosen file is placed there.
    if (FileNames.empty())
        FileNames.push_back(chosen);
    state.FileName = FileName;
    // Only a confirmed file reaches the history.
    FolderHistoryManager().SaveInitFolder(&state, InitDirOptions, HistoryIdentifier);
    return true;
}
