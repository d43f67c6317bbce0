#pragma once
// The main dialog on the headless window system, with its own program folder and a media
// device that records what it plays.

#include <memory>
#include <string>
#include <utility>

#include "platform/recording_sink.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"
#include "rig/main_dialog_rig.h"

// What the media device has played; a base of DialogRig, so that it exists before the device.
struct PlayedSound {
    std::shared_ptr<platform::Recording> recording = std::make_shared<platform::Recording>();
};

// Any sinks in options give way to the recording.
struct DialogRig : PlayedSound, MainDialogRig {
    explicit DialogRig(RigOptions options = {})
        : MainDialogRig(Recorded(std::move(options), recording)) {}

  private:
    static RigOptions Recorded(RigOptions options, std::shared_ptr<platform::Recording> into) {
        options.sinks = platform::RecordingSink::Factory(std::move(into));
        return options;
    }
};

// Opens path through the Open command, as a user choosing it in the dialog would.
inline void OpenThroughMenu(DialogRig& rig, const std::string& path) {
    rig.windows.QueueFileDialogAnswer(path);
    rig.Window().Command(ID_FILE_OPEN);
}

// Pixel (x, y) of the upper or lower panel, whose origins are the anchors' corners.
inline platform::Rgb PanelPixel(DialogRig& rig, bool upper, int32_t x, int32_t y) {
    return rig.PanelPixelOn(upper ? IDC_PANEL_UPPER : IDC_PANEL_LOWER, x, y);
}

namespace colours {
constexpr platform::Rgb kWhite{255, 255, 255};
constexpr platform::Rgb kBlue{0, 0, 255};
constexpr platform::Rgb kYellow{255, 255, 0};
constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kFace = platform::kDialogFace;
}  // namespace colours
