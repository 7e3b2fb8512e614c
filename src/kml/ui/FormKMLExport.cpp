/*
 * Builds the KML export dialog: a tree of option pages on the left and the frame of the chosen
 * page on the right. Each page object creates its frame only when shown, fills it with SetData,
 * and copies it back with GetData when hidden or on export. Pages load from and save to the user
 * settings hive. The first page, TKMLExportOptions, gets the exporter, project name and broker,
 * asks the broker for a coordinate converter, and lists the layers that can be exported. On
 * Export, every page is saved, then asked whether export may go on, and then the options frame
 * runs the exporter.
 */
#include "kml/ui/FormKMLExport.h"

#include "widgets/MessageBoxes.h"
#include "services/AppPath.h"
#include "services/dataHive.h"
#include "services/ui/ManualHelp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A function-local static, so every form shares one hook. While the hook is empty,
// CheckLayersAndShowModal falls back to exec().
TFormKMLExport::TShowHook& ShowHook() {
    static TFormKMLExport::TShowHook hook;
    return hook;
}

// Opens a key of the user settings for reading; false when it is not there.
bool OpenForRead(TDataHive& hive, const char* key) {
    // Returns OpenKey's result, so callers can fall back to defaults when the key is missing.
    return hive.OpenKey(hive.MakeKeyPath({key}));
}

// The key is created first so that OpenKey finds it even on first use. OpenKey's result is not
// checked here.
void OpenForWrite(TDataHive& hive, const char* key) {
    const std::string path = hive.MakeKeyPath({key});
    hive.CreateKey(path);
    hive.OpenKey(path);
}

