/*
 * Tests client positions against fixed areas and converts them to seconds or columns.
 */
#include "view/pointer_areas.h"

#include "zoom/view_arithmetic.h"

bool InPointerArea(platform::Point p) {
    return p.x >= 123 && p.x <= 744 && p.y >= 9 && p.y <= 314;
}

bool InTimeArea(platform::Point p) {
    return p.x >= 124 && p.x <= 743 && p.y >= 10 && p.y <= 313;
}

int32_t SecondsUnderPointer(int32_t x, double durationSec) {
    return Trunc((x - kFirstColumnX) * kPointerShare * durationSec);
}

// Either drag direction gives the same range: between x 200 and 210, start is 78 and end 90.
DraggedColumns ColumnsOfDrag(int32_t anchorX, int32_t pointerX) {
    if (anchorX > pointerX) {
        return {pointerX - 122, anchorX - 120};
    }
    return {anchorX - 122, pointerX - 120};
}
