#pragma once
// The drawing steps from which every picture of a panel is built.

#include <cstdint>
#include <vector>

#include "app/column_count.h"
#include "platform/drawing_column_runs.h"
#include "platform/drawing_context.h"

// One row of the background: white from (0, y) to (kColumns, y).
void DrawBackgroundRow(platform::DrawingContext& dc, int32_t y);
// The whole background of a panel, row by row.
void DrawBackground(platform::DrawingContext& dc);
// The whole column c in pen.
void DrawColumnLine(platform::DrawingContext& dc, int32_t c, platform::Pen pen);
// The segment of column c from maximum to minimum with the current pen; the one-pixel rule
// paints the single pixel of a column whose maximum equals its minimum.
void DrawColumnSegment(platform::DrawingContext& dc, int32_t c, int16_t maximum, int16_t minimum,
                       bool onePixelRule);
// The rows DrawColumnSegment paints.
platform::ColumnRun ColumnSegmentRun(int16_t maximum, int16_t minimum, bool onePixelRule);
// The background and the segments of columns [0, runs.size()) at once: the same pixels as
// DrawBackground and then DrawColumnSegment column by column in the waveform pen.
void DrawBackgroundAndSegments(platform::DrawingContext& dc,
                               const std::vector<platform::ColumnRun>& runs);

// The waveform of both panels, blue: segments of rows 0/1 and 2/3 column by column, or the
// polylines through rows 0 and 2 stepped together; upper first.
void DrawWaveforms(platform::DrawingContext& upper, platform::DrawingContext& lower,
                   const int16_t (&envelope)[4][kColumns], bool segmentMode, bool onePixelRule);
