/*
 * Opens the local manual in the desktop's handler, at a section anchor when one is given, through
 * an opener that tests can replace. It returns the text to show the user when the manual file is
 * missing or nothing could open it, and empty text on success.
 */
#include "services/ui/ManualHelp.h"

#include "services/AppPath.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

// A function-local static that stays empty, so the desktop opener is used, until
// SetDesktopOpenHook fills it.
std::function<bool(const QUrl&)>& OpenHook() {
    static std::function<bool(const QUrl&)> hook;
    return hook;
}

} // namespace

bool OpenDesktopUrl(const QUrl& aUrl) {
    return OpenHook() ? OpenHook()(aUrl) : QDesktopServices::openUrl(aUrl);
}

void SetDesktopOpenHook(std::function<bool(const QUrl&)> aHook) {
    OpenHook() = std::move(aHook);
}

QString OpenManual(const QString& aSection) {
    const QString manual = QString::fromStdString(ManualPath());
    if (!QFileInfo::exists(manual))
        return QStringLiteral("The manual was not found. It is looked for here:\n") + manual;
    QUrl url = QUrl::fromLocalFile(manual);
    // The section becomes the URL fragment, so "setup" opens the manual at "...#setup".
    if (!aSection.isEmpty())
        url.setFragment(aSection);
    // The file is there: what failed is the browser, and the user can still open the page by hand.
    if (!OpenDesktopUrl(url))
        return QStringLiteral("No web browser could be started to show the manual.\nOpen it yourself:\n") +
               manual + (aSection.isEmpty() ? QString() : QStringLiteral("#") + aSection);
    return {};
}
