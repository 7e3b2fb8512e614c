/*
 * Shows and edits the options of a wind or rain rose in three tabs: class colours and brushes with
 * petal size and scaling, the grid and its labels, and the resultant vector. The dialog works on a
 * reference to a TWindRoseOptions object plus a local fRows vector of class rows, which the table
 * delegate reads directly to paint the colour and brush cells. LoadOptions copies the options into
 * the widgets with fLoading set, so the coupled slots do not react while values are loaded. Apply
 * interpolates and copies the rows into CurrentWindClasses, checks the widgets, writes the options
 * back and emits ReDrawRequested. accept runs Apply and then saves the classes and options under
 * the hive name.
 */
#include "graphics/ui/RoseOptionsDialog.h"

#include "engine/kvrWindClasses.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Brush codes 0 to 8 as PaintBrushSample draws them; the brush menu offers exactly this many
// entries and SetRowBrush rejects any code outside the range.
constexpr int kBrushCodes = 9;
// Shown by Apply when a pen wider than 1 has a style other than Solid, the same rule the width and
// style slots enforce while the user edits.
const char* const kLineStyleMessage =
    "Dotted or dashed line styles are not available\rwhen the line width property is not 1";

// Black hatch over the class colour, as the rose draws it (codes 0-5 hatches, 6 the pattern, 7 solid,
// 8 clear).
void PaintBrushSample(QPainter& p, const QRect& r, TGraphColor color, int code) {
    // The delegate passes in the table's own painter, so the pen and brush changes made here are
    // undone at the end.
    p.save();
    p.setPen(Qt::black);
    // Code 8 fills nothing, so the white pixmap or the cell background shows through.
    if (code != 8)
        p.fillRect(r, GraphColorToQColor(color));
    // Indexed by code: 0 to 5 are the six hatches and 6 the dense pattern. Code 7 gets only the
    // colour fill and code 8 gets neither fill.
    static const Qt::BrushStyle hatches[] = {Qt::CrossPattern,     Qt::VerPattern,   Qt::HorPattern,
                                             Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::BDiagPattern,
                                             Qt::Dense4Pattern};
    if (code >= 0 && code <= 6)
        p.fillRect(r, QBrush(Qt::black, hatches[code]));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the outline inside r. For the 40 x 14 icon the rect spans 0..39
    // by 0..13 and the frame lands on its last column and row.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// The 40 x 14 size matches the icon size the brush menu sets, so the sample is not scaled.
QIcon BrushIcon(TGraphColor color, int code) {
    QPixmap pm(40, 14);
    pm.fill(Qt::white);
    QPainter p(&pm);
    PaintBrushSample(p, pm.rect(), color, code);
    return QIcon(pm);
}

// Draws a 1-pixel line across the 60 x 12 pixmap at mid height (y 6) in the pen style that
// PenStyleOfIndex gives for the combo index.
QIcon PenStyleIcon(int index) {
    QPixmap pm(60, 12);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1, TWindRoseOptions::PenStyleOfIndex(index)));
    p.drawLine(2, 6, 58, 6);
    return QIcon(pm);
}

// The combo index is the stored pen style: LoadOptions and Apply use it directly, and index 0,
// Solid, is the only style the width rule allows on a wide pen.
void FillPenStyles(QComboBox* box) {
    static const char* const names[] = {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
    for (int i = 0; i < 5; ++i)
        box->addItem(PenStyleIcon(i), names[i]);
    box->setIconSize(QSize(60, 12));
}

// Shows the colour as the button background through a style sheet, using the #rrggbb name of the
// converted colour.
void ShowColor(QPushButton* b, TGraphColor c) {
    b->setStyleSheet(QString("background-color: %1;").arg(GraphColorToQColor(c).name()));
}

// Colour cells are painted as samples (a red cross for a row that is not set), brush cells as the brush.
class TClassRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the form's rows, so every repaint shows the current fRows without
    // copying them; the rows must outlive the delegate.
    TClassRowDelegate(const std::vector<TRoseClassRow>& rows, QObject* parent)
        : QStyledItemDelegate(parent), fRows(rows) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        // The number and caption columns, and any row without an entry in fRows, use the default
        // painting of the item text.
        if (index.column() < 2 || index.row() >= int(fRows.size())) {
            QStyledItemDelegate::paint(p, opt, index);
            return;
        }
        const TRoseClassRow& row = fRows[size_t(index.row())];
        // The 3-pixel inset leaves the grid lines and the selection visible around the sample.
        const QRect r = opt.rect.adjusted(3, 3, -3, -3);
        if (index.column() == 2) {
            if (row.IsSet) {
                p->fillRect(r, GraphColorToQColor(row.Color));
                p->setPen(Qt::black);
                p->drawRect(r.adjusted(0, 0, -1, -1));
            } else {
                p->setPen(QPen(Qt::red, 2));
                p->drawLine(r.topLeft(), r.bottomRight());
                p->drawLine(r.topRight(), r.bottomLeft());
            }
        } else {
            // The brush sample uses the row colour, which is white for a row cleared by ClearRow.
            PaintBrushSample(*p, r, row.Color, row.Brush);
        }
    }

