#pragma once
// The dialog's client area: shows the surface's pixels beneath the controls and passes on the
// mouse messages that reach the dialog itself.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/surface.h"
#include "platform/window_system.h"

namespace platform {

class ClientArea : public QWidget {
  public:
    // Repaints whatever part of surface changes; surface must outlive the widget.
    ClientArea(Surface& surface, std::function<void(MouseMessage)> onMouse, QWidget* parent);
    ~ClientArea() override;

    // Where the mouse event being delivered happened, in client pixels; none between deliveries.
    std::optional<QPoint> DeliveredPointer() const { return delivering_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Passes message on when the event happened over the dialog itself.
    void Deliver(MouseMessage message, const QMouseEvent& event);
    // True where the dialog itself is under the pointer: inside the client area and not over a
    // control that takes the mouse. Qt's implicit grab hands this widget the events of a drag
    // wherever the pointer goes; a window without capture hears only those over itself.
    bool ReachesDialog(QPoint at) const;

    Surface& surface_;
    std::function<void(MouseMessage)> onMouse_;
    std::optional<QPoint> delivering_;
};

}  // namespace platform
