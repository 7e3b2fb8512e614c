/*
 * Shows the module's two station tables in one dialog: a read-only Default page and an editable
 * User-Defined page, each a QTableView over a TOrderProxy that sorts a TStationTableModel reading
 * straight from a TStationTable. The table's current record (RecNo) is the shared state:
 * SyncCurrent maps the grid's selected proxy row back into SetRecNo before an action reads the
 * current record, and after a change ReloadUser resets the model and selects that record again.
 * Add and Edit run TEditSurfaceStationForm, which checks its values before it accepts. Copy and
 * paste move a station through the clipboard in a private format. Closing saves the user table and
 * keeps the current station in fSelected.
 */
#include "stations/ui/MetStatEditForm.h"

#include "widgets/MessageBoxes.h"
#include "widgets/NvFileDialog.h"
#include "services/ui/ManualHelp.h"
#include "stations/StationFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The clipboard format of a copied station: one "name=value" line per text of the record.
constexpr const char* kStationMime = "application/x-kavrel-station";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A newline inside a value becomes a space, because each field must stay on one line for
// StationFromMime, which splits on '\n'.
QByteArray StationToMime(const TMetStatCopyPasteRecord& r) {
    QByteArray out;
    const std::pair<const char*, const std::string*> items[] = {
        {"CStationNo", &r.CStationNo}, {"CStationName", &r.CStationName}, {"CState", &r.CState},
        {"CLatitude", &r.CLatitude},   {"CLongitude", &r.CLongitude},     {"CTimeZone", &r.CTimeZone},
        {"CHeight", &r.CHeight},       {"CUSAF", &r.CUSAF},               {"CWBAN", &r.CWBAN}};
    for (const auto& [name, value] : items) {
        QString v = Q(*value);
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QByteArray(name) + "=" + v.toUtf8() + "\n";
    }
    return out;
}

// Each line is split at its first '=', so a value may itself contain '='. Lines without '=' and
// unknown names are skipped, and fields that are missing stay empty.
std::optional<TMetStatCopyPasteRecord> StationFromMime(const QByteArray& data) {
    TMetStatCopyPasteRecord r;
    bool number = false;
    for (const QByteArray& line : data.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq);
        const std::string value = QString::fromUtf8(line.mid(eq + 1)).toStdString();
        if (name == "CStationNo") {
            r.CStationNo = value;
            number = true;
        } else if (name == "CStationName")
            r.CStationName = value;
        else if (name == "CState")
            r.CState = value;
        else if (name == "CLatitude")
            r.CLatitude = value;
        else if (name == "CLongitude")
            r.CLongitude = value;
        else if (name == "CTimeZone")
            r.CTimeZone = value;
        else if (name == "CHeight")
            r.CHeight = value;
        else if (name == "CUSAF")
            r.CUSAF = value;
        else if (name == "CWBAN")
            r.CWBAN = value;
    }
    // Without a CStationNo line the data is not taken as a station.
    if (!number)
        return std::nullopt;
    return r;
}

// The column's number in the grid's order column: the proxy's row, so it follows the sort.
class TOrderProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The source model numbers this column by record position; here it is replaced by the proxy's
    // row + 1, so the numbers run 1, 2, 3 down the sorted view.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == TStationTableModel::scOrderNo && role == Qt::DisplayRole)
            return index.row() + 1;
        return QSortFilterProxyModel::data(index, role);
    }
};

QString RealText(const std::optional<double>& v) {
    // Two decimals, with the padding of the width trimmed away: 37.5 gives "37.50"; a missing
    // value gives an empty cell.
    return v ? QString::asprintf("%8.2f", *v).trimmed() : QString();
}

QString IntText(const std::optional<int>& v) {
    return v ? QString::number(*v) : QString();
}

} // namespace

// --- TStationTableModel -----------------------------------------------------------------------------

TStationTableModel::TStationTableModel(TStationTable& table, QObject* parent)
    : QAbstractTableModel(parent), fTable(table) {}

int TStationTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent would ask for child rows, and there are none.
    return parent.isValid() ? 0 : fTable.RecordCount();
}

int TStationTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : scColumnCount;
}

