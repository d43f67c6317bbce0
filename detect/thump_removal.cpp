#include "detect/thump_removal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/least_squares.h"
#include "detect/low_band.h"

namespace detect {

namespace {

int Tune(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::atoi(text) : fallback;
}

// The low band's model: its order at the decimated rate, and the low-band samples it is fitted
// to on each side.
const int kLowOrder = Tune("T_ORDER", 24);
const int64_t kLowContext = Tune("T_CTX", 256);
// The pulse: cubic B-splines a knot every kKnot samples from the onset.
const int64_t kKnot = Tune("T_KNOT", 88);
// The onset's edge: samples interpolated as music once the pulse is out.
const int64_t kOnset = Tune("T_ONSET", 32);
const int kPrior = Tune("T_PRIOR", 100);
const int kEndShare = Tune("T_END", 100);

// The cubic B-spline of unit knot spacing centred on 0, at u.
double CubicSpline(double u) {
    const double a = std::abs(u);
    if (a >= 2) {
        return 0;
    }
    if (a >= 1) {
        const double d = 2 - a;
        return d * d * d / 6;
    }
    return (4 - 6 * a * a + 3 * a * a * a) / 6;
}

}  // namespace

int64_t ThumpContext(int32_t count) {
    return std::max<int64_t>(kLowContext * kLowBandStep + kLowBandHalf + kLowBandStep, count);
}

void RemoveThump(double* samples, size_t length, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    const auto begin = static_cast<int64_t>(first);
    const auto end = static_cast<int64_t>(first + count);
    const auto total = static_cast<int64_t>(length);
    const auto step = kLowBandStep;
    // The low band is taken at begin + k step; the gap's k are those whose filter meets the span.
    const int64_t gapFirst = -((kLowBandHalf + step - 1) / step);
    const int64_t gapLast = (count - 1 + kLowBandHalf) / step;
    const int64_t leftMost = (kLowBandHalf - begin + step - 1) / step;
    const int64_t rightMost = (total - 1 - kLowBandHalf - begin) / step;
    const int64_t from = std::max(gapFirst - kLowContext, leftMost);
    const int64_t to = std::min(gapLast + kLowContext, rightMost);
    if (gapFirst - from < 2 * kLowOrder || to - gapLast < 2 * kLowOrder) {
        InterpolateGap(samples, length, first, count);
        return;
    }
    const auto size = static_cast<size_t>(to - from + 1);
    std::vector<double> low(size);
    for (int64_t k = from; k <= to; ++k) {
        low[static_cast<size_t>(k - from)] = LowBandAt(samples, begin + k * step);
    }
    const std::vector<double> b = FitErrorFilter(low.data(), 0, gapFirst - from, gapLast + 1 - from,
                                                 to + 1 - from, kLowOrder);
    // The pulse's splines, and each one's low band over the gap.
    const int64_t splines = (static_cast<int64_t>(count) + kKnot - 1) / kKnot + 3;
    const auto gapSize = static_cast<size_t>(gapLast - gapFirst + 1);
    const std::vector<double>& taps = LowBandTaps();
    auto spline = [&](int64_t i, int64_t t) {
        if (t < 0 || t >= static_cast<int64_t>(count)) {
            return 0.0;
        }
        return CubicSpline(static_cast<double>(t) / static_cast<double>(kKnot) -
                           static_cast<double>(i - 1));
    };
    std::vector<std::vector<double>> lowSpline(static_cast<size_t>(splines),
                                               std::vector<double>(gapSize, 0.0));
    for (int64_t i = 0; i < splines; ++i) {
        const int64_t support0 = std::max<int64_t>(0, (i - 3) * kKnot);
        const int64_t support1 = std::min<int64_t>(static_cast<int64_t>(count), (i + 1) * kKnot);
        for (int64_t k = gapFirst; k <= gapLast; ++k) {
            const int64_t centre = k * step;
            const int64_t t0 = std::max(support0, centre - kLowBandHalf);
            const int64_t t1 = std::min(support1, centre + kLowBandHalf + 1);
            double sum = 0;
            for (int64_t t = t0; t < t1; ++t) {
                sum += taps[static_cast<size_t>(t - centre + kLowBandHalf)] * spline(i, t);
            }
            lowSpline[static_cast<size_t>(i)][static_cast<size_t>(k - gapFirst)] = sum;
        }
    }
    // The errors of the low band's model that the gap enters, and the splines' share in them.
    const auto order = static_cast<int64_t>(b.size()) - 1;
    const auto n = static_cast<size_t>(splines);
    std::vector<double> normal(n * n, 0.0);
    std::vector<double> rhs(n, 0.0);
    std::vector<double> row(n);
    for (int64_t e = gapFirst; e <= gapLast + order; ++e) {
        double error = 0;
        std::fill(row.begin(), row.end(), 0.0);
        for (int64_t q = 0; q <= order; ++q) {
            const int64_t k = e - q;
            error += b[static_cast<size_t>(q)] * low[static_cast<size_t>(k - from)];
            if (k >= gapFirst && k <= gapLast) {
                for (size_t i = 0; i < n; ++i) {
                    row[i] +=
                        b[static_cast<size_t>(q)] * lowSpline[i][static_cast<size_t>(k - gapFirst)];
                }
            }
        }
        for (size_t i = 0; i < n; ++i) {
            rhs[i] += row[i] * error;
            for (size_t j = 0; j < n; ++j) {
                normal[i * n + j] += row[i] * row[j];
            }
        }
    }
    double trace = 0;
    for (size_t i = 0; i < n; ++i) {
        trace += normal[i * n + i];
    }
    // The excitation of the low band's model over its context, and the pulse's expected size:
    // what the span's low band has over the context's, falling to kEndShare at the span's end.
    double excitation = 0;
    int64_t equations = 0;
    double contextPower = 0;
    for (int64_t k = from + order; k <= to; ++k) {
        if (k >= gapFirst && k <= gapLast + order) {
            continue;
        }
        double error = 0;
        for (int64_t q = 0; q <= order; ++q) {
            error += b[static_cast<size_t>(q)] * low[static_cast<size_t>(k - q - from)];
        }
        excitation += error * error;
        contextPower += low[static_cast<size_t>(k - from)] * low[static_cast<size_t>(k - from)];
        ++equations;
    }
    excitation /= static_cast<double>(std::max<int64_t>(equations, 1));
    contextPower /= static_cast<double>(std::max<int64_t>(equations, 1));
    double spanPower = 0;
    const int64_t head = std::max<int64_t>(1, (gapLast - gapFirst) / 3);
    for (int64_t k = 0; k < head; ++k) {
        spanPower += low[static_cast<size_t>(k - from)] * low[static_cast<size_t>(k - from)];
    }
    spanPower /= static_cast<double>(head);
    const double pulsePower = std::max(spanPower - contextPower, 0.0) * kPrior / 100 + 1e-6;
    const double endShare = kEndShare / 1000.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = std::max(0.0, (static_cast<double>(i) - 1) * kKnot / static_cast<double>(count));
        const double envelope = pulsePower * std::pow(endShare, 2 * t);
        normal[i * n + i] += 1e-9 * trace / static_cast<double>(n) + 1e-12 + (kPrior > 0 ? excitation / envelope : 0.0);
    }
    SolveSymmetric(normal, rhs, n);
    std::vector<double> mended(samples, samples + length);
    for (int64_t t = 0; t < static_cast<int64_t>(count); ++t) {
        double pulse = 0;
        for (int64_t i = t / kKnot; i < std::min(splines, t / kKnot + 4); ++i) {
            pulse += rhs[static_cast<size_t>(i)] * spline(i, t);
        }
        mended[static_cast<size_t>(begin + t)] -= pulse;
    }
    const int64_t onset = std::min<int64_t>(kOnset, static_cast<int64_t>(count));
    if (onset > 0) {
        InterpolateGap(mended.data(), length, first, static_cast<size_t>(onset), kMendingOrder);
    }
    std::copy(mended.begin() + begin, mended.begin() + end, samples + first);
}

}  // namespace detect
