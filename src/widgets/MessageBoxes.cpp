/*
 * Shows the program's message boxes through one replaceable hook: when a hook is set, ShowMessage
 * hands it the icon, text, buttons and default button and returns its answer without opening a
 * window; otherwise it runs a modal QMessageBox captioned kMessageCaption.
 */
#include "widgets/MessageBoxes.h"

namespace {
TMessageBoxHook& Hook() {
    static TMessageBoxHook hook;
    return hook;
}
} // namespace

void SetMessageBoxHook(TMessageBoxHook aHook) {
    Hook() = std::move(aHook);
}

QString MessageText(const std::string& aText) {
    QString text = QString::fromStdString(aText);
    // "\r\n" must be replaced before lone "\r", or each "\r\n" would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::StandardButton ShowMessage(QWidget* aParent, QMessageBox::Icon aIcon, const QString& aText,
                                        QMessageBox::StandardButtons aButtons,
                                        QMessageBox::StandardButton aDefault) {
    if (Hook())
        return Hook()({aIcon, aText, aButtons, aDefault});
    QMessageBox box(aIcon, QString::fromLatin1(kMessageCaption), aText, aButtons, aParent);
    if (aDefault != QMessageBox::NoButton)
        box.setDefaultButton(aDefault);
    return QMessageBox::StandardButton(box.exec());
}
