#pragma once
// The real main dialog on the Qt window system, shown as its modal run would show it, with a
// program folder of its own and a silent media device whose commands are kept.

#include <QPoint>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/media_log.h"
#include "platform/mci_device.h"
#include "platform/null_sink.h"
#include "qt/support/file_dialog_answer.h"
#include "qt_dialog_rig.h"
#include "res/resource_ids.h"
#include "support/temp_folder.h"

struct QtMainDialogRig {
    TempFolder folder;
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::HeadlessSystemServices system{folder.Path()};
    platform::MciDevice device{platform::NullSink::Factory()};
    platform::MediaLog media{device};
    CWaveRepairDlg dlg{windows, system, media};

    QtMainDialogRig() {
        dlg.Create();
        Dialog().move(0, 0);
        Dialog().show();
        static_cast<void>(QTest::qWaitForWindowExposed(&Dialog()));
    }
    platform::QtWindow& Window() const { return static_cast<platform::QtWindow&>(dlg.GetWindow()); }
    QDialog& Dialog() const { return Window().Dialog(); }
    QWindow* Native() const { return Dialog().windowHandle(); }
    // A point in client pixels as a point of the native window, which the menu bar tops.
    QPoint InWindow(int x, int y) const {
        return Window().ClientWidget().mapTo(&Dialog(), QPoint(x, y));
    }

    // Chooses path in File > Open's dialog, as a user would.
    void OpenThroughMenu(const std::string& path) {
        const QString chosen = QString::fromStdString(path);
        QTimer::singleShot(0, [chosen] { AnswerFileDialog(chosen); });
        dlg.OnCommandMessage(ID_FILE_OPEN);
    }
};
