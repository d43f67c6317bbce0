// The view window: which bytes of the audio the 625 columns show, and the time of a column.

#include "app/wave_repair_dlg.h"
#include "zoom/view_arithmetic.h"

int32_t CWaveRepairDlg::ComputeColumnStep() const {
    return ColumnStep(m_nDataBytes, m_dViewFraction);
}

int32_t CWaveRepairDlg::ZoomedColumnStep() const {
    return ColumnStep(m_nDataBytes, NarrowedFraction(m_nSelStart, m_nSelEnd, m_dViewFraction));
}

double CWaveRepairDlg::ColumnTimeMs(int32_t c) const {
    if (m_nZoomLevel == 0) {
        return c * kColumnShare * m_dDurationSec * 1000;
    }
    double time = c * kColumnShare;
    for (int32_t level = m_nZoomLevel - 1; level >= 0; --level) {
        time = time * m_dLevelScale[level];
    }
    return time * m_dDurationSec * 1000 + m_dLevelStartMs[m_nZoomLevel - 1];
}

void CWaveRepairDlg::InitViewWindow() {
    m_nViewStart = 0;
}

void CWaveRepairDlg::NarrowView() {
    const int32_t level = m_nZoomLevel - 1;
    // The new view starts at the first byte that the scan drew in the selection's first column.
    m_nViewStart = NarrowedViewStart(m_nViewStart, m_nSelStart, m_nColumnStep);
    m_dLevelScale[level] = (m_nSelEnd - m_nSelStart) * kColumnShare;
}

void CWaveRepairDlg::UpdateDensity() {
    m_nDensity = SelectionDensity(m_nSelStart, m_nSelEnd, m_dViewFraction, m_nDataBytes);
    UpdateData(false);
}
