#pragma once
// A long gap of one channel, a scratch or a drop-out of about 100 to 900 samples, filled by
// least-squares autoregressive interpolation under a model long enough to carry the music's
// partials and its period across it: where the mending's model of at most 96 coefficients lets
// the estimate fade towards zero within a few milliseconds, one of 1,536 holds the music.

#include <cstddef>
#include <cstdint>

namespace detect {

// The model: its order, and the known samples on each side it is fitted to. The known samples
// are weighted by a window that rises over each side towards the gap, so that the model is that
// of the music nearest the gap, and falls again over the side's last eighth, so that the side's
// edge does not smear the spectrum. 1,536 over 3,072: a longer model or context holds sustained
// music better still but carries speech, whose sounds change within a few hundred samples, past
// its end.
struct LongGapModel {
    int order;
    int64_t context;
};
constexpr LongGapModel kLongGapModel{1536, 3072};

// The gap length, in samples, from which the long interpolation fills a gap of recorded music
// closer to the truth than the mending's: InterpolateLongGap than InterpolateGap under
// kMendingOrder, and InterpolateLongGapWithOtherChannel than InterpolateGapWithOtherChannel.
constexpr int32_t kLongGapFrom = 32;

// The model for a gap of count samples: kLongGapModel's order cut to kOrderPerSample times the
// gap, no less than kShortestLongOrder, over twice the order: a short gap's estimate leans on the
// samples next to it, and a model of a third the order costs a ninth.
LongGapModel LongGapModelFor(int32_t count);

// The known samples wanted on each side of a long gap of count samples.
int64_t LongGapContext(int32_t count);

// Replaces samples[firstBad .. firstBad + count) by their least-squares estimate under the
// autoregressive model fitted, by the autocorrelation method, to the windowed known samples on
// both sides: the samples that minimise the sum of the model's squared prediction errors over
// every error they enter. The order is cut to half the known samples on the shorter side; with
// fewer than 2 there the gap becomes the straight line between its neighbours (or their value).
// Only the gap is written; deterministic. Needs firstBad + count <= length; works with less
// context than asked.
void InterpolateLongGap(double* samples, size_t length, size_t firstBad, size_t count,
                        LongGapModel model = kLongGapModel);

// A gap of a buffer: samples [firstBad, firstBad + count) of length.
struct GapIn {
    double* samples;
    size_t length;
    size_t firstBad;
    size_t count;
};
// Fills two gaps, in buffers apart, each to the bit as InterpolateLongGap fills it; where their
// models are of one order, the two recursions run side by side in little more time than one.
void InterpolateLongGaps(const GapIn& one, const GapIn& other, LongGapModel model = kLongGapModel);

// Fills the gap of x with help of the other channel y, known at every index of the buffer: y run
// through the filter of 17 taps, centred, that best gives x over the known samples on both sides
// (least squares), and what that leaves of x interpolated over the gap by InterpolateLongGap.
// Returns false and leaves x as it was where the filter explains less than a hundredth of x's
// power around the gap (the other channel silent or unrelated), or where the buffer holds too
// few known samples around the gap for the filter. Deterministic. Needs
// firstBad + count <= length.
bool InterpolateLongGapWithOtherChannel(double* x, const double* y, size_t length, size_t firstBad,
                                        size_t count, LongGapModel model = kLongGapModel);

}  // namespace detect
