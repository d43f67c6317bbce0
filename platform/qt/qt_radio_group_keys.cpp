/*
 * Filters the key presses of a group's buttons to move the focus with the arrows, and keeps a
 * single button in the Tab order. The two halves meet in the toggled signal: an arrow key clicks
 * the next button, its check changes, and PlaceTabStop then moves the tab stop to it. Checks made
 * by the program take the same path.
 */
#include "platform/qt/qt_radio_group_keys.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform {
namespace {

// isHidden, unlike isVisible, is false for a button whose window has yet to be shown, so the
// constructor can already place the tab stop.
bool CanBePressed(const QAbstractButton& button) {
    return button.isEnabled() && !button.isHidden();
}

}  // namespace

RadioGroupKeys::RadioGroupKeys(std::vector<QAbstractButton*> buttons, bool tabStop, QObject* parent)
    : QObject(parent), buttons_(std::move(buttons)), tabStop_(tabStop) {
    for (QAbstractButton* button : buttons_) {
        button->installEventFilter(this);
        // The program checks and clears buttons too, and Tab follows the check.
        connect(button, &QAbstractButton::toggled, this, [this] { PlaceTabStop(); });
    }
    PlaceTabStop();
}

bool RadioGroupKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    int step = 0;
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            return false;
    }
    const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
    if (at == buttons_.end()) {
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(buttons_.size());
    std::ptrdiff_t index = at - buttons_.begin();
    for (std::ptrdiff_t tried = 1; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative: from index 0 of 3, a step of -1
        // gives (0 - 1 + 3) % 3 = 2.
        index = (index + step + count) % count;
        QAbstractButton* next = buttons_[static_cast<size_t>(index)];
        if (CanBePressed(*next)) {
            next->setFocus(Qt::TabFocusReason);
            next->click();
            break;
        }
    }
    // The press is consumed even when no other button can take it, so Qt's own arrow handling
    // never runs for the group.
    return true;
}

void RadioGroupKeys::PlaceTabStop() {
    if (!tabStop_ || buttons_.empty()) {
        return;
    }
    QAbstractButton* stop = nullptr;
    for (QAbstractButton* button : buttons_) {
        if (button->isChecked() && CanBePressed(*button)) {
            stop = button;
            break;
        }
    }
    if (!stop) {
        const auto first = std::find_if(buttons_.begin(), buttons_.end(),
                                        [](QAbstractButton* b) { return CanBePressed(*b); });
        stop = first == buttons_.end() ? buttons_.front() : *first;
    }
    for (QAbstractButton* button : buttons_) {
        // ClickFocus takes the other buttons out of the Tab order while a mouse click can still
        // focus them.
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

}  // namespace platform
