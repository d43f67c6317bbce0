#pragma once
// Enter and Escape pressed anywhere in one dialog window go to the dialog manager before any
// widget of the window can act on them.

#include <QObject>
#include <QWidget>
#include <functional>

#include "platform/window_system.h"

namespace platform {

class KeyRouter : public QObject {
  public:
    // Watches every key press of the application for those meant for window's widgets; owned by
    // window.
    KeyRouter(QWidget* window, std::function<void(Key)> onKey);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void(Key)> onKey_;
};

}  // namespace platform
