/*
 * Builds one frequency tab: a framed caption and an Export CSV button above a frequency grid. The
 * distribution tab also gets a "% On"/"% Off" list, and on the count tab cbMode stays null, so
 * each method using it checks for null first. The tab only relays signals (export, percentage
 * choice, direction labels from the grid); the owner fills the grid and acts on them.
 */
#include "mainwindow/FrequencyTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrequencyTab::TFrequencyTab(bool aDistribution, QWidget* aParent) : QWidget(aParent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    pnlCaption = new QLabel;
    pnlCaption->setFrameShape(QFrame::StyledPanel);
    pnlCaption->setMinimumHeight(24);
    top->addWidget(pnlCaption, 1);
    if (aDistribution) {
        cbMode = new QComboBox;
        cbMode->addItems({QStringLiteral("% On"), QStringLiteral("% Off")});
        // Starts at "% Off"; index 0 is "% On", as PercentOn and SetPercentOn assume.
        cbMode->setCurrentIndex(1);
        cbMode->setStatusTip(QStringLiteral("Frequencies as percentages or as fractions"));
        // activated fires only on a user choice, so SetPercentOn's setCurrentIndex emits no
        // PercentChosen.
        connect(cbMode, &QComboBox::activated, this, [this](int) { emit PercentChosen(); });
        top->addWidget(cbMode);
    }
    btnExport = new QPushButton(QStringLiteral("Export CSV..."));
    btnExport->setStatusTip(QStringLiteral("Save the table as a CSV file"));
    top->addWidget(btnExport);
    connect(btnExport, &QPushButton::clicked, this, &TFrequencyTab::ExportRequested);
    layout->addLayout(top);
    fGrid = new TFrequencyGridWidget(aDistribution ? fgDistribution : fgCount);
    connect(fGrid, &TFrequencyGridWidget::directionLabelsChosen, this, &TFrequencyTab::DirectionLabelsChosen);
    layout->addWidget(fGrid, 1);
}

bool TFrequencyTab::PercentOn() const {
    // On the count tab, with no list, this is always false.
    return cbMode && cbMode->currentIndex() == 0;
}

void TFrequencyTab::SetPercentOn(bool aOn) {
    if (cbMode)
        cbMode->setCurrentIndex(aOn ? 0 : 1);
}

QString TFrequencyTab::Caption() const {
    return pnlCaption->text();
}

void TFrequencyTab::SetCaption(const QString& aText) {
    pnlCaption->setText(aText);
}

void TFrequencyTab::SetLoaded(bool aLoaded) {
    if (cbMode)
        cbMode->setEnabled(aLoaded);
    btnExport->setEnabled(aLoaded);
}
