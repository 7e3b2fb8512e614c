#include "graphics/ui/DrawSpace2DControl.h"

#include <QPainter>
#include <QResizeEvent>

#include <exception>

TDrawSpace2DControl::TDrawSpace2DControl(TDrawSpace2D& space, QWidget* parent)
    : QWidget(parent), fSpace(space) {
    // The space fills its whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fSpace.SetControlSize(width(), height());
    // update() already folds many requests into one repaint.
    fSpace.FOnRequestRepaint = [this] { update(); };
}

TDrawSpace2DControl::~TDrawSpace2DControl() {
    fSpace.FOnRequestRepaint = nullptr;
}

void TDrawSpace2DControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fSpace.SetControlSize(width(), height());
    try {
        fSpace.PaintOwnCanvas(painter);
    } catch (const std::exception& e) {
        // A paint event cannot pass an error on; the window would repaint it again and again.
        qWarning("%s\nTDrawSpace2D.Paint", e.what());
    }
}

void TDrawSpace2DControl::resizeEvent(QResizeEvent* event) {
    fSpace.SetControlSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void TDrawSpace2DControl::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

void TDrawSpace2DControl::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event);
}

void TDrawSpace2DControl::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event);
}

void TDrawSpace2DControl::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event);
}
