#pragma once
// How far an estimate lies from the truth over a stretch of samples.

#include <cmath>
#include <cstddef>
#include <vector>

// The root mean square of a - b over [from, from + count).
inline double RmsError(const std::vector<double>& a, const std::vector<double>& b, size_t from,
                       size_t count) {
    double sum = 0;
    for (size_t n = from; n < from + count; ++n) {
        sum += (a[n] - b[n]) * (a[n] - b[n]);
    }
    return std::sqrt(sum / static_cast<double>(count));
}
