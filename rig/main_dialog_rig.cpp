/*
 * Wires the main dialog to headless services, starts it on request and lets tests read its window
 * and panel pixels.
 */
#include "rig/main_dialog_rig.h"

#include <utility>

// Members are built in the order of their declaration: system needs the folder's path, media wraps
// device, and dlg takes all three services, so it comes last.
MainDialogRig::MainDialogRig(RigOptions options)
    : folder(std::move(options.folder)),
      system(folder.Path(), options.startTick),
      device(std::move(options.sinks)),
      media(device),
      dlg(windows, system, media) {
    if (options.start) {
        dlg.OpenAtStart(std::move(*options.start));
    }
}

platform::HeadlessWindow& MainDialogRig::Start() {
    dlg.Create();
    Window().DeliverPostedCommands();
    return Window();
}

platform::HeadlessWindow& MainDialogRig::Window() {
    return static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
}

platform::Rgb MainDialogRig::PanelPixelOn(int32_t anchorId, int32_t x, int32_t y) {
    const platform::Rect anchor = Window().ControlRect(anchorId);
    return Window().ClientSurface().Pixel(anchor.left + x, anchor.top + y);
}
