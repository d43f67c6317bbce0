// Undo: the previous version, still whole in the other working copy, becomes current again.

#include "app/wave_repair_dlg.h"
#include "platform/file_error.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::OnUndo() {
    m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
    try {
        ScanLeftChannel();
        ScanRightChannel();
    } catch (const platform::FileError&) {
        // An other copy that cannot be read, removed from outside for one, holds no version to
        // go back to: the current version stays current, is drawn again, and Undo goes.
        m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
        GetWindow().EnableMenuItem(ID_UNDO, false);
        GetWindow().DrawMenuBar();
        ScanLeftChannel();
        ScanRightChannel();
        throw;
    }
    // There is no redo: one step back is all the pair of copies holds.
    GetWindow().EnableMenuItem(ID_UNDO, false);
    GetWindow().DrawMenuBar();
    unsavedChanges_ = true;
}
