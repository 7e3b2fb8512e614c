// The Help buttons and commands: the program's manual page in the user's browser, at the section of the
// dialog that asked (an anchor of the page). Dialogs show the text returned when that did not work.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens the manual at aSection (empty: its top). Returns what to tell the user when it could not be
// shown: that the manual is missing (and where it was looked for), or that no browser could be started.
QString OpenManual(const QString& aSection = {});

// The desktop's opener for local files and folders (browser, file manager, editor); false: nothing
// started. Tests stand in for it with a hook (empty: the desktop again).
bool OpenDesktopUrl(const QUrl& aUrl);
void SetDesktopOpenHook(std::function<bool(const QUrl&)> aHook);
