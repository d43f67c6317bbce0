// Zooming onto one frame as the user would: a selection around it, zoom-in after zoom-in through
// 拡大's own handler, so that 拡大戻す walks back out, and a selection around the frame at last.

#include "app/wave_repair_dlg.h"
#include "zoom/time_zoom_path.h"

namespace {

constexpr int32_t kDeepestLevel = 4;

ViewOfData ViewOf(const CWaveRepairDlg& dlg) {
    return {dlg.m_nDataBytes, dlg.m_dViewFraction, dlg.m_nViewStart, dlg.m_nColumnStep,
            dlg.m_nZoomLevel};
}

// The columns become the selection, drawn yellow, with the density a drag over them shows.
void Select(CWaveRepairDlg& dlg, ColumnSpan columns) {
    dlg.m_nSelStart = columns.start;
    dlg.m_nSelEnd = columns.end;
    dlg.RedrawSelection();
    dlg.UpdateDensity();
}

}  // namespace

void CWaveRepairDlg::ZoomOntoFrame(int32_t dataOffset) {
    // A view too short for one frame a column shows no bytes to select.
    if (m_nColumnStep <= 0) {
        return;
    }
    while (m_nColumnStep > kCloseEnoughColumnStep && m_nZoomLevel < kDeepestLevel) {
        const int32_t level = m_nZoomLevel;
        Select(*this, ZoomInSelection(ViewOf(*this), dataOffset));
        OnZoomIn();
        // A zoom-in rolled back leaves the level, and would again.
        if (m_nZoomLevel == level) {
            break;
        }
    }
    Select(*this, SelectionAroundFrame(ViewOf(*this), dataOffset));
}
