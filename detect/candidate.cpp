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
constexpr float kTailLevel = 0.25f;
// The last samples of the longest click's span, where the music must have come back.
constexpr int64_t kReturnFrames = 4;
// A click whose peak is less than this many times the level threshold above the music's level
// is faint, and must have come back in the span's last kFaintReturnFrames.
constexpr float kFaintLevels = 2;
constexpr int64_t kFaintReturnFrames = 8;
static_assert(kFaintReturnFrames >= kReturnFrames, "a faint click comes back no later");
// A span this long whose largest error stands less than kLongSpanExcess times out of the spread
// (22 dB) is the music's own turn, as a voiced onset of speech is, not a click: a click that long
// carries the energy to stand out further.
constexpr int64_t kLongSpan = 40;
constexpr float kLongSpanExcess = 12.6f;
// Frames added after the tail's last outstanding sample, whose rest lies under the floor.
constexpr int64_t kTailMargin = 4;
// A tail decays, while the estimate of the longest click's span drifts from the music toward the
// span's middle: the tail mended is followed only through samples that stand out kDecayExcess
// times (in power) of the median of the kDecayWindow samples after them, and kDecayMargin frames
// beyond the last of them cover the rest of a tail that falls under the floor.
constexpr int64_t kDecayWindow = 8;
constexpr double kDecayExcess = 2;
constexpr int64_t kDecayMargin = 10;
// The tail's samples outstanding may be apart by up to kJoin, and a span of kTailContext either
// side of the longest click lies within the samples the finder keeps after a run.
static_assert(kTailContext + kLongestClick + kJoin <= kJudgeReach,
              "the tail is judged within the second look's reach");
static_assert(kLongestClick - kReturnFrames + kTailMargin <= kLongestClick,
              "a tail's margin never makes a click longer than the longest");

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

// The largest error of the estimate of the longest click's span from gapFirst on, interpolated
// from kReferenceContext samples of music either side: how far clean music stands out of its own
// estimate there.
double EstimateError(const SampleView& v, int64_t gapFirst) {
    constexpr int64_t kSpan = kLongestClick;
    std::array<double, 2 * kReferenceContext + kSpan> x;
    const int64_t from = gapFirst - kReferenceContext;
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = At(v, from + static_cast<int64_t>(i));
    }
    std::array<double, kSpan> d;
    std::copy(x.begin() + kReferenceContext, x.begin() + kReferenceContext + kSpan, d.begin());
    InterpolateGap(x.data(), x.size(), kReferenceContext, kSpan);
    double peak = 0;
    for (int64_t i = 0; i < kSpan; ++i) {
        peak = std::max(peak, std::abs(d[i] - x[kReferenceContext + i]));
    }
    return peak;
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

// Whether a click from first to last is an onset out of quieter music: the music over the
// kRiseWindow samples after the longest click's span is kRise times as loud as over those before
// the zone, and louder than kRiseOfOwn times the click's own level. The burst of a plosive goes on
// past the span with much of the level it began with; a click leaves the music as it was.
bool RisesAfter(const SampleView& v, int64_t before, int64_t first, int64_t last) {
    const double earlier =
        std::max(MeanSquare(v, before - kRiseWindow, before), double{kSpreadFloor} * kSpreadFloor);
    const int64_t after = first + kLongestClick;
    const double later = MeanSquare(v, after, after + kRiseWindow);
    return later > kRise * kRise * earlier &&
           later > kRiseOfOwn * kRiseOfOwn * MeanSquare(v, first, last + 1);
}

