// A new version: the current version copied into the other working copy, which becomes active.

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "res/resource_ids.h"

namespace {

// Copies the active copy into the other one by copy(source, destination path) and makes the other
// one active.
template <typename Copy>
void MakeNewVersion(CWaveRepairDlg& dlg, Copy copy) {
    const int32_t newCopy = dlg.m_nActiveCopy == 0 ? 1 : 0;
    const char* const to = dlg.m_szPaths[newCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
    // Opened before the other copy is touched: an active copy that cannot be read stops the step
    // with the previous version, and Undo to it, as they were.
    platform::File source(dlg.ActiveCopyPath(), platform::File::Mode::Read);
    // The other copy is filled first and made active only when the copy succeeded, so the
    // active copy always holds a complete version. A failed copy has overwritten the previous
    // version, which Undo can then no longer bring back.
    try {
        copy(source, to);
    } catch (...) {
        dlg.GetWindow().EnableMenuItem(ID_UNDO, false);
        dlg.GetWindow().DrawMenuBar();
        throw;
    }
    dlg.m_nActiveCopy = newCopy;
}

}  // namespace

void CWaveRepairDlg::BeginNewVersion(const BlockPatch& patch) {
    MakeNewVersion(*this, [&patch](platform::File& source, const char* to) {
        CopyFileInBlocks(source, to, patch);
    });
}

void CWaveRepairDlg::BeginZeroedVersion(int64_t from, int64_t to) {
    MakeNewVersion(*this, [from, to](platform::File& source, const char* destination) {
        CopyFileZeroing(source, destination, from, to);
    });
}
