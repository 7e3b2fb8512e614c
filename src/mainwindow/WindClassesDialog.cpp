/*
 * Edits class bounds in a three-column grid and manages named class configurations through two
 * helper dialogs. Each row's lower bound is kept as text in m/s (mm/hr for rain) in the
 * Qt::UserRole data of column 1, and RefreshGrid derives every shown text from it. Typing passes
 * through TClassGrid's key filter and TClassCellDelegate, which read text through EditorText and
 * hand it back through EnterCellText. FColors and FBrushes sit beside the grid and are fitted to
 * the row count by FitClassLooks when values are loaded, saved or accepted.
 */
#include "mainwindow/WindClassesDialog.h"

#include "engine/KVRDATA.h"
#include "graphics/RosePlotOptions.h"
#include "widgets/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace {

constexpr int kMaxRows = MaxWindClasses;

// Numbers as the user types them: the user's decimal separator, or "." whatever the locale.
bool ParseNumber(const QString& aText, double& aValue) {
    // Empty or blank text fails. The user's locale is tried first and the C locale only when that
    // fails, so text written by ShortestText with '.' still reads back. A parsed NaN or infinity
    // is rejected.
    const QString t = aText.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    aValue = QLocale().toDouble(t, &ok);
    if (!ok)
        aValue = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(aValue);
}

// The shortest text that reads back as exactly the same double.
QString ShortestText(double aValue) {
    // std::to_chars without a precision gives the shortest round-trip form in C notation, so 0.1
    // becomes "0.1"; 64 bytes hold any double.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, aValue);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// The grid accepts only what can be part of a number.
QString AllowedKeys() {
    // Only keys that reach the grid itself meet this test, i.e. those that would open an editor
    // through AnyKeyPressed; once an editor is open, its validator decides instead.
    return QStringLiteral("+-0123456789Ee") + QLocale().decimalPoint();
}

class TClassGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Return or Enter outside an editor moves to the next row's From cell and is consumed. A
    // printable character that cannot belong to a number is swallowed, so it never starts an edit.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // While a cell is edited the editor's own Return closes it and moves on (closeEditor).
            if (state() != EditingState)
                NextRow();
            return;
        }
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && e->key() != Qt::Key_Backspace &&
            !AllowedKeys().contains(t.at(0)))
            return;
        QTableWidget::keyPressEvent(e);
    }
    // The base call commits and closes first, so the move comes after the value is stored. Only
    // SubmitModelCache, the hint a confirming Return gives, moves the row; Escape and other hints
    // leave it.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableWidget::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            NextRow();
    }

private:
    void NextRow() {
        if (currentRow() + 1 < rowCount())
            setCurrentCell(currentRow() + 1, 1);
    }
};

class TClassCellDelegate : public QStyledItemDelegate {
public:
    explicit TClassCellDelegate(TModifyWindClassesForm* form) : QStyledItemDelegate(form), fForm(form) {}

    // The validator limits the characters but not their order, so "1-E." passes here; it is stored
    // as typed and rejected later by ValidateGrid.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[+\\-0-9Ee") +
                               QRegularExpression::escape(QLocale().decimalPoint()) + QStringLiteral(".]*")),
            e));
        return e;
    }
    // The editor starts from the value in the chosen unit with two decimals. That starting text is
    // kept on the editor so setModelData can recognise a confirm that changed nothing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString t = fForm->EditorText(index.row());
        editor->setProperty("initialText", t);
        static_cast<QLineEdit*>(editor)->setText(t);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // Example: a stored 1.234 opens as "1.23", and confirming "1.23" unchanged keeps 1.234.
        const QString t = static_cast<QLineEdit*>(editor)->text();
        // Confirming the editor unchanged must not round the stored value to the two decimals shown.
        if (t == editor->property("initialText").toString())
            return;
        // The model argument goes unused: the form converts units and writes the item's UserRole
        // data, from which RefreshGrid rebuilds the shown text.
        fForm->EnterCellText(index.row(), t);
    }

private:
    TModifyWindClassesForm* fForm;
};

} // namespace

