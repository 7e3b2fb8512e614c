// Installs the program's dialogs into the main window's dialog functions (MainWindowHooks.h).
//
// Usage, once at program start before the main window is shown:
//     InstallStandardDialogs();
// The wind rose options dialog needs the window's display, unit and class captions, so the window opens
// TColorsForm itself (graphics/ui/RoseOptionsDialog.h); PlotOptions is left as it is.
#pragma once

void InstallStandardDialogs();