// Numbers as the user's locale writes them, "0.##", without group separators (they would not read back).
QString Number(double v) {
    // Trailing zeros are trimmed only when a decimal point is present. 3.50 gives "3.5", 12.00
    // gives "12", and 100 stays "100" instead of losing its zeros. 1234.5 gives "1234.5" rather
    // than "1,234.5".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(v, 'f', 2);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// Parsing tries the user's locale first, then the C locale, so "1.5" still reads in a locale that
// uses a comma. Empty text, unparseable text, infinity and NaN all give 0.
double ReadNumber(const QLineEdit* e) {
    bool ok = false;
    double v = QLocale().toDouble(e->text().trimmed(), &ok);
    if (!ok)
        v = e->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

// The program has one opener, so that the window and every dialog answer to the same hook.
void SetOpenUrlHook(TOpenUrlHook aHook) {
    // Whatever hook is set here also serves OpenLocalUrl below.
    SetDesktopOpenHook(std::move(aHook));
}

// Callers treat false as "could not be opened" and show a message with the path.
bool OpenLocalUrl(const QUrl& aUrl) {
    return OpenDesktopUrl(aUrl);
}

// ---- pages ----

TKMLExportOptionBase::~TKMLExportOptionBase() {
    // If the frame is still alive when the page goes, it is deleted here; deleting a null pointer
    // does nothing.
    delete fFrame.data();
}

// The frame is created and filled only once. Later calls return the same widget, so anything typed
// into it since then is kept.
QWidget* TKMLExportOptionBase::ShowFrame(QWidget* aParent) {
    if (!fFrame) {
        fFrame = CreateFrame(aParent);
        SetData();
    }
    return fFrame;
}

// With no frame there is nothing to keep. A failed Validate leaves the frame up and returns false,
// which makes SelectOption refuse to switch pages. On success the values are copied out before the
// frame is destroyed. The next ShowFrame builds a fresh frame and refills it from the page.
bool TKMLExportOptionBase::HideFrame() {
    if (!fFrame)
        return true;
    if (!Validate())
        return false;
    GetData();
    delete fFrame.data();
    return true;
}

// Copies the frame into the page without destroying it. btnOkClick calls this just before Save.
void TKMLExportOptionBase::CopyBack() {
    if (fFrame)
        GetData();
}

// The launch flag is reset to its default before reading. If the key is missing, the launch flag
// stays true and fPathKML keeps whatever value it had.
void TKMLExportOptions::Load() {
    fLaunchGoogleEarth = true;
    THiveHandle hive = GetUserHive();
    if (OpenForRead(*hive, "ExportOptions")) {
        fPathKML = hive->ReadString("Kml_Path", "");
        fLaunchGoogleEarth = hive->ReadBoolean("Launch_Auto", true);
    }
}

// Only the folder and the launch flag are written. The unchecked layer names stay in the object.
void TKMLExportOptions::Save() {
    THiveHandle hive = GetUserHive();
    OpenForWrite(*hive, "ExportOptions");
    hive->WriteString("Kml_Path", fPathKML);
    hive->WriteBoolean("Launch_Auto", fLaunchGoogleEarth);
    hive->UpdateChanges();
}

// Relies on fFrame having been made by CreateFrame below. It is null while no frame exists.
TKMLExportOptionsFram* TKMLExportOptions::OptionsFrame() const {
    return static_cast<TKMLExportOptionsFram*>(fFrame.data());
}

QWidget* TKMLExportOptions::CreateFrame(QWidget* aParent) {
    return new TKMLExportOptionsFram(aParent);
}

void TKMLExportOptions::SetData() {
    OptionsFrame()->SetData(*this);
}

void TKMLExportOptions::GetData() {
    OptionsFrame()->GetData(*this);
}

// Returning false makes btnOkClick show this page instead of exporting. A location counts as set
// only when both Lat and Long values are in the hive.
bool TKMLExportRosePlotLocationOptions::CheckCanExport(QWidget* aParent) {
    THiveHandle hive = GetUserHive();
    if (!OpenForRead(*hive, kRosePlotLocationKey) || !hive->ValueExists("Lat") ||
        !hive->ValueExists("Long")) {
        ShowMessage(aParent, QMessageBox::Critical,
                    QStringLiteral("Please specify Rose Plot Location prior to export."));
        return false;
    }
    // 0, 0 is what the location page shows when it knows no position: a rose there is asked about, never
    // exported silently.
    const bool atZero = hive->ReadFloat("Lat", 0) == 0 && hive->ReadFloat("Long", 0) == 0;
    // The LocModified flag is deleted once read, so the user is asked about a change only once.
    // Answering Yes means they want to review the location, so the export stops.
    if (hive->ValueExists("LocModified")) {
        const bool modified = hive->ReadBoolean("LocModified", false);
        hive->DeleteValue("LocModified");
        hive->UpdateChanges();
        if (modified &&
            ShowMessage(aParent, QMessageBox::Question,
                        QStringLiteral("The Location Information of your Rose Plot has changed. Review Location "
                                       "Information?"),
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            return false;
    }
    // At 0, 0 the export goes on only when the user answers Yes.
    if (!atZero)
        return true;
    return ShowMessage(aParent, QMessageBox::Question,
                       QStringLiteral("The Rose Plot Location is latitude 0, longitude 0, in the sea off West "
                                      "Africa.\n\nExport the wind rose there?"),
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TKMLExportRosePlotLocation* TKMLExportRosePlotLocationOptions::LocationFrame() const {
    return static_cast<TKMLExportRosePlotLocation*>(fFrame.data());
}

QWidget* TKMLExportRosePlotLocationOptions::CreateFrame(QWidget* aParent) {
    return new TKMLExportRosePlotLocation(aParent);
}

// The location page keeps no values of its own. Its frame reads from and writes to the hive
// directly.
void TKMLExportRosePlotLocationOptions::SetData() {
    LocationFrame()->SetData();
}

void TKMLExportRosePlotLocationOptions::GetData() {
    LocationFrame()->GetData();
}

TKMLExportRosePlotStyle* TKMLExportRosePlotStyleOptions::StyleFrame() const {
    return static_cast<TKMLExportRosePlotStyle*>(fFrame.data());
}

QWidget* TKMLExportRosePlotStyleOptions::CreateFrame(QWidget* aParent) {
    return new TKMLExportRosePlotStyle(aParent);
}

void TKMLExportRosePlotStyleOptions::SetData() {
    StyleFrame()->SetData();
}

void TKMLExportRosePlotStyleOptions::GetData() {
    StyleFrame()->GetData();
}

// Factories rather than pages, so each dialog builds fresh page objects. The list order becomes
// the order after the options page that Prepare puts first.
std::vector<TKMLPageFactory> RosePlotOptionPages() {
    return {[] { return std::make_unique<TKMLExportRosePlotLocationOptions>(); },
            [] { return std::make_unique<TKMLExportRosePlotStyleOptions>(); }};
}

// ---- export options frame ----

TKMLExportOptionsFram::TKMLExportOptionsFram(QWidget* parent) : QWidget(parent) {
    // The group box sits inside a margin-less outer layout so the frame fills the holder panel of
    // the dialog.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral(" Export Options "));
    outer->addWidget(group);
    auto* layout = new QVBoxLayout(group);
    chkLaunch = new QCheckBox(QStringLiteral("Launch Google Earth Automatically"));
    chkLaunch->setChecked(true);
    layout->addWidget(chkLaunch);
    layout->addWidget(new QLabel(QStringLiteral("Folder To Save KML Files:")));
    auto* folderRow = new QHBoxLayout;
    pnlFolder = new QLabel;
    pnlFolder->setFrameShape(QFrame::StyledPanel);
    pnlFolder->setMinimumHeight(22);
    pnlFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    folderRow->addWidget(pnlFolder, 1);
    // The lambda captures folderRow by reference, so it is only valid inside this constructor.
    const auto tool = [&](const QString& text, const QString& hint) {
        auto* b = new QToolButton;
        b->setText(text);
        b->setToolTip(hint);
        folderRow->addWidget(b);
        return b;
    };
    QToolButton* btnDefault = tool(QStringLiteral("Default"), QStringLiteral("Get Default Folder"));
    QToolButton* btnSelect = tool(QStringLiteral("..."), QStringLiteral("Select Folder"));
    QToolButton* btnBrowse = tool(QStringLiteral("Open"), QStringLiteral("Open Browser"));
    layout->addLayout(folderRow);
    layout->addWidget(new QLabel(QStringLiteral("Layers to Export:")));
    auto* layerRow = new QHBoxLayout;
    lstLayers = new QListWidget;
    layerRow->addWidget(lstLayers, 1);
    auto* checks = new QVBoxLayout;
    // The slot is taken as a template parameter, so each button connects straight to its lambda.
    const auto small = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, slot);
        checks->addWidget(b);
    };
    small(QStringLiteral("Check selected"), [this] { CheckSelected(true); });
    small(QStringLiteral("Uncheck selected"), [this] { CheckSelected(false); });
    small(QStringLiteral("Check All"), [this] { CheckAll(true); });
    small(QStringLiteral("Uncheck All"), [this] { CheckAll(false); });
    small(QStringLiteral("Switch Selection"), [this] { SwitchSelection(); });
    checks->addStretch(1);
    layerRow->addLayout(checks);
    layout->addLayout(layerRow, 1);

    // The context menu offers the same actions as the buttons beside the list.
    lstLayers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstLayers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction(QStringLiteral("Check"), this, [this] { CheckSelected(true); });
        menu.addAction(QStringLiteral("Uncheck"), this, [this] { CheckSelected(false); });
        menu.addAction(QStringLiteral("Check All"), this, [this] { CheckAll(true); });
        menu.addAction(QStringLiteral("Uncheck All"), this, [this] { CheckAll(false); });
        menu.addAction(QStringLiteral("Switch Selection"), this, [this] { SwitchSelection(); });
        menu.exec(lstLayers->viewport()->mapToGlobal(p));
    });
    // fDefaultFolder is empty until CheckLayersAndShowModal has run; clicking Default before then
    // sets an empty folder.
    connect(btnDefault, &QToolButton::clicked, this, [this] { SetFolder(fDefaultFolder); });
    connect(btnSelect, &QToolButton::clicked, this, &TKMLExportOptionsFram::SelectFolderClick);
    connect(btnBrowse, &QToolButton::clicked, this, &TKMLExportOptionsFram::OpenBrowserClick);
}

// If the exporter still points at the converter this frame owns, that pointer is cleared before
// the converter is freed with the frame.
TKMLExportOptionsFram::~TKMLExportOptionsFram() {
    if (rExporter && fCoordinateConvertor && rExporter->fCoordConverter == fCoordinateConvertor.get())
        rExporter->SetCoordConverter(nullptr);
}

// Called by SelectOption every time this frame is shown, after SetData. If the broker request
// fails or returns nothing, the converter obtained earlier is kept.
void TKMLExportOptionsFram::CheckLayersAndShowModal(TKMLExporter_Link* anExporter,
                                                    const std::string& aPrjName, TObjectRequestor* aBroker) {
    try {
        rExporter = anExporter;
        fPrjName = aPrjName;
        rBroker = aBroker;
        if (rBroker) {
            TKMLCoordinateConverterRequest request;
            request.msg_src = this;
            rBroker->RequestObject(request);
            if (!request.fIsFailed && request.fCoordinateConverter)
                fCoordinateConvertor = std::move(request.fCoordinateConverter);
        }
        fDefaultFolder.clear();
        // The default folder is the project path with a .kml extension, so "C:/data/site.prj"
        // gives the folder "C:/data/site.kml". The folder is created if needed. A project name
        // holding '#' gets no default, and so does one whose folder cannot be made.
        if (!fPrjName.empty() && fPrjName.find('#') == std::string::npos) {
            fDefaultFolder = fs::path(fPrjName).replace_extension(".kml").string();
            std::error_code ec;
            fs::create_directories(fDefaultFolder, ec);
            if (!fs::is_directory(fDefaultFolder, ec))
                fDefaultFolder.clear();
        }
        // For "C:/data/site.kml" the base is "C:/data/". The label shows folders under the base
        // relative to it, and Folder() adds the base back.
        fBaseFolder =
            fDefaultFolder.empty() ? std::string() : fs::path(fDefaultFolder).parent_path().string() + "/";
        // The first show uses the saved folder, or the default if none was saved. Later shows keep
        // the current folder but set it again so it is redrawn against the new base.
        if (fFolder.empty())
            SetFolder(!fSavedFolder.empty() ? fSavedFolder : fDefaultFolder);
        else
            SetFolder(fFolder); // shown relative to the base once the base is known
        SetExportLayers();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "CheckLayersAndShowModal");
    }
}

// The exporter's items are sorted first. Each row stores its item's index in the sorted list, and
// ExportToKML uses that index to map checks back. Layers named in fUncheckedLayers start unchecked
// and the rest start checked. The match is by display name, so layers with the same name share a
// state.
void TKMLExportOptionsFram::SetExportLayers() {
    lstLayers->clear();
    if (!rExporter)
        return;
    rExporter->fItems.Sort();
    for (int i = 0; i < rExporter->fItems.GetCount(); ++i) {
        TKMLExporter_Base& item = rExporter->fItems.GetItem(i);
        if (!item.GetExportable())
            continue;
        auto* row = new QListWidgetItem(Q(item.GetDisplayName()), lstLayers);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        const bool unchecked = std::find(fUncheckedLayers.begin(), fUncheckedLayers.end(),
                                         item.GetDisplayName()) != fUncheckedLayers.end();
        row->setCheckState(unchecked ? Qt::Unchecked : Qt::Checked);
        row->setData(Qt::UserRole, i);
    }
    if (lstLayers->count() == 0)
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("There are no layers that can be exported to Google Earth."));
}

