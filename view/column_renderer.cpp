#include "view/column_renderer.h"

#include "view/panel_drawing.h"
#include "view/panel_geometry.h"

void PanelColumnRenderer::Begin(int32_t columnStep) {
    segmentMode_ = IsSegmentMode(columnStep);
    DrawBackground(panel_);
    previous_ = panel_.SelectPen(kWaveformPen);
}

void PanelColumnRenderer::Column(int32_t c, ColumnEnvelope envelope) {
    if (segmentMode_) {
        DrawColumnSegment(panel_, c, envelope.maximum, envelope.minimum, true);
    } else if (c == 0) {
        panel_.MoveTo(0, kMidline - envelope.maximum);
    } else {
        panel_.LineTo(c, kMidline - envelope.maximum);
    }
}

void PanelColumnRenderer::End() {
    panel_.SelectPen(previous_);
}
