// The 100 ms timer: controls to members, the redraw after a repaint, the availability of
// "修復", "拡大" and "拡大戻す", and the play cursor moving by the elapsed time.

#include "app/wave_repair_dlg.h"
#include "document/audio_clocks.h"
#include "res/resource_ids.h"
#include "view/panel_drawing.h"
#include "view/panel_geometry.h"
#include "view/panel_surfaces.h"
#include "zoom/view_arithmetic.h"

namespace {

// The countdown acts three ticks after the tick that noticed the repaint.
constexpr int32_t kRedrawAtCount = 5;

}  // namespace

void CWaveRepairDlg::OnTimer() {
    UpdateData(true);

    // The full redraw a little after a repaint, which also ends playback.
    if (m_bPaintSeen == 1) {
        m_nRedrawCountdown = 1;
        m_bPaintSeen = 0;
    }
    if (m_nRedrawCountdown > 0) {
        ++m_nRedrawCountdown;
    }
    if (m_nRedrawCountdown == kRedrawAtCount) {
        m_nRedrawCountdown = 0;
        m_bPlaying = 1;
        OnPlayStop();
        RedrawPanels();
    }

    if (m_nSelStart == -1) {
        GetWindow().EnableControl(IDC_REPAIR, false);
        GetWindow().EnableControl(IDC_ZOOM_IN, false);
    } else {
        GetWindow().EnableControl(IDC_REPAIR, true);
        GetWindow().EnableControl(IDC_ZOOM_IN, true);
        // Not at one frame a column, nor at the deepest level, nor on a selection too narrow
        // for a zoom-in to leave a frame a column.
        if (ComputeColumnStep() <= 4 || m_nZoomLevel == 4 || ZoomedColumnStep() <= 0) {
            GetWindow().EnableControl(IDC_ZOOM_IN, false);
        }
    }
    if (m_nZoomLevel == 0) {
        GetWindow().EnableControl(IDC_ZOOM_BACK, false);
    }

    if (m_dPlayX >= 0) {
        AdvancePlayCursor();
    }
}

void CWaveRepairDlg::AdvancePlayCursor() {
    const bool selection = m_nSelStart != -1;
    const auto inside = [this, selection](double x) {
        return selection ? x < m_nSelEnd : x < kColumns;
    };
    PanelSurfaces panels(GetWindow());
    if (inside(m_dPlayX)) {
        const platform::Pen erase = selection ? kSelectionPen : kBackgroundPen;
        DrawColumnLine(panels.upper, m_nCursorCol, erase);
        DrawColumnLine(panels.lower, m_nCursorCol, erase);
    }
    if (m_nCursorCol > 0 && m_nCursorCol < kColumns - 1) {
        RedrawColumnsAround(m_nCursorCol);
    }
    // Within one byte of the selection's end, playback ends without advancing.
    if (selection && m_nSelEnd <= m_dPlayX + m_dColumnsPerByte) {
        EndPlayback();
        return;
    }
    if (m_dPlayX < kColumns) {
        const uint32_t now = System().TickCount();
        const auto elapsed = static_cast<int32_t>(now - m_dwLastTick);
        m_dwLastTick = now;
        m_nPlayPosMs = m_nPlayPosMs + elapsed;
        m_nPlayPosSec = m_nPlayPosMs / 1000;
        UpdateData(false);
        m_dPlayX = elapsed * m_dColumnsPerByte * kCursorBytesPerMs + m_dPlayX;
        m_nCursorCol = Trunc(m_dPlayX);
        if (inside(m_dPlayX)) {
            DrawColumnLine(panels.upper, Trunc(m_dPlayX), kCursorPen);
            DrawColumnLine(panels.lower, Trunc(m_dPlayX), kCursorPen);
        }
    }
    if (m_dPlayX < kColumns) {
        return;
    }
    EndPlayback();
}

void CWaveRepairDlg::EndPlayback() {
    // Nothing is redrawn: the last red line was already erased, or never drawn.
    m_dPlayX = -0.1;
    m_nCursorCol = 0;
    StopPlayback();
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");
}
