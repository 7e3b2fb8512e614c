/*
 * A dialog that reads the first sheet of a spreadsheet and writes its rows as a SAMSON surface
 * file. The user loads a workbook by browsing or typing a name; LoadWorkbook keeps it in fSheet
 * and shows it in the sheet view. The field grid maps each kRows entry to column letters, a
 * missing indicator and a unit code. Settings gathers the grid, the row range and the station page
 * into TImportSettings. btnImportClick checks these, runs TImportExcel2SamsonObject and shows its
 * preview. The "loadedFile" and "confirmedSamson" properties and the fUpdatingGrid guard are
 * shared between handlers.
 */
#include "readers/ui/ImportExcel2SamsonForm.h"

#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "readers/ui/SheetModels.h"
#include "services/AppPath.h"
#include "services/ui/ManualHelp.h"
#include "stations/ui/StationInfoFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Column positions of DataGrid, in the same order as the header labels set in BuildControls.
enum { gcNumber, gcName, gcLetters, gcMissing, gcUnit, gcNumberType };

// Only letters can be typed in the column cells; they are kept in upper case.
class TLettersValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Any character above 127 or not a letter makes the whole text Invalid, so "AB" passes and
    // "A1" is refused. An empty text passes, so a cell can be cleared.
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (c.unicode() > 127 || !c.isLetter())
                return Invalid;
        input = input.toUpper();
        return Acceptable;
    }
};

// Only line-edit editors in the letters column get the validator; the missing-indicator column
// accepts any text.
class TLettersDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == gcLetters)
            line->setValidator(new TLettersValidator(line));
        return editor;
    }
    // Enter takes the cell and goes on to the same column of the next row, as one types a column of
    // letters; it never presses the dialog's Import button.
    bool eventFilter(QObject* aEditor, QEvent* aEvent) override {
        auto* editor = qobject_cast<QWidget*>(aEditor);
        // Only key presses are inspected; any other event, and any key but Return or Enter, goes
        // to the base filter, so Tab and Escape keep their usual effect.
        const auto* key = aEvent->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(aEvent) : nullptr;
        if (!editor || !key || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return QStyledItemDelegate::eventFilter(aEditor, aEvent);
        // The commit comes before the close so the typed letters reach the item and DataGridEdited
        // sees them.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The delegate is created with DataGrid as its parent in BuildControls, so parent() is the
        // grid here.
        if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
            // On the last row, row + 1 gives an invalid index, so editing simply ends there.
            const QModelIndex next = view->currentIndex().siblingAtRow(view->currentIndex().row() + 1);
            if (next.isValid()) {
                view->setCurrentIndex(next);
                view->edit(next);
            }
        }
        // Returning true consumes the key, so the dialog never receives it.
        return true;
    }
};

// The fixed content of one grid row; NumberType is shown read-only in the last column.
struct TFieldRow {
    TImportField Field;
    const char* Unit;       // fixed unit text, or nullptr for a unit list
    const char* NumberType;
};

// Row r of DataGrid is kRows[r]; Settings and CreateFieldMenu map a grid row back to its field
// through this array.
const TFieldRow kRows[] = {
    {ifYear, "N/A", "YY, YYYY"},
    {ifMonth, "N/A", "1 to 12"},
    {ifDay, "N/A", "1 to 31"},
    {ifHour, nullptr, "00 to 23, 01 to 24"},
    {ifWindDirection, "degrees", "Integer"},
    {ifWindSpeed, nullptr, "Decimal"},
    {ifHourlyPrecipitation, nullptr, "Integer"},
    // Instead of the first four rows, for sheets with one time-stamp column.
    {ifDateTime, "N/A", "YYYY-MM-DD hh:00"},
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string S(const QString& s) {
    return s.toStdString();
}

// SAMSON headers are one byte a character; names outside Latin-1 lose those letters rather than widen.
std::string Latin1(const QString& s) {
    // The string is built from the array's explicit size rather than from a terminating zero.
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), std::size_t(b.size()));
}

} // namespace

