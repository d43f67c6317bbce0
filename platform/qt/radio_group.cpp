/*
 * Finds the radio buttons that belong together by walking outwards from one of them in the
 * template's control order.
 */
#include "platform/qt/radio_group.h"

#include <algorithm>
#include <iterator>

namespace platform {

std::vector<int32_t> RadioGroupOf(const DialogTemplate& dialog, int32_t id) {
    const std::vector<ControlTemplate>& controls = dialog.controls;
    const auto clicked = std::find_if(controls.begin(), controls.end(), [id](const auto& c) {
        return c.id == id && c.kind == ControlKind::RadioButton;
    });
    if (clicked == controls.end()) {
        return {};
    }
    // Walk back to the button that starts the group. With radio buttons 10 (group start), 11 and
    // 12 (group start), asking for 11 gives 10 and 11.
    auto first = clicked;
    while (first != controls.begin() && !first->groupStart &&
           std::prev(first)->kind == ControlKind::RadioButton) {
        --first;
    }
    // Ends one past the group's final button.
    auto last = std::next(clicked);
    while (last != controls.end() && last->kind == ControlKind::RadioButton && !last->groupStart) {
        ++last;
    }
    std::vector<int32_t> group;
    for (auto member = first; member != last; ++member) {
        group.push_back(member->id);
    }
    return group;
}

}  // namespace platform
