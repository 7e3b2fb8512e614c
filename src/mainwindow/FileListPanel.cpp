/*
 * Builds the met-file group box: a grid of file rows, a red warning label under it that stays
 * hidden until there is text, a column of Add, Preview, Remove and Clear All buttons, and a
 * context menu on the grid with the same four commands. Buttons, menu items and double-clicks only
 * emit signals. The owner acts on them and then calls AddFile, RemoveFile, SyncWith,
 * RefreshErrorCounts or ClearFiles to bring the rows in line with its entries. Rows match entries
 * by position, and the path column is what SyncWith compares to decide on a rebuild.
 */
#include "mainwindow/FileListPanel.h"

#include "engine/ProcessingRun.h"
#include "mainwindow/MainWindowShared.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace KavrelMain;

namespace {

// A listed file's row. A date the file's span cannot show as a date leaves its cell empty rather than
// keeping the file out of the list it was read into.
QStringList RowTexts(const TMetFileEntry& aEntry) {
    // Takes a callable rather than a string so that the date call itself runs inside the try. A
    // StartDateText or EndDateText that throws gives an empty cell instead of escaping AddFile.
    auto dateText = [](auto&& text) {
        try {
            return Q(text());
        } catch (const std::exception&) {
            return QString();
        }
    };
    // The positions of Path and ErrorCount in this list must agree with flcPath and flcErrors,
    // which SyncWith, RefreshErrorCounts, ShowsNoErrors and ErrorColumnPressed use to read the
    // cells back.
    return {Q(aEntry.Station),
            dateText([&] { return aEntry.Span.StartDateText(); }),
            dateText([&] { return aEntry.Span.EndDateText(); }),
            Q(aEntry.Path),
            QString::number(aEntry.ErrorCount),
            Q(aEntry.FormatLabel)};
}

} // namespace

TFileListPanel::TFileListPanel(QWidget* aParent)
    : QGroupBox(QStringLiteral("Meteorological Data File(s) "), aParent) {
    auto* filesLayout = new QHBoxLayout(this);
    StringGrid1 = new TMetFileGrid;
    auto* listColumn = new QVBoxLayout;
    // Stretch 1 gives the grid all spare height; the warning label below keeps only the height its
    // text needs.
    listColumn->addWidget(StringGrid1, 1);
    lblFileWarnings = new QLabel;
    lblFileWarnings->setWordWrap(true);
    lblFileWarnings->setStyleSheet(QStringLiteral("color: #b00000"));
    lblFileWarnings->hide();
    listColumn->addWidget(lblFileWarnings);
    filesLayout->addLayout(listColumn, 1);
    auto* buttons = new QVBoxLayout;
    btnMetFile = new QPushButton(QStringLiteral("&Add File..."));
    btnMetFile->setStatusTip(QStringLiteral("Add a met data file to the list"));
    btnPreview = new QPushButton(QStringLiteral("&Preview"));
    btnPreview->setStatusTip(QStringLiteral("Show the selected met data file"));
    btnRemove = new QPushButton(QStringLiteral("&Remove"));
    btnRemove->setStatusTip(QStringLiteral("Remove the selected file from the list"));
    btnClear = new QPushButton(QStringLiteral("&Clear All"));
    btnClear->setStatusTip(QStringLiteral("Remove all files from the list"));
    for (QPushButton* b : {btnMetFile, btnPreview, btnRemove, btnClear})
        buttons->addWidget(b);
    // The stretch keeps the buttons packed at the top of their column.
    buttons->addStretch();
    filesLayout->addLayout(buttons);

    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("&Add File..."), this, &TFileListPanel::AddRequested);
    popup->addAction(QStringLiteral("&Preview"), this, &TFileListPanel::PreviewRequested);
    popup->addAction(QStringLiteral("&Remove"), this, &TFileListPanel::RemoveRequested);
    popup->addAction(QStringLiteral("&Clear All"), this, &TFileListPanel::ClearRequested);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) {
        // With an empty grid only the first action, "Add File...", stays enabled, since the other
        // three need a row. This is worked out again at each opening, independent of SetLoaded,
        // which governs the buttons.
        for (QAction* a : popup->actions())
            a->setEnabled(a == popup->actions().front() || StringGrid1->rowCount() > 0);
        // The position arrives in viewport coordinates, so it is mapped to global from the
        // viewport, not from the grid.
        popup->popup(StringGrid1->viewport()->mapToGlobal(p));
    });

    connect(btnMetFile, &QPushButton::clicked, this, &TFileListPanel::AddRequested);
    connect(btnPreview, &QPushButton::clicked, this, &TFileListPanel::PreviewRequested);
    connect(btnRemove, &QPushButton::clicked, this, &TFileListPanel::RemoveRequested);
    connect(btnClear, &QPushButton::clicked, this, &TFileListPanel::ClearRequested);
    connect(StringGrid1->ErrorButton(), &QToolButton::clicked, this, &TFileListPanel::ErrorsRequested);
    // Row and column are ignored; the owner reads CurrentRow and ErrorColumnPressed to decide what
    // a double click means.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { emit PreviewRequested(); });
}

int TFileListPanel::CurrentRow() const {
    return StringGrid1->currentRow();
}

bool TFileListPanel::ErrorColumnPressed() const {
    return StringGrid1->LastPressColumn() == flcErrors;
}

bool TFileListPanel::ShowsNoErrors(int aRow) const {
    // Reads the shown text, not the entry, so an empty cell or any text other than exactly "0"
    // gives false.
    return StringGrid1->Cell(aRow, flcErrors) == QLatin1String("0");
}

void TFileListPanel::AddFile(const TMetFileEntry& aEntry) {
    StringGrid1->AddFileRow(RowTexts(aEntry));
}

void TFileListPanel::RemoveFile(int aRow) {
    StringGrid1->removeRow(aRow);
}

void TFileListPanel::SyncWith(const std::vector<TMetFileEntry>& aFiles) {
    // Example: 3 rows and 3 entries with the same paths in the same order leave the grid
    // untouched. A different count, a changed path or a new order clears it and adds every entry
    // again.
    bool same = StringGrid1->rowCount() == int(aFiles.size());
    for (int r = 0; same && r < int(aFiles.size()); ++r)
        same = StringGrid1->Cell(r, flcPath) == Q(aFiles[size_t(r)].Path);
    if (same)
        return;
    StringGrid1->setRowCount(0);
    for (const TMetFileEntry& entry : aFiles)
        AddFile(entry);
}

void TFileListPanel::RefreshErrorCounts(const std::vector<TMetFileEntry>& aFiles) {
    // Stops at the shorter of the two, so extra rows keep their old counts and extra entries are
    // ignored.
    for (int r = 0; r < int(aFiles.size()) && r < StringGrid1->rowCount(); ++r)
        StringGrid1->SetErrorCount(r, QString::number(aFiles[size_t(r)].ErrorCount));
}

void TFileListPanel::ClearFiles() {
    // Clearing also empties and hides the warning line.
    SetWarnings(QString());
    StringGrid1->setRowCount(0);
}

void TFileListPanel::SetWarnings(const QString& aText) {
    lblFileWarnings->setText(aText);
    lblFileWarnings->setVisible(!aText.isEmpty());
}

// "Add File..." is left out: it stays enabled whether or not a file is listed.
void TFileListPanel::SetLoaded(bool aLoaded) {
    btnPreview->setEnabled(aLoaded);
    btnRemove->setEnabled(aLoaded);
    btnClear->setEnabled(aLoaded);
}