// InitGrid(false) only records the flag in FAllFields; every row of kRows is added either way.
TImportExcel2SamsonForm::TImportExcel2SamsonForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import Surface Data from Excel"));
    BuildControls();
    InitGrid(false);
    resize(980, 760);
}

TImportExcel2SamsonForm::~TImportExcel2SamsonForm() = default;

void TImportExcel2SamsonForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    edtExcelFile = new QLineEdit(this);
    edtSamsonFile = new QLineEdit(this);
    auto* btnExcel = new QPushButton(QStringLiteral("..."), this);
    auto* btnSamson = new QPushButton(QStringLiteral("..."), this);
    btnExcel->setObjectName(QStringLiteral("btnExcelFile"));
    btnSamson->setObjectName(QStringLiteral("btnSamsonFile"));
    files->addWidget(new QLabel(QStringLiteral("Import Surface Data From (Excel File): ")), 0, 0);
    files->addWidget(edtExcelFile, 0, 1);
    files->addWidget(btnExcel, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("Save Surface File As (SAMSON Format):")), 1, 0);
    files->addWidget(edtSamsonFile, 1, 1);
    files->addWidget(btnSamson, 1, 2);
    layout->addLayout(files);
    connect(btnExcel, &QPushButton::clicked, this, &TImportExcel2SamsonForm::ExcelBrowseClick);
    connect(btnSamson, &QPushButton::clicked, this, &TImportExcel2SamsonForm::SamsonBrowseClick);
    // A typed name is loaded when the box is left; clearing the box empties the views.
    connect(edtExcelFile, &QLineEdit::editingFinished, this, [this] {
        // The name is compared with the stored "loadedFile" property, so leaving the box without
        // changing it does not read the workbook again.
        const QString name = edtExcelFile->text().trimmed();
        if (name.isEmpty())
            ClearWorkbook();
        else if (!fSheet || property("loadedFile").toString() != name)
            LoadWorkbook(name);
    });

    auto* rows = new QHBoxLayout;
    seFirstRow = new QSpinBox(this);
    // The first row is limited to 100000; the last row's minimum is then kept at the first row by
    // the handler below.
    seFirstRow->setRange(1, 100000);
    seLastRow = new QSpinBox(this);
    seLastRow->setRange(1, 1048576);
    auto* btnSetFirst = new QPushButton(QStringLiteral("Set"), this);
    auto* btnSetLast = new QPushButton(QStringLiteral("Set"), this);
    rows->addWidget(new QLabel(QStringLiteral("First Row to Import:")));
    rows->addWidget(seFirstRow);
    rows->addWidget(btnSetFirst);
    rows->addSpacing(24);
    rows->addWidget(new QLabel(QStringLiteral("Last Row to Import:")));
    rows->addWidget(seLastRow);
    rows->addWidget(btnSetLast);
    rows->addStretch(1);
    layout->addLayout(rows);
    connect(btnSetFirst, &QPushButton::clicked, this, &TImportExcel2SamsonForm::btnSetFirstClick);
    connect(btnSetLast, &QPushButton::clicked, this, &TImportExcel2SamsonForm::btnSetLastClick);
    // Keeps last >= first. Raising the first row to 50 while the last is 20 moves the last to 50
    // and makes 50 its new minimum.
    connect(seFirstRow, &QSpinBox::valueChanged, this, [this](int v) {
        if (seLastRow->value() < v)
            seLastRow->setValue(v);
        seLastRow->setMinimum(v);
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    fFieldPages = new QTabWidget(splitter);
    // Six columns, one for each gc value.
    DataGrid = new QTableWidget(0, 6, fFieldPages);
    DataGrid->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Data Field Name"),
                                         QStringLiteral("Excel Column Name"),
                                         QStringLiteral("Missing Indicator in Excel File"),
                                         QStringLiteral("Unit in \nExcel File"), QStringLiteral("Number Type")});
    DataGrid->verticalHeader()->hide();
    DataGrid->setItemDelegate(new TLettersDelegate(DataGrid));
    DataGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DataGrid->horizontalHeader()->setSectionResizeMode(gcName, QHeaderView::Stretch);
    // Every item change, including the dialog's own writes, reaches DataGridEdited; fUpdatingGrid
    // tells the two apart.
    connect(DataGrid, &QTableWidget::cellChanged, this, &TImportExcel2SamsonForm::DataGridEdited);
    fFieldPages->addTab(DataGrid, QStringLiteral("&Data Fields"));
    fStation = new TStationInfoFrame(fFieldPages);
    auto* stationPage = new QWidget(fFieldPages);
    auto* stationLayout = new QVBoxLayout(stationPage);
    stationLayout->addWidget(fStation);
    stationLayout->addStretch(1);
    fFieldPages->addTab(stationPage, QStringLiteral("&Station Information"));

    fViewPages = new QTabWidget(splitter);
    fSheetModel = new TSheetModel(this);
    fSheetView = new QTableView(fViewPages);
    fSheetView->setModel(fSheetModel);
    fSheetView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fSheetView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each request and deleted after exec returns. Nothing is shown unless
    // exactly one whole column is selected.
    connect(fSheetView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (QMenu* menu = CreateFieldMenu(this)) {
            menu->exec(fSheetView->viewport()->mapToGlobal(p));
            delete menu;
        }
    });
    fViewPages->addTab(fSheetView, QStringLiteral("&Excel File"));
    fPreviewModel = new TPreviewModel(this);
    fPreviewView = new QTableView(fViewPages);
    fPreviewView->setModel(fPreviewModel);
    fPreviewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fPreviewView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    fViewPages->addTab(fPreviewView, QStringLiteral("&SAMSON File"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    auto* btnImport = new QPushButton(QStringLiteral("&Import"), this);
    auto* btnClose = new QPushButton(QStringLiteral("&Close"), this);
    auto* btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    connect(btnImport, &QPushButton::clicked, this, &TImportExcel2SamsonForm::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (const QString failed = OpenManual(QStringLiteral("import-from-excel")); !failed.isEmpty())
            ShowMessage(this, QMessageBox::Information, failed);
    });
    // Enter in a field applies the field (a typed workbook name loads the book); it presses no button
    // behind the user's back, such as the "..." that would open a file dialog over the loaded book.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Rebuilds every row from kRows. fUpdatingGrid is held for the whole rebuild so the setItem calls
// do not run DataGridEdited. Clearing the row count first drops the old items and the unit combo
// boxes.
void TImportExcel2SamsonForm::InitGrid(bool aAllFields) {
    FAllFields = aAllFields;
    fUpdatingGrid = true;
    DataGrid->setRowCount(0);
    DataGrid->setRowCount(int(std::size(kRows)));
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        const TFieldRow& row = kRows[r];
        // Read-only cells: enabled and selectable but not editable. Unit text for fixed units is
        // greyed.
        auto fixed = [&](int col, const QString& text, bool grey = false) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (grey)
                item->setForeground(Qt::gray);
            DataGrid->setItem(r, col, item);
        };
        fixed(gcNumber, QString::number(r + 1));
        fixed(gcName, QString::fromLatin1(ImportFieldName(row.Field)));
        // The letters and missing cells start empty and stay editable.
        DataGrid->setItem(r, gcLetters, new QTableWidgetItem);
        DataGrid->setItem(r, gcMissing, new QTableWidgetItem);
        fixed(gcNumberType, QString::fromLatin1(row.NumberType));
        if (row.Unit) {
            fixed(gcUnit, QString::fromLatin1(row.Unit), true);
            continue;
        }
        // Rows with a unit list: the code is what the cell keeps, the caption what it shows.
        fixed(gcUnit, QString());
        // The combo index is the unit code: item i gets caption i from ImportUnitCaptions, and
        // that index is stored in the unit cell's UserRole.
        auto* box = new QComboBox(DataGrid);
        for (const std::string& caption : ImportUnitCaptions(row.Field))
            box->addItem(Q(caption));
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        // Precipitation starts at puHundredthsOfInches; the other rows with a unit list, hour and
        // wind speed, start at index 1.
        const int initial = row.Field == ifHourlyPrecipitation ? puHundredthsOfInches : 1;
        box->setCurrentIndex(initial);
        // The code is stored before the signal is connected, so Settings reads a code even when
        // the box is never touched.
        DataGrid->item(r, gcUnit)->setData(Qt::UserRole, initial);
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, r](int code) { DataGrid->item(r, gcUnit)->setData(Qt::UserRole, code); });
        DataGrid->setCellWidget(r, gcUnit, box);
    }
    DataGrid->resizeColumnsToContents();
    // Stretch is set again on the name column after the columns are resized to fit their contents.
    DataGrid->horizontalHeader()->setSectionResizeMode(gcName, QHeaderView::Stretch);
    // Every field row stays in sight: the grid is as tall as its rows.
    int height = DataGrid->horizontalHeader()->sizeHint().height() + 2 * DataGrid->frameWidth() + 2;
    for (int r = 0; r < DataGrid->rowCount(); ++r)
        height += DataGrid->rowHeight(r);
    DataGrid->setMinimumHeight(height);
    fUpdatingGrid = false;
}

