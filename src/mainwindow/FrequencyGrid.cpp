/*
 * Shows a frequency table's texts in a table widget, with a wrapping header and a delegate of its
 * own. Fill puts text row 0 into the header labels and text row r into widget row r-1, then refits
 * the columns; CellText and Texts read back with the same numbering, so row 0 means the header.
 * The delegate draws columns 0 and 1 as raised label cells, shades the last column and the last
 * summaryRows rows, and keeps all other figures on one line. A left press on header section 1
 * opens a Degrees/Compass Points menu that emits directionLabelsChosen.
 */
#include "mainwindow/FrequencyGrid.h"

#include "mainwindow/GridHeader.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

class TFrequencyCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = index.model();
        const int lastCol = model->columnCount() - 1;
        // The rain-rate display has one summary row more than the others.
        const int summaryFrom = model->rowCount() - parent()->property("summaryRows").toInt();
        // A selected or focused totals cell skips the shading and falls through to the default
        // paint, so the selection still shows.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QString text = index.data().toString();
        // Label columns are drawn the same whether selected or not: button background, mid-tone
        // border, and text wrapped and centred 2 px in from the sides.
        if (index.column() <= 1) {
            p->save();
            p->fillRect(option.rect, option.palette.color(QPalette::Button));
            p->setPen(option.palette.color(QPalette::Mid));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            p->setPen(option.palette.color(QPalette::ButtonText));
            p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
            p->restore();
            return;
        }
        const bool totals = index.column() == lastCol || index.row() >= summaryFrom;
        if (totals && !selected) {
            p->save();
            p->fillRect(option.rect, kTotalsCellColor);
            p->setPen(option.palette.color(QPalette::Text));
            const QRect r = option.rect.adjusted(2, 2, -2, 0);
            p->drawText(r, Qt::AlignLeft | Qt::AlignTop,
                        option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
            p->restore();
            return;
        }
        // A figure is never broken over two lines (the second would be cut off): one line, with an
        // ellipsis when the column is too narrow.
        QStyleOptionViewItem single(option);
        single.features &= ~QStyleOptionViewItem::WrapText;
        single.textElideMode = Qt::ElideRight;
        QStyledItemDelegate::paint(p, single, index);
    }
};

} // namespace

TFrequencyGridWidget::TFrequencyGridWidget(TFrequencyGrid aKind, QWidget* parent)
    : QTableWidget(parent), fKind(aKind), fHeader(new TWrapHeaderView(this)) {
    setHorizontalHeader(fHeader);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setMinimumSectionSize(10);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No horizontal bar, since FitFrequencyGridColumns sizes the columns to the width. The
    // vertical bar is always shown, so the scroll-bar extent it subtracts is always taken up.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false); // Tab leaves the table
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Four summary rows until Fill sets the table's own count.
    setProperty("summaryRows", 4);
    setItemDelegate(new TFrequencyCellDelegate(this));
    setWordWrap(true);

    fMenu = new QMenu(this);
    // An action group is exclusive by default, so checking one choice unchecks the other.
    auto* group = new QActionGroup(fMenu);
    fDegrees = fMenu->addAction(QStringLiteral("&Degrees"));
    fCompass = fMenu->addAction(QStringLiteral("&Compass Points"));
    for (QAction* a : {fDegrees, fCompass}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    fDegrees->setChecked(true);
    // triggered comes only from the menu; SetDegrees's setChecked calls do not emit it, so setting
    // the marks from code sends no signal.
    connect(fDegrees, &QAction::triggered, this, [this] { emit directionLabelsChosen(true); });
    connect(fCompass, &QAction::triggered, this, [this] { emit directionLabelsChosen(false); });
    connect(fHeader, &TWrapHeaderView::sectionPressedAt, this, [this](int section, QPoint pos) {
        // mouseButtons is checked so that only a left press on section 1 opens the menu, at the
        // global position the header passed.
        if (section == 1 && (QApplication::mouseButtons() & Qt::LeftButton))
            fMenu->popup(pos);
    });
}

void TFrequencyGridWidget::SetDegrees(bool aDegrees) {
    fDegrees->setChecked(aDegrees);
    fCompass->setChecked(!aDegrees);
}

void TFrequencyGridWidget::Fill(const TFrequencyTable& aTable) {
    const TGridTexts texts = aTable.Grid(fKind);
    const int cols = aTable.ColCount();
    const int rows = aTable.RowCount();
    fClasses = aTable.GetWindClassesCount();
    setProperty("summaryRows", static_cast<int>(aTable.SummaryRows().size()));
    setColumnCount(cols);
    // Text row 0 becomes the header, so the widget has one row fewer. Example: 21 text rows give
    // 20 table rows.
    setRowCount(rows - 1);
    QStringList header;
    for (int c = 0; c < cols; ++c)
        header << QString::fromStdString(texts[0][size_t(c)]);
    setHorizontalHeaderLabels(header);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QString text = QString::fromStdString(texts[size_t(r)][size_t(c)]);
            QTableWidgetItem* it = item(r - 1, c);
            // Items are reused across fills; the right alignment is set only when a cell's item is
            // first made.
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                setItem(r - 1, c, it);
            }
            it->setText(text);
        }
    FitFrequencyGridColumns();
}

void TFrequencyGridWidget::ClearValues() {
    // Starts at column 2, so the two label columns keep their text.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 2; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText({});
}

QString TFrequencyGridWidget::CellText(int aCol, int aRow) const {
    // Row 0 is the header item; row n is widget row n-1. A missing item gives an empty string.
    if (aRow == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(aCol);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(aRow - 1, aCol);
    return it ? it->text() : QString();
}

TGridTexts TFrequencyGridWidget::Texts() const {
    TGridTexts texts;
    for (int r = 0; r < GridRowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columnCount(); ++c)
            row.push_back(CellText(c, r).toStdString());
        texts.push_back(std::move(row));
    }
    return texts;
}

void TFrequencyGridWidget::FitFrequencyGridColumns() {
    // With fewer than 3 columns there are no class columns to share the width, so the widths are
    // left as they are.
    if (columnCount() < 3)
        return;
    const int width = this->width() - 2 * frameWidth();
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const std::vector<int> widths = FrequencyGridColumnWidths(width, fClasses, scroll);
    for (int c = 0; c < int(widths.size()) && c < columnCount(); ++c)
        setColumnWidth(c, std::max(widths[size_t(c)], 8));
}

void TFrequencyGridWidget::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Refitted after the base class has taken the new size, so this->width() is the new one.
    FitFrequencyGridColumns();
}