QVariant TStationTableModel::data(const QModelIndex& index, int role) const {
    // A row at or past RecordCount gives an empty value instead of indexing past the records.
    if (!index.isValid() || index.row() >= fTable.RecordCount())
        return {};
    const TStationRecord& r = fTable.Records()[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case scOrderNo:
            return index.row() + 1;
        case scStationNo:
            return Q(StationNumberText(r));
        case scName:
            return Q(r.StationName);
        case scState:
            return Q(r.State);
        case scLatitude:
            return RealText(r.Latitude);
        case scLongitude:
            return RealText(r.Longitude);
        case scTimeZone:
            return IntText(r.TimeZone);
        case scHeight:
            return IntText(r.Height);
        }
    } else if (role == SortRole) {
        // Numbers sort as numbers, empty values first; texts without case.
        switch (index.column()) {
        case scOrderNo:
            // The order column sorts by source row, so sorting on it restores the table's own
            // order.
            return index.row();
        case scStationNo:
            return r.StationNo;
        case scName:
            return Q(r.StationName).toUpper();
        case scState:
            return Q(r.State).toUpper();
        case scLatitude:
            // A missing coordinate sorts as -1E9, before any real latitude or longitude; INT_MIN
            // does the same for time zone and elevation.
            return r.Latitude.value_or(-1E9);
        case scLongitude:
            return r.Longitude.value_or(-1E9);
        case scTimeZone:
            return r.TimeZone.value_or(INT_MIN);
        case scHeight:
            return r.Height.value_or(INT_MIN);
        }
    } else if (role == Qt::TextAlignmentRole) {
        // Name and state are left-aligned, every number column right-aligned.
        return index.column() == scName || index.column() == scState ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                                     : int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TStationTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed by section, one title per column; '~' marks a line break, and AddPage splits the
    // result on '\n' to size each column.
    static const char* const titles[scColumnCount] = {
        "",         "Station #", "Station Name", "State",
        "Latitude", "Longitude", "Time~Zone",    "Station~Elevation [m]"};
    return QString::fromLatin1(titles[section]).replace(QLatin1Char('~'), QLatin1Char('\n'));
}

void TStationTableModel::Reload() {
    // A reset with nothing in between makes every view read all rows again from fTable; it also
    // drops the view's selection, which ReloadUser restores.
    beginResetModel();
    endResetModel();
}

// --- TBaseEditForm ----------------------------------------------------------------------------------

TBaseEditForm::TBaseEditForm(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search:")));
    edtSearch = new QLineEdit;
    edtSearch->setClearButtonEnabled(true);
    searchRow->addWidget(edtSearch, 1);
    btnFindPrevious = new QToolButton;
    btnFindPrevious->setText(QStringLiteral("Previous"));
    btnFindPrevious->setToolTip(QStringLiteral("The station found before this one (Shift+Enter)"));
    btnFindNext = new QToolButton;
    btnFindNext->setText(QStringLiteral("Next"));
    btnFindNext->setToolTip(QStringLiteral("The next station found (Enter)"));
    searchRow->addWidget(btnFindPrevious);
    searchRow->addWidget(btnFindNext);
    btnCopy = new QToolButton;
    btnCopy->setText(QStringLiteral("Copy"));
    btnCopy->setToolTip(QStringLiteral("Copy the station to the clipboard"));
    btnPaste = new QToolButton;
    btnPaste->setText(QStringLiteral("Paste"));
    btnPaste->setToolTip(QStringLiteral("Add the copied station to the User-Defined table"));
    searchRow->addWidget(btnCopy);
    searchRow->addWidget(btnPaste);
    layout->addLayout(searchRow);

    fPages = new QTabWidget;
    layout->addWidget(fPages, 1);

    auto* editRow = new QHBoxLayout;
    btnExport = new QPushButton(QStringLiteral("&Export"));
    btnImport = new QPushButton(QStringLiteral("&Import..."));
    btnEdit = new QPushButton(QStringLiteral("&Edit..."));
    btnDelete = new QPushButton(QStringLiteral("&Delete"));
    btnAdd = new QPushButton(QStringLiteral("&Add..."));
    btnClear = new QPushButton(QStringLiteral("Clear &All"));
    for (QPushButton* b : {btnExport, btnImport, btnEdit, btnDelete, btnAdd, btnClear})
        editRow->addWidget(b);
    editRow->addStretch(1);
    layout->addLayout(editRow);

    auto* bottomRow = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnWeb = new QPushButton(QStringLiteral("Met Data on the Web"));
    btnSelect = new QPushButton(QStringLiteral("&Select"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    bottomRow->addWidget(btnHelp);
    bottomRow->addWidget(btnWeb);
    bottomRow->addStretch(1);
    bottomRow->addWidget(btnSelect);
    bottomRow->addWidget(btnCancel);
    layout->addLayout(bottomRow);
    // Select is the default button, so Enter accepts the dialog, except in the search box, where
    // eventFilter takes Enter for searching.
    btnSelect->setDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The station data pages of NOAA: a web page, opened by the desktop's browser.
    btnWeb->setToolTip(QStringLiteral("NOAA's surface station data"));
    connect(btnWeb, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl(QStringLiteral("https://www.ncei.noaa.gov/products/land-based-station")));
    });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        // OpenManual returns an error text, and an empty one when the manual opened, so a message
        // is shown only on failure.
        if (const QString failed = OpenManual(QStringLiteral("station-list")); !failed.isEmpty())
            ShowMessage(this, QMessageBox::Information, failed);
    });
}

