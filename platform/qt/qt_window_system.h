#pragma once
// The real window system: dialogs as Qt widgets, run in Qt's (nested) event loops.

#include <memory>

#include "platform/application.h"
#include "platform/window_system.h"

namespace platform {

class QtWindowSystem : public WindowSystem {
  public:
    // Needs a QApplication; app tells whether windows take the three-dimensional look.
    explicit QtWindowSystem(const Application& app) : app_(app) {}

    std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& dialog,
                                               const MenuTemplate* menu, WindowEvents& events,
                                               Window* owner) override;
    int32_t RunModal(Window& window) override;

  private:
    const Application& app_;
    bool classicLookApplied_ = false;
};

}  // namespace platform
