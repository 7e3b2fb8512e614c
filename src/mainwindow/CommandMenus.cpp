/*
 * Builds the main window's menu bar and keeps its commands enabled, visible and labelled from a
 * state the window supplies. The constructor creates every menu and action once and wires each to
 * a method of the TKavrelTable it was given. It hands the File menu to TCompletenessCommands and
 * TPrintCommands, which add their own actions at the point where they are constructed. Update then
 * sets enabled and visible flags from a TCommandState. ShowRainUse and SetClassesCaption change
 * the check marks and the class caption when the window switches between wind speed and
 * precipitation.
 */
#include "mainwindow/CommandMenus.h"

#include "mainwindow/ComparisonView.h"
#include "mainwindow/CompletenessView.h"
#include "mainwindow/KVRMAIN.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/PrintCommands.h"
#include "readers/ui/ImportExcel2SamsonForm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Every menu of the window, in menu order.
TCommandMenus::TCommandMenus(TKavrelTable& aWindow, QMenuBar* aBar) : QObject(&aWindow), fWindow(aWindow) {
    // The window is the context object of every connection below, so the lambdas can capture w as
    // a plain pointer. The QObject parent also ties this object's lifetime to the window.
    TKavrelTable* w = &aWindow;

    // File: reports, printing, preferences, exit.
    mnuFile = aBar->addMenu(QStringLiteral("&File"));
    actSaveReports = mnuFile->addAction(QStringLiteral("&Save Reports As..."), w, &TKavrelTable::SaveClick);
    // TCompletenessCommands appends its two actions to mnuFile at this moment, so they sit right
    // after "Save Reports As..." and before the separator. Moving this line moves them in the
    // menu.
    fCompletenessCommands = new TCompletenessCommands(aWindow, mnuFile);
    mnuFile->addSeparator();
    // Constructed between the two separators, so whatever it adds to mnuFile lands between them.
    fPrintCommands = new TPrintCommands(aWindow, mnuFile);
    mnuFile->addAction(QStringLiteral("P&references..."), w, &TKavrelTable::PreferencesClick);
    mnuFile->addSeparator();
    // Calls QWidget::close on the window, so the exit goes through the window's own close
    // handling.
    actExit = mnuFile->addAction(QStringLiteral("E&xit"), w, &QWidget::close);

    // Edit: the rose or the graph as a picture.
    mnuEdit = aBar->addMenu(QStringLiteral("&Edit"));
    mnuCopyFile = mnuEdit->addMenu(QStringLiteral("Copy to &File"));
    actCopyFileBitmap =
        mnuCopyFile->addAction(QStringLiteral("&Bitmap..."), w, [w] { w->CopyToFile(false); });
    actCopyFileMetafile =
        mnuCopyFile->addAction(QStringLiteral("&Metafile..."), w, [w] { w->CopyToFile(true); });
    mnuCopyClip = mnuEdit->addMenu(QStringLiteral("Copy to &Clipboard"));
    actCopyClipBitmap =
        mnuCopyClip->addAction(QStringLiteral("&Bitmap"), w, [w] { w->CopyToClipboard(false); });
    actCopyClipMetafile =
        mnuCopyClip->addAction(QStringLiteral("&Metafile"), w, [w] { w->CopyToClipboard(true); });

    // Tools: classes, sectors, the precipitation mode, then the tools that open other programs or data.
    mnuTools = aBar->addMenu(QStringLiteral("&Tools"));
    actClasses =
        mnuTools->addAction(QStringLiteral("&Wind Classes..."), w, [w] { w->OpenClassDialog(false); });
    actSectors =
        mnuTools->addAction(QStringLiteral("Wind &Rose Sectors..."), w, &TKavrelTable::OpenSectorDialog);
    // Kept as an action so that Update can hide it together with the two mode actions.
    actModeSeparator = mnuTools->addSeparator();
    actWindSpeedMode = mnuTools->addAction(QStringLiteral("&Wind Speed"), w, [w] { w->SetRainUse(false); });
    actPrecipitationMode =
        mnuTools->addAction(QStringLiteral("&Precipitation Intensity"), w, [w] { w->SetRainUse(true); });
    // The two actions are not in an exclusive group, so a click toggles only the clicked action's
    // own check mark. ShowRainUse is what sets the two marks opposite each other.
    actWindSpeedMode->setCheckable(true);
    actPrecipitationMode->setCheckable(true);
    // Wind speed is the mode shown as checked until the first call to ShowRainUse.
    actWindSpeedMode->setChecked(true);
    mnuTools->addSeparator();
    // (the spreadsheet import and the station database commands go here)
    mnuTools->addAction(QStringLiteral("&Import from Excel..."), w, [w] { ImportFromExcel(w); });
    // Comparison() is dereferenced without a check, so the window must already have its comparison
    // view when this command runs.
    mnuTools->addAction(QStringLiteral("Co&mpare with..."), w, [w] { w->Comparison()->ChooseSetB(); });
    mnuTools->addAction(QStringLiteral("Meteorological &Stations..."), w, &TKavrelTable::StationsClick);
    actBrowse = mnuTools->addAction(QStringLiteral("&Browse..."), w, &TKavrelTable::BrowseClick);
    actEditor = mnuTools->addAction(QStringLiteral("&Editor..."), w, &TKavrelTable::EditorClick);

    // Help.
    mnuHelp = aBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->addAction(QStringLiteral("&Contents"), w, &TKavrelTable::HelpContents);
    mnuHelp->addSeparator();
    mnuHelp->addAction(QStringLiteral("&About..."), w, &TKavrelTable::AboutClick);
}

