#pragma once
// The option pages of the wind rose printout: page layout, labeling, font options, logo and graph/reports.
// Pages that depend on the display are created for the mode of the moment: in the rain modes the calm
// and average boxes become dry hours and average precipitation intensity, and the title the rain title.

#include "printing/ui/OptionsBase.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Attribute names that differ with the mode.
struct TPrintModeNames {
    const char* ShowCalm;      // "ShowKVRCalmWinds" / "ShowKVRDryHours"
    const char* ShowAverage;   // "ShowKVRAverageWindSpeed" / "ShowKVRAveragePrecipitationIntensity"
    const char* LblTitle;      // "LblKVRProjectTitleWind" / "LblKVRProjectTitlePrecipitation"
    const char* LblCalm;       // "LblKVRCalmWinds" / "LblKVRDryHours"
    const char* LblAverage;    // "LblKVRAverageWindSpeed" / "LblKVRAveragePrecipitationIntensity"
};
const TPrintModeNames& PrintModeNames(bool aRain);

// ------------------------------------------------------------------------------------------- page layout

class TkvrSVPrintOptions1 : public TOptionsBase {
public:
    explicit TkvrSVPrintOptions1(bool aRain = false) : fRain(aRain) {}
    bool Rain() const { return fRain; }

protected:
    void DefineAttributes() override;
    void CreateFramePath() override { fPath = {"Printing", "Page Layout"}; }
    TOptionsFrame* GetFrameClass(QWidget* parent) override;

private:
    bool fRain;
};

class TPageLayoutFrame : public TOptionsFrame {
    Q_OBJECT
public:
    explicit TPageLayoutFrame(QWidget* parent = nullptr);
    void VarsToFrame(const TAttributeCollectionRef& aAttribs) override;
    void VarsFromFrame(TAttributeCollectionRef& aAttribs) override;

    QLineEdit* edtCompany = nullptr;
    QLineEdit* edtModeler = nullptr;
    QListWidget* lstShow = nullptr; // items carry the attribute name as user data
    QSpinBox* edtLineThickness = nullptr;
    QComboBox* cbPaper = nullptr; // item data: "", "letter", "a4"
    // The pop-up menu's commands.
    void CheckItems(bool aChecked, bool aSelectedOnly);
};

// --------------------------------------------------------------------------------------------- labeling

class TkvrSVPrintOptions2 : public TOptionsBase {
public:
    explicit TkvrSVPrintOptions2(bool aRain = false) : fRain(aRain) {}

protected:
    void DefineAttributes() override;
    void CreateFramePath() override { fPath = {"Printing", "Labeling"}; }
    TOptionsFrame* GetFrameClass(QWidget* parent) override;

private:
    bool fRain;
};

class TLabelingFrame : public TOptionsFrame {
    Q_OBJECT
public:
    explicit TLabelingFrame(QWidget* parent = nullptr);
    void VarsToFrame(const TAttributeCollectionRef& aAttribs) override;
    void VarsFromFrame(TAttributeCollectionRef& aAttribs) override;

    QRadioButton* rbDefault = nullptr;
    QRadioButton* rbUserDefined = nullptr;
    QTableWidget* grdLabels = nullptr; // rows carry the label identifier as user data
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClearAll = nullptr;

    void CopyDefaults();
    void ClearAll();

private:
    void UpdateEnabled();
};

// ----------------------------------------------------------------------------------------- font options

// A box of the box font list (from the settings template).
struct TBoxFontEntry {
    std::string BoxName;    // "lblTitle1"
    std::string DefCaption; // "WIND ROSE PLOT:"
    std::string FieldName;  // "lblkvrprojecttitlewind"
    bool Visible = true;
    std::string FontName = "Arial";
    int FontSize = 8;
    int FontStyle = 0;
    int FontColor = 0;
    int TextAlign = 0;
};

// The box font list of the template, in its order.
const std::vector<TBoxFontEntry>& TemplateBoxFonts();

class TSVPrintOptions3 : public TOptionsBase {
public:
    // The boxes' fonts as loaded (template values overridden by the user's, visible entries only).
    std::vector<TBoxFontEntry> BoxFonts() const;

protected:
    void DefineAttributes() override;
    void CreateFramePath() override { fPath = {"Printing", "Font Options"}; }
    TOptionsFrame* GetFrameClass(QWidget* parent) override;
};

