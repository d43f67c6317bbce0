#pragma once
// The main dialog on the headless window system, with its own program folder and a media
// device that records what it plays.

#include <memory>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/media_log.h"
#include "platform/mci_device.h"
#include "platform/recording_sink.h"
#include "support/temp_folder.h"

struct DialogRig {
    TempFolder folder;
    platform::HeadlessWindowSystem windows;
    platform::HeadlessSystemServices system{folder.Path()};
    std::shared_ptr<platform::Recording> recording = std::make_shared<platform::Recording>();
    platform::MciDevice device{platform::RecordingSink::Factory(recording)};
    platform::MediaLog media{device};
    CWaveRepairDlg dlg{windows, system, media};

    // Builds the window and runs the dialog's initialisation.
    platform::HeadlessWindow& Start() {
        dlg.Create();
        return Window();
    }
    platform::HeadlessWindow& Window() {
        return static_cast<platform::HeadlessWindow&>(dlg.GetWindow());
    }
    std::string CopyA() const { return folder.File("qvt21937.wav"); }
    std::string CopyB() const { return folder.File("qvt78914.wav"); }
};

// Opens path through the Open command, as a user choosing it in the dialog would.
inline void OpenThroughMenu(DialogRig& rig, const std::string& path) {
    rig.windows.QueueFileDialogAnswer(path);
    rig.Window().Command(57601);
}

// Pixel (x, y) of the upper or lower panel, whose origins are the anchors' corners.
inline platform::Rgb PanelPixel(DialogRig& rig, bool upper, int32_t x, int32_t y) {
    const platform::Rect anchor = rig.Window().ControlRect(upper ? 1001 : 1002);
    return rig.Window().ClientSurface().Pixel(anchor.left + x, anchor.top + y);
}

namespace colours {
constexpr platform::Rgb kWhite{255, 255, 255};
constexpr platform::Rgb kBlue{0, 0, 255};
constexpr platform::Rgb kYellow{255, 255, 0};
constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kFace{192, 192, 192};
}  // namespace colours