// Reads the letters trimmed and upper-cased, and the missing indicator exactly as typed. Unit is
// set only for rows with a combo; the other rows keep the default of TImportFieldSetting. Station
// texts are trimmed, upper-cased and reduced to Latin-1.
TImportSettings TImportExcel2SamsonForm::Settings() const {
    TImportSettings s;
    for (int r = 0; r < DataGrid->rowCount(); ++r) {
        TImportFieldSetting& f = s.Fields[kRows[r].Field];
        f.Column = S(DataGrid->item(r, gcLetters)->text().trimmed().toUpper());
        f.MissingIndicator = S(DataGrid->item(r, gcMissing)->text());
        if (!kRows[r].Unit)
            f.Unit = DataGrid->item(r, gcUnit)->data(Qt::UserRole).toInt();
    }
    s.FirstRow = seFirstRow->value();
    s.LastRow = seLastRow->value();
    const TStationInfoValues v = fStation->Values();
    s.Station.StationID = Latin1(v.StationID.trimmed().toUpper());
    s.Station.City = Latin1(v.City.trimmed().toUpper());
    s.Station.State = Latin1(v.State.trimmed().toUpper());
    s.Station.TimeZone = v.TimeZone;
    s.Station.North = v.North;
    s.Station.LatDeg = v.LatDeg;
    s.Station.LatMin = v.LatMin;
    s.Station.West = v.West;
    s.Station.LongDeg = v.LongDeg;
    s.Station.LongMin = v.LongMin;
    // An empty elevation is written as 0.
    s.Station.Elevation = v.Elevation.value_or(0);
    return s;
}

