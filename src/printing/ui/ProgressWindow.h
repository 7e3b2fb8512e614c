#pragma once
// The progress window of long print jobs: one at a time, on top, centred on the main window. The user can
// close it only through its buttons.

#include <QString>

#include <functional>

class QWidget;

// Replaces any progress window by a new one captioned `caption`, bar 0..max, status "Starting...".
// "&Cancel" and "&Stop" are shown only for the handlers given.
void StartProgress(const QString& caption, int max, std::function<void()> onCancel = {},
                   std::function<void()> onStop = {});
// Status line (when text is not empty) and bar (when position >= 0), then lets the window's events run.
void UpdateProgress(const QString& text, int position);
void SetProgressText(const QString& text);
void SetProgressMax(int max);
// A position above the maximum is ignored.
void SetProgressPosition(int position);
void EndProgress();
// The window of the moment (tests); nullptr when none is shown.
QWidget* ProgressWindow();