private:
    const std::vector<TRoseClassRow>& fRows;
};

} // namespace

// Builds the three tabs and the button row, then loads the options last, once every widget exists;
// fHiveName is only used by accept when saving.
TColorsForm::TColorsForm(TWindRoseOptions& aOptions, const std::string& aHiveName, QWidget* parent)
    : QDialog(parent), fOptions(aOptions), fHiveName(aHiveName) {
    setWindowTitle("Wind Rose Options");
    pcOptions = new QTabWidget(this);

    // --- Colors && Brushes
    tsColors = new QWidget;
    // Four columns: number, caption, colour, brush. Editing is switched off because colours change
    // by double-click and brushes through the pop-up menu.
    grdColors = new QTableWidget(0, 4, tsColors);
    grdColors->setHorizontalHeaderLabels({"#", "", "Color", "Brush"});
    grdColors->verticalHeader()->hide();
    grdColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColors->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdColors->setSelectionMode(QAbstractItemView::SingleSelection);
    grdColors->setItemDelegate(new TClassRowDelegate(fRows, grdColors));
    grdColors->setColumnWidth(0, 30);
    grdColors->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Only the colour column reacts. A cancelled colour dialog leaves the row as it was.
    connect(grdColors, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col != 2)
            return;
        TGraphColor c = fRows[size_t(row)].Color;
        if (ChooseColor(c))
            SetRowColor(row, c);
    });
    // A click on the brush column puts a temporary combo box into the cell holding the nine
    // samples drawn in the row colour, and opens its list at once.
    connect(grdColors, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col != 3)
            return;
        // The brush menu: the nine codes, each drawn as a sample.
        auto* box = new QComboBox(grdColors);
        box->setIconSize(QSize(40, 14));
        for (int code = 0; code < kBrushCodes; ++code)
            box->addItem(BrushIcon(fRows[size_t(row)].Color, code), QString());
        // A stored brush outside 0..8 is shown as the nearest valid entry, for example 12 shows as
        // 8.
        box->setCurrentIndex(std::clamp(fRows[size_t(row)].Brush, 0, kBrushCodes - 1));
        grdColors->setCellWidget(row, col, box);
        // The row is captured by value. Picking an entry removes the combo from the cell before
        // the code is stored, and RefreshRows then repaints the sample.
        connect(box, &QComboBox::activated, this, [this, row](int code) {
            grdColors->removeCellWidget(row, 3);
            SetRowBrush(row, code);
        });
        box->showPopup();
    });

    cmbPalette = new QComboBox(tsColors);
    for (const TRosePalette& p : RosePalettes())
        cmbPalette->addItem(p.Name);
    // Uses activated, which only fires on a user choice, so the setCurrentIndex calls in
    // RefreshRows and the row edits do not apply a palette again.
    connect(cmbPalette, &QComboBox::activated, this, [this](int i) { ChoosePalette(i); });
    auto* btnClear = new QPushButton("Clear Color in Selected Row", tsColors);
    auto* btnInvert = new QPushButton("Invert Colors", tsColors);
    auto* btnInterpolate = new QPushButton("Interpolate Colors", tsColors);
    // With no selection currentRow is -1, which ClearRow ignores.
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearRow(grdColors->currentRow()); });
    connect(btnInvert, &QPushButton::clicked, this, &TColorsForm::InvertColors);
    connect(btnInterpolate, &QPushButton::clicked, this, &TColorsForm::InterpolateColors);

    auto* grpPetals = new QGroupBox("Rose petal", tsColors);
    rbPetalUniform = new QRadioButton("Uniform", grpPetals);
    rbPetalUser = new QRadioButton("User-defined size:", grpPetals);
    cmbPetalSize = new QComboBox(grpPetals);
    // Six entries, 100 % down to 50 % in steps of 10. The combo index is the stored FPetalsSize:
    // index 0 is 100 % and index 5 is 50 %.
    for (int pct = 100; pct >= 50; pct -= 10)
        cmbPetalSize->addItem(QString("%1 %").arg(pct));
    connect(rbPetalUser, &QRadioButton::toggled, this, &TColorsForm::UpdateEnabled);
    auto* petalLayout = new QGridLayout(grpPetals);
    petalLayout->addWidget(rbPetalUniform, 0, 0);
    petalLayout->addWidget(rbPetalUser, 1, 0);
    petalLayout->addWidget(cmbPetalSize, 1, 1);

    auto* grpScale = new QGroupBox("Scaling", tsColors);
    grpScaling = new QButtonGroup(this);
    auto* rbAuto = new QRadioButton("Auto", grpScale);
    auto* rbPercent = new QRadioButton("Percentage [%]", grpScale);
    auto* rbCount = new QRadioButton("Count [hrs]", grpScale);
    // The button ids are the scaling modes, so checkedId gives the mode and LoadOptions can check
    // a button by o.fScaling.
    grpScaling->addButton(rbAuto, rsAuto);
    grpScaling->addButton(rbPercent, rsPercentage);
    grpScaling->addButton(rbCount, rsCount);
    spnPercent = new QSpinBox(grpScale);
    spnPercent->setRange(1, 100);
    spnCount = new QSpinBox(grpScale);
    spnCount->setRange(10, 1000000000);
    btnPercentDefault = new QPushButton("Get Default Value", grpScale);
    btnCountDefault = new QPushButton("Get Default Value", grpScale);
    connect(btnPercentDefault, &QPushButton::clicked, this,
            [this] { spnPercent->setValue(DefaultPercent()); });
    connect(btnCountDefault, &QPushButton::clicked, this, [this] { spnCount->setValue(DefaultCount()); });
    // When the user picks Percentage or Count, the spin box is reset to the default worked out
    // from the totals given to SetParams. While loading, the stored values are kept. Every toggle,
    // on or off, updates the enabled widgets.
    connect(grpScaling, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !fLoading) {
            if (id == rsPercentage)
                spnPercent->setValue(DefaultPercent());
            else if (id == rsCount)
                spnCount->setValue(DefaultCount());
        }
        UpdateEnabled();
    });
    auto* scaleLayout = new QGridLayout(grpScale);
    scaleLayout->addWidget(rbAuto, 0, 0);
    scaleLayout->addWidget(rbPercent, 1, 0);
    scaleLayout->addWidget(spnPercent, 1, 1);
    scaleLayout->addWidget(btnPercentDefault, 1, 2);
    scaleLayout->addWidget(rbCount, 2, 0);
    scaleLayout->addWidget(spnCount, 2, 1);
    scaleLayout->addWidget(btnCountDefault, 2, 2);

    auto* colorButtons = new QHBoxLayout;
    colorButtons->addWidget(new QLabel("Palette:", tsColors));
    colorButtons->addWidget(cmbPalette);
    colorButtons->addStretch();
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(btnClear);
    rowButtons->addWidget(btnInvert);
    rowButtons->addWidget(btnInterpolate);
    auto* colorsLayout = new QVBoxLayout(tsColors);
    colorsLayout->addLayout(colorButtons);
    colorsLayout->addWidget(grdColors, 1);
    colorsLayout->addLayout(rowButtons);
    colorsLayout->addWidget(grpPetals);
    colorsLayout->addWidget(grpScale);
    // The doubled ampersand shows one literal ampersand instead of marking a shortcut key.
    pcOptions->addTab(tsColors, "Colors && Brushes");

    // --- Wind Rose Grid
    tsGrid = new QWidget;
    chkGridShow = new QCheckBox("Show Wind Rose Grid", tsGrid);
    auto* btnGridDefault = new QPushButton("&Default", tsGrid);
    cmbGridSectors = new QComboBox(tsGrid);
    // Indexes 0, 1 and 2 stand for 4, 8 and 16 sectors; the index is what gets stored.
    cmbGridSectors->addItems({"4", "8", "16"});
    spnGridWidth = new QSpinBox(tsGrid);
    spnGridWidth->setRange(1, 9);
    cmbGridStyle = new QComboBox(tsGrid);
    FillPenStyles(cmbGridStyle);
    btnGridColor = new QPushButton(tsGrid);
    chkLabelShow = new QCheckBox("Show Labels", tsGrid);
    cmbFontName = new QComboBox(tsGrid);
    cmbFontName->addItems(QFontDatabase::families());
    cmbFontSize = new QComboBox(tsGrid);
    // Sizes 2 to 48 as text; LoadOptions finds the entry by text, so a stored size outside this
    // range leaves nothing selected.
    for (int s = 2; s <= 48; ++s)
        cmbFontSize->addItem(QString::number(s));
    cmbFontStyle = new QComboBox(tsGrid);
    cmbFontStyle->addItems({"Normal", "Bold", "Italic", "Bold Italic"});
    btnFontColor = new QPushButton(tsGrid);
    connect(chkGridShow, &QCheckBox::toggled, this, &TColorsForm::UpdateEnabled);
    connect(chkLabelShow, &QCheckBox::toggled, this, &TColorsForm::UpdateEnabled);
    // Resets the grid part of the caller's options object at once, then reloads every widget from
    // it. Unapplied edits on all three tabs go back to the stored values, while the class rows
    // stay as they are.
    connect(btnGridDefault, &QPushButton::clicked, this, [this] {
        fOptions.SetGridDefault();
        LoadOptions();
    });
    connect(spnGridWidth, &QSpinBox::valueChanged, this, &TColorsForm::GridWidthChanged);
    connect(cmbGridStyle, &QComboBox::currentIndexChanged, this, &TColorsForm::GridStyleChanged);
    // The colour is kept in fGridColor and reaches the options only in Apply.
    connect(btnGridColor, &QPushButton::clicked, this, [this] {
        if (ChooseColor(fGridColor))
            ShowColor(btnGridColor, fGridColor);
    });
    connect(btnFontColor, &QPushButton::clicked, this, [this] {
        if (ChooseColor(fFontColor))
            ShowColor(btnFontColor, fFontColor);
    });
    auto* gridForm = new QFormLayout;
    gridForm->addRow("Grid Sectors:", cmbGridSectors);
    gridForm->addRow("Width:", spnGridWidth);
    gridForm->addRow("Style:", cmbGridStyle);
    gridForm->addRow("Color:", btnGridColor);
    auto* grpFont = new QGroupBox("Font Options", tsGrid);
    auto* fontForm = new QFormLayout(grpFont);
    fontForm->addRow(chkLabelShow);
    fontForm->addRow("Name:", cmbFontName);
    fontForm->addRow("Size:", cmbFontSize);
    fontForm->addRow("Style:", cmbFontStyle);
    fontForm->addRow("Color:", btnFontColor);
    auto* gridTop = new QHBoxLayout;
    gridTop->addWidget(chkGridShow);
    gridTop->addStretch();
    gridTop->addWidget(btnGridDefault);
    auto* gridLayout = new QVBoxLayout(tsGrid);
    gridLayout->addLayout(gridTop);
    gridLayout->addLayout(gridForm);
    gridLayout->addWidget(grpFont);
    gridLayout->addStretch();
    pcOptions->addTab(tsGrid, "Wind Rose Grid");

    // --- Resultant Vector
    tsVector = new QWidget;
    chkVectorShow = new QCheckBox("Show Resultant Unit Vector", tsVector);
    auto* btnVectorDefault = new QPushButton("&Default", tsVector);
    spnVectorWidth = new QSpinBox(tsVector);
    spnVectorWidth->setRange(1, 9);
    cmbVectorStyle = new QComboBox(tsVector);
    FillPenStyles(cmbVectorStyle);
    btnVectorColor = new QPushButton(tsVector);
    lblTip = new QLabel(tsVector);
    lblTip->setWordWrap(true);
    // SetRainControls replaces this text for a rain rose.
    lblTip->setText("The resultant unit vector points the way the mean of all wind directions blows from; "
                    "its length shows how steady the wind direction is.");
    connect(chkVectorShow, &QCheckBox::toggled, this, &TColorsForm::UpdateEnabled);
    connect(btnVectorDefault, &QPushButton::clicked, this, [this] {
        fOptions.SetResultantVectorDefault();
        LoadOptions();
    });
    connect(spnVectorWidth, &QSpinBox::valueChanged, this, &TColorsForm::VectorWidthChanged);
    connect(cmbVectorStyle, &QComboBox::currentIndexChanged, this, &TColorsForm::VectorStyleChanged);
    connect(btnVectorColor, &QPushButton::clicked, this, [this] {
        if (ChooseColor(fVectorColor))
            ShowColor(btnVectorColor, fVectorColor);
    });
    auto* vectorForm = new QFormLayout;
    vectorForm->addRow("Width:", spnVectorWidth);
    vectorForm->addRow("Style:", cmbVectorStyle);
    vectorForm->addRow("Color:", btnVectorColor);
    auto* vectorTop = new QHBoxLayout;
    vectorTop->addWidget(chkVectorShow);
    vectorTop->addStretch();
    vectorTop->addWidget(btnVectorDefault);
    auto* vectorLayout = new QVBoxLayout(tsVector);
    vectorLayout->addLayout(vectorTop);
    vectorLayout->addLayout(vectorForm);
    vectorLayout->addWidget(lblTip);
    vectorLayout->addStretch();
    pcOptions->addTab(tsVector, "Resultant Vector");

    auto* btnApply = new QPushButton("&Apply", this);
    auto* btnOk = new QPushButton("&OK", this);
    auto* btnCancel = new QPushButton("&Cancel", this);
    btnOk->setDefault(true);
    connect(btnApply, &QPushButton::clicked, this, &TColorsForm::Apply);
    // accept is virtual, so this connection runs the form's own accept with its checks and saving.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pcOptions, 1);
    main->addLayout(buttons);
    resize(460, 560);

    LoadOptions();
}