// A path holding '#' is refused and fFolder stays as it was. An empty path is accepted.
bool TKMLExportOptionsFram::SetFolder(const std::string& aFolder) {
    if (aFolder.find('#') != std::string::npos) {
        ShowMessage(
            this, QMessageBox::Critical,
            QStringLiteral("The folder cannot contain the # character.\nPlease select another folder."));
        return false;
    }
    fFolder = aFolder;
    pnlFolder->setText(FolderText());
    pnlFolder->setToolTip(Q(fFolder));
    return true;
}

// The match ignores case. With base "C:/data/", the folder "c:/Data/site.kml" is shown as
// "site.kml".
QString TKMLExportOptionsFram::FolderText() const {
    const QString folder = Q(fFolder);
    const QString base = Q(fBaseFolder);
    if (!base.isEmpty() && folder.startsWith(base, Qt::CaseInsensitive))
        return folder.mid(base.size());
    return folder;
}

// The result comes from the label text, not from fFolder. Surrounding quotes are removed and a
// relative text is joined to the base. For example, "site.kml" with base "C:/data/" gives
// "C:/data/site.kml", and "/site.kml" gives the same.
std::string TKMLExportOptionsFram::Folder() const {
    QString text = pnlFolder->text().trimmed();
    if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() >= 2)
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return {};
    // Shown relative to the base folder: made whole again.
    if (!QDir::isAbsolutePath(text) && !fBaseFolder.empty())
        return fBaseFolder + (text.startsWith(QLatin1Char('/')) ? text.mid(1) : text).toStdString();
    return text.toStdString();
}

// Acts only on the current row, not on every selected row.
void TKMLExportOptionsFram::CheckSelected(bool aCheck) {
    if (QListWidgetItem* item = lstLayers->currentItem())
        item->setCheckState(aCheck ? Qt::Checked : Qt::Unchecked);
}

void TKMLExportOptionsFram::CheckAll(bool aCheck) {
    for (int i = 0; i < lstLayers->count(); ++i)
        lstLayers->item(i)->setCheckState(aCheck ? Qt::Checked : Qt::Unchecked);
}

void TKMLExportOptionsFram::SwitchSelection() {
    for (int i = 0; i < lstLayers->count(); ++i) {
        QListWidgetItem* item = lstLayers->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// The dialog opens at the current folder, or at the Documents folder when none is set. Cancelling
// changes nothing. A chosen folder that cannot be made into a directory sets an empty folder.
void TKMLExportOptionsFram::SelectFolderClick() {
    QString start = Q(Folder());
    if (start.isEmpty())
        start = Q(AppName().DocumentsFolder());
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select Folder for Output KML Files"), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    std::error_code ec;
    fs::create_directories(chosen.toStdString(), ec);
    SetFolder(fs::is_directory(chosen.toStdString(), ec) ? chosen.toStdString() : std::string());
}

// An empty folder, a path that is not a directory, and a failed open all show the same message.
void TKMLExportOptionsFram::OpenBrowserClick() {
    const std::string folder = Folder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec) || !OpenLocalUrl(QUrl::fromLocalFile(Q(folder))))
        ShowMessage(this, QMessageBox::Information,
                    QStringLiteral("The folder cannot be opened:\n") + Q(folder));
}

// Only fields are filled here. The saved folder and the unchecked names take effect when
// CheckLayersAndShowModal runs, which SelectOption calls after ShowFrame.
void TKMLExportOptionsFram::SetData(const TKMLExportOptionsBase& aOptions) {
    fSavedFolder = aOptions.fPathKML;
    chkLaunch->setChecked(aOptions.fLaunchGoogleEarth);
    fUncheckedLayers = aOptions.fUncheckedLayers;
}

// Only the names of unchecked layers are stored, so a layer that is new on the next run starts
// checked.
void TKMLExportOptionsFram::GetData(TKMLExportOptionsBase& aOptions) const {
    aOptions.fPathKML = Folder();
    aOptions.fLaunchGoogleEarth = chkLaunch->isChecked();
    aOptions.fUncheckedLayers.clear();
    for (int i = 0; i < lstLayers->count(); ++i)
        if (lstLayers->item(i)->checkState() != Qt::Checked)
            aOptions.fUncheckedLayers.push_back(lstLayers->item(i)->text().toStdString());
}

