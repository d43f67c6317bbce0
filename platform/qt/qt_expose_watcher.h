#pragma once
// The paint message of a dialog window: raised for the window system's exposes (first show,
// uncovering, restoring), never for the repaints that our own drawing asks for.

#include <QObject>
#include <QWidget>
#include <functional>

namespace platform {

class ExposeWatcher : public QObject {
  public:
    // Watches window's native window; onExpose runs once per burst of exposes, after Qt has
    // repainted. Owned by window.
    ExposeWatcher(QWidget* window, std::function<void()> onExpose);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Deliver();

    QWidget* window_;
    std::function<void()> onExpose_;
    bool pending_ = false;
};

}  // namespace platform
