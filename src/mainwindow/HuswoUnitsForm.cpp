/*
 * Asks whether a HUSWO file is in English or metric units: a question icon and text, two radio
 * buttons with English preselected, and OK, Cancel and Help buttons. Ask answers through the hook
 * when one is set. Otherwise it runs the dialog modally and returns whether Metric was checked, or
 * nothing when the dialog is not accepted.
 */
#include "mainwindow/HuswoUnitsForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A single function-local hook shared by every Ask call; it is empty until SetHook stores one.
std::function<std::optional<bool>()>& Hook() {
    static std::function<std::optional<bool>()> hook;
    return hook;
}
} // namespace

THUSWOUnitsForm::THUSWOUnitsForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Specify HUSWO Units"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral(
        "Are the values in the specified HUSWO met file expressed in English or Metric units? "));
    text->setWordWrap(true);
    top->addWidget(text, 1);
    layout->addLayout(top);
    rbEnglish = new QRadioButton(QStringLiteral("English"));
    rbMetric = new QRadioButton(QStringLiteral("Metric"));
    // English is preselected, so pressing OK without a change answers false.
    rbEnglish->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addSpacing(40);
    radios->addWidget(rbEnglish);
    radios->addWidget(rbMetric);
    radios->addStretch();
    layout->addLayout(radios);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(380);
}

std::optional<bool> THUSWOUnitsForm::Ask(QWidget* aParent) {
    // When set, the hook's answer is returned as it is and no dialog is built.
    if (Hook())
        return Hook()();
    THUSWOUnitsForm form(aParent);
    // Cancel or closing the window gives nullopt, which is apart from an English answer.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.rbMetric->isChecked();
}

void THUSWOUnitsForm::SetHook(std::function<std::optional<bool>()> aHook) {
    // Passing an empty function brings the dialog back for later calls.
    Hook() = std::move(aHook);
}
