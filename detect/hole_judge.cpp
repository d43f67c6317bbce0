#include "detect/hole_judge.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
constexpr double kHoleContrast = 4;
constexpr double kLeastHoleLevel = 100;
constexpr double kHoleBalance = 10;
constexpr int64_t kEdgeReach = 64;
constexpr double kEdgeLevel = 0.35;
// A hole falls and rises at once where the model of the music misses its first sample from before
// it, and its last one from after it, by kEdgeMiss times its excitation: a quiet moment before an
// onset fades in along the music's path. A hole less than kDeepHole under the music must do so.
constexpr double kDeepHole = 10;
constexpr double kEdgeMiss = 4;
constexpr int64_t kEdgeOut = 2;
constexpr int64_t kEdgeIn = 6;
// The music's own quiet samples beside a hole, taken in by following it out, are this many at most.
constexpr int64_t kCrossing = 32;
// A deeper one may instead take the music's path out of it: the error of the model of the music
// either side through the hole's samples is kPathOver times its excitation, where the music's own
// quiet moment keeps to the path.
constexpr int kPathOrder = 24;
constexpr int64_t kPathContext = 1024;
constexpr double kPathOver = 1.6;
// A shallow hole stands alone: nothing on either side is within kAloneContrast of its level.
constexpr double kAloneContrast = 3;
constexpr double kSpreadFloor = 1;
// The span mended reaches this far past the hole's quiet samples either side: a drop-out's edges
// fade over a few frames, where the music is still too quiet.
constexpr int64_t kHoleMargin = 4;
static_assert(kFollowed + kPathContext + kPathOrder <= kHoleReach,
              "the path's context lies within the samples read");

// The median of the RMS of each mini of [first, end): the level of a hole whose first or last
// mini takes in a fading edge of it.
double MedianMiniRms(const std::vector<double>& x, int64_t first, int64_t end) {
    std::vector<double> levels;
    for (int64_t m = first; m < end; m += kScanMini) {
        levels.push_back(Rms(x, m, std::min(m + kScanMini, end)));
    }
    const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
    std::nth_element(levels.begin(), middle, levels.end());
    return *middle;
}

// Whether no stretch half as long as the hole [first, end), within kSideLevel of it on either
// side, is nearly as quiet as the hole, whose own RMS is own: a voice's closed phases recur
// every period, a drop-out is one.
bool AloneInItsMusic(const std::vector<double>& x, int64_t first, int64_t end, double own) {
    const int64_t length = (end - first) / 2;
    const auto quietest = [&](int64_t from, int64_t to) {
        double sum = 0;
        for (int64_t i = from; i < from + length; ++i) {
            sum += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)];
        }
        double least = sum;
        for (int64_t i = from + length; i < to; ++i) {
            sum += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)] -
                   x[static_cast<size_t>(i - length)] * x[static_cast<size_t>(i - length)];
            least = std::min(least, sum);
        }
        return std::sqrt(std::max(least, 0.0) / static_cast<double>(length));
    };
    return std::min(quietest(first - kSideLevel, first), quietest(end, end + kSideLevel)) >=
           kAloneContrast * own;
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
    const double core = MedianMiniRms(z.x, coreFirst, coreEnd);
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
    // A drop-out falls and rises at once, or falls so deep that the music's path cannot go
    // through it.
    const bool deep = least >= kDeepHole * own;
    // Where the hole falls: the first sample that the model from before misses (side -1), or the
    // last that the model from after misses (side 1), between the last quiet sample followed out
    // to and the first pass's event, which the music's own quiet samples beside the hole may keep
    // apart.
    const auto edgeOf = [&](int64_t at, int side) -> std::optional<int64_t> {
        const int64_t inner = side < 0 ? std::min(coreFirst, at + kCrossing) + kEdgeIn
                                       : std::max(coreEnd, at - kCrossing) - kEdgeIn;
        const int64_t low = std::min(at, inner) - kEdgeOut;
        const int64_t high = std::max(at, inner) + kEdgeOut;
        for (int64_t k = 0; k < high - low; ++k) {
            const int64_t n = side < 0 ? low + k : high - 1 - k;
            if (ErrorRms(z.x, b, n, n + 1, -side) >= kEdgeMiss * sigma) {
                return n;
            }
        }
        return std::nullopt;
    };
    const std::optional<int64_t> falls = edgeOf(first, -1);
    const std::optional<int64_t> rises = edgeOf(end, 1);
    const bool steps = falls && rises;
    const bool offPath =
        deep && std::min(ErrorRms(z.x, b, first, end + kPathOrder, 1),
                         ErrorRms(z.x, b, first - kPathOrder, end, -1)) >= kPathOver * sigma;
    if (!(steps && (deep || AloneInItsMusic(z.x, first, end, own))) && !offPath) {
        return {};
    }
    if (steps) {
        first = *falls;
        end = *rises + 1;
    }
    // How far the hole falls under the music around it.
    const int64_t from = first - kHoleMargin;
    const int64_t to = end + kHoleMargin;
    return {ChannelClick{z.origin + from, static_cast<int32_t>(to - from),
                         Decibels(std::max(before, after) / own)}};
}

}  // namespace detect
