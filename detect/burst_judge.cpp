#include "detect/burst_judge.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "detect/burst_zone.h"
#include "detect/sparse_interpolation.h"

namespace detect {

namespace {

// The model that predicts the zone: long enough for the few strongest partials of the music,
// fitted over 23 ms either side.
constexpr int kModelOrder = 24;
constexpr int64_t kFitContext = 1024;
constexpr double kSpreadFloor = 2;
constexpr double kFullScale = 32768;
// A sample stands out of a prediction by four times the model's excitation; a span reaches on
// through the samples that both predictions miss by twice the excitation. Misses this many
// samples apart are separate spans.
constexpr double kMark = 4;
constexpr double kEdgeMiss = 2;
// Of the samples both miss, those within 30 dB of the largest miss are the defect's; the others
// are the music's own misses beside it, where it changes at an onset.
constexpr double kShare = 0.0316;
constexpr int64_t kApart = 3;
constexpr int64_t kHold = 4;
constexpr int kRefinePasses = 3;
constexpr double kStrong = 0.3;
constexpr double kDenseSeeds = 0.5;
// Marks within 20 dB of the largest miss are loud, and a span holds one: the weaker misses
// beside a defect are the music's own where it changes.
constexpr double kLoud = 0.1;
// Spans reach on through up to this many samples that both predictions still miss by a little:
// a crackle's click fewer, so that the music between its clicks is kept.
constexpr int64_t kEdgeSteps = 6;
constexpr int64_t kClickEdgeSteps = 2;
constexpr double kDense = 0.6;
// And a span takes a sample more either side, where the defect's first and last values may be
// small.
constexpr int64_t kMargin = 3;
constexpr int64_t kClickMargin = 1;
// The models around what both predictions miss are fitted from this far outside it.
constexpr int64_t kHullMargin = 4;
// The music either side whose level is measured, and the stretch whose excitation is the tail.
constexpr int64_t kSideLevel = 512;
constexpr int64_t kTailWindow = 256;
constexpr int64_t kEdgeWindow = 8;
constexpr int64_t kNearWindow = 64;
static_assert(kHullMargin + kFitContext + kModelOrder <= kJudgeContext &&
                  kHullMargin + kModelOrder + std::max(kFitContext, kTailWindow + kModelOrder) <=
                      kJudgeContext,
              "every model and every measure reads within the context");

// The decision (ShowsDefect): the burst's sharpest error 32 dB over the music's sharpest within
// the fits either side; its largest miss 3 dB over the music's level and 26 dB over both sides'
// excitation; a start or an end within 8 dB of its RMS; its tails 14 dB under it. And the music
// goes on as it was, within 5 dB of the larger excitation just after and just before it; or, at
// an onset, where the music after or before it is new, the burst stands 45 dB out of both
// excitations and the music on the other side goes on within 8 dB (a change of sound on both
// sides is the music's own).
constexpr float kLeastSharpness = 32;
constexpr float kLeastStrength = 3;
constexpr float kLeastAbrupt = -8;
constexpr float kLeastOver = 26;
constexpr float kMostTail = -14;
constexpr float kMostNear = 5;
constexpr float kLeastFarOver = 45;
constexpr float kMostFarNear = 8;
// No span is longer than 13.6 ms (a scratch of 10 ms and what the predictions miss about it), nor
// the spans of one defect together than 16 ms (crackle): longer ones are the music's own noises.
constexpr int64_t kLongestSpan = 600;
constexpr int64_t kLongestDefect = 700;

struct Model {
    std::vector<double> b;
    double sigma;
};

// The model fitted to the known samples [leftFrom, gapFirst) and [gapEnd, rightTo) of the zone.
Model Fit(const Zone& z, int64_t leftFrom, int64_t gapFirst, int64_t gapEnd, int64_t rightTo) {
    leftFrom = std::max<int64_t>(0, leftFrom);
    rightTo = std::min(static_cast<int64_t>(z.x.size()), rightTo);
    Model m{FitErrorFilter(z.x.data(), leftFrom, gapFirst, gapEnd, rightTo, kModelOrder), 0};
    m.sigma =
        std::max(std::sqrt(ExcitationPower(z.x.data(), leftFrom, gapFirst, gapEnd, rightTo, m.b)),
                 kSpreadFloor);
    return m;
}

// The misses of one prediction through [first, end) of the zone under the error filter b,
// forwards from the music before (step 1) or backwards from the music after (step -1), going on
// from its own estimate over the samples that it misses by more than limit, and over those a few
// samples after one that it misses by half as much: a click's smaller values, left in what the
// prediction goes on from, would ring on through the samples after it.
std::vector<double> PredictOneWay(const Zone& z, int64_t first, int64_t end,
                                  const std::vector<double>& b, double limit, int step) {
    const auto order = static_cast<int64_t>(b.size()) - 1;
    std::vector<double> miss(static_cast<size_t>(end - first), 0.0);
    std::vector<double> y(z.x.begin() + (first - order), z.x.begin() + (end + order));
    const auto at = [&](int64_t n) -> double& { return y[static_cast<size_t>(n - first + order)]; };
    int64_t sinceTaken = kHold;
    for (int64_t i = 0; i < end - first; ++i) {
        const int64_t n = step > 0 ? first + i : end - 1 - i;
        double predicted = 0;
        for (int64_t k = 1; k <= order; ++k) {
            predicted -= b[static_cast<size_t>(k)] * at(n - step * k);
        }
        // No music goes beyond the samples' full scale.
        predicted = std::clamp(predicted, -kFullScale, kFullScale);
        const double d = std::abs(z.x[static_cast<size_t>(n)] - predicted);
        miss[static_cast<size_t>(n - first)] = d;
        ++sinceTaken;
        if (d > limit || (sinceTaken <= kHold && d > limit / 2)) {
            at(n) = predicted;
            sinceTaken = d > limit ? 0 : sinceTaken;
        }
    }
    return miss;
}

// Both predictions through [first, end): the smaller of the two misses of each sample, and
// whether both missed it by more than the limit.
struct Misses {
    std::vector<double> miss;
    std::vector<char> marked;
};

Misses PredictBoth(const Zone& z, int64_t first, int64_t end, const std::vector<double>& b,
                   double limit) {
    const std::vector<double> forward = PredictOneWay(z, first, end, b, limit, 1);
    const std::vector<double> backward = PredictOneWay(z, first, end, b, limit, -1);
    Misses out{std::vector<double>(forward.size()), std::vector<char>(forward.size())};
    for (size_t i = 0; i < forward.size(); ++i) {
        // Both miss a sample by what the better of the two misses it by.
        out.miss[i] = std::min(forward[i], backward[i]);
        out.marked[i] = out.miss[i] > limit;
    }
    return out;
}

// Keeps the marks of the samples missed within kShare of the largest miss; the largest miss.
double KeepCore(Misses& m) {
    double peak = 0;
    for (size_t i = 0; i < m.miss.size(); ++i) {
        if (m.marked[i]) {
            peak = std::max(peak, m.miss[i]);
        }
    }
    for (size_t i = 0; i < m.miss.size(); ++i) {
        m.marked[i] = m.marked[i] && m.miss[i] >= kShare * peak;
    }
    return peak;
}

// The groups of the samples both predictions mark, joined over fewer than kApart samples, each
// reaching on through up to steps samples that both miss by more than weak; groups that
// then come within kApart are one, and all are one where the marks cover kDense of them.
std::vector<std::pair<int64_t, int64_t>> Groups(const std::vector<char>& marked,
                                                const std::vector<double>& miss, double weak,
                                                int64_t steps) {
    std::vector<std::pair<int64_t, int64_t>> groups;
    const auto count = static_cast<int64_t>(miss.size());
    int64_t marks = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (!marked[static_cast<size_t>(i)]) {
            continue;
        }
        ++marks;
        if (!groups.empty() && i - groups.back().second < kApart) {
            groups.back().second = i + 1;
        } else {
            groups.emplace_back(i, i + 1);
        }
    }
    const auto missed = [&](int64_t i) { return miss[static_cast<size_t>(i)] > weak; };
    std::vector<std::pair<int64_t, int64_t>> joined;
    for (size_t g = 0; g < groups.size(); ++g) {
        auto [first, end] = groups[g];
        const int64_t floor = joined.empty() ? 0 : joined.back().second;
        const int64_t ceiling = g + 1 < groups.size() ? groups[g + 1].first : count;
        for (int64_t k = 0; k < steps && first > floor && missed(first - 1); ++k) {
            --first;
        }
        for (int64_t k = 0; k < steps && end < ceiling && missed(end); ++k) {
            ++end;
        }
        if (!joined.empty() && first - joined.back().second < kApart) {
            joined.back().second = end;
        } else {
            joined.emplace_back(first, end);
        }
    }
    if (joined.size() > 1 &&
        static_cast<double>(marks) >=
            kDense * static_cast<double>(joined.back().second - joined.front().first)) {
        joined = {{joined.front().first, joined.back().second}};
    }
    return joined;
}

// The marks of [first, end) of the zone made good. The marked samples are interpolated under the
// error filter b from the music around and between them; a mark is taken off a sample that its
// estimate comes within limit of (the music between crackle's clicks, where both predictions ran
// off the music's path), and put on one next to a mark that the one-step prediction of the
// mended music misses by more than limit both ways (a click's smaller values).
void Refine(const Zone& z, int64_t first, int64_t end, const std::vector<double>& b, double limit,
            std::vector<char>& marked) {
    const auto order = static_cast<int64_t>(b.size()) - 1;
    const int64_t from = first - 2 * order;
    const int64_t to = end + 2 * order;
    std::vector<char> missing(static_cast<size_t>(to - from), 0);
    std::vector<double> y;
    const auto mend = [&] {
        y.assign(z.x.begin() + from, z.x.begin() + to);
        for (int64_t n = first; n < end; ++n) {
            missing[static_cast<size_t>(n - from)] = marked[static_cast<size_t>(n - first)];
        }
        InterpolateMissing(y, missing, b);
    };
    const auto keepOff = [&](int64_t n) {
        char& mark = marked[static_cast<size_t>(n - first)];
        mark = mark &&
               std::abs(z.x[static_cast<size_t>(n)] - y[static_cast<size_t>(n - from)]) > limit;
    };
    const auto error = [&](int64_t i, int step) {
        double e = 0;
        for (int64_t k = 0; k <= order; ++k) {
            e += b[static_cast<size_t>(k)] * y[static_cast<size_t>(i - step * k)];
        }
        return std::abs(e);
    };
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        mend();
        const std::vector<char> before = marked;
        const auto nearMark = [&](int64_t n) {
            for (int64_t k = std::max(first, n - kApart); k < std::min(end, n + kApart + 1); ++k) {
                if (before[static_cast<size_t>(k - first)]) {
                    return true;
                }
            }
            return false;
        };
        for (int64_t n = first; n < end; ++n) {
            const auto i = n - from;
            if (marked[static_cast<size_t>(n - first)]) {
                keepOff(n);
            } else if (nearMark(n)) {
                marked[static_cast<size_t>(n - first)] =
                    std::min(error(i, 1), error(i, -1)) > limit;
            }
        }
    }
}

}  // namespace

