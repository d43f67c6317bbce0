#pragma once
// Short gaps of one channel close together, as crackle's clicks are, filled together: each
// gap's estimate then rests on the music around and between them, not on the others' damage.

#include <cstddef>
#include <vector>

#include "detect/ar_interpolation.h"

namespace detect {

// A gap: samples [first, first + count) of a buffer.
struct Gap {
    size_t first;
    size_t count;
};

// Replaces the samples of every gap, in time order and apart, by their joint least-squares
// estimate under an autoregressive model fitted, by the covariance method, to the known samples
// before the first gap and after the last (the context InterpolationContext asks for all their
// samples together, under rule), the samples between the gaps known: the values that make the
// model's squared prediction errors over the whole stretch as small as they can be. With one gap
// it is InterpolateGap. Only the gaps are written. Needs every gap within length.
void InterpolateGapsTogether(double* samples, size_t length, const std::vector<Gap>& gaps,
                             OrderRule rule);

}  // namespace detect
