// "音声修復" (hidden): the selected stretch of audio set to digital silence in both channels, in
// a new version.

#include "app/wave_repair_dlg.h"
#include "repair/zeroing_patch.h"

void CWaveRepairDlg::OnSilence() {
    // Without a selection the mapping would reach before the view, into audio nobody chose or
    // into the header; there is nothing to silence.
    if (m_nSelStart == -1) {
        return;
    }
    GetWindow().BeginWaitCursor();
    MapSelectionToOffsets();
    EndPlaybackForEdit();
    // The copy of the new version and the silencing are one pass over the blocks.
    const int32_t from = m_nRepairFrom;
    const int32_t to = m_nRepairTo;
    ZeroingState state = ZeroingState::Before;
    BeginNewVersion([&state, from, to](int32_t offset, uint8_t* block, int32_t) {
        state = ZeroBlock(state, from, to, offset, block);
    });
    // The panels show the new version without the selection's highlight; the selection stays.
    ScanLeftChannel();
    ScanRightChannel();
    GetWindow().EndWaitCursor();
}
