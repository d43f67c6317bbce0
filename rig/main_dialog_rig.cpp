#include "rig/main_dialog_rig.h"

#include <utility>

MainDialogRig::MainDialogRig(RigOptions options)
    : folder(std::move(options.folder)),
      system(folder.Path(), options.startTick),
      device(std::move(options.sinks)),
      media(device),
      dlg(windows, system, media) {}

platform::HeadlessWindow& MainDialogRig::Start() {
    dlg.Create();
    return Window();
}

platform::HeadlessWindow& MainDialogRig::Window() {
    return static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
}

platform::Rgb MainDialogRig::PanelPixelOn(int32_t anchorId, int32_t x, int32_t y) {
    const platform::Rect anchor = Window().ControlRect(anchorId);
    return Window().ClientSurface().Pixel(anchor.left + x, anchor.top + y);
}
