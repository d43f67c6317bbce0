// Zooming onto one frame as the user would: a selection around it, zoom-in after zoom-in through
// 拡大's own handler, so that 拡大戻す walks back out, and a selection around the frame at last.

#include <vector>

#include "app/wave_repair_dlg.h"
#include "zoom/time_zoom_path.h"

namespace {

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
    for (const ColumnSpan& columns : ZoomPathTo(ViewOf(*this), dataOffset)) {
        const int32_t level = m_nZoomLevel;
        Select(*this, columns);
        OnZoomIn();
        // A zoom-in rolled back leaves the level where it was, and the path no longer holds.
        if (m_nZoomLevel == level) {
            break;
        }
    }
    // A frame that no column shows, in the last bytes that the view at level 0 leaves out, is
    // not selected: the repair would mend another stretch.
    if (Shows(ViewOf(*this), dataOffset)) {
        Select(*this, SelectionAroundFrame(ViewOf(*this), dataOffset));
    }
}