// Brushes are first padded with DefaultWindClassBrush or cut to the colour count so both lists
// index the same rows, then both are cut to aCount. Each loop pass rebuilds the existing rows for
// FindRosePalette and reads entry r of a palette, so palettes must hold at least kMaxRows entries.
// Example: fitting 2 rows to 4 runs the loop for r = 2 and r = 3.
void FitClassLooks(std::vector<TColor>& aColors, std::vector<int>& aBrushes, int aCount) {
    aCount = std::clamp(aCount, 0, kMaxRows);
    aBrushes.resize(aColors.size(), DefaultWindClassBrush);
    if (int(aColors.size()) > aCount) {
        aColors.resize(size_t(aCount));
        aBrushes.resize(size_t(aCount));
    }
    const auto& palettes = RosePalettes();
    while (int(aColors.size()) < aCount) {
        const size_t r = aColors.size();
        std::vector<TRoseClassRow> rows;
        for (size_t i = 0; i < r; ++i)
            rows.push_back({aColors[i], aBrushes[i], true});
        const int p = FindRosePalette(rows);
        if (p >= 0) {
            aColors.push_back(palettes[size_t(p)].Colors[r]);
            aBrushes.push_back(palettes[size_t(p)].Brushes[r]);
        } else {
            TColor c = palettes[0].Colors[r];
            // Only the low 24 bits are kept, so 0x0000FF becomes 0xFFFF00; this stops two
            // neighbouring rows from sharing a colour.
            if (r > 0 && c == aColors[r - 1])
                c = ~c & 0xFFFFFF;
            aColors.push_back(c);
            aBrushes.push_back(7);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TModifyWindClassesForm

TModifyWindClassesForm::TModifyWindClassesForm(const std::string& aIniFile, const std::string& aHiveName,
                                               QWidget* parent)
    : QDialog(parent), fHiveName(aHiveName) {
    StringGrid = new TClassGrid(0, 3, this);
    StringGrid->setHorizontalHeaderLabels({"#", "From (>=)", "To (<)"});
    StringGrid->verticalHeader()->hide();
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    StringGrid->setItemDelegateForColumn(1, new TClassCellDelegate(this));
    StringGrid->setColumnWidth(0, 50);
    StringGrid->setColumnWidth(1, 100);
    StringGrid->horizontalHeader()->setStretchLastSection(true);

    grpUnits = new QGroupBox(this);
    rbMS = new QRadioButton(grpUnits);
    rbKnots = new QRadioButton("Knots", grpUnits);
    rbMS->setChecked(true);
    auto* unitsLayout = new QHBoxLayout(grpUnits);
    unitsLayout->addWidget(rbMS);
    unitsLayout->addWidget(rbKnots);
    // toggled fires both when rbKnots is checked and when it is unchecked, so a switch either way
    // redraws; the stored m/s texts stay as they are.
    connect(rbKnots, &QRadioButton::toggled, this, [this] { RefreshGrid(); });

    auto* btnLoad = new QPushButton("&Load...", this);
    btnAdd = new QPushButton("&Add", this);
    btnInsert = new QPushButton("&Insert", this);
    btnDelete = new QPushButton("&Delete", this);
    auto* btnSave = new QPushButton("&Save...", this);
    auto* btnDefault = new QPushButton("De&fault", this);
    auto* btnHelp = new QPushButton("&Help", this);
    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        AddRow();
        StringGrid->editItem(StringGrid->item(SelectedRow(), 1));
    });
    connect(btnInsert, &QPushButton::clicked, this, [this] {
        InsertRow();
        StringGrid->editItem(StringGrid->item(SelectedRow(), 1));
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { LoadConfiguration(0); });
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const int i = ChooseConfiguration();
        if (i >= 0)
            LoadConfiguration(i);
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        const QString name = ChooseName();
        if (!name.isEmpty())
            SaveConfiguration(name);
    });
    connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(fHelpContext); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnLoad, btnAdd, btnInsert, btnDelete, btnSave, btnDefault})
        side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(grpUnits);
    main->addLayout(bottom);

    // The configuration set is read once here and lent to the helper dialogs by pointer; the grid
    // starts from the first Count bounds, colours and patterns of CurrentWindClasses.
    FGroupWindClasses = std::make_unique<TGroupWindClasses>(aIniFile, aHiveName);
    const TWindClasses& wc = CurrentWindClasses;
    FColors.assign(wc.Colors.begin(), wc.Colors.begin() + wc.Count);
    FBrushes.assign(wc.Brushes.begin(), wc.Brushes.begin() + wc.Count);
    LoadValues(std::span(wc.Values.data(), size_t(wc.Count)));
    SetIsRain(false);
    resize(420, 360);
}