void TColorsForm::LoadOptions() {
    // While fLoading is set, the scaling toggle does not reset the spin boxes and the width and
    // style slots do not change each other.
    fLoading = true;
    const TWindRoseOptions& o = fOptions;
    rbPetalUniform->setChecked(o.fPetalsUniform);
    rbPetalUser->setChecked(!o.fPetalsUniform);
    // An out-of-range stored index shows an empty combo, which Apply then refuses when the
    // user-defined size is selected.
    cmbPetalSize->setCurrentIndex(o.FPetalsSize >= 0 && o.FPetalsSize < cmbPetalSize->count() ? o.FPetalsSize
                                                                                              : -1);
    // A mode with no button leaves all three unchecked; Apply then stores mode 0, because
    // checkedId returns -1.
    if (QAbstractButton* b = grpScaling->button(o.fScaling))
        b->setChecked(true);
    // setValue clamps to the spin box range, so a stored count of 5 shows as 10 and is saved that
    // way by Apply.
    spnPercent->setValue(o.fScalingPerc);
    spnCount->setValue(o.fScalingCount);

    chkGridShow->setChecked(o.FGridShow);
    cmbGridSectors->setCurrentIndex(o.FGridSectors >= 0 && o.FGridSectors < 3 ? o.FGridSectors : -1);
    spnGridWidth->setValue(o.FGridPenWidth);
    cmbGridStyle->setCurrentIndex(o.FGridPenStyle >= 0 && o.FGridPenStyle < 5 ? o.FGridPenStyle : -1);
    fGridColor = o.FGridColor;
    ShowColor(btnGridColor, fGridColor);
    chkLabelShow->setChecked(o.FLabelShow);
    // A saved font that is not installed (the default Arial on many desktops) shows the installed font
    // that draws in its place, so that OK is not refused over a font the user never chose.
    int fontIndex = cmbFontName->findText(QString::fromStdString(o.FFontName), Qt::MatchFixedString);
    for (const QString& family :
         {QFontInfo(QFont(QString::fromStdString(o.FFontName))).family(), QApplication::font().family()})
        if (fontIndex < 0)
            fontIndex = cmbFontName->findText(family, Qt::MatchFixedString);
    if (fontIndex < 0 && cmbFontName->count() > 0)
        fontIndex = 0;
    cmbFontName->setCurrentIndex(fontIndex);
    // findText gives -1 for a size that is not listed, which leaves the combo empty.
    cmbFontSize->setCurrentIndex(cmbFontSize->findText(QString::number(o.FFontSize)));
    cmbFontStyle->setCurrentIndex(o.FFontStyles >= 0 && o.FFontStyles < 4 ? o.FFontStyles : -1);
    fFontColor = o.FFontColor;
    ShowColor(btnFontColor, fFontColor);

    chkVectorShow->setChecked(o.FResultantVectorShow);
    spnVectorWidth->setValue(o.FResultantVectorPenWidth);
    cmbVectorStyle->setCurrentIndex(
        o.FResultantVectorPenStyle >= 0 && o.FResultantVectorPenStyle < 5 ? o.FResultantVectorPenStyle : -1);
    fVectorColor = o.FResultantVectorColor;
    ShowColor(btnVectorColor, fVectorColor);
    // Cleared before UpdateEnabled so later user toggles behave normally; UpdateEnabled itself
    // reads only the widget states.
    fLoading = false;
    UpdateEnabled();
}

