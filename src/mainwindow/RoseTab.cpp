#include "mainwindow/RoseTab.h"

#include "graphics/WindRose.h"
#include "graphics/ui/DrawSpace2DControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TRoseTab::TRoseTab(TWindRoseDrawing& aRose, QWidget* aParent) : QWidget(aParent), fRose(aRose) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pnlPlotTitle = new QLabel;
    pnlPlotTitle->setAlignment(Qt::AlignCenter);
    pnlPlotTitle->setFrameShape(QFrame::StyledPanel);
    pnlPlotTitle->setMinimumHeight(24);
    layout->addWidget(pnlPlotTitle);
    auto* row = new QHBoxLayout;
    // The rose stays square and centred in the room it is given.
    auto* roseArea = new QWidget;
    roseArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    roseArea->setMinimumSize(200, 200);
    DrawSpace2D1 = new TDrawSpace2DControl(fRose.DrawSpace2D1, roseArea);
    roseArea->installEventFilter(this);
    fRoseArea = roseArea;
    DrawSpace2D2 = new TDrawSpace2DControl(fRose.DrawSpace2D2);
    DrawSpace2D2->setFixedWidth(kLegendWidth);
    DrawSpace2D2->installEventFilter(this);
    row->addWidget(roseArea, 1);
    auto* side = new QVBoxLayout;
    auto* zoomIn = new QPushButton(QStringLiteral("Zoom In"));
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom Out"));
    btnOptions = new QPushButton(QStringLiteral("Options..."));
    auto* print = new QPushButton(QStringLiteral("  Print..."));
    btnExportKml = new QPushButton(QStringLiteral("Export..."));
    btnExportKml->setToolTip(QStringLiteral("Export to Google Earth"));
    for (QPushButton* b : {zoomIn, zoomOut, btnOptions, print, btnExportKml})
        side->addWidget(b);
    side->addStretch(1);
    // The legend has a column of its own, the tab's whole height: under the buttons a short window cut
    // off its lowest classes. The rose is as tall as the tab anyway, so the width costs it nothing.
    row->addWidget(DrawSpace2D2);
    row->addLayout(side);
    layout->addLayout(row, 1);
    fRow = row;
    fSide = side;
    connect(zoomIn, &QPushButton::clicked, this, &TRoseTab::ZoomInRequested);
    connect(zoomOut, &QPushButton::clicked, this, &TRoseTab::ZoomOutRequested);
    connect(btnOptions, &QPushButton::clicked, this, &TRoseTab::OptionsRequested);
    connect(print, &QPushButton::clicked, this, &TRoseTab::PrintRequested);
    connect(btnExportKml, &QPushButton::clicked, this, &TRoseTab::ExportRequested);
}

QWidget* TRoseTab::Legend() const {
    return DrawSpace2D2;
}

void TRoseTab::SetTitle(const QString& aText) {
    pnlPlotTitle->setText(aText);
}

void TRoseTab::Repaint() {
    FitLegend();
    DrawSpace2D1->update();
    DrawSpace2D2->update();
}

void TRoseTab::FitLegend() {
    // Where the tab is too short for the whole legend at its full width, it is drawn narrower (and so
    // smaller) rather than cut off at the bottom.
    const int width = std::clamp(int(DrawSpace2D2->height() / fRose.LegendAspect()), 60, kLegendWidth);
    if (DrawSpace2D2->width() != width)
        DrawSpace2D2->setFixedWidth(width);
}

bool TRoseTab::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aWatched == DrawSpace2D2 && aEvent->type() == QEvent::Resize)
        FitLegend();
    if (aWatched == fRoseArea && aEvent->type() == QEvent::Resize) {
        const QSize area = fRoseArea->size();
        const int side = std::min(area.width(), area.height());
        DrawSpace2D1->setGeometry((area.width() - side) / 2, (area.height() - side) / 2, side, side);
    }
    return QWidget::eventFilter(aWatched, aEvent);
}
