#pragma once
// The menu bar of a menu template: pop-ups as menus, items on the bar itself as actions of the bar.

#include <QAction>
#include <QMenuBar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/resources.h"

namespace platform {

class MenuBarItems {
  public:
    // Choosing an item reports its command id to onCommand.
    MenuBarItems(const MenuTemplate& menu, QWidget* parent, std::function<void(int32_t)> onCommand);

    QMenuBar* Bar() const { return bar_; }
    // The item of commandId, or null.
    QAction* Find(int32_t commandId) const;

  private:
    QMenuBar* bar_;  // owned by the parent
    std::map<int32_t, QAction*> actions_;
};

}  // namespace platform