// The grid row is taken as int(aField), so this reaches the intended row only when the field's
// value equals its position in kRows.
void TImportExcel2SamsonForm::SetColumn(TImportField aField, const QString& aLetters) {
    DataGrid->item(int(aField), gcLetters)->setText(aLetters.toUpper()); // runs DataGridEdited
}

void TImportExcel2SamsonForm::SetUnit(TImportField aField, int aCode) {
    // Only rows that have a unit list hold a combo. Changing its index fires currentIndexChanged,
    // which stores the new code in the cell.
    if (auto* box = qobject_cast<QComboBox*>(DataGrid->cellWidget(int(aField), gcUnit)))
        box->setCurrentIndex(aCode);
}

void TImportExcel2SamsonForm::SetMissingIndicator(TImportField aField, const QString& aText) {
    DataGrid->item(int(aField), gcMissing)->setText(aText);
}

void TImportExcel2SamsonForm::DataGridEdited(int row, int column) {
    // Skips writes made by the dialog itself and edits in any column but the letters column.
    if (fUpdatingGrid || column != gcLetters)
        return;
    const QString letters = DataGrid->item(row, gcLetters)->text().trimmed().toUpper();
    fUpdatingGrid = true;
    // The normalized text is written back under the guard so the write does not call this method
    // again.
    DataGrid->item(row, gcLetters)->setText(letters);
    // The same column cannot feed two fields: the other rows give it up.
    for (int r = 0; r < DataGrid->rowCount(); ++r)
        if (r != row && !letters.isEmpty() && DataGrid->item(r, gcLetters)->text().compare(letters, Qt::CaseInsensitive) == 0)
            DataGrid->item(r, gcLetters)->setText(QString());
    fUpdatingGrid = false;
    // The check runs only when a workbook is loaded. If ColumnIndex throws, or gives an index
    // below 0 or at or past ColCount(), an error is shown; the letters stay in the cell.
    if (fSheet && !letters.isEmpty()) {
        int col = -1;
        try {
            col = ColumnIndex(S(letters));
        } catch (const std::exception&) {
        }
        if (col < 0 || col >= fSheet->ColCount())
            ShowError("Column '" + S(letters) + "' of your Excel File does not contain valid data.");
    }
}

