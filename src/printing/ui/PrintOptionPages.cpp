/*
 * Defines the print option pages of the Preferences dialog and the frames that edit them: page
 * layout (company, modeler, paper, which items show, border thickness), labeling (user captions),
 * fonts per template box, logo, and graph and report switches. Each page's DefineAttributes sets
 * the defaults that a later Load overrides. Each frame's VarsToFrame builds its controls from the
 * attribute set, and its VarsFromFrame writes the values back under the same names. The rain flag
 * only changes which attribute names PrintModeNames supplies. The font page's box list is read
 * once from the defaults hive and then kept.
 */
#include "printing/ui/PrintOptionPages.h"

#include "widgets/MessageBoxes.h"
#include "printing/LogoStore.h"
#include "printing/PrintLabelManager.h"
#include "services/Errlog.h"
#include "services/dataHive.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString L(const char* id) { return Q(PrintLabel(id)); }

// Packs red into the low byte and blue into bits 16–23. For example, red 0x12, green 0x34 and blue
// 0x56 give 0x563412. FromBgr reverses this and ignores bits above 23.
int ToBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
QColor FromBgr(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Function-local static; while it is empty, BrowseClick opens the real file dialog.
std::function<QString()>& PictureDialogHook() {
    static std::function<QString()> hook;
    return hook;
}

} // namespace

// Returns references to function statics, so the C strings inside stay valid for as long as
// callers keep them.
const TPrintModeNames& PrintModeNames(bool aRain) {
    static const TPrintModeNames wind{"ShowKVRCalmWinds", "ShowKVRAverageWindSpeed", "LblKVRProjectTitleWind",
                                      "LblKVRCalmWinds", "LblKVRAverageWindSpeed"};
    static const TPrintModeNames rain{"ShowKVRDryHours", "ShowKVRAveragePrecipitationIntensity",
                                      "LblKVRProjectTitlePrecipitation", "LblKVRDryHours",
                                      "LblKVRAveragePrecipitationIntensity"};
    return aRain ? rain : wind;
}

// ------------------------------------------------------------------------------------------- page layout

void TkvrSVPrintOptions1::DefineAttributes() {
    // All switches default to on. The Show list later offers only those booleans whose names
    // PrintLabelManager has registered.
    const TPrintModeNames& n = PrintModeNames(fRain);
    fAttribs.DefineInteger("LblLineThickness", 1);
    fAttribs.DefineString("LblEditCompanyName", "");
    fAttribs.DefineString("LblEditModelerName", "");
    fAttribs.DefineString("Paper", ""); // "letter", "a4"; empty: the locale's
    for (const char* name : {"LblShowCompanyName", "LblShowModelerName", "LblShowDateName", "ShowKVRDataPeriod",
                             "ShowKVRDisplay", "ShowKVRTotalCount", n.ShowCalm, n.ShowAverage})
        fAttribs.DefineBoolean(name, true);
}

TOptionsFrame* TkvrSVPrintOptions1::GetFrameClass(QWidget* parent) { return new TPageLayoutFrame(parent); }

TPageLayoutFrame::TPageLayoutFrame(QWidget* parent) : TOptionsFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grpLayout = new QGroupBox(QStringLiteral(" Page Layout "));
    auto* form = new QFormLayout(grpLayout);
    edtCompany = new QLineEdit;
    edtModeler = new QLineEdit;
    form->addRow(L("LblEditCompanyName"), edtCompany);
    form->addRow(L("LblEditModelerName"), edtModeler);
    // Every printed document (rose page, reports, graph) comes out on this paper.
    cbPaper = new QComboBox;
    // The locale entry carries an empty string, so a stored empty Paper finds index 0.
    cbPaper->addItem(QStringLiteral("As the locale (A4 or Letter)"), QString());
    cbPaper->addItem(QStringLiteral("Letter"), QStringLiteral("letter"));
    cbPaper->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
    form->addRow(QStringLiteral("Paper:"), cbPaper);
    layout->addWidget(grpLayout);

    auto* grpShow = new QGroupBox(QStringLiteral(" Show "));
    auto* showLayout = new QVBoxLayout(grpShow);
    lstShow = new QListWidget;
    lstShow->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstShow->setContextMenuPolicy(Qt::ActionsContextMenu);
    const struct {
        const char* text;
        bool checked, selected;
    } commands[] = {{"Check &Selected", true, true},
                    {"Uncheck S&elected", false, true},
                    {"&Check All", true, false},
                    {"&Uncheck All", false, false}};
    for (const auto& c : commands) {
        auto* action = new QAction(QString::fromLatin1(c.text), lstShow);
        const bool checked = c.checked, selected = c.selected;
        // The flags are copied into locals so that each action's lambda captures its own pair by
        // value.
        connect(action, &QAction::triggered, this, [this, checked, selected] { CheckItems(checked, selected); });
        lstShow->addAction(action);
    }
    showLayout->addWidget(lstShow);
    layout->addWidget(grpShow, 1);

    auto* grpLines = new QGroupBox(QStringLiteral(" Template Border Lines "));
    auto* linesLayout = new QFormLayout(grpLines);
    edtLineThickness = new QSpinBox;
    edtLineThickness->setRange(1, 100);
    linesLayout->addRow(L("LblLineThickness") + QLatin1Char(':'), edtLineThickness);
    layout->addWidget(grpLines);
}

