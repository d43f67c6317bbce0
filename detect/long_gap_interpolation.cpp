#include "detect/long_gap_interpolation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/least_squares.h"
#include "detect/toeplitz_solve.h"
#include "detect/two_sided_autocorrelation.h"

namespace detect {

namespace {

constexpr double kPi = 3.141592653589793;
// The share of a side over which its window falls again at the gap's edge.
constexpr double kEdgeShare = 0.125;
// How far the other channel's taps reach on each side of the sample they give.
constexpr size_t kOtherReach = 8;
constexpr size_t kOtherTaps = 2 * kOtherReach + 1;
// The fewest fitting equations a tap.
constexpr size_t kEquationsPerTap = 4;
// The least share of x's power the other channel must explain to guide.
constexpr double kLeastExplained = 0.3;

// The weights of a side of size samples: rising over the side towards the gap, falling over its
// last kEdgeShare. towardsEnd: the gap lies after the side.
std::vector<double> MakeWindow(size_t size, bool towardsEnd) {
    std::vector<double> window(size);
    const auto n = static_cast<double>(size);
    for (size_t i = 0; i < size; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / n;
        const double u = towardsEnd ? t : 1 - t;
        window[i] = u < 1 - kEdgeShare
                        ? 0.5 - 0.5 * std::cos(kPi * u / (1 - kEdgeShare))
                        : 0.5 + 0.5 * std::cos(kPi * (u - (1 - kEdgeShare)) / kEdgeShare);
    }
    return window;
}

// The sides come in a few dozen sizes, those of the models' contexts: their windows are made once
// for all threads and kept, up to this many; others are made for their call alone.
constexpr size_t kMostWindows = 64;

std::shared_ptr<const std::vector<double>> WindowOf(size_t size, bool towardsEnd) {
    static std::shared_mutex mutex;
    static std::map<std::pair<size_t, bool>, std::shared_ptr<const std::vector<double>>> made;
    const std::pair key{size, towardsEnd};
    {
        const std::shared_lock lock(mutex);
        if (const auto at = made.find(key); at != made.end()) {
            return at->second;
        }
    }
    auto window = std::make_shared<const std::vector<double>>(MakeWindow(size, towardsEnd));
    const std::unique_lock lock(mutex);
    if (made.size() < kMostWindows) {
        made.emplace(key, window);
    }
    return window;
}

// The side's samples weighted by its window, the window's power added to weight.
std::vector<double> Windowed(const double* side, size_t size, bool towardsEnd, double& weight) {
    const std::shared_ptr<const std::vector<double>> window = WindowOf(size, towardsEnd);
    std::vector<double> out(size);
    for (size_t i = 0; i < size; ++i) {
        const double w = (*window)[i];
        out[i] = side[i] * w;
        weight += w * w;
    }
    return out;
}

constexpr int kOrderPerSample = 24;
constexpr int kShortestLongOrder = 512;

}  // namespace

LongGapModel LongGapModelFor(int32_t count) {
    const int order = std::clamp(kOrderPerSample * count, kShortestLongOrder, kLongGapModel.order);
    return LongGapModel{order, 2 * static_cast<int64_t>(order)};
}

int64_t LongGapContext(int32_t count) {
    return LongGapModelFor(count).context;
}

namespace {

// A long gap's model up to its recursion: the order, cut to half the known samples on the
// shorter side, and the autocorrelation of the windowed sides with the ridge added; no order where
// the gap is bridged by a straight line.
struct SidesFit {
    size_t order = 0;
    std::vector<double> r;
};

SidesFit FitSides(const GapIn& gap, LongGapModel model) {
    const size_t end = gap.firstBad + gap.count;
    const auto context = static_cast<size_t>(model.context);
    const size_t left = std::min(gap.firstBad, context);
    const size_t right = std::min(gap.length - end, context);
    SidesFit fit;
    fit.order = std::min(static_cast<size_t>(model.order), std::min(left, right) / 2);
    if (fit.order < 1) {
        return fit;
    }
    double weight = 0;
    const std::vector<double> before =
        Windowed(gap.samples + gap.firstBad - left, left, true, weight);
    const std::vector<double> after = Windowed(gap.samples + end, right, false, weight);
    fit.r = TwoSidedAutocorrelation(before.data(), left, after.data(), right, fit.order);
    fit.r[0] += fit.r[0] * kRelativeRidge + kQuantisationPower * weight;
    return fit;
}

// The straight line, as the short interpolation draws it with so few known samples.
void StraightAcross(const GapIn& gap) {
    InterpolateGap(gap.samples, gap.length, gap.firstBad, gap.count, kMendingOrder);
}

// The gap filled under the error filter b of the given order.
void FillUnder(const GapIn& gap, size_t order, const std::vector<double>& b) {
    // The gap's normal matrix is the filter's autocorrelation, banded Toeplitz; the known
    // samples within the order of a gap sample go to its right-hand side.
    const std::vector<double> band = TwoSidedAutocorrelation(b.data(), b.size(), nullptr, 0, order);
    const std::vector<double> estimate =
        SolveToeplitz(band, BandRightHandSides(band, gap.samples, gap.firstBad, gap.count));
    std::copy(estimate.begin(), estimate.end(), gap.samples + gap.firstBad);
}

}  // namespace

void InterpolateLongGap(double* samples, size_t length, size_t firstBad, size_t count,
                        LongGapModel model) {
    if (count == 0) {
        return;
    }
    const GapIn gap{samples, length, firstBad, count};
    const SidesFit fit = FitSides(gap, model);
    if (fit.order < 1) {
        StraightAcross(gap);
        return;
    }
    FillUnder(gap, fit.order, DurbinFilter(fit.r));
}

void InterpolateLongGaps(const GapIn& one, const GapIn& other, LongGapModel model) {
    if (one.count == 0 || other.count == 0) {
        InterpolateLongGap(one.samples, one.length, one.firstBad, one.count, model);
        InterpolateLongGap(other.samples, other.length, other.firstBad, other.count, model);
        return;
    }
    const SidesFit oneFit = FitSides(one, model);
    const SidesFit otherFit = FitSides(other, model);
    if (oneFit.order >= 1 && otherFit.order >= 1) {
        const auto [oneFilter, otherFilter] = DurbinFilters(oneFit.r, otherFit.r);
        FillUnder(one, oneFit.order, oneFilter);
        FillUnder(other, otherFit.order, otherFilter);
        return;
    }
    for (const auto& [gap, fit] : {std::pair{&one, &oneFit}, std::pair{&other, &otherFit}}) {
        if (fit->order < 1) {
            StraightAcross(*gap);
        } else {
            FillUnder(*gap, fit->order, DurbinFilter(fit->r));
        }
    }
}

bool InterpolateLongGapWithOtherChannel(double* x, const double* y, size_t length, size_t firstBad,
                                        size_t count, LongGapModel model) {
    if (count == 0) {
        return false;
    }
    const size_t end = firstBad + count;
    const auto context = static_cast<size_t>(model.context);
    // The known samples whose taps all lie in the buffer.
    const size_t from = std::max(firstBad - std::min(firstBad, context), kOtherReach);
    const size_t to = std::min(end + std::min(length - end, context), length - kOtherReach);
    if (firstBad < from + kEquationsPerTap * kOtherTaps ||
        to < end + kEquationsPerTap * kOtherTaps) {
        return false;
    }
    // x[n] ~ sum_j h[j] y[n + kOtherReach - j]. The sums are gathered in arrays of their own,
    // each in the order of n, so that the compiler may take several of them at once.
    double sums[kOtherTaps][kOtherTaps] = {};
    double products[kOtherTaps] = {};
    double energy = 0;
    size_t equations = 0;
    for (const auto& [first, last] : {std::pair{from, firstBad}, std::pair{end, to}}) {
        for (size_t n = first; n < last; ++n) {
            double taps[kOtherTaps];
            for (size_t i = 0; i < kOtherTaps; ++i) {
                taps[i] = y[n + kOtherReach - i];
            }
            const double xn = x[n];
            for (size_t i = 0; i < kOtherTaps; ++i) {
                products[i] += taps[i] * xn;
                for (size_t j = i; j < kOtherTaps; ++j) {
                    sums[i][j] += taps[i] * taps[j];
                }
            }
            energy += xn * xn;
            ++equations;
        }
    }
    std::vector<double> normal(kOtherTaps * kOtherTaps, 0.0);
    std::vector<double> h(products, products + kOtherTaps);
    for (size_t i = 0; i < kOtherTaps; ++i) {
        for (size_t j = i; j < kOtherTaps; ++j) {
            normal[i * kOtherTaps + j] = sums[i][j];
        }
    }
    double trace = 0;
    for (size_t i = 0; i < kOtherTaps; ++i) {
        trace += normal[i * kOtherTaps + i];
        for (size_t j = 0; j < i; ++j) {
            normal[i * kOtherTaps + j] = normal[j * kOtherTaps + i];
        }
    }
    const std::vector<double> target = h;
    for (size_t i = 0; i < kOtherTaps; ++i) {
        normal[i * kOtherTaps + i] += kRelativeRidge * trace / static_cast<double>(kOtherTaps) +
                                      kQuantisationPower * static_cast<double>(equations);
    }
    SolveSymmetric(normal, h, kOtherTaps);
    double explained = 0;
    for (size_t i = 0; i < kOtherTaps; ++i) {
        explained += h[i] * target[i];
    }
    if (!(explained > kLeastExplained * energy)) {
        return false;
    }
    // What the other channel leaves of x, interpolated over the gap alone.
    // The filter's output four samples side by side, each summed in the order of the taps.
    std::vector<double> guide(to - from);
    constexpr size_t kSideBySide = 4;
    size_t n = from;
    for (; n + kSideBySide <= to; n += kSideBySide) {
        double sums[kSideBySide] = {};
        for (size_t j = 0; j < kOtherTaps; ++j) {
            for (size_t e = 0; e < kSideBySide; ++e) {
                sums[e] += h[j] * y[n + e + kOtherReach - j];
            }
        }
        std::copy(sums, sums + kSideBySide, guide.begin() + static_cast<std::ptrdiff_t>(n - from));
    }
    for (; n < to; ++n) {
        double sum = 0;
        for (size_t j = 0; j < kOtherTaps; ++j) {
            sum += h[j] * y[n + kOtherReach - j];
        }
        guide[n - from] = sum;
    }
    std::vector<double> residual(to - from, 0.0);
    for (n = from; n < to; ++n) {
        if (n < firstBad || n >= end) {
            residual[n - from] = x[n] - guide[n - from];
        }
    }
    InterpolateLongGap(residual.data(), residual.size(), firstBad - from, count, model);
    for (size_t n = firstBad; n < end; ++n) {
        x[n] = guide[n - from] + residual[n - from];
    }
    return true;
}

}  // namespace detect
