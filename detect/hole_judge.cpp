#include "detect/hole_judge.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "detect/burst_zone.h"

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
constexpr double kHoleContrast = 10;
constexpr double kLeastHoleLevel = 100;
constexpr double kHoleBalance = 10;
constexpr int64_t kEdgeReach = 64;
constexpr double kEdgeLevel = 0.35;
// The music's path is taken out of it: the error of the model of the music either side through
// the hole's samples is kPathOver times its excitation, where the music's own quiet moment keeps
// to the path.
constexpr int kPathOrder = 24;
constexpr int64_t kPathContext = 1024;
constexpr double kPathOver = 1.41;
constexpr double kSpreadFloor = 1;
// The span mended reaches this far past the hole's quiet samples either side: a drop-out's edges
// fade over a few frames, where the music is still too quiet.
constexpr int64_t kHoleMargin = 4;
static_assert(kFollowed + kPathContext + kPathOrder <= kHoleReach,
              "the path's context lies within the samples read");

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
    // The error of the music's path through the hole: what the model of the music around it
    // must be driven with to go through the hole's samples, forwards and backwards.
    const double* x = z.x.data();
    const std::vector<double> b =
        FitErrorFilter(x, first - kPathContext, first, end, end + kPathContext, kPathOrder);
    const double sigma = std::max(
        std::sqrt(ExcitationPower(x, first - kPathContext, first, end, end + kPathContext, b)),
        kSpreadFloor);
    if (std::min(ErrorRms(z.x, b, first, end + kPathOrder, 1),
                 ErrorRms(z.x, b, first - kPathOrder, end, -1)) < kPathOver * sigma) {
        return {};
    }
    // How far the hole falls under the music around it.
    const int64_t from = first - kHoleMargin;
    const int64_t to = end + kHoleMargin;
    return {ChannelClick{z.origin + from, static_cast<int32_t>(to - from),
                         Decibels(std::max(before, after) / own)}};
}

}  // namespace detect
