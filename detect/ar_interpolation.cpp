/*
 * Fills a gap in one channel by fitting a linear prediction filter to the known samples on both
 * sides, then solving for the gap samples that suit that filter best. Both public interpolation
 * calls run through EstimateInto, which picks the order, cuts the context to the signal's ends,
 * fits, solves and writes the gap in place. The work is done on sums of products and small
 * symmetric systems, so the solver's overwritten arguments carry results from one step to the
 * next. A gap with too little known signal beside it takes a straight line instead.
 */
#include "detect/ar_interpolation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "detect/least_squares.h"

namespace detect {

namespace {

constexpr int kLeastOrder = 16;
constexpr int64_t kContextPerOrder = 16;
constexpr int64_t kLeastContext = 512;

}  // namespace

std::vector<double> FitErrorFilter(const double* x, int64_t leftFrom, int64_t gapFirst,
                                   int64_t gapEnd, int64_t rightTo, int order) {
    const size_t size = static_cast<size_t>(order) + 1;
    std::vector<double> c(size * size, 0.0);
    // Both stretches add into the same c, so one filter serves both sides and no product reaches
    // across the gap.
    AddCovariance(x, leftFrom, gapFirst, order, c);
    AddCovariance(x, gapEnd, rightTo, order, c);
    // The first order samples of a stretch serve only as history: 512 known samples at order 16
    // give 496 equations. A stretch no longer than the order counts as none.
    const int64_t equations = std::max<int64_t>(0, gapFirst - leftFrom - order) +
                              std::max<int64_t>(0, rightTo - gapEnd - order);
    // The backward error over the same stretches runs through c with its indices reversed.
    const size_t p = static_cast<size_t>(order);
    std::vector<double> normal(p * p);
    std::vector<double> rhs(p);
    double trace = 0;
    for (size_t i = 1; i <= p; ++i) {
        for (size_t j = 1; j <= p; ++j) {
            normal[(i - 1) * p + (j - 1)] = c[i * size + j] + c[(p - i) * size + (p - j)];
        }
        rhs[i - 1] = c[i * size] + c[(p - i) * size + p];
        trace += normal[(i - 1) * p + (i - 1)];
    }
    // The first term follows the mean of the diagonal, and so the signal's level. The second grows
    // with the number of equations, doubled because each one enters normal both forward and
    // backward.
    const double ridge = kRelativeRidge * trace / static_cast<double>(p) +
                         2 * kQuantisationPower * static_cast<double>(equations);
    for (size_t i = 0; i < p; ++i) {
        normal[i * p + i] += ridge;
    }
    // The solution replaces rhs and the Cholesky factor replaces normal.
    SolveSymmetric(normal, rhs, p);
    std::vector<double> b(size);
    b[0] = 1;
    for (size_t k = 1; k <= p; ++k) {
        b[k] = -rhs[k - 1];
    }
    return b;
}

namespace {

void StraightLine(double* samples, size_t length, size_t firstBad, size_t count) {
    const bool before = firstBad > 0;
    const bool after = firstBad + count < length;
    // At an end of the signal the one existing neighbour gives both ends of the line, so the gap
    // is held at its value; with no neighbour at all it becomes zero.
    const double left = before ? samples[firstBad - 1] : after ? samples[firstBad + count] : 0.0;
    const double right = after ? samples[firstBad + count] : left;
    for (size_t i = 0; i < count; ++i) {
        // Dividing by count + 1 keeps the neighbours' own values out of the gap: three samples
        // between 0 and 100 become 25, 50 and 75.
        const double t = static_cast<double>(i + 1) / static_cast<double>(count + 1);
        samples[firstBad + i] = left + (right - left) * t;
    }
}

}  // namespace

int InterpolationOrder(int32_t count, OrderRule rule) {
    // Under kFindingOrder, 1 sample gives 16, 10 give 30 and 30 give 64. rule.most must not be
    // below kLeastOrder, as std::clamp requires.
    return std::clamp(rule.perSample * count, kLeastOrder, rule.most);
}

int64_t InterpolationContext(int32_t count, OrderRule rule) {
    return std::max(kContextPerOrder * InterpolationOrder(count, rule), kLeastContext);
}

int GapOrder(size_t length, size_t firstBad, size_t count, OrderRule rule) {
    // The subtraction is unsigned, so firstBad + count must not exceed length.
    const auto shorter = static_cast<int64_t>(std::min(firstBad, length - firstBad - count));
    // Half the shorter side leaves at least as many equations there as coefficients: 40 known
    // samples allow order 20. Below 2 the result is 0, which EstimateInto takes as the sign for a
    // straight line.
    return static_cast<int>(
        std::min<int64_t>(InterpolationOrder(static_cast<int32_t>(count), rule), shorter / 2));
}

// The mean square of the filter's forward error over the two known stretches; the gap's samples
// are never read.
double ExcitationPower(const double* x, int64_t leftFrom, int64_t gapFirst, int64_t gapEnd,
                       int64_t rightTo, const std::vector<double>& b) {
    const auto order = static_cast<int64_t>(b.size()) - 1;
    double energy = 0;
    int64_t equations = 0;
    // Four errors are summed side by side, each in the order of k, and added in the order of n.
    for (const auto& [from, to] : {std::pair{leftFrom, gapFirst}, std::pair{gapEnd, rightTo}}) {
        // Starting order samples in keeps x[n - k] inside the stretch.
        int64_t n = from + order;
        for (; n + 4 <= to; n += 4) {
            double errors[4] = {};
            for (int64_t k = 0; k <= order; ++k) {
                const double coefficient = b[static_cast<size_t>(k)];
                for (int64_t e = 0; e < 4; ++e) {
                    errors[e] += coefficient * x[n + e - k];
                }
            }
            for (const double error : errors) {
                energy += error * error;
            }
            equations += 4;
        }
        for (; n < to; ++n) {
            double error = 0;
            for (int64_t k = 0; k <= order; ++k) {
                error += b[static_cast<size_t>(k)] * x[n - k];
            }
            energy += error * error;
            ++equations;
        }
    }
    return equations > 0 ? energy / static_cast<double>(equations) : 0.0;
}

namespace {

// The diagonal of the inverse of the matrix whose Cholesky factor SolveSymmetric left in m.
std::vector<double> InverseDiagonal(const std::vector<double>& m, size_t n) {
    // With the matrix as L times its transpose, entry j of the inverse's diagonal is the sum of
    // squares of column j of L's inverse. Each column is found by forward substitution, reading
    // only the lower triangle of m.
    std::vector<double> diagonal(n, 0.0);
    std::vector<double> column(n);
    for (size_t j = 0; j < n; ++j) {
        // Column j of the factor's inverse, which is lower triangular.
        std::fill(column.begin(), column.end(), 0.0);
        column[j] = 1 / m[j * n + j];
        for (size_t i = j + 1; i < n; ++i) {
            double value = 0;
            for (size_t k = j; k < i; ++k) {
                value -= m[i * n + k] * column[k];
            }
            column[i] = value / m[i * n + i];
        }
        for (size_t i = j; i < n; ++i) {
            diagonal[j] += column[i] * column[i];
        }
    }
    return diagonal;
}

// The gap's estimate, and when asked the spread of each estimated sample.
void EstimateInto(double* samples, size_t length, size_t firstBad, size_t count, OrderRule rule,
                  std::vector<double>* spread) {
    // Set before the early returns, so an empty gap yields an empty spread and a straight line
    // yields count zeros.
    if (spread != nullptr) {
        spread->assign(count, 0.0);
    }
    if (count == 0) {
        return;
    }
    const auto gapFirst = static_cast<int64_t>(firstBad);
    const auto gapEnd = static_cast<int64_t>(firstBad + count);
    const auto total = static_cast<int64_t>(length);
    const int order = GapOrder(length, firstBad, count, rule);
    if (order < 1) {
        StraightLine(samples, length, firstBad, count);
        return;
    }
    const int64_t context = InterpolationContext(static_cast<int32_t>(count), rule);
    const int64_t leftFrom = std::max<int64_t>(0, gapFirst - context);
    const int64_t rightTo = std::min(total, gapEnd + context);
    const std::vector<double> b =
        FitErrorFilter(samples, leftFrom, gapFirst, gapEnd, rightTo, order);

    GapEquations equations = GapNormalEquations(samples, gapFirst, gapEnd, b);
    std::vector<double>& normal = equations.normal;
    std::vector<double>& rhs = equations.rhs;
    // From here rhs holds the estimate and normal the factor that InverseDiagonal expects, so the
    // spread can only be taken after this call.
    SolveSymmetric(normal, rhs, count);
    if (spread != nullptr) {
        // The estimate's error has the excitation's power times the inverse normal matrix for
        // its covariance.
        const double power = ExcitationPower(samples, leftFrom, gapFirst, gapEnd, rightTo, b);
        const std::vector<double> diagonal = InverseDiagonal(normal, count);
        for (size_t i = 0; i < count; ++i) {
            (*spread)[i] = std::sqrt(power * diagonal[i]);
        }
    }
    std::copy(rhs.begin(), rhs.end(), samples + firstBad);
}

}  // namespace

void InterpolateGap(double* samples, size_t length, size_t firstBad, size_t count, OrderRule rule) {
    EstimateInto(samples, length, firstBad, count, rule, nullptr);
}

std::vector<double> InterpolateGapWithSpread(double* samples, size_t length, size_t firstBad,
                                             size_t count, OrderRule rule) {
    std::vector<double> spread;
    EstimateInto(samples, length, firstBad, count, rule, &spread);
    return spread;
}

}  // namespace detect
