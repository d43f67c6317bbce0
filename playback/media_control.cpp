// Silencing the media device: the two ways that other commands use.

#include <cstdio>

#include "app/wave_repair_dlg.h"
#include "playback/mci_commands.h"

std::string MciOpenCommand(const std::string& path) {
    return "open " + path + " alias mcitest";
}

std::string MciSeekCommand(int32_t positionMs) {
    // Sixteen fixed characters, at most eleven for the number and a terminating zero make 28, so
    // 48 suffice.
    char command[48];
    std::snprintf(command, sizeof command, "seek mcitest to %d", positionMs);
    return command;
}

void CWaveRepairDlg::CloseMciDevice() {
    // Stop goes first, because closing gives up the alias it names.
    Media().SendString(kMciStop);
    Media().SendString(kMciClose);
}

void CWaveRepairDlg::StopPlayback() {
    CloseMciDevice();
    // Any negative position keeps OnTimer from advancing the play cursor.
    m_dPlayX = -0.1;
}
