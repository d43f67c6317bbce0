#include "platform/resources.h"

namespace platform {

const ControlTemplate* DialogTemplate::FindControl(int32_t controlId) const {
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

std::vector<int32_t> MenuTemplate::CommandIds() const {
    std::vector<int32_t> ids;
    for (const MenuBarEntry& entry : entries) {
        if (!entry.IsPopup()) {
            ids.push_back(entry.commandId);
        }
        for (const MenuItemTemplate& item : entry.items) {
            ids.push_back(item.commandId);
        }
    }
    return ids;
}

}  // namespace platform
