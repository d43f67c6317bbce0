// Import of an accepted file into working copy A: where its audio data lies and how long it is.

#include <array>
#include <cmath>

#include "app/wave_repair_dlg.h"
#include "document/audio_data_location.h"
#include "document/replace_with_copy.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"

void CWaveRepairDlg::ImportSource() {
    GetWindow().BeginWaitCursor();
    // The block copy goes into a new file that takes working copy A's name only once it is
    // whole: a copy that fails, on a full disk for one, leaves A's version as it was. The name
    // itself is replaced, whatever another user may have put there.
    ReplaceNameWithCopy(m_strSourcePath, m_szPaths[kWorkingCopyA]);
    GetWindow().EndWaitCursor();
    m_nDataBytes = ReadRiffSize();

    // The audio is found by its chunk, so that text chunks and tags around it are not taken as
    // samples.
    platform::File copy(m_szPaths[kWorkingCopyA], platform::File::Mode::Read,
                        platform::File::Reach::NameOnly);
    const std::optional<AudioDataLayout> layout = LocateAudioData(copy);
    copy.Close();
    if (layout) {
        m_nDataOffset = layout->dataOffset;
        m_nDataBytes = layout->dataBytes;
    } else {
        // Open refuses such a file before it comes here; the offset stays as it was.
        m_nDataBytes = m_nDataBytes - m_nDataOffset;
    }
}

int32_t CWaveRepairDlg::ReadRiffSize() {
    std::array<uint8_t, kDataSearchBytes> start{};
    platform::File copy(m_szPaths[kWorkingCopyA], platform::File::Mode::Read,
                        platform::File::Reach::NameOnly);
    const size_t read = copy.Read(start.data(), start.size());
    const int64_t length = copy.Length();
    copy.Close();
    // Open refuses files whose total length does not fit, so the value is a 32-bit one here.
    return static_cast<int32_t>(RiffEnd(start.data(), read, length).value_or(0));
}

void CWaveRepairDlg::SetDuration() {
    m_dDurationSec = m_nDataBytes * (1 / kBytesPerSecond);
    m_nPlayTimeSec = static_cast<int32_t>(std::trunc(m_dDurationSec));
}