void TColorsForm::UpdateEnabled() {
    cmbPetalSize->setEnabled(rbPetalUser->isChecked());
    // checkedId is -1 when no scaling button is checked, which disables both spin boxes and both
    // default buttons.
    const int mode = grpScaling->checkedId();
    spnPercent->setEnabled(mode == rsPercentage);
    btnPercentDefault->setEnabled(mode == rsPercentage);
    spnCount->setEnabled(mode == rsCount);
    btnCountDefault->setEnabled(mode == rsCount);
    const bool grid = chkGridShow->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbGridSectors), static_cast<QWidget*>(spnGridWidth),
                       static_cast<QWidget*>(cmbGridStyle), static_cast<QWidget*>(btnGridColor)})
        w->setEnabled(grid);
    const bool labels = chkLabelShow->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbFontName), static_cast<QWidget*>(cmbFontSize),
                       static_cast<QWidget*>(cmbFontStyle), static_cast<QWidget*>(btnFontColor)})
        w->setEnabled(labels);
    const bool vector = chkVectorShow->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(spnVectorWidth), static_cast<QWidget*>(cmbVectorStyle),
                       static_cast<QWidget*>(btnVectorColor)})
        w->setEnabled(vector);
}

// A wide pen can only be solid: widening makes a dashed style solid, a dashed style makes the pen thin.
void TColorsForm::GridWidthChanged() {
    // Width changed to 3 while Dash is selected: the style goes back to Solid. Setting the style
    // fires GridStyleChanged, whose condition is then false, so the two slots do not loop.
    if (!fLoading && spnGridWidth->value() > 1 && cmbGridStyle->currentIndex() > 0)
        cmbGridStyle->setCurrentIndex(0);
}

