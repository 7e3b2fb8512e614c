#pragma once
// "Export To Google Earth": an options tree with three pages (export options, rose plot location, rose
// plot style) over the link exporter. The pages read and write the user settings; the files are written by
// the exporter of the core.

#include "kml/kmlExporter_WindRose.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// ---- pages ----

// One page of the tree: a path, its settings, and a frame that exists only while the page is shown.
class TKMLExportOptionBase {
public:
    virtual ~TKMLExportOptionBase();
    virtual std::vector<std::string> Path() const = 0;
    virtual int HelpContext() const = 0;
    virtual void Load() {}
    virtual void Save() {}
    // False keeps the dialog open on this page (the page has told the user why).
    virtual bool CheckCanExport(QWidget* aParent) { return true; }

    // Creates the frame inside aParent and fills it.
    QWidget* ShowFrame(QWidget* aParent);
    // Validates the frame, copies it back and destroys it; false (frame kept) when it refuses.
    bool HideFrame();
    // Copies a shown frame back without destroying it.
    void CopyBack();
    QWidget* Frame() const { return fFrame; }

protected:
    virtual QWidget* CreateFrame(QWidget* aParent) = 0;
    virtual void SetData() = 0;
    virtual void GetData() = 0;
    virtual bool Validate() { return true; }
    QPointer<QWidget> fFrame;
};

// The base of the export-options page: the folder and the launch switch.
class TKMLExportOptionsBase : public TKMLExportOptionBase {
public:
    std::string fPathKML;
    bool fLaunchGoogleEarth = true;
    // Layers the user unchecked, kept while the dialog is open so that leaving the page or "&Export"
    // does not check them again.
    std::vector<std::string> fUncheckedLayers;
};

class TKMLExportOptionsFram;

// "Settings" / "Export Options": key "ExportOptions" with "Kml_Path" and "Launch_Auto".
class TKMLExportOptions : public TKMLExportOptionsBase {
public:
    std::vector<std::string> Path() const override { return {"Settings", "Export Options"}; }
    int HelpContext() const override { return 50700; }
    void Load() override;
    void Save() override;
    TKMLExportOptionsFram* OptionsFrame() const;

protected:
    QWidget* CreateFrame(QWidget* aParent) override;
    void SetData() override;
    void GetData() override;
};

class TKMLExportRosePlotLocation;

// "Rose Plot" / "Location": key "RosePlotLocation", read and written by the frame.
class TKMLExportRosePlotLocationOptions : public TKMLExportOptionBase {
public:
    std::vector<std::string> Path() const override { return {"Rose Plot", "Location"}; }
    int HelpContext() const override { return 50710; }
    // A location must be saved; "LocModified" (the data files changed since) asks once whether to review.
    bool CheckCanExport(QWidget* aParent) override;
    TKMLExportRosePlotLocation* LocationFrame() const;

protected:
    QWidget* CreateFrame(QWidget* aParent) override;
    void SetData() override;
    void GetData() override;
};

class TKMLExportRosePlotStyle;

// "Rose Plot" / "Style": key "RosePlotStyle", read and written by the frame.
class TKMLExportRosePlotStyleOptions : public TKMLExportOptionBase {
public:
    std::vector<std::string> Path() const override { return {"Rose Plot", "Style"}; }
    int HelpContext() const override { return 50720; }
    TKMLExportRosePlotStyle* StyleFrame() const;

protected:
    QWidget* CreateFrame(QWidget* aParent) override;
    void SetData() override;
    void GetData() override;
};

using TKMLPageFactory = std::function<std::unique_ptr<TKMLExportOptionBase>()>;

// ---- frames ----

class TKMLExportOptionsFram : public QWidget {
    Q_OBJECT
public:
    explicit TKMLExportOptionsFram(QWidget* parent = nullptr);
    ~TKMLExportOptionsFram() override;

    // Remembers the link, the project name and the broker; asks the broker for a converter; fills the
    // default folder, the folder shown and the layer list.
    void CheckLayersAndShowModal(TKMLExporter_Link* anExporter, const std::string& aPrjName,
                                 TObjectRequestor* aBroker);
    void SetExportLayers();
    // Writes the files; opens "KML Exports.kml" when the launch box is checked.
    void ExportToKML();
    void SetData(const TKMLExportOptionsBase& aOptions);
    void GetData(TKMLExportOptionsBase& aOptions) const;

