#include "repair/selection_offsets.h"

#include <algorithm>

#include "zoom/view_arithmetic.h"

SelectionBytes SelectionOffsets(int32_t selStart, int32_t selEnd, int32_t viewStart,
                                int32_t columnStep, int32_t dataOffset) {
    const auto offset = [=](int32_t column) {
        const int64_t v = int64_t{dataOffset} + viewStart + int64_t{column} * columnStep;
        // A column past the reach of 32-bit offsets lies past all audio data, which ends within
        // that reach: it maps to the last offset that 32 bits hold.
        return static_cast<int32_t>(std::min<int64_t>(v, LastOffsetOnGrid(dataOffset)));
    };
    return {offset(selStart), offset(selEnd)};
}