void TBaseEditForm::SetCanSelect(bool aCanSelect) {
    // fCanSelect also decides whether a double-click accepts the dialog; without selection the
    // Cancel button is relabelled Close.
    fCanSelect = aCanSelect;
    btnSelect->setVisible(aCanSelect);
    btnCancel->setText(aCanSelect ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

QTableView* TBaseEditForm::AddPage(const QString& aCaption, QAbstractItemModel* aModel,
                                   QSortFilterProxyModel*& aProxy) {
    // The proxy is owned by the dialog and handed back through aProxy, which the caller keeps for
    // mapping rows between view and table.
    aProxy = new TOrderProxy(this);
    aProxy->setSourceModel(aModel);
    // Sorting uses SortRole, so numbers sort by value and not as display text.
    aProxy->setSortRole(TStationTableModel::SortRole);
    aProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    auto* grid = new QTableView;
    grid->setModel(aProxy);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    // Wide enough for every line of its caption and the sort arrow, whatever the font.
    const int widths[] = {48, 70, 220, 44, 70, 76, 44, 76};
    const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
    // Room for the header margin on both sides, the sort mark and 12 pixels more. Each line of a
    // caption is measured on its own, so "Time~Zone" is sized by the wider of "Time" and "Zone".
    const int chrome = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                       grid->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 12;
    for (int c = 0; c < TStationTableModel::scColumnCount; ++c) {
        int width = widths[c];
        for (const QString& line : aModel->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            width = std::max(width, header.horizontalAdvance(line) + chrome);
        grid->setColumnWidth(c, width);
    }
    grid->horizontalHeader()->setSectionResizeMode(TStationTableModel::scName, QHeaderView::Stretch);
    // Each page opens sorted by station number.
    grid->sortByColumn(TStationTableModel::scStationNo, Qt::AscendingOrder);
    fPages->addTab(grid, aCaption);
    return grid;
}

// --- TMetStatEditForm -------------------------------------------------------------------------------

TMetStatEditForm::TMetStatEditForm(TMetStatDataModule& aModule, QWidget* parent)
    : TBaseEditForm(parent), fModule(aModule) {
    EntityType = etStation;
    ResizeColumnNo = TStationTableModel::scName;
    setWindowTitle(QStringLiteral("Meteorological Stations Database"));
    resize(760, 520);

    const TStationPaths& paths = fModule.Paths();
    std::error_code ec;
    const fs::path defaultList(paths.DefaultList);
    // A default list whose folder is missing stops the dialog from being built; a folder without
    // the file only warns and the Default page stays empty.
    if (!paths.DefaultList.empty() && !fs::is_directory(defaultList.parent_path(), ec))
        throw EStationFile("Cannot find file:\n\n" + paths.DefaultList);
    if (!paths.DefaultList.empty() && !fs::exists(defaultList, ec))
        ShowMessage(
            parent, QMessageBox::Warning,
            QStringLiteral("File %1 could not be found.\n\nTherefore Default Stations will not be displayed.")
                .arg(Q(paths.DefaultList)));
    if (!paths.UserList.empty() && fs::exists(paths.UserList, ec)) {
        // The user list is made writable by its owner so that saving on close can succeed; if that
        // fails, the dialog is not built.
        fs::permissions(paths.UserList, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec)
            throw EStationFile("Cannot find file:\n\n" + paths.UserList);
    }

    // The models hold references to the module's tables, so the module must outlive the dialog.
    fDefaultModel = new TStationTableModel(fModule.cdsDefault, this);
    fUserModel = new TStationTableModel(fModule.cdsUserDefined, this);
    grdDefault = AddPage(QStringLiteral("Default"), fDefaultModel, fDefaultProxy);
    grdUser = AddPage(QStringLiteral("User-Defined"), fUserModel, fUserProxy);

    for (QTableView* grid : {grdDefault, grdUser}) {
        // Clicking a column header makes that column the search column and runs the search again
        // with the current text.
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            fSearchColumn = column;
            SearchChanged(edtSearch->text());
        });
        connect(grid, &QTableView::doubleClicked, this, [this] {
            // A double-click accepts only when selection is wanted and the page has stations.
            if (fCanSelect && !CurrentTable().IsEmpty())
                accept();
        });
        // Keeps the table's RecNo in step with the selected row as the user moves through the
        // grid.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { SyncCurrent(); });
    }
    connect(fPages, &QTabWidget::currentChanged, this, [this] {
        // On a page switch the search column follows that page's sort column, and the buttons are
        // set for the page.
        fSearchColumn = CurrentGrid()->horizontalHeader()->sortIndicatorSection();
        UpdateButtons();
        CurrentGrid()->setFocus();
    });
    connect(edtSearch, &QLineEdit::textChanged, this, &TMetStatEditForm::SearchChanged);
    connect(btnFindNext, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(btnFindPrevious, &QToolButton::clicked, this, [this] { FindNext(false); });
    edtSearch->installEventFilter(this);
    connect(btnEdit, &QPushButton::clicked, this, &TMetStatEditForm::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TMetStatEditForm::btnDeleteClick);
    connect(btnAdd, &QPushButton::clicked, this, &TMetStatEditForm::btnAddClick);
    connect(btnClear, &QPushButton::clicked, this, &TMetStatEditForm::btnClearAllClick);
    connect(btnImport, &QPushButton::clicked, this, &TMetStatEditForm::btnImportClick);
    connect(btnCopy, &QToolButton::clicked, this, &TMetStatEditForm::CopyClick);
    connect(btnPaste, &QToolButton::clicked, this, &TMetStatEditForm::PasteClick);
    auto* exportMenu = new QMenu(btnExport);
    exportMenu->addAction(QStringLiteral("&Text File..."), this, &TMetStatEditForm::ExportTextClick);
    exportMenu->addAction(QStringLiteral("&XML File..."), this, &TMetStatEditForm::ExportXmlClick);
    btnExport->setMenu(exportMenu);
    // A clipboard change from anywhere re-enables or disables Paste.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateButtons(); });

    // Starts each page on the table's first record; an empty table is left without selection.
    SelectRecNo(grdDefault, fDefaultProxy, 0);
    SelectRecNo(grdUser, fUserProxy, 0);
    UpdateButtons();
}

TMetStatEditForm::~TMetStatEditForm() {
    // A station copied here is of no use once the dialog is gone.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Only a station copied by this dialog is cleared; other clipboard contents are left alone.
    if (mime && mime->hasFormat(QLatin1String(kStationMime)))
        QApplication::clipboard()->clear();
}

bool TMetStatEditForm::UserPage() const {
    // Page 1 is User-Defined, as the constructor adds Default first.
    return fPages->currentIndex() == 1;
}

bool TMetStatEditForm::IsDefaultStation() const {
    return !UserPage();
}

QTableView* TMetStatEditForm::CurrentGrid() const {
    return UserPage() ? grdUser : grdDefault;
}

QSortFilterProxyModel* TMetStatEditForm::CurrentProxy() const {
    return UserPage() ? fUserProxy : fDefaultProxy;
}

TStationTable& TMetStatEditForm::CurrentTable() const {
    return UserPage() ? fModule.cdsUserDefined : fModule.cdsDefault;
}

void TMetStatEditForm::SyncCurrent() const {
    // Maps the view's sorted row back to the table's record position. The table lives in the
    // module, which is how this const method can change its RecNo. With no current index, RecNo is
    // left as it is.
    const QModelIndex index = CurrentGrid()->currentIndex();
    if (index.isValid())
        CurrentTable().SetRecNo(CurrentProxy()->mapToSource(index).row());
}

const TStationRecord* TMetStatEditForm::CurrentRecord() const {
    // Syncs first so the record is the one selected in the grid; callers treat a null result as no
    // station.
    SyncCurrent();
    return CurrentTable().Current();
}

void TMetStatEditForm::SelectRecNo(QTableView* aGrid, QSortFilterProxyModel* aProxy, int aRecNo) {
    const auto* model = static_cast<TStationTableModel*>(aProxy->sourceModel());
    // A position outside the table, such as 0 on an empty one, is ignored.
    if (aRecNo < 0 || aRecNo >= model->rowCount())
        return;
    // The record's table position is mapped to its row in the sorted view before the grid is moved
    // there.
    const QModelIndex index = aProxy->mapFromSource(model->index(aRecNo, TStationTableModel::scStationNo));
    aGrid->setCurrentIndex(index);
    aGrid->selectRow(index.row());
    aGrid->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool TMetStatEditForm::LocateStation(int aStationNo) {
    return LocateStationId(std::to_string(aStationNo));
}

bool TMetStatEditForm::LocateStationId(const std::string& aStationId) {
    // An id with no key, or a key found in neither table, returns false. Otherwise the module has
    // set the found table's RecNo, and the page holding it is shown with that record selected.
    const std::optional<std::string> key = StationKeyOfId(aStationId);
    TStationTable* table = key ? fModule.LocateStationKey(*key) : nullptr;
    if (!table)
        return false;
    const bool user = table == &fModule.cdsUserDefined;
    fPages->setCurrentIndex(user ? 1 : 0);
    SelectRecNo(user ? grdUser : grdDefault, user ? fUserProxy : fDefaultProxy, table->RecNo());
    return true;
}

bool TMetStatEditForm::SelectRow(int aStationNo) {
    // Looks only in the page now shown, unlike LocateStationId.
    TStationTable& table = CurrentTable();
    if (!table.Locate(aStationNo))
        return false;
    SelectRecNo(CurrentGrid(), CurrentProxy(), table.RecNo());
    return true;
}

void TMetStatEditForm::Refresh() {
    fDefaultModel->Reload();
    ReloadUser();
}

void TMetStatEditForm::ReloadUser() {
    // Read before the reset, which loses the grid's selection, so the same record can be selected
    // again after it.
    const int recNo = fModule.cdsUserDefined.RecNo();
    fUserModel->Reload();
    SelectRecNo(grdUser, fUserProxy, recNo);
    UpdateButtons();
}

void TMetStatEditForm::UpdateButtons() {
    const bool user = UserPage();
    // Editing buttons show only on the User-Defined page; their enabled state depends on the user
    // table whichever page is shown.
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnEdit, btnDelete, btnAdd, btnClear, btnImport, btnPaste})
        w->setVisible(user);
    const bool userRecords = !fModule.cdsUserDefined.IsEmpty();
    btnEdit->setEnabled(userRecords);
    btnDelete->setEnabled(userRecords);
    btnClear->setEnabled(userRecords);
    // Copy works on either page, so it is enabled when either table has records.
    btnCopy->setEnabled(userRecords || !fModule.cdsDefault.IsEmpty());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    btnPaste->setEnabled(user && mime && mime->hasFormat(QLatin1String(kStationMime)));
}

void TMetStatEditForm::SearchChanged(const QString& aText) {
    const QString text = aText.trimmed();
    // An empty or blank search leaves the selection where it is.
    if (text.isEmpty())
        return;
    QSortFilterProxyModel* proxy = CurrentProxy();
    // Letters typed while a number column is searched look for a station name.
    bool isNumber = false;
    // The text counts as a number only when it parses as one: "724" keeps a number column, while
    // "OAK" typed with Latitude as the search column switches the search to the name column for
    // later searches too.
    text.toDouble(&isNumber);
    if (!isNumber && fSearchColumn != TStationTableModel::scName && fSearchColumn != TStationTableModel::scState)
        fSearchColumn = TStationTableModel::scName;
    // The nearest row whose text in the search column starts with what is typed; names are also found
    // by a word inside them.
    int found = -1;
    // The first pass looks for a prefix in the search column, the second for RowMatches; rows are
    // tried in the sorted order of the view, top first.
    for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const QString cell = proxy->index(row, fSearchColumn).data().toString().trimmed();
            if (pass == 0 ? cell.startsWith(text, Qt::CaseInsensitive) : RowMatches(row, text)) {
                found = row;
                break;
            }
        }
    if (found >= 0)
        ShowFoundRow(found);
}

