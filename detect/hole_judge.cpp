#include "detect/hole_judge.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "detect/burst_zone.h"
#include "detect/least_squares.h"

namespace detect {

namespace {

// A hole's samples under kHoleEdge times its own RMS, or a rounding's worth, belong to it; it is
// 1.5 to 12 ms long.
constexpr double kHoleEdge = 3;
constexpr double kHoleFloor = 1.5;
constexpr int64_t kShortestHole = 66;
constexpr int64_t kLongestHole = 530;
constexpr int64_t kFollowed = 64;
// The music on both sides is kHoleContrast times louder than the hole, over -50 dBFS, no more
// than kHoleBalance apart, and reaches kEdgeLevel of its RMS within kEdgeReach of the hole.
constexpr int64_t kSideLevel = 512;
constexpr double kHoleContrast = 20;
constexpr double kLeastHoleLevel = 100;
constexpr double kHoleBalance = 4;
constexpr int64_t kEdgeReach = 64;
constexpr double kEdgeLevel = 0.35;
// The hole's RMS change from sample to sample, away from its edges, is under kChangeFall times
// the smaller side's; the music's path across it is kPathOver times the hole's RMS.
constexpr int64_t kChangeInset = 4;
constexpr double kChangeFall = 0.18;
constexpr int kPathOrder = 32;
constexpr int64_t kPathContext = 1024;
constexpr double kPathOver = 5.6;
static_assert(kFollowed + kPathContext + kPathOrder <= kHoleReach,
              "the path's context lies within the samples read");

double ChangeRms(const std::vector<double>& x, int64_t from, int64_t to) {
    from = std::max<int64_t>(1, from);
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        const double d = x[static_cast<size_t>(n)] - x[static_cast<size_t>(n - 1)];
        sum += d * d;
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The RMS of the least-squares estimate of x[first, end) under the error filter b, from the
// known samples around it: the normal equations are banded, of the filter's length.
double PathRms(const std::vector<double>& x, int64_t first, int64_t end,
               const std::vector<double>& b) {
    const auto p = static_cast<int64_t>(b.size()) - 1;
    const int64_t count = end - first;
    std::vector<double> rb(static_cast<size_t>(p) + 1, 0.0);
    for (int64_t d = 0; d <= p; ++d) {
        for (int64_t k = 0; k + d <= p; ++k) {
            rb[static_cast<size_t>(d)] += b[static_cast<size_t>(k)] * b[static_cast<size_t>(k + d)];
        }
    }
    // band[i * (p + 1) + (i - j)] holds row i, column j of the factor, for j in [i - p, i].
    const auto width = static_cast<size_t>(p) + 1;
    std::vector<double> band(static_cast<size_t>(count) * width, 0.0);
    std::vector<double> y(static_cast<size_t>(count), 0.0);
    const auto at = [&](int64_t i, int64_t j) -> double& {
        return band[static_cast<size_t>(i) * width + static_cast<size_t>(i - j)];
    };
    for (int64_t i = 0; i < count; ++i) {
        const int64_t u = first + i;
        double sum = 0;
        for (int64_t n = u - p; n <= u + p; ++n) {
            if (n < first || n >= end) {
                sum += rb[static_cast<size_t>(std::abs(n - u))] * x[static_cast<size_t>(n)];
            }
        }
        y[static_cast<size_t>(i)] = -sum;
        for (int64_t j = std::max<int64_t>(0, i - p); j <= i; ++j) {
            double value = rb[static_cast<size_t>(i - j)];
            for (int64_t k = std::max<int64_t>(0, i - p); k < j; ++k) {
                value -= at(i, k) * at(j, k);
            }
            if (j < i) {
                at(i, j) = value / at(j, j);
            } else {
                at(i, i) = value > 0 ? std::sqrt(value) : 1.0;
            }
        }
    }
    for (int64_t i = 0; i < count; ++i) {
        double value = y[static_cast<size_t>(i)];
        for (int64_t k = std::max<int64_t>(0, i - p); k < i; ++k) {
            value -= at(i, k) * y[static_cast<size_t>(k)];
        }
        y[static_cast<size_t>(i)] = value / at(i, i);
    }
    double sum = 0;
    for (int64_t i = count; i-- > 0;) {
        double value = y[static_cast<size_t>(i)];
        for (int64_t k = i + 1; k <= std::min(count - 1, i + p); ++k) {
            value -= at(k, i) * y[static_cast<size_t>(k)];
        }
        y[static_cast<size_t>(i)] = value / at(i, i);
        sum += y[static_cast<size_t>(i)] * y[static_cast<size_t>(i)];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

}  // namespace

std::vector<ChannelClick> JudgeHole(const SampleView& view, int64_t lo, int64_t hi,
                                    const BurstEvent& event) {
    const Zone z = Gather(view, lo, hi, event.first - kFollowed, event.end + kFollowed,
                          kPathContext + kPathOrder);
    const int64_t coreFirst = event.first - z.origin;
    const int64_t coreEnd = event.end - z.origin;
    if (coreFirst <= z.first || coreEnd >= z.end) {
        return {};
    }
    const double core = Rms(z.x, coreFirst, coreEnd);
    const double edge = std::max(kHoleEdge * core, kHoleFloor);
    const auto quiet = [&](int64_t i) { return std::abs(z.x[static_cast<size_t>(i)]) <= edge; };
    int64_t first = coreFirst;
    while (first > z.first && quiet(first - 1)) {
        --first;
    }
    int64_t end = coreEnd;
    while (end < z.end && quiet(end)) {
        ++end;
    }
    // A hole that fades into the music around it is no drop-out.
    if (first == z.first || end == z.end || end - first < kShortestHole ||
        end - first > kLongestHole || first < kPathContext + kPathOrder ||
        end + kPathContext + kPathOrder > static_cast<int64_t>(z.x.size())) {
        return {};
    }
    const double own = std::max(Rms(z.x, first, end), kHoleFloor / kHoleEdge);
    const double before = Rms(z.x, first - kSideLevel, first);
    const double after = Rms(z.x, end, end + kSideLevel);
    const double least = std::min(before, after);
    if (least < std::max(kHoleContrast * own, kLeastHoleLevel) ||
        std::max(before, after) > kHoleBalance * least) {
        return {};
    }
    if (Peak(z.x, first - kEdgeReach, first) < kEdgeLevel * before ||
        Peak(z.x, end, end + kEdgeReach) < kEdgeLevel * after) {
        return {};
    }
    const double change = ChangeRms(z.x, first + kChangeInset, end - kChangeInset);
    const double sideChange = std::min(ChangeRms(z.x, first - kSideLevel, first),
                                       ChangeRms(z.x, end + 1, end + kSideLevel));
    if (change > kChangeFall * std::max(sideChange, kHoleFloor)) {
        return {};
    }
    const std::vector<double> b = FitErrorFilter(z.x.data(), first - kPathContext, first, end,
                                                 end + kPathContext, kPathOrder);
    if (PathRms(z.x, first, end, b) < kPathOver * own) {
        return {};
    }
    // How far the hole falls under the music around it.
    return {ChannelClick{z.origin + first, static_cast<int32_t>(end - first),
                         Decibels(std::max(before, after) / own)}};
}

}  // namespace detect
