#include "detect/candidate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/linear_predictor.h"
#include "detect/median.h"

namespace detect {

namespace {

constexpr int64_t kP = kPredictorOrder;
constexpr int64_t kFit = 3 * kBlock;
constexpr int64_t kMini = 32;
constexpr int kSideMinis = 8;
constexpr float kSpreadFloor = 2;
// Edges are followed down to 30 dB under the click's peak error, no further.
constexpr float kEdgeShare = 0.0316f;
// The music on either side of a click's longest span from which its tail is judged, and how far
// the tail must stand out of the estimate: in spreads of the error, and of the music's level.
constexpr int64_t kTailContext = 256;
constexpr float kTailEdge = 3;
constexpr float kTailLevel = 0.125f;
// The last samples of the longest click's span, where the music must have come back.
constexpr int64_t kReturnFrames = 4;
// A click whose peak is less than this many times the level threshold above the music's level
// is faint, and must have come back in the span's last kFaintReturnFrames.
constexpr float kFaintLevels = 2;
constexpr int64_t kFaintReturnFrames = 8;
static_assert(kFaintReturnFrames >= kReturnFrames, "a faint click comes back no later");
// A click whose samples stand out over this many frames, but whose largest error stands less than
// kLongSpanExcess times out of the spread (22 dB), is the music's own turn, as a voiced onset of
// speech is, not a click: a click that long carries the energy to stand out further.
constexpr int64_t kLongSpan = 28;
constexpr float kLongSpanExcess = 12.6f;
// Frames added after the tail's last outstanding sample, and how far under its largest
// deviation a tail is taken to have fallen at the end of the span mended.
constexpr int64_t kTailMargin = 8;
constexpr double kTailFallDb = 40;
constexpr double kMostMore = 2;
// A tail falls, while the estimate's drift from busy or tonal music grows toward the middle of
// the span: the span mended follows the tail no further than where its envelope has risen this
// many times over its least so far.
constexpr double kEnvelopeRise = 2;
// A tail that reaches into the last part of the short span, 1 / kLateShare of it, may go on past
// it, where the estimate over the short span follows it: it is judged again over the longest.
constexpr int64_t kLateShare = 4;
// The tail's samples outstanding may be apart by up to kJoin, and a span of kTailContext either
// side of the longest click lies within the samples the finder keeps after a run.
static_assert(kTailContext + kLongestClick + kJoin <= kJudgeReach,
              "the tail is judged within the second look's reach");

// The value of rank 3 count / 4 (counting from 0) of count values, which it reorders.
float UpperQuartile(float* values, size_t count) {
    std::nth_element(values, values + 3 * count / 4, values + count);
    return values[3 * count / 4];
}

// A view of the samples that reads unknown ones as silence.
float At(const SampleView& v, int64_t n) {
    return n >= v.begin && n < v.end ? v.x[n - v.origin] : 0.0f;
}

Predictor CleanPredictor(const SampleView& v, int64_t zoneFirst, int64_t zoneLast) {
    const int64_t start = (zoneFirst + zoneLast) / 2 - kFit / 2;
    std::array<float, kFit + kP> s;
    const float left = At(v, zoneFirst - 1);
    const float right = At(v, zoneLast + 1);
    for (int64_t i = 0; i < kFit + kP; ++i) {
        const int64_t n = start - kP + i;
        if (n >= zoneFirst && n <= zoneLast) {
            const float t = static_cast<float>(n - zoneFirst + 1) / (zoneLast - zoneFirst + 2);
            s[i] = left + (right - left) * t;
        } else {
            s[i] = At(v, n);
        }
    }
    Correlations c{};
    const float* stretch = s.data() + kP;
    for (int k = 0; k <= kP; ++k) {
        double sum = 0;
        for (int64_t n = 0; n < kFit; ++n) {
            sum += double{stretch[n]} * stretch[n - k];
        }
        c[k] = sum;
    }
    return FitPredictor(c, stretch, kFit);
}

// The larger of the upper medians of the mean squares of value(n) over the mini-blocks of the
// two sides: [before - 8 minis, before) and [after, after + 8 minis); only known samples count.
template <typename Value>
float SidePower(const SampleView& v, int64_t before, int64_t after, Value value) {
    float larger = 0;
    for (const int64_t from : {before - kSideMinis * kMini, after}) {
        float squares[kSideMinis];
        size_t count = 0;
        for (int m = 0; m < kSideMinis; ++m) {
            const int64_t start = from + m * kMini;
            if (start - kP < v.begin || start + kMini + kP > v.end) {
                continue;
            }
            float sum = 0;
            for (int64_t n = start; n < start + kMini; ++n) {
                sum += value(n) * value(n);
            }
            squares[count++] = sum / kMini;
        }
        if (count > 0) {
            larger = std::max(larger, UpperQuartile(squares, count));
        }
    }
    return larger;
}

// The music either side of a stretch of clean music whose estimate measures how closely the
// music is estimated at all.
constexpr int64_t kReferenceContext = 96;

// How far each of span samples from gapFirst on stands out of its estimate, interpolated from
// kReferenceContext samples of music either side: how far clean music stands out of its own
// estimate there.
std::array<double, kLongestClick> EstimateMisses(const SampleView& v, int64_t gapFirst,
                                                 int64_t span) {
    std::array<double, 2 * kReferenceContext + kLongestClick> x;
    const int64_t from = gapFirst - kReferenceContext;
    const auto length = static_cast<size_t>(2 * kReferenceContext + span);
    for (size_t i = 0; i < length; ++i) {
        x[i] = At(v, from + static_cast<int64_t>(i));
    }
    std::array<double, kLongestClick> misses{};
    std::copy(x.begin() + kReferenceContext, x.begin() + kReferenceContext + span, misses.begin());
    InterpolateGap(x.data(), length, kReferenceContext, static_cast<size_t>(span));
    for (int64_t i = 0; i < span; ++i) {
        misses[i] = std::abs(misses[i] - x[kReferenceContext + i]);
    }
    return misses;
}

// The samples measured on either side of a burst, and how much louder than the music before it,
// and than a fifth of its own level, the music after it must be for the burst to be an onset.
constexpr int64_t kRiseWindow = 128;
constexpr double kRise = 4;
constexpr double kRiseOfOwn = 0.2;

double MeanSquare(const SampleView& v, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        sum += double{At(v, n)} * At(v, n);
    }
    return sum / static_cast<double>(to - from);
}

// Whether a click from first to last, judged over span samples from first, is an onset out of
// quieter music: the music over the kRiseWindow samples after the span is kRise times as loud as
// over those before the zone, and louder than kRiseOfOwn times the click's own level. The burst
// of a plosive goes on past the span with much of the level it began with; a click leaves the
// music as it was.
bool RisesAfter(const SampleView& v, int64_t before, int64_t first, int64_t last, int64_t span) {
    const double earlier =
        std::max(MeanSquare(v, before - kRiseWindow, before), double{kSpreadFloor} * kSpreadFloor);
    const int64_t after = first + span;
    const double later = MeanSquare(v, after, after + kRiseWindow);
    return later > kRise * kRise * earlier &&
           later > kRiseOfOwn * kRiseOfOwn * MeanSquare(v, first, last + 1);
}

// The share of the energy of d[2 .. count) that the best predictor of each value from the two
// before it leaves, less its largest miss: a click's tail, a decay, a ring or a step's return, is
// such a recursion after its first samples, with one new pulse at most (a doublet's second, a
// step's knee), while a burst of noise brings something new with every sample.
double UnpredictedShare(const double* d, int64_t count, int64_t window) {
    double r11 = 0, r12 = 0, r22 = 0, r01 = 0, r02 = 0;
    for (int64_t i = 2; i < count; ++i) {
        r11 += d[i - 1] * d[i - 1];
        r12 += d[i - 1] * d[i - 2];
        r22 += d[i - 2] * d[i - 2];
        r01 += d[i] * d[i - 1];
        r02 += d[i] * d[i - 2];
    }
    const double det = r11 * r22 - r12 * r12;
    if (det <= 1e-9 * r11 * r22) {
        return 1;
    }
    const double c1 = (r01 * r22 - r02 * r12) / det;
    const double c2 = (r02 * r11 - r01 * r12) / det;
    double missed = 0;
    double largest = 0;
    double energy = 0;
    for (int64_t i = 2; i < std::min(count, 2 + window); ++i) {
        const double miss = d[i] - c1 * d[i - 1] - c2 * d[i - 2];
        missed += miss * miss;
        largest = std::max(largest, miss * miss);
        energy += d[i] * d[i];
    }
    return energy > 0 ? (missed - largest) / energy : 1;
}

// A tail judged over the longest click's span must be a click's recursion (UnpredictedShare):
// at most this share unpredicted over the whole tail, and over its first kEarlyFrames, where the
// click stands furthest out of the music and the estimate is closest. The short noise burst of a
// plosive, shaped by the mouth as it may be, brings something new at every sample.
constexpr double kMostUnpredicted = 0.025;
constexpr int64_t kEarlyFrames = 16;
// A tail of kEarlyFrames or more that leaves this share unpredicted over the whole tail, and half
// of it early, is a click's beyond doubt, though music louder than before follows it: a click at
// an onset.
constexpr double kPlainlyShaped = 0.01;

// The tail of a click from first to last within span samples from first, or nothing when the
// music does not come back within them or the tail is not shaped as a click's. The span from the
// click's first sample on is interpolated from the music on either side of it, and the tail
// followed on while its samples stand out of that estimate within kJoin of each other: beyond the
// edge threshold, an eighth of the music's level, 30 dB under the largest, and what the same
// estimate misses of clean music just before the click and just after it at that place of the
// span (the smaller kept), so that busy music, and tonal music toward the span's middle, which
// are estimated only roughly, do not lengthen the tail. Where the walk reaches the span's end, it
// is tried again above the largest such miss over the span: an onset out of quieter music stands
// out of what the music before it allows. A click returns to the path the music was on, so the
// estimate follows the music after it; a tail that decays smoothly predicts itself, so the
// backward error alone does not see it. An onset (a plosive, a pluck, a hi-hat) leaves the path
// for good: what still stands out in the span's last returnFrames, whether the backward error or
// the estimate shows it, is no click.
struct TailWalk {
    int64_t end;    // the tail's last outstanding sample
    double fallDb;  // how far under its largest deviation the tail was followed
    bool shaped;    // a click's recursion beyond doubt (kPlainlyShaped)
};
std::optional<TailWalk> TailEndWithin(const SampleView& v, int64_t first, int64_t last,
                                      float spread, float level, int64_t returnFrames,
                                      int64_t span) {
    std::array<double, 2 * kTailContext + kLongestClick> x;
    const int64_t from = first - kTailContext;
    const auto length = static_cast<size_t>(2 * kTailContext + span);
    for (size_t i = 0; i < length; ++i) {
        x[i] = At(v, from + static_cast<int64_t>(i));
    }
    std::array<double, kLongestClick> d;
    std::copy(x.begin() + kTailContext, x.begin() + kTailContext + span, d.begin());
    InterpolateGap(x.data(), length, kTailContext, static_cast<size_t>(span));
    double peak = 0;
    for (int64_t i = 0; i < span; ++i) {
        d[i] -= x[kTailContext + i];
        peak = std::max(peak, d[i] * d[i]);
    }
    const double floor = std::max({double{kTailEdge} * kTailEdge * spread * spread,
                                   double{kTailLevel} * kTailLevel * level * level,
                                   double{kEdgeShare} * kEdgeShare * peak});
    const std::array<double, kLongestClick> before =
        EstimateMisses(v, first - kReferenceContext - span, span);
    const std::array<double, kLongestClick> after =
        EstimateMisses(v, first + span + kReferenceContext, span);
    std::array<double, kLongestClick> rough{};
    double largestBefore = 0;
    double largestAfter = 0;
    for (int64_t i = 0; i < span; ++i) {
        rough[i] = std::min(before[i], after[i]) * std::min(before[i], after[i]);
        largestBefore = std::max(largestBefore, before[i]);
        largestAfter = std::max(largestAfter, after[i]);
    }
    const double roughest =
        std::min(largestBefore, largestAfter) * std::min(largestBefore, largestAfter);
    // The tail's envelope: the largest deviation over the kJoin samples from each on.
    const auto envelope = [&](int64_t i) {
        double largest = 0;
        for (int64_t k = i; k < std::min(span, i + kJoin); ++k) {
            largest = std::max(largest, std::abs(d[k]));
        }
        return largest;
    };
    const auto walk = [&](double least, bool falling) {
        int64_t end = last - first;
        double lowest = envelope(end + 1);
        for (int64_t i = end + 1; i < span && i - end <= kJoin; ++i) {
            const double around = envelope(i);
            if (falling && around > kEnvelopeRise * lowest) {
                break;
            }
            lowest = std::min(lowest, around);
            if (d[i] * d[i] > std::max({floor, rough[i], least})) {
                end = i;
            }
        }
        return end;
    };
    double least = 0;
    if (walk(least, false) >= span - returnFrames) {
        least = roughest;
    }
    if (walk(least, false) >= span - returnFrames) {
        return std::nullopt;
    }
    const int64_t end = walk(least, true);
    const double below = std::max({floor, rough[end], least});
    const double early = UnpredictedShare(d.data(), end + 1, kEarlyFrames);
    const double whole = UnpredictedShare(d.data(), end + 1, span);
    if (span > kShortClick && (early > kMostUnpredicted || whole > kMostUnpredicted)) {
        return std::nullopt;
    }
    const bool shaped =
        end >= kEarlyFrames && early <= kPlainlyShaped / 2 && whole <= kPlainlyShaped;
    return TailWalk{first + end, 10 * std::log10(peak / below), shaped};
}

// The click's tail, judged within the short span and, where the music has not come back within
// it or the tail reaches into its last part, within the longest click's: a short click is judged
// from the closer estimate. The span mended ends kTailMargin frames past the tail's last
// outstanding sample and, where the tail was followed down less than kTailFallDb, as much further
// again as it takes to fall that far at the rate it fell, up to the tail's length; never past
// the span judged, nor past where the tail's envelope rose again.
struct Tail {
    int64_t outstanding;  // the last sample that stands out
    int64_t end;          // the last sample mended
    int64_t span;
    bool shaped;
};
std::optional<Tail> TailEnd(const SampleView& v, int64_t first, int64_t last, float spread,
                            float level, int64_t returnFrames) {
    std::optional<TailWalk> walk;
    int64_t span = kShortClick;
    if (last - first + 1 <= kShortClick - returnFrames) {
        walk = TailEndWithin(v, first, last, spread, level, returnFrames, kShortClick);
    }
    if (!walk || walk->end - first >= kShortClick - kShortClick / kLateShare) {
        const std::optional<TailWalk> longer =
            TailEndWithin(v, first, last, spread, level, returnFrames, kLongestClick);
        if (longer && (!walk || longer->end > walk->end)) {
            walk = longer;
            span = kLongestClick;
        }
    }
    if (!walk) {
        return std::nullopt;
    }
    const int64_t length = walk->end - first;
    const double more = std::max(0.0, kTailFallDb - walk->fallDb) / std::max(walk->fallDb, 1.0);
    const auto extra =
        static_cast<int64_t>(std::min(kMostMore, more) * static_cast<double>(length));
    return Tail{walk->end, first + std::min(length + kTailMargin + extra, span - 1), span,
                walk->shaped};
}

}  // namespace

