/*
 * Shows two parallel vectors, range starts and ends, as a three-column table and routes every user
 * edit through EditValue, which checks the value against its neighbours in the edited column,
 * stores it, lets Follow recompute the other column and rewrites all cells. The delegate only
 * parses text and never writes to the model; Refresh rebuilds every item's text and flags from the
 * vectors, so the items only mirror them.
 */
#include "widgets/RangeGrid.h"

#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>

namespace {

// Edits the grid's value column: a number in the user's locale (or with a point); a cell left as it was or
// emptied keeps its value.
class TRangeValueDelegate : public QStyledItemDelegate {
public:
    TRangeValueDelegate(TRangeGrid* aGrid, double aMax, int aDecimals)
        : QStyledItemDelegate(aGrid), fGrid(aGrid), fMax(aMax), fDecimals(aDecimals) {}

    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(aParent);
        e->setValidator(new QDoubleValidator(0.0, fMax, fDecimals, e));
        return e;
    }
    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override {
        static_cast<QLineEdit*>(aEditor)->setText(fGrid->ShownText(aIndex.row(), aIndex.column()));
    }
    // Text equal to what the cell already shows is skipped, so opening and closing the editor does
    // not rerun the neighbour check and raise a message.
    void setModelData(QWidget* aEditor, QAbstractItemModel*, const QModelIndex& aIndex) const override {
        const QString t = static_cast<QLineEdit*>(aEditor)->text().trimmed();
        if (t.isEmpty() || t == fGrid->ShownText(aIndex.row(), aIndex.column()))
            return;
        bool ok = false;
        // The user's locale is tried first, then the C locale, so "12.5" is accepted even where
        // the decimal separator is a comma.
        double v = QLocale().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (ok)
            fGrid->EditValue(aIndex.row(), v);
    }

private:
    TRangeGrid* fGrid;
    double fMax;
    int fDecimals;
};

} // namespace

TRangeGrid::TRangeGrid(TRules aRules, QWidget* aParent) : QTableWidget(0, 3, aParent), fRules(std::move(aRules)) {
    if (!fRules.Accepts) {
        const double open = fRules.OpenEndFrom;
        // The open end is captured by value at construction. Example with neighbours 10 and 30: 20
        // is accepted, while 10, 30 and any value at or above the open end are rejected.
        fRules.Accepts = [open](double aLow, double aHigh, double aValue) {
            return aValue < open && aValue > aLow && aValue < aHigh;
        };
    }
    setHorizontalHeaderLabels({"#", fRules.StartCaption, fRules.EndCaption});
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edited column gets the delegate; the other columns are never made editable by
    // Refresh.
    setItemDelegateForColumn(fRules.EditColumn, new TRangeValueDelegate(this, fRules.MaxValue, fRules.Decimals));
    setColumnWidth(rcNumber, 30);
    horizontalHeader()->setSectionResizeMode(rcStart, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(rcEnd, QHeaderView::Stretch);
}

void TRangeGrid::SetRanges(std::vector<double> aStarts, std::vector<double> aEnds) {
    // Starts are padded with LowestValue or cut to the length of ends, since RangeCount counts
    // ends and Start() uses at(), which would throw on a shorter vector.
    aStarts.resize(aEnds.size(), fRules.LowestValue);
    fStarts = std::move(aStarts);
    fEnds = std::move(aEnds);
    Refresh();
}

double TRangeGrid::Value(int aRow) const {
    return fRules.EditColumn == rcStart ? Start(aRow) : End(aRow);
}

QString TRangeGrid::ShownText(int aRow, int aColumn) const {
    if (aColumn == rcNumber)
        return QString::number(aRow + 1);
    if (aColumn == rcStart) {
        const double s = Start(aRow);
        // Ten significant digits: 22.5 shows as "22.5", or "22,5" in a comma locale.
        return s < fRules.BlankStartBelow ? QString() : QLocale().toString(s, 'g', 10);
    }
    const double e = End(aRow);
    return e >= fRules.OpenEndFrom ? QString() : QLocale().toString(e, 'g', 10);
}

bool TRangeGrid::CanEdit(int aRow) const {
    // Also serves as the row bounds check; a row whose edited cell shows empty (unset start or
    // open end) cannot be edited.
    return aRow >= 0 && aRow < RangeCount() && !ShownText(aRow, fRules.EditColumn).isEmpty();
}

bool TRangeGrid::EditValue(int aRow, double aValue) {
    if (!CanEdit(aRow))
        return false;
    const int n = RangeCount();
    double low, high;
    // With 4 rows, row 0 takes row 3 as its lower neighbour and row 1 as its upper one. Without
    // wrapping, the last row's upper bound is its own current value, so the default Accepts only
    // lets it decrease.
    if (fRules.Wraps) {
        low = Value((aRow + n - 1) % n);
        high = Value((aRow + 1) % n);
    } else {
        low = aRow > 0 ? Value(aRow - 1) : fRules.LowestValue;
        high = aRow + 1 < n ? Value(aRow + 1) : Value(aRow);
    }
    if (!fRules.Accepts(low, high, aValue)) {
        // %f prints six decimals, e.g. "Start angle must be between 0.000000 and 45.000000."
        emit Message(QString::asprintf("%s must be between %f and %f.", fRules.ValueName.toUtf8().constData(), low, high));
        return false;
    }
    (fRules.EditColumn == rcStart ? fStarts : fEnds)[size_t(aRow)] = aValue;
    if (fRules.Follow)
        fRules.Follow(fStarts, fEnds);
    Refresh();
    return true;
}

void TRangeGrid::Refresh() {
    // Existing items are reused; only new rows get fresh items.
    setRowCount(RangeCount());
    for (int r = 0; r < RangeCount(); ++r) {
        for (int c = rcNumber; c <= rcEnd; ++c) {
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            it->setText(ShownText(r, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Flags are recomputed on every refresh because Follow may blank or fill cells and so
            // change which rows can be edited.
            if (c == fRules.EditColumn && CanEdit(r))
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
            if (c == rcNumber)
                it->setTextAlignment(Qt::AlignCenter);
        }
    }
}
