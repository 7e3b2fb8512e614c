#pragma once
// The print preview window, in three layers:
//   TPrintPreviewBaseForm  the two pages (portrait and landscape), the info panel (orientation, comments,
//                          project number), margin, zoom, save, copy, print mode, print, set-up,
//                          preferences and the stored print mode and info;
//   TBasePrintPreview      the title editor and the title block (titles, date, comments, project number,
//                          company, modeler, logo, captions, fonts from the preferences);
//   TkvrPrintPreviewForm   the wind rose boxes and their data (kvrPrintPreview.h).
// Everything the user enters is kept under "PrintPreviewVars" of the per-user settings file.

#include "printing/WindRosePages.h"
#include "printing/ui/OptionsBase.h"

#include <QDialog>
#include <QGroupBox>
#include <QPrinter>
#include <QScrollArea>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TObjectRequestor;
class TViewOptionsForm;

// One page in the preview: fitted to the window, or zoomed in by clicks in zoom mode.
class TPrintPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit TPrintPageView(QWidget* parent = nullptr);
    void SetPage(TPrintFormDriver* aPage);
    TPrintFormDriver* Page() const { return fPage; }

    // Zoom mode on: each left click grows the page around the clicked point.
    void ZoomInItemClick();
    // Back to the page fitted into the window.
    void ZoomOutItemClick();
    bool ZoomMode() const { return fZoomMode; }
    // One zoom click at a point of the page canvas: grows width and height by 2 x max(1, min(w, h) div 10)
    // up to 30000 pixels, keeping the point under the mouse.
    void ZoomAt(const QPoint& aPoint);
    QWidget* Canvas() const;

    std::function<void()> OnZoomTurnOn;
    std::function<void()> OnZoomOut;

private:
    class TCanvas;
    TCanvas* fCanvas;
    TPrintFormDriver* fPage = nullptr;
    bool fZoomMode = false;
};

// The title editor: two titles, and "Default Titles" that shows the program's instead of the user's.
class TPrintPrevTitle : public QGroupBox {
    Q_OBJECT
public:
    explicit TPrintPrevTitle(QWidget* parent = nullptr);

    QString Default1, Default2, User1, User2;
    QLineEdit* edtTitle1 = nullptr;
    QLineEdit* edtTitle2 = nullptr;
    QCheckBox* DefaultChk = nullptr;

    // Shows the default or the user's titles as the check box says.
    void ApplyCheck();
    // The titles as the editor shows them.
    QString Title1() const;
    QString Title2() const;
    // Takes the edits' texts as the user's titles when they are the user's.
    void KeepUserTitles();

signals:
    void Changed();

private:
    bool fFilling = false;
};

// The info panel: orientation, comments and project number.
class TprintPrevInfo : public QWidget {
    Q_OBJECT
public:
    explicit TprintPrevInfo(QWidget* parent = nullptr);
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QPlainTextEdit* mmoComments = nullptr;
    QLineEdit* edtProjNum = nullptr;
};

// The memo text as paragraphs: CR LF, CR and LF each end one; a last text without line end is one too.
QStringList CommentParagraphs(const QString& aText);

class TPrintPreviewBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreviewBaseForm(QWidget* aOwner = nullptr);
    ~TPrintPreviewBaseForm() override;

    void SetBroker(TObjectRequestor* aBroker) { broker = aBroker; }
    // The project context: its name for the file name labels; its settings file keeps the stored values
    // (empty: the per-user settings file).
    void SetProjectFile(const std::string& aName, const std::string& aSettingsFile = {});

    // The steps of showing and closing (public for the commands and the tests).
    void FormShow();
    void LoadVars();
    void SaveVars();
    void FillPrintFields();
    void BlankFields();
    void LoadOptions();
    virtual void UpdatePreviewArea();
    void RefreshPreview();

    // Commands.
    // True when the preferences were changed (OK).
    bool btnPreferencesClick();
    void btnPrintClick();
    void btnSetupClick();
    void btnSaveClick();
    void btnCopyClick();
    void btnQOptionsClick();
    void btnZoominClick();
    void btnZoomOutClick();
    void OrientationClick(PageOrientation aOrientation);
    // Applies the margin field ("Margin:" x 0.75 / 100 inches).
    void edtMarginExit();

    int PrintMode() const { return fPrintMode; }
    void SetPrintMode(int aMode);
    TPrintFormDriver* PrintFormDriver1() const { return fPage1.get(); }
    TPrintFormDriver* PrintFormDriver2() const { return fPage2.get(); }
    TPrintFormDriver* VisiblePage() const { return fView->Page(); }
    TPrintPageView* PageView() const { return fView; }
    TprintPrevInfo* printPrevInfo1 = nullptr;
    QSpinBox* edtMargin = nullptr;
    QLabel* pnlMode = nullptr;
    QLabel* lblDone = nullptr;
    QToolButton* btnZoomin = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreferences = nullptr;
    QPrinter& Printer() { return fPrinter; }
    QString DoneText() const; // what the last Save or Copy did

    // Test hooks. Files: the save dialog's answer (empty: Cancel). Printers: whether one is installed.
    // Print dialog: false for Cancel. Preferences: what the user does with the dialog, returning its result.
    static void SetFileDialogHook(std::function<QString(const QString& aTitle, const QString& aFilter)> aHook);
    static void SetPrinterInstalledHook(std::function<bool()> aHook);
    // Whether any printer is installed (the hook's answer in tests); every print command offers a PDF file
    // when none is.
    static bool AnyPrinterInstalled();
    static void SetPrintDialogHook(std::function<bool(QPrinter&)> aHook);
    static void SetPreferencesDialogHook(std::function<int(TViewOptionsForm&)> aHook);

protected:
    // The layers' steps, in the order the base runs them.
    virtual void LoadVars_Standard();
    virtual void SaveVars_Standard();
    virtual void FillPrintFields_Standard();
    virtual void BlankFields_Standard();
    virtual void LoadOptions_Standard();
    virtual void BlankFieldsHook() {}
    virtual void PrintFieldsHook() {}
    virtual void FillDataFields() {}
    virtual void SaveHook() {}
    virtual void OptionsHook() {}
    virtual void AddOptionPages(TOptionsClassList& aList);
    virtual void LoadHook() {}
    virtual void ApplyFonts() {}
    virtual void LoadDefaultTitles() {}
    virtual QString PrintDate() const;
    // Puts the options into both pages.
    virtual void ApplyPages() = 0;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;

    std::string SettingsFile() const;
    bool PrinterInstalled() const;
    // Runs a command; errors are shown, never passed on.
    void Guard(const char* aContext, const std::function<void()>& aCommand);

    std::unique_ptr<TPrintFormDriver> fPage1, fPage2;
    TWindRosePageOptions fOptions;  // both pages; box fonts per page below
    std::map<std::string, TPrintBoxFont> fBoxFonts[2];
    int fPrintMode = 0;
    std::string prjFileName;
    std::string fSettingsFile;
    TObjectRequestor* broker = nullptr;
    TOptionsClassList fOptClasses;
    QVBoxLayout* fTopArea = nullptr; // the title editor goes here
    QPrinter fPrinter{QPrinter::HighResolution};

private:
    void PrintThroughBitmap(TPrintFormDriver& aPage);
    TPrintPageView* fView = nullptr;
    QTimer* fPrintTimer = nullptr;
    bool fSaved = false;
};

class TBasePrintPreview : public TPrintPreviewBaseForm {
    Q_OBJECT
public:
    explicit TBasePrintPreview(QWidget* aOwner = nullptr);
    TPrintPrevTitle* PrintPrevTitle1 = nullptr;

protected:
    void LoadVars_Standard() override;
    void SaveVars_Standard() override;
    void FillPrintFields_Standard() override;
    void BlankFields_Standard() override;
    void LoadOptions_Standard() override;
    void AddOptionPages(TOptionsClassList& aList) override;
    void LoadDefaultTitles() override;
    // The rain captions and switches.
    virtual bool RainMode() const { return false; }
};