TModifyWindClassesForm::~TModifyWindClassesForm() = default;

// Rain mode checks the first button, relabelled mm/hr, and hides Knots, so IsKnots turns false;
// leaving rain mode shows Knots again with m/s still checked.
void TModifyWindClassesForm::SetIsRain(bool Value) {
    fIsRain = Value;
    if (Value) {
        setWindowTitle("Rain Rate Classes");
        grpUnits->setTitle("Precipitation Units");
        rbMS->setText("mm/hr");
        rbMS->setChecked(true);
        rbKnots->hide();
        fHelpContext = 50651;
    } else {
        setWindowTitle("Wind Classes");
        grpUnits->setTitle("Wind Speed Units");
        rbMS->setText(" m/s");
        rbKnots->show();
        fHelpContext = 50600;
    }
    RefreshGrid();
}

int TModifyWindClassesForm::RowCount() const {
    return StringGrid->rowCount();
}

// The bound lives in UserRole data, not in the shown text, so unit switches and two-decimal
// display never alter it; a row without an item gives empty text.
QString TModifyWindClassesForm::CellText(int aRow) const {
    const QTableWidgetItem* it = StringGrid->item(aRow, 1);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

bool TModifyWindClassesForm::IsKnots() const {
    return !fIsRain && rbKnots->isChecked();
}

void TModifyWindClassesForm::SetKnots(bool aKnots) {
    (aKnots && !fIsRain ? rbKnots : rbMS)->setChecked(true);
    RefreshGrid();
}

// Converts only when knots are chosen, then prints two decimals with the locale's separator, so
// 2.5 m/s shows as "2.50" or "2,50".
QString TModifyWindClassesForm::FormatShown(double aMS) const {
    return QLocale().toString(IsKnots() ? aMS / KnotsPerMS : aMS, 'f', 2);
}

// Column 2 shows the next row's bound, and "-" on the last row. Column 1 in m/s or mm/hr shows the
// stored text as typed, while knots and column 2 are formatted; text that does not parse is shown
// unchanged. Example: rows "0", "1.5", "3" show To as "1.50", "3.00", "-".
QString TModifyWindClassesForm::ShownText(int aRow, int aCol) const {
    if (aCol == 2) {
        if (aRow + 1 >= RowCount())
            return "-";
        aRow += 1;
    }
    double v = 0;
    const QString t = CellText(aRow);
    if (!ParseNumber(t, v))
        return t;
    return (aCol == 2 || IsKnots()) ? FormatShown(v) : t;
}

// Unlike ShownText, this is formatted even in m/s, which is why setModelData compares against it
// before storing.
QString TModifyWindClassesForm::EditorText(int aRow) const {
    double v = 0;
    const QString t = CellText(aRow);
    return ParseNumber(t, v) ? FormatShown(v) : t;
}

// Rows out of range are ignored. Knots text that parses is converted to m/s and stored in shortest
// form; anything else is stored trimmed as typed, so bad text stays until ValidateGrid reports it.
void TModifyWindClassesForm::EnterCellText(int aRow, const QString& aText) {
    if (aRow < 0 || aRow >= RowCount())
        return;
    QString stored = aText.trimmed();
    double v = 0;
    if (IsKnots() && ParseNumber(stored, v))
        stored = ShortestText(v * KnotsPerMS);
    StringGrid->item(aRow, 1)->setData(Qt::UserRole, stored);
    RefreshGrid();
}

// fLock makes a nested call return at once, which also skips its UpdateButtons. Each pass gives
// rows from insertRow or setRowCount their missing items, renumbers column 0 (enabled only) and
// recomputes columns 1 and 2 from the stored data; column 2 is selectable but not editable.
void TModifyWindClassesForm::RefreshGrid() {
    if (fLock)
        return;
    fLock = true;
    const int n = StringGrid->rowCount();
    const QColor toBack(240, 251, 255);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 3; ++c)
            if (!StringGrid->item(r, c))
                StringGrid->setItem(r, c, new QTableWidgetItem);
        QTableWidgetItem* num = StringGrid->item(r, 0);
        num->setText(QString::number(r + 1));
        num->setFlags(Qt::ItemIsEnabled);
        num->setTextAlignment(Qt::AlignCenter);
        StringGrid->item(r, 1)->setText(ShownText(r, 1));
        QTableWidgetItem* to = StringGrid->item(r, 2);
        to->setText(ShownText(r, 2));
        to->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        to->setBackground(toBack);
    }
    fLock = false;
    UpdateButtons();
}

