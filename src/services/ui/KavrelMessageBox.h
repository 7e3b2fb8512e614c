// Message boxes of the dialogs, always captioned with the application title.
//
// Dialogs show their messages through a virtual ShowMessage that calls KavrelMessageBox; tests override
// ShowMessage to record the text instead of blocking on a modal box.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Title of every message box: "Kavrel View".
QString KavrelCaption();

// A modal message box with an OK button; returns when the user closes it.
void KavrelMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
