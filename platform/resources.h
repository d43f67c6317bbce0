#pragma once
// The shapes of dialog, menu and icon resources; the system's own resources live in res/.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

enum class ControlKind {
    PushButton,
    Edit,
    Label,
    Picture,
    RadioButton,
};

struct ControlTemplate {
    int32_t id = -1;  // -1 for a label without an id
    ControlKind kind = ControlKind::Label;
    std::string caption;
    DluRect rect;
    bool visible = true;
    bool disabled = false;
    bool groupStart = false;
    bool tabStop = false;
    bool defaultButton = false;
};

struct DialogTemplate {
    int32_t id = 0;
    std::string caption;
    DluRect rect;
    std::string fontName;
    int32_t fontPointSize = 9;
    int32_t menuId = 0;  // 0: no menu
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool appWindow = false;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* FindControl(int32_t controlId) const;
    // The radio buttons of the group that holds radioId, in template order: consecutive radio
    // buttons, a group starting at a control with groupStart. Empty when radioId is no radio
    // button.
    std::vector<int32_t> RadioGroupOf(int32_t radioId) const;
};

struct MenuItemTemplate {
    int32_t commandId = 0;
    std::string caption;
    // The key that chooses the item anywhere in its window, shown beside it ("F1"); empty: none.
    std::string shortcut = {};
};

// An entry of the menu bar: a pop-up with items, or an item on the bar itself.
struct MenuBarEntry {
    std::string caption;
    int32_t commandId = 0;  // set for an item on the bar itself
    std::vector<MenuItemTemplate> items;
    bool IsPopup() const { return commandId == 0; }
};

struct MenuTemplate {
    int32_t id = 0;
    std::vector<MenuBarEntry> entries;

    // Every command in menu order, items on the bar included.
    std::vector<int32_t> CommandIds() const;
};

// One image of an icon: width x height pixels, rows top first, each pixel 0xAARRGGBB
// (alpha 0 is transparent).
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

struct IconResource {
    int32_t id = 0;
    IconImage large;  // 32 x 32
    IconImage small;  // 16 x 16
};

}  // namespace platform
