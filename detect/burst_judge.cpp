#include "detect/burst_judge.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"

namespace detect {

namespace {

// The model that predicts the zone: long enough for the few strongest partials of the music.
constexpr int kModelOrder = 24;
constexpr double kSpreadFloor = 2;
// A sample stands out of a prediction by four times the model's excitation, and within 30 dB of
// the defect's largest miss.
constexpr double kMark = 4;
constexpr double kShare = 0.0316;
// Missed samples this few apart are one span; a defect whose spans cover this share of the
// stretch from its first to its last is one span.
constexpr int64_t kJoinMarks = 2;
constexpr double kDense = 0.6;
// A span's edges are followed on through up to kEdgeSteps samples that both predictions miss by
// kEdgeMiss times the excitation, and kMargin frames beyond.
constexpr int64_t kEdgeSteps = 8;
constexpr double kEdgeMiss = 2;
constexpr int64_t kMargin = 1;
// The music either side of a defect whose level is compared: a defect between levels more than
// kRise apart is an onset or an end, unless its miss is kOnsetExcess times the louder level.
constexpr int64_t kSideLevel = 512;
constexpr double kRise = 2;
constexpr double kOnsetExcess = 31.6;

// Hole: its samples under kHoleEdge times the hole's own RMS, or a rounding's worth, belong to it;
// it is 0.7 to 12 ms long; the music on both sides is kHoleContrast times louder than the hole,
// no more than kHoleBalance apart, and near the hole's edges reaches half its level.
constexpr double kHoleEdge = 3;
constexpr double kHoleFloor = 1.5;
constexpr int64_t kShortestHole = 66;
constexpr int64_t kLongestHole = 530;
constexpr double kHoleContrast = 20;
constexpr double kLeastHoleLevel = 100;
constexpr double kHoleBalance = 4;
constexpr int64_t kEdgeReach = 64;
constexpr double kEdgeLevel = 0.5;

// The known samples around a zone, as doubles: x[i] is sample origin + i, and the zone is
// [first, end) of x.
struct Zone {
    std::vector<double> x;
    int64_t origin;
    int64_t first;
    int64_t end;
};

Zone Gather(const SampleView& view, int64_t lo, int64_t hi, int64_t zoneFirst, int64_t zoneEnd) {
    lo = std::max(lo, view.begin);
    hi = std::min(hi, view.end);
    const int64_t start = std::max(lo, zoneFirst - kJudgeContext);
    const int64_t stop = std::min(hi, zoneEnd + kJudgeContext);
    Zone z{{},
           start,
           std::clamp(zoneFirst, start, stop) - start,
           std::clamp(zoneEnd, start, stop) - start};
    z.x.resize(static_cast<size_t>(std::max<int64_t>(0, stop - start)));
    for (int64_t n = start; n < stop; ++n) {
        z.x[static_cast<size_t>(n - start)] = view.x[n - view.origin];
    }
    return z;
}

double Rms(const std::vector<double>& x, int64_t from, int64_t to) {
    from = std::max<int64_t>(0, from);
    to = std::min(static_cast<int64_t>(x.size()), to);
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        sum += x[static_cast<size_t>(n)] * x[static_cast<size_t>(n)];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The misses of a prediction through the zone, run forwards (step 1) or backwards (step -1)
// with the error filter b, at every sample; each sample that misses by more than limit is taken
// as predicted for the samples after it, and marked.
struct Misses {
    std::vector<double> miss;
    std::vector<char> marked;
};

Misses Predict(const Zone& z, const std::vector<double>& b, double limit, int step) {
    const auto order = static_cast<int64_t>(b.size()) - 1;
    std::vector<double> y = z.x;
    const auto count = static_cast<size_t>(z.end - z.first);
    Misses out{std::vector<double>(count, 0.0), std::vector<char>(count, 0)};
    for (int64_t i = 0; i < z.end - z.first; ++i) {
        const int64_t n = step > 0 ? z.first + i : z.end - 1 - i;
        double predicted = 0;
        for (int64_t k = 1; k <= order; ++k) {
            predicted -= b[static_cast<size_t>(k)] * y[static_cast<size_t>(n - step * k)];
        }
        const double d = std::abs(z.x[static_cast<size_t>(n)] - predicted);
        out.miss[static_cast<size_t>(n - z.first)] = d;
        if (d > limit) {
            out.marked[static_cast<size_t>(n - z.first)] = 1;
            y[static_cast<size_t>(n)] = predicted;
        }
    }
    return out;
}

double Peak(const std::vector<double>& x, int64_t from, int64_t to) {
    double peak = 0;
    for (int64_t n = std::max<int64_t>(0, from); n < std::min(static_cast<int64_t>(x.size()), to);
         ++n) {
        peak = std::max(peak, std::abs(x[static_cast<size_t>(n)]));
    }
    return peak;
}

float Strength(double peak, double level) {
    return static_cast<float>(20 * std::log10(peak / level));
}

}  // namespace

std::vector<ChannelClick> JudgeBurst(const SampleView& view, int64_t lo, int64_t hi,
                                     const BurstEvent& event) {
    const Zone z = Gather(view, lo, hi, event.first - kJudgePad, event.end + kJudgeTail);
    const auto length = static_cast<int64_t>(z.x.size());
    const int order =
        static_cast<int>(std::min<int64_t>(kModelOrder, std::min(z.first, length - z.end) / 2));
    if (order < 2 || z.end <= z.first) {
        return {};
    }
    const std::vector<double> b = FitErrorFilter(z.x.data(), 0, z.first, z.end, length, order);
    const double sigma = std::max(
        std::sqrt(ExcitationPower(z.x.data(), 0, z.first, z.end, length, b)), kSpreadFloor);
    const Misses forward = Predict(z, b, kMark * sigma, 1);
    const Misses backward = Predict(z, b, kMark * sigma, -1);
    // How far both predictions miss each sample, and the same where both mark it.
    std::vector<double> both(forward.miss.size());
    std::vector<double> miss(forward.miss.size());
    double peak = 0;
    for (size_t i = 0; i < miss.size(); ++i) {
        both[i] = std::min(forward.miss[i], backward.miss[i]);
        miss[i] = forward.marked[i] && backward.marked[i] ? both[i] : 0.0;
        peak = std::max(peak, miss[i]);
    }
    if (peak == 0) {
        return {};
    }
    const double before = Rms(z.x, z.first - kSideLevel, z.first);
    const double after = Rms(z.x, z.end, z.end + kSideLevel);
    const double level = std::max({before, after, sigma});
    const double rise = std::max(after, kSpreadFloor) / std::max(before, kSpreadFloor);
    if ((rise > kRise || rise < 1 / kRise) && peak < kOnsetExcess * level) {
        return {};
    }

    // The spans: misses within 30 dB of the largest, joined over a few samples.
    std::vector<ChannelClick> spans;
    double spanPeak = 0;
    int64_t last = -1;
    const auto count = static_cast<int64_t>(miss.size());
    for (int64_t i = 0; i < count; ++i) {
        const double m = miss[static_cast<size_t>(i)];
        if (m <= kShare * peak) {
            continue;
        }
        if (last >= 0 && i - last <= kJoinMarks + 1) {
            spans.back().frames = static_cast<int32_t>(i - (spans.back().first) + 1);
            spanPeak = std::max(spanPeak, m);
            spans.back().strength = Strength(spanPeak, level);
        } else {
            spans.push_back({i, 1, Strength(m, level)});
            spanPeak = m;
        }
        last = i;
    }
    int64_t covered = 0;
    for (const ChannelClick& s : spans) {
        covered += s.frames;
    }
    const int64_t hull = spans.back().first + spans.back().frames - spans.front().first;
    if (spans.size() > 1 && static_cast<double>(covered) >= kDense * static_cast<double>(hull)) {
        spans = {
            ChannelClick{spans.front().first, static_cast<int32_t>(hull), Strength(peak, level)}};
    }
    // Each span followed out through the samples that both predictions still miss by a little,
    // a few at most, where a burst's quieter samples or a tail's last fall under the marks; and a
    // frame more either side. Spans that then meet are one.
    for (size_t k = 0; k < spans.size(); ++k) {
        ChannelClick& s = spans[k];
        int64_t first = s.first;
        int64_t end = s.first + s.frames;
        const int64_t floor = k > 0 ? spans[k - 1].first + spans[k - 1].frames : 0;
        const int64_t ceiling = k + 1 < spans.size() ? spans[k + 1].first : count;
        for (int64_t steps = 0; steps < kEdgeSteps && first > floor &&
                                both[static_cast<size_t>(first - 1)] > kEdgeMiss * sigma;
             ++steps) {
            --first;
        }
        for (int64_t steps = 0; steps < kEdgeSteps && end < ceiling &&
                                both[static_cast<size_t>(end)] > kEdgeMiss * sigma;
             ++steps) {
            ++end;
        }
        first = std::max(floor, first - kMargin);
        end = std::min(ceiling, end + kMargin);
        s.first = first;
        s.frames = static_cast<int32_t>(end - first);
    }
    std::vector<ChannelClick> joined;
    for (const ChannelClick& s : spans) {
        if (!joined.empty() && joined.back().first + joined.back().frames >= s.first) {
            joined.back().frames = static_cast<int32_t>(s.first + s.frames - joined.back().first);
            joined.back().strength = std::max(joined.back().strength, s.strength);
        } else {
            joined.push_back(s);
        }
    }
    spans = joined;
    const int64_t offset = z.origin + z.first;
    std::vector<ChannelClick> found;
    for (ChannelClick s : spans) {
        if (s.strength > 0) {
            s.first += offset;
            found.push_back(s);
        }
    }
    return found;
}

}  // namespace detect
