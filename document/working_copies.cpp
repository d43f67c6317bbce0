// The two working copies in the program folder, and which of them is active.

#include <cstdint>
#include <string>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"

void CWaveRepairDlg::CreateWorkingCopies() {
    const uint8_t zeros[4] = {0, 0, 0, 0};
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        platform::File copy(m_szPaths[entry], platform::File::Mode::CreateWrite);
        copy.Write(zeros, sizeof zeros);
        copy.Close();
    }
}

void CWaveRepairDlg::DeleteWorkingCopies() {
    // An ending always ends: a copy already gone is what deleting it would leave, and any other
    // failure is told once, in one box for both copies, before the dialog ends all the same.
    std::string failures;
    for (int entry : {kWorkingCopyA, kWorkingCopyB}) {
        try {
            platform::File::Remove(m_szPaths[entry]);
        } catch (const platform::FileError& error) {
            // A read-only folder refuses even the deletion of a file it does not hold.
            const bool gone = error.Cause() == platform::FileErrorCause::NotFound ||
                              !platform::StatusOf(m_szPaths[entry]);
            if (!gone) {
                failures += (failures.empty() ? "" : "\n") + error.Describe();
            }
        }
    }
    if (!failures.empty()) {
        ShowFileErrorBox(failures);
    }
}

const char* CWaveRepairDlg::ActiveCopyPath() const {
    return m_szPaths[m_nActiveCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
}
