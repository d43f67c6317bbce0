// The redraw operations of the panels, each painting straight onto the dialog's surface in the
// order given here, so that later paint covers earlier paint.

#include <algorithm>
#include <iterator>

#include "app/wave_repair_dlg.h"
#include "view/panel_drawing.h"
#include "view/panel_geometry.h"
#include "view/panel_surfaces.h"

// Rebuilds both panels from the stored m_envelope without reading the file. A cursor column of 0
// draws no line, which is the value OnRewind sets to clear the cursor.
void CWaveRepairDlg::RedrawPanels() {
    {
        PanelSurfaces panels(GetWindow());
        // Background of both panels, row by row.
        const platform::Pen previousUpper = panels.upper.SelectPen(kBackgroundPen);
        const platform::Pen previousLower = panels.lower.SelectPen(kBackgroundPen);
        for (int32_t y = 0; y < kPanelHeight; ++y) {
            DrawBackgroundRow(panels.upper, y);
            DrawBackgroundRow(panels.lower, y);
        }
        panels.upper.SelectPen(previousUpper);
        panels.lower.SelectPen(previousLower);
        // Waveform of both panels.
        DrawWaveforms(panels.upper, panels.lower, m_envelope, IsSegmentMode(m_nColumnStep), true);
    }
    // The cursor line, on surfaces obtained again.
    if (m_nCursorCol > 0) {
        PanelSurfaces panels(GetWindow());
        DrawColumnLine(panels.upper, m_nCursorCol, kCursorPen);
        DrawColumnLine(panels.lower, m_nCursorCol, kCursorPen);
    }
    // The selection last, so that it covers a cursor line inside it.
    RedrawSelection();
}

// With all four rows zero, either drawing mode gives a flat line at row 75. Selection and cursor
// state are left alone, so RedrawPanels draws them again if they are set.
void CWaveRepairDlg::ClearPanels() {
    for (int16_t(&row)[kColumns] : m_envelope) {
        std::fill(std::begin(row), std::end(row), int16_t{0});
    }
    RedrawPanels();
}

// A negative m_nSelStart means there is no selection. The fill excludes m_nSelEnd: start 10 and
// end 13 colour columns 10, 11 and 12.
void CWaveRepairDlg::RedrawSelection() {
    if (m_nSelStart < 0) {
        return;
    }
    PanelSurfaces panels(GetWindow());
    for (int32_t c = m_nSelStart; c < m_nSelEnd; ++c) {
        DrawColumnLine(panels.upper, c, kSelectionPen);
        DrawColumnLine(panels.lower, c, kSelectionPen);
    }
    // The fill has covered the waveform, so it is drawn again on top. Without the one-pixel rule,
    // in segment mode a selected column whose extremes are equal stays wholly yellow.
    DrawWaveforms(panels.upper, panels.lower, m_envelope, IsSegmentMode(m_nColumnStep), false);
}

void CWaveRepairDlg::RedrawCursorLine() {
    if (m_bCursorShown == 0) {
        return;
    }
    PanelSurfaces panels(GetWindow());
    DrawColumnLine(panels.upper, m_nCursorCol, kCursorPen);
    DrawColumnLine(panels.lower, m_nCursorCol, kCursorPen);
}

// Puts the waveform back after EraseColumnLine has blanked column c, along with both neighbours.
// Columns outside the panel are skipped, so c = 0 draws only columns 0 and 1.
void CWaveRepairDlg::RedrawColumnsAround(int32_t c) {
    PanelSurfaces panels(GetWindow());
    const platform::Pen previousUpper = panels.upper.SelectPen(kWaveformPen);
    const platform::Pen previousLower = panels.lower.SelectPen(kWaveformPen);
    for (int32_t column = c - 1; column <= c + 1; ++column) {
        if (column >= 0 && column < kColumns) {
            DrawColumnSegment(panels.upper, column, m_envelope[0][column], m_envelope[1][column],
                              true);
        }
    }
    for (int32_t column = c - 1; column <= c + 1; ++column) {
        if (column >= 0 && column < kColumns) {
            DrawColumnSegment(panels.lower, column, m_envelope[2][column], m_envelope[3][column],
                              true);
        }
    }
    panels.upper.SelectPen(previousUpper);
    panels.lower.SelectPen(previousLower);
}

// Whitens all 150 rows, waveform included, so callers must restore it: PlaceCursor uses
// RedrawColumnsAround, DragSelection a full DrawWaveforms.
void CWaveRepairDlg::EraseColumnLine(int32_t c) {
    PanelSurfaces panels(GetWindow());
    DrawColumnLine(panels.upper, c, kBackgroundPen);
    DrawColumnLine(panels.lower, c, kBackgroundPen);
}
