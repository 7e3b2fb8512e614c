/*
 * Adds a "Roses by" list to the rose tab's button column and a grid view beside the single rose.
 * Choosing an item sets the run's period kind, then reprocesses the files (periods are counted
 * during reading) or, with no files, just redraws. Redraw builds a TRoseGrid from the run's period
 * split with the window's current display settings, then swaps visibility between the single rose
 * with its legend and the grid view. The grid is owned here through a unique_ptr; the view only
 * holds a raw pointer to it.
 */
#include "mainwindow/RosePeriods.h"

#include "engine/ProcessingRun.h"
#include "graphics/RoseGrid.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPainter>

namespace {

// The list's items in order.
constexpr TPeriodKind kKinds[] = {pkNone, pkSeason, pkMonth, pkHour, pkYear};

} // namespace

TRoseGridView::TRoseGridView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 200);
}

void TRoseGridView::SetGrid(TRoseGrid* aGrid) {
    fGrid = aGrid;
    update();
}

void TRoseGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // With no grid the view stays a blank white area.
    if (fGrid == nullptr)
        return;
    try {
        fGrid->PaintFitted(painter, QRectF(rect()));
    } catch (const std::exception& e) {
        // A paint event must not end the window; the text says what went wrong where the grid would be.
        painter.resetTransform();
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(e.what()));
    }
}

TRosePeriods::TRosePeriods(TKavrelTable& aWindow, QWidget* aRoseArea, QWidget* aRoseLegend, QBoxLayout* aRow,
                           QBoxLayout* aSide)
    : QObject(&aWindow), fWindow(aWindow), fRoseArea(aRoseArea), fRoseLegend(aRoseLegend) {
    auto* label = new QLabel(QStringLiteral("Roses &by:"));
    fChoice = new QComboBox;
    fChoice->addItems({QStringLiteral("Whole period"), QStringLiteral("Season (DJF, MAM, JJA, SON)"),
                       QStringLiteral("Month"), QStringLiteral("Hour of day (6 h bands)"), QStringLiteral("Year")});
    fChoice->setToolTip(QStringLiteral("One rose per period, counted in the same pass, on one scale"));
    label->setBuddy(fChoice);
    aSide->insertWidget(0, fChoice);
    // Inserted after the list at index 0, so the label ends up above the list at the top of the
    // column.
    aSide->insertWidget(0, label);
    fView = new TRoseGridView;
    fView->hide();
    // Placed directly after the rose area with stretch 1; it stays hidden until Redraw shows it.
    aRow->insertWidget(aRow->indexOf(aRoseArea) + 1, fView, 1);
    connect(fChoice, &QComboBox::currentIndexChanged, this, &TRosePeriods::ChoiceChanged);
}

TRosePeriods::~TRosePeriods() = default;

TPeriodKind TRosePeriods::Kind() const {
    const int i = fChoice->currentIndex();
    // Index 0 (whole period), -1 (no item) and any index outside kKinds all give pkNone.
    return i > 0 && i < int(std::size(kKinds)) ? kKinds[i] : pkNone;
}

bool TRosePeriods::Active() const {
    // False while a period kind is chosen but no grid has been built, for example before any file
    // is read.
    return Kind() != pkNone && fGrid != nullptr;
}

void TRosePeriods::Choose(TPeriodKind aKind) {
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i] == aKind)
            fChoice->setCurrentIndex(i);
}

void TRosePeriods::ChoiceChanged(int) {
    try {
        fWindow.Run().SetPeriods(Kind());
        // The periods are counted while the files are read.
        if (!fWindow.Run().Files().empty())
            fWindow.Reprocess();
        else
            Redraw();
    } catch (const std::exception& e) {
        ShowMessage(&fWindow, QMessageBox::Critical, MessageText(e.what()));
    }
}

void TRosePeriods::ZoomIn() {
    if (fGrid) {
        fGrid->ZoomIn();
        fView->update();
    }
}

void TRosePeriods::ZoomOut() {
    if (fGrid) {
        fGrid->ZoomOut();
        fView->update();
    }
}

void TRosePeriods::Redraw() {
    TPeriodSplit* periods = fWindow.Run().Periods();
    const bool show = Kind() != pkNone && periods != nullptr && !fWindow.Run().Files().empty();
    // The view's pointer is cleared before the old grid is destroyed, so it never paints a deleted
    // grid.
    fView->SetGrid(nullptr);
    fGrid.reset();
    if (show) {
        fWindow.Run().SyncPeriodModes();
        fGrid = std::make_unique<TRoseGrid>(*periods);
        // Copied from the window so the grid uses the same display type, units, orientation and
        // title as the single rose.
        fGrid->DisplayType = fWindow.DisplayType();
        fGrid->RainUse = fWindow.Run().RainUse;
        fGrid->Orientation = fWindow.FlowVector() ? roFlowVector : roDirection;
        fGrid->UnitType = fWindow.Knots() ? rutKnots : rutMS;
        fGrid->Whole = fWindow.Rose().Data;
        fGrid->Subject = fWindow.PlotTitle();
        fGrid->Build();
        fView->SetGrid(fGrid.get());
        // Each period's own figures, where the periods are shown.
        QStringList lines;
        // One tooltip line per period, in the split's order, from that period's own summary.
        for (std::size_t i = 0; i < periods->Count(); ++i) {
            const TRunSummary s = fWindow.Run().SummaryOf(periods->Data(i), fWindow.Knots());
            lines << QStringLiteral("%1: %2 hours, %3 missing, calms %4, availability %5, average %6")
                         .arg(QString::fromStdString(periods->Label(i)))
                         .arg(periods->Hours(i))
                         .arg(s.Incomplete)
                         .arg(QString::fromStdString(s.CalmFrequencyText),
                              QString::fromStdString(s.AvailabilityText),
                              QString::fromStdString(s.AverageSpeedText));
        }
        fView->setToolTip(lines.join(QLatin1Char('\n')));
    }
    // Exactly one of the single rose and the grid is visible; the rose's legend follows the rose.
    fRoseArea->setVisible(!show);
    if (fRoseLegend)
        fRoseLegend->setVisible(!show);
    fView->setVisible(show);
}
