// A new version: the current version copied into the other working copy, which becomes active.

#include "app/wave_repair_dlg.h"
#include "document/block_copy.h"
#include "platform/file.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::BeginNewVersion(const BlockPatch& patch) {
    const int32_t newCopy = m_nActiveCopy == 0 ? 1 : 0;
    const char* const from = ActiveCopyPath();
    const char* const to = m_szPaths[newCopy == 0 ? kWorkingCopyA : kWorkingCopyB];
    // Opened before the other copy is touched: an active copy that cannot be read stops the step
    // with the previous version, and Undo to it, as they were.
    platform::File source(from, platform::File::Mode::Read, platform::File::Reach::NameOnly);
    // The other copy is filled first and made active only when the copy succeeded, so the
    // active copy always holds a complete version. A failed copy has overwritten the previous
    // version, which Undo can then no longer bring back. Whatever another user put in the other
    // copy's place is removed and a new file made there, never written through.
    try {
        platform::File copy(to, platform::File::Mode::CreateWrite, platform::File::Reach::NameOnly);
        CopyBlocks(source, copy, patch);
        source.Close();
        copy.Close();
    } catch (...) {
        GetWindow().EnableMenuItem(ID_UNDO, false);
        GetWindow().DrawMenuBar();
        throw;
    }
    m_nActiveCopy = newCopy;
    unsavedChanges_ = true;
}
