/*
 * Wires the dialog to its folder, windows, clock and media device, and creates its window only in
 * Start, which must come before Window.
 */
#include "tools/drive/drive_session.h"

#include <utility>

DriveSession::DriveSession(SessionOptions options)
    : folder_(std::move(options.folder)),
      system_(folder_.Path(), kStartTick),
      device_(std::move(options.sinks)),
      media_(device_),
      dlg_(windows_, system_, media_) {}

void DriveSession::Start() {
    dlg_.Create();
}

platform::HeadlessWindow& DriveSession::Window() {
    return static_cast<platform::HeadlessWindow&>(dlg_.GetWindow());
}
