/*
 * Lays out the met file list: a table whose cells a delegate paints with long paths shortened from
 * the left, whose fixed columns widen to fit each new row's text while the path column takes what
 * is left, and whose wrapping header carries an error button held at the right end of the error
 * column. AddFileRow, resizes and header changes all end in FitPathColumn or PlaceErrorButton, so
 * the button follows every change of column widths. Mouse presses record the column they hit
 * before the table handles them.
 */
#include "mainwindow/FileListGrid.h"

#include "mainwindow/GridHeader.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

QString ShortenPath(const QString& aText, const QFontMetrics& aMetrics, int aWidth) {
    QString text = aText;
    const QString dots = QStringLiteral("...");
    while (aMetrics.horizontalAdvance(text) > aWidth) {
        // The first folder name after any "..." already put in.
        const int from = text.startsWith(dots) ? dots.size() + 1 : 0;
        int sep = -1;
        for (int i = from; i < text.size(); ++i)
            if (text[i] == QLatin1Char('/') || text[i] == QLatin1Char('\\')) {
                if (i == from) // a leading separator belongs to the folder after it
                    continue;
                sep = i;
                break;
            }
        // With no separator left the text is returned even if still too wide, and the caller
        // elides it.
        if (sep < 0)
            break;
        text = dots + text.mid(sep);
    }
    return text;
}

namespace {

class TFileCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect.adjusted(2, 2, -2, -2);
        const bool path = index.column() == flcPath;
        // A file name longer than its cell keeps its end; other texts keep their start. Either way the
        // ellipsis says something is left out.
        const QString text =
            option.fontMetrics.elidedText(ShortenPath(index.data().toString(), option.fontMetrics, r.width()),
                                          path ? Qt::ElideLeft : Qt::ElideRight, r.width());
        const Qt::Alignment align = path ? Qt::AlignLeft : Qt::AlignHCenter;
        p->drawText(r, align | Qt::AlignVCenter, text);
        p->restore();
    }
};

constexpr int kErrorButtonSize = 20;

} // namespace

TMetFileGrid::TMetFileGrid(QWidget* parent)
    : QTableWidget(0, flcCount, parent), fHeader(new TWrapHeaderView(this)) {
    setHorizontalHeader(fHeader);
    setHorizontalHeaderLabels({QStringLiteral("Station"), QStringLiteral("Start Date"),
                               QStringLiteral("End Date"), QStringLiteral("Met Data File"),
                               QStringLiteral("Incomplete/ Missing Records"), QStringLiteral("Format")});
    // Starting widths in TFileListColumn order; FitPathColumn replaces the path column's width.
    const int widths[flcCount] = {60, 105, 105, 130, 100, 100};
    for (int c = 0; c < flcCount; ++c)
        setColumnWidth(c, widths[c]);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(19);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TFileCellDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons; the arrow keys move between the rows.
    setTabKeyNavigation(false);

    fErrorButton = new QToolButton(fHeader);
    fErrorButton->setText(QStringLiteral("!"));
    fErrorButton->setToolTip(QStringLiteral("Show the incomplete/missing records of the selected file"));
    fErrorButton->resize(kErrorButtonSize, kErrorButtonSize);
    // The header keeps its text in the error column clear of the button's width.
    fHeader->SetTextRightMargin(flcErrors, kErrorButtonSize);
    // Both signals reposition the button, since resizing any section or the header itself shifts
    // the error column.
    connect(fHeader, &QHeaderView::sectionResized, this, [this] { PlaceErrorButton(); });
    connect(fHeader, &QHeaderView::geometriesChanged, this, [this] { PlaceErrorButton(); });
}

void TMetFileGrid::AddFileRow(const QStringList& aCells) {
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < flcCount; ++c)
        setItem(row, c, new QTableWidgetItem(c < aCells.size() ? aCells[c] : QString()));
    // Dates, stations and labels are never shortened: their columns grow to the text; the path column
    // gives up the width.
    for (int c : {flcStation, flcStartDate, flcEndDate, flcFormat}) {
        // 8 pixels of padding; a column only widens, never narrows, so the widest text seen so far
        // sets it.
        const int needed = fontMetrics().horizontalAdvance(Cell(row, c)) + 8;
        if (needed > columnWidth(c))
            setColumnWidth(c, needed);
    }
    FitPathColumn();
    // The new row becomes the current one, with its path cell current.
    setCurrentCell(row, flcPath);
}

void TMetFileGrid::SetErrorCount(int aRow, const QString& aCount) {
    // A row without an item in the error column is left unchanged.
    if (QTableWidgetItem* it = item(aRow, flcErrors))
        it->setText(aCount);
}

QString TMetFileGrid::Cell(int aRow, int aColumn) const {
    const QTableWidgetItem* it = item(aRow, aColumn);
    return it ? it->text() : QString();
}

void TMetFileGrid::FitPathColumn() {
    int others = 0;
    for (int c = 0; c < flcCount; ++c)
        if (c != flcPath)
            others += columnWidth(c);
    const int scroll = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    // The path column gets what the viewport leaves after the other columns and 8 pixels, but
    // never less than 60.
    setColumnWidth(flcPath, std::max(60, viewport()->width() + scroll - others - 8 - scroll));
    PlaceErrorButton();
}

void TMetFileGrid::PlaceErrorButton() {
    // Right end of the error column in viewport coordinates, so the button follows the header's
    // horizontal scrolling.
    const int x = fHeader->sectionViewportPosition(flcErrors) + fHeader->sectionSize(flcErrors);
    // Placed 2 pixels in from the column's right edge and from the header's bottom.
    fErrorButton->move(x - kErrorButtonSize - 2, fHeader->height() - kErrorButtonSize - 2);
}

void TMetFileGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    FitPathColumn();
}

void TMetFileGrid::mousePressEvent(QMouseEvent* event) {
    // Recorded before the table's own handling, which may change the selection, so code reacting
    // to that change already sees the column; a press outside every column gives -1.
    fLastPressColumn = columnAt(event->position().toPoint().x());
    QTableWidget::mousePressEvent(event);
}
