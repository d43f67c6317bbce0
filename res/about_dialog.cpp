// Dialog 131: the version dialog.

#include "platform/window_system.h"
#include "res/resource_ids.h"
#include "res/resources.h"

using platform::ControlKind;
using platform::ControlTemplate;

namespace {

platform::DialogTemplate Build() {
    platform::DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.caption = "バージョン情報";
    d.rect = {0, 0, 121, 22};
    d.fontName = "Arial Black";
    d.fontPointSize = 12;

    ControlTemplate ok{platform::kIdOk, ControlKind::PushButton, "OK", {95, 5, 20, 14}};
    ok.tabStop = true;
    ok.defaultButton = true;
    // Hidden, so OK is the only button seen; its rectangle ends at 91, left of OK's edge at 95.
    ControlTemplate cancel{platform::kIdCancel, ControlKind::PushButton, "ｷｬﾝｾﾙ", {85, 5, 6, 14}};
    cancel.visible = false;
    cancel.tabStop = true;
    // The list takes copies of both buttons, so their flags must be set before this.
    d.controls = {
        ControlTemplate{-1, ControlKind::Label, "Tavrin 2.0", {5, 5, 65, 10}},
        ok,
        cancel,
    };
    return d;
}

}  // namespace

const platform::DialogTemplate& AboutDialogTemplate() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const platform::DialogTemplate dialog = Build();
    return dialog;
}
