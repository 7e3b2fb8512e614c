/*
 * A horizontal header that paints each section as a raised panel with word-wrapped, centred text.
 * One section can keep a right margin free for a button laid over it. The header is at least three
 * text lines high, and every press on a section is reported with its global position.
 */
#include "mainwindow/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

TWrapHeaderView::TWrapHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
}

void TWrapHeaderView::SetTextRightMargin(int aSection, int aMargin) {
    fMarginSection = aSection;
    fMargin = aMargin;
    viewport()->update();
}

QSize TWrapHeaderView::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Three rows of the default row height of 17.
    s.setHeight(std::max(51, fontMetrics().height() * 3 + 6));
    return s;
}

void TWrapHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    qDrawShadePanel(painter, rect, palette(), false, 1, &palette().brush(QPalette::Button));
    QRect textRect = rect.adjusted(3, 2, -3, -2);
    if (logicalIndex == fMarginSection)
        textRect.setRight(textRect.right() - fMargin);
    // Outside the text margin, the section's text comes from the model's header data; with no
    // model the section is drawn empty.
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void TWrapHeaderView::mousePressEvent(QMouseEvent* event) {
    // The section is found before the base handler runs; a press outside any section gives -1 and
    // no signal.
    const int section = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
    if (section >= 0)
        emit sectionPressedAt(section, event->globalPosition().toPoint());
}