// The exporter's name is the program name, plus the project's file name when fIncludeEXEInDesc is
// set. Without a converter the method returns before anything is written. create_directories is
// called here without an error code, so a failure throws. That exception is rethrown as a trace,
// and the Export button shows it.
void TKMLExportOptionsFram::ExportToKML() {
    try {
        if (!rExporter)
            return;
        rExporter->fName = kAppDisplayName;
        if (fIncludeEXEInDesc && !fPrjName.empty())
            rExporter->fName += " - " + fs::path(fPrjName).filename().string();
        if (!fCoordinateConvertor)
            return; // nothing can be placed on the globe without it
        const std::string folder = Folder();
        rExporter->SetCoordConverter(fCoordinateConvertor.get());
        fs::create_directories(folder);
        rExporter->SetOutputDir(folder);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every exit from the try block, including when
        // Execute throws.
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Each row's stored index picks the item in the sorted list, and its check state becomes
        // that item's fActive flag.
        for (int i = 0; i < lstLayers->count(); ++i) {
            QListWidgetItem* row = lstLayers->item(i);
            rExporter->fItems.GetItem(row->data(Qt::UserRole).toInt()).fActive =
                row->checkState() == Qt::Checked;
        }
        rExporter->Execute();
        // The file named kKmlExportsFileName inside the output folder is opened with the desktop's
        // handler.
        if (chkLaunch->isChecked()) {
            const QString file = Q((fs::path(folder) / kKmlExportsFileName).string());
            // The export is done either way: say where it is, so it can be opened by hand.
            if (!OpenLocalUrl(QUrl::fromLocalFile(file)))
                ShowMessage(this, QMessageBox::Information,
                            QStringLiteral("Google Earth could not be launched.\nPlease verify that Google "
                                           "Earth is installed.\n\nThe export was written to:\n") +
                                file);
        }
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "ExportToKML");
    }
}

// ---- location frame ----

TKMLExportRosePlotLocation::TKMLExportRosePlotLocation(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral(" Rose Plot Location "));
    outer->addWidget(group);
    outer->addStretch(1);
    auto* grid = new QGridLayout(group);
    // The two modes are exclusive through the button group. The mode decides which fields are
    // editable and which side is computed from the other.
    rbLatLong = new QRadioButton(QStringLiteral(" Latitude and Longitude (Center)"));
    rbUTM = new QRadioButton(QStringLiteral(" UTM Coordinates (Center) "));
    auto* modes = new QButtonGroup(this);
    modes->addButton(rbLatLong);
    modes->addButton(rbUTM);
    // A number box accepts only double values, in the locale's format.
    const auto numberBox = [this] {
        auto* e = new QLineEdit;
        e->setValidator(new QDoubleValidator(e));
        return e;
    };
    edtLat = numberBox();
    edtLong = numberBox();
    edtX = numberBox();
    edtY = numberBox();
    edtLat->setToolTip(QStringLiteral("Decimal degrees, north positive"));
    edtLong->setToolTip(QStringLiteral("Decimal degrees, east positive"));
    cbZone = new QComboBox;
    // Item index = zone − 1, so zone 30 is index 29.
    for (int z = 1; z <= 60; ++z)
        cbZone->addItem(QString::number(z));
    rbNorth = new QRadioButton(QStringLiteral("N"));
    rbSouth = new QRadioButton(QStringLiteral("S"));
    auto* hemispheres = new QButtonGroup(this);
    hemispheres->addButton(rbNorth);
    hemispheres->addButton(rbSouth);
    int row = 0;
    grid->addWidget(rbLatLong, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Lat:")), row, 0);
    grid->addWidget(edtLat, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Long:")), row, 0);
    grid->addWidget(edtLong, row++, 1);
    grid->addWidget(rbUTM, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("X: ")), row, 0);
    grid->addWidget(edtX, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Y: ")), row, 0);
    grid->addWidget(edtY, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("[m]")), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("UTM Zone: ")), row, 0);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(cbZone);
    zoneRow->addWidget(rbNorth);
    zoneRow->addWidget(rbSouth);
    zoneRow->addStretch(1);
    grid->addLayout(zoneRow, row++, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    // toggled fires on both check and uncheck; the recompute runs only when lat/long mode is
    // turned on and the page is not loading.
    connect(rbLatLong, &QRadioButton::toggled, this, [this] {
        EnableControls();
        if (!fLoading && rbLatLong->isChecked())
            CalcUTMFromLatLong();
    });
    // textEdited fires only for user typing, not for setText, so filling the fields from code does
    // not start a conversion.
    connect(edtLat, &QLineEdit::textEdited, this, [this] { CalcUTMFromLatLong(); });
    connect(edtLong, &QLineEdit::textEdited, this, [this] { CalcUTMFromLatLong(); });
    connect(edtX, &QLineEdit::editingFinished, this, [this] { CalcLatLongFromUTM(); });
    connect(edtY, &QLineEdit::editingFinished, this, [this] { CalcLatLongFromUTM(); });
    // setCurrentIndex also emits this signal. CalcLatLongFromUTM ignores it while fLoading is set
    // and while in lat/long mode.
    connect(cbZone, &QComboBox::currentIndexChanged, this, [this] { CalcLatLongFromUTM(); });
    connect(rbNorth, &QRadioButton::clicked, this, [this] { CalcLatLongFromUTM(); });
    connect(rbSouth, &QRadioButton::clicked, this, [this] { CalcLatLongFromUTM(); });
}

// Only the fields of the active mode can be edited.
void TKMLExportRosePlotLocation::EnableControls() {
    const bool latLong = rbLatLong->isChecked();
    edtLat->setEnabled(latLong);
    edtLong->setEnabled(latLong);
    for (QWidget* w : std::initializer_list<QWidget*>{edtX, edtY, cbZone, rbNorth, rbSouth})
        w->setEnabled(!latLong);
}

// fLoading keeps the signal handlers quiet while fields are filled. A zone is read as its absolute
// value: −33 shows as 33, and anything outside 1..60 shows as 30. Once loading ends, one
// conversion from the active mode makes the other side match.
void TKMLExportRosePlotLocation::SetData() {
    fLoading = true;
    THiveHandle hive = GetUserHive();
    if (OpenForRead(*hive, kRosePlotLocationKey)) {
        (hive->ReadBoolean("LatLongCoordinates", true) ? rbLatLong : rbUTM)->setChecked(true);
        edtX->setText(Number(hive->ReadFloat("UTMX", 0)));
        edtY->setText(Number(hive->ReadFloat("UTMY", 0)));
        edtLat->setText(QLocale().toString(hive->ReadFloat("Lat", 0), 'g', 10));
        edtLong->setText(QLocale().toString(hive->ReadFloat("Long", 0), 'g', 10));
        const int zone = std::abs(hive->ReadInteger("UMTZone", 30));
        cbZone->setCurrentIndex(zone >= 1 && zone <= 60 ? zone - 1 : 29);
        (hive->ReadBoolean("UMTNorth", true) ? rbNorth : rbSouth)->setChecked(true);
    } else {
        rbLatLong->setChecked(true);
        for (QLineEdit* e : {edtX, edtY, edtLat, edtLong})
            e->setText(QStringLiteral("0"));
        cbZone->setCurrentIndex(29);
        rbNorth->setChecked(true);
    }
    EnableControls();
    fLoading = false;
    if (rbLatLong->isChecked())
        CalcUTMFromLatLong();
    else
        CalcLatLongFromUTM();
}

