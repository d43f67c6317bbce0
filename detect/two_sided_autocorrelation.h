#pragma once
// The autocorrelation of the known music on either side of a gap, each side weighted by a window,
// taken through the Fourier transform so that its cost hardly grows with the lags wanted.

#include <cstddef>
#include <vector>

namespace detect {

// r[k] = sum over n of a[n] a[n - k] + b[n] b[n - k] for k in [0, lags], a and b taken as zero
// outside [0, aSize) and [0, bSize): the sum of the two sequences' own autocorrelations. Exact to
// rounding; deterministic.
std::vector<double> TwoSidedAutocorrelation(const double* a, size_t aSize, const double* b,
                                            size_t bSize, size_t lags);

}  // namespace detect
