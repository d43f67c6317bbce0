// The Play/Stop button: plays the active working copy from the cursor or the selection's first
// column, and stops it.

#include "app/wave_repair_dlg.h"
#include "playback/mci_commands.h"
#include "res/resource_ids.h"
#include "zoom/view_arithmetic.h"

namespace {

// GetShortPathName's buffer: a short path of at most 199 characters and its terminating zero.
constexpr size_t kShortPathBuffer = 200;

}  // namespace

void CWaveRepairDlg::OnPlayStop() {
    if (m_bPlaying == 0) {
        StartPlayback();
        m_bPlaying = 1;
        m_dwLastTick = System().TickCount();
        GetWindow().SetControlText(IDC_PLAY, "停止");
    } else {
        StopPlayback();
        m_bPlaying = 0;
        GetWindow().SetControlText(IDC_PLAY, "再生");
        if (m_nSelStart != -1) {
            RedrawPanels();
        }
    }
}

void CWaveRepairDlg::StartPlayback() {
    if (m_nSelStart >= 0) {
        m_nCursorCol = m_nSelStart;
    }
    m_dPlayStartMs = ColumnTimeMs(m_nCursorCol);
    m_dColumnsPerByte = kColumns / (m_nDataBytes * m_dViewFraction);
    m_dPlayX = m_nCursorCol;
    // Without a short path the device is not started: no command is built from a path it lacks.
    // The play cursor still runs by the clock, as after a failed open.
    const std::optional<std::string> shortPath =
        System().ShortPathName(ActiveCopyPath(), kShortPathBuffer);
    if (shortPath) {
        if (Media().SendString(MciOpenCommand(*shortPath)) == 0) {
            m_bMciOpened = 1;
        }
        Media().SendString(MciSeekCommand(Trunc(m_dPlayStartMs)));
        Media().SendString(kMciPlay);
    }
    m_nPlayPosMs = Trunc(m_dPlayStartMs);
}