// Both coordinate sets are written, along with the mode, so the page reopens exactly as it was
// left.
void TKMLExportRosePlotLocation::GetData() const {
    THiveHandle hive = GetUserHive();
    OpenForWrite(*hive, kRosePlotLocationKey);
    hive->WriteBoolean("LatLongCoordinates", rbLatLong->isChecked());
    hive->WriteFloat("UTMX", UTMX(), wffGeneral, 15, 7);
    hive->WriteFloat("UTMY", UTMY(), wffGeneral, 15, 7);
    hive->WriteFloat("Lat", Latitude(), wffGeneral, 15, 7);
    hive->WriteFloat("Long", Longitude(), wffGeneral, 15, 7);
    hive->WriteInteger("UMTZone", Zone());
    hive->WriteBoolean("UMTNorth", North());
    hive->UpdateChanges();
}

void TKMLExportRosePlotLocation::SetLatLongMode(bool aLatLong) {
    (aLatLong ? rbLatLong : rbUTM)->setChecked(true);
}

bool TKMLExportRosePlotLocation::LatLongMode() const {
    return rbLatLong->isChecked();
}

// The UTM fields follow only when lat/long mode is active and the page is not loading.
void TKMLExportRosePlotLocation::SetLatLong(double aLatitude, double aLongitude) {
    edtLat->setText(QLocale().toString(aLatitude, 'g', 10));
    edtLong->setText(QLocale().toString(aLongitude, 'g', 10));
    CalcUTMFromLatLong();
}

double TKMLExportRosePlotLocation::Latitude() const {
    return ReadNumber(edtLat);
}

double TKMLExportRosePlotLocation::Longitude() const {
    return ReadNumber(edtLong);
}

// The previous fLoading is restored, not cleared, so a call made while loading stays quiet. The
// final conversion runs only in UTM mode.
void TKMLExportRosePlotLocation::SetUTM(double aX, double aY, int aZone, bool aNorth) {
    const bool loading = fLoading;
    fLoading = true;
    edtX->setText(Number(aX));
    edtY->setText(Number(aY));
    cbZone->setCurrentIndex(aZone - 1);
    (aNorth ? rbNorth : rbSouth)->setChecked(true);
    fLoading = loading;
    CalcLatLongFromUTM();
}

double TKMLExportRosePlotLocation::UTMX() const {
    return ReadNumber(edtX);
}

double TKMLExportRosePlotLocation::UTMY() const {
    return ReadNumber(edtY);
}

int TKMLExportRosePlotLocation::Zone() const {
    return cbZone->currentIndex() + 1;
}

bool TKMLExportRosePlotLocation::North() const {
    return rbNorth->isChecked();
}

// GeoToUTM gives a signed zone: positive for north, negative for south. For example, −23 selects
// index 22 and S. fLoading is set while the fields are written so the zone change does not convert
// back to lat/long.
void TKMLExportRosePlotLocation::CalcUTMFromLatLong() {
    if (fLoading || !rbLatLong->isChecked())
        return;
    try {
        double x = 0, y = 0;
        int zone = 0;
        if (!GeoToUTM(Latitude(), Longitude(), x, y, zone))
            return; // a position off the globe changes nothing
        fLoading = true;
        edtX->setText(Number(x));
        edtY->setText(Number(y));
        cbZone->setCurrentIndex(std::abs(zone) - 1);
        (zone > 0 ? rbNorth : rbSouth)->setChecked(true);
        fLoading = false;
    } catch (const std::exception& e) {
        fLoading = false;
        throw EStackTrace::CreateMethodTrace(e, *this, "CalcUTMFromLatLong");
    }
}

// The converter takes a signed zone; zone 33 with S selected gives −33. It returns longitude in x
// and latitude in y.
void TKMLExportRosePlotLocation::CalcLatLongFromUTM() {
    if (fLoading || rbLatLong->isChecked())
        return;
    double lat = 0, lon = 0;
    try {
        TKMLCoordinateConverter_UTM converter(North() ? Zone() : -Zone());
        const point3d p = converter.Convert(point3d{UTMX(), UTMY(), 0});
        lon = p.x;
        lat = p.y;
    } catch (const std::exception&) {
        // If the conversion fails, the location shows 0, 0, which CheckCanExport then asks about.
        lat = lon = 0; // a point that does not convert shows 0, 0
    }
    edtLat->setText(QLocale().toString(lat, 'g', 10));
    edtLong->setText(QLocale().toString(lon, 'g', 10));
}

// ---- style frame ----

namespace {

// Metres per unit for each length unit. Entry 2, Meters, is the default everywhere below.
const struct {
    const char* Name;
    double Metres;
} kLengthUnits[] = {{"US Survey Feet", 0.3048006096},
                    {"Feet", 0.3048},
                    {"Meters", 1},
                    {"Kilometers", 1000},
                    {"Miles", 1609.265},
                    {"British Yard", 0.9144},
                    {"Inch", 0.0254000508},
                    {"Centimeter", 0.01}};

} // namespace

// An unknown unit name counts as metres.
double MetresPerLengthUnit(const QString& aUnitName) {
    for (const auto& u : kLengthUnits)
        if (aUnitName == QLatin1String(u.Name))
            return u.Metres;
    return 1;
}

// The editor accepts values from 0 to 1e9 with up to 6 decimals. fMetres is the stored value and
// the text is only a view of it. For example, 1000 m shown in Feet becomes 1000 / 0.3048 =
// 3280.84.
TLengthEdit::TLengthEdit(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    edtValue = new QLineEdit;
    edtValue->setValidator(new QDoubleValidator(0, 1e9, 6, edtValue));
    cbUnit = new QComboBox;
    for (const auto& u : kLengthUnits)
        cbUnit->addItem(QString::fromLatin1(u.Name));
    cbUnit->setCurrentIndex(2);
    row->addWidget(edtValue, 1);
    row->addWidget(cbUnit);
    // The value stays in metres; another unit only shows it differently.
    connect(cbUnit, &QComboBox::currentIndexChanged, this, [this] { ShowValue(); });
    connect(edtValue, &QLineEdit::textEdited, this,
            [this] { fMetres = ReadNumber(edtValue) * MetresPerLengthUnit(cbUnit->currentText()); });
}

// The text is redrawn in the current unit, rounded by Number to two decimals.
void TLengthEdit::SetMetres(double aMetres) {
    fMetres = aMetres;
    ShowValue();
}

