// The header row of the window's grids: raised cells with their text word-wrapped and centred both ways,
// three text lines high.
#pragma once

#include <QHeaderView>

#include <functional>

class TWrapHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TWrapHeaderView(QWidget* parent = nullptr);

    // A section whose text leaves room on the right (for a button placed over it).
    void SetTextRightMargin(int aSection, int aMargin);

signals:
    void sectionPressedAt(int section, QPoint pos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int fMarginSection = -1;
    int fMargin = 0;
};