void TModifyWindClassesForm::UpdateButtons() {
    btnAdd->setEnabled(CanAdd());
    btnInsert->setEnabled(CanAdd());
    btnDelete->setEnabled(CanDelete());
}

bool TModifyWindClassesForm::CanAdd() const {
    return RowCount() < kMaxRows;
}

bool TModifyWindClassesForm::CanDelete() const {
    return RowCount() > 1;
}

int TModifyWindClassesForm::SelectedRow() const {
    return StringGrid->currentRow();
}

void TModifyWindClassesForm::SelectRow(int aRow) {
    if (aRow >= 0 && aRow < RowCount())
        StringGrid->setCurrentCell(aRow, 1);
}

// RefreshGrid runs before SelectRow so the new row already has items; its bound stays empty, and
// ValidateGrid rejects it until it is filled.
void TModifyWindClassesForm::AddRow() {
    if (!CanAdd())
        return;
    const int r = RowCount();
    StringGrid->insertRow(r);
    RefreshGrid();
    SelectRow(r);
}

void TModifyWindClassesForm::InsertRow() {
    if (!CanAdd())
        return;
    const int r = std::max(SelectedRow(), 0);
    StringGrid->insertRow(r);
    RefreshGrid();
    SelectRow(r);
}

void TModifyWindClassesForm::DeleteRow() {
    const int r = SelectedRow();
    if (!CanDelete() || r < 0)
        return;
    StringGrid->removeRow(r);
    RefreshGrid();
    // Selects the row that moved into the deleted row's place, or the new last row: deleting index
    // 2 of three rows selects index 1.
    SelectRow(std::min(r, RowCount() - 1));
}

void TModifyWindClassesForm::LoadValues(std::span<const double> aValues) {
    // Resetting to zero first drops every old item, so no old bound survives in a kept row. The
    // first RefreshGrid creates the items the loop fills and the second shows their texts; values
    // past kMaxRows are dropped, and an empty span leaves no rows.
    StringGrid->setRowCount(0);
    StringGrid->setRowCount(int(std::min<size_t>(aValues.size(), kMaxRows)));
    RefreshGrid();
    for (int r = 0; r < RowCount(); ++r)
        StringGrid->item(r, 1)->setData(Qt::UserRole, ShortestText(aValues[size_t(r)]));
    RefreshGrid();
    SelectRow(0);
}

// Colours are fitted here, but Add, Insert and Delete leave them alone; SaveConfiguration and
// CloseWithOk fit them again to the final count.
void TModifyWindClassesForm::LoadConfiguration(int aIndex) {
    const TWindClasses* g = FGroupWindClasses->GetGroup(aIndex);
    FitClassLooks(FColors, FBrushes, g->Count);
    LoadValues(std::span(g->Values.data(), size_t(g->Count)));
}

QString TModifyWindClassesForm::UnitText() const {
    if (fIsRain)
        return "mm/hr";
    return IsKnots() ? " Knots" : " m/s";
}