void TPageLayoutFrame::VarsToFrame(const TAttributeCollectionRef& aAttribs) {
    edtCompany->setText(Q(aAttribs.GetString("LblEditCompanyName")));
    edtModeler->setText(Q(aAttribs.GetString("LblEditModelerName")));
    edtLineThickness->setValue(aAttribs.GetInteger("LblLineThickness", 1));
    // findData returns -1 for a stored value that is not one of the items, and std::max turns that
    // into the locale entry.
    cbPaper->setCurrentIndex(std::max(0, cbPaper->findData(Q(aAttribs.GetString("Paper")))));
    lstShow->clear();
    for (std::size_t i = 0; i < aAttribs.Count(); ++i) {
        const TAttribute& a = aAttribs.Items(i);
        // Non-boolean and unregistered attributes are not listed. VarsFromFrame writes back only
        // listed items, so those attributes keep their values.
        if (a.AttribType() != atBoolean || !PrintLabelManager().IsRegistered(a.FieldName()))
            continue;
        auto* item = new QListWidgetItem(Q(PrintLabel(a.FieldName())), lstShow);
        // The field name is kept in UserRole, so writing back does not depend on the translated
        // label shown.
        item->setData(Qt::UserRole, Q(a.FieldName()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a.AsBoolean() ? Qt::Checked : Qt::Unchecked);
    }
}

void TPageLayoutFrame::VarsFromFrame(TAttributeCollectionRef& aAttribs) {
    aAttribs.DefineString("LblEditCompanyName", edtCompany->text().toStdString());
    aAttribs.DefineString("LblEditModelerName", edtModeler->text().toStdString());
    aAttribs.DefineInteger("LblLineThickness", edtLineThickness->value());
    aAttribs.DefineString("Paper", cbPaper->currentData().toString().toStdString());
    for (int i = 0; i < lstShow->count(); ++i) {
        QListWidgetItem* item = lstShow->item(i);
        aAttribs.DefineBoolean(item->data(Qt::UserRole).toString().toStdString(),
                               item->checkState() == Qt::Checked);
    }
}

// With aSelectedOnly false, every item is set, whatever the selection.
void TPageLayoutFrame::CheckItems(bool aChecked, bool aSelectedOnly) {
    for (int i = 0; i < lstShow->count(); ++i) {
        QListWidgetItem* item = lstShow->item(i);
        if (!aSelectedOnly || item->isSelected())
            item->setCheckState(aChecked ? Qt::Checked : Qt::Unchecked);
    }
}

// --------------------------------------------------------------------------------------------- labeling

void TkvrSVPrintOptions2::DefineAttributes() {
    const TPrintModeNames& n = PrintModeNames(fRain);
    // The title's default is its own print label, like the captions below.
    fAttribs.DefineString(n.LblTitle, PrintLabel(n.LblTitle));
    fAttribs.DefineBoolean("DefaultLabels", true);
    for (const char* id : {"LblCompanyName", "LblModelerName", "LblDate", "LblComments", "LblProjectNo",
                           "LblKVRDataPeriod", "LblKVRDisplay", "LblKVRTotalCount", n.LblCalm, n.LblAverage})
        fAttribs.DefineString(id, PrintLabel(id));
}

TOptionsFrame* TkvrSVPrintOptions2::GetFrameClass(QWidget* parent) { return new TLabelingFrame(parent); }

TLabelingFrame::TLabelingFrame(QWidget* parent) : TOptionsFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Labeling Options for Printouts "));
    auto* inner = new QVBoxLayout(group);
    auto* radios = new QHBoxLayout;
    rbDefault = new QRadioButton(QStringLiteral("&Default"));
    rbUserDefined = new QRadioButton(QStringLiteral("&User Defined"));
    radios->addWidget(rbDefault);
    radios->addWidget(rbUserDefined);
    radios->addStretch(1);
    inner->addLayout(radios);
    grdLabels = new QTableWidget(0, 2);
    grdLabels->setHorizontalHeaderLabels({L("Default"), L("User Defined")});
    grdLabels->verticalHeader()->hide();
    grdLabels->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    inner->addWidget(grdLabels, 1);
    auto* buttons = new QHBoxLayout;
    btnCopy = new QPushButton(QStringLiteral("Co&py"));
    btnClearAll = new QPushButton(QStringLiteral("Clear &All"));
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClearAll);
    inner->addLayout(buttons);
    layout->addWidget(group);
    connect(rbUserDefined, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    connect(btnCopy, &QPushButton::clicked, this, &TLabelingFrame::CopyDefaults);
    connect(btnClearAll, &QPushButton::clicked, this, &TLabelingFrame::ClearAll);
}

