/*
 * Runs the print preview dialog. TPrintPreviewBaseForm builds a control column and a page view,
 * and keeps a portrait page and a landscape page from CreateWindRosePage. The view shows whichever
 * page matches the orientation held by the form's QPrinter. Showing the window runs LoadVars
 * (settings store to controls), FillPrintFields (controls to fOptions, then ApplyPages),
 * LoadOptions and UpdatePreviewArea in that order. Closing saves once through done.
 * TBasePrintPreview adds the title editor and overrides each _Standard step, chaining to the base
 * version. Process-wide hooks can stand in for the file, print and preferences dialogs and for the
 * printer check.
 */
#include "printing/ui/BasePrintPrev.h"

#include "kml/kmlExporter_WindRose.h"
#include "widgets/MessageBoxes.h"
#include "printing/WindRosePreferences.h"
#include "printing/ui/PrintOptionPages.h"
#include "printing/ui/PrintPreferences.h"
#include "printing/ui/ProgressWindow.h"
#include "printing/ui/ViewOptionsForm.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"
#include "services/ui/ManualHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Each hook is a function-local static, so one setting holds for every preview form in the
// process. An empty function means the real dialog or printer query is used.
std::function<QString(const QString&, const QString&)>& FileDialogHook() {
    static std::function<QString(const QString&, const QString&)> hook;
    return hook;
}
std::function<bool()>& PrinterInstalledHook() {
    static std::function<bool()> hook;
    return hook;
}
std::function<bool(QPrinter&)>& PrintDialogHook() {
    static std::function<bool(QPrinter&)> hook;
    return hook;
}
std::function<int(TViewOptionsForm&)>& PreferencesDialogHook() {
    static std::function<int(TViewOptionsForm&)> hook;
    return hook;
}

// Used as the question text when no printer exists, and as the first line of the error when the
// PDF written instead fails.
const char* const kNoPrinter = "There is no default printer currently selected.";
// Root key of this window's settings: PrintMode, Info/ProjectNumber, Info/Comments and Title.
const char* const kVarsKey = "PrintPreviewVars";

// The hook gets only the title and filter and never sets selectedFilter. A caller's filter
// therefore stays empty, and btnSaveClick then adds ".pdf" to a name without a suffix.
QString AskFileName(QWidget* parent, const QString& title, const QString& filter, QString* selectedFilter = nullptr) {
    if (FileDialogHook())
        return FileDialogHook()(title, filter);
    return QFileDialog::getSaveFileName(parent, title, QString(), filter, selectedFilter);
}

// TGraphColor holds 0x00BBGGRR, so the low byte is red. For example, 0x0000FF gives pure red and
// the default ColorBorder 0xF0F0F0 gives RGB(240, 240, 240).
QColor FromBgr(TGraphColor v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

} // namespace

// ------------------------------------------------------------------------------------------ TPrintPageView

class TPrintPageView::TCanvas : public QWidget {
public:
    explicit TCanvas(TPrintPageView& aView) : fView(aView) {
        // paintEvent fills its whole rectangle first, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(60, 60);
    }

protected:
    // The widget is filled with the page's border colour (the palette's window colour with no
    // page), then the page is fitted inside a rectangle inset by 1 pixel, which leaves a
    // border-coloured strip around it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        TPrintFormDriver* page = fView.Page();
        p.fillRect(rect(), page ? FromBgr(page->ColorBorder) : palette().window().color());
        if (!page)
            return;
        try {
            page->PaintPreview(p, QRectF(rect().adjusted(1, 1, -1, -1)));
        } catch (const std::exception& e) {
            // A page that cannot be drawn says why instead of ending the window.
            p.setPen(Qt::red);
            p.drawText(rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, MessageText(e.what()));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Clicks zoom only in zoom mode and only with the left button; any other press is ignored.
        if (fView.ZoomMode() && e->button() == Qt::LeftButton)
            fView.ZoomAt(e->position().toPoint());
    }

private:
    TPrintPageView& fView;
};

TPrintPageView::TPrintPageView(QWidget* parent) : QScrollArea(parent), fCanvas(new TCanvas(*this)) {
    // The scroll area owns the canvas. While widgetResizable is true, the canvas follows the
    // viewport size, so the page is fitted to the window.
    setWidget(fCanvas);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
}

QWidget* TPrintPageView::Canvas() const { return fCanvas; }

void TPrintPageView::SetPage(TPrintFormDriver* aPage) {
    // The page is only borrowed; the form owns both pages. update() schedules a repaint, which
    // rebuilds the preview if the page's FMakePreview is set.
    fPage = aPage;
    fCanvas->update();
}

void TPrintPageView::ZoomInItemClick() {
    // Entering zoom mode does not zoom; each later left click on the canvas grows it one step
    // through ZoomAt.
    fZoomMode = true;
    fCanvas->setCursor(Qt::CrossCursor);
    if (OnZoomTurnOn)
        OnZoomTurnOn();
}

void TPrintPageView::ZoomOutItemClick() {
    // Turning widgetResizable back on sizes the canvas to the viewport again, undoing every zoom
    // step at once.
    fZoomMode = false;
    fCanvas->unsetCursor();
    setWidgetResizable(true);
    fCanvas->update();
    if (OnZoomOut)
        OnZoomOut();
}

void TPrintPageView::ZoomAt(const QPoint& aPoint) {
    const QSize old = fCanvas->size();
    // The step is twice a tenth of the smaller side, at least 2 pixels. For example, 800 x 600
    // gives a step of 120, so the canvas grows to 920 x 720.
    const int step = 2 * std::max(1, std::min(old.width(), old.height()) / 10);
    const QSize grown(old.width() + step, old.height() + step);
    // Growth stops once either side would pass 30000 pixels; further clicks do nothing.
    if (grown.width() > 30000 || grown.height() > 30000)
        return;
    // This must come before resize, or the scroll area would fit the canvas back to the viewport.
    setWidgetResizable(false);
    fCanvas->resize(grown);
    // Keep the clicked point under the mouse.
    const int dx = int(std::lround(double(aPoint.x()) / old.width() * grown.width())) - aPoint.x();
    const int dy = int(std::lround(double(aPoint.y()) / old.height() * grown.height())) - aPoint.y();
    // dx and dy are the click point's position scaled to the new size minus its old position.
    // Clicking x = 400 on a width of 800 that grows to 920 gives 460 - 400 = 60, so the view
    // scrolls 60 pixels right.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    fCanvas->update();
}

