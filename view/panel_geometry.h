#pragma once
// The two waveform panels: kColumns x 150 pixels each, midline 75, and their four colours.

#include <cstdint>

#include "app/column_count.h"
#include "platform/drawing_context.h"

constexpr int32_t kPanelHeight = 150;
constexpr int32_t kMidline = 75;

constexpr platform::Pen kBackgroundPen{0x00FFFFFF};  // white
constexpr platform::Pen kWaveformPen{0x00FF0000};    // blue
constexpr platform::Pen kSelectionPen{0x0000FFFF};   // yellow
constexpr platform::Pen kCursorPen{0x000000FF};      // red

// Segment mode once a column holds two frames or more, so that each column shows its whole extent;
// columns of one frame (or none) are joined by a polyline through their samples.
constexpr bool IsSegmentMode(int32_t columnStep) {
    return columnStep > 4;
}