// One grid row per string attribute, in attribute order. DefaultLabels is a boolean, so it never
// becomes a row.
void TLabelingFrame::VarsToFrame(const TAttributeCollectionRef& aAttribs) {
    const bool defaults = aAttribs.GetBoolean("DefaultLabels", true);
    rbDefault->setChecked(defaults);
    rbUserDefined->setChecked(!defaults);
    grdLabels->setRowCount(0);
    for (std::size_t i = 0; i < aAttribs.Count(); ++i) {
        const TAttribute& a = aAttribs.Items(i);
        if (a.AttribType() != atString)
            continue;
        const int row = grdLabels->rowCount();
        grdLabels->insertRow(row);
        auto* def = new QTableWidgetItem(Q(PrintLabel(a.FieldName())));
        def->setData(Qt::UserRole, Q(a.FieldName()));
        // Only ItemIsEnabled is set, so the default column can be neither edited nor selected.
        def->setFlags(Qt::ItemIsEnabled);
        grdLabels->setItem(row, 0, def);
        grdLabels->setItem(row, 1, new QTableWidgetItem(Q(a.AsString())));
    }
    // Runs after the rows exist, so their edit flags follow the radio button.
    UpdateEnabled();
}

void TLabelingFrame::VarsFromFrame(TAttributeCollectionRef& aAttribs) {
    // The user texts are saved even in Default mode, so they survive switching modes.
    aAttribs.DefineBoolean("DefaultLabels", rbDefault->isChecked());
    for (int row = 0; row < grdLabels->rowCount(); ++row)
        aAttribs.DefineString(grdLabels->item(row, 0)->data(Qt::UserRole).toString().toStdString(),
                              grdLabels->item(row, 1)->text().toStdString());
}

void TLabelingFrame::CopyDefaults() {
    for (int row = 0; row < grdLabels->rowCount(); ++row)
        grdLabels->item(row, 1)->setText(grdLabels->item(row, 0)->text());
}

void TLabelingFrame::ClearAll() {
    for (int row = 0; row < grdLabels->rowCount(); ++row)
        grdLabels->item(row, 1)->setText(QString());
}

// In Default mode the user column can still be selected but is neither enabled nor editable, and
// Copy and Clear All are disabled.
void TLabelingFrame::UpdateEnabled() {
    const bool user = rbUserDefined->isChecked();
    btnCopy->setEnabled(user);
    btnClearAll->setEnabled(user);
    for (int row = 0; row < grdLabels->rowCount(); ++row)
        if (QTableWidgetItem* item = grdLabels->item(row, 1))
            item->setFlags(user ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                : Qt::ItemIsSelectable);
}

// ----------------------------------------------------------------------------------------- font options

const std::vector<TBoxFontEntry>& TemplateBoxFonts() {
    // The lambda runs once, on the first call. Hive changes after that are not seen. Without a
    // "BoxFontStyles" key the list is empty, and no box fonts are offered.
    static const std::vector<TBoxFontEntry> entries = [] {
        std::vector<TBoxFontEntry> list;
        THiveHandle hive = GetDefaultsHive();
        const std::string root = hive->MakeKeyPath({"BoxFontStyles"});
        if (!hive->OpenKey(root))
            return list;
        TStrings boxes;
        // Each subkey of "BoxFontStyles" is one box. Its name becomes BoxName and links the
        // template to the stored "DefBoxList" collections.
        hive->GetSubKeyNames(boxes);
        for (const std::string& box : boxes) {
            TBoxFontEntry e;
            e.BoxName = box;
            // Reads take no key, so each OpenKey selects the key that the following reads use. A
            // key that cannot be opened leaves those fields at TBoxFontEntry's own initial values.
            if (hive->OpenKey(hive->MakeKeyPath({"BoxFontStyles", box}))) {
                e.DefCaption = hive->ReadString("DefCaption", "");
                e.FieldName = hive->ReadString("FieldName", "");
            }
            if (hive->OpenKey(hive->MakeKeyPath({"BoxFontStyles", box, "BoxFont"}))) {
                e.Visible = hive->ReadBoolean("Visible", true);
                e.FontName = hive->ReadString("FontName", "Arial");
                e.FontSize = hive->ReadInteger("FontSize", 8);
                e.FontStyle = hive->ReadInteger("FontStyle", 0);
                e.FontColor = hive->ReadInteger("FontColor", 0);
                e.TextAlign = hive->ReadInteger("TextAlign", 0);
            }
            list.push_back(e);
        }
        return list;
    }();
    return entries;
}

