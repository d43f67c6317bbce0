#pragma once
// The dialog's client area: shows the surface's pixels beneath the controls and passes on the
// mouse messages that reach the dialog itself.

#include <QWidget>
#include <functional>

#include "platform/surface.h"
#include "platform/window_system.h"

namespace platform {

class ClientArea : public QWidget {
  public:
    // Repaints whatever part of surface changes; surface must outlive the widget.
    ClientArea(Surface& surface, std::function<void(MouseMessage)> onMouse, QWidget* parent);
    ~ClientArea() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // True where the dialog itself is under the pointer: inside the client area and not over a
    // control that takes the mouse. Nothing captures the pointer during a drag.
    bool ReachesDialog(const QMouseEvent& event) const;

    Surface& surface_;
    std::function<void(MouseMessage)> onMouse_;
};

}  // namespace platform
