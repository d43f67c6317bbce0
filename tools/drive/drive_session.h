#pragma once
// The main dialog on the headless window system, with a program folder, a clock at 1000000 ms
// and a real media device whose commands are logged.

#include <optional>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/audio_sink.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/media_log.h"
#include "platform/mci_device.h"
#include "platform/null_sink.h"
#include "tools/drive/program_folder.h"

struct SessionOptions {
    std::optional<std::string> folder;  // none: a new temporary folder, removed at the end
    platform::AudioSinkFactory sinks = platform::NullSink::Factory();
};

class DriveSession {
  public:
    static constexpr uint32_t kStartTick = 1000000;

    explicit DriveSession(SessionOptions options = {});

    // Builds the window and runs the dialog's initialisation, as the program's start does.
    void Start();

    CWaveRepairDlg& Dialog() { return dlg_; }
    platform::HeadlessWindow& Window();
    platform::HeadlessWindowSystem& Windows() { return windows_; }
    platform::HeadlessSystemServices& System() { return system_; }
    platform::MediaLog& Media() { return media_; }
    // The program folder, ending with '/'.
    const std::string& Folder() const { return folder_.Path(); }
    bool Ended() const { return dlg_.EndedWith() != 0; }

  private:
    ProgramFolder folder_;
    platform::HeadlessWindowSystem windows_;
    platform::HeadlessSystemServices system_;
    platform::MciDevice device_;
    platform::MediaLog media_;
    CWaveRepairDlg dlg_;
};