void TColorsForm::GridStyleChanged() {
    // Style changed to Dot while the width is 4: the width drops to 1.
    if (!fLoading && cmbGridStyle->currentIndex() > 0 && spnGridWidth->value() > 1)
        spnGridWidth->setValue(1);
}

void TColorsForm::VectorWidthChanged() {
    if (!fLoading && spnVectorWidth->value() > 1 && cmbVectorStyle->currentIndex() > 0)
        cmbVectorStyle->setCurrentIndex(0);
}

void TColorsForm::VectorStyleChanged() {
    if (!fLoading && cmbVectorStyle->currentIndex() > 0 && spnVectorWidth->value() > 1)
        spnVectorWidth->setValue(1);
}

// The totals feed DefaultScalingPercent and DefaultScalingCount; they stay 0 until this is called.
void TColorsForm::SetParams(int aTotal, int aMax) {
    fTotal = aTotal;
    fMax = aMax;
}

int TColorsForm::DefaultPercent() const {
    return DefaultScalingPercent(fTotal, fMax, fOptions.ScalingPerc());
}

int TColorsForm::DefaultCount() const {
    return DefaultScalingCount(fTotal, fMax, fOptions.ScalingCount());
}

QRadioButton* TColorsForm::ScalingButton(int aMode) const {
    return static_cast<QRadioButton*>(grpScaling->button(aMode));
}

