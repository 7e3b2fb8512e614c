// Message boxes of the window: always captioned with the application title. Tests answer them through a
// hook instead of a modal box, so nothing blocks.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

// Caption of every message box of the program.
inline constexpr const char* kMessageCaption = "Kavrel View";

struct TMessageRequest {
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

// Answers a box instead of showing it; an empty hook shows the real box.
using TMessageBoxHook = std::function<QMessageBox::StandardButton(const TMessageRequest&)>;
void SetMessageBoxHook(TMessageBoxHook aHook);

// Our texts break lines with "\r"; Qt wants "\n".
QString MessageText(const std::string& aText);

QMessageBox::StandardButton ShowMessage(QWidget* aParent, QMessageBox::Icon aIcon, const QString& aText,
                                        QMessageBox::StandardButtons aButtons = QMessageBox::Ok,
                                        QMessageBox::StandardButton aDefault = QMessageBox::NoButton);