// ------------------------------------------------------------------------------------------ title, info

TPrintPrevTitle::TPrintPrevTitle(QWidget* parent) : QGroupBox(QStringLiteral(" Title"), parent) {
    auto* grid = new QGridLayout(this);
    edtTitle1 = new QLineEdit;
    edtTitle2 = new QLineEdit;
    // Column 1 of row 0 holds the check box, and column 0 stretches so the edits take the width.
    DefaultChk = new QCheckBox(QStringLiteral("Default Titles"));
    DefaultChk->setChecked(true);
    grid->addWidget(edtTitle1, 0, 0);
    grid->addWidget(DefaultChk, 0, 1);
    grid->addWidget(edtTitle2, 1, 0);
    grid->setColumnStretch(0, 1);
    // On checking, the texts typed so far are stored in User1/User2 before ApplyCheck shows the
    // defaults. On unchecking, ApplyCheck puts the stored user titles back.
    connect(DefaultChk, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            KeepUserTitles(); // the edits held the user's titles until now
        ApplyCheck();
        emit Changed();
    });
    for (QLineEdit* e : {edtTitle1, edtTitle2})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!fFilling)
                emit Changed();
        });
}

void TPrintPrevTitle::KeepUserTitles() {
    // This only captures user titles while the check is off; with it on, the edits hold the
    // defaults.
    User1 = edtTitle1->text();
    User2 = edtTitle2->text();
}

void TPrintPrevTitle::ApplyCheck() {
    // Checked shows Default1/Default2 read-only, unchecked shows User1/User2 editable. fFilling
    // marks the change as the program's own.
    fFilling = true;
    const bool def = DefaultChk->isChecked();
    edtTitle1->setText(def ? Default1 : User1);
    edtTitle2->setText(def ? Default2 : User2);
    edtTitle1->setEnabled(!def);
    edtTitle2->setEnabled(!def);
    fFilling = false;
}

// Whatever the edits show, so these give the defaults or the user's titles according to the check
// box.
QString TPrintPrevTitle::Title1() const { return edtTitle1->text(); }
QString TPrintPrevTitle::Title2() const { return edtTitle2->text(); }

TprintPrevInfo::TprintPrevInfo(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* orientation = new QGroupBox(QStringLiteral("Orientation "));
    auto* o = new QVBoxLayout(orientation);
    rbPortrait = new QRadioButton(QStringLiteral(" Portrait"));
    rbLandscape = new QRadioButton(QStringLiteral(" Landscape"));
    o->addWidget(rbPortrait);
    o->addWidget(rbLandscape);
    auto* comments = new QGroupBox(QStringLiteral("Comments "));
    auto* c = new QVBoxLayout(comments);
    mmoComments = new QPlainTextEdit;
    c->addWidget(mmoComments);
    auto* project = new QGroupBox(QStringLiteral("Project No. "));
    auto* p = new QVBoxLayout(project);
    edtProjNum = new QLineEdit;
    p->addWidget(edtProjNum);
    layout->addWidget(orientation);
    // The comments group alone takes the panel's spare height.
    layout->addWidget(comments, 1);
    layout->addWidget(project);
}

// Splits text into paragraphs at CR, LF or CRLF, each pair counting as one break. Blank lines stay
// as empty paragraphs, and a final break adds no empty paragraph. For example, "a\r\n\nb\n" gives
// "a", "", "b", and "" gives none.
QStringList CommentParagraphs(const QString& aText) {
    QStringList result;
    QString current;
    for (int i = 0; i < aText.size(); ++i) {
        const QChar ch = aText.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            result << current;
            current.clear();
            // Skips the LF of a CRLF pair so it does not make a second, empty paragraph.
            if (ch == QLatin1Char('\r') && i + 1 < aText.size() && aText.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += ch;
        }
    }
    // Only a non-empty tail is kept, so LoadVars_Standard, which ends each stored line with "\n",
    // gets the same paragraphs back on the next save.
    if (!current.isEmpty())
        result << current;
    return result;
}

// ------------------------------------------------------------------------------------ the base window