void TSVPrintOptions3::DefineAttributes() {
    fAttribs.DefineString("CaptionFont", "Arial");
    fAttribs.DefineInteger("CaptionSize", 6);
    fAttribs.DefineInteger("CaptionStyle", 0);
    // The caption color defaults to the palette's window text color, stored in the packed form
    // ToBgr makes.
    fAttribs.DefineInteger("CaptionColor", ToBgr(QApplication::palette().color(QPalette::WindowText)));
    fAttribs.DefineInteger("CaptionAlign", 0);
    // Only visible template boxes get a DefBoxList\<box>\BoxFont collection. Boxes without one are
    // skipped by BoxFonts and by the font frame.
    TAttributeCollectionRef& list = fAttribs.AddCollection("DefBoxList");
    for (const TBoxFontEntry& e : TemplateBoxFonts()) {
        if (!e.Visible)
            continue;
        TAttributeCollectionRef& font = list.AddCollection(e.BoxName).AddCollection("BoxFont");
        font.DefineString("FontName", e.FontName);
        font.DefineInteger("FontSize", e.FontSize);
        font.DefineInteger("FontStyle", e.FontStyle);
        font.DefineInteger("FontColor", e.FontColor);
        font.DefineInteger("TextAlign", e.TextAlign);
    }
}

// Merges the template with the stored values, in template order. A stored value overrides the
// template's, and a missing one falls back to it. Invisible boxes, and boxes without a stored
// collection, are left out. Without DefBoxList the result is empty.
std::vector<TBoxFontEntry> TSVPrintOptions3::BoxFonts() const {
    std::vector<TBoxFontEntry> result;
    const TAttributeCollectionRef* list = fAttribs.CollectionByName("DefBoxList");
    for (TBoxFontEntry e : TemplateBoxFonts()) {
        if (!e.Visible || !list)
            continue;
        const TAttributeCollectionRef* box = list->CollectionByName(e.BoxName);
        const TAttributeCollectionRef* font = box ? box->CollectionByName("BoxFont") : nullptr;
        if (!font)
            continue;
        e.FontName = font->GetString("FontName", e.FontName);
        e.FontSize = font->GetInteger("FontSize", e.FontSize);
        e.FontStyle = font->GetInteger("FontStyle", e.FontStyle);
        e.FontColor = font->GetInteger("FontColor", e.FontColor);
        e.TextAlign = font->GetInteger("TextAlign", e.TextAlign);
        result.push_back(e);
    }
    return result;
}

TOptionsFrame* TSVPrintOptions3::GetFrameClass(QWidget* parent) { return new TFontOptionsFrame(parent); }

TFontOptionsFrame::TFontOptionsFrame(QWidget* parent) : TOptionsFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Font Options "));
    auto* grid = new QGridLayout(group);
    tvBoxes = new QTreeWidget;
    tvBoxes->setHeaderHidden(true);
    tvBoxes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvBoxes->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* actSelected = new QAction(QStringLiteral("Selected"), tvBoxes);
    auto* actAll = new QAction(QStringLiteral("All"), tvBoxes);
    tvBoxes->addAction(actSelected);
    tvBoxes->addAction(actAll);
    connect(actSelected, &QAction::triggered, this, [this] { ApplyToBoxes(false); });
    connect(actAll, &QAction::triggered, this, [this] { ApplyToBoxes(true); });
    // The box tree spans rows 0–6 of the first column. Row 6 stretches, so the controls stay at
    // the top.
    grid->addWidget(tvBoxes, 0, 0, 7, 1);

    cbFont = new QFontComboBox;
    edtSize = new QSpinBox;
    edtSize->setRange(1, 72);
    cbStyle = new QComboBox;
    cbStyle->addItems({QStringLiteral("Normal"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                       QStringLiteral("Bold Italic")});
    btnColor = new QPushButton;
    btnColor->setMinimumWidth(60);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Font:"), cbFont);
    form->addRow(QStringLiteral("Size:"), edtSize);
    form->addRow(QStringLiteral("Style:"), cbStyle);
    form->addRow(QStringLiteral("Color:"), btnColor);
    grid->addLayout(form, 0, 1);
    auto* align = new QHBoxLayout;
    // The button ids 0, 1 and 2 are the stored Align values: left, center and right, matching
    // UpdateSample.
    auto* alignGroup = new QButtonGroup(this);
    const char* alignTexts[3] = {"Align Left", "Center", "Align Right"};
    for (int i = 0; i < 3; ++i) {
        btnAlign[i] = new QToolButton;
        btnAlign[i]->setText(QString::fromLatin1(alignTexts[i]));
        btnAlign[i]->setToolTip(btnAlign[i]->text());
        btnAlign[i]->setCheckable(true);
        alignGroup->addButton(btnAlign[i], i);
        align->addWidget(btnAlign[i]);
    }
    align->addStretch(1);
    grid->addLayout(align, 1, 1);
    auto* sample = new QGroupBox(QStringLiteral(" Sample "));
    auto* sampleLayout = new QVBoxLayout(sample);
    lblSample = new QLabel(QStringLiteral("AaBbYyZz 0123"));
    lblSample->setMinimumHeight(48);
    sampleLayout->addWidget(lblSample);
    grid->addWidget(sample, 2, 1);
    btnDefault = new QPushButton(QStringLiteral("Default"));
    grid->addWidget(btnDefault, 3, 1, Qt::AlignLeft);
    grid->setRowStretch(6, 1);
    layout->addWidget(group);

    connect(tvBoxes, &QTreeWidget::itemSelectionChanged, this, &TFontOptionsFrame::SelectionChanged);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, &TFontOptionsFrame::ControlsChanged);
    // Every control change goes through ControlsChanged, which fFilling silences while the
    // controls are being loaded.
    connect(edtSize, &QSpinBox::valueChanged, this, &TFontOptionsFrame::ControlsChanged);
    connect(cbStyle, &QComboBox::currentIndexChanged, this, &TFontOptionsFrame::ControlsChanged);
    connect(alignGroup, &QButtonGroup::idClicked, this, &TFontOptionsFrame::ControlsChanged);
    connect(btnColor, &QPushButton::clicked, this, [this] {
        // The dialog opens at the current color. Cancel returns an invalid color, which changes
        // nothing.
        const QColor c = QColorDialog::getColor(FromBgr(fColor), this);
        if (c.isValid())
            SetColor(ToBgr(c));
    });
    connect(btnDefault, &QPushButton::clicked, this, &TFontOptionsFrame::RestoreDefaults);
}

