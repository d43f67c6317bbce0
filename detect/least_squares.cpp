#include "detect/least_squares.h"

#include <cmath>
#include <vector>

namespace detect {

// Solves the symmetric positive definite system m x = rhs in place (rhs becomes x) by the
// Cholesky factorisation of m (size n, row-major, overwritten by its factor). A pivot that is
// not positive is taken as the ridge alone, so that the solve always ends.
void SolveSymmetric(std::vector<double>& m, std::vector<double>& rhs, size_t n) {
    for (size_t j = 0; j < n; ++j) {
        double diagonal = m[j * n + j];
        for (size_t k = 0; k < j; ++k) {
            diagonal -= m[j * n + k] * m[j * n + k];
        }
        const double pivot = diagonal > 0 ? std::sqrt(diagonal) : 1.0;
        m[j * n + j] = pivot;
        for (size_t i = j + 1; i < n; ++i) {
            double value = m[i * n + j];
            for (size_t k = 0; k < j; ++k) {
                value -= m[i * n + k] * m[j * n + k];
            }
            m[i * n + j] = value / pivot;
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

// The first row directly, the others along the diagonals.
void AddCovariance(const double* x, int64_t from, int64_t to, int order, std::vector<double>& c) {
    const size_t size = static_cast<size_t>(order) + 1;
    if (to - from <= order) {
        return;
    }
    std::vector<double> own(size * size, 0.0);
    for (int j = 0; j <= order; ++j) {
        double sum = 0;
        for (int64_t n = from + order; n < to; ++n) {
            sum += x[n] * x[n - j];
        }
        own[static_cast<size_t>(j)] = sum;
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
