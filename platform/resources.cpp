/*
 * Answers lookups on dialog and menu templates by scanning their lists in template order.
 */
#include "platform/resources.h"

#include <algorithm>
#include <iterator>

namespace platform {

const ControlTemplate* DialogTemplate::FindControl(int32_t controlId) const {
    // The first match wins when ids repeat, as -1 does for labels without an id. The pointer
    // refers into controls, so changing that vector can invalidate it.
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

std::vector<int32_t> DialogTemplate::RadioGroupOf(int32_t radioId) const {
    auto isRadio = [](const ControlTemplate& c) { return c.kind == ControlKind::RadioButton; };
    auto clicked = std::find_if(controls.begin(), controls.end(), [&](const ControlTemplate& c) {
        return c.id == radioId && isRadio(c);
    });
    if (clicked == controls.end()) {
        return {};
    }
    auto first = clicked;
    // Stops on a button with groupStart, or at the first one of an unbroken run of radio buttons.
    while (first != controls.begin() && !first->groupStart && isRadio(*std::prev(first))) {
        --first;
    }
    auto last = std::next(clicked);
    // A later button with groupStart belongs to the next group.
    while (last != controls.end() && isRadio(*last) && !last->groupStart) {
        ++last;
    }
    std::vector<int32_t> group;
    for (auto member = first; member != last; ++member) {
        group.push_back(member->id);
    }
    return group;
}

std::vector<int32_t> MenuTemplate::CommandIds() const {
    std::vector<int32_t> ids;
    for (const MenuBarEntry& entry : entries) {
        // A command id of 0 marks a pop-up, which contributes its items but no id of its own.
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
