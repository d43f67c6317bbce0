// The hidden page buttons "<<", "<", ">" and ">>": they close the media device and move the page
// index by one or ten pages of 4096 bytes, showing it in the hidden page displays.

#include <cstdint>

#include "app/wave_repair_dlg.h"

namespace {

constexpr int32_t kPageBytes = 4096;

// The least non-negative count of pages that together hold at least bytes bytes.
int64_t PagesHolding(int64_t bytes) {
    return bytes <= 0 ? 0 : (bytes + kPageBytes - 1) / kPageBytes;
}

}  // namespace

void CWaveRepairDlg::OnPageBack10() {
    CloseMciDevice();
    if (m_nPage >= 10) {
        TurnToPage(m_nPage - 10);
    }
}

void CWaveRepairDlg::OnPageBack() {
    CloseMciDevice();
    if (m_nPage > 0) {
        TurnToPage(m_nPage - 1);
    }
}

void CWaveRepairDlg::OnPageForward() {
    CloseMciDevice();
    if (m_nPage < PagesHolding(int64_t{m_nDataBytes} - kPageBytes) - 1) {
        TurnToPage(m_nPage + 1);
    }
}

void CWaveRepairDlg::OnPageForward10() {
    CloseMciDevice();
    if (m_nPage < PagesHolding(m_nDataBytes) - 10) {
        TurnToPage(m_nPage + 10);
    }
}

void CWaveRepairDlg::TurnToPage(int32_t page) {
    m_nPage = page;
    m_nPageShown = m_nPage;
    m_nPageOffsetShown = m_nPage * kPageBytes;
    UpdateData(false);
}