class TFontOptionsFrame : public TOptionsFrame {
    Q_OBJECT
public:
    explicit TFontOptionsFrame(QWidget* parent = nullptr);
    void VarsToFrame(const TAttributeCollectionRef& aAttribs) override;
    void VarsFromFrame(TAttributeCollectionRef& aAttribs) override;

    QTreeWidget* tvBoxes = nullptr; // first item: the captions; then one per box (box name as user data)
    QFontComboBox* cbFont = nullptr;
    QSpinBox* edtSize = nullptr;
    QComboBox* cbStyle = nullptr;
    QPushButton* btnColor = nullptr;
    QToolButton* btnAlign[3] = {};
    QLabel* lblSample = nullptr;
    QPushButton* btnDefault = nullptr;

    // The current controls' font on every box (aAll) or on the selected ones.
    void ApplyToBoxes(bool aAll);
    // The template font on the selected boxes.
    void RestoreDefaults();
    void SetColor(int aColor);

private:
    struct TFontValues {
        QString Name;
        int Size = 8, Style = 0, Color = 0, Align = 0;
    };
    TFontValues& Values(QTreeWidgetItem* aItem);
    void SelectionChanged();
    void ControlsChanged();
    void UpdateSample();

    TFontValues fCaption;
    std::vector<std::pair<std::string, TFontValues>> fBoxes;
    int fColor = 0;
    QString fShownFamily;
    bool fFilling = false;
};

// --------------------------------------------------------------------------------------------------- logo

class TLogoOptionsPref : public TOptionsBase {
protected:
    void DefineAttributes() override;
    void CreateFramePath() override { fPath = {"Printing", "Logo"}; }
    TOptionsFrame* GetFrameClass(QWidget* parent) override;
};

class TLogoFrame : public TOptionsFrame {
    Q_OBJECT
public:
    explicit TLogoFrame(QWidget* parent = nullptr);
    void VarsToFrame(const TAttributeCollectionRef& aAttribs) override;
    void VarsFromFrame(TAttributeCollectionRef& aAttribs) override;
    // A used logo must be a picture that can be read.
    bool CheckVars() override;

    QCheckBox* chkUseLogo = nullptr;
    QLineEdit* edtLogo = nullptr;
    QPushButton* btnBrowse = nullptr;
    QCheckBox* chkCopyToAppFolder = nullptr;
    QSpinBox* edtMargin = nullptr;
    QLabel* imgPreview = nullptr;

    // Takes a picture file as the user's choice: copied into the logo folder when the check box says so.
    void ChoosePicture(const QString& aFileName);
    void BrowseClick();
    // Tests answer the picture dialog; an empty answer is Cancel.
    static void SetPictureDialogHook(std::function<QString()> aHook);

private:
    void UpdatePreview();
};

// ----------------------------------------------------------------------------------------- graph/reports

class TkvrPrintoutPref : public TOptionsBase {
public:
    // Read or change one value of the page in the settings file.
    static void SetPrintWindDirDegrees(bool aValue);
    static bool PrintBorderOn();
    static bool PrintShadowOn();
    static bool PrintWindDirDegreesOn();

protected:
    void DefineAttributes() override;
    void CreateFramePath() override { fPath = {"Printing", "Graph/Reports"}; }
    TOptionsFrame* GetFrameClass(QWidget* parent) override;
};

class TPrintoutFrame : public TOptionsFrame {
    Q_OBJECT
public:
    explicit TPrintoutFrame(QWidget* parent = nullptr);
    void VarsToFrame(const TAttributeCollectionRef& aAttribs) override;
    void VarsFromFrame(TAttributeCollectionRef& aAttribs) override;

    QCheckBox* chkBorder = nullptr;
    QCheckBox* chkShadow = nullptr;
    QRadioButton* rbDegrees = nullptr;
    QRadioButton* rbCompass = nullptr;
};

// The five pages of the wind rose printout in dialog order, for the mode of the moment.
TOptionsClassList WindRosePrintOptionClasses(bool aRain);

// A loaded page of its class (tests and the preview read options this way).
template <class T, class... A> std::unique_ptr<T> LoadedOptions(A&&... args) {
    auto option = std::make_unique<T>(std::forward<A>(args)...);
    option->Create();
    option->Load();
    return option;
}
