/*
 * Draws a scan's columns in a way Begin fixes from the column step. Segments wait in segments_
 * until PaintKeptSegments, whereas a polyline goes onto a background painted in Begin, each point
 * joined to the one before, so columns must arrive in ascending order from 0.
 */
#include "view/column_renderer.h"

#include "view/panel_drawing.h"
#include "view/panel_geometry.h"

PanelColumnRenderer::~PanelColumnRenderer() {
    PaintKeptSegments();
}

void PanelColumnRenderer::Begin(int32_t columnStep) {
    segmentMode_ = IsSegmentMode(columnStep);
    if (segmentMode_) {
        segments_.assign(kColumns, platform::ColumnRun{});
        segmentsKept_ = true;
    } else {
        DrawBackground(panel_);
    }
    previous_ = panel_.SelectPen(kWaveformPen);
}

void PanelColumnRenderer::Column(int32_t c, ColumnEnvelope envelope) {
    if (segmentMode_) {
        if (c >= 0 && c < kColumns) {
            segments_[static_cast<size_t>(c)] =
                ColumnSegmentRun(envelope.maximum, envelope.minimum, true);
        }
    } else if (c == 0) {
        panel_.MoveTo(0, kMidline - envelope.maximum);
    } else {
        panel_.LineTo(c, kMidline - envelope.maximum);
    }
}

void PanelColumnRenderer::End() {
    PaintKeptSegments();
    panel_.SelectPen(previous_);
}

void PanelColumnRenderer::PaintKeptSegments() {
    if (segmentsKept_) {
        // Cleared before painting, so the destructor that runs after End paints nothing a second
        // time.
        segmentsKept_ = false;
        DrawBackgroundAndSegments(panel_, segments_);
    }
}
