// The envelope scan: one positioning and one read per column of the active copy, each column
// handed to the panel as soon as it is computed.

#include <algorithm>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "res/resource_ids.h"
#include "view/column_envelope.h"
#include "view/column_renderer.h"
#include "view/panel_surfaces.h"
#include "zoom/view_arithmetic.h"

void CWaveRepairDlg::ScanLeftChannel() {
    PanelColumnRenderer upper(PanelSurface(GetWindow(), IDC_PANEL_UPPER));
    ScanChannel(0, upper);
}

void CWaveRepairDlg::ScanRightChannel() {
    PanelColumnRenderer lower(PanelSurface(GetWindow(), IDC_PANEL_LOWER));
    ScanChannel(1, lower);
}

void CWaveRepairDlg::ScanChannel(int channel, ColumnRenderer& renderer) {
    const bool left = channel == 0;
    // Only the left scan stores the step and shows it.
    const int32_t step = TruncateTo4(Trunc(m_nDataBytes * m_dViewFraction * kColumnShare));
    if (left) {
        m_nColumnStep = step;
        m_nColumnStepShown = step;
        UpdateData(false);
    }
    renderer.Begin(step);
    platform::File copy(ActiveCopyPath(), platform::File::Mode::Read,
                        platform::File::Reach::NameOnly);
    // Left scan only; wrapping arithmetic: a header can claim more bytes than 32 bits count.
    if (left) {
        m_nViewEnd =
            static_cast<int32_t>(static_cast<uint32_t>(m_nDataOffset) +
                                 static_cast<uint32_t>(kColumns) * static_cast<uint32_t>(step) +
                                 static_cast<uint32_t>(m_nViewStart));
    }
    // Never negative: a negative step reads nothing.
    const int32_t len = std::clamp(step, 0, kColumnBufferBytes);
    uint8_t* const buffer = columnBuffer_.data();
    int16_t* maxima = m_envelope[left ? 0 : 2];
    int16_t* minima = m_envelope[left ? 1 : 3];
    for (int32_t i = 0; i < kColumns; ++i) {
        int32_t delivered = 0;
        if (len > 0) {
            const int64_t position =
                int64_t{m_nDataOffset} + m_nViewStart + int64_t{i} * step + (left ? 0 : 2);
            copy.Seek(position);
            delivered = static_cast<int32_t>(copy.Read(buffer, static_cast<size_t>(len)));
        }
        // Bytes that this read did not deliver are never taken as samples.
        const int32_t examined = std::min(len, delivered);
        const ColumnEnvelope envelope = ComputeColumnEnvelope(buffer, examined, m_nAmpDivisor);
        maxima[i] = envelope.maximum;
        minima[i] = envelope.minimum;
        renderer.Column(i, envelope);
    }
    copy.Close();
    renderer.End();
}
