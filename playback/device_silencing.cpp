// Silencing the media device: the two ways that other commands use.

#include "app/wave_repair_dlg.h"
#include "playback/mci_commands.h"

void CWaveRepairDlg::CloseMciDevice() {
    Media().SendString(kMciStop);
    Media().SendString(kMciClose);
}

void CWaveRepairDlg::StopPlayback() {
    CloseMciDevice();
    m_dPlayX = -0.1;
}
