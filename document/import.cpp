// Import of an accepted file into working copy A: where its audio data lies and how long it is.

#include <array>
#include <cmath>

#include "app/wave_repair_dlg.h"
#include "document/block_copy.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"

namespace {

// The first bytes of the file at path, zero past what it holds; returns how many were read.
size_t ReadStart(const std::string& path, std::array<uint8_t, kDataSearchBytes>& bytes) {
    bytes.fill(0);
    platform::File file(path, platform::File::Mode::Read);
    const size_t read = file.Read(bytes.data(), bytes.size());
    file.Close();
    return read;
}

}  // namespace

void CWaveRepairDlg::ImportSource() {
    GetWindow().BeginWaitCursor();
    CopyFileInBlocks(m_strSourcePath, m_szPaths[kWorkingCopyA]);
    GetWindow().EndWaitCursor();
    m_nDataBytes = ReadRiffSize();

    std::array<uint8_t, kDataSearchBytes> start;
    const size_t read = ReadStart(m_szPaths[kWorkingCopyA], start);
    if (const std::optional<int32_t> tag = FindDataTag(start.data(), read)) {
        m_nDataOffset = *tag + 8;
    }
    m_nDataBytes = m_nDataBytes - m_nDataOffset;
}

int32_t CWaveRepairDlg::ReadRiffSize() {
    std::array<uint8_t, kDataSearchBytes> start;
    ReadStart(m_szPaths[kWorkingCopyA], start);
    // Open refuses files whose total length does not fit, so the value is a 32-bit one here.
    return static_cast<int32_t>(RiffTotalLength(start.data(), start.size()).value_or(0));
}

void CWaveRepairDlg::SetDuration() {
    m_dDurationSec = m_nDataBytes * (1 / kBytesPerSecond);
    m_nPlayTimeSec = static_cast<int32_t>(std::trunc(m_dDurationSec));
}
