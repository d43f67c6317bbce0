// The two working copies in the program folder, and which of them is active.

#include <cstdint>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"

void CWaveRepairDlg::CreateWorkingCopies() {
    const uint8_t zeros[4] = {0, 0, 0, 0};
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        platform::File copy(m_szPaths[entry], platform::File::Mode::CreateWrite);
        copy.Write(zeros, sizeof zeros);
        copy.Close();
    }
}

void CWaveRepairDlg::DeleteWorkingCopies() {
    platform::File::Remove(m_szPaths[kWorkingCopyA]);
    platform::File::Remove(m_szPaths[kWorkingCopyB]);
}

const char* CWaveRepairDlg::ActiveCopyPath() const {
    return m_szPaths[m_nActiveCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
}
