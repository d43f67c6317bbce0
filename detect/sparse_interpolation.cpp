/*
 * Fills missing samples by solving for them all at once as a symmetric linear system. The filter's
 * autocorrelation gives the matrix, the known neighbours give the right-hand side, and a banded
 * Cholesky factorisation followed by two triangular solves gives the values, which are written to
 * x only at the end.
 */
#include "detect/sparse_interpolation.h"

#include <algorithm>
#include <cmath>

namespace detect {

void InterpolateMissing(std::vector<double>& x, const std::vector<char>& missing,
                        const std::vector<double>& b) {
    const auto p = static_cast<int64_t>(b.size()) - 1;
    std::vector<int64_t> unknown;
    for (size_t i = 0; i < missing.size(); ++i) {
        if (missing[i]) {
            unknown.push_back(static_cast<int64_t>(i));
        }
    }
    const auto count = static_cast<int64_t>(unknown.size());
    if (count == 0) {
        return;
    }
    // The autocorrelation of the filter: the normal equations' entry for samples d apart.
    std::vector<double> rb(static_cast<size_t>(p) + 1, 0.0);
    // With b = {1, -0.5}, rb is {1.25, -0.5}; a lone gap between 2 and 4 then gets y = 3 and the
    // value 3 / 1.25 = 2.4.
    for (int64_t d = 0; d <= p; ++d) {
        for (int64_t k = 0; k + d <= p; ++k) {
            rb[static_cast<size_t>(d)] += b[static_cast<size_t>(k)] * b[static_cast<size_t>(k + d)];
        }
    }
    // Unknowns more than p samples apart meet in no error, so row i reaches back to the first
    // unknown within p samples: its Cholesky factor keeps that band.
    std::vector<int64_t> reach(static_cast<size_t>(count));
    // j never moves back because unknown ascends, so reach never decreases. With p = 2 and
    // unknowns 5, 6, 9, reach is 0, 0, 2.
    for (int64_t i = 0, j = 0; i < count; ++i) {
        while (unknown[static_cast<size_t>(i)] - unknown[static_cast<size_t>(j)] > p) {
            ++j;
        }
        reach[static_cast<size_t>(i)] = j;
    }
    const auto width = static_cast<size_t>(p) + 1;
    std::vector<double> factor(static_cast<size_t>(count) * width, 0.0);
    // Valid only for reach[i] <= j <= i: indices are distinct integers, so i - j is at most p and
    // stays inside the row.
    const auto l = [&](int64_t i, int64_t j) -> double& {
        return factor[static_cast<size_t>(i) * width + static_cast<size_t>(i - j)];
    };
    std::vector<double> y(static_cast<size_t>(count), 0.0);
    for (int64_t i = 0; i < count; ++i) {
        const int64_t u = unknown[static_cast<size_t>(i)];
        double sum = 0;
        // Missing neighbours are skipped, so whatever x held there has no influence.
        for (int64_t n = u - p; n <= u + p; ++n) {
            if (!missing[static_cast<size_t>(n)]) {
                sum += rb[static_cast<size_t>(std::abs(n - u))] * x[static_cast<size_t>(n)];
            }
        }
        y[static_cast<size_t>(i)] = -sum;
        for (int64_t j = reach[static_cast<size_t>(i)]; j <= i; ++j) {
            const int64_t d = u - unknown[static_cast<size_t>(j)];
            double value = rb[static_cast<size_t>(d)];
            for (int64_t k = std::max(reach[static_cast<size_t>(i)], reach[static_cast<size_t>(j)]);
                 k < j; ++k) {
                value -= l(i, k) * l(j, k);
            }
            if (j < i) {
                l(i, j) = value / l(j, j);
            } else {
                // A pivot that rounding leaves at zero or below becomes 1, which keeps the
                // divisions by it finite.
                l(i, i) = value > 0 ? std::sqrt(value) : 1.0;
            }
        }
    }
    // Forward substitution, in place: y[k] for k < i is already solved.
    for (int64_t i = 0; i < count; ++i) {
        double value = y[static_cast<size_t>(i)];
        for (int64_t k = reach[static_cast<size_t>(i)]; k < i; ++k) {
            value -= l(i, k) * y[static_cast<size_t>(k)];
        }
        y[static_cast<size_t>(i)] = value / l(i, i);
    }
    for (int64_t i = count; i-- > 0;) {
        double value = y[static_cast<size_t>(i)];
        // Reads column i of the factor; as reach never decreases, the first row that starts past i
        // ends the loop.
        for (int64_t k = i + 1; k < count && reach[static_cast<size_t>(k)] <= i; ++k) {
            value -= l(k, i) * y[static_cast<size_t>(k)];
        }
        y[static_cast<size_t>(i)] = value / l(i, i);
    }
    for (int64_t i = 0; i < count; ++i) {
        x[static_cast<size_t>(unknown[static_cast<size_t>(i)])] = y[static_cast<size_t>(i)];
    }
}

}  // namespace detect