std::optional<ChannelClick> JudgeCandidate(const SampleView& view, Candidate run,
                                           Thresholds thresholds) {
    // The block's predictor may have seen a loud click and missed its first samples.
    const int64_t zoneFirst =
        std::max({run.firstFlag - kShortClick, run.notBefore, view.begin + kP});
    const int64_t zoneLast = std::min(
        std::max(run.lastFlag, run.firstFlag + kShortClick - 1) + kJoin, view.end - 1 - kP);
    if (zoneLast < zoneFirst) {
        return std::nullopt;
    }
    const Predictor a = CleanPredictor(view, zoneFirst, zoneLast);
    const auto forward = [&](int64_t n) {
        float predicted = 0;
        for (int k = 0; k < kP; ++k) {
            predicted += a[k] * At(view, n - 1 - k);
        }
        return At(view, n) - predicted;
    };
    const auto backward = [&](int64_t n) {
        float predicted = 0;
        for (int k = 0; k < kP; ++k) {
            predicted += a[k] * At(view, n + 1 + k);
        }
        return At(view, n) - predicted;
    };
    const auto signal = [&](int64_t n) { return At(view, n); };

    // The music on either side of the zone, clear of the predictor's memory of a click in it.
    const int64_t before = zoneFirst - kP;
    const int64_t after = zoneLast + kP + 1;
    const float spread = std::max(std::sqrt(SidePower(view, before, after, forward)), kSpreadFloor);
    const float level = std::sqrt(SidePower(view, before, after, signal));
    const float limit = ErrorLimit(thresholds, spread, level);
    const float limit2 = limit * limit;

    int64_t first = -1;
    for (int64_t n = zoneFirst; n <= zoneLast && first < 0; ++n) {
        const float e = forward(n);
        if (e * e > limit2) {
            first = n;
        }
    }
    if (first < 0) {
        return std::nullopt;
    }
    // The backward error is clean after a click: its last outstanding sample ends it. Where it
    // stands out only by the edge threshold, it must also come within 30 dB of the click's peak:
    // the error of busy music near a loud click is no part of it.
    const int64_t reach = std::min(zoneLast, first + kLongestClick - 1);
    float peak = 0;
    for (int64_t n = first; n <= reach; ++n) {
        peak = std::max(peak, forward(n) * forward(n));
    }
    const float edge2 = std::max(thresholds.edge * thresholds.edge * spread * spread,
                                 kEdgeShare * kEdgeShare * peak);
    int64_t last = -1;
    for (int64_t n = first; n <= reach; ++n) {
        const float b = backward(n);
        if (b * b > limit2) {
            last = n;
        }
    }
    if (last < 0) {
        for (int64_t n = first; n <= reach; ++n) {
            const float b = backward(n);
            if (b * b > edge2) {
                last = n;
            }
        }
    }
    // A click whose samples fall smoothly from its first shows in the backward error only at
    // the sample before it, where the music meets the click seen from its end: its tail ends it.
    if (last < 0) {
        const float b = backward(first - 1);
        if (b * b > limit2) {
            last = first;
        }
    }
    if (last < 0) {
        return std::nullopt;
    }
    // Each edge followed on while the error stays beyond the edge threshold within kJoin, as
    // far as the longest click allows.
    for (int64_t n = first - 1; n >= std::max({first - kJoin, zoneFirst, last - kLongestClick + 1});
         --n) {
        const float e = forward(n);
        if (e * e > edge2) {
            first = n;
        }
    }
    for (int64_t n = last + 1; n <= std::min({last + kJoin, zoneLast, first + kLongestClick - 1});
         ++n) {
        const float b = backward(n);
        if (b * b > edge2) {
            last = n;
        }
    }
    // A faint click must come back to the music's path sooner: the music's own turns, which the
    // estimate follows only roughly, stand out of it by as much.
    const float faint = kFaintLevels * thresholds.level * level;
    const int64_t returnFrames = peak < faint * faint ? kFaintReturnFrames : kReturnFrames;
    const std::optional<Tail> tail = TailEnd(view, first, last, spread, level, returnFrames);
    if (!tail) {
        return std::nullopt;
    }
    if (!tail->shaped && RisesAfter(view, before, first, last, tail->span)) {
        return std::nullopt;
    }
    if (std::max(last, tail->outstanding) - first + 1 >= kLongSpan &&
        peak < kLongSpanExcess * kLongSpanExcess * spread * spread) {
        return std::nullopt;
    }
    last = std::max(last, tail->end);
    const int64_t frames = last - first + 1;
    if (frames > kLongestClick) {
        return std::nullopt;
    }
    // How far the click stands above the music around it, or above the noise in near silence.
    const float reference = std::max(level, spread);
    const float strength = 10 * std::log10(peak / (reference * reference));
    return ChannelClick{first, static_cast<int32_t>(frames), strength};
}

}  // namespace detect
