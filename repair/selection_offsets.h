#pragma once
// The file bytes that a selection of columns stands for, in the repair and silencing commands.

#include <cstdint>

// The file offsets [from, to) of a selection, each on the 4-byte grid from the first audio byte.
struct SelectionBytes {
    int32_t from;
    int32_t to;
};

// Column c maps to dataOffset + viewStart + c x columnStep, the first byte that the scan reads for
// column c, so that the selected columns selStart .. selEnd - 1 stand for exactly the bytes they
// show. An offset that 32 bits cannot hold becomes the last one they hold on the grid,
// LastOffsetOnGrid(dataOffset).
SelectionBytes SelectionOffsets(int32_t selStart, int32_t selEnd, int32_t viewStart,
                                int32_t columnStep, int32_t dataOffset);
