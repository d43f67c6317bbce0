#pragma once
// A band of columns painted at once: a background, and over it one vertical run of ink a column.

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace platform {

// Rows [from, to) of one column; empty when to <= from.
struct ColumnRun {
    int32_t from = 0;
    int32_t to = 0;
};

// Paints what filling rows [0, height) of columns [0, runs.size()) from origin with background,
// then each column's run with ink, would paint, clipped to the surface, and reports the box of the
// painted pixels once. Runs may reach beyond the band's rows. The rows every run of a tile of
// neighbouring columns covers are filled across the tile, so that most pixels are written a row at
// a time rather than a column at a time.
void PaintColumnRuns(Surface& surface, Point origin, int32_t height, Rgb background, Rgb ink,
                     const std::vector<ColumnRun>& runs);

}  // namespace platform
