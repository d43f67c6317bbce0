/*
 * Hands Enter and Escape to a dialog's callback ahead of the focused widget. The filter sits on
 * the application, so it sees each event first and passes on what is not a key press for its own
 * window.
 */
#include "platform/qt/qt_key_router.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <optional>
#include <utility>

namespace platform {
namespace {

std::optional<Key> DialogKeyOf(const QKeyEvent& event) {
    // Combinations with Alt stay with Qt.
    if (event.modifiers() & Qt::AltModifier) {
        return std::nullopt;
    }
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::Enter;
        case Qt::Key_Escape:
            return Key::Escape;
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyRouter::KeyRouter(QWidget* window, std::function<void(Key)> onKey)
    : QObject(window), window_(window), onKey_(std::move(onKey)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    // Qt also sends key events to objects that are not widgets; this test makes the cast below
    // valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // The menu bar in keyboard mode keeps its keys: Escape leaves the menu, Enter opens it.
    if (widget->window() != window_ || qobject_cast<QMenuBar*>(widget)) {
        return false;
    }
    const std::optional<Key> key = DialogKeyOf(*static_cast<QKeyEvent*>(event));
    if (!key) {
        return false;
    }
    onKey_(*key);
    // True ends the delivery, so the widget never receives the key.
    return true;
}

}  // namespace platform
