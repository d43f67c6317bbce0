// Zooming onto one frame, or a click's frames, as the user would: a selection around it, zoom-in
// after zoom-in through 拡大's own handler, so that 拡大戻す walks back out, and a selection of
// the frame's surroundings, or of the click's own frames, at last.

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

// Each zoom-in of the path through OnZoomIn, up to the first that is rolled back.
void ZoomAlong(CWaveRepairDlg& dlg, const std::vector<ColumnSpan>& path) {
    for (const ColumnSpan& columns : path) {
        const int32_t level = dlg.m_nZoomLevel;
        Select(dlg, columns);
        dlg.OnZoomIn();
        // A zoom-in rolled back leaves the level where it was, and the path no longer holds.
        if (dlg.m_nZoomLevel == level) {
            break;
        }
    }
}

}  // namespace

void CWaveRepairDlg::ZoomOntoFrame(int32_t dataOffset) {
    ZoomAlong(*this, ZoomPathTo(ViewOf(*this), dataOffset));
    // A frame that no column shows, in the last bytes that the view at level 0 leaves out, is
    // not selected: the repair would mend another stretch.
    if (Shows(ViewOf(*this), dataOffset)) {
        Select(*this, SelectionAroundFrame(ViewOf(*this), dataOffset));
    }
}

void CWaveRepairDlg::ZoomOntoFrames(int32_t first, int32_t end) {
    const DataSpan frames{first, end};
    ZoomAlong(*this, ZoomPathOnto(ViewOf(*this), frames));
    // Of frames that run into the last bytes that no column shows, those shown are selected.
    if (end > first && Shows(ViewOf(*this), first)) {
        Select(*this, SelectionOfFrames(ViewOf(*this), frames));
    }
}