double TLengthEdit::Metres() const {
    return fMetres;
}

// A name not in the list selects Meters. The stored metres are kept and only shown again in the
// new unit.
void TLengthEdit::SetUnitName(const QString& aName) {
    const int index = cbUnit->findText(aName);
    cbUnit->setCurrentIndex(index >= 0 ? index : 2);
    ShowValue();
}

QString TLengthEdit::UnitName() const {
    return cbUnit->currentText();
}

// Number rounds to two decimals, but that rounding affects only the text; fMetres is not changed
// by it.
void TLengthEdit::ShowValue() {
    edtValue->setText(Number(fMetres / MetresPerLengthUnit(cbUnit->currentText())));
}

TKMLExportRosePlotStyle::TKMLExportRosePlotStyle(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral(" Rose Plot Style "));
    outer->addWidget(group);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(group);
    auto* fill = new QGroupBox(QStringLiteral(" Fill "));
    auto* fillRow = new QHBoxLayout(fill);
    seOpacity = new QSpinBox;
    seOpacity->setRange(0, 100);
    fillRow->addWidget(new QLabel(QStringLiteral("Opacity: ")));
    fillRow->addWidget(seOpacity);
    fillRow->addWidget(new QLabel(QStringLiteral("%")));
    fillRow->addStretch(1);
    layout->addWidget(fill);
    auto* border = new QGroupBox;
    auto* borderRow = new QHBoxLayout(border);
    chkBorder = new QCheckBox(QStringLiteral("Border Lines"));
    seThickness = new QSpinBox;
    seThickness->setRange(0, 10);
    borderRow->addWidget(chkBorder);
    borderRow->addWidget(new QLabel(QStringLiteral("Thickness")));
    borderRow->addWidget(seThickness);
    borderRow->addWidget(new QLabel(QStringLiteral("[pixels]")));
    borderRow->addStretch(1);
    layout->addWidget(border);
    auto* size = new QGroupBox(QStringLiteral(" Rose Plot Size "));
    auto* sizeGrid = new QGridLayout(size);
    edtRadius = new TLengthEdit;
    edtHeight = new TLengthEdit;
    rbFlat = new QRadioButton(QStringLiteral("Flat"));
    rbExtruded = new QRadioButton(QStringLiteral("Extruded"));
    sizeGrid->addWidget(new QLabel(QStringLiteral("Max Radius: ")), 0, 0);
    sizeGrid->addWidget(edtRadius, 0, 1);
    sizeGrid->addWidget(rbFlat, 1, 0);
    sizeGrid->addWidget(rbExtruded, 2, 0);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Height: ")), 3, 0);
    sizeGrid->addWidget(edtHeight, 3, 1);
    layout->addWidget(size);
    auto* btnDefault = new QPushButton(QStringLiteral("Default"));
    layout->addWidget(btnDefault, 0, Qt::AlignRight);
    connect(btnDefault, &QPushButton::clicked, this, &TKMLExportRosePlotStyle::DefaultClick);
    // The thickness box follows the border check, and the height box follows the Extruded choice.
    connect(chkBorder, &QCheckBox::toggled, seThickness, &QWidget::setEnabled);
    connect(rbExtruded, &QRadioButton::toggled, edtHeight, &QWidget::setEnabled);
    DefaultClick();
}

// Checking rbFlat emits no toggled signal from rbExtruded when rbExtruded was already unchecked,
// so the height box is disabled here explicitly.
void TKMLExportRosePlotStyle::DefaultClick() {
    chkBorder->setChecked(true);
    seThickness->setValue(1);
    seOpacity->setValue(100);
    rbFlat->setChecked(true);
    edtHeight->setEnabled(false);
    edtRadius->SetMetres(1000);
    edtHeight->SetMetres(10);
}

// When the hive has no style key, the page shows the defaults.
void TKMLExportRosePlotStyle::SetData() {
    THiveHandle hive = GetUserHive();
    if (!OpenForRead(*hive, kRosePlotStyleKey)) {
        DefaultClick();
        return;
    }
    chkBorder->setChecked(hive->ReadBoolean("BorderLines", true));
    seThickness->setValue(hive->ReadInteger("BorderThickness", 1));
    seOpacity->setValue(hive->ReadInteger("Opacity", 100));
    const bool flat = hive->ReadBoolean("Flat", true);
    (flat ? rbFlat : rbExtruded)->setChecked(true);
    // Set directly for the same reason as in DefaultClick: the radio signal may not fire.
    edtHeight->setEnabled(!flat);
    // The unit is set before the value, so the stored metres appear in the stored unit.
    edtRadius->SetUnitName(Q(hive->ReadString("MaxRadiusUnits", "Meters")));
    edtRadius->SetMetres(hive->ReadFloat("MaxRadius", 1000));
    edtHeight->SetUnitName(Q(hive->ReadString("HeightUnits", "Meters")));
    edtHeight->SetMetres(hive->ReadFloat("Height", 10));
}

// Lengths are stored in metres, with the chosen unit kept apart for display only.
void TKMLExportRosePlotStyle::GetData() const {
    THiveHandle hive = GetUserHive();
    OpenForWrite(*hive, kRosePlotStyleKey);
    hive->WriteBoolean("BorderLines", chkBorder->isChecked());
    hive->WriteInteger("BorderThickness", seThickness->value());
    hive->WriteInteger("Opacity", seOpacity->value());
    hive->WriteBoolean("Flat", rbFlat->isChecked());
    hive->WriteFloat("MaxRadius", edtRadius->Metres(), wffGeneral, 15, 7);
    hive->WriteString("MaxRadiusUnits", edtRadius->UnitName().toStdString());
    hive->WriteFloat("Height", edtHeight->Metres(), wffGeneral, 15, 7);
    hive->WriteString("HeightUnits", edtHeight->UnitName().toStdString());
    hive->UpdateChanges();
}

// ---- dialog ----