// One checkable action per grid row, labelled with the assigned letters and then the field name,
// and bold when a column is assigned. Choosing one gives the selected column to that row through
// SetColumn, and DataGridEdited takes it from any other row. The caller owns the returned menu.
QMenu* TImportExcel2SamsonForm::CreateFieldMenu(QWidget* parent) {
    if (!fSheet || !fSheetView->selectionModel())
        return nullptr;
    // selectedColumns lists only columns whose every row is selected, so a selection of separate
    // cells yields no menu.
    const QModelIndexList columns = fSheetView->selectionModel()->selectedColumns();
    if (columns.size() != 1)
        return nullptr;
    const QString letters = Q(ColumnLetters(columns.front().column()));
    auto* menu = new QMenu(parent);
    for (int r = 0; r < DataGrid->rowCount(); ++r) {
        const QString assigned = DataGrid->item(r, gcLetters)->text();
        QAction* a = menu->addAction((assigned.isEmpty() ? QString() : assigned + QStringLiteral("   ")) +
                                     DataGrid->item(r, gcName)->text());
        a->setCheckable(true);
        a->setChecked(!assigned.isEmpty());
        if (!assigned.isEmpty()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        connect(a, &QAction::triggered, this, [this, r, letters] { SetColumn(kRows[r].Field, letters); });
    }
    return menu;
}

// The result is one-based: a current cell in model row 9 gives 10. With no current cell it gives
// 1.
int TImportExcel2SamsonForm::ActiveSheetRow() const {
    const QModelIndex i = fSheetView->currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void TImportExcel2SamsonForm::btnSetFirstClick() {
    seFirstRow->setValue(ActiveSheetRow());
}

// The first row is lowered first when needed. With first at 30 and the current cell in row 12,
// first becomes 12 and then last becomes 12.
void TImportExcel2SamsonForm::btnSetLastClick() {
    const int row = ActiveSheetRow();
    if (seFirstRow->value() > row)
        seFirstRow->setValue(row);
    seLastRow->setMinimum(seFirstRow->value());
    seLastRow->setValue(row);
}

void TImportExcel2SamsonForm::ShowError(const std::string& aText) {
    ShowMessage(this, QMessageBox::Critical, MessageText(aText));
}

// A negative row means the error has no sheet location; a negative column is taken as column 0.
void TImportExcel2SamsonForm::SelectSheetCell(int aRow, int aCol) {
    if (aRow < 0 || !fSheet)
        return;
    fViewPages->setCurrentWidget(fSheetView);
    const QModelIndex i = fSheetModel->index(aRow, std::max(aCol, 0));
    fSheetView->setCurrentIndex(i);
    fSheetView->scrollTo(i);
}

// The model lets go of the sheet before it is destroyed. Clearing "loadedFile" makes the next
// typed name load even if it is the same file.
void TImportExcel2SamsonForm::ClearWorkbook() {
    fSheetModel->SetSheet(nullptr);
    fSheet.reset();
    fPreviewModel->SetRecords({});
    setProperty("loadedFile", QString());
}

void TImportExcel2SamsonForm::ExcelBrowseClick() {
    TNvOpenDialog dlg;
    dlg.Title = "Import Surface Data From (Excel File)";
    dlg.Filter = "Microsoft Office Excel Worksheet (*.xls, *.xlsx)|*.xls;*.xlsx;*.xlsm|"
                 "Other Spreadsheets (*.ods, *.xml, *.csv)|*.ods;*.xml;*.csv|All Files (*.*)|*.*";
    dlg.DefaultExt = "xls";
    dlg.HistoryIdentifier = "ImportExcelFile";
    if (!dlg.Execute(this))
        return;
    // The box is filled before loading; if loading fails, LoadWorkbook clears it again.
    edtExcelFile->setText(Q(dlg.FileName));
    LoadWorkbook(Q(dlg.FileName));
}

void TImportExcel2SamsonForm::SamsonBrowseClick() {
    TNvSaveDialog dlg;
    dlg.Title = "Save Surface File As (SAMSON Format)";
    dlg.Filter = "SAMSON Format Files (*.sam)|*.sam|All Files (*.*)|*.*";
    dlg.DefaultExt = "sam";
    dlg.HistoryIdentifier = "ImportSamsonFile";
    dlg.FileName = S(edtSamsonFile->text());
    if (dlg.Execute(this)) {
        edtSamsonFile->setText(Q(dlg.FileName));
        // Records that the save dialog has already handled replacing this name, so btnImportClick
        // does not ask a second time.
        setProperty("confirmedSamson", edtSamsonFile->text());
    }
}

// Returns false with no message when the file does not exist, and keeps any sheet already loaded.
bool TImportExcel2SamsonForm::LoadWorkbook(const QString& aFileName) {
    if (!QFileInfo::exists(aFileName))
        return false;
    // A range of 0 to 0 makes a busy indicator; the empty cancel text means no cancel button. It
    // appears only after 300 ms.
    QProgressDialog progress(QStringLiteral("Importing data.  Please wait..."), QString(), 0, 0, this);
    progress.setWindowTitle(QString::fromLatin1(kMessageCaption));
    progress.setMinimumDuration(300);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TWorkSheet> sheet;
    std::string error;
    try {
        sheet = std::make_unique<TWorkSheet>(LoadFirstSheet(S(aFileName)));
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The cursor and the progress dialog are removed before any message box is shown.
    QApplication::restoreOverrideCursor();
    progress.close();
    if (!sheet) {
        ShowError("Invalid file format. Please make sure your file\ris an Excel file version 97 or higher.\r\r" +
                  error);
        edtExcelFile->clear();
        ClearWorkbook();
        return false;
    }
    edtExcelFile->setText(aFileName);
    fSheet = std::move(sheet);
    setProperty("loadedFile", aFileName);
    fSheetModel->SetSheet(fSheet.get());
    fPreviewModel->SetRecords({});
    fViewPages->setCurrentWidget(fSheetView);
    // A blank SAMSON name is proposed next to the workbook: "site.v2.xlsx" gives "site.v2.sam",
    // because completeBaseName keeps everything up to the last dot.
    if (edtSamsonFile->text().trimmed().isEmpty()) {
        const QFileInfo info(aFileName);
        edtSamsonFile->setText(info.dir().filePath(info.completeBaseName() + QStringLiteral(".sam")));
    }
    seLastRow->setMinimum(1);
    seFirstRow->setValue(1);
    // The last row defaults to the sheet's content row count, and to 1 when the sheet is empty.
    seLastRow->setValue(std::max(1, fSheet->ContentRowCount()));
    fSheetView->setCurrentIndex(fSheetModel->index(0, 0));
    return true;
}

// The steps run in order: loaded workbook, CheckImportSettings, station controls, target name, and
// then the write. Each failing step shows where the problem is and returns before anything is
// written.
void TImportExcel2SamsonForm::btnImportClick() {
    if (edtExcelFile->text().trimmed().isEmpty() || !fSheet) {
        edtExcelFile->setFocus();
        ShowError("You have to specify EXCEL file name.");
        return;
    }
    const TImportSettings settings = Settings();
    try {
        CheckImportSettings(*fSheet, settings);
    } catch (const EImportError& e) {
        // A negative FieldRow means the error has no grid row; otherwise FieldRow is used directly
        // as the grid row.
        if (e.FieldRow >= 0) {
            if (e.OpenDataFields)
                fFieldPages->setCurrentWidget(DataGrid);
            DataGrid->setCurrentCell(e.FieldRow, gcLetters);
        }
        SelectSheetCell(e.Row, e.Col);
        ShowError(e.Message());
        return;
    }
    if (QWidget* missing = fStation->CheckControls()) {
        // Tab 1 is the station information page added in BuildControls.
        fFieldPages->setCurrentIndex(1);
        missing->setFocus();
        return;
    }
    QString target = edtSamsonFile->text().trimmed();
    if (target.isEmpty()) {
        // When the name is empty, the save dialog is offered; cancelling it leaves the name empty
        // and ends the import.
        SamsonBrowseClick();
        target = edtSamsonFile->text().trimmed();
        if (target.isEmpty())
            return;
    } else if (QFileInfo::exists(target) && property("confirmedSamson").toString() != target) {
        // A name the save dialog did not confirm replaces nothing without asking.
        if (ShowMessage(this, QMessageBox::Question,
                        QStringLiteral("File %1 already exists.\nDo you want to replace it?").arg(target),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }

    // Only ipStep reports move the bar, whose range is 0 to 100.
    QProgressDialog progress(QStringLiteral("Importing data.  Please wait..."), QString(), 0, 100, this);
    progress.setWindowTitle(QString::fromLatin1(kMessageCaption));
    progress.setMinimumDuration(300);
    TImportExcel2SamsonObject worker(*fSheet, settings, S(target));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    int errorRow = -1, errorCol = -1;
    try {
        worker.Execute([&](TImportProgress p, int v) {
            if (p == ipStep)
                progress.setValue(v);
        });
    } catch (const EImportError& e) {
        error = e.Message();
        errorRow = e.Row;
        errorCol = e.Col;
    } catch (const std::exception& e) {
        error = e.what();
    }
    QApplication::restoreOverrideCursor();
    progress.close();
    // The preview is filled from the worker whether or not the write failed.
    fPreviewModel->SetRecords(worker.Preview());
    if (!error.empty()) {
        // Only an EImportError carries a location; for any other exception, row -1 makes
        // SelectSheetCell do nothing.
        SelectSheetCell(errorRow, errorCol);
        ShowError(error);
        return;
    }
    fViewPages->setCurrentWidget(fPreviewView);
    fPreviewView->setCurrentIndex(fPreviewModel->index(0, 0));
    const QString text = QStringLiteral("Surface data file in SAMSON format has been created.\n\nFile: %1\n\n"
                                        "Do you want to view this file?")
                             .arg(target);
    // The file is opened with whatever program the desktop associates with it; an error is shown
    // only when none can be started.
    if (ShowMessage(this, QMessageBox::Information, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(target)))
        ShowError("No program could be started to show the file\r" + S(target));
}

// Shows the dialog modally. The constructor has already built the grid, and this call rebuilds the
// same rows. An exception from building or running the dialog becomes a critical message to
// aParent.
void ImportFromExcel(QWidget* aParent) {
    try {
        TImportExcel2SamsonForm form(aParent);
        form.InitGrid(false);
        form.exec();
    } catch (const std::exception& e) {
        ShowMessage(aParent, QMessageBox::Critical, MessageText(e.what()));
    }
}
