// Undo: the previous version, still whole in the other working copy, becomes current again.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

void CWaveRepairDlg::OnUndo() {
    m_nActiveCopy = m_nActiveCopy == 0 ? 1 : 0;
    ScanLeftChannel();
    ScanRightChannel();
    // There is no redo: one step back is all the pair of copies holds.
    GetWindow().EnableMenuItem(ID_UNDO, false);
    GetWindow().DrawMenuBar();
}