TBaseFormKMLExport::TBaseFormKMLExport(TObjectRequestor* aBroker, QWidget* parent)
    : QDialog(parent), fAppBroker(aBroker) {
    // Lays out the dialog: the page tree and the frame holder inside a splitter, with Help, Export
    // and Close buttons below.
    setWindowTitle(QStringLiteral("Export To Google Earth"));
    setMinimumSize(400, 200);
    resize(612, 373);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter;
    tvOptions = new QTreeWidget;
    tvOptions->setHeaderHidden(true);
    tvOptions->setRootIsDecorated(false);
    tvOptions->setItemsExpandable(false);
    tvOptions->setMouseTracking(true);
    tvOptions->setMinimumWidth(120);
    // The filter on the tree records the last key, which decides the direction of
    // CurrentItemChanged, and handles jump-by-letter.
    tvOptions->installEventFilter(this);
    pnlFrameHolder = new QWidget;
    auto* holder = new QVBoxLayout(pnlFrameHolder);
    holder->setContentsMargins(4, 0, 0, 0);
    splitter->addWidget(tvOptions);
    splitter->addWidget(pnlFrameHolder);
    splitter->setSizes({175, 437});
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto* buttons = new QHBoxLayout;
    HelpButton1 = new QPushButton(QStringLiteral("&Help"));
    btnOk = new QPushButton(QStringLiteral("&Export"));
    btnCancel = new QPushButton(QStringLiteral("&Close"));
    buttons->addWidget(HelpButton1);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);
    connect(HelpButton1, &QPushButton::clicked, this, [this] {
        if (const QString failed = OpenManual(QStringLiteral("google-earth-export")); !failed.isEmpty())
            ShowMessage(this, QMessageBox::Information, failed);
    });
    // Errors from the export are shown and the dialog stays open. A trace's own message is used
    // when it has one.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        try {
            btnOkClick();
        } catch (const std::exception& e) {
            // The files could not be written: say why and keep the dialog open.
            const auto* trace = dynamic_cast<const EStackTrace*>(&e);
            ShowMessage(
                this, QMessageBox::Critical,
                MessageText(trace && !trace->ErrorMessage().empty() ? trace->ErrorMessage() : e.what()));
        }
    });
    // Close ends the dialog with 2, a code different from both Accepted and Rejected.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(tvOptions, &QTreeWidget::currentItemChanged, this, &TBaseFormKMLExport::CurrentItemChanged);
}

// fNoChanges is set before the pages go, so tree signals fired during destruction are ignored.
TBaseFormKMLExport::~TBaseFormKMLExport() {
    fNoChanges = true;
    fPages.clear();
}

// Each page's Path() gives the chain of captions from the root down to its node. Nodes with the
// same caption at the same level are reused, so pages can share a heading. The page is attached to
// the last node; a page with an empty path is skipped and destroyed. The tree is hidden when there
// is only one page. The first page is shown once setup is complete.
void TBaseFormKMLExport::SetOptions(const std::vector<TKMLPageFactory>& optList) {
    fNoChanges = true;
    tvOptions->clear();
    fPages.clear();
    fCurrent = nullptr;
    for (std::size_t i = 0; i < optList.size(); ++i) {
        try {
            std::unique_ptr<TKMLExportOptionBase> page = optList[i]();
            QTreeWidgetItem* parent = nullptr;
            for (const std::string& name : page->Path()) {
                QTreeWidgetItem* found = nullptr;
                const int count = parent ? parent->childCount() : tvOptions->topLevelItemCount();
                for (int c = 0; c < count && !found; ++c) {
                    QTreeWidgetItem* item = parent ? parent->child(c) : tvOptions->topLevelItem(c);
                    if (item->text(0) == Q(name))
                        found = item;
                }
                if (!found) {
                    found = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvOptions);
                    found->setText(0, Q(name));
                }
                parent = found;
            }
            if (!parent)
                continue;
            // The item holds a raw pointer to the page, which stays valid while fPages owns it.
            parent->setData(0, Qt::UserRole, QVariant::fromValue<void*>(page.get()));
            page->Load();
            fPages.push_back(std::move(page));
        } catch (const std::exception& e) {
            // The index of the failing factory is added to the message.
            throw Exception(std::string(e.what()) + "\nCreateTreeNode Iter : " + std::to_string(i));
        }
    }
    // Group nodes are shown as headings.
    QTreeWidgetItemIterator it(tvOptions);
    for (; *it; ++it) {
        // Nodes without a page are headings: they are shown bold and cannot be selected.
        if (!PageOf(*it)) {
            QFont bold = (*it)->font(0);
            bold.setBold(true);
            (*it)->setFont(0, bold);
            (*it)->setFlags((*it)->flags() & ~Qt::ItemIsSelectable);
        }
    }
    tvOptions->expandAll();
    tvOptions->setVisible(fPages.size() > 1);
    fNoChanges = false;
    if (!fPages.empty())
        SelectOption(fPages.front().get());
    tvOptions->setFocus();
}

