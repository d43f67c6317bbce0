#pragma once
// Least-squares autoregressive interpolation of scattered missing samples: the small clicks of
// crackle, with the music between them known.

#include <cstdint>
#include <vector>

namespace detect {

// Replaces x[i] for every i with missing[i] set by the values that make the squared errors of
// the prediction error filter b (b[0] = 1) over all of x as small as they can be, the other
// samples known. The missing samples must lie at least the filter's order from both ends of x.
// The normal equations are banded, the filter's order wide, so the cost grows with the number
// of missing samples times the order squared.
void InterpolateMissing(std::vector<double>& x, const std::vector<char>& missing,
                        const std::vector<double>& b);

}  // namespace detect