void TColorsForm::SetClassTitle(const QString& aTitle) {
    // The table takes ownership of the new header item and replaces the old one.
    grdColors->setHorizontalHeaderItem(1, new QTableWidgetItem(aTitle));
}

void TColorsForm::SetClassCaptions(const QStringList& aCaptions) {
    fCaptions = aCaptions;
    RefreshRows();
}

// Only relabels the dialog for a rain rose; the options are handled exactly as for wind.
void TColorsForm::SetRainControls() {
    setWindowTitle("Rain Rose Options");
    pcOptions->setTabText(pcOptions->indexOf(tsGrid), "Rain Rose Grid");
    chkGridShow->setText("Show Rain Rose Grid");
    lblTip->setText("The resultant unit vector points the way the mean of the rain hours' wind directions "
                    "blows from; its length shows how steady that direction is.");
}

// Rows come from the global CurrentWindClasses, limited to 0..MaxWindClasses, and each starts as
// set. A negative count gives an empty grid.
void TColorsForm::LoadWindClasses(int aCount) {
    fRows.clear();
    for (int i = 0; i < std::clamp(aCount, 0, MaxWindClasses); ++i)
        fRows.push_back({CurrentWindClasses.Colors[size_t(i)], CurrentWindClasses.Brushes[size_t(i)], true});
    RefreshRows();
}

