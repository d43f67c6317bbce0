#pragma once
// The file bytes that a selection of columns stands for, in the repair and silencing commands.

#include <cstdint>

// The file offsets [from, to) of a selection, each on the 4-byte grid from the first audio byte.
struct SelectionBytes {
    int32_t from;
    int32_t to;
};

// Column c maps to dataOffset + TruncateTo4(viewStart + T((c x 0.0016) x W)), with the view span
// W = ViewSpan(viewStart, viewEnd); an offset that 32 bits cannot hold becomes the last one they
// hold on the grid, LastOffsetOnGrid(dataOffset).
SelectionBytes SelectionOffsets(int32_t selStart, int32_t selEnd, int32_t viewStart,
                                int32_t viewEnd, int32_t dataOffset);
