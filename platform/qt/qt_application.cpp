#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci_device.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_window_system.h"
#include "platform/system_services.h"

namespace platform {

int RunQtApplication(Application& app, int argc, char** argv, AudioSinkFactory sinks) {
    app.SetArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!app.ReadArguments()) {
        return app.ExitCode();
    }
    // The command line is the program's own: Qt takes its options from the environment alone
    // (QT_QPA_PLATFORM and the like), so that no file name is read as one of them.
    int qtArgc = std::min(argc, 1);
    QApplication application(qtArgc, argv);
    // The desktop entry that the installed program is started from, for shells that group by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrin"));
    UseJapaneseInterface();

    QtWindowSystem windows(app);
    SystemServices system;
    MciDevice media(std::move(sinks));
    app.Attach(windows, system, media);
    app.InitInstance();
    return app.ExitCode();
}

void UseJapaneseInterface() {
    QApplication::setFont(InterfaceFont());
    // File types in the file dialog are described in the default locale's language.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace platform
