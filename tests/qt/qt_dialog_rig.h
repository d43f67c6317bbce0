#pragma once
// Dialog 102 with menu 129 on the Qt window system, under a dialog whose message map records
// what arrives; commands 1 and 2 keep the framework's OK and Cancel.

#include <QDialog>
#include <QPoint>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog_base.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_window_system.h"
#include "platform/system_services.h"
#include "res/resources.h"

class RecordingDialog : public platform::DialogBase {
  public:
    RecordingDialog(platform::WindowSystem& windows, platform::SystemServices& system)
        : DialogBase(windows, system, MainDialogTemplate(), &MainMenuTemplate()) {
        std::vector<int32_t> ids = MainMenuTemplate().CommandIds();
        for (const platform::ControlTemplate& control : MainDialogTemplate().controls) {
            ids.push_back(control.id);
        }
        for (int32_t id : ids) {
            if (id != -1 && id != platform::kIdOk && id != platform::kIdCancel) {
                Route(platform::MessageKind::Command, id, [this, id] { commands.push_back(id); });
            }
        }
        Route(platform::MessageKind::Paint, [this] { ++paints; });
        Route(platform::MessageKind::Timer, [this] { ++ticks; });
        Route(platform::MessageKind::LeftButtonDown, [this] { mouse.push_back("down"); });
        Route(platform::MessageKind::MouseMove, [this] { mouse.push_back("move"); });
        Route(platform::MessageKind::LeftButtonUp, [this] { mouse.push_back("up"); });
        Route(platform::MessageKind::Close, [this] {
            ++closes;
            DefaultClose();
        });
    }

    std::vector<int32_t> commands;
    std::vector<std::string> mouse;
    int paints = 0;
    int ticks = 0;
    int closes = 0;
};

class NoApplication : public platform::Application {
  public:
    bool InitInstance() override { return false; }
};

// The dialog built and shown, as the modal run would show it, without entering its loop.
struct QtDialogRig {
    NoApplication app;
    platform::QtWindowSystem windows{app};
    platform::SystemServices system;
    RecordingDialog dlg{windows, system};

    QtDialogRig() {
        dlg.Create();
        Dialog().move(0, 0);
        Dialog().show();
        static_cast<void>(QTest::qWaitForWindowExposed(&Dialog()));
        // Qt sends nothing for a move onto the point where the pointer already is, whichever test
        // left it there: the pointer starts on a corner that no test moves to, and the move that
        // took it there is forgotten.
        QTest::mouseMove(Dialog().windowHandle(),
                         Window().ClientWidget().mapTo(&Dialog(), kRestingPoint));
        dlg.mouse.clear();
    }
    platform::QtWindow& Window() const { return static_cast<platform::QtWindow&>(dlg.GetWindow()); }
    QDialog& Dialog() const { return Window().Dialog(); }
    QWidget& Control(int32_t id) const { return Window().ControlWidget(id); }

    // A corner of the client area with no control, in client pixels.
    static constexpr QPoint kRestingPoint{785, 348};
};
