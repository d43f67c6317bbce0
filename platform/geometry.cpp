/*
 * Scales dialog units to pixels in 64-bit steps; MulDiv returns -1 for a zero divisor or a result
 * beyond 2147483647 either way.
 */
#include "platform/geometry.h"

namespace platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return -1;
    }
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Half the divisor towards the result's sign, then truncation: half away from zero.
    const int64_t half = divisor / 2;
    const int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    if (result > 2147483647 || result < -2147483647) {
        return -1;
    }
    return static_cast<int32_t>(result);
}

// Rounding edges keeps neighbours touching: with units.x 7, x 2 and width 1 give 4 to 5.
Rect DluToPixels(const DluRect& r, BaseUnits units) {
    return Rect{MulDiv(r.x, units.x, 4), MulDiv(r.y, units.y, 8), MulDiv(r.x + r.width, units.x, 4),
                MulDiv(r.y + r.height, units.y, 8)};
}

}  // namespace platform
