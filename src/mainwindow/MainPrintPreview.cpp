// The main window's commands into the print preview and the print preferences: File > Print >
// "&Wind Rose..." (through the print commands), the rose tab's "  Print..." and File > "P&references...".
#include "mainwindow/MainPrintPreview.h"

#include "mainwindow/KVRMAIN.h"

#include "mainwindow/MainWindowShared.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/PrintCommands.h"
#include "printing/ui/PrintOptionPages.h"
#include "printing/ui/kvrPrintPreview.h"

void InstallWindRosePrintPreview() {
    SetWindRosePreview([](TKavrelTable& aWindow) {
        ShowWindRosePrintPreview(&aWindow, WindowPageData(aWindow), aWindow.PlotTitle(),
                                 &aWindow.Rose().DrawSpace2D1, &aWindow.Rose().DrawSpace2D2);
    });
}

void TKavrelTable::PreferencesClick() {
    try {
        if (!ShowPrintPreferences(this, Run().RainUse || DisplayType() == 2))
            return;
        // The graph/reports page may have switched the direction labels of the frequency grids.
        SetDirectionLabels(TkvrPrintoutPref::PrintWindDirDegreesOn());
    } catch (const std::exception& e) {
        ShowMessage(this, QMessageBox::Critical, MessageText(e.what()));
    }
}
