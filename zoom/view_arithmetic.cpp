/*
 * Converts column selections and view fractions into byte steps and offsets, rounding toward zero
 * to whole multiples of 4 where a step or density is wanted.
 */
#include "zoom/view_arithmetic.h"

#include <cmath>
#include <limits>

int32_t Trunc(double value) {
    const double truncated = std::trunc(value);
    // Negated so that NaN, which fails both comparisons, also gets the fallback; casting it would
    // be undefined.
    if (!(truncated >= std::numeric_limits<int32_t>::min() &&
          truncated <= std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

int32_t TruncateTo4(int32_t n) {
    return n - n % 4;
}

int32_t LastOffsetOnGrid(int32_t base) {
    // A negative base would overflow the subtraction; base 0 gives 2147483644.
    return base + TruncateTo4(std::numeric_limits<int32_t>::max() - base);
}

int32_t ColumnStep(int32_t dataBytes, double viewFraction) {
    // 9000 bytes at fraction 1 give 14.4, then 14, then 12, so 625 columns cover only 7500 bytes;
    // below 4 the step is 0.
    return TruncateTo4(Trunc(dataBytes * viewFraction * kColumnShare));
}

int32_t SelectionDensity(int32_t selStart, int32_t selEnd, double viewFraction, int32_t dataBytes) {
    return TruncateTo4(
        Trunc((selEnd - selStart) * kColumnShare * viewFraction * dataBytes * kColumnShare));
}

double NarrowedFraction(int32_t selStart, int32_t selEnd, double viewFraction) {
    return (selEnd - selStart) * kColumnShare * viewFraction;
}

int32_t NarrowedViewStart(int32_t viewStart, int32_t selStart, int32_t columnStep) {
    // Widened before multiplying, so the range check sees the true sum.
    const int64_t start = int64_t{viewStart} + int64_t{selStart} * columnStep;
    return start > std::numeric_limits<int32_t>::max() ? LastOffsetOnGrid(0)
                                                       : static_cast<int32_t>(start);
}
