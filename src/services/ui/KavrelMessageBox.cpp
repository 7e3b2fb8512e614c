/*
 * Shows modal message boxes with an OK button, captioned with the application's display name.
 */
#include "services/ui/KavrelMessageBox.h"

#include "services/AppPath.h"

QString KavrelCaption() {
    return QString::fromUtf8(kAppDisplayName);
}

void KavrelMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, KavrelCaption(), text, QMessageBox::Ok, parent);
    box.exec();
}
