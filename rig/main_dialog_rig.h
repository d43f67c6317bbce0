#pragma once
// The main dialog on the headless window system, wired as the program wires it: a program
// folder, system services whose clock moves when told, a real media device whose commands are
// logged, and the dialog on top.

#include <cstdint>
#include <optional>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/audio_sink.h"
#include "platform/headless/headless_system_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/media_log.h"
#include "platform/mci_device.h"
#include "platform/null_sink.h"
#include "platform/surface.h"
#include "rig/work_folder.h"

struct RigOptions {
    // The program folder; none: a new temporary folder, removed at the end.
    std::optional<std::string> folder;
    // The clock's first reading, in milliseconds.
    uint32_t startTick = platform::HeadlessSystemServices::kStartTick;
    // Where the media device plays.
    platform::AudioSinkFactory sinks = platform::NullSink::Factory();
    // The file, and the time, that the program's command line would ask to open at start.
    std::optional<StartRequest> start = std::nullopt;
};

struct MainDialogRig {
    explicit MainDialogRig(RigOptions options = {});

    // Builds the window and runs the dialog's initialisation, as the program's start does, and
    // delivers what it posted, as the modal run does once the window shows.
    platform::HeadlessWindow& Start();
    // The dialog's window, once started.
    platform::HeadlessWindow& Window();

    // The working copies, named in the folder itself rather than read from the dialog's path
    // table, so that a wrong table shows.
    std::string CopyA() const { return folder.File("qvt21937.wav"); }
    std::string CopyB() const { return folder.File("qvt78914.wav"); }

    // Pixel (x, y) of the panel on the anchor control anchorId, counted from the anchor's corner.
    platform::Rgb PanelPixelOn(int32_t anchorId, int32_t x, int32_t y);

    WorkFolder folder;
    platform::HeadlessWindowSystem windows;
    platform::HeadlessSystemServices system;
    platform::MciDevice device;
    platform::MediaLog media;
    CWaveRepairDlg dlg;
};
