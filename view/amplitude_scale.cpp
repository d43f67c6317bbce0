// The amplitude buttons "<" and ">": one step of the divisor that the scan applies to every
// sample, a rescan with it, and with a cursor placed a fresh start of playback.

#include "app/wave_repair_dlg.h"
#include "res/resource_ids.h"

namespace {

constexpr int32_t kAmpStepLimit = 20;
// Divisor units per amplitude step: the divisor is 410 - 20 x step.
constexpr int32_t kDivisorPerStep = 20;

}  // namespace

void CWaveRepairDlg::OnAmpDown() {
    StepAmplitude(-1);
}

void CWaveRepairDlg::OnAmpUp() {
    StepAmplitude(1);
}

void CWaveRepairDlg::StepAmplitude(int32_t direction) {
    const bool atLimit = direction < 0 ? m_nAmpStep <= -kAmpStepLimit : m_nAmpStep >= kAmpStepLimit;
    if (atLimit) {
        return;
    }
    // Without a cursor placed, playback is not touched.
    if (m_nCursorCol <= 0) {
        ApplyAmpStep(direction);
        RescanAtAmplitude();
        RedrawSelection();
        return;
    }
    // With one, playback stops, whether it runs or not, and starts again after the rescan.
    StopPlayback();
    ApplyAmpStep(direction);
    RescanAtAmplitude();
    RedrawSelection();
    RedrawCursorLine();
    // Play/Stop now takes its start branch, from the selection's start or the cursor.
    m_bPlaying = 0;
    GetWindow().SetControlText(IDC_PLAY, "再生");
    OnPlayStop();
}

void CWaveRepairDlg::RescanAtAmplitude() {
    // A view too short for one frame a column has no samples to scale: it stays empty rather
    // than show every column as one without samples, full height.
    if (ComputeColumnStep() <= 0) {
        ClearPanels();
        return;
    }
    ScanLeftChannel();
    ScanRightChannel();
}

void CWaveRepairDlg::ApplyAmpStep(int32_t direction) {
    m_nAmpStep = m_nAmpStep + direction;
    m_nAmpDivisor = m_nAmpDivisor - kDivisorPerStep * direction;
    m_nAmpStepShown = m_nAmpStep;
    UpdateData(false);
}