TPrintPreviewBaseForm::TPrintPreviewBaseForm(QWidget* aOwner)
    : QDialog(aOwner), fPage1(CreateWindRosePage(PagePortrait)), fPage2(CreateWindRosePage(pageLandScape)) {
    // Both pages exist for the window's lifetime, so switching orientation only changes which one
    // the view shows.
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(1100, 800);
    auto* layout = new QHBoxLayout(this);

    // Left column: info panel, margin, zoom, save and copy, print mode, scale.
    auto* left = new QVBoxLayout;
    printPrevInfo1 = new TprintPrevInfo;
    left->addWidget(printPrevInfo1, 1);
    auto* marginRow = new QHBoxLayout;
    edtMargin = new QSpinBox;
    // Margin in percent, 0 to 200 in steps of 10. It is turned into inches as value x 0.75 / 100,
    // so 100 gives 0.75 inch and 200 gives 1.5.
    edtMargin->setRange(0, 200);
    edtMargin->setSingleStep(10);
    edtMargin->setValue(100);
    marginRow->addWidget(new QLabel(QStringLiteral("Margin:")));
    marginRow->addWidget(edtMargin);
    marginRow->addWidget(new QLabel(QStringLiteral("[%]")));
    marginRow->addStretch(1);
    left->addLayout(marginRow);
    auto* tools = new QHBoxLayout;
    btnZoomin = new QToolButton;
    btnZoomin->setText(QStringLiteral("Zoom In"));
    btnZoomin->setToolTip(QStringLiteral("Zoom In"));
    btnZoomin->setCheckable(true);
    btnZoomOut = new QToolButton;
    btnZoomOut->setText(QStringLiteral("Zoom Out"));
    btnZoomOut->setToolTip(QStringLiteral("Zoom Out"));
    btnZoomOut->setCheckable(true);
    auto* btnSave = new QToolButton;
    btnSave->setText(QStringLiteral("Save"));
    btnSave->setToolTip(QStringLiteral("Save to file"));
    auto* btnCopy = new QToolButton;
    btnCopy->setText(QStringLiteral("Copy"));
    btnCopy->setToolTip(QStringLiteral("Copy to metafile"));
    for (QToolButton* b : {btnZoomin, btnZoomOut})
        tools->addWidget(b);
    tools->addStretch(1);
    left->addLayout(tools);
    auto* files = new QHBoxLayout;
    for (QToolButton* b : {btnSave, btnCopy})
        files->addWidget(b);
    files->addStretch(1);
    left->addLayout(files);
    // What Save and Copy did, since neither shows anything else.
    lblDone = new QLabel;
    lblDone->setWordWrap(true);
    left->addWidget(lblDone);
    auto* mode = new QGroupBox(QStringLiteral(" Print Mode "));
    auto* modeRow = new QHBoxLayout(mode);
    // Shows "Normal" or "Bitmap", set only through SetPrintMode.
    pnlMode = new QLabel(QStringLiteral("Normal"));
    pnlMode->setFrameShape(QFrame::StyledPanel);
    auto* btnQOptions = new QToolButton;
    btnQOptions->setText(QStringLiteral("..."));
    btnQOptions->setToolTip(QStringLiteral("Click here to select print mode"));
    modeRow->addWidget(pnlMode, 1);
    modeRow->addWidget(btnQOptions);
    left->addWidget(mode);
    // A map scale has no meaning for a wind rose: the group is kept, always disabled.
    auto* scale = new QGroupBox(QStringLiteral("Scale"));
    auto* scaleLayout = new QVBoxLayout(scale);
    // This check box has no handler, and its group is disabled.
    auto* btnUserScale = new QCheckBox(QStringLiteral("User Defined Scale"));
    scaleLayout->addWidget(btnUserScale);
    scale->setEnabled(false);
    left->addWidget(scale);
    auto* leftWidget = new QWidget;
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(230);
    layout->addWidget(leftWidget);

    // Right: the title editor (from the next layer), the page, the buttons.
    auto* right = new QVBoxLayout;
    // Left empty here; TBasePrintPreview puts the title editor in it, above the page.
    fTopArea = new QVBoxLayout;
    right->addLayout(fTopArea);
    fView = new TPrintPageView;
    right->addWidget(fView, 1);
    auto* buttons = new QHBoxLayout;
    auto* btnHelp = new QPushButton(QStringLiteral("&Help"));
    btnPreferences = new QPushButton(QStringLiteral("P&references"));
    btnPrint = new QPushButton(QStringLiteral("&Print"));
    auto* btnClose = new QPushButton(QStringLiteral("&Close"));
    auto* btnSetup = new QPushButton(QStringLiteral("&Setup"));
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    for (QPushButton* b : {btnPreferences, btnSetup, btnPrint, btnClose})
        buttons->addWidget(b);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // The paper of the print preferences, as every printed document; without a printer the page goes to a
    // PDF file on it.
    if (!PrinterInstalled())
        fPrinter.setOutputFormat(QPrinter::PdfFormat);
    // The printer's paper and orientation are what UpdatePreviewArea later gives both pages, so
    // the preview starts on the preferred paper.
    fPrinter.setPageSize(PreferredPaperSize());

    // Option pages for the preferences dialog; only the base AddOptionPages copies them.
    // TBasePrintPreview's override builds its own list and never reads this one.
    fOptClasses.Add({"TkvrSVPrintOptions1", [] { return std::make_unique<TkvrSVPrintOptions1>(false); }});
    fOptClasses.Add({"TkvrSVPrintOptions2", [] { return std::make_unique<TkvrSVPrintOptions2>(false); }});
    fOptClasses.Add({"TSVPrintOptions3", [] { return std::make_unique<TSVPrintOptions3>(); }});

    for (TPrintFormDriver* p : {fPage1.get(), fPage2.get()})
        p->HoldFrameSize = true;

    // Keeps the two checkable tool buttons in step with the view: Zoom In stays checked during
    // zoom mode, and Zoom Out never stays checked.
    fView->OnZoomTurnOn = [this] { btnZoomin->setChecked(true); btnZoomOut->setChecked(false); };
    fView->OnZoomOut = [this] { btnZoomin->setChecked(false); btnZoomOut->setChecked(false); };
    connect(printPrevInfo1->rbPortrait, &QRadioButton::clicked, this, [this] { OrientationClick(PagePortrait); });
    connect(printPrevInfo1->rbLandscape, &QRadioButton::clicked, this, [this] { OrientationClick(pageLandScape); });
    connect(printPrevInfo1->mmoComments, &QPlainTextEdit::textChanged, this, [this] {
        // The check skips refills while the window is hidden, such as when BlankFields in
        // TBasePrintPreview's constructor clears the comments.
        if (isVisible())
            Guard("TBasePrintPreview.FillPrintFields", [this] { FillPrintFields(); UpdatePreviewArea(); });
    });
    connect(printPrevInfo1->edtProjNum, &QLineEdit::textEdited, this, [this] {
        // textEdited comes only from typing, so every keystroke in the project number refills the
        // fields and redraws.
        Guard("TBasePrintPreview.FillPrintFields", [this] { FillPrintFields(); UpdatePreviewArea(); });
    });
    // The margin is applied when editing ends (Enter or focus leaving), not on each spin step.
    connect(edtMargin, &QSpinBox::editingFinished, this, [this] { Guard("edtMarginExit", [this] { edtMarginExit(); }); });
    connect(btnZoomin, &QToolButton::clicked, this, &TPrintPreviewBaseForm::btnZoominClick);
    connect(btnZoomOut, &QToolButton::clicked, this, &TPrintPreviewBaseForm::btnZoomOutClick);
    connect(btnSave, &QToolButton::clicked, this, [this] { Guard("btnSaveClick", [this] { btnSaveClick(); }); });
    connect(btnCopy, &QToolButton::clicked, this, [this] { Guard("btnCopyClick", [this] { btnCopyClick(); }); });
    connect(btnQOptions, &QToolButton::clicked, this, &TPrintPreviewBaseForm::btnQOptionsClick);
    connect(btnPreferences, &QPushButton::clicked, this,
            [this] { Guard("btnPreferencesClick", [this] { btnPreferencesClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guard("btnPrintClick", [this] { btnPrintClick(); }); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { Guard("btnSetupClick", [this] { btnSetupClick(); }); });
    // Close goes through reject and so through done, which saves the settings.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (const QString failed = OpenManual(QStringLiteral("printing-and-export")); !failed.isEmpty())
            ShowMessage(this, QMessageBox::Information, failed);
    });
    // Enter in a field applies the field (the margin, the titles); no button is pressed behind the user's
    // back. Print and Close are pressed on purpose.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // "&Print" only while the printer is not busy with a job.
    fPrintTimer = new QTimer(this);
    fPrintTimer->setInterval(500);
    // The state is polled every 500 ms; Print stays disabled while the printer reports an active
    // job.
    connect(fPrintTimer, &QTimer::timeout, this,
            [this] { btnPrint->setEnabled(fPrinter.printerState() != QPrinter::Active); });
    fPrintTimer->start();
}

TPrintPreviewBaseForm::~TPrintPreviewBaseForm() = default;

QString TPrintPreviewBaseForm::DoneText() const {
    // The last status line of Save or Copy, empty until one of them succeeds.
    return lblDone->text();
}

void TPrintPreviewBaseForm::SetFileDialogHook(std::function<QString(const QString&, const QString&)> aHook) {
    // Replaces the hook for every preview form; passing an empty function restores the real
    // dialog.
    FileDialogHook() = std::move(aHook);
}
void TPrintPreviewBaseForm::SetPrinterInstalledHook(std::function<bool()> aHook) {
    PrinterInstalledHook() = std::move(aHook);
}
void TPrintPreviewBaseForm::SetPrintDialogHook(std::function<bool(QPrinter&)> aHook) {
    PrintDialogHook() = std::move(aHook);
}
void TPrintPreviewBaseForm::SetPreferencesDialogHook(std::function<int(TViewOptionsForm&)> aHook) {
    PreferencesDialogHook() = std::move(aHook);
}

void TPrintPreviewBaseForm::SetProjectFile(const std::string& aName, const std::string& aSettingsFile) {
    // aName becomes the first default title through LoadDefaultTitles. An empty settings file name
    // selects the user settings.
    prjFileName = aName;
    fSettingsFile = aSettingsFile;
}

std::string TPrintPreviewBaseForm::SettingsFile() const {
    // For example, an empty fSettingsFile reads and writes AppName().GetUserSettingsName().
    return fSettingsFile.empty() ? AppName().GetUserSettingsName() : fSettingsFile;
}

bool TPrintPreviewBaseForm::AnyPrinterInstalled() {
    // A set hook decides alone. Otherwise any printer name known to Qt counts as installed.
    if (PrinterInstalledHook())
        return PrinterInstalledHook()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool TPrintPreviewBaseForm::PrinterInstalled() const {
    return AnyPrinterInstalled();
}

void TPrintPreviewBaseForm::Guard(const char* aContext, const std::function<void()>& aCommand) {
    // EAbort ends the command without a message. Any other std::exception is shown with a trace
    // whose context starts with "TBasePrintPreview.". Exceptions not derived from std::exception
    // pass through.
    try {
        aCommand();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        const EStackTrace trace = EStackTrace::CreateTrace(e, std::string("TBasePrintPreview.") + aContext);
        ShowMessage(this, QMessageBox::Critical, MessageText(trace.what()));
    }
}

void TPrintPreviewBaseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show from the program reloads the settings.
    if (event->spontaneous())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Guard("FormShow", [this] { FormShow(); });
    QApplication::restoreOverrideCursor();
    // A second refresh is queued for when control returns to the event loop, after the show has
    // finished.
    QTimer::singleShot(0, this, [this] { Guard("UpdatePreviewArea", [this] { UpdatePreviewArea(); }); });
}

void TPrintPreviewBaseForm::FormShow() {
    // The mode is reset before LoadVars, so a missing saved value gives Normal rather than the
    // previous choice.
    fPrintMode = 0;
    LoadVars();
    FillPrintFields();
    LoadOptions();
    UpdatePreviewArea();
}

void TPrintPreviewBaseForm::done(int r) {
    // fSaved makes the settings save only on the first done. A failure to save is shown, but the
    // dialog still closes.
    if (!fSaved) {
        fSaved = true;
        Guard("SaveVars", [this] { SaveVars(); });
    }
    QDialog::done(r);
}

void TPrintPreviewBaseForm::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

void TPrintPreviewBaseForm::LoadVars() {
    try {
        // Settings go into the controls first; FillDataFields then runs on those values.
        LoadVars_Standard();
        FillDataFields();
    }
    KAVREL_WRAP("TBasePrintPreview.LoadVars")
}

void TPrintPreviewBaseForm::SaveVars() {
    try {
        SaveVars_Standard();
        SaveHook();
    }
    KAVREL_WRAP("TBasePrintPreview.SaveVars")
}

void TPrintPreviewBaseForm::FillPrintFields() {
    try {
        // fOptions is filled from the controls, then PrintFieldsHook may change it, and ApplyPages
        // runs last on the result.
        FillPrintFields_Standard();
        PrintFieldsHook();
        ApplyPages();
    }
    KAVREL_WRAP("TBasePrintPreview.FillPrintFields")
}

void TPrintPreviewBaseForm::BlankFields() {
    try {
        BlankFields_Standard();
        BlankFieldsHook();
    }
    KAVREL_WRAP("TBasePrintPreview.BlankFields")
}

void TPrintPreviewBaseForm::LoadOptions() {
    try {
        // The margin and preferences come first, then the hook, and ApplyFonts before ApplyPages.
        LoadOptions_Standard();
        OptionsHook();
        ApplyFonts();
        ApplyPages();
    }
    KAVREL_WRAP("TBasePrintPreview.LoadOptions")
}

void TPrintPreviewBaseForm::LoadVars_Standard() {
    try {
        // LoadHook runs before any value is read.
        LoadHook();
        THiveHandle hive = HiveFactory().GetHiveInstanceByName(SettingsFile());
        // Without the key, the mode FormShow set (Normal) stays. Any stored value other than 1
        // also means Normal.
        if (hive->OpenKey(hive->MakeKeyPath({kVarsKey})))
            SetPrintMode(hive->ReadInteger("PrintMode", 0));
        // Cleared first, so a stored project number that is missing leaves the edit empty, not
        // holding the previous text.
        printPrevInfo1->edtProjNum->clear();
        if (hive->OpenKey(hive->MakeKeyPath({kVarsKey, "Info"})) && hive->ValueExists("ProjectNumber"))
            printPrevInfo1->edtProjNum->setText(Q(hive->ReadString("ProjectNumber", "")));
        THive_StringList comments(hive.get());
        comments.KeyName = hive->MakeKeyPath({kVarsKey, "Info", "Comments"});
        TStrings lines;
        comments.FetchStrings(lines);
        QString text;
        for (const std::string& line : lines)
            text += Q(line) + QStringLiteral("\n");
        printPrevInfo1->mmoComments->setPlainText(text);
    }
    KAVREL_WRAP("TBasePrintPreview.LoadVars_Standard")
}

void TPrintPreviewBaseForm::SaveVars_Standard() {
    try {
        THiveHandle hive = HiveFactory().GetHiveInstanceByName(SettingsFile());
        // Writes are batched. If any write throws, batching is switched off and the error rethrown
        // without UpdateChanges.
        hive->SetDelayUpdates(true);
        try {
            const std::string vars = hive->MakeKeyPath({kVarsKey});
            hive->CreateKey(vars);
            if (hive->OpenKey(vars))
                hive->WriteInteger("PrintMode", fPrintMode);
            const std::string info = hive->MakeKeyPath({kVarsKey, "Info"});
            // Deleting and recreating Info means an emptied project number leaves no old value
            // behind; an empty number writes no value at all.
            hive->DeleteKey(info);
            hive->CreateKey(info);
            if (hive->OpenKey(info) && !printPrevInfo1->edtProjNum->text().isEmpty())
                hive->WriteString("ProjectNumber", printPrevInfo1->edtProjNum->text().toStdString());
            THive_StringList comments(hive.get());
            comments.KeyName = hive->MakeKeyPath({kVarsKey, "Info", "Comments"});
            TStrings lines;
            for (const QString& p : CommentParagraphs(printPrevInfo1->mmoComments->toPlainText()))
                lines.push_back(p.toStdString());
            comments.StoreStrings(lines);
            // No scale can be chosen for a wind rose.
            hive->DeleteKey(hive->MakeKeyPath({kVarsKey, "UserScales"}));
            hive->DeleteKey(hive->MakeKeyPath({kVarsKey, "ScaleOption"}));
        } catch (...) {
            hive->SetDelayUpdates(false);
            throw;
        }
        hive->SetDelayUpdates(false);
        hive->UpdateChanges();
    }
    KAVREL_WRAP("TBasePrintPreview.SaveVars_Standard")
}

void TPrintPreviewBaseForm::FillPrintFields_Standard() {
    try {
        // The line placed outside the margin is the program's display name and maker joined by " -
        // ".
        fOptions.MarginLabel = QStringLiteral("%1 - %2").arg(QString::fromLatin1(kAppDisplayName),
                                                             QString::fromLatin1(kAppMakerName));
    }
    KAVREL_WRAP("TBasePrintPreview.FillPrintFields_Standard")
}

void TPrintPreviewBaseForm::BlankFields_Standard() {
    try {
        printPrevInfo1->edtProjNum->clear();
        printPrevInfo1->mmoComments->clear();
        fOptions.ProjectNumber.clear();
        fOptions.Comments.clear();
        fOptions.Title1.clear();
        fOptions.Title2.clear();
    }
    KAVREL_WRAP("TBasePrintPreview.BlankFields_Standard")
}

void TPrintPreviewBaseForm::LoadOptions_Standard() {
    try {
        // The same percent-to-inches rule as edtMarginExit: 50% gives 0.375 inch.
        fOptions.MarginInches = edtMargin->value() * 0.75 / 100.0;
    }
    KAVREL_WRAP("TBasePrintPreview.LoadOptions_Standard")
}

void TPrintPreviewBaseForm::AddOptionPages(TOptionsClassList& aList) { fOptClasses.CopyTo(aList); }

QString TPrintPreviewBaseForm::PrintDate() const {
    // Today's date in the user's locale, short form.
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

void TPrintPreviewBaseForm::SetPrintMode(int aMode) {
    // Only 1 selects Bitmap; any other value, including stale settings, becomes 0, Normal.
    fPrintMode = aMode == 1 ? 1 : 0;
    pnlMode->setText(fPrintMode == 1 ? QStringLiteral("Bitmap") : QStringLiteral("Normal"));
}

void TPrintPreviewBaseForm::UpdatePreviewArea() {
    try {
        // The printer's orientation decides which page is shown; the radio buttons only follow it.
        const bool landscape = fPrinter.pageLayout().orientation() == QPageLayout::Landscape;
        for (TPrintFormDriver* p : {fPage1.get(), fPage2.get()}) {
            // Both pages get the paper, so an orientation switch shows an up-to-date page.
            // FMakePreview forces the cached preview picture to be rebuilt.
            p->SetPaperSize(fPrinter.pageLayout().pageSize());
            p->FMakePreview = true;
        }
        // setChecked does not emit clicked, so this does not call OrientationClick again.
        printPrevInfo1->rbLandscape->setChecked(landscape);
        printPrevInfo1->rbPortrait->setChecked(!landscape);
        fView->SetPage(landscape ? fPage2.get() : fPage1.get());
    }
    KAVREL_WRAP("TBasePrintPreview.UpdatePreviewArea")
}

void TPrintPreviewBaseForm::RefreshPreview() {
    ApplyPages();
    UpdatePreviewArea();
}

void TPrintPreviewBaseForm::OrientationClick(PageOrientation aOrientation) {
    // The choice goes to the printer, which holds the orientation. Zoom is reset because the other
    // page has a different shape.
    fPrinter.setPageOrientation(aOrientation == pageLandScape ? QPageLayout::Landscape : QPageLayout::Portrait);
    fView->ZoomOutItemClick();
    Guard("UpdatePreviewArea", [this] { UpdatePreviewArea(); });
}

void TPrintPreviewBaseForm::edtMarginExit() {
    fOptions.MarginInches = edtMargin->value() * 0.75 / 100.0;
    RefreshPreview();
}

void TPrintPreviewBaseForm::btnZoominClick() {
    fView->ZoomInItemClick();
}

void TPrintPreviewBaseForm::btnZoomOutClick() {
    fView->ZoomOutItemClick();
}

void TPrintPreviewBaseForm::btnSaveClick() {
    TPrintFormDriver* page = VisiblePage();
    if (!page)
        return;
    QString filter;
    QString file = AskFileName(this, QStringLiteral("Save As"),
                               QStringLiteral("PDF Files (*.pdf);;SVG Files (*.svg);;PNG Files (*.png)"), &filter);
    if (file.isEmpty())
        return;
    // A name without a suffix gets one from the chosen filter. For example, "rose" with the SVG
    // filter becomes "rose.svg"; with the PDF filter, or an empty filter from the hook, it becomes
    // "rose.pdf".
    if (QFileInfo(file).suffix().isEmpty())
        file += filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                : filter.contains(QLatin1String("png")) ? QStringLiteral(".png")
                                                        : QStringLiteral(".pdf");
    page->JobName = QString::fromLatin1(kAppDisplayName);
    // SaveToFile picks the format from the extension.
    page->SaveToFile(file.toStdString());
    lblDone->setText(QStringLiteral("Saved to %1").arg(QFileInfo(file).fileName()));
}

void TPrintPreviewBaseForm::btnCopyClick() {
    TPrintFormDriver* page = VisiblePage();
    if (!page)
        return;
    page->JobName = QString::fromLatin1(kAppDisplayName);
    auto* mime = new QMimeData;
    // A 150 dpi bitmap: Letter portrait is 8.5 inches wide, so it is 1275 pixels.
    mime->setImageData(page->RenderToBitmap(int(std::lround(page->PageWidth() * 150))));
    // The vector copy for programs that paste SVG.
    QTemporaryDir dir;
    // If the temporary folder cannot be made, only the bitmap is copied. The folder and its SVG
    // are removed when dir leaves scope, after the bytes have been read.
    if (dir.isValid()) {
        const QString svg = dir.filePath(QStringLiteral("page.svg"));
        page->SaveToSvg(svg.toStdString());
        QFile f(svg);
        if (f.open(QIODevice::ReadOnly))
            mime->setData(QStringLiteral("image/svg+xml"), f.readAll());
    }
    // The clipboard takes ownership of mime.
    QApplication::clipboard()->setMimeData(mime);
    lblDone->setText(QStringLiteral("The page was copied to the clipboard."));
}

void TPrintPreviewBaseForm::btnQOptionsClick() {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Print Mode"));
    auto* layout = new QVBoxLayout(&d);
    auto* group = new QGroupBox(QStringLiteral(" Print Mode Options "));
    auto* g = new QVBoxLayout(group);
    auto* normal = new QRadioButton(QStringLiteral("Normal Mode"));
    auto* normalText = new QLabel(QStringLiteral("This option is recommended, except in cases where desired print "
                                                 "quality is not being achieved by your printer driver."));
    auto* bitmap = new QRadioButton(QStringLiteral("Bitmap Mode (Slow - Transparency Feature Better Handled)"));
    auto* bitmapText = new QLabel(QStringLiteral(
        "This option uses the technique of printing through bitmap, which can produce large temporary files.  "
        "However, this is the most printer-compatible mode.  Select this option if you are having problems "
        "printing through Normal Mode."));
    for (QLabel* l : {normalText, bitmapText}) {
        l->setWordWrap(true);
        l->setIndent(20);
    }
    g->addWidget(normal);
    g->addWidget(normalText);
    g->addWidget(bitmap);
    g->addWidget(bitmapText);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    (fPrintMode == 1 ? bitmap : normal)->setChecked(true);
    d.resize(460, 240);
    // Only OK changes the mode; it is stored when the window closes.
    if (d.exec() == QDialog::Accepted)
        SetPrintMode(bitmap->isChecked() ? 1 : 0);
}

bool TPrintPreviewBaseForm::btnPreferencesClick() {
    // Without a broker, no dialog opens and the exception reaches Guard as an error message.
    if (!broker)
        throw Exception("broker = nil - unable to forward request");
    TObjectRequest request("Request View Options");
    request.msg_src = this;
    broker->RequestObject(request); // nobody answers in this program: our own dialog follows
    TOptionsClassList list;
    AddOptionPages(list);
    TViewOptionsForm form(this);
    form.SetOptions(list);
    // A set hook runs instead of the modal exec and supplies its result.
    const int result = PreferencesDialogHook() ? PreferencesDialogHook()(form) : form.exec();
    if (result == QDialog::Accepted)
        fPrinter.setPageSize(PreferredPaperSize()); // the paper may have been chosen anew
    // The fields are refilled only when the window is shown; FormShow loads them anyway on the
    // next show.
    if (result == QDialog::Accepted && isVisible()) {
        FillPrintFields();
        LoadOptions();
        UpdatePreviewArea();
    }
    return result == QDialog::Accepted;
}

namespace {

// Qt's page set-up serves printers only; the PDF file the page goes to without one gets its paper and
// orientation here.
bool PdfPageSetup(QWidget* aParent, QPrinter& aPrinter) {
    QDialog dialog(aParent);
    dialog.setWindowTitle(QStringLiteral("Page Setup - PDF File"));
    auto* layout = new QFormLayout(&dialog);
    auto* paper = new QComboBox;
    paper->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));
    paper->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    // Only Letter and A4 are offered. findData gives -1 for any other paper, and max turns that
    // into Letter.
    paper->setCurrentIndex(std::max(0, paper->findData(int(aPrinter.pageLayout().pageSize().id()))));
    auto* orientation = new QComboBox;
    orientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    orientation->setCurrentIndex(aPrinter.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    layout->addRow(QStringLiteral("Paper:"), paper);
    layout->addRow(QStringLiteral("Orientation:"), orientation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel leaves the printer's paper and orientation as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    aPrinter.setPageSize(QPageSize(QPageSize::PageSizeId(paper->currentData().toInt())));
    aPrinter.setPageOrientation(orientation->currentIndex() == 1 ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    return true;
}

} // namespace

void TPrintPreviewBaseForm::btnSetupClick() {
    // Without a printer the set-up is that of the PDF file the page goes to.
    const bool accepted = PrinterInstalled() ? QPageSetupDialog(&fPrinter, this).exec() == QDialog::Accepted
                                             : PdfPageSetup(this, fPrinter);
    // Only an accepted set-up redraws, with the new paper and orientation.
    if (accepted)
        RefreshPreview();
}

void TPrintPreviewBaseForm::btnPrintClick() {
    // Without a printer, the page is written to a PDF instead of printed. Errors here are shown
    // locally, after the no-printer line, rather than reaching Guard.
    if (!PrinterInstalled()) {
        // Without a printer the page can still go to a PDF file.
        if (ShowMessage(this, QMessageBox::Question,
                        QString::fromLatin1(kNoPrinter) + QStringLiteral("\n\nPrint to a PDF file instead?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        const QString file = AskFileName(this, QStringLiteral("Print to PDF File"), QStringLiteral("PDF Files (*.pdf)"));
        if (file.isEmpty())
            return;
        TPrintFormDriver* page = VisiblePage();
        // A name without a suffix gets ".pdf"; any other suffix is kept as given.
        const QString name = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".pdf") : file;
        try {
            page->JobName = QString::fromLatin1(kAppDisplayName);
            page->SaveToPdf(name.toStdString());
        } catch (const std::exception& e) {
            ShowMessage(this, QMessageBox::Critical,
                        QString::fromLatin1(kNoPrinter) + QStringLiteral("\n") + MessageText(e.what()));
        }
        return;
    }
    // A set hook replaces the print dialog; it may change fPrinter, and returning false cancels.
    const bool ok = PrintDialogHook() ? PrintDialogHook()(fPrinter) : QPrintDialog(&fPrinter, this).exec() == QDialog::Accepted;
    if (!ok)
        return;
    // The whole window is disabled during printing. TEnable's destructor enables it again even
    // when printing throws on its way to Guard.
    setEnabled(false);
    struct TEnable {
        QWidget* w;
        ~TEnable() { w->setEnabled(true); }
    } enable{this};
    const bool landscape = fPrinter.pageLayout().orientation() == QPageLayout::Landscape;
    // The page follows the orientation left by the print dialog, not the one the preview showed.
    TPrintFormDriver& page = landscape ? *fPage2 : *fPage1;
    page.SetPaperSize(fPrinter.pageLayout().pageSize());
    page.JobName = QString::fromLatin1(kAppDisplayName);
    fPrinter.setDocName(page.JobName);
    if (fPrintMode == 1)
        PrintThroughBitmap(page);
    else
        page.Print(fPrinter);
    // The print dialog may have changed paper or orientation, so the preview is brought into line.
    RefreshPreview();
}

void TPrintPreviewBaseForm::PrintThroughBitmap(TPrintFormDriver& aPage) {
    // The whole page as one picture at the printer's resolution (at most 300 dpi, which keeps a Letter
    // page near 35 MB), for printer drivers that draw vectors or transparency badly.
    bool stopped = false;
    // Two steps. The stop callback only sets a flag, which is checked after the image is rendered.
    StartProgress(QStringLiteral("Printing through Bitmap"), 2, {}, [&stopped] { stopped = true; });
    struct TEnd {
        // The progress window is closed on every way out, including the early return and
        // exceptions.
        ~TEnd() { EndProgress(); }
    } end;
    UpdateProgress(QStringLiteral("Generating Images..."), 0);
    // The resolution is clamped to 72 to 300 dpi. A 600 dpi printer gives 300, and Letter portrait
    // gives 2550 pixels wide; BitmapSize makes it Round(2550 x 11 / 8.5) = 3300 high.
    const int dpi = std::clamp(fPrinter.resolution(), 72, 300);
    const QImage image = aPage.RenderToBitmap(int(std::lround(aPage.PageWidth() * dpi)));
    UpdateProgress(QStringLiteral("Spooling Data to Printer"), 1);
    if (stopped)
        return;
    // Full-page mode makes the painter's origin the paper's corner, matching the full-page
    // rectangle the image is stretched into.
    fPrinter.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&fPrinter))
        throw Exception("The printer could not start the print job.");
    painter.drawImage(fPrinter.pageLayout().fullRectPixels(fPrinter.resolution()), image);
    painter.end();
    UpdateProgress(QString(), 2);
}

// ------------------------------------------------------------------------------ TBasePrintPreview

TBasePrintPreview::TBasePrintPreview(QWidget* aOwner) : TPrintPreviewBaseForm(aOwner) {
    // The title editor goes into the area the base form left above the page; every change refills
    // the fields and redraws.
    PrintPrevTitle1 = new TPrintPrevTitle;
    fTopArea->addWidget(PrintPrevTitle1);
    connect(PrintPrevTitle1, &TPrintPrevTitle::Changed, this, [this] {
        Guard("FillPrintFields", [this] {
            FillPrintFields();
            UpdatePreviewArea();
        });
    });
    try {
        // Default titles and fields are emptied before the window is first shown.
        BlankFields();
    }
    KAVREL_WRAP("TBasePrintPreview.FormCreate")
}

void TBasePrintPreview::LoadVars_Standard() {
    try {
        THiveHandle hive = HiveFactory().GetHiveInstanceByName(SettingsFile());
        bool def = true;
        // With no Title key, User1/User2 keep their values and the default titles are used.
        if (hive->OpenKey(hive->MakeKeyPath({kVarsKey, "Title"}))) {
            PrintPrevTitle1->User1 = Q(hive->ReadString("User1", ""));
            PrintPrevTitle1->User2 = Q(hive->ReadString("User2", ""));
            def = hive->ReadBoolean("Default", true);
        }
        LoadDefaultTitles();
        // Blocking signals keeps the toggled handler from overwriting User1/User2 with whatever
        // the edits held and from emitting Changed. ApplyCheck then fills the edits itself.
        const QSignalBlocker block(PrintPrevTitle1->DefaultChk);
        PrintPrevTitle1->DefaultChk->setChecked(def);
        PrintPrevTitle1->ApplyCheck();
    }
    KAVREL_WRAP("TBasePrintPreview.LoadVars_Standard")
    TPrintPreviewBaseForm::LoadVars_Standard();
}

void TBasePrintPreview::SaveVars_Standard() {
    // The base settings (mode, project number, comments) are written first and applied with their
    // own UpdateChanges.
    TPrintPreviewBaseForm::SaveVars_Standard();
    try {
        // With the check on, the edits show the defaults, so the user titles stored when it was
        // switched on are the ones written.
        if (!PrintPrevTitle1->DefaultChk->isChecked())
            PrintPrevTitle1->KeepUserTitles();
        THiveHandle hive = HiveFactory().GetHiveInstanceByName(SettingsFile());
        const std::string key = hive->MakeKeyPath({kVarsKey, "Title"});
        hive->DeleteKey(key);
        hive->CreateKey(key);
        if (hive->OpenKey(key)) {
            hive->WriteString("User1", PrintPrevTitle1->User1.toStdString());
            hive->WriteString("User2", PrintPrevTitle1->User2.toStdString());
            hive->WriteBoolean("Default", PrintPrevTitle1->DefaultChk->isChecked());
        }
        hive->UpdateChanges();
    }
    KAVREL_WRAP("TBasePrintPreview.SaveVars_Standard")
}

void TBasePrintPreview::FillPrintFields_Standard() {
    try {
        // fOptions takes the date, titles, comment paragraphs and project number from the
        // controls; the base call that follows adds the margin label.
        fOptions.Date = PrintDate();
        fOptions.Title1 = PrintPrevTitle1->Title1();
        fOptions.Title2 = PrintPrevTitle1->Title2();
        fOptions.Comments = CommentParagraphs(printPrevInfo1->mmoComments->toPlainText());
        fOptions.ProjectNumber = printPrevInfo1->edtProjNum->text();
    }
    KAVREL_WRAP("TBasePrintPreview.FillPrintFields_Standard")
    TPrintPreviewBaseForm::FillPrintFields_Standard();
}

void TBasePrintPreview::BlankFields_Standard() {
    // The defaults are emptied until LoadDefaultTitles sets them on the next LoadVars.
    PrintPrevTitle1->Default1.clear();
    PrintPrevTitle1->Default2.clear();
    TPrintPreviewBaseForm::BlankFields_Standard();
}

void TBasePrintPreview::LoadOptions_Standard() {
    // The margin is set from the spin box before the stored preferences are loaded.
    TPrintPreviewBaseForm::LoadOptions_Standard();
    try {
        LoadPrintPreferences(fOptions, RainMode(), PagePortrait);
        fBoxFonts[0] = fOptions.BoxFonts;
        TWindRosePageOptions landscape;
        // A separate options object is loaded for landscape only for its fonts; fBoxFonts[0] is
        // portrait and [1] landscape.
        LoadPrintPreferences(landscape, RainMode(), pageLandScape);
        fBoxFonts[1] = landscape.BoxFonts;
    }
    KAVREL_WRAP("TBasePrintPreview.LoadOptions_Standard")
}

void TBasePrintPreview::AddOptionPages(TOptionsClassList& aList) {
    // The rain mode is captured when the list is built, so pages made later keep that mode. The
    // base list of fOptClasses is not used.
    const bool rain = RainMode();
    aList.Add({"TkvrSVPrintOptions1", [rain] { return std::make_unique<TkvrSVPrintOptions1>(rain); }});
    aList.Add({"TkvrSVPrintOptions2", [rain] { return std::make_unique<TkvrSVPrintOptions2>(rain); }});
    aList.Add({"TSVPrintOptions3", [] { return std::make_unique<TSVPrintOptions3>(); }});
    aList.Add({"TLogoOptionsPref", [] { return std::make_unique<TLogoOptionsPref>(); }});
}

void TBasePrintPreview::LoadDefaultTitles() {
    // The first default title is the project name exactly as SetProjectFile received it; the
    // second is empty.
    PrintPrevTitle1->Default1 = Q(prjFileName);
    PrintPrevTitle1->Default2.clear();
}