void TColorsForm::RefreshRows() {
    // Items are only created for empty cells, so repeated refreshes reuse the existing ones.
    // Captions missing from fCaptions show as empty text.
    grdColors->setRowCount(RowCount());
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < 4; ++c)
            if (!grdColors->item(r, c))
                grdColors->setItem(r, c, new QTableWidgetItem);
        grdColors->item(r, 0)->setText(QString::number(r + 1));
        grdColors->item(r, 1)->setText(fCaptions.value(r));
    }
    grdColors->viewport()->update();
    // Selects whatever FindRosePalette returns for the current rows.
    cmbPalette->setCurrentIndex(FindRosePalette(fRows));
}

int TColorsForm::PaletteIndex() const {
    return cmbPalette->currentIndex();
}

void TColorsForm::SetRowColor(int aRow, TGraphColor aColor) {
    if (aRow < 0 || aRow >= RowCount())
        return;
    fRows[size_t(aRow)].Color = aColor;
    fRows[size_t(aRow)].IsSet = true;
    RefreshRows();
    // After any manual colour change the palette combo is left empty, even if the rows happen to
    // match a palette again.
    cmbPalette->setCurrentIndex(-1);
}

void TColorsForm::SetRowBrush(int aRow, int aBrush) {
    if (aRow < 0 || aRow >= RowCount() || aBrush < 0 || aBrush >= kBrushCodes)
        return;
    fRows[size_t(aRow)].Brush = aBrush;
    RefreshRows();
    cmbPalette->setCurrentIndex(-1);
}

void TColorsForm::ClearRow(int aRow) {
    if (aRow < 0 || aRow >= RowCount())
        return;
    fRows[size_t(aRow)].IsSet = false;
    fRows[size_t(aRow)].Color = clGraphWhite;
    RefreshRows();
}

void TColorsForm::ChoosePalette(int aIndex) {
    const auto& palettes = RosePalettes();
    if (aIndex < 0 || aIndex >= int(palettes.size()))
        return;
    // Overwrites every row with the palette's colour and brush and marks it set; the palette must
    // have an entry for each row.
    for (size_t r = 0; r < fRows.size(); ++r)
        fRows[r] = {palettes[size_t(aIndex)].Colors[r], palettes[size_t(aIndex)].Brushes[r], true};
    RefreshRows();
    // Set again after RefreshRows so the chosen palette stays shown.
    cmbPalette->setCurrentIndex(aIndex);
}

void TColorsForm::InvertColors() {
    const size_t R = fRows.size();
    // Swaps only the colours; the brushes stay in place. With 5 rows, 0 and 4 swap, 1 and 3 swap,
    // and row 2 stays.
    for (size_t k = 0; k < R / 2; ++k)
        std::swap(fRows[k].Color, fRows[R - 1 - k].Color);
    RefreshRows();
}

void TColorsForm::InterpolateColors() {
    // Nothing to fill when every row is set, and also when there are no rows at all; the palette
    // combo is then left alone.
    const bool allSet =
        std::all_of(fRows.begin(), fRows.end(), [](const TRoseClassRow& r) { return r.IsSet; });
    if (allSet)
        return;
    InterpolateRoseColors(fRows);
    RefreshRows();
    cmbPalette->setCurrentIndex(-1);
}

// Climbs the parent chain until it reaches a widget that is a tab page, shows that tab, focuses
// the widget and shows the message. It always returns false, so callers can return its result.
bool TColorsForm::Fail(QWidget* aFocus, const QString& aText) {
    for (QWidget* w = aFocus; w; w = w->parentWidget())
        if (const int i = pcOptions->indexOf(w); i >= 0) {
            pcOptions->setCurrentIndex(i);
            break;
        }
    aFocus->setFocus();
    ShowMessage(aText);
    return false;
}

