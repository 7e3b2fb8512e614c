// File > Print of the main window: "&Frequency Report...", "&Date Range Report...", "&Wind Rose..." and
// "&Graph...". The commands are enabled while files are listed. Each asks for a printer with the print
// dialog, or with no printer installed offers a PDF file, then prints on the preferences' paper.
//
// "&Wind Rose..." opens the print preview when one is installed (SetWindRosePreview); without one it
// prints the page of the printer's orientation directly. While the tab shows roses by period it prints
// that grid instead, without the preview.
#pragma once

#include "printing/WindRosePages.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPrinter;
class TKavrelTable;

// The preview of the wind rose page, shown modally for the window.
using TWindRosePreviewFunc = std::function<void(TKavrelTable& aWindow)>;
void SetWindRosePreview(TWindRosePreviewFunc aPreview);

// Tests choose the printer instead of the print dialog: return false for Cancel. Nothing installed: the
// dialog is shown.
using TPrintDialogHook = std::function<bool(QPrinter& aPrinter)>;
void SetPrintDialogHook(TPrintDialogHook aHook);

// What the window shows at this moment, for the wind rose page.
TWindRosePageData WindowPageData(TKavrelTable& aWindow);
// Title 1 of the page by default: the plot title strip up to "Dates:".
QString WindowDefaultPageTitle(TKavrelTable& aWindow);

class TPrintCommands : public QObject {
    Q_OBJECT
public:
    // Adds the Print sub-menu to aFileMenu (before aBefore when given).
    TPrintCommands(TKavrelTable& aWindow, QMenu* aFileMenu, QAction* aBefore = nullptr);

    QMenu* PrintMenu() const { return fMenu; }
    QAction* FrequencyReportAction() const { return actFrequency; }
    QAction* DateRangeReportAction() const { return actDateRange; }
    QAction* WindRoseAction() const { return actWindRose; }
    QAction* GraphAction() const { return actGraph; }
    QAction* ComparisonAction() const { return actComparison; }

    // Enables the commands when files are listed; the window calls it after every read and Clear All
    // (it also runs whenever the menu opens).
    void UpdateEnabled();

    // The commands; errors are shown in a message box, never passed on.
    void Print1Click();
    void PrintDateReport();
    void PrintWindRose();
    void PrintGraph();
    void PrintComparison();

    // The printing itself on a chosen printer.
    void PrintFrequencyReportTo(QPrinter& aPrinter);
    void PrintDateReportTo(QPrinter& aPrinter);
    void PrintWindRoseTo(QPrinter& aPrinter);
    // The grid of roses by period the Wind Rose tab shows, fitted in the page's margins.
    void PrintRoseGridTo(QPrinter& aPrinter);
    void PrintGraphTo(QPrinter& aPrinter);
    void PrintComparisonTo(QPrinter& aPrinter);

private:
    // The print dialog on the paper of the print preferences; with no printer installed, a PDF file.
    bool ChoosePrinter(QPrinter& aPrinter, const QString& aTitle);
    bool ChoosePdfFile(QPrinter& aPrinter, const QString& aTitle);
    void Guard(const char* aContext, const std::function<void()>& aCommand);

    TKavrelTable& fWindow;
    QMenu* fMenu = nullptr;
    QAction* actFrequency = nullptr;
    QAction* actDateRange = nullptr;
    QAction* actWindRose = nullptr;
    QAction* actGraph = nullptr;
    QAction* actComparison = nullptr;
};
