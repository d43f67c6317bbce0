// Undo: the previous version, still whole in the other working copy, becomes current again.

#include <optional>

#include "app/wave_repair_dlg.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "res/resource_ids.h"

namespace {

// Whether path still holds a version beside the current one at currentPath: a plain file of the
// same length, since every version keeps the length of the opened file. False when either cannot
// be looked at.
bool HoldsAVersionBeside(const std::string& path, const std::string& currentPath) noexcept {
    try {
        const std::optional<platform::FileStatus> other = platform::StatusOf(path);
        const std::optional<platform::FileStatus> current = platform::StatusOf(currentPath);
        return other && current && other->regular && other->size == current->size;
    } catch (const platform::FileError&) {
        return false;
    }
}

}  // namespace

void CWaveRepairDlg::OnUndo() {
    m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
    try {
        ScanLeftChannel();
        ScanRightChannel();
    } catch (const platform::FileError&) {
        // The current version stays current and is drawn again. Undo writes nothing, so an other
        // copy that could not be read for a moment (held by another program, say) is still whole
        // and Undo stays; one that is gone or cut short holds no version to go back to.
        m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
        const char* const other = m_szPaths[m_nActiveCopy == 0 ? kWorkingCopyB : kWorkingCopyA];
        if (!HoldsAVersionBeside(other, ActiveCopyPath())) {
            GetWindow().EnableMenuItem(ID_UNDO, false);
            GetWindow().DrawMenuBar();
        }
        ScanLeftChannel();
        ScanRightChannel();
        throw;
    }
    // There is no redo: one step back is all the pair of copies holds.
    GetWindow().EnableMenuItem(ID_UNDO, false);
    GetWindow().DrawMenuBar();
    unsavedChanges_ = true;
}
