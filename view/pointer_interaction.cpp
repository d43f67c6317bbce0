// The mouse over the panels: the time under the pointer, a click placing the cursor, a drag
// marking a selection; and the rewind button that clears both.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"
#include "view/panel_drawing.h"
#include "view/panel_geometry.h"
#include "view/panel_surfaces.h"
#include "view/pointer_areas.h"
#include "zoom/view_arithmetic.h"

// The mouse handlers take the position of the last move, never the one their message carries;
// the framework's default handling of the messages does nothing here.

void CWaveRepairDlg::OnMouseMove() {
    if (m_bFileLoaded == 0) {
        return;
    }
    UpdateData(true);
    m_ptMouse = GetWindow().PointerPosition();
    m_nMouseXShown = m_ptMouse.x;
    m_nMouseYShown = m_ptMouse.y;
    if (!InTimeArea(m_ptMouse)) {
        m_nCursorSec = -1;
    } else if (m_nZoomLevel == 0) {
        m_nCursorSec = SecondsUnderPointer(m_ptMouse.x, m_dDurationSec);
    } else {
        // Zoomed in, the time of the column under the pointer, the time that playback from that
        // column seeks to.
        m_nCursorSec = Trunc(ColumnTimeMs(m_ptMouse.x - kFirstColumnX)) / 1000;
    }
    UpdateData(false);
    // Leaving the pointer area ends the drag; the selection drawn so far stays.
    if (!InPointerArea(m_ptMouse)) {
        m_bDragging = 0;
    }
    if (m_bDragging == 1 && m_ptMouse.x != m_nDragAnchorX && m_nDragAnchorX > 0) {
        DragSelection();
        UpdateDensity();
    }
}

void CWaveRepairDlg::OnLButtonDown() {
    if (InPointerArea(m_ptMouse)) {
        StopPlayback();
        m_bPlaying = 0;
        GetWindow().SetControlText(IDC_PLAY, "再生");
        m_nDragAnchorX = m_ptMouse.x;
        m_bDragging = 1;
    } else {
        m_nDragAnchorX = -1;
    }
}

void CWaveRepairDlg::OnLButtonUp() {
    m_bDragging = 0;
    // A release at the anchor's x is a click, wherever the pointer went in between.
    if (m_nDragAnchorX > 0 && InPointerArea(m_ptMouse) && m_ptMouse.x == m_nDragAnchorX) {
        PlaceCursor();
        m_nPlayPosSec = m_nCursorSec;
        UpdateData(false);
    }
}

void CWaveRepairDlg::PlaceCursor() {
    if (m_nSelStart >= 0) {
        PanelSurfaces panels(GetWindow());
        // One column more than the yellow fill covers.
        for (int32_t c = m_nSelStart; c <= m_nSelEnd; ++c) {
            DrawColumnLine(panels.upper, c, kBackgroundPen);
            DrawColumnLine(panels.lower, c, kBackgroundPen);
        }
        DrawWaveforms(panels.upper, panels.lower, m_envelope, IsSegmentMode(m_nColumnStep), true);
        m_nSelStart = -1;
    }
    EraseColumnLine(m_nCursorCol);
    if (m_nCursorCol >= 1 && m_nCursorCol <= kColumns - 1) {
        RedrawColumnsAround(m_nCursorCol);
    }
    m_nCursorCol = m_ptMouse.x - kFirstColumnX;
    {
        PanelSurfaces panels(GetWindow());
        DrawColumnLine(panels.upper, m_nCursorCol, kCursorPen);
        DrawColumnLine(panels.lower, m_nCursorCol, kCursorPen);
    }
    m_bCursorShown = 1;
}

void CWaveRepairDlg::DragSelection() {
    PanelSurfaces panels(GetWindow());
    if (m_nSelStart >= 0) {
        for (int32_t c = m_nSelStart; c < m_nSelEnd; ++c) {
            DrawColumnLine(panels.upper, c, kBackgroundPen);
            DrawColumnLine(panels.lower, c, kBackgroundPen);
        }
    }
    // The press stopped playback, so the cursor line is hidden; its column is kept.
    if (m_dPlayX <= 0.0) {
        EraseColumnLine(m_nCursorCol);
        m_bCursorShown = 0;
    }
    const DraggedColumns dragged = ColumnsOfDrag(m_nDragAnchorX, m_ptMouse.x);
    for (int32_t c = dragged.start; c < dragged.end; ++c) {
        DrawColumnLine(panels.upper, c, kSelectionPen);
        DrawColumnLine(panels.lower, c, kSelectionPen);
    }
    m_nSelEnd = dragged.end;
    m_nSelStart = dragged.start;
    DrawWaveforms(panels.upper, panels.lower, m_envelope, IsSegmentMode(m_nColumnStep), true);
}

void CWaveRepairDlg::OnRewind() {
    m_dPlayX = -0.1;
    m_nCursorCol = 0;
    m_nSelStart = -1;
    CloseMciDevice();
    // The rescan repaints both panels without selection and cursor; a view too short for a
    // column is repainted empty.
    if (ComputeColumnStep() > 0) {
        ScanLeftChannel();
        ScanRightChannel();
    } else {
        ClearPanels();
    }
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");
}
