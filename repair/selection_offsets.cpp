#include "repair/selection_offsets.h"

#include "zoom/view_arithmetic.h"

SelectionBytes SelectionOffsets(int32_t selStart, int32_t selEnd, int32_t viewStart,
                                int32_t viewEnd, int32_t dataOffset) {
    const int32_t span = viewEnd - viewStart;
    const int32_t s = viewStart + Trunc((selStart * kColumnShare) * span);
    const int32_t e = viewStart + Trunc((selEnd * kColumnShare) * span);
    return {dataOffset + TruncateTo4(s), dataOffset + TruncateTo4(e)};
}
