#include "detect/median.h"

#include <algorithm>

namespace detect {

namespace {

void Order(Eight& v, int i, int j) {
    const float low = std::min(v[i], v[j]);
    const float high = std::max(v[i], v[j]);
    v[i] = low;
    v[j] = high;
}

}  // namespace

void SortEight(Eight& v) {
    Order(v, 0, 2), Order(v, 1, 3), Order(v, 4, 6), Order(v, 5, 7);
    Order(v, 0, 4), Order(v, 1, 5), Order(v, 2, 6), Order(v, 3, 7);
    Order(v, 0, 1), Order(v, 2, 3), Order(v, 4, 5), Order(v, 6, 7);
    Order(v, 2, 4), Order(v, 3, 5);
    Order(v, 1, 4), Order(v, 3, 6);
    Order(v, 1, 2), Order(v, 3, 4), Order(v, 5, 6);
}

float UpperMedianOfSorted(const Eight& a, const Eight& b) {
    // The ninth smallest of the union: the least, over the ways of taking i values from a and
    // 9 - i from b, of the larger of the two last values taken.
    float median = std::max(a[0], b[7]);
    for (int i = 2; i <= 8; ++i) {
        median = std::min(median, std::max(a[i - 1], b[8 - i]));
    }
    return median;
}

float UpperMedian(float* values, size_t count) {
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

}  // namespace detect
