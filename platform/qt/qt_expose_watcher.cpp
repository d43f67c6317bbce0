#include "platform/qt/qt_expose_watcher.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace platform {

ExposeWatcher::ExposeWatcher(QWidget* window, std::function<void()> onExpose)
    : QObject(window), window_(window), onExpose_(std::move(onExpose)) {
    window->winId();
    window->windowHandle()->installEventFilter(this);
}

bool ExposeWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Expose && !pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, [this] { Deliver(); });
    }
    return false;
}

// An expose with an empty region only says the window was hidden: nothing to paint then.
void ExposeWatcher::Deliver() {
    pending_ = false;
    const QWindow* native = window_->windowHandle();
    if (native && native->isExposed()) {
        onExpose_();
    }
}

}  // namespace platform