BurstLook LookAtBurst(const SampleView& view, int64_t lo, int64_t hi, const BurstEvent& event) {
    const Zone z =
        Gather(view, lo, hi, event.first - kJudgePad, event.end + kJudgeTail, kJudgeContext);
    BurstLook look;
    const auto length = static_cast<int64_t>(z.x.size());
    if (z.first < kHullMargin + kFitContext + kModelOrder ||
        length - z.end < kHullMargin + kFitContext + kModelOrder || z.end <= z.first) {
        return look;
    }
    // What both predictions miss, with the model of the music around the zone.
    const Model around = Fit(z, z.first - kFitContext, z.first, z.end, z.end + kFitContext);
    Misses first = PredictBoth(z, z.first, z.end, around.b, kMark * around.sigma);
    KeepCore(first);
    const auto firstMark = std::find(first.marked.begin(), first.marked.end(), 1);
    if (firstMark == first.marked.end()) {
        return look;
    }
    const int64_t hullFirst = z.first + (firstMark - first.marked.begin());
    const int64_t hullEnd =
        z.first + static_cast<int64_t>(first.marked.rend() -
                                       std::find(first.marked.rbegin(), first.marked.rend(), 1));

    // The same around what they miss, and the models of each side alone.
    const int64_t a = hullFirst - kHullMargin;
    const int64_t e = hullEnd + kHullMargin;
    const Model both = Fit(z, a - kFitContext, a, e, e + kFitContext);
    const Model before = Fit(z, a - kFitContext, a, a, a);
    const Model after = Fit(z, e, e, e, e + kFitContext);
    Misses m = PredictBoth(z, a, e, both.b, kMark * both.sigma);
    const double peak = KeepCore(m);
    double energy = 0;
    int64_t count = 0;
    for (size_t i = 0; i < m.miss.size(); ++i) {
        if (m.marked[i]) {
            energy += m.miss[i] * m.miss[i];
            ++count;
        }
    }
    if (count == 0) {
        return look;
    }
    const double missRms = std::sqrt(energy / static_cast<double>(count));
    const double levelBefore = Rms(z.x, a - kSideLevel, a);
    const double levelAfter = Rms(z.x, e, e + kSideLevel);
    const double level = std::max({levelBefore, levelAfter, both.sigma});
    look.strength = Decibels(peak / level);
    look.overBefore = Decibels(peak / before.sigma);
    look.overAfter = Decibels(peak / after.sigma);
    const int64_t order = kModelOrder;
    look.tailAfter = Decibels(
        std::max(ErrorRms(z.x, before.b, e + order, e + order + kTailWindow, 1), kSpreadFloor) /
        missRms);
    look.tailBefore = Decibels(
        std::max(ErrorRms(z.x, after.b, a - order - kTailWindow, a - order, -1), kSpreadFloor) /
        missRms);
    look.crossAfter =
        Decibels(std::max(ErrorRms(z.x, before.b, e + order, e + kFitContext, 1), kSpreadFloor) /
                 after.sigma);
    look.crossBefore =
        Decibels(std::max(ErrorRms(z.x, after.b, a - kFitContext, a - order, -1), kSpreadFloor) /
                 before.sigma);
    const auto errorPeak = [&](const std::vector<double>& b, int64_t from, int64_t to, int step) {
        double top = 0;
        for (int64_t n = from; n < to; ++n) {
            double error = 0;
            for (int64_t k = 0; k <= kModelOrder; ++k) {
                error += b[static_cast<size_t>(k)] * z.x[static_cast<size_t>(n - step * k)];
            }
            top = std::max(top, std::abs(error));
        }
        return top;
    };
    look.sharpness = Decibels(
        std::max(errorPeak(both.b, a, e, 1), kSpreadFloor) /
        std::max({errorPeak(before.b, a - kFitContext + kModelOrder, a, 1),
                  errorPeak(after.b, e, e + kFitContext - kModelOrder, -1), kSpreadFloor}));
    look.nearAfter = Decibels(
        std::max(ErrorRms(z.x, before.b, e + kModelOrder, e + kModelOrder + kNearWindow, 1),
                 kSpreadFloor) /
        std::max(before.sigma, after.sigma));
    look.nearBefore = Decibels(
        std::max(ErrorRms(z.x, after.b, a - kModelOrder - kNearWindow, a - kModelOrder, -1),
                 kSpreadFloor) /
        std::max(before.sigma, after.sigma));
    look.rise = Decibels(std::max(levelAfter, kSpreadFloor) / std::max(levelBefore, kSpreadFloor));
    // The RMS of the first and of the last few samples both mark.
    std::vector<double> core;
    for (size_t i = 0; i < m.miss.size(); ++i) {
        if (m.marked[i]) {
            core.push_back(m.miss[i]);
        }
    }
    const auto rmsOf = [](auto begin, auto end) {
        double sum = 0;
        for (auto i = begin; i != end; ++i) {
            sum += *i * *i;
        }
        return std::sqrt(sum / static_cast<double>(end - begin));
    };
    const auto edge = std::min<ptrdiff_t>(kEdgeWindow, static_cast<ptrdiff_t>(core.size()));
    look.onset = Decibels(rmsOf(core.begin(), core.begin() + edge) / missRms);
    look.ending = Decibels(rmsOf(core.end() - edge, core.end()) / missRms);

    // The spans grow from the strongest marks, so that the estimates between them are good.
    std::vector<char> marked(m.marked.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        marked[i] = m.marked[i] && m.miss[i] >= kStrong * peak;
    }
    // Where the strongest marks lie close together the defect is one (a long click, whose smooth
    // tail the made-good marks would leave out, or a burst of noise), whose extent the first marks
    // tell; where they lie apart, they are crackle's clicks, made good one by one.
    std::vector<char> loud(m.marked.size());
    for (size_t i = 0; i < loud.size(); ++i) {
        loud[i] = m.marked[i] && m.miss[i] >= kLoud * peak;
    }
    int64_t steps = kEdgeSteps;
    int64_t margin = kMargin;
    const auto loudFirst = std::find(loud.begin(), loud.end(), 1);
    const auto loudEnd = std::find(loud.rbegin(), loud.rend(), 1).base();
    if (loudFirst < loudEnd && static_cast<double>(std::count(loudFirst, loudEnd, 1)) >=
                                   kDenseSeeds * static_cast<double>(loudEnd - loudFirst)) {
        marked = m.marked;
    } else {
        Refine(z, a, e, both.b, kMark * both.sigma, marked);
        steps = kClickEdgeSteps;
        margin = kClickMargin;
    }
    for (const auto& [from, to] : Groups(marked, m.miss, kEdgeMiss * both.sigma, steps)) {
        double spanPeak = 0;
        for (int64_t i = from; i < to; ++i) {
            spanPeak = std::max(spanPeak, m.miss[static_cast<size_t>(i)]);
        }
        const float strength = Decibels(spanPeak / level);
        if (strength > 0 && spanPeak >= kLoud * peak) {
            look.spans.push_back({z.origin + a + from - margin,
                                  static_cast<int32_t>(to - from + 2 * margin), strength});
        }
    }
    return look;
}

bool ShowsDefect(const BurstLook& look) {
    if (look.spans.empty() ||
        look.spans.back().first + look.spans.back().frames - look.spans.front().first >
            kLongestDefect ||
        std::any_of(look.spans.begin(), look.spans.end(),
                    [](const ChannelClick& s) { return s.frames > kLongestSpan; })) {
        return false;
    }
    const float over = std::min(look.overBefore, look.overAfter);
    return look.sharpness > kLeastSharpness && look.strength > kLeastStrength &&
           std::max(look.onset, look.ending) > kLeastAbrupt && over > kLeastOver &&
           std::max(look.tailAfter, look.tailBefore) < kMostTail &&
           (std::max(look.nearAfter, look.nearBefore) < kMostNear ||
            (over > kLeastFarOver && std::min(look.nearAfter, look.nearBefore) < kMostFarNear));
}

std::vector<ChannelClick> JudgeBurst(const SampleView& view, int64_t lo, int64_t hi,
                                     const BurstEvent& event) {
    BurstLook look = LookAtBurst(view, lo, hi, event);
    return ShowsDefect(look) ? std::move(look.spans) : std::vector<ChannelClick>{};
}

}  // namespace detect