// Rows are checked top to bottom, and the first empty or unparsable one is selected and reported.
// Values come back in row order. Example: rows "2", "5", "02" give 2, 5, 2; index order 0, 2, 1
// puts the two 2s side by side, so row 2 is reported. Values closer than 1E-6 count as equal.
bool TModifyWindClassesForm::ValidateGrid(std::vector<double>& aValues) {
    aValues.clear();
    for (int r = 0; r < RowCount(); ++r) {
        const QString t = CellText(r).trimmed();
        double v = 0;
        if (t.isEmpty()) {
            SelectRow(r);
            ShowMessage("Please specify wind speed for all classes.");
            return false;
        }
        if (!ParseNumber(t, v)) {
            SelectRow(r);
            ShowMessage("Must have valid range for all speed classes");
            return false;
        }
        aValues.push_back(v);
    }
    // Neighbours in numeric order: sorting the texts would leave "2" and "02" apart and let a
    // duplicate bound through.
    std::vector<int> order(aValues.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return aValues[a] < aValues[b]; });
    for (size_t i = 1; i < order.size(); ++i) {
        if (std::fabs(aValues[order[i]] - aValues[order[i - 1]]) < 1E-6) {
            SelectRow(order[i]);
            ShowMessage(
                QString("The wind speed \"%1 %2\" already exists.").arg(ShownText(order[i], 1), UnitText()));
            return false;
        }
    }
    return true;
}

// Values are sorted ascending before AddGroup, so a configuration is stored in bound order
// whatever the row order.
bool TModifyWindClassesForm::SaveConfiguration(const QString& aName) {
    std::vector<double> values;
    if (!ValidateGrid(values))
        return false;
    FitClassLooks(FColors, FBrushes, int(values.size()));
    std::sort(values.begin(), values.end());
    FGroupWindClasses->AddGroup(aName.toStdString(), values, FColors, FBrushes);
    return true;
}

// Order: the configuration set is written, then the grid is checked, then the current classes are
// set and saved. Each failure returns false with its message shown, and a later failure does not
// undo an earlier write.
bool TModifyWindClassesForm::CloseWithOk() {
    try {
        FGroupWindClasses->SaveToFileFile(fHiveName);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return false;
    }
    std::vector<double> values;
    if (!ValidateGrid(values))
        return false;
    FitClassLooks(FColors, FBrushes, int(values.size()));
    std::sort(values.begin(), values.end());
    try {
        SetCurrentWindClasses(values, FColors, FBrushes);
        SaveDefaultWindClasses(fHiveName);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return false;
    }
    return true;
}

// The OK button connects to QDialog::accept, but that call dispatches virtually to this override,
// so every accept passes through CloseWithOk.
void TModifyWindClassesForm::accept() {
    if (CloseWithOk())
        QDialog::accept();
}

void TModifyWindClassesForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}

// The selection dialog works on this dialog's own configuration set, so deletions made there hold
// even when it closes without a selection.
int TModifyWindClassesForm::ChooseConfiguration() {
    TGroupWindClassesForm dlg(this);
    dlg.SetGroups(FGroupWindClasses.get());
    connect(&dlg, &TGroupWindClassesForm::HelpRequested, this, &TModifyWindClassesForm::HelpRequested);
    return dlg.exec() == QDialog::Accepted ? dlg.SelectedIndex() : -1;
}

QString TModifyWindClassesForm::ChooseName() {
    TInputNameForm dlg(this);
    dlg.SetGroups(FGroupWindClasses.get());
    connect(&dlg, &TInputNameForm::HelpRequested, this, &TModifyWindClassesForm::HelpRequested);
    return dlg.exec() == QDialog::Accepted ? dlg.Name() : QString();
}

// ---------------------------------------------------------------------------------------------
// TGroupWindClassesForm

TGroupWindClassesForm::TGroupWindClassesForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select Class Configuration");
    lvGroup = new QTreeWidget(this);
    lvGroup->setColumnCount(3);
    lvGroup->setHeaderLabels({"", "Description", "# Classes"});
    lvGroup->setColumnWidth(0, 30);
    lvGroup->setColumnWidth(1, 260);
    lvGroup->setColumnWidth(2, 90);
    lvGroup->setRootIsDecorated(false);
    lvGroup->setAllColumnsShowFocus(true);
    lvGroup->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvGroup->setStyleSheet("QTreeView::item { border-bottom: 1px solid lightgray; }");

    btnDelete = new QPushButton("&Delete", this);
    auto* btnHelp = new QPushButton("&Help", this);
    btnSelect = new QPushButton("&Select", this);
    auto* btnClose = new QPushButton("&Close", this);
    btnSelect->setDefault(true);
    connect(btnDelete, &QPushButton::clicked, this, &TGroupWindClassesForm::DeleteSelected);
    connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(50660); });
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvGroup, &QTreeWidget::itemSelectionChanged, this, &TGroupWindClassesForm::UpdateButtons);
    connect(lvGroup, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (CanSelect())
            accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lvGroup, 1);
    main->addLayout(buttons);
    resize(420, 300);
    UpdateButtons();
}