// Finds the item's box by the name in its UserRole. The Captions row carries an empty name, and
// it, like any name not in fBoxes, maps to fCaption. The reference lets callers edit the values in
// place.
TFontOptionsFrame::TFontValues& TFontOptionsFrame::Values(QTreeWidgetItem* aItem) {
    const std::string box = aItem->data(0, Qt::UserRole).toString().toStdString();
    for (auto& [name, values] : fBoxes)
        if (name == box)
            return values;
    return fCaption;
}

void TFontOptionsFrame::VarsToFrame(const TAttributeCollectionRef& aAttribs) {
    // A missing caption font falls back to Arial at size 6. The other caption values use
    // GetInteger's default.
    fCaption = {Q(aAttribs.GetString("CaptionFont", "Arial")), aAttribs.GetInteger("CaptionSize", 6),
                aAttribs.GetInteger("CaptionStyle"), aAttribs.GetInteger("CaptionColor"),
                aAttribs.GetInteger("CaptionAlign")};
    fBoxes.clear();
    // Clearing and refilling the tree emits selection signals. fFilling makes SelectionChanged
    // ignore them until the list is complete.
    fFilling = true;
    tvBoxes->clear();
    auto* captions = new QTreeWidgetItem(tvBoxes, {QStringLiteral("Captions")});
    captions->setData(0, Qt::UserRole, QString());
    const TAttributeCollectionRef* list = aAttribs.CollectionByName("DefBoxList");
    for (const TBoxFontEntry& e : TemplateBoxFonts()) {
        const TAttributeCollectionRef* box = list ? list->CollectionByName(e.BoxName) : nullptr;
        const TAttributeCollectionRef* font = box ? box->CollectionByName("BoxFont") : nullptr;
        if (!font)
            continue;
        fBoxes.push_back({e.BoxName,
                          {Q(font->GetString("FontName", e.FontName)), font->GetInteger("FontSize", e.FontSize),
                           font->GetInteger("FontStyle", e.FontStyle), font->GetInteger("FontColor", e.FontColor),
                           font->GetInteger("TextAlign", e.TextAlign)}});
        // A box name ending in '2' is labeled landscape and any other portrait. For example, a box
        // "X2" shows as "<caption> (landscape)".
        const bool landscape = !e.BoxName.empty() && e.BoxName.back() == '2';
        auto* item = new QTreeWidgetItem(
            tvBoxes, {Q(e.DefCaption) + (landscape ? QStringLiteral(" (landscape)") : QStringLiteral(" (portrait)"))});
        item->setToolTip(0, Q(e.BoxName));
        item->setData(0, Qt::UserRole, Q(e.BoxName));
    }
    fFilling = false;
    // SelectionChanged is also called directly, so the controls are filled even if setting the
    // current item emits no selection change.
    tvBoxes->setCurrentItem(captions);
    SelectionChanged();
}

// Only boxes that had a stored font collection are in fBoxes, so only those are written back.
void TFontOptionsFrame::VarsFromFrame(TAttributeCollectionRef& aAttribs) {
    aAttribs.DefineString("CaptionFont", fCaption.Name.toStdString());
    aAttribs.DefineInteger("CaptionSize", fCaption.Size);
    aAttribs.DefineInteger("CaptionStyle", fCaption.Style);
    aAttribs.DefineInteger("CaptionColor", fCaption.Color);
    aAttribs.DefineInteger("CaptionAlign", fCaption.Align);
    TAttributeCollectionRef& list = aAttribs.AddCollection("DefBoxList");
    for (const auto& [name, v] : fBoxes) {
        TAttributeCollectionRef& font = list.AddCollection(name).AddCollection("BoxFont");
        font.DefineString("FontName", v.Name.toStdString());
        font.DefineInteger("FontSize", v.Size);
        font.DefineInteger("FontStyle", v.Style);
        font.DefineInteger("FontColor", v.Color);
        font.DefineInteger("TextAlign", v.Align);
    }
}

