#pragma once
// Where the pointer counts over the panels, the time under it and the columns a drag selects.

#include <cstdint>

#include "platform/geometry.h"

// Client x of panel column 0.
constexpr int32_t kFirstColumnX = 123;
// The double nearest 1/621: the pointer area's width, not the panel's, spans the recording.
constexpr double kPointerShare = 0.001610305958132045;

// Presses, releases and drags count only inside 123 <= x <= 744 and 9 <= y <= 314.
bool InPointerArea(platform::Point p);
// The time under the pointer is shown only one pixel further inside: 124..743 and 10..313.
bool InTimeArea(platform::Point p);

// Whole seconds of the recording under client x: trunc((x - 123) x 1/621 x duration).
int32_t SecondsUnderPointer(int32_t x, double durationSec);

// The columns a drag from anchor x to pointer x selects: from one column right of the left
// position's column up to, but not including, two columns right of the right one's.
struct DraggedColumns {
    int32_t start;
    int32_t end;
};
DraggedColumns ColumnsOfDrag(int32_t anchorX, int32_t pointerX);