// List rows are built in GetGroup order, so a row's position is its group index, which
// SelectedIndex and DeleteSelected rely on. A null set leaves the list empty.
void TGroupWindClassesForm::SetGroups(TGroupWindClasses* aGroups) {
    FGroupWindClasses = aGroups;
    lvGroup->clear();
    if (!aGroups)
        return;
    for (int i = 0; i < aGroups->Count(); ++i) {
        const TWindClasses* g = aGroups->GetGroup(i);
        lvGroup->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(i + 1), QString::fromStdString(g->ID), QString::number(g->Count)}));
    }
    UpdateButtons();
}

int TGroupWindClassesForm::SelectedIndex() const {
    const auto sel = lvGroup->selectedItems();
    return sel.isEmpty() ? -1 : lvGroup->indexOfTopLevelItem(sel.first());
}

void TGroupWindClassesForm::SelectIndex(int aIndex) {
    lvGroup->clearSelection();
    if (QTreeWidgetItem* it = lvGroup->topLevelItem(aIndex)) {
        it->setSelected(true);
        lvGroup->setCurrentItem(it);
    }
    UpdateButtons();
}

bool TGroupWindClassesForm::CanSelect() const {
    return SelectedIndex() >= 0;
}

bool TGroupWindClassesForm::CanDelete() const {
    return SelectedIndex() > 0;
}

// The group is removed from the set, and its row from the list at the same index, so the positions
// stay aligned.
void TGroupWindClassesForm::DeleteSelected() {
    const int i = SelectedIndex();
    if (i <= 0 || !FGroupWindClasses)
        return;
    FGroupWindClasses->DeleteGroup(i);
    delete lvGroup->takeTopLevelItem(i);
    UpdateButtons();
}

int TGroupWindClassesForm::RowCount() const {
    return lvGroup->topLevelItemCount();
}

QString TGroupWindClassesForm::RowText(int aRow, int aCol) const {
    const QTreeWidgetItem* it = lvGroup->topLevelItem(aRow);
    return it ? it->text(aCol) : QString();
}

void TGroupWindClassesForm::UpdateButtons() {
    btnSelect->setEnabled(CanSelect());
    btnDelete->setEnabled(CanDelete());
}

// ---------------------------------------------------------------------------------------------
// TInputNameForm

TInputNameForm::TInputNameForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Specify Name for Class Configuration");
    auto* label = new QLabel("Specify Name:", this);
    edName = new QLineEdit(this);
    edName->setMaxLength(MaxWindClassIDLength);
    label->setBuddy(edName);
    auto* btnHelp = new QPushButton("&Help", this);
    btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    // OK is enabled only while the text is non-empty; a name made of spaces still counts.
    connect(edName, &QLineEdit::textChanged, this, [this] { btnOk->setEnabled(CanAccept()); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(50655); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(label);
    main->addWidget(edName);
    main->addLayout(buttons);
}

QString TInputNameForm::Name() const {
    return edName->text();
}

void TInputNameForm::SetName(const QString& aName) {
    edName->setText(aName);
}

bool TInputNameForm::CanAccept() const {
    return !edName->text().isEmpty();
}

// The check ignores letter case and nothing else: with "abc" stored, "ABC" is refused but "abc "
// is accepted. Without a group set, any non-empty name passes.
bool TInputNameForm::CheckName() {
    if (!CanAccept())
        return false;
    const QString upper = Name().toUpper();
    for (int i = 0; FGroupWindClasses && i < FGroupWindClasses->Count(); ++i) {
        if (QString::fromStdString(FGroupWindClasses->GetGroup(i)->ID).toUpper() == upper) {
            ShowMessage("Group with the same name already exists.", QMessageBox::Warning);
            return false;
        }
    }
    return true;
}

void TInputNameForm::accept() {
    if (CheckName())
        QDialog::accept();
}

void TInputNameForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}
