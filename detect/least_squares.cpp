#include "detect/least_squares.h"

#include <cmath>
#include <vector>

namespace detect {

// Each row's sums run in the order of k, as one row at a time would run them; four rows are
// summed side by side, so that their additions do not wait on each other.
void SolveSymmetric(std::vector<double>& m, std::vector<double>& rhs, size_t n) {
    for (size_t j = 0; j < n; ++j) {
        const double* rowJ = m.data() + j * n;
        double diagonal = rowJ[j];
        for (size_t k = 0; k < j; ++k) {
            diagonal -= rowJ[k] * rowJ[k];
        }
        const double pivot = diagonal > 0 ? std::sqrt(diagonal) : 1.0;
        m[j * n + j] = pivot;
        size_t i = j + 1;
        for (; i + 4 <= n; i += 4) {
            double* row0 = m.data() + i * n;
            double* row1 = row0 + n;
            double* row2 = row1 + n;
            double* row3 = row2 + n;
            double value0 = row0[j];
            double value1 = row1[j];
            double value2 = row2[j];
            double value3 = row3[j];
            for (size_t k = 0; k < j; ++k) {
                const double factor = rowJ[k];
                value0 -= row0[k] * factor;
                value1 -= row1[k] * factor;
                value2 -= row2[k] * factor;
                value3 -= row3[k] * factor;
            }
            row0[j] = value0 / pivot;
            row1[j] = value1 / pivot;
            row2[j] = value2 / pivot;
            row3[j] = value3 / pivot;
        }
        for (; i < n; ++i) {
            double* row = m.data() + i * n;
            double value = row[j];
            for (size_t k = 0; k < j; ++k) {
                value -= row[k] * rowJ[k];
            }
            row[j] = value / pivot;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        double value = rhs[i];
        for (size_t k = 0; k < i; ++k) {
            value -= m[i * n + k] * rhs[k];
        }
        rhs[i] = value / m[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        double value = rhs[i];
        for (size_t k = i + 1; k < n; ++k) {
            value -= m[k * n + i] * rhs[k];
        }
        rhs[i] = value / m[i * n + i];
    }
}

// The first row directly, eight lags side by side, each lag's sum in the order of n; the others
// along the diagonals.
void AddCovariance(const double* x, int64_t from, int64_t to, int order, std::vector<double>& c) {
    const size_t size = static_cast<size_t>(order) + 1;
    if (to - from <= order) {
        return;
    }
    // Only its upper triangle is written and read.
    thread_local std::vector<double> own;
    own.resize(size * size);
    constexpr int kSideBySide = 8;
    int lag = 0;
    for (; lag + kSideBySide <= order + 1; lag += kSideBySide) {
        double sums[kSideBySide] = {};
        for (int64_t n = from + order; n < to; ++n) {
            const double xn = x[n];
            const double* lagged = x + n - lag;
            for (int l = 0; l < kSideBySide; ++l) {
                sums[l] += xn * lagged[-l];
            }
        }
        for (int l = 0; l < kSideBySide; ++l) {
            own[static_cast<size_t>(lag + l)] = sums[l];
        }
    }
    for (; lag <= order; ++lag) {
        double sum = 0;
        for (int64_t n = from + order; n < to; ++n) {
            sum += x[n] * x[n - lag];
        }
        own[static_cast<size_t>(lag)] = sum;
    }
    for (int i = 0; i < order; ++i) {
        for (int j = i; j < order; ++j) {
            own[(i + 1) * size + (j + 1)] = own[i * size + j] +
                                            x[from + order - 1 - i] * x[from + order - 1 - j] -
                                            x[to - 1 - i] * x[to - 1 - j];
        }
    }
    for (size_t i = 0; i < size; ++i) {
        for (size_t j = i; j < size; ++j) {
            c[i * size + j] += own[i * size + j];
            if (j != i) {
                c[j * size + i] += own[i * size + j];
            }
        }
    }
}

GapEquations GapNormalEquations(const double* samples, int64_t gapFirst, int64_t gapEnd,
                                const std::vector<double>& b) {
    const int order = static_cast<int>(b.size()) - 1;
    const auto count = static_cast<size_t>(gapEnd - gapFirst);
    // The errors that a gap sample enters are those of the samples from it to order after it:
    // the normal equations are the autocorrelation of b, banded, with the known samples within
    // the order on the right-hand side.
    std::vector<double> rb(static_cast<size_t>(order) + 1);
    for (int d = 0; d <= order; ++d) {
        double sum = 0;
        for (int k = 0; k + d <= order; ++k) {
            sum += b[k] * b[k + d];
        }
        rb[static_cast<size_t>(d)] = sum;
    }
    GapEquations equations{std::vector<double>(count * count, 0.0),
                           std::vector<double>(count, 0.0)};
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            const size_t d = i > j ? i - j : j - i;
            equations.normal[i * count + j] = d <= static_cast<size_t>(order) ? rb[d] : 0.0;
        }
        const int64_t u = gapFirst + static_cast<int64_t>(i);
        double sum = 0;
        for (int64_t n = u - order; n <= u + order; ++n) {
            if (n < gapFirst || n >= gapEnd) {
                sum += rb[static_cast<size_t>(n > u ? n - u : u - n)] * samples[n];
            }
        }
        equations.rhs[i] = -sum;
    }
    return equations;
}

}  // namespace detect
