// kavrel-view: the desktop program. Start-up order: error-log switches, paths, settings store, then the
// one main window, which applies the command line when it is first shown.
#include "graphics/RosePlotOptions.h"
#include "mainwindow/KVRMAIN.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/StandardDialogs.h"
#include "services/AppPath.h"
#include "services/Errlog.h"
#include "services/dataHive.h"

#include "kavrel_version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>

#include <iostream>
#include <string_view>

namespace {

// The last net under every event handler: the window's commands catch their own errors, but an error that
// still reaches the event loop is shown instead of ending the program with the user's work.
class TKavrelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Report(QStringLiteral("An unexpected error occurred."));
        }
        return false;
    }

private:
    void Report(const QString& aText) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ShowMessage(QApplication::activeWindow(), QMessageBox::Critical, MessageText(aText.toStdString()));
    }
};

// --screenshot DIR: grabs every tab as DIR/tab-N.png once the command line was applied, then quits.
// A debugging aid for checking the layout on a machine without a screen.
void ScheduleScreenshots(TKavrelTable& window, const QString& folder) {
    QTimer::singleShot(1500, &window, [&window, folder] {
        QDir().mkpath(folder);
        QTabWidget* tabs = window.Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            const QString name = QStringLiteral("%1/tab-%2.png").arg(folder).arg(i);
            if (!window.grab().save(name))
                std::cerr << "kavrel-view: cannot write " << name.toStdString() << "\n";
        }
        window.close();
    });
}

} // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed, so they work over ssh and in scripts.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::cout << "kavrel-view " KAVREL_VERSION "\n";
            return 0;
        }
        if (arg == "--help") {
            std::cout << "Usage: kavrel-view [FILE...]\n"
                         "Opens the Kavrel View window with the met data files given.\n"
                         "  --version   the program's version\n"
                         "  --help      this text\n"
                         "The command-line tool is kavrel (kavrel --help); the manual: man kavrel.\n";
            return 0;
        }
    }
    TKavrelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrel View"));
    QApplication::setOrganizationName(QStringLiteral("Tamsel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kavrel View"));
    // The icon installed with the desktop file, else the one in the program folder.
    QIcon icon = QIcon::fromTheme(QStringLiteral("kavrel-view"));
    const QString local = QString::fromStdString(AppName().ReferenceAppPath("kavrel-view.svg"));
    if (icon.isNull() && QFileInfo::exists(local))
        icon = QIcon(local);
    QApplication::setWindowIcon(icon);

    SystemFlags(); // reads debug_log.ini
    AppName();
    InitSettingsStore();
    InstallStandardDialogs();
    try {
        LoadGlobalWindRoseOptions(); // the rose options saved by the options dialog
    } catch (const std::exception&) {
    }

    QStringList parameters = QApplication::arguments().mid(1);
    QString screenshots;
    const int at = parameters.indexOf(QStringLiteral("--screenshot"));
    if (at >= 0 && at + 1 < parameters.size()) {
        screenshots = parameters.at(at + 1);
        parameters.remove(at, 2);
    }

    int result = 0;
    {
        TKavrelTable window(parameters);
        window.show();
        // A settings file that could not be read was put aside: said once, over the window.
        QTimer::singleShot(0, &window, [&window] {
            for (const std::string& notice : TakeHiveNotices())
                ShowMessage(&window, QMessageBox::Warning, MessageText(notice));
        });
        if (!screenshots.isEmpty())
            ScheduleScreenshots(window, screenshots);
        result = QApplication::exec();
    }
    try {
        SystemFlags().StoreErrLogSettings();
    } catch (const std::exception&) {
        // A program folder that cannot be written keeps the switches it had.
    }
    return result;
}
