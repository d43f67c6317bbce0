// Import of an accepted file into working copy A, with the audio data that the copy's judgement
// locates in it, and the duration of that audio.

#include <cmath>

#include "app/wave_repair_dlg.h"
#include "document/audio_clocks.h"
#include "document/replace_with_copy.h"
#include "document/sound_sizes.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"

namespace {

// Thrown from the copy's last step to drop a copy that is refused.
struct RefusedCopy {};

}  // namespace

WavVerdict CWaveRepairDlg::ImportSource() {
    GetWindow().BeginWaitCursor();
    WavVerdict verdict;
    // The block copy goes into a new file that takes working copy A's name only once it is
    // whole: a copy that fails, on a full disk for one, leaves A's version as it was. The name
    // itself is replaced, whatever another user may have put there.
    try {
        ReplaceNameWithCopy(m_strSourcePath, m_szPaths[kWorkingCopyA],
                            [&verdict](platform::File& copy) {
                                // Another program may have cut or changed the file since Open
                                // judged it: what the copy holds decides.
                                verdict = JudgeWavFile(copy);
                                if (!verdict.layout) {
                                    throw RefusedCopy{};
                                }
                                WriteSoundSizes(copy);
                            });
    } catch (const RefusedCopy&) {
        GetWindow().EndWaitCursor();
        return verdict;
    }
    GetWindow().EndWaitCursor();
    // A now holds the copy whose audio the judgement located, and nothing more is read that could
    // fail between the copy and the members that describe it.
    m_nDataOffset = verdict.layout->dataOffset;
    m_nDataBytes = verdict.layout->dataBytes;
    return verdict;
}

void CWaveRepairDlg::SetDuration() {
    m_dDurationSec = m_nDataBytes * (1 / kWindowBytesPerSecond);
    m_nPlayTimeSec = static_cast<int32_t>(std::trunc(m_dDurationSec));
}
