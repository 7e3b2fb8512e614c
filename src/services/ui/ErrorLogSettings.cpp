/*
 * Provides a hidden dialog for the error-log switches and an about box that opens it when the key
 * sequence is typed with Control held. TAboutBox::keyPressEvent counts matched letters in fMatched
 * and, on a full match, builds Terror_log_settings and runs it modally, or hands it to the test
 * hook when one is set. The dialog fills its four boxes from SystemFlags when it is built and
 * again each time it is shown; OK copies them back and stores them. Inner methods rethrow errors
 * wrapped in a method trace, and the entry points called by Qt report them in a message box
 * instead.
 */
#include "services/ui/ErrorLogSettings.h"

#include "kavrel_version.h"
#include "widgets/MessageBoxes.h"
#include "services/Errlog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The terminating '\0' after the letters is what keyPressEvent tests to detect a full match.
constexpr const char kSequence[] = "TRACE";

// A function-local static exists before its first use; it stays empty, meaning a modal exec, until
// SetLogDialogHook sets it.
TAboutBox::TLogDialogHook& LogHook() {
    static TAboutBox::TLogDialogHook hook;
    return hook;
}

void Report(QWidget* parent, const std::exception& e) {
    ShowMessage(parent, QMessageBox::Critical, MessageText(e.what()));
}

} // namespace

Terror_log_settings::Terror_log_settings(QWidget* parent) : QDialog(parent) {
    try {
        setWindowTitle(QStringLiteral("error log settings"));
        setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
        CheckAssertion(true, "Could not get SysFlags reference");
        // Widgets added to these layouts are reparented to the dialog, which then owns them.
        auto* layout = new QVBoxLayout(this);
        chkLogPassed = new QCheckBox(QStringLiteral("Log Passed Asserts"));
        chkLogActive = new QCheckBox(QStringLiteral("log active tasks"));
        chkLogEnabled = new QCheckBox(QStringLiteral("Error Log Enabled"));
        chkLogCodesite = new QCheckBox(QStringLiteral("Log To CodeSite "));
        for (QCheckBox* c : {chkLogEnabled, chkLogPassed, chkLogActive, chkLogCodesite})
            layout->addWidget(c);
        // Switches kept in the file but without effect here: shown, not changed.
        for (const char* text : {"Log Memory/Heap info", "Log GDI/User", "Log Disk Space"}) {
            auto* c = new QCheckBox(QString::fromLatin1(text));
            c->setEnabled(false);
            layout->addWidget(c);
        }
        auto* assertion = new QGroupBox(QStringLiteral("Assertion failure raises:"));
        auto* assertionLayout = new QVBoxLayout(assertion);
        for (const char* text : {"Exception Only", "Message Box"})
            assertionLayout->addWidget(new QRadioButton(QString::fromLatin1(text)));
        // Disabling the group box also disables the radio buttons inside it.
        assertion->setEnabled(false);
        layout->addWidget(assertion);
        auto* buttons = new QDialogButtonBox;
        QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QDialogButtonBox::Cancel);
        // Errors from OK are shown instead of escaping into Qt's signal dispatch; accept is not
        // reached, so the dialog stays open.
        connect(ok, &QPushButton::clicked, this, [this] {
            try {
                btnOkClick();
            } catch (const std::exception& e) {
                Report(this, e);
            }
        });
        // Cancel closes the dialog without saving anything.
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        // The dialog takes its layout's size and cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        loadFlagValues(); // also before showing, so the boxes are right for whoever looks first
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "formCreate");
    }
}

void Terror_log_settings::showEvent(QShowEvent* event) {
    try {
        loadFlagValues();
    } catch (const std::exception& e) {
        // The error is reported rather than thrown into Qt's event handling, and the dialog is
        // still shown.
        Report(this, EStackTrace::CreateMethodTrace(e, *this, "formShow"));
    }
    QDialog::showEvent(event);
}

void Terror_log_settings::loadFlagValues() {
    try {
        const TSystemFlags& flags = SystemFlags();
        chkLogPassed->setChecked(flags.flogPassedAsserts);
        chkLogActive->setChecked(flags.flogTasks);
        chkLogEnabled->setChecked(flags.flogEnabled);
        chkLogCodesite->setChecked(flags.flogCodesite);
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "loadFlagValues");
    }
}

void Terror_log_settings::saveFlagValues() {
    try {
        TSystemFlags& flags = SystemFlags();
        flags.flogPassedAsserts = chkLogPassed->isChecked();
        flags.flogTasks = chkLogActive->isChecked();
        flags.flogEnabled = chkLogEnabled->isChecked();
        flags.flogCodesite = chkLogCodesite->isChecked();
        // The settings are stored only after all four fields are assigned, so they are written
        // together.
        flags.StoreErrLogSettings();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "saveFlagValues");
    }
}

void Terror_log_settings::btnOkClick() {
    try {
        saveFlagValues();
        // accept runs only after saving succeeded.
        accept();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateMethodTrace(e, *this, "btnOkClick");
    }
}

TAboutBox::TAboutBox(QWidget* parent) : QMessageBox(parent) {
    setWindowTitle(QString::fromLatin1(kMessageCaption));
    // An empty pixmap leaves the box without an icon.
    setIconPixmap(QPixmap());
    setText(QStringLiteral("<b>Kavrel View</b> %1<p>Wind statistics and wind roses from hourly surface "
                           "weather records.</p><p>Copyright 2026 Tamsel Software</p>"
                           "<p>Licensed under the Apache License, Version 2.0. The program is distributed "
                           "on an \"AS IS\" basis, without warranties or conditions of any kind.</p>"
                           "<p>Built on Qt, liborcus, FreeXL, pugixml and zlib, each under its own licence: "
                           "see Licences in Help &gt; Contents.</p>")
                .arg(QStringLiteral("Version " KAVREL_VERSION)));
    setStandardButtons(QMessageBox::Ok);
}

void TAboutBox::SetLogDialogHook(TLogDialogHook aHook) {
    LogHook() = std::move(aHook);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Upper-casing the text makes lowercase letters match too.
    const QString text = event->text().toUpper();
    const QChar letter = text.isEmpty() ? QChar() : text.at(0);
    // Control held turns letters into control characters: take the key code instead.
    const QChar typed =
        event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z ? QChar(char(event->key())) : letter;
    // Any key pressed without Control resets the count and gets normal handling, such as Enter or
    // Escape closing the box.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        fMatched = 0;
        QMessageBox::keyPressEvent(event);
        return;
    }
    // Pressing Control alone arrives with the Control modifier set; ignoring it keeps the count.
    if (event->key() == Qt::Key_Control)
        return;
    // A matching letter advances the count. A mismatch that is the first letter restarts at 1, so
    // T, R, T leaves 1 because T is not A; any other mismatch resets to 0.
    fMatched = typed == QLatin1Char(kSequence[fMatched]) ? fMatched + 1
               : typed == QLatin1Char(kSequence[0])      ? 1
                                                         : 0;
    // After five matches kSequence[5] is '\0' and the dialog opens.
    if (kSequence[fMatched] != '\0')
        return;
    fMatched = 0;
    try {
        // The dialog lives on the stack for the duration of the hook call or exec; the hook's
        // return value is ignored.
        Terror_log_settings dialog(this);
        if (LogHook())
            LogHook()(dialog);
        else
            dialog.exec();
    } catch (const std::exception& e) {
        Report(this, e);
    }
}
