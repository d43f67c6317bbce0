// Import of an accepted file into working copy A, with the audio data that Open's judgement
// located in it, and the duration of that audio.

#include <cmath>

#include "app/wave_repair_dlg.h"
#include "document/replace_with_copy.h"
#include "document/wav_acceptance.h"

void CWaveRepairDlg::ImportSource(const AudioDataLayout& layout) {
    GetWindow().BeginWaitCursor();
    // The block copy goes into a new file that takes working copy A's name only once it is
    // whole: a copy that fails, on a full disk for one, leaves A's version as it was. The name
    // itself is replaced, whatever another user may have put there.
    ReplaceNameWithCopy(m_strSourcePath, m_szPaths[kWorkingCopyA]);
    GetWindow().EndWaitCursor();
    // A now holds the chosen file, byte for byte: its audio lies where the judgement found it,
    // and nothing more is read that could fail between the copy and the members that describe it.
    m_nDataOffset = layout.dataOffset;
    m_nDataBytes = layout.dataBytes;
}

void CWaveRepairDlg::SetDuration() {
    m_dDurationSec = m_nDataBytes * (1 / kBytesPerSecond);
    m_nPlayTimeSec = static_cast<int32_t>(std::trunc(m_dDurationSec));
}
