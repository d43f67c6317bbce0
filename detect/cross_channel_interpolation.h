#pragma once
// A gap in one channel of a stereo recording filled with help of the other channel, known over
// the gap: the two channels share much of their music, so the other channel tells what the
// damaged one's own past cannot.

#include <cstddef>

#include "detect/ar_interpolation.h"

namespace detect {

// Replaces x[firstBad .. firstBad + count) by its least-squares estimate under an autoregressive
// model with an exogenous input, the other channel y (known at every index of the buffer):
//   x[n] = sum_{k=1..p} a_k x[n-k] + sum_{k=-8..8} b_k y[n-k] + e[n],
// fitted by least squares over the errors that touch no gap sample on both sides of the gap
// (p = InterpolationOrder(count, rule), the context InterpolationContext(count, rule)), and the
// same model fitted backwards in time; the gap filled with the x that minimise the sum of the
// squared forward and backward errors it enters, the other channel's terms on the right-hand
// side. Returns false and leaves x as it was where the other channel explains nothing that x's
// own past does not (its fit leaves no less power unexplained, as when it is silent), or where
// the buffer is too short around the gap for the model. Deterministic. Needs
// firstBad + count <= length.
bool InterpolateGapWithOtherChannel(double* x, const double* y, size_t length, size_t firstBad,
                                    size_t count, OrderRule rule = kMendingOrder);

}  // namespace detect
