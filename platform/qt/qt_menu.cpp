/*
 * Builds a menu bar from a template and maps command ids to actions for later lookup. Items on the
 * bar and items in pop-ups go through one local helper, so both kinds report their id and both can
 * be found.
 */
#include "platform/qt/qt_menu.h"

#include <QKeySequence>
#include <QMenu>

#include "platform/qt/qt_text.h"

namespace platform {

MenuBarItems::MenuBarItems(const MenuTemplate& menu, QWidget* parent,
                           std::function<void(int32_t)> onCommand)
    : bar_(new QMenuBar(parent)) {
    // The menu belongs to the window, never to a desktop-wide bar.
    bar_->setNativeMenuBar(false);
    const auto connect = [&](QAction* action, int32_t id) {
        // Each connection holds its own copy of onCommand, since the constructor's parameter is
        // gone by the time an item is chosen.
        QObject::connect(action, &QAction::triggered, bar_, [onCommand, id] { onCommand(id); });
        // When two items share an id, both report it, but Find returns the one added last.
        actions_[id] = action;
    };
    for (const MenuBarEntry& entry : menu.entries) {
        if (!entry.IsPopup()) {
            connect(bar_->addAction(ToQString(entry.caption)), entry.commandId);
            continue;
        }
        QMenu* popup = bar_->addMenu(ToQString(entry.caption));
        for (const MenuItemTemplate& item : entry.items) {
            QAction* action = popup->addAction(ToQString(item.caption));
            if (!item.shortcut.empty()) {
                action->setShortcut(QKeySequence(ToQString(item.shortcut)));
            }
            connect(action, item.commandId);
        }
    }
}

QAction* MenuBarItems::Find(int32_t commandId) const {
    const auto found = actions_.find(commandId);
    return found == actions_.end() ? nullptr : found->second;
}

}  // namespace platform