    // The folder: refused (message, old folder kept) when it contains "#". False when refused.
    bool SetFolder(const std::string& aFolder);
    std::string Folder() const;
    std::string DefaultFolder() const { return fDefaultFolder; }
    // The text the folder panel shows (relative to the base folder when inside it).
    QString FolderText() const;

    // Layer check commands: on the selected layer or on all.
    void CheckSelected(bool aCheck);
    void CheckAll(bool aCheck);
    void SwitchSelection();

    QListWidget* Layers() const { return lstLayers; }
    QCheckBox* LaunchBox() const { return chkLaunch; }
    bool fIncludeEXEInDesc = true;

private:
    void SelectFolderClick();
    void OpenBrowserClick();

    TKMLExporter_Link* rExporter = nullptr;
    TObjectRequestor* rBroker = nullptr;
    std::string fPrjName;
    std::string fDefaultFolder;
    std::string fBaseFolder;
    std::string fSavedFolder;
    std::string fFolder;
    std::unique_ptr<TKMLCoordinateConverter_UTM> fCoordinateConvertor;
    std::vector<std::string> fUncheckedLayers;
    QCheckBox* chkLaunch;
    QLabel* pnlFolder;
    QListWidget* lstLayers;
};

class TKMLExportRosePlotLocation : public QWidget {
    Q_OBJECT
public:
    explicit TKMLExportRosePlotLocation(QWidget* parent = nullptr);
    void SetData();
    void GetData() const;

    // Latitude and longitude mode (true) or UTM mode.
    void SetLatLongMode(bool aLatLong);
    bool LatLongMode() const;
    void SetLatLong(double aLatitude, double aLongitude);
    double Latitude() const;
    double Longitude() const;
    void SetUTM(double aX, double aY, int aZone, bool aNorth);
    double UTMX() const;
    double UTMY() const;
    int Zone() const; // 1..60
    bool North() const;

    // Recalculates the other mode's values from the chosen mode's.
    void CalcUTMFromLatLong();
    void CalcLatLongFromUTM();

    QLineEdit* LatitudeBox() const { return edtLat; }
    QLineEdit* LongitudeBox() const { return edtLong; }
    QLineEdit* XBox() const { return edtX; }
    QLineEdit* YBox() const { return edtY; }
    QComboBox* ZoneList() const { return cbZone; }
    QRadioButton* SouthButton() const { return rbSouth; }

private:
    void EnableControls();
    bool fLoading = false;
    QRadioButton* rbLatLong;
    QRadioButton* rbUTM;
    QLineEdit* edtLat;
    QLineEdit* edtLong;
    QLineEdit* edtX;
    QLineEdit* edtY;
    QComboBox* cbZone;
    QRadioButton* rbNorth;
    QRadioButton* rbSouth;
};

// A length held in metres, shown in a unit the user picks.
class TLengthEdit : public QWidget {
    Q_OBJECT
public:
    explicit TLengthEdit(QWidget* parent = nullptr);
    void SetMetres(double aMetres);
    double Metres() const;
    // "US Survey Feet", "Feet", "Meters", "Kilometers", "Miles", "British Yard", "Inch", "Centimeter".
    void SetUnitName(const QString& aName); // unknown: "Meters"
    QString UnitName() const;
    QLineEdit* Box() const { return edtValue; }
    QComboBox* Units() const { return cbUnit; }

private:
    void ShowValue();
    double fMetres = 0;
    QLineEdit* edtValue;
    QComboBox* cbUnit;
};

// Metres per unit of the length edits.
double MetresPerLengthUnit(const QString& aUnitName);

class TKMLExportRosePlotStyle : public QWidget {
    Q_OBJECT
public:
    explicit TKMLExportRosePlotStyle(QWidget* parent = nullptr);
    void SetData();
    void GetData() const;
    void DefaultClick();

