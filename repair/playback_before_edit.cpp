// A repair ends playback before it writes its new version, so that the repaired stretch is never
// written into a working copy that the media device is playing. Silencing lets it play on.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::EndPlaybackForEdit() {
    StopPlayback();
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");
}
