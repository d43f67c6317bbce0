// A new version: the current version copied into the other working copy, which becomes active.

#include "app/wave_repair_dlg.h"
#include "document/block_copy.h"
#include "platform/file.h"
#include "res/resource_ids.h"

namespace {

// Copies the active copy into the other one by copy(source, destination) and makes the other one
// active.
template <typename Copy>
void MakeNewVersion(CWaveRepairDlg& dlg, Copy copy) {
    const int32_t newCopy = dlg.m_nActiveCopy == 0 ? 1 : 0;
    const char* const to = dlg.m_szPaths[newCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
    // Opened before the other copy is touched: an active copy that cannot be read stops the step
    // with the previous version, and Undo to it, as they were.
    platform::File source(dlg.ActiveCopyPath(), platform::File::Mode::Read,
                          platform::File::Reach::NameOnly);
    // The other copy is filled first and made active only when the copy succeeded, so the
    // active copy always holds a complete version. A failed copy has overwritten the previous
    // version, which Undo can then no longer bring back. Whatever another user put in the other
    // copy's place is removed and a new file made there, never written through.
    try {
        platform::File destination(to, platform::File::Mode::CreateWrite,
                                   platform::File::Reach::NameOnly);
        copy(source, destination);
        source.Close();
        destination.Close();
    } catch (...) {
        dlg.GetWindow().EnableMenuItem(ID_UNDO, false);
        dlg.GetWindow().DrawMenuBar();
        throw;
    }
    dlg.m_nActiveCopy = newCopy;
}

}  // namespace

void CWaveRepairDlg::BeginNewVersion(const BlockPatch& patch) {
    MakeNewVersion(*this, [&patch](platform::File& source, platform::File& destination) {
        CopyBlocks(source, destination, patch);
    });
    unsavedChanges_ = true;
}

void CWaveRepairDlg::BeginZeroedVersion(int64_t from, int64_t to) {
    MakeNewVersion(*this, [from, to](platform::File& source, platform::File& destination) {
        CopyBlocksZeroing(source, destination, from, to);
    });
    unsavedChanges_ = true;
}