// Anywhere in the name or the number, or the whole state: "OAKLAND" finds "METRO OAKLAND INTL" too.
bool TMetStatEditForm::RowMatches(int aRow, const QString& aText) const {
    const QSortFilterProxyModel* proxy = CurrentProxy();
    auto cell = [&](int aColumn) { return proxy->index(aRow, aColumn).data().toString().trimmed(); };
    // Name matches without case; station number digits match anywhere in the shown number; the
    // state must equal the text.
    return cell(TStationTableModel::scName).contains(aText, Qt::CaseInsensitive) ||
           cell(TStationTableModel::scStationNo).contains(aText) ||
           cell(TStationTableModel::scState).compare(aText, Qt::CaseInsensitive) == 0;
}

void TMetStatEditForm::ShowFoundRow(int aRow) {
    // aRow is a row of the sorted view, not a record position.
    const QModelIndex index = CurrentProxy()->index(aRow, TStationTableModel::scStationNo);
    CurrentGrid()->setCurrentIndex(index);
    CurrentGrid()->selectRow(aRow);
    CurrentGrid()->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TMetStatEditForm::FindNext(bool aForward) {
    const QString text = edtSearch->text().trimmed();
    const int rows = CurrentProxy()->rowCount();
    if (text.isEmpty() || rows == 0)
        return;
    // With no current row the search starts before row 0, so a forward search begins at the top.
    const int start = CurrentGrid()->currentIndex().isValid() ? CurrentGrid()->currentIndex().row() : -1;
    for (int step = 1; step <= rows; ++step) {
        // Wraps in both directions; adding rows before the second % keeps the result non-negative,
        // since % of a negative number is negative in C++. With 5 rows: from row 4 forward gives
        // row 0, and from row 0 back gives (-1 % 5 + 5) % 5 = 4.
        const int row = ((start + (aForward ? step : -step)) % rows + rows) % rows;
        if (RowMatches(row, text)) {
            ShowFoundRow(row);
            return;
        }
    }
}

bool TMetStatEditForm::eventFilter(QObject* aWatched, QEvent* aEvent) {
    // Enter in the search box finds the next station instead of pressing the dialog's default button.
    if (aWatched == edtSearch && aEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backwards; returning true keeps the key from reaching the
            // dialog.
            FindNext(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return TBaseEditForm::eventFilter(aWatched, aEvent);
}

void TMetStatEditForm::btnAddClick() {
    // No saved number: a new station may not take any number already used.
    TEditSurfaceStationForm form(fModule, std::nullopt, this);
    form.setWindowTitle(QStringLiteral("Add Station"));
    form.Heading()->setText(QStringLiteral("Add New Station to Database"));
    if (!form.Run())
        return;
    // The table is reloaded only when the module accepted the new station.
    if (fModule.AddUserStation(StationRecordOf(form.Values())))
        ReloadUser();
}

void TMetStatEditForm::btnEditClick() {
    if (!UserPage())
        return;
    const TStationRecord* current = CurrentRecord();
    if (!current)
        return;
    // The station's own number is passed so that the check lets the edited station keep it.
    TEditSurfaceStationForm form(fModule, current->StationNo, this);
    form.setWindowTitle(QStringLiteral("Edit Station"));
    form.Heading()->setText(QStringLiteral("Edit Station"));
    form.SetValues(StationValuesOf(*current));
    if (!form.Run())
        return;
    // The current record is read again after the modal form; with edits only on this page it is
    // the one CurrentRecord returned.
    TStationRecord* record = fModule.cdsUserDefined.Current();
    TStationRecord edited = StationRecordOf(form.Values());
    // Fields the dialog does not show are kept.
    edited.PKey = record->PKey;
    edited.Description = record->Description;
    edited.AnemographHeight = record->AnemographHeight;
    edited.USAF = record->USAF;
    edited.WBAN = record->WBAN;
    *record = std::move(edited);
    ReloadUser();
}

void TMetStatEditForm::btnDeleteClick() {
    const TStationRecord* current = UserPage() ? CurrentRecord() : nullptr;
    if (!current)
        return;
    if (ShowMessage(this, QMessageBox::Question,
                    QStringLiteral("Do you want to delete Station # %1?").arg(current->StationNo),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // CurrentRecord has synced RecNo to the selected row, so Delete removes that station.
    fModule.cdsUserDefined.Delete();
    ReloadUser();
}

void TMetStatEditForm::btnClearAllClick() {
    if (ShowMessage(this, QMessageBox::Question,
                    QStringLiteral("Do you want to clear all entries\nfrom the User-Defined table?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    fModule.cdsUserDefined.EmptyTable();
    ReloadUser();
}

void TMetStatEditForm::btnImportClick() {
    TNvOpenDialog dialog;
    dialog.Title = "Import";
    dialog.Filter = "XML Files (*.xml)|*.xml|Text Files (semicolon delimited) (*.txt)|*.txt|"
                    "NOAA Station History (*.csv)|*.csv|All Files (*.*)|*.*";
    dialog.HistoryIdentifier = "StationImport";
    if (!dialog.Execute(this))
        return;
    try {
        QString report;
        // An empty user table is loaded straight from the file without asking.
        if (fModule.cdsUserDefined.IsEmpty()) {
            fModule.LoadUserDefined(dialog.FileName);
        } else {
            const QMessageBox::StandardButton answer =
                ShowMessage(this, QMessageBox::Question,
                            QStringLiteral("Do you want to clear all existing user-defined stations\nbefore "
                                           "importing new stations?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::Yes) {
                fModule.LoadUserDefined(dialog.FileName);
            } else {
                // No means keep the stations and append the file's; stations whose numbers are
                // already present are skipped and reported.
                const TStationImportResult result = fModule.AppendToUserDefined(dialog.FileName);
                if (!result.Warnings.empty()) {
                    // One box for all: an import of thousands of stations must not ask thousands of times.
                    QStringList lines;
                    // At most ten warning lines, then a count of the rest.
                    for (std::size_t i = 0; i < result.Warnings.size() && i < 10; ++i)
                        lines << Q(result.Warnings[i]);
                    if (result.Warnings.size() > 10)
                        lines << QStringLiteral("... and %1 more.").arg(result.Warnings.size() - 10);
                    report = QStringLiteral("%1 stations added, %2 skipped:\n\n")
                                 .arg(result.Added)
                                 .arg(result.Skipped) +
                             lines.join(QLatin1Char('\n'));
                }
            }
        }
        // Moves to the first station so ReloadUser selects it after the import.
        fModule.cdsUserDefined.First();
        ReloadUser();
        if (!report.isEmpty())
            ShowMessage(this, QMessageBox::Warning, report);
    } catch (const std::exception& e) {
        const auto* trace = dynamic_cast<const EStackTrace*>(&e);
        // Shows the innermost message when the exception carries one, as the command-line import
        // does.
        ShowMessage(this, QMessageBox::Critical,
                    MessageText(trace && !trace->ErrorMessage().empty() ? trace->ErrorMessage() : e.what()));
    }
}

void TMetStatEditForm::ExportTextClick() {
    TNvSaveDialog dialog;
    dialog.Filter = "Text Files (semicolon delimited) (*.txt)|*.txt|All Files (*.*)|*.*";
    dialog.DefaultExt = "txt";
    dialog.HistoryIdentifier = "StationExport";
    if (!dialog.Execute(this))
        return;
    try {
        // Writes the current page's records in table order; the grid's sort is not applied.
        WriteStationText(dialog.FileName, CurrentTable().Records());
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TMetStatEditForm::ExportXmlClick() {
    TNvSaveDialog dialog;
    dialog.Filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*";
    dialog.DefaultExt = "xml";
    dialog.HistoryIdentifier = "StationExport";
    if (!dialog.Execute(this))
        return;
    try {
        WriteStationXml(dialog.FileName, CurrentTable().Records());
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TMetStatEditForm::CopyClick() {
    // Synced first so that GetCurrent copies the selected row; nothing is copied when there is no
    // current station.
    SyncCurrent();
    const std::unique_ptr<TMetStatCopyPasteRecord> record = fModule.GetCurrent(CurrentTable());
    if (!record)
        return;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kStationMime), StationToMime(*record));
    // Plain text too, so that a station can be pasted into a text file as one semicolon line.
    mime->setText(Q(record->CStationNo + ";" + record->CStationName + ";" + record->CState + ";" +
                    record->CLatitude + ";" + record->CLongitude + ";" + record->CTimeZone + ";" +
                    record->CHeight));
    // The clipboard takes ownership of mime.
    QApplication::clipboard()->setMimeData(mime);
    UpdateButtons();
}

void TMetStatEditForm::PasteClick() {
    if (!UserPage())
        return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(kStationMime)))
        return;
    const std::optional<TMetStatCopyPasteRecord> copied =
        StationFromMime(mime->data(QLatin1String(kStationMime)));
    if (!copied)
        return;
    const auto real = [](const std::string& s) -> std::optional<double> {
        bool ok = false;
        const double v = Q(s).trimmed().toDouble(&ok); // "." whatever the locale
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    const auto integer = [](const std::string& s) -> std::optional<int> {
        bool ok = false;
        const int v = Q(s).trimmed().toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    const std::optional<int> number = integer(copied->CStationNo);
    // A station number that is not an integer pastes nothing.
    if (!number)
        return;
    TStationRecord r;
    r.StationNo = *number;
    // A station of NOAA's keeps both its numbers, so that a USAF-numbered station ("012920", Norway) never
    // answers for the WBAN number it would read as (12920, Texas).
    r.USAF = integer(copied->CUSAF);
    r.WBAN = integer(copied->CWBAN);
    // A six-digit number below 100000 had a leading zero: "012920" gives 12920 with length 6, so
    // it is kept as a USAF number.
    if (!r.USAF && Q(copied->CStationNo).trimmed().size() == 6 && *number < 100000)
        r.USAF = *number; // six digits: a USAF number, as the text import reads it
    // Checked before the other fields are filled; a station already present is refused with its
    // key in the message.
    if (fModule.cdsUserDefined.ContainsStation(r)) {
        ShowMessage(this, QMessageBox::Warning,
                    QStringLiteral("Station # %1 already exists!").arg(Q(StationKey(r))));
        return;
    }
    r.StationName = copied->CStationName;
    r.State = copied->CState;
    r.Latitude = real(copied->CLatitude);
    r.Longitude = real(copied->CLongitude);
    r.TimeZone = integer(copied->CTimeZone);
    r.Height = integer(copied->CHeight);
    fModule.AddUserStation(std::move(r));
    ReloadUser();
}

void TMetStatEditForm::done(int r) {
    try {
        // Runs for Select, Cancel and Close alike; a failed save only warns, and the dialog still
        // closes.
        fModule.SaveUserDefined();
    } catch (const std::exception& e) {
        const auto* trace = dynamic_cast<const EStackTrace*>(&e);
        ShowMessage(this, QMessageBox::Warning,
                    MessageText(trace && !trace->ErrorMessage().empty() ? trace->ErrorMessage() : e.what()));
    }
    // The comma operator runs SyncCurrent before CurrentTable is passed, so the selection is the
    // station the grid shows; fSelected can be null.
    fSelected = fModule.GetCurrent((SyncCurrent(), CurrentTable()));
    QDialog::done(r);
}

// --- TEditSurfaceStationForm ------------------------------------------------------------------------

namespace {

TEditSurfaceStationForm::TExecHook& ExecHook() {
    // One hook shared by every form: after SetExecHook, every later Run calls the hook instead of
    // showing the dialog, until an empty hook is set.
    static TEditSurfaceStationForm::TExecHook hook;
    return hook;
}

QLineEdit* IntBox(int maxLength, int width, int minimum, int maximum) {
    auto* box = new QLineEdit;
    box->setMaxLength(maxLength);
    box->setMaximumWidth(width);
    // The validator takes only integers within the range; the box owns it.
    box->setValidator(new QIntValidator(minimum, maximum, box));
    return box;
}

class TUpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases text as it is typed and accepts any input.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void TEditSurfaceStationForm::SetExecHook(TExecHook aHook) {
    ExecHook() = std::move(aHook);
}

TEditSurfaceStationForm::TEditSurfaceStationForm(const TMetStatDataModule& aModule,
                                                 std::optional<int> aSavedNumber, QWidget* parent)
    : QDialog(parent), fModule(aModule), FSaveStationNumber(aSavedNumber) {
    auto* layout = new QVBoxLayout(this);
    labHeading = new QLabel;
    QFont bold = labHeading->font();
    bold.setBold(true);
    labHeading->setFont(bold);
    layout->addWidget(labHeading);
    auto* form = new QFormLayout;
    edtNumber = IntBox(8, 100, 0, 99999999);
    edtName = new QLineEdit;
    edtName->setMaxLength(22);
    edtState = new QLineEdit;
    edtState->setMaxLength(2);
    edtState->setMaximumWidth(48);
    edtState->setValidator(new TUpperValidator(edtState));
    form->addRow(QStringLiteral("Station #:"), edtNumber);
    form->addRow(QStringLiteral("Station Name:"), edtName);
    form->addRow(QStringLiteral("State:"), edtState);
    // Builds one degrees, minutes, seconds and hemisphere row: degrees up to maxDeg, minutes and
    // seconds 0 to 59.
    const auto angle = [&](const QString& label, QLineEdit*& deg, QLineEdit*& min, QLineEdit*& sec,
                           QComboBox*& dir, int maxDeg, const QStringList& hemispheres) {
        deg = IntBox(3, 48, 0, maxDeg);
        min = IntBox(2, 40, 0, 59);
        sec = IntBox(2, 40, 0, 59);
        dir = new QComboBox;
        dir->addItems(hemispheres);
        auto* row = new QHBoxLayout;
        row->addWidget(deg);
        row->addWidget(new QLabel(QStringLiteral("°")));
        row->addWidget(min);
        row->addWidget(new QLabel(QStringLiteral("'")));
        row->addWidget(sec);
        row->addWidget(new QLabel(QStringLiteral("\"")));
        row->addWidget(dir);
        row->addStretch(1);
        form->addRow(label, row);
    };
    // Latitude lists N first and longitude W first; SetValues and Values rely on these positions.
    angle(QStringLiteral("Latitude:"), edtLatDeg, edtLatMin, edtLatSec, cbLatDir, 90,
          {QStringLiteral("N"), QStringLiteral("S")});
    angle(QStringLiteral("Longitude:"), edtLongDeg, edtLongMin, edtLongSec, cbLongDir, 180,
          {QStringLiteral("W"), QStringLiteral("E")});
    cbTimeZone = new QComboBox;
    for (int i = 0; i < kTimeZoneCount; ++i)
        cbTimeZone->addItem(Q(EditTimeZoneEntry(i)));
    // No time zone is chosen at first, so Values gives index -1 until one is picked.
    cbTimeZone->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Time Zone:"), cbTimeZone);
    edtElevation = IntBox(5, 64, -9999, 99999);
    auto* elevationRow = new QHBoxLayout;
    elevationRow->addWidget(edtElevation);
    elevationRow->addWidget(new QLabel(QStringLiteral("(Optional)")));
    elevationRow->addStretch(1);
    form->addRow(QStringLiteral("Station Elevation [m]:"), elevationRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TEditSurfaceStationForm::SetValues(const TStationEditValues& v) {
    edtNumber->setText(Q(v.StationNo));
    edtName->setText(Q(v.StationName));
    edtState->setText(Q(v.State));
    edtLatDeg->setText(Q(v.LatDeg));
    edtLatMin->setText(Q(v.LatMin));
    edtLatSec->setText(Q(v.LatSec));
    // North is index 0; for longitude East is index 1, because W comes first.
    cbLatDir->setCurrentIndex(v.North ? 0 : 1);
    edtLongDeg->setText(Q(v.LongDeg));
    edtLongMin->setText(Q(v.LongMin));
    edtLongSec->setText(Q(v.LongSec));
    cbLongDir->setCurrentIndex(v.East ? 1 : 0);
    cbTimeZone->setCurrentIndex(v.TimeZoneIndex);
    edtElevation->setText(Q(v.Elevation));
}

TStationEditValues TEditSurfaceStationForm::Values() const {
    TStationEditValues v;
    // Texts go out as typed; turning them into numbers is left to the check and StationRecordOf.
    v.StationNo = edtNumber->text().toStdString();
    v.StationName = edtName->text().toStdString();
    v.State = edtState->text().toStdString();
    v.LatDeg = edtLatDeg->text().toStdString();
    v.LatMin = edtLatMin->text().toStdString();
    v.LatSec = edtLatSec->text().toStdString();
    v.North = cbLatDir->currentIndex() == 0;
    v.LongDeg = edtLongDeg->text().toStdString();
    v.LongMin = edtLongMin->text().toStdString();
    v.LongSec = edtLongSec->text().toStdString();
    v.East = cbLongDir->currentIndex() == 1;
    v.TimeZoneIndex = cbTimeZone->currentIndex();
    v.Elevation = edtElevation->text().toStdString();
    return v;
}

bool TEditSurfaceStationForm::CheckValues() {
    const TStationEditCheck check = CheckStationValues(Values(), fModule, FSaveStationNumber);
    if (check.Field == sefNone)
        return true;
    // After the message the bad field gets focus so the user can fix it.
    ShowMessage(this, QMessageBox::Warning, Q(check.Message));
    QWidget* box = nullptr;
    switch (check.Field) {
    case sefStationNo:
        box = edtNumber;
        break;
    case sefName:
        box = edtName;
        break;
    case sefState:
        box = edtState;
        break;
    case sefLatitude:
        // Focuses the degrees box when it is empty, otherwise the minutes box.
        box = edtLatDeg->text().trimmed().isEmpty() ? edtLatDeg : edtLatMin;
        break;
    case sefLongitude:
        box = edtLongDeg->text().trimmed().isEmpty() ? edtLongDeg : edtLongMin;
        break;
    case sefTimeZone:
        box = cbTimeZone;
        break;
    case sefNone:
        break;
    }
    if (box)
        box->setFocus();
    return false;
}

void TEditSurfaceStationForm::accept() {
    // The OK button calls this override, so the dialog closes only when every value passes the
    // check.
    if (CheckValues())
        QDialog::accept();
}

bool TEditSurfaceStationForm::Run() {
    // A set hook takes the place of the modal exec and gives the verdict.
    if (ExecHook())
        return ExecHook()(*this);
    return exec() == QDialog::Accepted;
}