// The last sample of a click's tail, or nothing when the music does not come back. The longest
// click's span from the click's first sample on is interpolated from the music on either side of
// it, and the tail followed on while its samples stand out of that estimate (beyond the edge
// threshold, a quarter of the music's level and 30 dB under the largest) within kJoin of each
// other. The span mended ends where the tail stops decaying, kDecayMargin and kTailMargin frames
// on, never past the walk's end with them nor past the longest click. Where the walk reaches the
// span's end, it is tried again above the largest error of the same estimate over clean music
// just before the click and just after it, the smaller kept: an onset out of quieter music stands
// out of what the music before it allows. A click returns to the path the music was on, so the
// estimate follows the music after it; a tail that decays smoothly predicts itself, so the backward
// error alone does not see it. An onset (a plosive, a pluck, a hi-hat) leaves the path for good:
// what still stands out in the span's last returnFrames, whether the backward error or the estimate
// shows it, is no click; so a click is at most kLongestClick - kReturnFrames long, with its margin
// within the longest click's span.
std::optional<int64_t> TailEnd(const SampleView& v, int64_t first, int64_t last, float spread,
                               float level, int64_t returnFrames) {
    constexpr int64_t kSpan = kLongestClick;
    std::array<double, 2 * kTailContext + kSpan> x;
    const int64_t from = first - kTailContext;
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = At(v, from + static_cast<int64_t>(i));
    }
    std::array<double, kSpan> d;
    std::copy(x.begin() + kTailContext, x.begin() + kTailContext + kSpan, d.begin());
    InterpolateGap(x.data(), x.size(), kTailContext, kSpan);
    double peak = 0;
    for (int64_t i = 0; i < kSpan; ++i) {
        d[i] -= x[kTailContext + i];
        peak = std::max(peak, d[i] * d[i]);
    }
    const double floor = std::max({double{kTailEdge} * kTailEdge * spread * spread,
                                   double{kTailLevel} * kTailLevel * level * level,
                                   double{kEdgeShare} * kEdgeShare * peak});
    const auto standsOutOfWhatFollows = [&](int64_t i) {
        std::array<double, kDecayWindow> following;
        const auto count = static_cast<size_t>(std::min(kSpan, i + 1 + kDecayWindow) - (i + 1));
        if (count == 0) {
            return true;
        }
        for (size_t k = 0; k < count; ++k) {
            const double after = d[i + 1 + static_cast<int64_t>(k)];
            following[k] = after * after;
        }
        std::nth_element(following.begin(), following.begin() + count / 2,
                         following.begin() + count);
        return d[i] * d[i] > kDecayExcess * following[count / 2];
    };
    const auto walk = [&](double below, bool decaying) {
        int64_t end = last - first;
        for (int64_t i = end + 1; i < kSpan && i - end <= kJoin; ++i) {
            if (d[i] * d[i] > below && (!decaying || standsOutOfWhatFollows(i))) {
                end = i;
            }
        }
        return end;
    };
    double below = floor;
    int64_t end = walk(below, false);
    if (end >= kSpan - returnFrames) {
        // Busy or noise-like music is estimated only roughly over the longest click's span: what
        // stands out no more than clean music does on both sides of it is the estimate's error.
        const double rough = std::min(EstimateError(v, first - kReferenceContext - kSpan),
                                      EstimateError(v, first + kSpan + kReferenceContext));
        below = std::max(floor, rough * rough);
        end = walk(below, false);
    }
    if (end >= kSpan - returnFrames) {
        return std::nullopt;
    }
    const int64_t decayed = std::min(end, walk(below, true)) + kDecayMargin;
    return first + std::min(decayed, kSpan - 1 - kTailMargin) + kTailMargin;
}

}  // namespace

std::optional<ChannelClick> JudgeCandidate(const SampleView& view, Candidate run,
                                           Thresholds thresholds) {
    // The block's predictor may have seen a loud click and missed its first samples.
    const int64_t zoneFirst =
        std::max({run.firstFlag - kLongestClick, run.notBefore, view.begin + kP});
    const int64_t zoneLast = std::min(
        std::max(run.lastFlag, run.firstFlag + kLongestClick - 1) + kJoin, view.end - 1 - kP);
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
    const std::optional<int64_t> tail = TailEnd(view, first, last, spread, level, returnFrames);
    if (!tail) {
        return std::nullopt;
    }
    if (RisesAfter(view, before, first, last)) {
        return std::nullopt;
    }
    last = std::max(last, *tail);
    const int64_t frames = last - first + 1;
    if (frames > kLongestClick) {
        return std::nullopt;
    }
    if (frames >= kLongSpan && peak < kLongSpanExcess * kLongSpanExcess * spread * spread) {
        return std::nullopt;
    }
    // How far the click stands above the music around it, or above the noise in near silence.
    const float reference = std::max(level, spread);
    const float strength = 10 * std::log10(peak / (reference * reference));
    return ChannelClick{first, static_cast<int32_t>(frames), strength};
}

}  // namespace detect
