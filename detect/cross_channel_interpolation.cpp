#include "detect/cross_channel_interpolation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "detect/least_squares.h"

namespace detect {

namespace {

// How far the other channel's terms reach on each side of the predicted sample: 2 to 32 mended
// alike, the music the channels share being mostly in step.
constexpr int kOtherReach = 8;
// The fewest fitting equations a coefficient.
constexpr int64_t kEquationsPerCoefficient = 4;

// Adds to m (rows by cols, row-major) the products m(i, j) = sum of u[n - i] v[n - j] over n in
// [from, to): the first row and column directly, the others along the diagonals.
void AddLaggedProducts(const double* u, const double* v, int64_t from, int64_t to, size_t rows,
                       size_t cols, std::vector<double>& m) {
    if (to <= from) {
        return;
    }
    // The first row and column summed for all lags at once, each lag's sum in the order of n.
    std::vector<double> own(rows * cols, 0.0);
    std::vector<double> column(rows, 0.0);
    for (int64_t n = from; n < to; ++n) {
        const double un = u[n];
        for (size_t j = 0; j < cols; ++j) {
            own[j] += un * v[n - static_cast<int64_t>(j)];
        }
        if (u != v) {
            const double vn = v[n];
            for (size_t i = 1; i < rows; ++i) {
                column[i] += u[n - static_cast<int64_t>(i)] * vn;
            }
        }
    }
    for (size_t i = 1; i < rows; ++i) {
        own[i * cols] = u == v ? own[i] : column[i];
    }
    for (size_t i = 0; i + 1 < rows; ++i) {
        const auto li = static_cast<int64_t>(i);
        for (size_t j = 0; j + 1 < cols; ++j) {
            const auto lj = static_cast<int64_t>(j);
            own[(i + 1) * cols + j + 1] = own[i * cols + j] + u[from - 1 - li] * v[from - 1 - lj] -
                                          u[to - 1 - li] * v[to - 1 - lj];
        }
    }
    for (size_t k = 0; k < m.size(); ++k) {
        m[k] += own[k];
    }
}

// The power left unexplained by the least-squares coefficients of normal (size n, a ridge
// added) and rhs: the target's energy less the explained part. rhs becomes the coefficients.
double FitResidual(std::vector<double> normal, std::vector<double>& rhs, size_t n, double ridge,
                   double energy) {
    for (size_t i = 0; i < n; ++i) {
        normal[i * n + i] += ridge;
    }
    const std::vector<double> target = rhs;
    SolveSymmetric(normal, rhs, n);
    double explained = 0;
    for (size_t i = 0; i < n; ++i) {
        explained += rhs[i] * target[i];
    }
    return energy - explained;
}

// The gap's normal equations under the ARX model fitted around it, the other channel's part of
// each error moved to the right-hand side; none where the other channel does not help.
std::optional<GapEquations> GuidedGapEquations(const double* x, const double* y, int64_t total,
                                               int64_t gapFirst, int64_t gapEnd, int order,
                                               int reach, int64_t context) {
    // The fitting equations: x[n - order .. n] known, y[n - reach .. n + reach] in the buffer.
    const int64_t leftFrom =
        std::max<int64_t>(std::max<int64_t>(0, gapFirst - context) + order, reach);
    const int64_t rightTo = std::min(std::min(total, gapEnd + context), total - reach);
    const int64_t rightFrom = gapEnd + order;
    const int64_t equations =
        std::max<int64_t>(0, gapFirst - leftFrom) + std::max<int64_t>(0, rightTo - rightFrom);

    const auto p = static_cast<size_t>(order);
    const auto r = static_cast<size_t>(2 * reach + 1);
    const size_t size = p + r;
    if (equations < kEquationsPerCoefficient * static_cast<int64_t>(size)) {
        return std::nullopt;
    }
    // The other channel's terms as lags 0 .. 2 reach of y shifted ahead by reach.
    const double* ahead = y + reach;
    std::vector<double> xx((p + 1) * (p + 1), 0.0);
    std::vector<double> xy((p + 1) * r, 0.0);
    std::vector<double> yy(r * r, 0.0);
    for (const auto& [from, to] : {std::pair{leftFrom, gapFirst}, std::pair{rightFrom, rightTo}}) {
        AddLaggedProducts(x, x, from, to, p + 1, p + 1, xx);
        AddLaggedProducts(x, ahead, from, to, p + 1, r, xy);
        AddLaggedProducts(ahead, ahead, from, to, r, r, yy);
    }
    std::vector<double> normal(size * size);
    std::vector<double> rhs(size);
    double trace = 0;
    for (size_t i = 0; i < size; ++i) {
        for (size_t j = 0; j < size; ++j) {
            double value;
            if (i < p && j < p) {
                value = xx[(i + 1) * (p + 1) + j + 1];
            } else if (i < p) {
                value = xy[(i + 1) * r + (j - p)];
            } else if (j < p) {
                value = xy[(j + 1) * r + (i - p)];
            } else {
                value = yy[(i - p) * r + (j - p)];
            }
            normal[i * size + j] = value;
        }
        rhs[i] = i < p ? xx[i + 1] : xy[i - p];
        trace += normal[i * size + i];
    }
    const double ridge = kRelativeRidge * trace / static_cast<double>(size) +
                         kQuantisationPower * static_cast<double>(equations);
    // The same fit from x's own past alone, the leading block, as the measure to beat.
    std::vector<double> own(p * p);
    for (size_t i = 0; i < p; ++i) {
        std::copy_n(normal.begin() + static_cast<std::ptrdiff_t>(i * size), p,
                    own.begin() + static_cast<std::ptrdiff_t>(i * p));
    }
    std::vector<double> ownRhs(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(p));
    const double energy = xx[0];
    const double ownResidual = FitResidual(own, ownRhs, p, ridge, energy);
    const double residual = FitResidual(normal, rhs, size, ridge, energy);
    if (!(residual < ownResidual)) {
        return std::nullopt;
    }

    std::vector<double> b(p + 1);
    b[0] = 1;
    for (size_t k = 1; k <= p; ++k) {
        b[k] = -rhs[k - 1];
    }
    // The other channel's part of each error the gap enters, moved to the right-hand side.
    const int64_t errorsEnd = gapEnd + order;
    std::vector<double> known(static_cast<size_t>(errorsEnd - gapFirst));
    for (int64_t n = gapFirst; n < errorsEnd; ++n) {
        double sum = 0;
        for (size_t j = 0; j < r; ++j) {
            sum += rhs[p + j] * ahead[n - static_cast<int64_t>(j)];
        }
        known[static_cast<size_t>(n - gapFirst)] = sum;
    }
    GapEquations gap = GapNormalEquations(x, gapFirst, gapEnd, b);
    const auto count = static_cast<size_t>(gapEnd - gapFirst);
    for (size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (size_t k = 0; k <= p; ++k) {
            sum += b[k] * known[i + k];
        }
        gap.rhs[i] += sum;
    }
    return gap;
}

}  // namespace

bool InterpolateGapWithOtherChannel(double* x, const double* y, size_t length, size_t firstBad,
                                    size_t count, OrderRule rule) {
    if (count == 0) {
        return false;
    }
    const auto gapFirst = static_cast<int64_t>(firstBad);
    const auto gapEnd = static_cast<int64_t>(firstBad + count);
    const auto total = static_cast<int64_t>(length);
    const int64_t shorter = std::min(gapFirst, total - gapEnd);
    const int order = GapOrder(length, firstBad, count, rule);
    if (order < 1 || shorter < order + kOtherReach) {
        return false;
    }
    const int64_t context = InterpolationContext(static_cast<int32_t>(count), rule);
    std::optional<GapEquations> gap =
        GuidedGapEquations(x, y, total, gapFirst, gapEnd, order, kOtherReach, context);
    // The same model run backwards in time, both channels reversed: the gap's samples then
    // minimise the forward and the backward errors together.
    const std::vector<double> xr(std::make_reverse_iterator(x + length),
                                 std::make_reverse_iterator(x));
    const std::vector<double> yr(std::make_reverse_iterator(y + length),
                                 std::make_reverse_iterator(y));
    const std::optional<GapEquations> backward = GuidedGapEquations(
        xr.data(), yr.data(), total, total - gapEnd, total - gapFirst, order, kOtherReach, context);
    if (!gap || !backward) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            gap->normal[i * count + j] +=
                backward->normal[(count - 1 - i) * count + (count - 1 - j)];
        }
        gap->rhs[i] += backward->rhs[count - 1 - i];
    }
    SolveSymmetric(gap->normal, gap->rhs, count);
    std::copy(gap->rhs.begin(), gap->rhs.end(), x + firstBad);
    return true;
}

}  // namespace detect
