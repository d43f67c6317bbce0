// "音声修復" (hidden): the selected stretch of audio set to digital silence in both channels, in
// a new version.

#include <algorithm>
#include <cstdint>

#include "app/wave_repair_dlg.h"

void CWaveRepairDlg::OnSilence() {
    // Without a selection the mapping would reach before the view, into audio nobody chose or
    // into the header; there is nothing to silence. Nor is there in a view too short for one
    // frame a column, which shows no bytes.
    if (m_nSelStart == -1 || m_nColumnStep <= 0) {
        return;
    }
    GetWindow().BeginWaitCursor();
    MapSelectionToOffsets();
    // Playback goes on: the device only reads, so nothing is at risk while it plays.
    // Only the audio is silenced, should the columns reach past it: chunks such as tags may
    // follow it.
    const int32_t from = std::max(m_nRepairFrom, m_nDataOffset);
    const auto to =
        static_cast<int32_t>(std::min<int64_t>(m_nRepairTo, int64_t{m_nDataOffset} + m_nDataBytes));
    // The copy of the new version and the silencing are one pass over the file: the kernel moves
    // the bytes around the range and only the zeroes are written.
    BeginZeroedVersion(from, to);
    // The panels show the new version without the selection's highlight; the selection stays.
    ScanLeftChannel();
    ScanRightChannel();
    GetWindow().EndWaitCursor();
}
