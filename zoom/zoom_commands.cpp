// Zoom in on the selection and zoom back one level: each zoom-in pushes the view and the
// selection it was made on, at the index of the level it left; zoom back pops them again.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"
#include "zoom/view_arithmetic.h"

namespace {

constexpr int32_t kDeepestLevel = 4;

}  // namespace

void CWaveRepairDlg::OnZoomIn() {
    // A view too short for one frame a column shows no bytes to zoom onto, and a selection too
    // narrow would leave less than one frame a column: nothing happens, the selection stays.
    if (m_nZoomLevel == kDeepestLevel || m_nSelStart < 0 || m_nColumnStep <= 0 ||
        ZoomedColumnStep() <= 0) {
        return;
    }
    const int32_t level = m_nZoomLevel;

    // The view and the selection as they are, for the zoom back to this level.
    m_zoomStack[level] = {m_nColumnStep, m_nSelStart, m_nSelEnd, m_dViewFraction, m_nViewStart};

    // Playback stops, and the cursor goes with it.
    m_dPlayX = -0.1;
    m_nCursorCol = 0;
    StopPlayback();
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");

    // The time of the selection's first column, taken while the level is still the old one.
    m_dLevelStartMs[level] = ColumnTimeMs(m_nSelStart);
    GetWindow().EnableControl(IDC_ZOOM_BACK, true);
    m_nZoomLevel = level + 1;
    m_nZoomCount = level + 1;
    UpdateData(false);

    m_dViewFraction = NarrowedFraction(m_nSelStart, m_nSelEnd, m_dViewFraction);
    NarrowView();
    ScanLeftChannel();
    ScanRightChannel();

    // Neither a selection nor a cursor is left.
    m_dPlayX = -0.1;
    m_nCursorCol = 0;
    m_nSelStart = -1;
}

void CWaveRepairDlg::OnZoomBack() {
    if (m_nZoomLevel == 0) {
        return;
    }
    const int32_t level = m_nZoomLevel - 1;
    m_nZoomLevel = level;
    m_nZoomCount = level;
    UpdateData(false);

    // The view from before the zoom-in from this level; the scan stores the same step again.
    const ZoomState& entry = m_zoomStack[level];
    m_nColumnStep = entry.nColumnStep;
    m_dViewFraction = entry.dViewFraction;
    m_nViewStart = entry.nViewStart;
    ScanLeftChannel();
    ScanRightChannel();

    // The selection on which that zoom-in was made.
    m_nSelStart = entry.nSelStart;
    m_nSelEnd = entry.nSelEnd;
    RedrawSelection();
    UpdateDensity();
}
