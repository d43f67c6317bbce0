// The envelope scan: positioned reads of every byte of each column of the active copy, each column
// handed to the panel as soon as it is computed. The left scan's read of a column holds the right
// channel's samples too, so it keeps their envelope, and the right scan that follows it reads
// nothing.

#include <algorithm>

#include "app/wave_repair_dlg.h"
#include "platform/file.h"
#include "res/resource_ids.h"
#include "view/column_buffer.h"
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
    const ScanInputs inputs{m_nDataOffset, m_nViewStart, step, m_nAmpDivisor, copy.Stamp()};
    int16_t* maxima = m_envelope[left ? 0 : 2];
    int16_t* minima = m_envelope[left ? 1 : 3];
    auto store = [&](int32_t i, ColumnEnvelope envelope) {
        maxima[i] = envelope.maximum;
        minima[i] = envelope.minimum;
        renderer.Column(i, envelope);
    };
    if (!left && keptRightEnvelope_.Take(inputs)) {
        for (int32_t i = 0; i < kColumns; ++i) {
            store(i, keptRightEnvelope_[i]);
        }
    } else {
        if (left) {
            keptRightEnvelope_.Begin(inputs);
        }
        // Never negative: a negative step reads nothing.
        const int32_t len = std::max(step, 0);
        for (int32_t i = 0; i < kColumns; ++i) {
            const int64_t position =
                int64_t{m_nDataOffset} + m_nViewStart + int64_t{i} * step + (left ? 0 : 2);
            // A column longer than the buffer is read through it piece by piece, so that every
            // byte is examined and the memory stays that of one buffer.
            ColumnExtremes column;
            for (int32_t done = 0; done < len;) {
                const int32_t piece = std::min(len - done, kColumnBufferBytes);
                uint8_t* const buffer = ColumnDestination(columnBuffer_, position + done);
                const auto delivered = static_cast<int32_t>(
                    copy.ReadAt(position + done, buffer, static_cast<size_t>(piece)));
                // Bytes that this read did not deliver are never taken as samples. The right
                // channel's samples in a left read are those of the right scan's read 2 bytes
                // later, whose last 2 bytes are never examined.
                column.Widen(buffer, std::min(piece, delivered));
                if (delivered < piece) {
                    break;
                }
                done += piece;
            }
            const FrameEnvelopes both = column.Envelopes(m_nAmpDivisor);
            if (left) {
                keptRightEnvelope_.Column(i, both.right);
            }
            store(i, both.left);
        }
        if (left) {
            keptRightEnvelope_.Complete();
        }
    }
    copy.Close();
    renderer.End();
}