void TFontOptionsFrame::SelectionChanged() {
    if (fFilling)
        return;
    QTreeWidgetItem* item = tvBoxes->currentItem();
    if (!item)
        return;
    // Shows the current item's values. The items that later edits change are the selected ones,
    // which ApplyToBoxes uses.
    const TFontValues& v = Values(item);
    // fFilling stops the control signals from writing these values back into the selected boxes.
    fFilling = true;
    cbFont->setCurrentFont(QFont(v.Name));
    // A font that is not installed shows as its substitute; the stored name stays unless the user picks one.
    fShownFamily = cbFont->currentFont().family();
    edtSize->setValue(v.Size);
    // Bit 0 is bold and bit 1 italic, matching the combo order Normal, Bold, Italic, Bold Italic.
    // Higher style bits are not shown here, and ApplyToBoxes keeps them.
    cbStyle->setCurrentIndex(v.Style & 3);
    for (int i = 0; i < 3; ++i)
        btnAlign[i]->setChecked(v.Align == i);
    SetColor(v.Color);
    fFilling = false;
    // Runs after fFilling is cleared, so the sample follows the loaded values.
    UpdateSample();
}

void TFontOptionsFrame::SetColor(int aColor) {
    fColor = aColor;
    btnColor->setStyleSheet(QStringLiteral("background-color: %1").arg(FromBgr(aColor).name()));
    // Choosing a color therefore applies it to the selected boxes, except while SelectionChanged
    // is filling the controls.
    ControlsChanged();
}

void TFontOptionsFrame::ControlsChanged() {
    if (fFilling)
        return;
    ApplyToBoxes(false);
}

// Copies the control values into the selected boxes, or into all boxes when aAll is set. The
// alignment is the last checked button, or 0 when none is checked.
void TFontOptionsFrame::ApplyToBoxes(bool aAll) {
    int align = 0;
    for (int i = 0; i < 3; ++i)
        if (btnAlign[i]->isChecked())
            align = i;
    const QString family = cbFont->currentFont().family();
    QTreeWidgetItem* current = tvBoxes->currentItem();
    // A family that differs from the one shown at selection is a real pick. Otherwise the current
    // item's stored name is kept, so an uninstalled font shown as a substitute is not replaced.
    // For example, with "Foo" stored and shown as "Bar", applying to All gives every box "Foo".
    // With no current item the names stay unchanged.
    const QString name = family != fShownFamily ? family : current ? Values(current).Name : QString();
    auto apply = [&](TFontValues& v) {
        if (!name.isEmpty())
            v.Name = name;
        v.Size = edtSize->value();
        // Keeps the bits above bold and italic. For example, Style 5 with index 2 gives (5 & ~3) |
        // 2 = 6.
        v.Style = (v.Style & ~3) | cbStyle->currentIndex();
        v.Color = fColor;
        v.Align = align;
    };
    for (int i = 0; i < tvBoxes->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvBoxes->topLevelItem(i);
        if (aAll || item->isSelected())
            apply(Values(item));
    }
    UpdateSample();
}

// Only selected items are reset: the Captions row to Arial 6 in the palette's text color with left
// alignment, and boxes to their template values.
void TFontOptionsFrame::RestoreDefaults() {
    for (QTreeWidgetItem* item : tvBoxes->selectedItems()) {
        const std::string box = item->data(0, Qt::UserRole).toString().toStdString();
        if (box.empty()) {
            fCaption = {QStringLiteral("Arial"), 6, 0, ToBgr(QApplication::palette().color(QPalette::WindowText)), 0};
            continue;
        }
        for (const TBoxFontEntry& e : TemplateBoxFonts())
            if (e.BoxName == box)
                Values(item) = {Q(e.FontName), e.FontSize, e.FontStyle, e.FontColor, e.TextAlign};
    }
    // Refreshes the controls under fFilling, so the restored values are not overwritten by
    // ApplyToBoxes.
    SelectionChanged();
}

