#include "platform/qt/qt_window_system.h"

#include <QApplication>

#include "platform/qt/qt_classic_look.h"
#include "platform/qt/qt_dialog_window.h"

namespace platform {

std::unique_ptr<Window> QtWindowSystem::CreateDialogWindow(const DialogTemplate& dialog,
                                                           const MenuTemplate* menu,
                                                           WindowEvents& events, Window* owner) {
    // The look is chosen at start-up, before the first window, and read when windows are built.
    if (app_.ThreeDControls() && !classicLookApplied_) {
        ApplyClassicLook(*qApp);
        classicLookApplied_ = true;
    }
    return std::make_unique<QtWindow>(dialog, menu, events, dynamic_cast<QtWindow*>(owner));
}

int32_t QtWindowSystem::RunModal(Window& window) {
    return static_cast<QtWindow&>(window).RunModal();
}

}  // namespace platform
