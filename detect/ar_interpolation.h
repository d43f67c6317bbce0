#pragma once
// A gap of one channel filled by least-squares autoregressive interpolation: the samples that
// make the prediction error of a model fitted around the gap as small as it can be.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detect {

// How the model's order follows the gap's length: perSample coefficients a missing sample, within
// 16 and most, so that even a one-sample gap is bridged by a model that knows the music's few
// strongest partials.
struct OrderRule {
    int perSample;
    int most;
};
// The finder's rule, which judges a span by its estimate: three a sample and 64 at most, where a
// longer model mostly fits the noise of its context.
constexpr OrderRule kFindingOrder{3, 64};
// The mending's: four a sample and 96 at most, which carries a tonal context's partials across a
// long click markedly better, at a cost paid once a click.
constexpr OrderRule kMendingOrder{4, 96};

int InterpolationOrder(int32_t count, OrderRule rule = kFindingOrder);
// The known samples wanted on each side of a gap: sixteen times the order and 512 at least, so
// that the model is fitted over many more equations than it has coefficients, from music still
// close enough to the gap to be the same music.
int64_t InterpolationContext(int32_t count, OrderRule rule = kFindingOrder);

// The order a gap of count samples from firstBad in length samples is bridged with:
// InterpolationOrder(count, rule), cut to half the known samples on the gap's shorter side.
int GapOrder(size_t length, size_t firstBad, size_t count, OrderRule rule);

// The prediction error filter b (b[0] = 1, b[k] = -a[k]) of the given order that minimises the
// forward and the backward errors over the known stretches [leftFrom, gapFirst) and
// [gapEnd, rightTo) of x together, each error within its stretch.
std::vector<double> FitErrorFilter(const double* x, int64_t leftFrom, int64_t gapFirst,
                                   int64_t gapEnd, int64_t rightTo, int order);

// Replaces samples[firstBad .. firstBad + count) by their least-squares estimate under an
// autoregressive model (Janssen, Veldhuis and Vries 1986): the model is fitted to the known samples
// on both sides by the forward-backward covariance method, and the gap filled with the samples
// that minimise the sum of the model's squared prediction errors over every error they touch. The
// order is InterpolationOrder(count, rule), cut to what the known samples on the shorter side
// allow; with fewer than 2 known samples on a side the gap becomes the straight line between its
// neighbours (or their value). Only the gap is written; deterministic, no allocation beyond the
// size of the gap and the order. Needs firstBad + count <= length.
void InterpolateGap(double* samples, size_t length, size_t firstBad, size_t count,
                    OrderRule rule = kFindingOrder);

// Interpolates the gap as InterpolateGap does and returns the spread of each estimated sample
// about the truth, were the context's model right: the root of the model's excitation power
// times the diagonal of the inverse normal matrix. Zero for a straight-line gap.
std::vector<double> InterpolateGapWithSpread(double* samples, size_t length, size_t firstBad,
                                             size_t count, OrderRule rule = kFindingOrder);

}  // namespace detect
