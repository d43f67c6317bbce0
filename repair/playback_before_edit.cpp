// An edit ends playback before it writes a new version, so that no version is ever written into
// a working copy that the media device is playing.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::EndPlaybackForEdit() {
    StopPlayback();
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");
}
