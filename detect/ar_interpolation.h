#pragma once
// A gap of one channel filled by least-squares autoregressive interpolation: the samples that
// make the prediction error of a model fitted around the gap as small as it can be.

#include <cstddef>
#include <cstdint>

namespace detect {

// The order of the model for a gap of count samples, before any cut for a short context: three
// coefficients a missing sample and 16 at least, so that even a one-sample gap is bridged by
// a model that knows the music's few strongest partials; 64 at most, where a longer model mostly
// fits the noise of its context.
int InterpolationOrder(int32_t count);
// The known samples wanted on each side of a gap: sixteen times the order and 512 at least, so
// that the model is fitted over many more equations than it has coefficients, from music still
// close enough to the gap to be the same music (12 to 23 ms).
int64_t InterpolationContext(int32_t count);

// Replaces samples[firstBad .. firstBad + count) by their least-squares estimate under an
// autoregressive model (Janssen, Veldhuis and Vries 1986): the model is fitted to the known samples
// on both sides by the forward-backward covariance method, and the gap filled with the samples
// that minimise the sum of the model's squared prediction errors over every error they touch. The
// order is InterpolationOrder(count), cut to what the known samples on the shorter side allow;
// with fewer than 2 known samples on a side the gap becomes the straight line between its
// neighbours (or their value). Only the gap is written; deterministic, no allocation beyond the
// size of the gap and the order. Needs firstBad + count <= length.
void InterpolateGap(double* samples, size_t length, size_t firstBad, size_t count);

}  // namespace detect