// The sample is built from the controls rather than the stored values, so it also shows edits that
// have not been applied yet.
void TFontOptionsFrame::UpdateSample() {
    QFont f(cbFont->currentFont().family());
    f.setPointSize(edtSize->value());
    f.setBold(cbStyle->currentIndex() & 1);
    f.setItalic(cbStyle->currentIndex() & 2);
    lblSample->setFont(f);
    QPalette p = lblSample->palette();
    p.setColor(QPalette::WindowText, FromBgr(fColor));
    lblSample->setPalette(p);
    lblSample->setAlignment(btnAlign[2]->isChecked()   ? Qt::AlignRight | Qt::AlignVCenter
                            : btnAlign[1]->isChecked() ? Qt::AlignCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
}

// --------------------------------------------------------------------------------------------------- logo

void TLogoOptionsPref::DefineAttributes() {
    // The logo is off by default, with a margin of 5 percent. The frame's margin field allows 1 to
    // 45.
    fAttribs.DefineString("Logotype", "");
    fAttribs.DefineBoolean("UseLogo", false);
    fAttribs.DefineInteger("Margin", 5);
}

TOptionsFrame* TLogoOptionsPref::GetFrameClass(QWidget* parent) { return new TLogoFrame(parent); }

TLogoFrame::TLogoFrame(QWidget* parent) : TOptionsFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Logo "));
    auto* inner = new QVBoxLayout(group);
    chkUseLogo = new QCheckBox(QStringLiteral("Use Logo"));
    inner->addWidget(chkUseLogo);
    auto* fileRow = new QHBoxLayout;
    edtLogo = new QLineEdit;
    btnBrowse = new QPushButton(QStringLiteral("..."));
    btnBrowse->setToolTip(QStringLiteral("Choose the logo picture"));
    fileRow->addWidget(edtLogo, 1);
    fileRow->addWidget(btnBrowse);
    inner->addLayout(fileRow);
    chkCopyToAppFolder = new QCheckBox(QStringLiteral("Copy Bitmap File into Application Folder"));
    // Copying into the application folder is on by default for every new frame, since it is not a
    // stored attribute.
    chkCopyToAppFolder->setChecked(true);
    inner->addWidget(chkCopyToAppFolder);
    auto* marginRow = new QHBoxLayout;
    edtMargin = new QSpinBox;
    edtMargin->setRange(1, 45);
    marginRow->addWidget(new QLabel(QStringLiteral("Margin:")));
    marginRow->addWidget(edtMargin);
    marginRow->addWidget(new QLabel(QStringLiteral("%")));
    marginRow->addStretch(1);
    inner->addLayout(marginRow);
    auto* preview = new QGroupBox(QStringLiteral(" Preview "));
    auto* previewLayout = new QVBoxLayout(preview);
    imgPreview = new QLabel;
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setMinimumSize(160, 100);
    previewLayout->addWidget(imgPreview);
    inner->addWidget(preview, 1);
    layout->addWidget(group);
    connect(btnBrowse, &QPushButton::clicked, this, &TLogoFrame::BrowseClick);
    // Every text change reloads the preview, whether it is typed or set by ChoosePicture.
    connect(edtLogo, &QLineEdit::textChanged, this, &TLogoFrame::UpdatePreview);
}

void TLogoFrame::SetPictureDialogHook(std::function<QString()> aHook) { PictureDialogHook() = std::move(aHook); }

void TLogoFrame::VarsToFrame(const TAttributeCollectionRef& aAttribs) {
    chkUseLogo->setChecked(aAttribs.GetBoolean("UseLogo"));
    edtLogo->setText(Q(aAttribs.GetString("Logotype")));
    edtMargin->setValue(aAttribs.GetInteger("Margin", 5));
    UpdatePreview();
}

void TLogoFrame::VarsFromFrame(TAttributeCollectionRef& aAttribs) {
    aAttribs.DefineBoolean("UseLogo", chkUseLogo->isChecked());
    aAttribs.DefineString("Logotype", edtLogo->text().toStdString());
    aAttribs.DefineInteger("Margin", edtMargin->value());
}

// With the logo off, the file is not checked. With it on, QImageReader must be able to read the
// file, or the user is warned and the page stays shown.
bool TLogoFrame::CheckVars() {
    if (!chkUseLogo->isChecked())
        return true;
    if (!edtLogo->text().isEmpty() && QImageReader(edtLogo->text()).canRead())
        return true;
    ShowMessage(this, QMessageBox::Warning,
                QStringLiteral("The logo picture cannot be read:\n") +
                    (edtLogo->text().isEmpty() ? QStringLiteral("(no file chosen)") : edtLogo->text()));
    return false;
}

// The test hook replaces the dialog. The real dialog starts in the current logo's folder.
void TLogoFrame::BrowseClick() {
    QString file;
    if (PictureDialogHook())
        file = PictureDialogHook()();
    else
        file = QFileDialog::getOpenFileName(this, QStringLiteral("Logo"), QFileInfo(edtLogo->text()).path(),
                                            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"));
    if (!file.isEmpty())
        ChoosePicture(file);
}

// With copying on, the field gets the path CopyLogoToLogoFolder returns. If it throws, the message
// is shown and the field and the check box stay unchanged.
void TLogoFrame::ChoosePicture(const QString& aFileName) {
    QString chosen = aFileName;
    if (chkCopyToAppFolder->isChecked()) {
        try {
            chosen = Q(CopyLogoToLogoFolder(aFileName.toStdString()));
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Warning, MessageText(e.what()));
            return;
        }
    }
    edtLogo->setText(chosen);
    // Choosing a picture also switches the logo on.
    chkUseLogo->setChecked(true);
}