// Returns null for heading nodes and for a null item.
TKMLExportOptionBase* TBaseFormKMLExport::PageOf(QTreeWidgetItem* aItem) const {
    return aItem ? static_cast<TKMLExportOptionBase*>(aItem->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TBaseFormKMLExport::ItemOf(const TKMLExportOptionBase* aPage) const {
    for (QTreeWidgetItemIterator it(tvOptions); *it; ++it)
        if (PageOf(*it) == aPage)
            return *it;
    return nullptr;
}

// Showing the page that is already up does nothing. Leaving a page needs its HideFrame to succeed.
// The options frame is set up again each time it is shown, and its layer checks survive through
// the page's saved list.
bool TBaseFormKMLExport::SelectOption(TKMLExportOptionBase* aOptionsBase) {
    if (!aOptionsBase)
        return false;
    if (fCurrent == aOptionsBase && aOptionsBase->Frame())
        return true;
    if (fCurrent && fCurrent != aOptionsBase && !fCurrent->HideFrame())
        return false;
    fCurrent = aOptionsBase;
    QWidget* frame = aOptionsBase->ShowFrame(pnlFrameHolder);
    pnlFrameHolder->layout()->addWidget(frame);
    frame->show();
    if (auto* options = dynamic_cast<TKMLExportOptionsFram*>(frame))
        options->CheckLayersAndShowModal(rExporter, fPrjName, fAppBroker);
    fHelpContext = aOptionsBase->HelpContext();
    // The tree is moved to match without CurrentItemChanged calling back in; the earlier
    // fNoChanges is restored afterwards.
    const bool block = fNoChanges;
    fNoChanges = true;
    tvOptions->setCurrentItem(ItemOf(aOptionsBase));
    fNoChanges = block;
    // A page that needs more room than the dialog offers makes it grow.
    const QSize need = frame->sizeHint() + QSize(tvOptions->isVisible() ? 190 : 24, 60);
    if (need.width() > width() || need.height() > height())
        resize(std::max(width(), need.width()), std::max(height(), need.height()));
    return true;
}

// Ignored while fNoChanges is set, which covers setup, destruction and moves made from code.
void TBaseFormKMLExport::CurrentItemChanged(QTreeWidgetItem* aCurrent, QTreeWidgetItem* aPrevious) {
    if (fNoChanges)
        return;
    TKMLExportOptionBase* page = PageOf(aCurrent);
    if (!page) {
        // A group node: move on to the nearest page in the direction of the key, else stay.
        QTreeWidgetItem* target = nullptr;
        // If Up was pressed onto a heading, the page above is shown; otherwise the page below.
        // With no page in that direction, the dialog goes back to aPrevious.
        if (fPressedKey == Qt::Key_Up)
            target = tvOptions->itemAbove(aCurrent);
        else
            target = tvOptions->itemBelow(aCurrent);
        while (target && !PageOf(target))
            target = fPressedKey == Qt::Key_Up ? tvOptions->itemAbove(target) : tvOptions->itemBelow(target);
        if (!target)
            target = aPrevious;
        // Runs after the tree has finished its own current-item change.
        QTimer::singleShot(0, this, [this, target] {
            if (target)
                SelectOption(PageOf(target));
        });
        return;
    }
    // If the current page refuses to hide, the tree is set back to that page once the signal has
    // returned.
    if (!SelectOption(page)) {
        QTimer::singleShot(0, this, [this] {
            fNoChanges = true;
            tvOptions->setCurrentItem(ItemOf(fCurrent));
            fNoChanges = false;
        });
    }
}

// The jump searches only below the current row, with no wrap-around, and compares captions without
// case. The key is consumed only when a page is found; otherwise the tree handles it as usual.
bool TBaseFormKMLExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvOptions && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        fPressedKey = key->key();
        fPressedChar = key->text();
        if (!fPressedChar.isEmpty() && fPressedChar.at(0).isLetterOrNumber()) {
            // Jump to the next page whose caption starts with the character.
            QTreeWidgetItem* item = tvOptions->itemBelow(tvOptions->currentItem());
            for (; item; item = tvOptions->itemBelow(item))
                if (PageOf(item) && item->text(0).startsWith(fPressedChar, Qt::CaseInsensitive)) {
                    SelectOption(PageOf(item));
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBaseFormKMLExport::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}

// Every page is copied back and saved before any checks, so the settings are kept even when the
// export stops. The first page whose CheckCanExport fails is shown and the dialog stays open. The
// options page is then shown again, which refreshes folder and layers, and that frame runs the
// export. Exceptions reach the Export button's handler.
void TBaseFormKMLExport::btnOkClick() {
    for (const auto& page : fPages) {
        page->CopyBack();
        page->Save();
    }
    for (const auto& page : fPages)
        if (!page->CheckCanExport(this)) {
            SelectOption(page.get());
            return;
        }
    TKMLExportOptionBase* options = nullptr;
    // If several pages are TKMLExportOptions, the last one is used.
    for (const auto& page : fPages)
        if (dynamic_cast<TKMLExportOptions*>(page.get()))
            options = page.get();
    if (options) {
        // The page is shown (folder and layers of now); a shown page keeps the user's checks.
        if (!SelectOption(options))
            return;
        auto* frame = static_cast<TKMLExportOptions*>(options)->OptionsFrame();
        frame->fIncludeEXEInDesc = fIncludeEXEInDescription;
        frame->ExportToKML();
    }
    done(QDialog::Accepted);
}

void TFormKMLExport::SetShowHook(TShowHook aHook) {
    ShowHook() = std::move(aHook);
}

// The general options page always comes first, followed by the caller's pages in their order.
void TFormKMLExport::Prepare(TKMLExporter_Link* anExporter, const std::string& aPrjName,
                             const std::vector<TKMLPageFactory>& aExportOptionPages,
                             bool anIncludeEXEInDescription) {
    rExporter = anExporter;
    fPrjName = aPrjName;
    fIncludeEXEInDescription = anIncludeEXEInDescription;
    std::vector<TKMLPageFactory> pages{[] { return std::make_unique<TKMLExportOptions>(); }};
    pages.insert(pages.end(), aExportOptionPages.begin(), aExportOptionPages.end());
    SetOptions(pages);
}

// A set hook is called in place of exec, and its result is returned as the dialog result.
int TFormKMLExport::CheckLayersAndShowModal(TKMLExporter_Link* anExporter, const std::string& aPrjName,
                                            const std::vector<TKMLPageFactory>& aExportOptionPages,
                                            bool anIncludeEXEInDescription) {
    try {
        Prepare(anExporter, aPrjName, aExportOptionPages, anIncludeEXEInDescription);
        if (ShowHook())
            return ShowHook()(*this);
        return exec();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "");
    }
}

// ---- the export of the Wind Rose tab ----

void LoadExternalCoordinates(const QStringList& aArguments) {
    // Reads "x=" and "y=" arguments, with either case in the prefix, as longitude and latitude in
    // the user's locale. The location is stored only when both are nonzero. For example, "X=4.9"
    // and "y=52.37" give Long 4.9 and Lat 52.37. Text that does not parse counts as 0, so nothing
    // is stored.
    double x = 0, y = 0;
    const auto number = [](const QString& text) {
        bool ok = false;
        const double v = QLocale().toDouble(text.trimmed(), &ok);
        return ok ? v : 0.0;
    };
    for (const QString& argument : aArguments) {
        const QString lower = argument.toLower();
        if (lower.startsWith(QLatin1String("x=")))
            x = number(argument.mid(2));
        else if (lower.startsWith(QLatin1String("y=")))
            y = number(argument.mid(2));
    }
    if (x == 0 || y == 0)
        return;
    // Lat/long mode is selected so the location page shows these values. LocModified is not set,
    // so no review question follows.
    THiveHandle hive = GetUserHive();
    OpenForWrite(*hive, kRosePlotLocationKey);
    hive->WriteBoolean("LatLongCoordinates", true);
    hive->WriteFloat("Lat", y, wffGeneral, 15, 7);
    hive->WriteFloat("Long", x, wffGeneral, 15, 7);
    hive->UpdateChanges();
}

// The wind rose data is loaded before the form is built. Coordinates from the arguments are in the
// hive before any page reads it. The project name "WindRose.exe" under the application data path
// gives a default folder "WindRose.kml" beside it. Errors are shown, and the result is 0.
int ExecuteKmlExport(QWidget* aParent, const TWindRoseFillSource& aSource, const QStringList& aArguments) {
    try {
        TKavrel_KML kml;
        kml.PopulateWindRoseData(aSource);
        // The form is given the broker and link of kml, so kml must outlive the form; both are
        // locals of this function.
        TFormKMLExport form(&kml.Broker(), aParent);
        LoadExternalCoordinates(aArguments);
        const std::string project = AppName().GetApplicationDataPath() + "WindRose.exe";
        return form.CheckLayersAndShowModal(&kml.Link(), project, RosePlotOptionPages(), false);
    } catch (const std::exception& e) {
        const auto* trace = dynamic_cast<const EStackTrace*>(&e);
        ShowMessage(aParent, QMessageBox::Critical,
                    MessageText(trace && !trace->ErrorMessage().empty() ? trace->ErrorMessage() : e.what()));
        return 0;
    }
}