bool TColorsForm::Apply() {
    // Interpolation runs first so unset rows have colours before copying. Colours and brushes
    // reach CurrentWindClasses before the checks below, so they stay whether or not the rest
    // passes.
    InterpolateColors();
    for (int i = 0; i < std::min(RowCount(), MaxWindClasses); ++i) {
        CurrentWindClasses.Colors[size_t(i)] = fRows[size_t(i)].Color;
        CurrentWindClasses.Brushes[size_t(i)] = fRows[size_t(i)].Brush;
    }

    // Checks run in this order, and the first one that fails returns before anything in fOptions
    // is written.
    if (rbPetalUser->isChecked() && cmbPetalSize->currentIndex() < 0)
        return Fail(cmbPetalSize, "Please specify petals size");
    if (chkGridShow->isChecked()) {
        if (cmbFontName->currentIndex() < 0)
            return Fail(cmbFontName, "Please specify font name");
        if (cmbFontSize->currentIndex() < 0)
            return Fail(cmbFontSize, "Please specify font size");
        if (cmbFontStyle->currentIndex() < 0)
            return Fail(cmbFontStyle, "Please specify font style");
        if (cmbGridStyle->currentIndex() < 0)
            return Fail(cmbGridStyle, "Please specify directional grid line style");
        if (spnGridWidth->value() > 1 && cmbGridStyle->currentIndex() > 0)
            return Fail(cmbGridStyle, kLineStyleMessage);
    }
    // The sector count is checked only when labels are shown.
    if (chkLabelShow->isChecked() && cmbGridSectors->currentIndex() < 0)
        return Fail(cmbGridSectors, "Please specify number of grid sectors");
    if (chkVectorShow->isChecked()) {
        if (cmbVectorStyle->currentIndex() < 0)
            return Fail(cmbVectorStyle, "Please specify resultant vector line style");
        if (spnVectorWidth->value() > 1 && cmbVectorStyle->currentIndex() > 0)
            return Fail(cmbVectorStyle, kLineStyleMessage);
    }

    TWindRoseOptions& o = fOptions;
    o.fPetalsUniform = rbPetalUniform->isChecked();
    // The size is written only for the user-defined choice, so a stored size survives a switch to
    // Uniform.
    if (rbPetalUser->isChecked())
        o.FPetalsSize = cmbPetalSize->currentIndex();
    // checkedId is -1 when no button is checked; the max turns that into mode 0.
    o.SetScaling(std::max(grpScaling->checkedId(), 0));
    o.SetScalingPerc(spnPercent->value());
    o.SetScalingCount(spnCount->value());
    o.FGridShow = chkGridShow->isChecked();
    o.FGridSectors = cmbGridSectors->currentIndex();
    o.FGridPenWidth = spnGridWidth->value();
    o.FGridPenStyle = cmbGridStyle->currentIndex();
    o.FGridColor = fGridColor;
    o.FLabelShow = chkLabelShow->isChecked();
    // An empty font combo keeps the stored name, and likewise for the size below.
    if (cmbFontName->currentIndex() >= 0)
        o.FFontName = cmbFontName->currentText().toStdString();
    if (cmbFontSize->currentIndex() >= 0)
        o.FFontSize = cmbFontSize->currentText().toInt();
    o.FFontStyles = cmbFontStyle->currentIndex();
    o.FFontColor = fFontColor;
    o.FResultantVectorShow = chkVectorShow->isChecked();
    o.FResultantVectorPenWidth = spnVectorWidth->value();
    o.FResultantVectorPenStyle = cmbVectorStyle->currentIndex();
    o.FResultantVectorColor = fVectorColor;
    // Emitted by both Apply and OK so the rose is redrawn with the new options.
    emit ReDrawRequested();
    return true;
}

// If the checks fail the dialog stays open. If saving throws, the error is shown and the dialog
// also stays open, although the options have already been applied in memory.
void TColorsForm::accept() {
    if (!Apply())
        return;
    try {
        SaveDefaultWindClasses(fHiveName);
        fOptions.SaveToFile(fHiveName);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromStdString(e.what()), QMessageBox::Critical);
        return;
    }
    QDialog::accept();
}

void TColorsForm::ShowMessage(const QString& aText, QMessageBox::Icon aIcon) {
    ::ShowMessage(this, aIcon, MessageText(aText.toStdString()));
}

bool TColorsForm::ChooseColor(TGraphColor& aColor) {
    // The colour dialog returns an invalid colour when cancelled; aColor is then left untouched
    // and false tells the caller not to refresh.
    const QColor c = QColorDialog::getColor(GraphColorToQColor(aColor), this);
    if (!c.isValid())
        return false;
    aColor = QColorToGraphColor(c);
    return true;
}