void TLogoFrame::UpdatePreview() {
    // An empty field shows nothing, and an unreadable file shows "(no picture)". A readable one is
    // scaled to the label's size, at least 160 by 100, keeping its aspect ratio.
    const QImage image = edtLogo->text().isEmpty() ? QImage() : QImageReader(edtLogo->text()).read();
    if (image.isNull()) {
        imgPreview->setPixmap(QPixmap());
        imgPreview->setText(edtLogo->text().isEmpty() ? QString() : QStringLiteral("(no picture)"));
        return;
    }
    imgPreview->setPixmap(QPixmap::fromImage(
        image.scaled(imgPreview->size().expandedTo(QSize(160, 100)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ----------------------------------------------------------------------------------------- graph/reports

void TkvrPrintoutPref::DefineAttributes() {
    fAttribs.DefineBoolean("PrintBorder", true);
    fAttribs.DefineBoolean("PrintShadow", true);
    fAttribs.DefineBoolean("PrintWindDirDegrees", true);
}

TOptionsFrame* TkvrPrintoutPref::GetFrameClass(QWidget* parent) { return new TPrintoutFrame(parent); }

// These helpers each go through LoadedOptions<TkvrPrintoutPref>() and read or write one switch.
// The setter saves at once.
void TkvrPrintoutPref::SetPrintWindDirDegrees(bool aValue) {
    auto o = LoadedOptions<TkvrPrintoutPref>();
    o->Attribs().DefineBoolean("PrintWindDirDegrees", aValue);
    o->Save();
}
bool TkvrPrintoutPref::PrintBorderOn() { return LoadedOptions<TkvrPrintoutPref>()->Attribs().GetBoolean("PrintBorder"); }
bool TkvrPrintoutPref::PrintShadowOn() { return LoadedOptions<TkvrPrintoutPref>()->Attribs().GetBoolean("PrintShadow"); }
bool TkvrPrintoutPref::PrintWindDirDegreesOn() {
    return LoadedOptions<TkvrPrintoutPref>()->Attribs().GetBoolean("PrintWindDirDegrees");
}

TPrintoutFrame::TPrintoutFrame(QWidget* parent) : TOptionsFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Graph && Reports Printouts"));
    auto* inner = new QVBoxLayout(group);
    auto* graph = new QGroupBox(QStringLiteral("Graph"));
    auto* graphLayout = new QVBoxLayout(graph);
    chkBorder = new QCheckBox(QStringLiteral("Border"));
    chkShadow = new QCheckBox(QStringLiteral("Shadow"));
    graphLayout->addWidget(chkBorder);
    graphLayout->addWidget(chkShadow);
    auto* reports = new QGroupBox(QStringLiteral("Frequency Reports"));
    auto* reportsLayout = new QVBoxLayout(reports);
    rbDegrees = new QRadioButton(QStringLiteral("Direction in Degrees"));
    rbCompass = new QRadioButton(QStringLiteral("Direction by Compass Points"));
    reportsLayout->addWidget(rbDegrees);
    reportsLayout->addWidget(rbCompass);
    inner->addWidget(graph);
    inner->addWidget(reports);
    inner->addStretch(1);
    layout->addWidget(group);
}

void TPrintoutFrame::VarsToFrame(const TAttributeCollectionRef& aAttribs) {
    chkBorder->setChecked(aAttribs.GetBoolean("PrintBorder", true));
    chkShadow->setChecked(aAttribs.GetBoolean("PrintShadow", true));
    // One stored switch drives both radio buttons: compass points are exactly "not degrees".
    const bool degrees = aAttribs.GetBoolean("PrintWindDirDegrees", true);
    rbDegrees->setChecked(degrees);
    rbCompass->setChecked(!degrees);
}

void TPrintoutFrame::VarsFromFrame(TAttributeCollectionRef& aAttribs) {
    aAttribs.DefineBoolean("PrintBorder", chkBorder->isChecked());
    aAttribs.DefineBoolean("PrintShadow", chkShadow->isChecked());
    aAttribs.DefineBoolean("PrintWindDirDegrees", rbDegrees->isChecked());
}

// ------------------------------------------------------------------------------------------------ classes

TOptionsClassList WindRosePrintOptionClasses(bool aRain) {
    // The names are the keys that IndexOf and Remove look up. The wind and rain factories capture
    // aRain by value, so every page they make keeps the mode the list was built for.
    TOptionsClassList list;
    list.Add({"TkvrSVPrintOptions1", [aRain] { return std::make_unique<TkvrSVPrintOptions1>(aRain); }});
    list.Add({"TkvrSVPrintOptions2", [aRain] { return std::make_unique<TkvrSVPrintOptions2>(aRain); }});
    list.Add({"TSVPrintOptions3", [] { return std::make_unique<TSVPrintOptions3>(); }});
    list.Add({"TLogoOptionsPref", [] { return std::make_unique<TLogoOptionsPref>(); }});
    list.Add({"TkvrPrintoutPref", [] { return std::make_unique<TkvrPrintoutPref>(); }});
    return list;
}