    QSpinBox* Opacity() const { return seOpacity; }
    QCheckBox* BorderLines() const { return chkBorder; }
    QSpinBox* Thickness() const { return seThickness; }
    TLengthEdit* MaxRadius() const { return edtRadius; }
    TLengthEdit* Height() const { return edtHeight; }
    QRadioButton* Flat() const { return rbFlat; }
    QRadioButton* Extruded() const { return rbExtruded; }

private:
    QSpinBox* seOpacity;
    QCheckBox* chkBorder;
    QSpinBox* seThickness;
    TLengthEdit* edtRadius;
    TLengthEdit* edtHeight;
    QRadioButton* rbFlat;
    QRadioButton* rbExtruded;
};

// ---- the dialog ----

class TBaseFormKMLExport : public QDialog {
    Q_OBJECT
public:
    explicit TBaseFormKMLExport(TObjectRequestor* aBroker = nullptr, QWidget* parent = nullptr);
    ~TBaseFormKMLExport() override;

    // Builds the tree from the page classes, each page loaded; selects the first page.
    void SetOptions(const std::vector<TKMLPageFactory>& optList);
    // Shows the page; false when the shown page refuses to be left.
    bool SelectOption(TKMLExportOptionBase* aOptionsBase);
    // "&Export": save every page, check, export, close.
    void btnOkClick();

    int PageCount() const { return static_cast<int>(fPages.size()); }
    TKMLExportOptionBase* Page(int i) const { return fPages.at(i).get(); }
    TKMLExportOptionBase* CurrentPage() const { return fCurrent; }
    QTreeWidget* Tree() const { return tvOptions; }
    int HelpContext() const { return fHelpContext; }

    TKMLExporter_Link* rExporter = nullptr;
    std::string fPrjName;
    bool fIncludeEXEInDescription = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CurrentItemChanged(QTreeWidgetItem* aCurrent, QTreeWidgetItem* aPrevious);
    TKMLExportOptionBase* PageOf(QTreeWidgetItem* aItem) const;
    QTreeWidgetItem* ItemOf(const TKMLExportOptionBase* aPage) const;

    QTreeWidget* tvOptions;
    QWidget* pnlFrameHolder;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* HelpButton1;
    TObjectRequestor* fAppBroker;
    std::vector<std::unique_ptr<TKMLExportOptionBase>> fPages;
    TKMLExportOptionBase* fCurrent = nullptr;
    bool fNoChanges = false;
    int fPressedKey = 0;
    QString fPressedChar;
    int fHelpContext = 0;
};

class TFormKMLExport : public TBaseFormKMLExport {
    Q_OBJECT
public:
    using TBaseFormKMLExport::TBaseFormKMLExport;
    // The export-options page followed by the given pages; shown modally (or through the test hook).
    int CheckLayersAndShowModal(TKMLExporter_Link* anExporter, const std::string& aPrjName,
                                const std::vector<TKMLPageFactory>& aExportOptionPages,
                                bool anIncludeEXEInDescription);
    // Builds the pages without showing the dialog.
    void Prepare(TKMLExporter_Link* anExporter, const std::string& aPrjName,
                 const std::vector<TKMLPageFactory>& aExportOptionPages, bool anIncludeEXEInDescription);
    static std::string GetStoringXMLPath() { return "/KMLExport/"; }

    // Tests drive the dialog instead of the user: the hook gets the prepared dialog and returns the
    // modal result.
    using TShowHook = std::function<int(TFormKMLExport&)>;
    static void SetShowHook(TShowHook aHook);
};

// The location and style pages, in the order the dialog shows them.
std::vector<TKMLPageFactory> RosePlotOptionPages();

// Opens a file or folder with the desktop; tests record the URL instead (return what opening returned).
using TOpenUrlHook = std::function<bool(const QUrl&)>;
void SetOpenUrlHook(TOpenUrlHook aHook);
bool OpenLocalUrl(const QUrl& aUrl);

// The whole export of the Wind Rose tab: snapshot of the rose, the "x=" and "y=" arguments of the command
// line written as the location, then the dialog. Errors are shown to the user; nothing is thrown.
// Returns the dialog's modal result (0 when it could not be shown).
int ExecuteKmlExport(QWidget* aParent, const TWindRoseFillSource& aSource, const QStringList& aArguments);
// The "x=" (longitude) and "y=" (latitude) arguments, written to "RosePlotLocation" when both are non-zero.
void LoadExternalCoordinates(const QStringList& aArguments);
