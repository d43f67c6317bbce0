#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

#include "platform/mci_device.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_window_system.h"
#include "platform/system_services.h"

namespace platform {

int RunQtApplication(Application& app, int argc, char** argv, AudioSinkFactory sinks) {
    QApplication application(argc, argv);
    QApplication::setFont(InterfaceFont());
    // Qt's own dialogs speak Japanese too, where the translations are installed.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }

    QtWindowSystem windows(app);
    SystemServices system;
    MciDevice media(std::move(sinks));
    app.Attach(windows, system, media);
    app.InitInstance();
    return 0;
}

}  // namespace platform
