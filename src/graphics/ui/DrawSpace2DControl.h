// The window control of a drawing space: it only hands the space its size and its painter, so the screen
// is painted by the same routine as images, SVG, PDF and printer pages.
#pragma once

#include "graphics/ds2d.h"

#include <QWidget>

class TDrawSpace2DControl : public QWidget {
    Q_OBJECT
public:
    explicit TDrawSpace2DControl(TDrawSpace2D& space, QWidget* parent = nullptr);
    ~TDrawSpace2DControl() override;

    TDrawSpace2D& Space() { return fSpace; }

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDrawSpace2D& fSpace;
};