void TCommandMenus::Update(const TCommandState& aState) {
    // Saving reports, the completeness view and the hour export all work on the listed files, so
    // all three follow FilesListed.
    actSaveReports->setEnabled(aState.FilesListed);
    fCompletenessCommands->CompletenessAction()->setEnabled(aState.FilesListed);
    fCompletenessCommands->ExportHoursAction()->setEnabled(aState.FilesListed);
    // The print commands work out their own enabled state rather than taking it from aState.
    fPrintCommands->UpdateEnabled();
    // A command whose dialog the program did not install stays disabled.
    const TMainWindowDialogs& dialogs = MainWindowDialogs();
    // Example: with RainRateShown true and no RainRateClasses dialog installed, the classes
    // command is disabled even when the wind-class dialog exists.
    actClasses->setEnabled(aState.RainRateShown ? bool(dialogs.RainRateClasses) : bool(dialogs.WindClasses));
    actSectors->setEnabled(bool(dialogs.SectorAngles));
    // Without SamsonOnly, the separator and both mode actions are hidden rather than disabled, so
    // the Tools menu shows no empty gap.
    actModeSeparator->setVisible(aState.SamsonOnly);
    actWindSpeedMode->setVisible(aState.SamsonOnly);
    actPrecipitationMode->setVisible(aState.SamsonOnly);
    // The submenus are greyed, and the four actions are disabled as well. Other code reaches
    // actCopyClipBitmap through CopyBitmapAction, so the action itself must not fire without a
    // picture.
    mnuCopyFile->setEnabled(aState.PictureShown);
    mnuCopyClip->setEnabled(aState.PictureShown);
    for (QAction* a : {actCopyFileBitmap, actCopyFileMetafile, actCopyClipBitmap, actCopyClipMetafile})
        a->setEnabled(aState.PictureShown);
}

void TCommandMenus::ShowRainUse(bool aRainUse) {
    // Sets both marks explicitly, since the two checkable actions do not exclude each other on
    // their own.
    actWindSpeedMode->setChecked(!aRainUse);
    actPrecipitationMode->setChecked(aRainUse);
}

void TCommandMenus::SetClassesCaption(bool aRain) {
    // Only the text changes; the handler wired in the constructor stays the same.
    actClasses->setText(aRain ? QStringLiteral("&Rain Rate Classes...") : QStringLiteral("&Wind Classes..."));
}
